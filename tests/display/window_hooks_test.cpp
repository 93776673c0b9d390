// Key messages and dropped files: the scan codes of X keys and the keyboard device's buttons
// they move, and the drops kept for the program.
#include "runtime/display/window_hooks.h"

#include "platform/scan_codes.h"
#include "runtime/core/device_state.h"
#include "runtime/core/dropped_files.h"

#include <gtest/gtest.h>

namespace {

// Extended keys come back with 0x100 added to their scan code, so right Ctrl is 0x11D where left
// Ctrl is 0x1D. Keycode 0 and keycodes with no PC key give no scan code.
TEST(ScanCodes, EvdevKeycodesBecomePcScanCodesWithTheExtendedKeysAbove255) {
    const struct {
        const char* key;
        uint32_t keycode;
        std::optional<uint16_t> scan_code;
    } cases[] = {
        {"Esc", 9, 0x01},
        {"a", 38, 0x1E},
        {"left Ctrl", 37, 0x1D},
        {"F12", 96, 0x58},
        {"keypad 7", 79, 0x47},
        {"right Ctrl", 105, 0x11D},
        {"keypad Enter", 104, 0x11C},
        {"Home", 110, 0x147},
        {"Delete", 119, 0x153},
        {"Num Lock", 77, 0x145},
        {"Pause", 127, 0x45},
        {"right Alt", 108, 0x138},
        {"no key", 0, std::nullopt},
        {"beyond a PC keyboard", 200, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::scan_code_of_keycode(c.keycode), c.scan_code) << c.key;
}

TEST(WindowKeyHook, KeyMessagesMoveTheKeyboardDevicesButtons) {
    // The device table must be filled before its rows are read. Row 1 is the keyboard and row 2 is
    // the mouse.
    fill_device_table();
    const DeviceRecord& keyboard = devices.rows[1];
    window_key_hook(true, 0x1E);
    // A scan code above 255 is a button of its own on the keyboard device, apart from the same
    // code without the 0x100.
    window_key_hook(true, 0x11D);
    EXPECT_TRUE(device_button_down(keyboard, 0x1E));
    EXPECT_TRUE(device_button_down(keyboard, 0x11D));
    EXPECT_FALSE(device_button_down(keyboard, 0x1D)) << "the left Ctrl is another button";
    window_key_hook(false, 0x1E);
    EXPECT_FALSE(device_button_down(keyboard, 0x1E));
    EXPECT_TRUE(device_button_down(keyboard, 0x11D));
    // Codes outside the keyboard's buttons are expected to change nothing; the check that follows
    // looks at the mouse row.
    window_key_hook(true, 512); // beyond the device: ignored
    window_key_hook(true, -1);
    const DeviceRecord& mouse = devices.rows[2];
    EXPECT_EQ(device_axis(mouse, 0), 0.0f) << "the mouse's state is apart";
}

} // namespace

TEST(WindowDropHook, EachDropReplacesTheLastAndIsCounted) {
    // The drop counter is shared by the whole process, so the expected counts are taken relative
    // to its value here.
    const uint32_t before = latest_dropped_files().drop_number;
    window_drop_hook({"/tmp/a", "/tmp/b c"});
    DroppedFiles latest = latest_dropped_files();
    EXPECT_EQ(latest.drop_number, before + 1);
    EXPECT_EQ(latest.paths, (std::vector<std::string>{"/tmp/a", "/tmp/b c"}));
    window_drop_hook({"/tmp/\xC3\xA9"});
    latest = latest_dropped_files();
    EXPECT_EQ(latest.drop_number, before + 2);
    EXPECT_EQ(latest.paths, (std::vector<std::string>{"/tmp/\xC3\xA9"}))
        << "the earlier drop is gone";
}
