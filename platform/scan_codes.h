// PC keyboard scan codes of X key events.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The set-1 scan code of an X keycode, plus 256 for the keys a PC keyboard sends with the
// extended prefix (the right Ctrl and Alt, the cursor block, keypad Enter and /, Num Lock):
// 0 to 511. X servers with the evdev key codes (Xorg, Xvfb, Xwayland) number keys as the
// Linux kernel does, plus 8. Nothing for keys a PC keyboard does not have.
std::optional<uint16_t> scan_code_of_keycode(uint32_t keycode);

} // namespace platform
