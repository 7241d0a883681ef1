#pragma once

#include "editor/EmbeddedFonts.h"
#include "platform/PlatformServices.h"
#include "rescale/RescaleEditor.h"
#include "support/MessagePumpStall.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// Helpers for the scaling-wrapper tests: a stand-in 512 x 528 product editor, a plain processor that opens
// the wrapper around it, a host window that follows (or refuses) the wrapper's size requests, a clock and
// displays set by the test, and the settings file.
namespace rescaleTest
{
// The product editor's stand-in: the product editor's size, a picture that shows its scale, and a record
// of what the host forwarded to it.
struct StandInEditor : juce::AudioProcessorEditor
{
    explicit StandInEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
    {
        setOpaque (true);
        setSize (512, 528);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff2d2d2d));
        g.setColour (juce::Colour (0xff4c4c4c));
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
        g.drawText ("stand-in editor " + juce::String (getWidth()) + " x " + juce::String (getHeight()),
                    getLocalBounds().withTrimmedTop (160).withHeight (40), juce::Justification::centred);
    }

    void setControlHighlight (ParameterControlHighlightInfo info) override
    {
        highlightedParameter = info.parameterIndex;
        highlightOn = info.isHighlighted;
    }
    int getControlParameterIndex (juce::Component& c) override
    {
        lastQueried = &c;
        return 7;
    }
    bool supportsHostMIDIControllerPresence (bool available) override
    {
        lastPresenceQuery = available ? 1 : 0;
        return false;
    }
    void hostMIDIControllerIsAvailable (bool available) override { controllerAvailable = available ? 1 : 0; }

    int highlightedParameter = -1;
    bool highlightOn = false;
    juce::Component* lastQueried = nullptr;
    int lastPresenceQuery = -1;
    int controllerAvailable = -1;
};

// A processor without audio whose editor is made by the test.
struct StandInProcessor : juce::AudioProcessor
{
    StandInProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo())
                                    .withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
    }

    const juce::String getName() const override { return "StandIn"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return makeEditor ? makeEditor() : nullptr; }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    std::function<juce::AudioProcessorEditor*()> makeEditor;
};

// A host window holding the editor. It follows the editor's size as a host follows a resize request,
// unless told to refuse.
struct FakeHost : juce::Component
{
    explicit FakeHost (juce::Component& child) : held (child)
    {
        setOpaque (true);
        addAndMakeVisible (held);
        held.setTopLeftPosition (0, 0);
        fit();
        setTopLeftPosition (20, 20);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
        toFront (true);
    }

    ~FakeHost() override { removeFromDesktop(); }

    void childBoundsChanged (juce::Component* c) override
    {
        if (followsChild && c == &held)
            fit();
    }

    void fit()
    {
        const auto r = getLocalArea (&held, held.getLocalBounds());
        setSize (r.getWidth(), r.getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::Component& held;
    bool followsChild = true;
};

inline bool pumpUntil (const std::function<bool()>& done, int maxSlices = 200)
{
    for (int i = 0; i < maxSlices; ++i)
    {
        if (done())
            return true;
        const auto stalled = i == 0 ? testSupport::stallMessageThreadIfAsked() : 0;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10 + stalled);
    }
    return done();
}

inline void pumpMessages()
{
    const auto stalled = testSupport::stallMessageThreadIfAsked();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20 + stalled);
}

inline juce::File settingsFile()
{
    return vykPlatform::makerApplicationDataFolder().getChildFile ("Rescale-VANTU.settings");
}

inline juce::String settingsText (const juce::String& percentValue, const juce::String& extra = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"percent\" val=\"" +
           percentValue + "\"/>\n" + extra + "</PROPERTIES>\n";
}

inline void writeSettings (const juce::String& text)
{
    settingsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (settingsFile().replaceWithText (text));
}

inline void removeSettings()
{
    settingsFile().deleteRecursively();
}

