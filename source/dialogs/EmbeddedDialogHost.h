#pragma once

#include "dialogs/ModalTransitionHost.h"
#include "dialogs/VykModalContent.h"

#include <functional>
#include <memory>

namespace VykDialog
{
// Carries one dialog result to the message thread.
class DialogResultMessage : public juce::CallbackMessage
{
public:
    DialogResultMessage (std::function<void (int)> callbackToUse, int resultToDeliver)
        : callback (std::move (callbackToUse)), result (resultToDeliver)
    {
    }

    void messageCallback() override
    {
        if (callback)
            callback (result);
    }

private:
    std::function<void (int)> callback;
    int result;
};

// The layer that shows one dialog content inside the editor: it covers the editor, dims it, takes every
// mouse click, centres the content and turns Escape and Return into a result.
class EmbeddedDialogHost : public Vykasa::ui::ModalTransitionHost, public juce::MultiTimer
{
public:
    EmbeddedDialogHost (std::unique_ptr<VykModalContent> contentToShow, std::function<void (int)> resultCallback);
    ~EmbeddedDialogHost() override;

    // Posts the result to the message thread, where onResult receives it.
    void closeWithResult (int result);

    VykModalContent* getContent() const noexcept { return content.get(); }

    // The millisecond counter handed to the content's animation ticks (juce::Time::getMillisecondCounter
    // unless replaced).
    void setAnimationClock (std::function<juce::uint32()> newClock) { animationClock = std::move (newClock); }

    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    using Vykasa::ui::ModalTransitionHost::timerCallback;
    void timerCallback (int timerID) override;

    std::function<void (int)> onResult;

    static constexpr int animationTimerId = 1;

private:
    std::unique_ptr<VykModalContent> content;
    std::function<juce::uint32()> animationClock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
};
} // namespace VykDialog
