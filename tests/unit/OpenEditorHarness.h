#pragma once

#include "editor/GrovetVantuAudioProcessorEditor.h"
#include "processor/GrovetVantuAudioProcessor.h"

#include "PluginFormatTestSupport.h"

#include <functional>
#include <memory>

// A processor of a chosen plug-in format with its editor open in a window on the test display, driven
// through the window's peer as a host would, and taken down as a host does.
namespace editorTest
{
inline void pump (int milliseconds = 5)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Runs the message loop until the condition holds or about two seconds have passed.
inline bool pumpUntil (const std::function<bool()>& condition)
{
    for (int i = 0; i < 400; ++i)
    {
        if (condition())
            return true;
        pump (5);
    }
    return condition();
}

struct OpenEditor
{
    explicit OpenEditor (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_VST3)
    {
        {
            const formatTest::ScopedWrapperType wrapper (type);
            processor = std::make_unique<GrovetVantuAudioProcessor>();
        }
        processor->prepareToPlay (48000.0, 256); // also fills the inactive slot
        open();
    }

    ~OpenEditor()
    {
        close();
        processor.reset();
        // Menus closed during the test finish their fade and delayed dismissal before the process ends.
        pump (300);
    }

    void open()
    {
        editor = std::make_unique<GrovetVantuAudioProcessorEditor> (*processor);
        editor->addToDesktop (0);
        editor->setVisible (true);

        // Active, as a host's window under the user's pointer is: JUCE closes an open call-out box within
        // 200 ms when the process is not the foreground one.
        editor->toFront (true);
        pumpUntil ([this] { return juce::Process::isForegroundProcess() && editor->hasKeyboardFocus (true); });
    }

    void close()
    {
        if (editor == nullptr)
            return;

        processor->editorBeingDeleted (editor.get());
        editor.reset();
    }

    GrovetVantuAudioProcessorEditor& operator*() const { return *editor; }
    GrovetVantuAudioProcessorEditor* operator->() const { return editor.get(); }

    // A press and release of a mouse button at the centre of a component, through the window.
    void click (juce::Component& target, bool rightButton = false) const
    {
        clickAt (editor->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat(), rightButton);
    }

    void clickAt (juce::Point<float> positionInEditor, bool rightButton = false) const
    {
        auto* peer = editor->getPeer();
        if (peer == nullptr)
            return;

        // Several test windows may overlap: the one clicked must be the top one, as under a real pointer.
        if (!editor->isCurrentlyBlockedByAnotherModalComponent())
            editor->toFront (false);

        const auto button =
            rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (source, positionInEditor, {}, 0.0f, 0.0f, now);
        peer->handleMouseEvent (source, positionInEditor, juce::ModifierKeys (button), 0.0f, 0.0f, now + 1);
        peer->handleMouseEvent (source, positionInEditor, {}, 0.0f, 0.0f, now + 2);
        pump (1);
    }

    std::unique_ptr<GrovetVantuAudioProcessor> processor;
    std::unique_ptr<GrovetVantuAudioProcessorEditor> editor;
};
} // namespace editorTest
