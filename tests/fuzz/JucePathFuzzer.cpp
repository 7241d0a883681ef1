#include "platform/JucePathModel.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

// Any bytes as a HOME value and a path: wherever the model says JUCE reads them without crashing, JUCE's own
// juce::File and getChildFile must indeed read them (AddressSanitizer watches) and give the path the model
// gives. Input: the HOME value, a zero byte, then the path; a second zero byte starts a child path.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const std::string input (reinterpret_cast<const char*> (data), size);
    const auto split = input.find ('\0');
    if (split == std::string::npos)
        return 0;

    const auto home = input.substr (0, split);
    auto text = input.substr (split + 1);
    std::string relative;
    if (const auto second = text.find ('\0'); second != std::string::npos)
    {
        relative = text.substr (second + 1);
        text.resize (second);
        if (relative.find ('\0') != std::string::npos)
            return 0;
    }

    // JUCE expands "~name" through the password database: only the fuzzer's own account is left to it.
    if (text.rfind ("~", 0) == 0 && text.size() > 1 && text[1] != '/')
        return 0;

    char folder[4096];
    if (getcwd (folder, sizeof (folder)) == nullptr)
        return 0;

    setenv ("HOME", home.c_str(), 1);
    const vykPlatform::JucePathModel model ({home, std::string (folder), std::nullopt});

    const auto reading = model.file (text);
    if (!reading.ok())
        return 0;

    const juce::File file (juce::String (juce::CharPointer_UTF8 (text.c_str())));
    if (file.getFullPathName().toStdString() != reading.path)
        std::abort();

    if (!relative.empty() && relative.rfind ("~", 0) != 0)
    {
        const auto child = model.child (reading.path, relative);
        if (!child.ok())
            return 0;
        if (file.getChildFile (juce::String (juce::CharPointer_UTF8 (relative.c_str())))
                .getFullPathName()
                .toStdString() != child.path)
            std::abort();
    }

    return 0;
}