// Opens the wrapper around a stand-in editor with a clock, a display and timers the test controls.
struct RescaleFixture : ::testing::Test
{
    double clockMs = 100000.0;
    juce::Rectangle<int> userArea{0, 0, 1280, 1024};
    bool hasDisplay = true;

    StandInProcessor processor;
    std::unique_ptr<FakeHost> host;
    vykRescale::Editor* editor = nullptr;

    void SetUp() override
    {
        removeSettings();
        processor.makeEditor = [this]
        {
            return new vykRescale::Editor (processor, std::make_unique<StandInEditor> (processor), "VANTU",
                                           makeMontserratFont (18.0f), makeEnvironment());
        };
    }

    void TearDown() override
    {
        closeEditor();
        removeSettings();
    }

    vykRescale::Environment makeEnvironment()
    {
        vykRescale::Environment env;
        env.millisecondCounter = [this] { return (juce::uint32)clockMs; };
        env.millisecondCounterHiRes = [this] { return clockMs; };
        env.displayUserArea = [this] (juce::Rectangle<int>) -> std::optional<juce::Rectangle<int>>
        {
            if (!hasDisplay)
                return std::nullopt;
            return userArea;
        };
        env.manualTicks = true;
        return env;
    }

    // Creates the editor as a host does; shows it in a host window unless told not to.
    vykRescale::Editor& openEditor (bool show = true)
    {
        editor = dynamic_cast<vykRescale::Editor*> (processor.createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);
        if (show)
            showEditor();
        return *editor;
    }

    void showEditor() { host = std::make_unique<FakeHost> (*editor); }

    // Opens the editor and lets the first request be confirmed.
    vykRescale::Editor& openConfirmed()
    {
        openEditor();
        tick (2);
        EXPECT_EQ (surface().getPendingPercent(), 0);
        return *editor;
    }

    // Closes the editor as a host does: the processor is told first, then the editor is deleted.
    void closeEditor()
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor);
            delete editor;
            editor = nullptr;
        }
        host.reset();
    }

    vykRescale::Surface& surface() { return editor->getSurface(); }
    StandInEditor& standIn() { return *dynamic_cast<StandInEditor*> (surface().getProductEditor()); }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            surface().timerCallback();
    }

    void advance (double ms) { clockMs += ms; }

    juce::Rectangle<int> editorSize() const { return {editor->getWidth(), editor->getHeight()}; }

    static juce::Rectangle<int> sizeFor (int percent) { return {512 * percent / 100, 528 * percent / 100}; }

    //==================================================================================================
    // Mouse and keys through the host window's peer, as the operating system delivers them.
    juce::int64 eventTime = juce::Time::currentTimeMillis();

    void mouseAt (juce::Point<float> positionInHost, bool buttonDown)
    {
        auto* peer = host->getPeer();
        ASSERT_NE (peer, nullptr);
        eventTime += 400;
        peer->handleMouseEvent (
            juce::MouseInputSource::InputSourceType::mouse, positionInHost,
            buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, eventTime);
    }

    void clickAt (juce::Point<float> positionInHost)
    {
        mouseAt (positionInHost, false);
        mouseAt (positionInHost, true);
        mouseAt (positionInHost, false);
    }

    // Centre of the resize button in the host window.
    juce::Point<float> buttonCentre()
    {
        auto& button = surface().getResizeButton();
        return host->getLocalArea (&button, button.getLocalBounds()).toFloat().getCentre();
    }

    juce::Point<float> rowCentre (int index)
    {
        auto& row = *surface().getMenu()->rows[(size_t)index];
        return host->getLocalArea (&row, row.getLocalBounds()).toFloat().getCentre();
    }

    bool pressKey (const juce::KeyPress& key)
    {
        auto* peer = host->getPeer();
        return peer != nullptr && peer->handleKeyPress (key);
    }

    // Runs the fade of the menu to its end.
    void finishFade()
    {
        advance (250.0);
        tick();
    }
};
} // namespace rescaleTest
