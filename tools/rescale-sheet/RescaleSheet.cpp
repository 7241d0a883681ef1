// Paints the scaling wrapper around a stand-in 512 x 528 editor at every interface size, and the size menu
// open with a row hovered, so a reviewer can look at them. Usage: VantuRescaleSheet [output folder]
// Writes rescale-sizes.png and rescale-menu.png. The menu needs a display (tools/ci/with-display.sh).

#include "editor/EmbeddedFonts.h"
#include "rescale/RescaleEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <memory>

namespace
{
constexpr int margin = 24;
constexpr int labelHeight = 22;

// Stands in for the product editor: its size, and a picture that shows how it is scaled.
struct StandInEditor : juce::AudioProcessorEditor
{
    // Fixes the size at 512 x 528, so each wrapper has the same unscaled editor to scale.
    explicit StandInEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
    {
        setOpaque (true);
        setSize (512, 528);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff2d2d2d));
        g.setColour (juce::Colour (0xff4c4c4c));
        // A grid at a 32-pixel pitch, the 3-pixel pink outline and the centred text make
        // stretching, blur and cropping visible in each scaled copy.
        for (int x = 0; x <= getWidth(); x += 32)
            g.drawVerticalLine (x, 0.0f, (float)getHeight());
        for (int y = 0; y <= getHeight(); y += 32)
            g.drawHorizontalLine (y, 0.0f, (float)getWidth());
        g.setColour (juce::Colour (0xffd368ac));
        g.drawRect (getLocalBounds(), 3);
        g.setColour (juce::Colour (0xfff2f0e9));
        g.setFont (makeMontserratBoldFont (40.0f));
        g.drawText ("VANTU", getLocalBounds().withHeight (200), juce::Justification::centred);
        g.setFont (makeMontserratFont (16.0f));
        g.drawText ("stand-in editor 512 x 528", getLocalBounds().withTrimmedTop (160).withHeight (40),
                    juce::Justification::centred);
    }
};

// A minimal processor that only gives the editors an owner: it has no audio, one program, no
// state, and no editor of its own.
struct SheetProcessor : juce::AudioProcessor
{
    const juce::String getName() const override { return "Sheet"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// Time the wrappers read instead of the system clock. It moves only when openMenuWithHover adds
// 300 ms, so the fades reach the same point on every run. The lambdas in makeWrapper capture it by
// reference, so it must outlive every wrapper.
struct Clock
{
    double ms = 100000.0;
};

// Both millisecond counters read the same Clock, and manualTicks is set, so the wrapper's
// animations advance only through the explicit timerCallback calls in openMenuWithHover. The
// requested percentage is applied before the wrapper is returned.
std::unique_ptr<vykRescale::Editor> makeWrapper (SheetProcessor& processor, Clock& clock, int percent)
{
    vykRescale::Environment env;
    env.millisecondCounter = [&clock] { return (juce::uint32)clock.ms; };
    env.millisecondCounterHiRes = [&clock] { return clock.ms; };
    env.manualTicks = true;

    auto wrapper = std::make_unique<vykRescale::Editor> (processor, std::make_unique<StandInEditor> (processor),
                                                         "VANTU", makeMontserratFont (18.0f), env);
    wrapper->getSurface().applySize (percent, false);
    return wrapper;
}

// A host window around the wrapper, following its size, so the wrapper sees a real display.
struct HostWindow : juce::Component
{
    // The window takes the wrapper as its child, matches its bounds and goes on the desktop, so
    // the wrapper has a real peer when it opens its menu.
    explicit HostWindow (juce::Component& wrapperToHold) : wrapper (wrapperToHold)
    {
        addAndMakeVisible (wrapper);
        setBounds (0, 0, wrapper.getWidth(), wrapper.getHeight());
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }
    ~HostWindow() override { removeFromDesktop(); }
    // Keeps the window the same size as the wrapper whenever the wrapper resizes itself.
    void childBoundsChanged (juce::Component*) override { setSize (wrapper.getWidth(), wrapper.getHeight()); }

    // Only a reference: the caller owns the wrapper, and it must outlive this window or be removed
    // from it first.
    juce::Component& wrapper;
};

// Opens the menu with everything faded in, the given row hovered and the button glowing.
void openMenuWithHover (vykRescale::Editor& wrapper, Clock& clock, int hoveredRow)
{
    auto& surface = wrapper.getSurface();
    surface.timerCallback(); // the host window has the requested size: seen once,
    surface.timerCallback(); // and confirmed
    // If the menu does not open, the hover steps below are skipped, but the clock still advances
    // and the surface and button still tick.
    surface.openSizeMenu();

    if (auto* menu = surface.getMenu())
    {
        // No bounds check: hoveredRow must be a valid row. In main, row 2 is the 150 % entry and
        // row 0 is the 75 % entry.
        auto& row = *menu->rows[(size_t)hoveredRow];
        const auto now = juce::Time::getCurrentTime();
        // A synthetic mouse-enter at (40, 16) in the row's own coordinates, with the row as both
        // event component and originator, so the row takes on its hover state without a real
        // pointer.
        row.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {40.0f, 16.0f}, {},
                                          juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &row, &row,
                                          now, {40.0f, 16.0f}, now, 0, false));
        // 300 ms of clock time, then one row tick, lets the hover highlight finish its fade.
        clock.ms += 300.0;
        row.timerCallback();
    }

