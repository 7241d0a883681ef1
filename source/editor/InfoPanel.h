#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A plain component painted as a panel card; the info and advanced panels of the editor.
class InfoPanel : public juce::Component
{
public:
    InfoPanel() = default;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};
