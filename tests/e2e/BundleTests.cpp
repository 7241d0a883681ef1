/*
 * Loads the built bundle and checks what a host sees of it before any audio runs. That covers its
 * description, its flags, the mono and stereo bus layouts, the fourteen parameters with their
 * names, units and default text, and how typed text is parsed and clamped. The LoadedPlugin
 * fixture loads one instance per test at 48 kHz with 512-sample blocks and reports the loader's
 * error text on failure. The last test loads many instances side by side over two rounds to
 * exercise load and teardown.
 */
#include "OfflineHost.h"

#include <gtest/gtest.h>

namespace
{
const juce::File bundle{VANTU_VST3_BUNDLE};

struct LoadedPlugin : ::testing::Test
{
    void SetUp() override
    {
        const auto error = host.load (bundle, 48000.0, 512);
        ASSERT_TRUE (error.isEmpty()) << error;
    }

    OfflineHost host;
};
} // namespace

TEST_F (LoadedPlugin, Identity)
{
    const auto& d = host.getDescription();
    EXPECT_EQ (d.name, "VANTU");
    EXPECT_EQ (d.manufacturerName, "Vykasa");
    EXPECT_EQ (d.version, "1.5.4");
    EXPECT_EQ (d.category, "Fx|Distortion");
    EXPECT_FALSE (d.isInstrument);

    auto* p = host.getInstance();
    EXPECT_EQ (p->getName(), "VANTU");
    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p->getLatencySamples(), 0);
    EXPECT_TRUE (p->hasEditor());
    // A single program is published as a named program list without a program-change parameter, which
    // JUCE's hosting does not read back; the in-process tests check the program itself.
}

TEST_F (LoadedPlugin, BusLayouts)
{
    auto* p = host.getInstance();
    ASSERT_EQ (p->getBusCount (true), 1);
    ASSERT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");

    auto layoutOf = [] (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    };

    // The layouts are queried on a released instance, not on one prepared for playback.
    p->releaseResources();
    EXPECT_TRUE (
        p->checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    EXPECT_TRUE (
        p->checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    // Only matching input and output layouts are accepted: mono to stereo and stereo to mono are
    // both refused.
    EXPECT_FALSE (
        p->checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (
        p->checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono())));
}

TEST_F (LoadedPlugin, ParametersAsTheHostSeesThem)
{
    struct Expected
    {
        const char* name;
        const char* label;
        const char* defaultText;
    };

    const Expected expected[] = {
        {"Bypass", "", "Off"},
        {"Input", "dB", "0.00 dB"},
        {"Output", "dB", "0.00 dB"},
        {"Drive", "", "5.00"},
        {"Mode", "", "VANTU"},
        {"Level", "", "0.00"},
        {"Limiter Mode", "", "Off"},
        {"Channel Mode (ignored in mono)", "", "Stereo"},
        {"HPF", "Hz", "Off"},
        {"LPF", "Hz", "Off"},
        {"Filters Placement", "", "Pre Pedal"},
        {"Phase Flip", "", "Off"},
        {"Delay (ms)", "ms", "0.00 ms"},
        {"Global Mix", "%", "100%"},
    };

    const auto& params = host.getInstance()->getParameters();
    // The host appends its own bypass parameter after the plug-in's fourteen. Index 14 must be it,
    // and the loop below checks that none of the first fourteen is taken for it.
    ASSERT_EQ (params.size(), 15); // the fourteen plus the host's own bypass, last

    for (int i = 0; i < 14; ++i)
    {
        SCOPED_TRACE (expected[i].name);
        auto* p = params[i];
        EXPECT_EQ (p->getName (100), expected[i].name);
        EXPECT_EQ (p->getLabel(), expected[i].label);
        // Checks the text for the default value and the current text, which on a fresh load must
        // be the same.
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), expected[i].defaultText);
        EXPECT_EQ (p->getCurrentValueAsText(), expected[i].defaultText);
        EXPECT_FALSE (host.getInstance()->getBypassParameter() == p);
    }

    EXPECT_EQ (host.getInstance()->getBypassParameter(), params[14]);
}

TEST_F (LoadedPlugin, TextEntryThroughTheHost)
{
    struct Case
    {
        const char* id;
        const char* typed;
        const char* shown;
    };

    // Some inputs show clamping or fallback: "abc" for the LPF lands on its lowest shown value,
    // "10 Hz", and 150% for the mix is clamped to 100%.
    const Case cases[] = {
        {"hpfHz", "120 Hz", "120 Hz"},         {"hpfHz", "off", "Off"},
        {"lpfHz", "5000 Hz", "5000 Hz"},       {"lpfHz", "abc", "10 Hz"},
        {"inputGain", "-3.5 dB", "-3.50 dB"},  {"globalMix", "150%", "100%"},
        {"msDelayForPhase", "2ms", "2.00 ms"}, {"wetPolarity", "on", "On"},
        {"vantuDrive", "7.25", "7.25"},
    };

    for (const auto& c : cases)
    {
        // Text that cannot be parsed must still be accepted, so every case is expected to return
        // true.
        ASSERT_TRUE (host.setParameterFromText (c.id, c.typed));
        EXPECT_EQ (host.findParameter (c.id)->getCurrentValueAsText(), c.shown) << c.id << " <- " << c.typed;
    }
}

TEST (BundleLifetime, ManyInstancesComeAndGo)
{
    for (int round = 0; round < 2; ++round)
    {
        // The six hosts live together until the round ends, then all are destroyed at once. The
        // second round loads the bundle again after every instance is gone.
        std::vector<std::unique_ptr<OfflineHost>> hosts;
        for (int i = 0; i < 6; ++i)
        {
            hosts.push_back (std::make_unique<OfflineHost>());
            // Even i loads one channel and odd i loads two; the test signal gets the same count.
            ASSERT_TRUE (hosts.back()->load (bundle, 44100.0, 256, (i % 2) + 1).isEmpty());
            auto audio = OfflineHost::makeTestSignal (44100.0, 0.05, (i % 2) + 1);
            hosts.back()->process (audio);
        }
        // Runs pending messages for 20 ms before the round's instances are torn down.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}
