#pragma once

#include "editor/GrovetVantuAudioProcessorEditor.h"
#include "editor/EditorListeners.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/PresetStore.h"
#include "support/MessagePumpStall.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// An editor on a processor, opened and closed the way a host does it, with a settable clock for the
// editor's animations and helpers to pump the message loop and send keys through the window's peer.
namespace editorTest
{
using Editor = GrovetVantuAudioProcessorEditor;

struct ScopedEditorClock
{
    juce::uint32 now = 500000;

    ScopedEditorClock()
    {
        saved = Editor::editorClock();
        Editor::editorClock() = [this] { return now; };
    }
    ~ScopedEditorClock() { Editor::editorClock() = saved; }
    void advance (juce::uint32 ms) { now += ms; }

    std::function<juce::uint32()> saved;
};

// A clock for the fades of the editor's dialogs: a dialog opened while it is set fades only as far as the
// test moves the clock, however late the message loop runs. Outlives the dialogs that read it.
struct ScopedDialogClock
{
    double now = 1.0e6;

    ScopedDialogClock()
    {
        saved = Editor::dialogClock();
        Editor::dialogClock() = [this] { return now; };
    }
    ~ScopedDialogClock() { Editor::dialogClock() = saved; }
    void advance (double ms) { now += ms; }

    std::function<double()> saved;
};

inline void pumpUntil (const std::function<bool()>& condition, int maxRounds = 200)
{
    for (int i = 0; i < maxRounds && !condition(); ++i)
    {
        const auto stalled = i == 0 ? testSupport::stallMessageThreadIfAsked() : 0;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5 + stalled);
    }
}

inline void setParameter (GrovetVantuAudioProcessor& p, const char* id, float normalised)
{
    auto* parameter = p.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (normalised);
}

inline float parameterValue (GrovetVantuAudioProcessor& p, const char* id)
{
    auto* parameter = p.apvts.getParameter (id);
    return parameter != nullptr ? parameter->getValue() : -1.0f;
}

inline void setPlain (GrovetVantuAudioProcessor& p, const char* id, float plain)
{
    auto* parameter = p.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

struct Harness
{
    std::unique_ptr<GrovetVantuAudioProcessor> processor = std::make_unique<GrovetVantuAudioProcessor>();
    Editor* editor = nullptr;

    Harness() = default;
    ~Harness()
    {
        close();
        processor.reset();
    }

    Editor& open()
    {
        close();
        editor = new Editor (*processor);
        return *editor;
    }

    void close()
    {
        if (editor == nullptr)
            return;
        processor->editorBeingDeleted (editor);
        delete editor;
        editor = nullptr;
    }

    void tick() { editor->timerCallback(); }

    // Puts the editor in a window of its own and waits until it has the keyboard focus.
    bool showWithFocus()
    {
        editor->setOpaque (true);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        editor->toFront (true);
        pumpUntil ([this] { return editor->getPeer() != nullptr && editor->isShowing(); });
        editor->grabKeyboardFocus();
        pumpUntil ([this] { return editor->hasKeyboardFocus (true); });
        return editor->hasKeyboardFocus (true);
    }

    bool key (const juce::KeyPress& k)
    {
        auto* peer = editor->getPeer();
        return peer != nullptr && peer->handleKeyPress (k);
    }

    juce::String activeReference()
    {
        juce::String a, b;
        processor->getSlotPresets (a, b);
        return processor->isStateA.load() ? a : b;
    }
};
} // namespace editorTest
