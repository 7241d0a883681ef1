#include "FuzzSupport.h"

#include "processor/ParameterTree.h"
#include "processor/XmlInput.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Any bytes as the text of a preset file, read the way a preset load reads it: parse (with the nesting
// check), validate, normalise. A tree that passes must come out complete, finite and within range.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& apvts = fuzzSupport::processor().apvts;

    const auto* text = reinterpret_cast<const char*> (data);
    if (size > 0x7fffffff || !juce::CharPointer_UTF8::isValidString (text, static_cast<int> (size)))
        return 0;

    const auto xml = XmlInput::parseText (juce::String::fromUTF8 (text, static_cast<int> (size)));
    if (xml == nullptr || !ParameterTree::validatePresetXml (*xml, apvts))
        return 0;

    ParameterTree::normaliseParamTags (*xml);
    auto tree = juce::ValueTree::fromXml (*xml);

    if (!ParameterTree::sanitiseParamTree (tree, apvts, {}))
        return 0;

    int params = 0;
    for (const auto& child : tree)
    {
        if (!child.hasType (ParameterTree::paramType))
            std::abort(); // validation lets nothing else through

        auto* parameter = apvts.getParameter (child.getProperty (ParameterTree::idProperty).toString());
        const auto value = static_cast<double> (child.getProperty (ParameterTree::valueProperty));
        const auto& range = parameter->getNormalisableRange();

        if (!std::isfinite (value) || value < range.start || value > range.end)
            std::abort();

        ++params;
    }

    if (params != ParameterIds::numParameters)
        std::abort();

    return 0;
}
