#include "HostSupport.h"
#include "ScreenInput.h"
#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

#include <map>

// Opening the editor through the bundle's VST3 view, as a host does, must leave every parameter where the
// user set it and send the host no edit. The wrapper builds the editor before the host attaches its run loop,
// so while no other editor of the plug-in is open the editor is built off the module's message thread: each
// test runs in a process of its own, where no editor is open when it starts.
namespace
{
const juce::File bundle{VANTU_VST3_BUNDLE};

// Every parameter away from its default (normalised values as a host sends them).
const std::pair<const char*, float> valuesAwayFromDefaults[] = {
    {"globalMix", 0.7f},   {"lpfHz", 0.6f},         {"hpfHz", 0.2f},       {"inputGain", 0.6f},
    {"outputGain", 0.4f},  {"vantuDrive", 0.75f},   {"vantuLevel", 0.35f}, {"msDelayForPhase", 0.25f},
    {"vantuSwitch", 1.0f}, {"limiterButton", 0.5f}, {"channelMode", 1.0f}, {"filterButton", 1.0f},
    {"wetPolarity", 1.0f},
};

// Counts what reaches the host from the plug-in's parameters: value changes and gesture begins and ends.
// The plug-in can call the host from the module's own message thread, so the counts are atomic.
struct EditRecorder : juce::AudioProcessorParameter::Listener
{
    explicit EditRecorder (juce::AudioPluginInstance& instanceToWatch) : instance (instanceToWatch)
    {
        for (auto* parameter : instance.getParameters())
            parameter->addListener (this);
    }

    ~EditRecorder() override
    {
        for (auto* parameter : instance.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int, float) override { valueChanges.fetch_add (1); }
    void parameterGestureChanged (int, bool) override { gestures.fetch_add (1); }

    juce::AudioPluginInstance& instance;
    std::atomic<int> valueChanges{0};
    std::atomic<int> gestures{0};
};

// The plug-in's own part of the host's state blob: JUCE's hosting keeps the component state as base-64
// text in its "IComponent" element.
std::unique_ptr<juce::XmlElement> pluginStateOf (const juce::MemoryBlock& hostState)
{
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    if (hostXml == nullptr)
        return {};

    auto* component = hostXml->getChildByName ("IComponent");
    if (component == nullptr)
        return {};

    juce::MemoryBlock blob;
    if (!blob.fromBase64Encoding (component->getAllSubText().trim()))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
}

// The host's state with the plug-in's slot B made the active one.
juce::MemoryBlock withSlotBActive (const juce::MemoryBlock& hostState)
{
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    auto plugin = pluginStateOf (hostState);
    if (hostXml == nullptr || plugin == nullptr)
        return {};

    plugin->setAttribute ("isStateA", "0");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*plugin, blob);

    auto* component = hostXml->getChildByName ("IComponent");
    component->deleteAllTextElements();
    component->addTextElement (blob.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*hostXml, result);
    return result;
}

// The plain values of the active slot as the plug-in itself stores them: what it holds, whether or not
// the host was told.
std::map<juce::String, juce::String> pluginValues (OfflineHost& host, bool& slotA)
{
    std::map<juce::String, juce::String> values;
    const auto plugin = pluginStateOf (host.getState());
    if (plugin == nullptr)
        return values;

    slotA = plugin->getStringAttribute ("isStateA", "1") != "0";
    juce::MemoryBlock snapshot;
    if (auto* slot = plugin->getChildByName (slotA ? "STATE_A" : "STATE_B");
        slot == nullptr || !snapshot.fromBase64Encoding (slot->getAllSubText().trim()))
        return values;

    if (const auto tree =
            juce::AudioProcessor::getXmlFromBinary (snapshot.getData(), static_cast<int> (snapshot.getSize())))
        for (auto* param : tree->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = param->getStringAttribute ("value");

    return values;
}

std::map<juce::String, float> hostValues (OfflineHost& host)
{
    std::map<juce::String, float> values;
    for (const auto& id : OfflineHost::parameterIds())
        values[id] = host.findParameter (id)->getValue();
    return values;
}

struct Opening
{
    const char* name;
    bool slotB;
    bool bypassed;
};

void PrintTo (const Opening& opening, std::ostream* out)
{
    *out << opening.name;
}

class EditorOpening : public ::testing::TestWithParam<Opening>
{
};
} // namespace

TEST_P (EditorOpening, ChangesNoParameterAndSendsTheHostNoEdit)
{
    const auto& c = GetParam();

    OfflineHost host;
    const auto error = host.load (bundle, 48000.0, 256);
    ASSERT_TRUE (error.isEmpty()) << error;
    auto& instance = *host.getInstance();
    hostSupport::AudioThread audio (instance);

    if (c.slotB)
        host.setState (withSlotBActive (host.getState()));

    for (const auto& [id, value] : valuesAwayFromDefaults)
        ASSERT_TRUE (host.setParameterNormalised (id, value)) << id;
    host.setParameterNormalised ("bypassOn", c.bypassed ? 1.0f : 0.0f);

    // Let the values reach the plug-in, then read everything before anything asks for an editor.
    hostSupport::pumpFor (300);
    const auto expectedHost = hostValues (host);
    bool slotA = true;
    const auto expectedPlugin = pluginValues (host, slotA);
    ASSERT_EQ (slotA, !c.slotB);
    ASSERT_GE (expectedPlugin.size(), 13u);
    for (const auto& [id, value] : valuesAwayFromDefaults)
        ASSERT_NE (expectedHost.at (id), host.findParameter (id)->getDefaultValue()) << id;
    EXPECT_NEAR (expectedPlugin.at ("globalMix").getFloatValue(), 70.0f, 0.01f);

    EditRecorder recorder (instance);

    const auto expectUnchanged = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        const auto nowHost = hostValues (host);
        bool nowSlotA = true;
        const auto nowPlugin = pluginValues (host, nowSlotA);
        EXPECT_EQ (nowHost, expectedHost) << "as the host sees them";
        EXPECT_EQ (nowPlugin, expectedPlugin) << "as the plug-in holds them";
        EXPECT_EQ (nowSlotA, slotA);
        EXPECT_EQ (recorder.valueChanges.load(), 0);
        EXPECT_EQ (recorder.gestures.load(), 0);
    };

