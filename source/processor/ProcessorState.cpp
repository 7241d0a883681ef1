#include "processor/GrovetVantuAudioProcessor.h"

#include "processor/ParameterFunctions.h"
#include "processor/ParameterTree.h"
#include "processor/SlotTransition.h"
#include "processor/XmlInput.h"
#include "platform/PlatformServices.h"

#include <cmath>

namespace
{
namespace PT = ParameterTree;

const char* const stateTag = "VANTUStateV1";
const char* const pluginVersionText = "1.5.4";
const char* const defaultPresetReference = "Factory/Default";

constexpr int maxStateBytes = 4194304;
constexpr int maxSlotTextChars = 2097152;

// JUCE's 64-character table of its own base-64 text form.
bool isBase64TableCharacter (juce::juce_wchar c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+';
}

// A C integer: leading white space, an optional sign, decimal digits; the rest is ignored, no digits
// give 0, and values beyond the int range saturate.
int readInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }

    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = juce::jmin (juce::int64 (1) << 32, value * 10 + static_cast<juce::int64> (p.getAndAdvance() - '0'));
    }

    if (negative)
        value = -value;

    return static_cast<int> (juce::jlimit (static_cast<juce::int64> (std::numeric_limits<int>::min()),
                                           static_cast<juce::int64> (std::numeric_limits<int>::max()), value));
}

int integerAttribute (const juce::XmlElement& element, const char* name, int fallback)
{
    return element.hasAttribute (name) ? readInteger (element.getStringAttribute (name)) : fallback;
}

const char* const slotSuffix[2] = {"A", "B"};

juce::String slotName (const char* prefix, int slot)
{
    return juce::String (prefix) + slotSuffix[slot];
}
} // namespace

//==============================================================================
bool GrovetVantuAudioProcessor::isValidSlotBase64 (const juce::String& text, juce::MemoryBlock& block)
{
    const auto trimmed = text.trim();
    const auto numChars = trimmed.length();

    if (numChars < 1 || numChars > maxSlotTextChars)
        return false;

    // The byte count before the dot: digits only, 1 to 1 MiB. It is checked before anything is decoded,
    // because the decoder allocates whatever size stands there.
    const auto dot = trimmed.indexOfChar ('.');
    if (dot < 1 || dot > 10)
        return false;

    juce::int64 declaredBytes = 0;
    auto p = trimmed.getCharPointer();

    for (int i = 0; i < dot; ++i)
    {
        const auto c = p.getAndAdvance();
        if (c < '0' || c > '9')
            return false;
        declaredBytes = declaredBytes * 10 + static_cast<juce::int64> (c - '0');
    }

    if (declaredBytes < 1 || declaredBytes > static_cast<juce::int64> (PT::maxSnapshotBytes))
        return false;

    // The text after the dot must be exactly as long as the byte count says, in JUCE's table (white space
    // between the characters is tolerated, as the decoder skips it).
    ++p;
    juce::int64 dataChars = 0;

    while (!p.isEmpty())
    {
        const auto c = p.getAndAdvance();

        if (juce::CharacterFunctions::isWhitespace (c))
            continue;

        if (!isBase64TableCharacter (c))
            return false;

        ++dataChars;
    }

    if (dataChars != (declaredBytes * 8 + 5) / 6)
        return false;

    juce::MemoryBlock decoded;
    if (!decoded.fromBase64Encoding (trimmed) || static_cast<juce::int64> (decoded.getSize()) != declaredBytes)
        return false;

    block.swapWith (decoded);
    return true;
}

juce::String GrovetVantuAudioProcessor::formatSlotBaseline (int slot) const
{
    slot = slot <= 0 ? 0 : 1;
    juce::StringArray values;

    for (int i = 0; i < ParameterIds::numTracked; ++i)
        values.add (juce::String (slotBaselines[slot][i].load (std::memory_order_relaxed), 7));

    return values.joinIntoString (",");
}

