#pragma once

#include <BinaryData.h>

// The module's embedded pictures, fonts and factory presets (JUCE binary data), plus the list of their
// source file names under the name the plug-in uses for it.
namespace BinaryData
{
// Source file name of each resource, entry i belonging to namedResourceList[i]
// (namedResourceListSize entries).
extern const char* const* const resourceFileNames;
} // namespace BinaryData
