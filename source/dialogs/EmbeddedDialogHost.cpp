/*
 * Shows one dialog content inside the transition layer and owns it. The content is a child of the
 * backdrop, so the opening and closing fades of ModalTransitionHost carry it. Escape and Return
 * become results that are posted as messages to onResult. A separate MultiTimer id ticks the
 * content's animation every 16 ms, apart from the juce::Timer that runs the fades.
 */
#include "dialogs/EmbeddedDialogHost.h"

namespace VykDialog
{
EmbeddedDialogHost::EmbeddedDialogHost (std::unique_ptr<VykModalContent> contentToShow,
                                        std::function<void (int)> resultCallback)
    : onResult (std::move (resultCallback)), content (std::move (contentToShow))
{
    setOpaque (false);
    // This overrides the base's (true, false) so the content under the backdrop can be clicked,
    // while the full-size layer still catches clicks meant for the editor below.
    setInterceptsMouseClicks (true, true);
    setMouseClickGrabsKeyboardFocus (false);

    if (content != nullptr)
        backdrop->addAndMakeVisible (*content);

    setWantsKeyboardFocus (true);
    juce::MultiTimer::startTimer (animationTimerId, 16);
}

EmbeddedDialogHost::~EmbeddedDialogHost()
{
    // The animation timer is stopped first, so no tick reaches the content while it is being
    // destroyed.
    juce::MultiTimer::stopTimer (animationTimerId);
    setLookAndFeel (nullptr);
    onResult = nullptr;
    content.reset();
}

void EmbeddedDialogHost::closeWithResult (int result)
{
    if (onResult && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        (new DialogResultMessage (onResult, result))->post();
}

void EmbeddedDialogHost::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    backdrop->setBounds (0, 0, w, h);

    if (content != nullptr)
    {
        auto cw = content->getWidth();
        auto ch = content->getHeight();
        // Content that has not sized itself yet gets a default of 480 x 384.
        if (cw <= 0 || ch <= 0)
        {
            cw = 480;
            ch = 384;
        }
        content->setBounds ((w - cw) / 2, (h - ch) / 2, cw, ch);
    }
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    // While the close fade runs, every key is swallowed, so a second result cannot be posted.
    if (closing)
        return true;

    // Tab and Shift+Tab would move the keyboard focus out of the dialog to the editor behind the dim,
    // where nothing answers the keys any more. A dialog has nothing else to move the focus to: they stay.
    if (key.isKeyCode (juce::KeyPress::tabKey))
        return true;

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        // Escape always gives 0 and a confirming Return gives 1.
        closeWithResult (0);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        const auto mods = key.getModifiers();
        // A plain Return confirms only when the content asks for it. With Cmd or Ctrl it always
        // confirms. Otherwise false is returned and the key is left unused here.
        if ((content != nullptr && content->closesOnReturnKey()) || mods.isCommandDown() || mods.isCtrlDown())
        {
            closeWithResult (1);
            return true;
        }
    }

    return false;
}

void EmbeddedDialogHost::timerCallback (int timerID)
{
    if (timerID == animationTimerId && content != nullptr)
        content->animationTick (animationClock ? animationClock() : juce::Time::getMillisecondCounter());
}
} // namespace VykDialog
