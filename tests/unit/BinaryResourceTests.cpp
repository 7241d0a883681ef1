// The module's embedded resources: names, source file names, order, sizes and the lookup by name.

#include <BinaryResources.h>

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
struct Expected
{
    const char* resourceName;
    const char* fileName;
    int width; // pictures: pixel size; 0 for fonts and presets
    int height;
};

const Expected expectedResources[] = {
    {"_808_On_Fire_vyk", "808 On Fire.vyk", 0, 0},
    {"Bass_Madness_vyk", "Bass Madness.vyk", 0, 0},
    {"Classic_Pedal_Saturation_vyk", "Classic Pedal Saturation.vyk", 0, 0},
    {"Crunchy_Drum_Rooms_vyk", "Crunchy Drum Rooms.vyk", 0, 0},
    {"Default_vyk", "Default.vyk", 0, 0},
    {"Grindy_Pedal_vyk", "Grindy Pedal.vyk", 0, 0},
    {"Kick_Slammer_vyk", "Kick Slammer.vyk", 0, 0},
    {"Natural_Crunch_vyk", "Natural Crunch.vyk", 0, 0},
    {"Slight_Push_vyk", "Slight Push.vyk", 0, 0},
    {"Spitty_Pedal_vyk", "Spitty Pedal.vyk", 0, 0},
    {"ELE_GROVET_OD_LED_png", "ELE_GROVET_OD_LED.png", 160, 160},
    {"JostBlack_ttf", "JostBlack.ttf", 0, 0},
    {"KON_GROVET_CMP_TOGGLE_png", "KON_GROVET_CMP_TOGGLE.png", 96, 96},
    {"KON_GROVET_OD_KNOB_png", "KON_GROVET_OD_KNOB.png", 160, 160},
    {"KON_GROVET_OD_SWITCH_png", "KON_GROVET_OD_SWITCH.png", 96, 96},
    {"MontserratBold_ttf", "MontserratBold.ttf", 0, 0},
    {"MontserratLight_ttf", "MontserratLight.ttf", 0, 0},
    {"MontserratMedium_ttf", "MontserratMedium.ttf", 0, 0},
    {"GROVET_BG_png", "GROVET_BG.png", 1024, 1056},
    {"GROVET_WHITE_KNOB_png", "GROVET_WHITE_KNOB.png", 128, 128},
};

// The lookup compares only this hash, so the names must not collide.
juce::uint32 nameHash (const char* name)
{
    juce::uint32 h = 0;
    for (; *name != 0; ++name)
        h = h * 31u + (juce::uint32) (juce::int32) (signed char)*name;
    return h;
}
} // namespace

TEST (BinaryResources, TablesListTheTwentyResourcesInOrder)
{
    ASSERT_EQ (BinaryData::namedResourceListSize, 20);

    std::set<juce::uint32> hashes;
    for (int i = 0; i < 20; ++i)
    {
        const auto& e = expectedResources[i];
        SCOPED_TRACE (e.resourceName);
        EXPECT_STREQ (BinaryData::namedResourceList[i], e.resourceName);
        EXPECT_STREQ (BinaryData::resourceFileNames[i], e.fileName);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (e.resourceName), e.fileName);
        EXPECT_TRUE (hashes.insert (nameHash (e.resourceName)).second);
    }
}

TEST (BinaryResources, LookupByNameGivesEveryResourceAndNothingElse)
{
    for (const auto& e : expectedResources)
    {
        SCOPED_TRACE (e.resourceName);
        int size = -1;
        const auto* data = BinaryData::getNamedResource (e.resourceName, size);
        ASSERT_NE (data, nullptr);
        ASSERT_GT (size, 0);

        if (e.width > 0)
        {
            const auto image = juce::ImageFileFormat::loadFrom (data, (size_t)size);
            EXPECT_EQ (image.getWidth(), e.width);
            EXPECT_EQ (image.getHeight(), e.height);
            EXPECT_TRUE (image.hasAlphaChannel());
        }

        // A source file name is not a resource name.
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (e.fileName, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("Default_vyk", size), BinaryData::Default_vyk);
    EXPECT_EQ (size, 654);

    for (const char* name : {(const char*)nullptr, "", "default_vyk", "GROVET_BG"})
    {
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0);
    }

    // The fonts are the shipped typefaces, byte for byte in size.
    EXPECT_EQ (BinaryData::MontserratMedium_ttfSize, 330872);
    EXPECT_EQ (BinaryData::MontserratBold_ttfSize, 335788);
    EXPECT_EQ (BinaryData::MontserratLight_ttfSize, 330888);
    EXPECT_EQ (BinaryData::JostBlack_ttfSize, 61692);
}
