#include "OfflineHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The built bundle's editor opened through JUCE's VST3 hosting, in a window on the test display
// (1280 x 1024), with an interface-size settings file naming each size: the host gets the view at that
// size; 200 % does not fit this display, so the plug-in asks for 150 % once the host has confirmed 200 %,
// and the user's 200 % stays in the file.
namespace
{
const juce::File bundle{VANTU_VST3_BUNDLE};

juce::File settingsFile()
{
    const auto* configHome = std::getenv ("XDG_CONFIG_HOME");
    return juce::File (configHome != nullptr ? configHome : "/nonexistent")
        .getChildFile ("Vykasa")
        .getChildFile ("Rescale-VANTU.settings");
}

juce::String settingsText (int percent)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"percent\" val=\"" +
           juce::String (percent) + "\"/>\n</PROPERTIES>\n";
}

// The host's window: follows the plug-in view's size, as a host follows its resize requests.
struct HostWindow : juce::Component
{
    explicit HostWindow (juce::Component& viewToHold) : view (viewToHold)
    {
        setOpaque (true);
        addAndMakeVisible (view);
        setBounds (10, 10, juce::jmax (10, view.getWidth()), juce::jmax (10, view.getHeight()));
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }

    ~HostWindow() override { removeFromDesktop(); }

    void childBoundsChanged (juce::Component* c) override
    {
        if (c == &view)
            setSize (view.getWidth(), view.getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::Component& view;
};

bool pumpUntil (const std::function<bool()>& done, int maxMs = 8000)
{
    for (int waited = 0; waited < maxMs; waited += 20)
    {
        if (done())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return done();
}
} // namespace

TEST (BundleEditor, OpensAtTheSavedInterfaceSize)
{
    struct Case
    {
        int percent;
        int firstWidth, firstHeight;     // the size the view starts at
        int settledWidth, settledHeight; // the size it keeps
    };

    const Case cases[] = {
        {75, 384, 396, 384, 396},
        {100, 512, 528, 512, 528},
        {150, 768, 792, 768, 792},
        {200, 1024, 1056, 768, 792},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.percent);
        settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (settingsFile().replaceWithText (settingsText (c.percent)));

        OfflineHost host;
        ASSERT_TRUE (host.load (bundle, 48000.0, 512).isEmpty());

        std::unique_ptr<juce::AudioProcessorEditor> view (host.getInstance()->createEditorIfNeeded());
        ASSERT_NE (view, nullptr);
        EXPECT_EQ (view->getWidth(), c.firstWidth);
        EXPECT_EQ (view->getHeight(), c.firstHeight);

        {
            HostWindow window (*view);
            const auto settled = [&]
            { return view->getWidth() == c.settledWidth && view->getHeight() == c.settledHeight; };
            EXPECT_TRUE (pumpUntil (settled));

            // It stays there: the plug-in has confirmed the size and asks for nothing more.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (800);
            EXPECT_TRUE (settled());
            EXPECT_EQ (window.getWidth(), c.settledWidth);
            EXPECT_EQ (window.getHeight(), c.settledHeight);

            window.removeChildComponent (view.get());
            view.reset();
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (settingsFile().loadFileAsString().contains ("val=\"" + juce::String (c.percent) + "\""));
    }

    settingsFile().deleteFile();
}
