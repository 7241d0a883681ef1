/*
 * Checks and normalises the parameter trees of an AudioProcessorValueTreeState. validatePresetXml
 * checks raw XML and accepts only a flat list of PARAM elements, tag in any case, with known ids
 * and strictly parsed numbers. sanitiseParamTree rebuilds a ValueTree: it renames case-variant
 * tags, drops unknown, excluded and repeated ids, clamps and snaps values to their ranges, and
 * fills missing parameters with their defaults. The other helpers edit PARAM children by id, reset
 * or strip values, and encode a tree in the processor's XML-to-binary format. All of the value
 * checks go through parseStrictNumber, which accepts only plain decimal or exponent notation.
 */
#include "processor/ParameterTree.h"

#include <cmath>
#include <limits>
#include <string>

namespace ParameterTree
{
namespace
{
// Compares with paramType in any letter case, so "param" and "Param" tags count as PARAM too.
bool isParamTagIgnoringCase (const juce::String& tag)
{
    return tag.equalsIgnoreCase (paramType.toString());
}

bool isDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

juce::RangedAudioParameter* findParameter (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    // An empty id gives null without querying the state.
    return id.isEmpty() ? nullptr : apvts.getParameter (id);
}

double clampAndSnap (const juce::RangedAudioParameter& parameter, double value)
{
    // Clamps in double to the range ends, then applies the range's own snap; a 0 to 100 range
    // turns 150 into 100 before snapping.
    const auto& range = parameter.getNormalisableRange();
    const auto clamped = juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), value);
    return static_cast<double> (range.snapToLegalValue (static_cast<float> (clamped)));
}

// A copy of a PARAM child whose tag differs from "PARAM" only in letter case, under the exact tag.
juce::ValueTree renamedToParam (const juce::ValueTree& child)
{
    // Carries over the properties and a deep copy of every grandchild; the original child is left
    // untouched.
    juce::ValueTree renamed (paramType);
    renamed.copyPropertiesFrom (child, nullptr);

    for (const auto& grandChild : child)
        renamed.appendChild (grandChild.createCopy(), nullptr);

    return renamed;
}
} // namespace

bool parseStrictNumber (const juce::String& text, double& out)
{
    // Accepts an optional sign, digits with an optional fraction and an optional exponent, with
    // nothing around them but whitespace; ".5" and "5." pass, while ".", "1e", "12dB" and "0x10"
    // fail.
    const auto t = text.trim();
    auto p = t.getCharPointer();

    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }

    // The value is significand * 10^pointExponent. At most 20 significant digits are kept; further integer
    // digits scale the exponent, further fractional digits are below double precision anyway.
    constexpr size_t maxKeptDigits = 20;
    std::string significand;
    juce::int64 pointExponent = 0;
    int numDigits = 0;

    const auto addDigit = [&] (juce::juce_wchar c, bool fractional)
    {
        ++numDigits;

        // Leading zeros are not kept, but a fractional one still shifts the point, so "0.0025"
        // keeps "25" with exponent -4 and is read as 25e-4.
        if (significand.empty() && c == '0')
        {
            if (fractional)
                --pointExponent;
            return;
        }

        if (significand.size() < maxKeptDigits)
        {
            significand.push_back (static_cast<char> (c));
            if (fractional)
                --pointExponent;
        }
        else if (!fractional)
        {
            // Integer digits past the 20th are dropped, but each one still multiplies by ten, so
            // 25 integer digits keep 20 and end with exponent 5.
            ++pointExponent;
        }
    };

    while (isDigit (*p))
        addDigit (p.getAndAdvance(), false);

    if (*p == '.')
    {
        ++p;
        while (isDigit (*p))
            addDigit (p.getAndAdvance(), true);
    }

    if (numDigits == 0)
        return false;

    juce::int64 exponent = 0;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        bool negativeExponent = false;

        if (*p == '+' || *p == '-')
        {
            negativeExponent = *p == '-';
            ++p;
        }

        if (!isDigit (*p))
            return false;

        // Saturating the exponent stops a long run of exponent digits from overflowing the 64-bit
        // accumulator; any saturated value lies far past the ±400 bounds below.
        constexpr juce::int64 saturation = 1000000000;

        while (isDigit (*p))
        {
            exponent = juce::jmin (saturation, exponent * 10 + static_cast<juce::int64> (p.getAndAdvance() - '0'));
        }

        if (negativeExponent)
            exponent = -exponent;
    }

    if (!p.isEmpty())
        return false;

    // Every digit was zero, so the result is a signed zero; "-0.000" gives -0.0.
    if (significand.empty())
    {
        out = negative ? -0.0 : 0.0;
        return true;
    }

    const auto totalExponent = pointExponent + exponent;
    // Decimal position of the leading digit: 25e-4 has magnitude -4 + 2 - 1 = -3, that is 2.5e-3.
    const auto magnitude = totalExponent + static_cast<juce::int64> (significand.size()) - 1;

    // Past the bounds of double, overflow stores a signed infinity and fails, while underflow
    // becomes a signed zero and succeeds; values inside these bounds that still overflow fail the
    // finite check below.
    if (magnitude > 400)
    {
        out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return false;
    }

    if (magnitude < -400)
    {
        out = negative ? -0.0 : 0.0;
        return true;
    }

    // A short canonical form, read with JUCE's locale-independent reader.
    const auto canonical =
        juce::String (negative ? "-" : "") + juce::String (significand.c_str()) + "e" + juce::String (totalExponent);
    out = canonical.getDoubleValue();
    return std::isfinite (out);
}

