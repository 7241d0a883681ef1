#pragma once

#include <initializer_list>

// The physical state of a few keys and mouse buttons at this moment, whatever window has the focus and
// whatever events are still queued (the asynchronous key state). On Windows it asks the system; elsewhere
// it answers from JUCE's latest modifier state, and the Windows ("Super") keys always read as up.
namespace vykPlatform
{
enum class Key
{
    control,
    shift,
    alt,
    leftWindows,
    rightWindows,
    leftMouseButton,
    rightMouseButton,
    middleMouseButton
};

bool isKeyDown (Key key) noexcept;

// Replaces the system's answer for the lifetime of the object: the listed keys read as down, every other
// key as up. Message thread only; for tests and tools. Nesting is not supported.
class ScopedKeyStateOverride
{
public:
    ScopedKeyStateOverride (std::initializer_list<Key> keysDown = {});
    ~ScopedKeyStateOverride();

    void setDown (Key key, bool isDown) noexcept;

    ScopedKeyStateOverride (const ScopedKeyStateOverride&) = delete;
    ScopedKeyStateOverride& operator= (const ScopedKeyStateOverride&) = delete;
};
} // namespace vykPlatform
