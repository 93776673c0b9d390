// From evdev key codes to PC set-1 scan codes.
#include "platform/scan_codes.h"

#include <array>
#include <utility>

namespace platform {
namespace {

constexpr uint32_t evdev_offset = 8;
constexpr uint16_t extended = 256;
// Linux key codes 1 to 88 (Esc to F12) are the set-1 scan codes themselves.
constexpr uint32_t last_plain_key = 88;
constexpr uint32_t linux_num_lock = 69;

// The other keys, as (Linux key code, scan code).
constexpr std::array<std::pair<uint32_t, uint16_t>, 18> other_keys = {{
    {96, extended | 0x1C},  // keypad Enter
    {97, extended | 0x1D},  // right Ctrl
    {98, extended | 0x35},  // keypad /
    {99, extended | 0x37},  // Print Screen
    {100, extended | 0x38}, // right Alt
    {102, extended | 0x47}, // Home
    {103, extended | 0x48}, // Up
    {104, extended | 0x49}, // Page Up
    {105, extended | 0x4B}, // Left
    {106, extended | 0x4D}, // Right
    {107, extended | 0x4F}, // End
    {108, extended | 0x50}, // Down
    {109, extended | 0x51}, // Page Down
    {110, extended | 0x52}, // Insert
    {111, extended | 0x53}, // Delete
    {119, 0x45},            // Pause
    {125, extended | 0x5B}, // left Windows key
    {126, extended | 0x5C}, // right Windows key
}};

} // namespace

std::optional<uint16_t> scan_code_of_keycode(uint32_t keycode) {
    if (keycode <= evdev_offset) return std::nullopt;
    const uint32_t key = keycode - evdev_offset;
    if (key == linux_num_lock) return extended | 0x45;
    if (key <= last_plain_key) return static_cast<uint16_t>(key);
    for (const auto& [linux_key, scan_code] : other_keys)
        if (linux_key == key) return scan_code;
    return std::nullopt;
}

} // namespace platform
