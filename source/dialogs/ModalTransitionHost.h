#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Vykasa::ui
{
// A full-size layer that dims what lies below it and fades its content in and out over 250 ms.
// The content lives inside `backdrop`, whose alpha is the content's visible alpha. Several layers can be
// open at once: exactly one of them draws the dim (`holdsDim`), and it is handed from one layer to the
// next when a layer opens above another or closes above one that stays open, so the dim never flickers.
class ModalTransitionHost : public juce::Component, public juce::Timer
{
public:
    static constexpr double transitionMs = 250.0;
    static constexpr float maxDimAlpha = 0.55f;

    ModalTransitionHost();
    ~ModalTransitionHost() override;

    // Starts the closing fade; onClosed runs once when it has ended (it may delete this layer).
    // A second call while closing is ignored and its onClosed dropped.
    void beginClose (std::function<void()> onClosed);

    // Starts the opening fade from the dim level held in dimFrom (0 unless a layer below handed its dim
    // over with takeDimFrom).
    void beginOpen();

    // Takes over the dim from another layer that draws it: that layer stops drawing it and this one
    // starts its opening from that level.
    void takeDimFrom (ModalTransitionHost& other);

    bool isClosingTransition() const noexcept { return closing; }
    bool isTransitionRunning() const { return juce::Timer::isTimerRunning(); }
    bool holdsDimLayer() const noexcept { return holdsDim; }
    float getDimLevel() const noexcept { return dimLevel; }
    float getDimFrom() const noexcept { return dimFrom; }
    juce::Component* getBackdrop() const noexcept { return backdrop.get(); }

    // The clock of the transitions (juce::Time::getMillisecondCounterHiRes unless replaced).
    void setClock (std::function<double()> newClock) { clock = std::move (newClock); }

    // Runs whenever the keyboard focus arrives on this layer or inside it, however it got there (also when
    // the window system hands it back to where it was at the window's last focus-out). The layer's owner
    // uses it to keep the keys in whichever layer is current.
    std::function<void()> onFocusArrived;

    void paint (juce::Graphics&) override;
    void timerCallback() override;
    void focusGained (FocusChangeType) override;
    void focusOfChildComponentChanged (FocusChangeType) override;

protected:
    double now() const { return clock ? clock() : juce::Time::getMillisecondCounterHiRes(); }

    std::unique_ptr<juce::Component> backdrop;
    std::function<void()> onClosed;
    double transitionStartMs = 0.0;
    float closeFromAlpha = 0.0f;
    float dimFrom = 0.0f;
    float dimLevel = 0.0f;
    bool closing = false;
    bool holdsDim = true;

private:
    void reportFocusArrival();

    std::function<double()> clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalTransitionHost)
};
} // namespace Vykasa::ui