GrovetVantuAudioProcessor::SlotSnapshot GrovetVantuAudioProcessor::parseStateSlot (const juce::XmlElement& stateElement,
                                                                                   int slot)
{
    slot = slot <= 0 ? 0 : 1;
    SlotSnapshot snapshot;

    const auto childTag = slotName ("STATE_", slot);
    const juce::XmlElement* child = nullptr;

    for (auto* c = stateElement.getFirstChildElement(); c != nullptr; c = c->getNextElement())
    {
        if (c->getTagName().equalsIgnoreCase (childTag))
        {
            child = c;
            break;
        }
    }

    if (child == nullptr)
        return snapshot;

    juce::MemoryBlock decoded;
    if (!isValidSlotBase64 (child->getAllSubText(), decoded))
        return snapshot;

    juce::ValueTree tree;
    if (!prepareSnapshotTree (decoded, tree))
        return snapshot;

    if (!PT::treeToMemoryBlock (tree, snapshot.state) || snapshot.state.getSize() > PT::maxSnapshotBytes)
        return snapshot;

    const auto presetAttribute = slotName ("slotPreset", slot);
    snapshot.presetPath = stateElement.hasAttribute (presetAttribute)
                              ? stateElement.getStringAttribute (presetAttribute)
                              : juce::String (defaultPresetReference);

    auto baselineText = stateElement.getStringAttribute (slotName ("slotBaseline", slot) + "01");
    bool hasBaseline = true;

    const char* const layoutAttributes[] = {"slotDirtyA",     "slotDirtyB",      "slotDirtyMaskA",
                                            "slotDirtyMaskB", "slotBaselineA01", "slotBaselineB01"};
    bool currentLayout = false;
    for (auto* name : layoutAttributes)
        currentLayout = currentLayout || stateElement.hasAttribute (name);

    if (currentLayout)
    {
        const auto maskAttribute = slotName ("slotDirtyMask", slot);
        const auto dirtyValue = stateElement.hasAttribute (maskAttribute)
                                    ? readInteger (stateElement.getStringAttribute (maskAttribute))
                                    : integerAttribute (stateElement, slotName ("slotDirty", slot).toRawUTF8(), 0);
        snapshot.dirty = dirtyValue != 0;
        hasBaseline = integerAttribute (stateElement, slotName ("slotHasBaseline", slot).toRawUTF8(), 1) != 0;
    }
    else if (auto* meta = stateElement.getChildByName ("PRESET_META"))
    {
        if (auto* slotMeta = meta->getChildByName (slotName ("SLOT_", slot)))
        {
            if (slotMeta->hasAttribute ("presetPath"))
                snapshot.presetPath = slotMeta->getStringAttribute ("presetPath");

            snapshot.dirty = integerAttribute (*slotMeta, "dirtyMask", 0) != 0;
            baselineText = slotMeta->getStringAttribute ("baseline");
        }
    }

    bool baselineUsable = false;

    if (hasBaseline)
    {
        juce::StringArray tokens;
        tokens.addTokens (baselineText, ",", "");

        if (tokens.size() == ParameterIds::numTracked)
        {
            baselineUsable = true;

            for (int i = 0; i < ParameterIds::numTracked && baselineUsable; ++i)
            {
                double value = 0.0;
                baselineUsable = PT::parseStrictNumber (tokens[i], value);
                snapshot.baseline01[i] = static_cast<float> (juce::jlimit (0.0, 1.0, value));
            }
        }
    }

    if (!baselineUsable)
        snapshot.dirty = false;

    for (int i = 0; i < ParameterIds::numTracked; ++i)
    {
        const auto* parameter = trackedParameters[static_cast<size_t> (i)];
        if (parameter == nullptr)
        {
            if (!baselineUsable)
                snapshot.baseline01[i] = 0.0f;
            continue;
        }

        const auto& range = parameter->getNormalisableRange();
        const auto param = tree.getChildWithProperty (PT::idProperty, parameter->paramID);
        const auto plain = static_cast<float> (static_cast<double> (param.getProperty (PT::valueProperty)));
        const auto t = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (plain)));

        if (!baselineUsable)
            snapshot.baseline01[i] = t;

        if (!trackedValuesMatch (i, t, snapshot.baseline01[i]))
            snapshot.dirtyMask |= 1 << i;
    }

    snapshot.valid = true;
    return snapshot;
}

