/*
 * Animates a full-size layer with one 16 ms juce::Timer. Each tick eases two values over
 * transitionMs: the backdrop's alpha, which fades the content, and dimLevel, which paint turns
 * into black over everything below. beginOpen and beginClose set the start time and the starting
 * values. When a layer opens over another, takeDimFrom must be called before beginOpen, so the new
 * layer starts from the level already shown. beginClose hands the dim to another open sibling
 * layer, and onClosed runs once the close fade ends.
 */
#include "dialogs/ModalTransitionHost.h"

namespace Vykasa::ui
{
ModalTransitionHost::ModalTransitionHost() : backdrop (std::make_unique<juce::Component>())
{
    setOpaque (false);
    setMouseClickGrabsKeyboardFocus (false);
    // Children of the layer are kept from clicks here; a subclass whose content must be clickable
    // allows them.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (true);

    // Clicks anywhere inside the layer leave the keyboard focus where it is.
    backdrop->setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (*backdrop);
    // The backdrop starts invisible and the opening fade brings it in.
    backdrop->setAlpha (0.0f);
}

ModalTransitionHost::~ModalTransitionHost()
{
    // The timer is stopped first, so no tick runs during destruction.
    stopTimer();
    onFocusArrived = nullptr;
    onClosed = nullptr;
    backdrop.reset();
}

void ModalTransitionHost::beginOpen()
{
    // The opening always runs from dimFrom up to 1.
    dimLevel = dimFrom;
    transitionStartMs = now();
    startTimer (16);
}

void ModalTransitionHost::takeDimFrom (ModalTransitionHost& other)
{
    // Handing over from itself, or from a layer that draws no dim, leaves dimFrom unchanged.
    if (&other == this || !other.holdsDim)
        return;

    dimFrom = other.dimLevel;
    other.holdsDim = false;
    other.repaint();
}

void ModalTransitionHost::beginClose (std::function<void()> newOnClosed)
{
    if (closing)
        return;

    closing = true;
    onClosed = std::move (newOnClosed);
    // The close fades from wherever the opening had reached, so closing mid-open does not jump.
    closeFromAlpha = backdrop != nullptr ? backdrop->getAlpha() : 0.0f;
    dimFrom = dimLevel;

    if (holdsDim)
    {
        if (auto* parent = getParentComponent())
        {
            // The search runs from the top-most child down. The first sibling layer that is not
            // closing takes the dim at the current level, so the shade stays the same. If there is
            // none, this layer keeps the dim and fades it out.
            for (int i = parent->getNumChildComponents(); --i >= 0;)
            {
                auto* other = dynamic_cast<ModalTransitionHost*> (parent->getChildComponent (i));

                if (other == nullptr || other == this || other->closing)
                    continue;

                other->holdsDim = true;
                other->dimLevel = dimLevel;
                other->dimFrom = dimLevel;
                holdsDim = false;
                other->repaint();
                break;
            }
        }
    }

    // Nothing of a closing dialog can be clicked any more.
    if (backdrop != nullptr)
        backdrop->setEnabled (false);

    transitionStartMs = now();
    startTimer (16);
}

void ModalTransitionHost::paint (juce::Graphics& g)
{
    if (!holdsDim)
        return;

    const auto level = dimLevel * maxDimAlpha;
    // Clamped into 0..255. A dimLevel of 1 gives 0.55 * 255 = 140.25, which rounds to 140.
    const auto alpha = level <= 0.0f   ? (juce::uint8)0
                       : level >= 1.0f ? (juce::uint8)255
                                       : (juce::uint8)juce::roundToInt (level * 255.0f);
    g.fillAll (juce::Colours::black.withAlpha (alpha));
}

void ModalTransitionHost::focusGained (FocusChangeType)
{
    reportFocusArrival();
}

void ModalTransitionHost::focusOfChildComponentChanged (FocusChangeType)
{
    // JUCE calls this when the focus enters or leaves this layer; only arrivals count.
    if (hasKeyboardFocus (true))
        reportFocusArrival();
}

void ModalTransitionHost::reportFocusArrival()
{
    // A copy: the callback may move the focus on, or take this layer away.
    if (auto callback = onFocusArrived)
        callback();
}

void ModalTransitionHost::timerCallback()
{
    const auto t = (float)juce::jlimit (0.0, 1.0, (now() - transitionStartMs) / transitionMs);
    // Smoothstep easing: t = 0.25 gives 0.15625, and t = 0.5 gives 0.5.
    const auto f = t * t * (3.0f - 2.0f * t);

    if (backdrop != nullptr)
        backdrop->setAlpha (closing ? (1.0f - f) * closeFromAlpha : f);

    // Opening goes from dimFrom to 1, so dimFrom 0.4 at f = 0.5 gives 0.7. Closing goes from
    // dimFrom down to 0.
    dimLevel = closing ? (1.0f - f) * dimFrom : dimFrom + (1.0f - dimFrom) * f;
    repaint();

    // After an opening the layer stays at full alpha and dim with the timer stopped.
    if (t >= 1.0f)
    {
        stopTimer();

        if (closing)
        {
            // Moved out first: the callback may delete this layer.
            auto callback = std::move (onClosed);
            onClosed = nullptr;
            if (callback)
                callback();
        }
    }
}
} // namespace Vykasa::ui
