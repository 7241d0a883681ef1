/*
 * Answers whether one of eight keys or mouse buttons is down. Normally the answer comes from the
 * system: GetAsyncKeyState on Windows, JUCE's current modifier state elsewhere. While a
 * ScopedKeyStateOverride exists, isKeyDown reads a process-wide set of flags instead. The
 * constructor clears those flags, sets the listed keys and only then marks the override active.
 * setDown changes one flag at a time, and the destructor turns the override off.
 */
#include "platform/KeyState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace vykPlatform
{
namespace
{
// Must cover every Key enumerator, since indexOf uses the enumerator's value directly as the index
// into down.
constexpr size_t numKeys = 8;

struct KeyOverride
{
    std::atomic<bool> active{false};
    std::array<std::atomic<bool>, numKeys> down{};
};

// A function-local static, so it is built on first use and shared by every override object and
// every caller of isKeyDown.
KeyOverride& getOverride() noexcept
{
    static KeyOverride keyOverride;
    return keyOverride;
}

size_t indexOf (Key key) noexcept
{
    return static_cast<size_t> (key);
}

#if JUCE_WINDOWS
int virtualKeyOf (Key key) noexcept
{
    switch (key)
    {
        case Key::control:
            return VK_CONTROL;
        case Key::shift:
            return VK_SHIFT;
        case Key::alt:
            return VK_MENU;
        case Key::leftWindows:
            return VK_LWIN;
        case Key::rightWindows:
            return VK_RWIN;
        case Key::leftMouseButton:
            return VK_LBUTTON;
        case Key::rightMouseButton:
            return VK_RBUTTON;
        case Key::middleMouseButton:
            return VK_MBUTTON;
    }
    // Reached only for values outside the enumeration, which systemKeyDown then reports as up.
    return 0;
}

bool systemKeyDown (Key key) noexcept
{
    const auto vk = virtualKeyOf (key);
    // The high bit of GetAsyncKeyState's result is set while the key is held.
    return vk != 0 && (GetAsyncKeyState (vk) & 0x8000) != 0;
}
#else
bool systemKeyDown (Key key) noexcept
{
    // There is no portable reading of the Windows keys here; they stay up, so the chords that need them
    // never fire. The rest is JUCE's latest modifier state from the input events it has handled, which
    // needs no call into the windowing system.
    if (key == Key::leftWindows || key == Key::rightWindows)
        return false;

    const auto mods = juce::ModifierKeys::currentModifiers;
    switch (key)
    {
        case Key::control:
            return mods.isCtrlDown();
        case Key::shift:
            return mods.isShiftDown();
        case Key::alt:
            return mods.isAltDown();
        case Key::leftMouseButton:
            return mods.isLeftButtonDown();
        case Key::rightMouseButton:
            return mods.isRightButtonDown();
        case Key::middleMouseButton:
            return mods.isMiddleButtonDown();
        case Key::leftWindows:
        case Key::rightWindows:
            break;
    }
    return false;
}
#endif
} // namespace

bool isKeyDown (Key key) noexcept
{
    auto& keyOverride = getOverride();
    // Acquire pairs with the release in the constructor, so the flags stored before activation are
    // seen here.
    if (keyOverride.active.load (std::memory_order_acquire))
        return keyOverride.down[indexOf (key)].load (std::memory_order_relaxed);

    return systemKeyDown (key);
}

ScopedKeyStateOverride::ScopedKeyStateOverride (std::initializer_list<Key> keysDown)
{
    auto& keyOverride = getOverride();
    // Cleared first so keys set by an earlier override do not linger.
    for (auto& flag : keyOverride.down)
        flag.store (false, std::memory_order_relaxed);

    for (auto key : keysDown)
        keyOverride.down[indexOf (key)].store (true, std::memory_order_relaxed);

    // Set last with release, so a reader that sees the override active also sees the finished
    // flags.
    keyOverride.active.store (true, std::memory_order_release);
}

ScopedKeyStateOverride::~ScopedKeyStateOverride()
{
    // Flags are left as they are; the next constructor clears them.
    getOverride().active.store (false, std::memory_order_release);
}

void ScopedKeyStateOverride::setDown (Key key, bool isDown) noexcept
{
    getOverride().down[indexOf (key)].store (isDown, std::memory_order_relaxed);
}
} // namespace vykPlatform
