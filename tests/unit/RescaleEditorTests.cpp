#include "RescaleTestSupport.h"
#include "processor/GrovetVantuAudioProcessor.h"

using rescaleTest::RescaleFixture;

using RescaleEditor = RescaleFixture;

// The host's calls for the product editor reach it through the wrapper, and so does the host context the
// format client gives the wrapper only.
TEST_F (RescaleEditor, HostCallsReachTheProductEditor)
{
    openConfirmed();
    auto& inner = standIn();

    editor->setControlHighlight ({3, true});
    EXPECT_EQ (inner.highlightedParameter, 3);
    EXPECT_TRUE (inner.highlightOn);

    EXPECT_EQ (editor->getControlParameterIndex (surface().getResizeButton()), 7);
    EXPECT_EQ (inner.lastQueried, &surface().getResizeButton());

    EXPECT_FALSE (editor->supportsHostMIDIControllerPresence (true));
    EXPECT_EQ (inner.lastPresenceQuery, 1);
    editor->hostMIDIControllerIsAvailable (false);
    EXPECT_EQ (inner.controllerAvailable, 0);

    struct Context : juce::AudioProcessorEditorHostContext
    {
        std::unique_ptr<juce::HostProvidedContextMenu>
        getContextMenuForParameter (const juce::AudioProcessorParameter*) const override
        {
            return nullptr;
        }
    } context;

    editor->setHostContext (&context);
    editor->timerCallback();
    EXPECT_EQ (inner.getHostContext(), &context);
    editor->setHostContext (nullptr);
    editor->timerCallback();
    EXPECT_EQ (inner.getHostContext(), nullptr);
}

// The wrapper's layout: the Surface fills it, the stand-in is its first child at its own size, the
// resize button lies above it, and the button's tooltip shows through the wrapper's own tooltip window,
// which shows no other tips.
TEST_F (RescaleEditor, LayoutAndTooltip)
{
    rescaleTest::writeSettings (rescaleTest::settingsText ("150"));
    openConfirmed();

    EXPECT_EQ (surface().getBounds(), juce::Rectangle<int> (0, 0, 768, 792));
    EXPECT_EQ (standIn().getBounds(), juce::Rectangle<int> (0, 0, 512, 528));
    EXPECT_GT (surface().getIndexOfChildComponent (&surface().getResizeButton()),
               surface().getIndexOfChildComponent (&standIn()));
    EXPECT_FALSE (surface().getResizeButton().getWantsKeyboardFocus());
    EXPECT_FALSE (editor->isResizable());

    auto& tips = surface().getTooltipWindow();
    EXPECT_EQ (tips.getTipFor (surface().getResizeButton()), "Interface size");
    EXPECT_EQ (tips.getTipFor (standIn()), "");
    EXPECT_EQ (surface().getResizeButton().getButtonText(), "Interface size");
}

// The plug-in's own processor opens its editor inside the wrapper, at the saved size of whatever editor
// it wraps, and a host closes it cleanly.
TEST (RescaleProcessorEditor, CreateEditorReturnsTheWrapper)
{
    rescaleTest::removeSettings();
    GrovetVantuAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> opened (processor.createEditorIfNeeded());
    auto* wrapper = dynamic_cast<vykRescale::Editor*> (opened.get());
    ASSERT_NE (wrapper, nullptr);

    auto* inner = wrapper->getSurface().getProductEditor();
    ASSERT_NE (inner, nullptr);
    EXPECT_EQ (wrapper->getWidth(), inner->getWidth());
    EXPECT_EQ (wrapper->getHeight(), inner->getHeight());
    EXPECT_EQ (processor.getActiveEditor(), wrapper);

    processor.editorBeingDeleted (opened.get());
    opened.reset();
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
