#pragma once

#include <juce_core/juce_core.h>

// One preset folder as a user's disk holds it, shared by the browser tests: the ten factory presets,
// user presets with numbers and mixed case, a subfolder, a broken file, another folder and presets
// directly in the preset root (one of them named like a factory preset).
namespace presetFixture
{
inline const juce::StringArray& factoryNames()
{
    static const juce::StringArray names{
        "808 On Fire",  "Bass Madness", "Classic Pedal Saturation", "Crunchy Drum Rooms", "Default",
        "Grindy Pedal", "Kick Slammer", "Natural Crunch",           "Slight Push",        "Spitty Pedal"};
    return names;
}

// A preset file this product reads: the given drive and level, the rest at their defaults.
inline juce::String presetXml (double drive, double level, bool bypass = false)
{
    const auto param = [] (const char* id, double value)
    { return juce::String ("  <PARAM id=\"") + id + "\" value=\"" + juce::String (value, 1) + "\"/>\r\n"; };
    return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                         "<VANTUParamsV1 filterOffSentinelsVersion=\"1\">\r\n") +
           param ("bypassOn", bypass ? 1.0 : 0.0) + param ("channelMode", 0.0) + param ("filterButton", 0.0) +
           param ("globalMix", 100.0) + param ("hpfHz", 0.0) + param ("inputGain", 0.0) + param ("limiterButton", 0.0) +
           param ("lpfHz", 20001.0) + param ("msDelayForPhase", 0.0) + param ("outputGain", 0.0) +
           param ("vantuDrive", drive) + param ("vantuLevel", level) + param ("vantuSwitch", 0.0) +
           param ("wetPolarity", 0.0) + "</VANTUParamsV1>\r\n";
}

inline bool write (const juce::File& file, const juce::String& text)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText (text, false, false, nullptr);
}

// Writes the user's part of the fixture below root. With withFactory, also writes the factory presets
// (a real store installs them itself).
inline bool writeUserPresets (const juce::File& root, bool withFactory = false)
{
    bool ok = true;
    if (withFactory)
        for (int i = 0; i < factoryNames().size(); ++i)
            ok = write (root.getChildFile ("Factory/" + factoryNames()[i] + ".vyk"), presetXml (i, 0.0)) && ok;

    ok = write (root.getChildFile ("User/Take 10.vyk"), presetXml (3.0, 1.0)) && ok;
    ok = write (root.getChildFile ("User/take 3.vyk"), presetXml (4.0, 2.0)) && ok;
    ok = write (root.getChildFile ("User/Take 2.vyk"), presetXml (6.5, -3.0)) && ok;
    ok = write (root.getChildFile ("User/Bass Madness.vyk"), presetXml (7.0, 2.5)) && ok;
    ok = write (root.getChildFile ("User/Sub/Deep.vyk"), presetXml (2.0, -1.0)) && ok;
    ok = write (root.getChildFile ("User/Broken.vyk"), "<?xml version=\"1.0\"?>\r\n<VANTUParamsV1><PARAM id=") && ok;
    ok = write (root.getChildFile ("Bass/Thump.vyk"), presetXml (8.0, 0.0)) && ok;
    ok = write (root.getChildFile ("Loose.vyk"), presetXml (1.0, 0.0)) && ok;
    ok = write (root.getChildFile ("slight push.vyk"), presetXml (9.0, 0.0)) && ok;
    return ok;
}
} // namespace presetFixture
