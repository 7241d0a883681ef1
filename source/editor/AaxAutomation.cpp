/*
 * Lets an AAX host ask which parameter a chord-clicked control stands for. registerParameter
 * stores a parameter index as a property on each control. In AAX, the Editor puts a GestureShield
 * over its whole area, and component-listener callbacks keep the shield sized to the editor and in
 * front of it. The shield claims a click only while the chord and the left button are down and a
 * marked control lies under the point. findParameterAt looks through the shield down the component
 * tree, mouseDown keeps its answer, and getControlParameterIndex hands that answer to the host.
 */
#include "AaxAutomation.h"

#include "platform/KeyState.h"

namespace vykAaxAutomation
{
using vykPlatform::isKeyDown;
using vykPlatform::Key;

const juce::Identifier& getParameterPropertyId()
{
    // A function-local static, built on first use, so registerParameter and findParameterAt always
    // share the same Identifier object.
    static const juce::Identifier id{"vykAaxAutomationParameter"};
    return id;
}

int getGestureMode()
{
    // The chord is Control plus either Windows key, with Shift and the right and middle buttons
    // up; Alt does not break the chord and only raises the mode from 1 to 2.
    const bool chord = isKeyDown (Key::control) && (isKeyDown (Key::leftWindows) || isKeyDown (Key::rightWindows)) &&
                       !isKeyDown (Key::shift) && !isKeyDown (Key::rightMouseButton) &&
                       !isKeyDown (Key::middleMouseButton);
    if (!chord)
        return 0;

    return isKeyDown (Key::alt) ? 2 : 1;
}

void registerParameter (juce::Component& control, juce::AudioProcessorValueTreeState& apvts,
                        const juce::String& parameterId)
{
    if (apvts.processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        return;

    auto& properties = control.getProperties();
    // Removing first means a parameter that is missing or not automatable leaves the control
    // unmarked instead of keeping an index set by an earlier call.
    properties.remove (getParameterPropertyId());

    if (auto* parameter = apvts.getParameter (parameterId); parameter != nullptr && parameter->isAutomatable())
        properties.set (getParameterPropertyId(), parameter->getParameterIndex());
}

//==============================================================================
Editor::Editor (juce::AudioProcessor& processorToEdit) : juce::AudioProcessorEditor (processorToEdit)
{
    // Outside AAX no shield is made, so getControlParameterIndex returns -1 for every component.
    if (processorToEdit.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        return;

    gestureShield = std::make_unique<GestureShield> (*this);
    gestureShield->setMouseClickGrabsKeyboardFocus (false);
    gestureShield->setInterceptsMouseClicks (true, false);
    gestureShield->setWantsKeyboardFocus (false);
    gestureShield->setAccessible (false);
    addAndMakeVisible (*gestureShield);
    // Starts at the editor's current size; componentMovedOrResized keeps it matched later, and
    // componentChildrenChanged lifts it above children added afterwards.
    gestureShield->setBounds (0, 0, getWidth(), getHeight());
    addComponentListener (gestureShield.get());
}

Editor::~Editor()
{
    // Reset in the body, while the Editor is still whole, because the shield's destructor
    // unregisters itself from its owner.
    gestureShield.reset();
}

int Editor::getControlParameterIndex (juce::Component& component)
{
    // The host asks about the component that took the click, which in AAX is the shield; any other
    // component gets -1.
    if (gestureShield != nullptr && &component == gestureShield.get())
        return gestureShield->getParameterIndex();

    return -1;
}

//==============================================================================
Editor::GestureShield::GestureShield (Editor& ownerEditor) : owner (ownerEditor) {}

Editor::GestureShield::~GestureShield()
{
    owner.removeComponentListener (this);
}

void Editor::GestureShield::mouseDown (const juce::MouseEvent& event)
{
    // Cleared on every press, so a plain click never leaves an older index for the host to read.
    parameterIndex = -1;

    const auto& mods = event.mods;
    if (getGestureMode() != 0 && mods.isLeftButtonDown() && !mods.isRightButtonDown() && !mods.isMiddleButtonDown())
    {
        const auto result = findParameterAt (*this, event.getPosition());
        parameterIndex = result.found ? result.index : -1;
    }
}

bool Editor::GestureShield::hitTest (int x, int y)
{
    // findParameterAt sets lookupActive while it calls getComponentAt on the owner; answering
    // false then lets that lookup pass the shield and reach the controls beneath it.
    if (lookupActive)
        return false;

    // Without a chorded left press, or while a modal component is up, the shield is transparent to
    // clicks and controls work normally.
    if (!isKeyDown (Key::leftMouseButton) || getGestureMode() == 0 ||
        juce::Component::getCurrentlyModalComponent() != nullptr)
        return false;

    return findParameterAt (*this, {x, y}).found;
}

void Editor::GestureShield::componentMovedOrResized (juce::Component&, bool, bool)
{
    setBounds (0, 0, owner.getWidth(), owner.getHeight());
}

void Editor::GestureShield::componentChildrenChanged (juce::Component&)
{
    // toFront reorders the owner's children and triggers this callback again; the guard stops that
    // recursion.
    if (reordering)
        return;

    const juce::ScopedValueSetter<bool> guard (reordering, true);
    toFront (false);
}

//==============================================================================
struct ShieldLookup
{
    // A friend of GestureShield, so findParameterAt can reach the shield's private flag and owner
    // without widening its public interface.
    static bool& lookupFlag (Editor::GestureShield& shield) noexcept { return shield.lookupActive; }
    static Editor& ownerOf (Editor::GestureShield& shield) noexcept { return shield.owner; }
};

namespace
{
int validatedIndex (juce::AudioProcessor& processor, int index)
{
    const auto& parameters = processor.getParameters();
    // Indices stored on controls are checked against the processor's current list; out-of-range or
    // non-automatable ones become -1.
    if (index < 0 || index >= parameters.size())
        return -1;

    const auto* parameter = parameters[index];
    return parameter != nullptr && parameter->isAutomatable() ? index : -1;
}

bool isInsideTextEditor (juce::Component* c, juce::Component& owner)
{
    for (; c != nullptr && c != &owner; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}
} // namespace

HitResult findParameterAt (Editor::GestureShield& shield, juce::Point<int> pointInShield)
{
    const juce::ScopedValueSetter<bool> lookup (ShieldLookup::lookupFlag (shield), true);
    auto& owner = ShieldLookup::ownerOf (shield);

    const auto pointInOwner = owner.getLocalPoint (&shield, pointInShield);
    auto* hit = owner.getComponentAt (pointInOwner);

    // A point on or inside a text field is reported as not found, so the shield does not claim the
    // click there.
    if (hit == nullptr || isInsideTextEditor (hit, owner))
        return {};

    // Climbs from the hit through its parents up to the editor; a disabled component ends the
    // search. The first custom or marked ancestor decides, even when its index is invalid.
    for (auto* c = hit; c != nullptr && c != &owner && c->isEnabled(); c = c->getParentComponent())
    {
        if (auto* custom = dynamic_cast<ParameterHitTest*> (c))
        {
            // The custom control gets the point in its own coordinates, converted from the
            // editor's.
            const auto local = c->getLocalPoint (&owner, pointInOwner);
            return {true, validatedIndex (owner.processor, custom->getParameterIndexAt (local))};
        }

        if (const auto* value = c->getProperties().getVarPointer (getParameterPropertyId()))
            return {true, validatedIndex (owner.processor, static_cast<int> (*value))};
    }

    return {};
}
} // namespace vykAaxAutomation