    // JUCE's hosting builds and drops an editor to answer this.
    ASSERT_TRUE (instance.hasEditor());
    hostSupport::pumpFor (1000);
    expectUnchanged ("after the host asked whether there is an editor");

    for (int opening = 1; opening <= 2; ++opening)
    {
        SCOPED_TRACE ("opening " + std::to_string (opening));
        std::unique_ptr<juce::AudioProcessorEditor> view (instance.createEditorIfNeeded());
        ASSERT_NE (view, nullptr);
        {
            hostSupport::HostWindow window (*view);
            hostSupport::pumpFor (1000);
            expectUnchanged ("with the editor open");

            instance.editorBeingDeleted (view.get());
        }
        view.reset();
        hostSupport::pumpFor (300);
        expectUnchanged ("after closing");
    }

    // The control: a click on the footswitch is an edit, and the host sees it with its gesture.
    {
        std::unique_ptr<juce::AudioProcessorEditor> view (instance.createEditorIfNeeded());
        ASSERT_NE (view, nullptr);
        {
            hostSupport::HostWindow window (*view);
            ASSERT_TRUE (hostSupport::pumpUntil ([&] { return view->isShowing() && view->getWidth() == 512; }));
            hostSupport::pumpFor (500);
            ASSERT_TRUE (screenInput::click (view->getScreenPosition() + EditorLayout::bypass.getCentre(), 1));
            EXPECT_TRUE (hostSupport::pumpUntil ([&] { return recorder.gestures.load() >= 2; }, 2000));
            EXPECT_EQ (host.findParameter ("bypassOn")->getValue(), c.bypassed ? 0.0f : 1.0f);

            instance.editorBeingDeleted (view.get());
        }
        view.reset();
        hostSupport::pumpFor (300);
    }

    EXPECT_GT (audio.blocksProcessed(), 0);
}

INSTANTIATE_TEST_SUITE_P (Hosted, EditorOpening,
                          ::testing::Values (Opening{"SlotA", false, false}, Opening{"SlotB", true, false},
                                             Opening{"Bypassed", false, true}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Two instances in one host process share the state clipboard. Values set in the first, copied in its
// editor (opened alone, so built off the module's message thread) and pasted in the second arrive as set.
TEST (EditorOpening, StateCopiedRightAfterOpeningHoldsTheValuesThatWereSet)
{
    OfflineHost first, second;
    ASSERT_TRUE (first.load (bundle, 48000.0, 256).isEmpty());
    ASSERT_TRUE (second.load (bundle, 48000.0, 256).isEmpty());
    hostSupport::AudioThread audioFirst (*first.getInstance()), audioSecond (*second.getInstance());

    for (const auto& [id, value] : valuesAwayFromDefaults)
        ASSERT_TRUE (first.setParameterNormalised (id, value)) << id;
    hostSupport::pumpFor (300);
    bool slotA = true;
    const auto setInFirst = pluginValues (first, slotA);
    ASSERT_GE (setInFirst.size(), 13u);
    ASSERT_NE (pluginValues (second, slotA), setInFirst);

    // The slot menu opens under the right-clicked slot button, lifted 12 pixels into it; its rows are 32
    // pixels high: "Copy A to B", "Copy state", "Paste state", "Reset to default".
    const auto slotButton = EditorLayout::slotA;
    const auto menuTop = slotButton.getBottom() - 12;
    const auto rowCentre = [&] (int row)
    { return juce::Point<int> (slotButton.getCentreX(), menuTop + 32 * row + 16); };

    const auto useSlotMenu = [&] (OfflineHost& host, int row)
    {
        auto& instance = *host.getInstance();
        std::unique_ptr<juce::AudioProcessorEditor> view (instance.createEditorIfNeeded());
        ASSERT_NE (view, nullptr);
        {
            hostSupport::HostWindow window (*view);
            ASSERT_TRUE (hostSupport::pumpUntil ([&] { return view->isShowing() && view->getWidth() == 512; }));
            hostSupport::pumpFor (500);

            // The editor opens at 100 %, its top-left corner at the view's.
            const auto origin = view->getScreenPosition();
            ASSERT_TRUE (screenInput::click (origin + slotButton.getCentre(), 3));
            hostSupport::pumpFor (400); // the menu fades in
            ASSERT_TRUE (screenInput::click (origin + rowCentre (row), 1));
            hostSupport::pumpFor (400);

            instance.editorBeingDeleted (view.get());
        }
        view.reset();
        hostSupport::pumpFor (300);
    };

    useSlotMenu (first, 1);  // "Copy state"
    useSlotMenu (second, 2); // "Paste state"

    EXPECT_EQ (pluginValues (first, slotA), setInFirst);
    EXPECT_EQ (pluginValues (second, slotA), setInFirst);
}