//==============================================================================
void GrovetVantuAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    try
    {
        // The active slot's stored snapshot is refreshed from the live settings. A switch, restore or slot
        // edit running on another thread is waited for a short while (it is over in milliseconds), so the
        // live settings are not left out of the saved state. Should one still be under way (the generation
        // is odd, or moved while the settings were copied), the stored pair is written as it stands, which
        // is still one consistent state. This thread never blocks on the operations' lock: they call out
        // to the host, which may be holding its own lock while it asks for the state.
        const auto waitForTransitionsElsewhere = [this]
        {
            const auto giveUpAt = juce::Time::getMillisecondCounter() + 200;

            // The lock is re-entrant: on the thread that runs an operation itself this returns at once.
            while (!slotTransitionLock.tryEnter())
            {
                if (!deadlinePending (giveUpAt))
                    return;
                vykPlatform::yieldThread();
            }

            slotTransitionLock.exit();
        };

        juce::MemoryBlock snapshotA, snapshotB;
        bool activeIsA = true;

        for (int attempt = 0; attempt < 3; ++attempt)
        {
            waitForTransitionsElsewhere();
            const auto generation = slotTransitionGeneration.load();

            const YieldingSpinLock::ScopedLock lock (slotStateLock);

            juce::MemoryBlock live;
            const auto captured = (generation & 1u) == 0 && captureLiveState (live);

            activeIsA = isStateA.load();
            const auto settled = (generation & 1u) == 0 && slotTransitionGeneration.load() == generation;

            if (settled && captured)
                slotStates[activeIsA ? slotA : slotB].swapWith (live);

            snapshotA = slotStates[slotA];
            snapshotB = slotStates[slotB];

            if (settled)
                break;
        }

        juce::String presetA, presetB;
        getSlotPresets (presetA, presetB);

        const auto* bypass = rawParameters[ParameterIds::rawBypassOn];
        const auto bypassOn = bypass != nullptr && bypass->load() > 0.5f;

        juce::XmlElement state (stateTag);
        state.setAttribute ("isStateA", activeIsA ? "1" : "0");
        state.setAttribute ("uiShortcutsEnabled", (uiShortcutsState.load() & 1) != 0 ? "1" : "0");
        state.setAttribute ("globalBypassOn", bypassOn ? "1" : "0");
        state.setAttribute ("slotPresetA", presetA);
        state.setAttribute ("slotPresetB", presetB);
        state.setAttribute ("slotDirtyA", slotDirty[slotA].load() ? "1" : "0");
        state.setAttribute ("slotDirtyB", slotDirty[slotB].load() ? "1" : "0");
        state.setAttribute ("slotHasBaselineA", slotHasBaseline[slotA].load (std::memory_order_relaxed) ? "1" : "0");
        state.setAttribute ("slotHasBaselineB", slotHasBaseline[slotB].load (std::memory_order_relaxed) ? "1" : "0");
        state.setAttribute ("slotBaselineA01", formatSlotBaseline (slotA));
        state.setAttribute ("slotBaselineB01", formatSlotBaseline (slotB));

        state.createNewChildElement ("STATE_A")->addTextElement (snapshotA.toBase64Encoding());
        state.createNewChildElement ("STATE_B")->addTextElement (snapshotB.toBase64Encoding());
        state.setAttribute ("pluginVersion", pluginVersionText);

        juce::MemoryBlock encoded;
        copyXmlToBinary (state, encoded);
        destData.swapWith (encoded);
    }
    catch (...)
    {
        // Nothing leaves towards the host; destData stays as it was.
    }
}

void GrovetVantuAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    try
    {
        restoreState (data, sizeInBytes);
    }
    catch (...)
    {
        // Nothing leaves towards the host; every change is made only after everything was read.
    }
}

void GrovetVantuAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maxStateBytes)
        return;

    const auto xml = XmlInput::parseBinary (data, static_cast<size_t> (sizeInBytes));
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase (stateTag))
        return;

    auto a = parseStateSlot (*xml, slotA);
    auto b = parseStateSlot (*xml, slotB);

    if (!a.valid && !b.valid)
        return;

    auto activeIsA = xml->getBoolAttribute ("isStateA", true);

    if (!a.valid)
    {
        a = b;
        activeIsA = false;
    }
    else if (!b.valid)
    {
        b = a;
        activeIsA = true;
    }

    // Everything is read and prepared before the live state changes.
    const auto& activeSnapshot = activeIsA ? a : b;
    juce::ValueTree tree;
    if (!prepareSnapshotTree (activeSnapshot.state, tree))
        return;

    const auto shortcutsEnabled = integerAttribute (*xml, "uiShortcutsEnabled", 1) != 0;
    const auto bypassOn = xml->getBoolAttribute ("globalBypassOn", false);
    const auto activeSlot = activeIsA ? slotA : slotB;

    {
        const SlotTransition transition (*this, true);
        if (!transition.isActive())
            return;

        if (!applyPreparedTree (tree, true))
            return;

        setSlotPresets (a.presetPath, b.presetPath);

        // The shortcut preference file, when it owns the setting (bit 1), wins over the stored value.
        auto shortcuts = uiShortcutsState.load();
        while ((shortcuts & 2) == 0 && !uiShortcutsState.compare_exchange_weak (shortcuts, shortcutsEnabled ? 1 : 0))
        {
        }

        const SlotSnapshot* snapshots[2] = {&a, &b};
        for (int slot = 0; slot < 2; ++slot)
        {
            const auto& s = *snapshots[slot];
            for (int i = 0; i < ParameterIds::numTracked; ++i)
                slotBaselines[slot][i].store (s.baseline01[i], std::memory_order_relaxed);

            slotHasBaseline[slot].store (true, std::memory_order_relaxed);
            slotDirtyMask[slot].store (s.dirtyMask);
            slotDirty[slot].store (s.dirty);
        }

        {
            const YieldingSpinLock::ScopedLock lock (slotStateLock);
            slotStates[slotA].swapWith (a.state);
            slotStates[slotB].swapWith (b.state);
            isStateA.store (activeIsA);
        }

        updateSlotDirtyMask (activeSlot);
        endDirtyHold();
    }

    // Last, and only after the active slot was applied: the stored bypass, told to the host.
    if (auto* bypass = apvts.getParameter (ParameterIds::bypassOn))
        bypass->setValueNotifyingHost (bypassOn ? 1.0f : 0.0f);

    requestChangeMessage();
    requestTimerReview();
}
