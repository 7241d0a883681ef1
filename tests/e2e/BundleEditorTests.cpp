#include "HostSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::File editorBundle{VANTU_VST3_BUNDLE};

void pump (int rounds)
{
    for (int i = 0; i < rounds; ++i)
        hostSupport::pumpFor (5);
}
} // namespace

// The editor as a host opens it: created through the bundle's VST3 view, put in a window of its own,
// then closed; twenty times while another thread keeps processing audio.
TEST (BundleEditor, OpensAtItsSizeAndClosesCleanlyWhileAudioRuns)
{
    OfflineHost host;
    const auto error = host.load (editorBundle, 48000.0, 256);
    ASSERT_TRUE (error.isEmpty()) << error;
    auto* instance = host.getInstance();
    ASSERT_TRUE (instance->hasEditor());

    hostSupport::AudioThread audio (*instance);

    for (int i = 0; i < 20; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        // The host's window takes the view's size once the view is attached to it.
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        for (int round = 0; round < 100 && editor->getWidth() != 512; ++round)
            pump (1);
        EXPECT_EQ (editor->getWidth(), 512) << "opening " << i;
        EXPECT_EQ (editor->getHeight(), 528) << "opening " << i;

        instance->editorBeingDeleted (editor.get());
        editor.reset();
        pump (1);
    }

    EXPECT_GT (audio.blocksProcessed(), 0);
}