bool validateParamElements (const juce::XmlElement& element, juce::AudioProcessorValueTreeState& apvts,
                            juce::Array<std::pair<juce::String, double>>& seen)
{
    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        // Blank text between tags is allowed; any other text fails the whole document.
        if (child->isTextElement())
        {
            if (child->getText().trim().isNotEmpty())
                return false;
            continue;
        }

        // Only direct children are checked, and any element that is not a PARAM rejects the
        // document.
        if (!isParamTagIgnoringCase (child->getTagName()))
            return false;

        // A PARAM holds nothing: no elements and no text (blank text between tags aside).
        for (auto* grandChild = child->getFirstChildElement(); grandChild != nullptr;
             grandChild = grandChild->getNextElement())
            if (!grandChild->isTextElement() || grandChild->getText().trim().isNotEmpty())
                return false;

        // Both attributes must be present; an empty value then fails the strict parse.
        if (!child->hasAttribute (idProperty.toString()) || !child->hasAttribute (valueProperty.toString()))
            return false;

        const auto id = child->getStringAttribute (idProperty.toString());
        if (findParameter (apvts, id) == nullptr)
            return false;

        double value = 0.0;
        if (!parseStrictNumber (child->getStringAttribute (valueProperty.toString()), value))
            return false;

        // A repeated id passes only with the same value as its first occurrence, and 0 and -0
        // compare equal here; the linear search makes this quadratic in the number of children.
        bool known = false;
        for (const auto& entry : seen)
        {
            if (entry.first == id)
            {
                if (entry.second != value)
                    return false;
                known = true;
                break;
            }
        }

        if (!known)
            seen.add ({id, value});
    }

    return true;
}

