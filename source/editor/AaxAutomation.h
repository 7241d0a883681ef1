#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The automation shortcut of AAX hosts: with the chord held (Ctrl with a Windows key and a left click, no
// Shift), the host asks the editor which parameter the clicked control stands for. Controls are marked with
// their parameter index, and an invisible shield over the editor takes the chorded click, finds the marked
// control below it and answers the host's query. Outside the AAX format nothing is marked and no shield
// exists. Message thread only.
namespace vykAaxAutomation
{
// The component property holding a control's parameter index (getParameters order) as an int.
const juce::Identifier& getParameterPropertyId();

// A control may implement this to report the parameter under a point of its own.
struct ParameterHitTest
{
    virtual ~ParameterHitTest() = default;
    virtual int getParameterIndexAt (juce::Point<int> localPoint) = 0;
};

// 0 when the chord is not held, 1 when it is, 2 when it is held with Alt.
int getGestureMode();

// Marks the control with the index of the parameter (when it exists and is automatable) or unmarks it;
// does nothing unless the tree's processor runs in the AAX wrapper.
void registerParameter (juce::Component& control, juce::AudioProcessorValueTreeState& apvts,
                        const juce::String& parameterId);

class Editor : public juce::AudioProcessorEditor
{
public:
    class GestureShield;

    explicit Editor (juce::AudioProcessor& processorToEdit);
    ~Editor() override;

    int getControlParameterIndex (juce::Component& component) override;

    // The shield over the editor; null outside AAX.
    GestureShield* getGestureShield() const noexcept { return gestureShield.get(); }

private:
    std::unique_ptr<GestureShield> gestureShield;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};

class Editor::GestureShield : public juce::Component, public juce::ComponentListener
{
public:
    explicit GestureShield (Editor& ownerEditor);
    ~GestureShield() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    bool hitTest (int x, int y) override;

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentChildrenChanged (juce::Component& component) override;

    // The index found by the last chorded press, -1 when none.
    int getParameterIndex() const noexcept { return parameterIndex; }

private:
    friend struct ShieldLookup;

    int parameterIndex = -1;
    Editor& owner;
    bool lookupActive = false;
    bool reordering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GestureShield)
};

struct HitResult
{
    bool found = false;
    int index = -1;
};

// The parameter of the marked control below a point of the shield. found is true when a marked control lies
// there, even when its index turns out invalid (index -1 then).
HitResult findParameterAt (Editor::GestureShield& shield, juce::Point<int> pointInShield);
} // namespace vykAaxAutomation
