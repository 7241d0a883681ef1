#include "FuzzSupport.h"

#include "processor/ParameterTree.h"
#include "processor/XmlInput.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Any bytes as the text of a preset file, read the way a preset load reads it: decode as a file read does,
// parse (with the check in front of the parser), validate, normalise. A tree that passes must come out
// complete, finite and within range.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& apvts = fuzzSupport::processor().apvts;

    if (size > 0x7fffffff)
        return 0;

    // The text as a file read gives it (UTF-8 kept as it is, byte-order marks honoured, other bytes read
    // as Windows-1252).
    const auto xml = XmlInput::parseText (juce::String::createStringFromData (data, static_cast<int> (size)));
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
