/*
 * Gives JUCE's generated originalFilenames table the plug-in's name, resourceFileNames.
 */
#include "BinaryResources.h"

namespace BinaryData
{
const char* const* const resourceFileNames = originalFilenames;
} // namespace BinaryData
