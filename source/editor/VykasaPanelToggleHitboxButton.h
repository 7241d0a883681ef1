#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The invisible hit area over the top-left corner of the editor that toggles the info panel. It keeps a
// hover value (smoothstep over 250 ms) that VykasaHitboxLNF draws as a dark rounded shade.
class VykasaPanelToggleHitboxButton : public juce::TextButton, private juce::Timer
{
public:
    explicit VykasaPanelToggleHitboxButton (const juce::String& name);
    ~VykasaPanelToggleHitboxButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void animateHoverTo (float target);

    // One animation step; the running 16 ms timer calls it.
    void timerCallback() override;

    float hoverValue = 0.0f;
    float hoverStart = 0.0f;
    float hoverTarget = 0.0f;
    juce::uint32 hoverStartTime = 0;

protected:
    virtual juce::uint32 getNowMs() const { return juce::Time::getMillisecondCounter(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykasaPanelToggleHitboxButton)
};
