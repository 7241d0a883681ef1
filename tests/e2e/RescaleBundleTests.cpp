#include "HostSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The built bundle's editor opened through JUCE's VST3 hosting, in a window on the test display
// (1280 x 1024), with an interface-size settings file naming each size: the host gets the view at that
// size; 200 % does not fit this display, so the plug-in asks for 150 % once the host has confirmed 200 %,
// and the user's 200 % stays in the file.
namespace
{
const juce::File bundle{VANTU_VST3_BUNDLE};

using hostSupport::HostWindow;
using hostSupport::pumpUntil;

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
} // namespace

// The largest interface size not above the saved one that fits the test display (1280 x 1024, host scale
// 1), leaving 32 x 72 pixels for the host window's frame.
int settledPercent (int saved, int baseWidth, int baseHeight)
{
    auto chosen = 75;
    for (const auto p : {75, 100, 150, 200})
        if (p <= saved && (1280 - 32) * 100 >= p * baseWidth && (1024 - 72) * 100 >= p * baseHeight)
            chosen = p;
    return chosen;
}

TEST (BundleEditor, OpensAtTheSavedInterfaceSize)
{
    // The wrapped product editor is 512 x 528: 75 % is 384 x 396, 150 % is 768 x 792, and 200 % opens at
    // 1024 x 1056 and settles at 150 %.
    const int baseWidth = 512, baseHeight = 528;

    for (const auto percent : {100, 75, 150, 200})
    {
        SCOPED_TRACE (percent);
        settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (settingsFile().replaceWithText (settingsText (percent)));

        OfflineHost host;
        ASSERT_TRUE (host.load (bundle, 48000.0, 512).isEmpty());

        std::unique_ptr<juce::AudioProcessorEditor> view (host.getInstance()->createEditorIfNeeded());
        ASSERT_NE (view, nullptr);

        // The saved size is asked for first, before the window shows.
        EXPECT_EQ (view->getWidth(), baseWidth * percent / 100);
        EXPECT_EQ (view->getHeight(), baseHeight * percent / 100);

        const auto settledAt = settledPercent (percent, baseWidth, baseHeight);
        EXPECT_EQ (settledAt, percent == 200 ? 150 : percent);
        const auto settledWidth = baseWidth * settledAt / 100;
        const auto settledHeight = baseHeight * settledAt / 100;

        {
            HostWindow window (*view);
            const auto settled = [&] { return view->getWidth() == settledWidth && view->getHeight() == settledHeight; };
            EXPECT_TRUE (pumpUntil (settled));

            // It stays there: the plug-in has confirmed the size and asks for nothing more.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (800);
            EXPECT_TRUE (settled());
            EXPECT_EQ (window.getWidth(), settledWidth);
            EXPECT_EQ (window.getHeight(), settledHeight);

            window.removeChildComponent (view.get());
            view.reset();
        }

        // Sizes reached by shrinking are never written: the user's size stays in the file.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (settingsFile().loadFileAsString().contains ("val=\"" + juce::String (percent) + "\""));
    }

    settingsFile().deleteFile();
}