bool validatePresetXml (const juce::XmlElement& root, juce::AudioProcessorValueTreeState& apvts)
{
    // The root tag must match the state type, ignoring case; each document starts with an empty
    // seen list.
    if (!root.getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return false;

    juce::Array<std::pair<juce::String, double>> seen;
    return validateParamElements (root, apvts, seen);
}

void normaliseParamTags (juce::XmlElement& root)
{
    // Renames case variants such as "param" to the exact tag, for direct children only, keeping
    // their attributes and contents.
    for (auto* child = root.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (!child->isTextElement() && child->getTagName() != paramType.toString() &&
            isParamTagIgnoringCase (child->getTagName()))
            child->setTagName (paramType.toString());
}

bool sanitiseParamTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts,
                        const juce::StringArray& exclusions)
{
    // Unlike the XML check, this requires the root type to match exactly.
    if (!tree.isValid() || tree.getType() != apvts.state.getType())
        return false;

    // The normalised tree is built fresh rather than by removing children one by one, so a tree with many
    // repeated children costs linear time.
    juce::ValueTree copy (tree.getType());
    copy.copyPropertiesFrom (tree, nullptr);
    juce::StringArray handled;

    for (const auto& child : tree)
    {
        auto param = child;

        // Non-PARAM children pass through unchanged; case-variant PARAMs go on as renamed copies.
        if (!child.hasType (paramType))
        {
            if (!isParamTagIgnoringCase (child.getType().toString()))
            {
                copy.appendChild (child.createCopy(), nullptr);
                continue;
            }

            param = renamedToParam (child);
        }

        const auto id = param.getProperty (idProperty).toString();
        auto* parameter = findParameter (apvts, id);

        // The first PARAM for an id wins; unknown ids, excluded ids and later duplicates are
        // dropped without failing.
        if (parameter == nullptr || exclusions.contains (id) || handled.contains (id))
            continue;

        double value = 0.0;
        // One unparseable value fails the whole tree, and since the result is assigned only at the
        // end, the input tree is then left unchanged.
        if (!parseStrictNumber (param.getProperty (valueProperty).toString(), value))
            return false;

        auto kept = param.createCopy();
        kept.setProperty (valueProperty, clampAndSnap (*parameter, value), nullptr);
        copy.appendChild (kept, nullptr);
        handled.add (id);
    }

    // Every ranged parameter that is not excluded and had no PARAM gets its default value;
    // excluded ids end up absent from the result.
    for (auto* p : apvts.processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            const auto& id = ranged->paramID;
            if (!exclusions.contains (id) && !handled.contains (id))
                setParamValueInTree (copy, id, defaultPlainValue (*ranged));
        }
    }

    tree = copy;
    return true;
}

void setParamValueInTree (juce::ValueTree& tree, const juce::String& id, double value)
{
    // Matches the first child of any type whose id property equals id, and appends a new PARAM
    // when there is none.
    auto child = tree.getChildWithProperty (idProperty, id);

    if (!child.isValid())
    {
        child = juce::ValueTree (paramType);
        child.setProperty (idProperty, id, nullptr);
        tree.appendChild (child, nullptr);
    }

    child.setProperty (valueProperty, value, nullptr);
}

void resetParamsToDefaults (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts)
{
    // Recurses into every child; only PARAM nodes with known ids are reset, and nothing is added
    // for parameters that have no node.
    for (auto child : tree)
    {
        if (child.hasType (paramType))
            if (auto* parameter = findParameter (apvts, child.getProperty (idProperty).toString()))
                child.setProperty (valueProperty, defaultPlainValue (*parameter), nullptr);

        resetParamsToDefaults (child, apvts);
    }
}

bool carryOverParam (const juce::ValueTree& source, juce::ValueTree& target, const juce::String& id)
{
    // Every PARAM with this id is removed from target first, so when source has none, target ends
    // without the parameter and false is returned; only the first matching source child is copied.
    removeParam (target, id);

    for (const auto& child : source)
    {
        if (child.hasType (paramType) && child.getProperty (idProperty).toString() == id)
        {
            target.appendChild (child.createCopy(), nullptr);
            return true;
        }
    }

    return false;
}

void stripSessionProperties (juce::ValueTree& tree)
{
    // Touches only the root's properties and its direct PARAM children.
    tree.removeProperty (isStateAProperty, nullptr);
    tree.removeProperty (presetNameProperty, nullptr);
    removeParam (tree, "bypassOn");
}

void removeParam (juce::ValueTree& tree, const juce::String& id)
{
    // Walks backwards so that removing a child does not shift the ones still to be visited; every
    // duplicate with this id is removed.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (child.hasType (paramType) && child.getProperty (idProperty).toString() == id)
            tree.removeChild (i, nullptr);
    }
}

bool treeToMemoryBlock (const juce::ValueTree& tree, juce::MemoryBlock& block)
{
    const auto xml = tree.createXml();

    if (xml == nullptr)
    {
        block.reset();
        return false;
    }

    // Encodes into a separate block and swaps, so block holds either the full result or nothing
    // when no XML is produced.
    juce::MemoryBlock encoded;
    juce::AudioProcessor::copyXmlToBinary (*xml, encoded);
    block.swapWith (encoded);
    return !block.isEmpty();
}

double defaultPlainValue (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    // Clamps the default normalised value to 0 to 1, converts it to a plain value and snaps it,
    // giving the value the range itself would report.
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue());
    return static_cast<double> (range.snapToLegalValue (range.convertFrom0to1 (normalised)));
}
} // namespace ParameterTree
