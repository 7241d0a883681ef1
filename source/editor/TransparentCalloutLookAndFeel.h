#pragma once

#include "VykGlobalLNF.h"

#include <memory>

// Look-and-feel of the call-out boxes (preset browser, A/B state menu): no background, no border, so the
// content paints the whole box.
class TransparentCalloutLookAndFeel : public VykGlobalLNF
{
public:
    TransparentCalloutLookAndFeel() = default;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentCalloutLookAndFeel)
};

// The one call-out look-and-feel of the module: every open editor shares it; it is destroyed when the last
// holder lets go, and the next call makes a new one.
std::shared_ptr<TransparentCalloutLookAndFeel> getSharedCalloutLookAndFeel();
