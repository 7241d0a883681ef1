/*
 * Replays the stored fuzz corpora through the processor and makes the same checks the fuzz targets
 * make. corpusFiles gathers one corpus folder's files in sorted order. The state test restores
 * each file over a fresh default state and requires the result to round-trip. One fixed seed is
 * checked value by value. The preset test validates, normalises and sanitises each file, then
 * checks that whatever survives is complete and in range.
 */
#include "SlotTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace slotTest;

// The fuzz corpora (hand-made seeds and every case a fuzz run has found) replayed on each test run, with
// the same checks the fuzz targets make.
namespace
{
// The corpus sits in fuzz/corpus/<name> beside the test data folder, and only the folder's own
// files are read, not subfolders. Sorting fixes the replay order, so a failure reproduces the same
// way.
juce::Array<juce::File> corpusFiles (const char* name)
{
    const auto folder =
        juce::File (VANTU_TEST_DATA_DIR).getSiblingFile ("fuzz").getChildFile ("corpus").getChildFile (name);
    auto files = folder.findChildFiles (juce::File::findFiles, false);
    files.sort();
    return files;
}
} // namespace

TEST (FuzzCorpus, StateInputsAreSafeAndWhatTheyLeaveRoundTrips)
{
    const auto files = corpusFiles ("state");
    // A missing or misplaced folder yields no files and the loop would pass without checking
    // anything, so a minimum count is required.
    ASSERT_GE (files.size(), 6);

    GrovetVantuAudioProcessor p;
    const auto initial = stateOf (p);

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));

        // Going back to the initial state first keeps each case independent of whatever the
        // previous file left behind.
        setState (p, initial);
        setState (p, data);

        // Whatever an input leaves, saving it and restoring that save must give the same state. No
        // state operation may still be marked busy.
        const auto saved = stateOf (p);
        setState (p, saved);
        EXPECT_EQ (stateOf (p), saved);
        EXPECT_FALSE (p.stateBusy.isBusy());
    }
}

TEST (FuzzCorpus, CurrentLayoutSeedIsReadAsWritten)
{
    juce::MemoryBlock data;
    const auto file =
        juce::File (VANTU_TEST_DATA_DIR).getSiblingFile ("fuzz").getChildFile ("corpus/state/current-layout");
    ASSERT_TRUE (file.loadFileAsData (data));

    GrovetVantuAudioProcessor p;
    setState (p, data);

    EXPECT_FALSE (p.isStateA.load());
    EXPECT_FLOAT_EQ (plain (p, ParameterIds::vantuDrive), 2.0f);
    EXPECT_FLOAT_EQ (plain (p, ParameterIds::hpfHz), 0.0f); // unmarked tree: migrated
    EXPECT_FLOAT_EQ (plain (p, ParameterIds::bypassOn), 1.0f);
    EXPECT_TRUE (p.slotDirty[0].load());

    // Loading leaves slot A unselected, so selecting it shows A's own stored values, which differ
    // from the ones checked above.
    p.selectSlotA();
    EXPECT_FLOAT_EQ (plain (p, ParameterIds::vantuDrive), 6.5f);
    EXPECT_FLOAT_EQ (plain (p, ParameterIds::msDelayForPhase), 1.25f);
}

TEST (FuzzCorpus, PresetTreesComeOutCompleteAndInRange)
{
    const auto files = corpusFiles ("preset");
    ASSERT_GE (files.size(), 4);

    GrovetVantuAudioProcessor p;
    int accepted = 0;

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));

        auto xml = XmlInput::parseText (
            juce::String::createStringFromData (data.getData(), static_cast<int> (data.getSize())));
        // Inputs that fail to parse or validate are skipped rather than failed; only the accepted
        // count at the end is bounded.
        if (xml == nullptr || !ParameterTree::validatePresetXml (*xml, p.apvts))
            continue;

        ParameterTree::normaliseParamTags (*xml);
        auto tree = juce::ValueTree::fromXml (*xml);
        if (!ParameterTree::sanitiseParamTree (tree, p.apvts, {}))
            continue;

        ++accepted;
        // An accepted tree holds exactly one child per parameter.
        EXPECT_EQ (tree.getNumChildren(), ParameterIds::numParameters);

        for (const auto& child : tree)
        {
            ASSERT_TRUE (child.hasType (ParameterTree::paramType));
            auto* parameter = p.apvts.getParameter (child.getProperty (ParameterTree::idProperty).toString());
            ASSERT_NE (parameter, nullptr);
            const auto value = static_cast<double> (child.getProperty (ParameterTree::valueProperty));
            EXPECT_TRUE (std::isfinite (value));
            EXPECT_GE (value, parameter->getNormalisableRange().start);
            EXPECT_LE (value, parameter->getNormalisableRange().end);
        }
    }

    // At least three files must be accepted, so the range checks actually run.
    EXPECT_GE (accepted, 3);
}
