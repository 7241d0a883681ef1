#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <stdlib.h>

// Files the way the system holds them, for tests on what a user's machine really has: paths are plain byte
// strings, so names that are not UTF-8 never become juce::Strings on the way.
namespace scratchFiles
{
// A folder of the test's own, removed afterwards byte-exactly (JUCE's own recursive delete cannot walk
// names that are not UTF-8).
struct Scratch
{
    Scratch()
    {
        char templ[] = "/tmp/vantu-scratch-XXXXXX";
        const char* made = mkdtemp (templ);
        path = made != nullptr ? made : "";
    }

    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }

    Scratch (const Scratch&) = delete;
    Scratch& operator= (const Scratch&) = delete;

    std::string path;
};

inline std::string readBytes (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return {std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>()};
}

// Writes the file, and the folders it needs.
inline bool writeBytes (const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories (std::filesystem::path (path).parent_path());
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return out.good();
}
} // namespace scratchFiles