    // Another 300 ms, then a tick of the surface and of the resize button, so the menu's fade-in
    // and the button's glow are complete before the snapshot.
    clock.ms += 300.0;
    surface.timerCallback();
    surface.getResizeButton().timerCallback();
}

// The Graphics draws straight into the image, so image must be declared before g: members are
// constructed in declaration order.
struct Sheet
{
    juce::Image image;
    juce::Graphics g;

    Sheet (int width, int height) : image (juce::Image::ARGB, width, height, true), g (image)
    {
        g.fillAll (juce::Colour (0xff9a9a9a));
    }

    // Draws the label in a strip labelHeight tall at (x, y) and pastes an unscaled snapshot of the
    // component just below it.
    void place (juce::Component& c, int x, int y, const juce::String& label)
    {
        g.setColour (juce::Colours::black);
        g.setFont (makeMontserratFont (15.0f));
        g.drawText (label, x, y, c.getWidth(), labelHeight, juce::Justification::centredLeft);
        g.drawImageAt (c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f), x, y + labelHeight);
    }

    bool save (const juce::File& file)
    {
        // FileOutputStream keeps an existing file's bytes and writes after them, so an old PNG is
        // deleted first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // An absolute path argument replaces the working directory; with no argument the files go to
    // the working directory itself.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : ".");

    SheetProcessor processor;
    Clock clock;

    // Every size side by side: 75 % and 100 % stacked, then 150 %, then 200 %.
    {
        // The columns reserve 512, 768 and 1024 pixels (512 wide at 100, 150 and 200 %), plus four
        // margins: 96 + 2304 = 2400 wide. The height is two margins, one label and 1056, the
        // height at 200 %.
        Sheet sheet (margin * 4 + 512 + 768 + 1024, margin * 2 + labelHeight + 1056);
        auto small = makeWrapper (processor, clock, 75);
        auto normal = makeWrapper (processor, clock, 100);
        auto large = makeWrapper (processor, clock, 150);
        auto huge = makeWrapper (processor, clock, 200);

        sheet.place (*small, margin, margin,
                     "75 %  (" + juce::String (small->getWidth()) + " x " + juce::String (small->getHeight()) + ")");
        // The 100 % picture is placed below the 75 % picture's actual height, so the two stack in
        // the first column.
        sheet.place (*normal, margin, margin * 2 + labelHeight + small->getHeight(),
                     "100 %  (" + juce::String (normal->getWidth()) + " x " + juce::String (normal->getHeight()) + ")");
        sheet.place (*large, margin * 2 + 512, margin,
                     "150 %  (" + juce::String (large->getWidth()) + " x " + juce::String (large->getHeight()) + ")");
        sheet.place (*huge, margin * 3 + 512 + 768, margin,
                     "200 %  (" + juce::String (huge->getWidth()) + " x " + juce::String (huge->getHeight()) + ")");

        if (!sheet.save (folder.getChildFile ("rescale-sizes.png")))
            return 1;
    }

    // The menu open with a row hovered: at 100 % (150 % hovered) and at 75 % (75 % hovered, the current 75 %
    // marked), and a close-up of the 100 % corner at four times the size.
    {
        // One menu at a time: an open menu is modal, and another editor's menu does not open over it.
        auto snapshotWithMenu = [&] (int percent, int hoveredRow, juce::Image* corner)
        {
            auto wrapper = makeWrapper (processor, clock, percent);
            HostWindow window (*wrapper);
            openMenuWithHover (*wrapper, clock, hoveredRow);
            auto image = wrapper->createComponentSnapshot (wrapper->getLocalBounds(), true, 1.0f);
            if (corner != nullptr)
                *corner = wrapper->createComponentSnapshot ({352, 360, 160, 168}, true, 4.0f);
            wrapper->getSurface().destroySizeMenu();
            // Detaches the wrapper before the window is destroyed, because the window is declared
            // after the wrapper and goes out of scope first.
            window.removeChildComponent (wrapper.get());
            return image;
        };

        juce::Image corner;
        const auto normal = snapshotWithMenu (100, 2, &corner);
        const auto small = snapshotWithMenu (75, 0, nullptr);

        // The width fits the 100 % image, the 75 % image (384 wide) and the corner close-up, with
        // four margins between and around them.
        Sheet sheet (margin * 4 + 512 + 384 + corner.getWidth(), margin * 2 + labelHeight + 680);
        const auto label = [&sheet] (const juce::String& text, int x, int width)
        {
            sheet.g.setColour (juce::Colours::black);
            sheet.g.setFont (makeMontserratFont (15.0f));
            sheet.g.drawText (text, x, margin, width, labelHeight, juce::Justification::centredLeft);
        };
        label ("100 %, menu open, 150 % hovered", margin, 512);
        sheet.g.drawImageAt (normal, margin, margin + labelHeight);
        label ("75 %, menu open, 75 % hovered", margin * 2 + 512, 384);
        sheet.g.drawImageAt (small, margin * 2 + 512, margin + labelHeight);
        label ("100 % corner, x4", margin * 3 + 512 + 384, corner.getWidth());
        sheet.g.drawImageAt (corner, margin * 3 + 512 + 384, margin + labelHeight);

        if (!sheet.save (folder.getChildFile ("rescale-menu.png")))
            return 1;
    }

    // Prints both output paths only after both files have been saved, because any failed save has
    // already returned 1.
    std::cout << folder.getChildFile ("rescale-sizes.png").getFullPathName() << "\n"
              << folder.getChildFile ("rescale-menu.png").getFullPathName() << "\n";
    return 0;
}
