// A small module on the real runtime that draws a known page and echoes the keys it gets:
// the end-to-end tests read its window back as text, type into it, check its title and icon
// and close it. Press codes appear on row 13 (modifier keys left out); T retitles the window;
// I gives it an icon made from an image of two colours, green on the left, red on the right;
// L leaves the page's layer out of the display order, and puts it back when pressed again;
// H shows a hardware image of two colours, green on the left, red on the right, over the page,
// and frees it when pressed again.
// Mouse button presses appear on row 15 as "button:x,y", with the mouse device's axes on row 16;
// the scan codes of the keyboard device's buttons held down on row 17 (blank when none); the
// pointer's last raw motion on row 18. Row 19 counts the presses and releases the key-hit
// queue gave for the last key pressed ("97 +25 -1" for a held a), row 14 the last bytes read
// from the keyboard port, read once a key is let go, and row 20 the files of the last drop on
// the window, after the number of drops so far ("#1 2: path | path", clipped to the row).
#include "platform/clock.h"
#include "runtime/core/command_line.h"
#include "runtime/core/control.h"
#include "runtime/core/device_state.h"
#include "runtime/core/dropped_files.h"
#include "runtime/core/module_thread.h"
#include "runtime/core/mouse_queue.h"
#include "runtime/core/startup.h"
#include "runtime/core/window_icon.h"
#include "runtime/core/window_title.h"
#include "runtime/display/cp437_table.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/renderer_services.h"
#include "runtime/input/key_reading.h"
#include "runtime/input/port60_buffer.h"
#include "runtime/screen/hardware_images.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/screen_control.h"
#include "runtime/screen/text_output.h"
#include "runtime/values/string_desc.h"
#include "runtime/values/string_ops.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int64_t key_poll_ms = 16;
constexpr int32_t echo_row = 13;
constexpr int32_t mouse_row = 15;
constexpr int32_t axes_row = 16;
constexpr int32_t held_row = 17;
constexpr int32_t raw_motion_row = 18;
constexpr int32_t port_row = 14;
constexpr int32_t key_count_row = 19;
constexpr int32_t dropped_files_row = 20;
constexpr size_t port_bytes_shown = 16;
constexpr int32_t keyboard_device_row = 1;
constexpr int32_t mouse_device_row = 2;
constexpr int32_t screen_columns = 80;
constexpr int32_t banner_colour = 14;
constexpr int32_t banner_background = 1;
constexpr int32_t text_colour = 7;
constexpr uint32_t icon_left_colour = 0xFF20C040;
constexpr uint32_t icon_right_colour = 0xFFC02020;

// The page is written here in UTF-8 and printed in code page 437.
std::string cp437_of(std::string_view utf8) {
    std::string bytes;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        char byte = '?';
        for (int code = 1; code < 255; ++code)
            if (cp437_to_unicode[code] == code_point) byte = static_cast<char>(code);
        bytes.push_back(byte);
    }
    return bytes;
}

void print_cp437_at(int32_t row, int32_t column, std::string_view text) {
    const uint32_t base = temp_list_fill();
    cursor_locate(row, column, 0, 0, 0, locate_row_given | locate_column_given);
    print_string(string_view_len(text.data(), static_cast<uint32_t>(text.size())), false);
    temp_cleanup(base);
}

void print_at(int32_t row, int32_t column, std::string_view utf8) {
    print_cp437_at(row, column, cp437_of(utf8));
}

std::string repeated(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

void draw_page() {
    cursor_locate(0, 0, 0, 0, 0, locate_visible_given);
    color_set(banner_colour, banner_background, 0, color_foreground_given | color_background_given);
    print_at(1, 1, "╔" + repeated("═", 78) + "╗");
    print_at(2, 1,
             "║" + std::string(27, ' ') + "Démonstration de l'écran" + std::string(27, ' ') + "║");
    print_at(3, 1, "╚" + repeated("═", 78) + "╝");
    color_set(text_colour, 0, 0, color_foreground_given | color_background_given);
    print_at(5, 1, "votre pourcentage sans virgule : 12");
    print_at(6, 1, "votre apport : 250");
    print_at(7, 1, "280 euros");
    print_at(9, 1, "Caractères : àâçéèêëîïôùûü ½ ¼ ░▒▓ ÷ ±");
    print_at(12, 1, "Touches :");
    print_at(25, 1, "R recommence, Q termine");
}

// The title followed by the command line, if any, which lets tests that run side by side
// tell their windows apart.
void set_title_with_command_line(const char* title) {
    const uint32_t base = temp_list_fill();
    StringDesc* text = string_view(title);
    if (string_length(command_line_text()) > 0)
        text = string_concat(string_concat(text, string_view(" ")), command_line_text());
    set_window_title(text);
    temp_cleanup(base);
}

void set_two_colour_icon() {
    const int32_t handle = image_create(2, 1, true_colour_mode, true);
    const uint32_t colours[] = {icon_left_colour, icon_right_colour};
    std::memcpy(image_record(-handle)->pixels, colours, sizeof colours);
    set_window_icon(handle, 0, icon_handles_given);
    image_free(handle, true);
}

// The hardware image H shows, 0 while none is.
int32_t shown_hardware_image = 0;

// 60 x 30 pixels (no power of two) at frame pixel 400, 300; freed on the next call.
void toggle_two_colour_hardware_image() {
    if (shown_hardware_image != 0) {
        image_free(std::exchange(shown_hardware_image, 0), true);
        return;
    }
    constexpr int32_t width = 60;
    constexpr int32_t height = 30;
    const int32_t software = image_create(width, height, true_colour_mode, true);
    auto* pixels = reinterpret_cast<uint32_t*>(image_record(-software)->pixels);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels[y * width + x] = x < width / 2 ? icon_left_colour : icon_right_colour;
    const int32_t hardware = image_copy(software, hardware_image_mode, true);
    image_free(software, true);
    hardware_image_put(hardware, 400, 300, hardware_layer);
    hardware_images_display();
    shown_hardware_image = hardware;
}

void toggle_page_layer() {
    if (frame_builder_words.software_layer_order.load() != 0) {
        set_display_order(hardware_layer, gl_layer, hardware1_layer, 0);
    } else {
        set_display_order(software_layer, hardware_layer, gl_layer, hardware1_layer);
    }
}

bool is_modifier(KeyCode code) {
    return code >= key_code::right_shift && code <= key_code::left_alt;
}

// The scan codes of the keyboard device's buttons that are down, on their row when they change.
void show_held_scan_codes(std::string& shown) {
    const DeviceRecord& keyboard = devices.rows[keyboard_device_row];
    std::string held;
    for (int32_t button = 0; button < keyboard.buttons; ++button)
        if (device_button_down(keyboard, button)) held += " " + std::to_string(button);
    if (held == shown) return;
    print_at(held_row, 1, std::string(screen_columns, ' '));
    if (!held.empty()) print_at(held_row, 1, "held" + held);
    shown = held;
}

// Plays the mouse services' part: takes the window's mouse messages, shows the presses and
// the last raw motion.
void echo_mouse_presses(int32_t& column) {
    while (const std::optional<MouseEvent> event =
               mouse_queue_take(runtime_tables.default_mouse_queue)) {
        if (event->action == MouseAction::relative_motion)
            print_at(raw_motion_row, 1,
                     "raw " + std::to_string(event->x) + " " + std::to_string(event->y) +
                         "          ");
        if (event->action != MouseAction::press) continue;
        const std::string text = std::to_string(event->button) + ":" + std::to_string(event->x) +
                                 "," + std::to_string(event->y) + " ";
        print_at(mouse_row, column, text);
        column += static_cast<int32_t>(text.size());
        const DeviceRecord& mouse = devices.rows[mouse_device_row];
        char axes[40];
        std::snprintf(axes, sizeof axes, "axes %.2f %.2f", device_axis(mouse, 0),
                      device_axis(mouse, 1));
        print_at(axes_row, 1, axes);
    }
}

// Replaces a row's text with the given one, clipped to the row.
void show_row(int32_t row, std::string_view utf8) {
    print_at(row, 1, std::string(screen_columns, ' '));
    std::string text = cp437_of(utf8);
    text.resize(std::min(text.size(), static_cast<size_t>(screen_columns)));
    print_cp437_at(row, 1, text);
}

// The presses and releases of the last key pressed, as the key-hit queue gave them: a held
// key shows its repeats as presses and one release.
struct KeyCount {
    KeyCode code = 0;
    int32_t presses = 0;
    int32_t releases = 0;

    void count(KeyCode hit) {
        if (hit > 0 && hit != code) *this = {.code = hit};
        if (hit == code) ++presses;
        if (hit == -code) ++releases;
        show_row(key_count_row, std::to_string(code) + " +" + std::to_string(presses) + " -" +
                                    std::to_string(releases));
    }
};

// The last bytes read from the keyboard port, make and break codes as the port gave them.
void show_port_bytes(std::vector<uint8_t>& bytes) {
    if (port60_waiting() == 0) return;
    while (port60_waiting() > 0)
        bytes.push_back(port60_read());
    if (bytes.size() > port_bytes_shown) bytes.erase(bytes.begin(), bytes.end() - port_bytes_shown);
    std::string text = "port";
    for (const uint8_t byte : bytes)
        text += " " + std::to_string(byte);
    show_row(port_row, text);
}

void show_dropped_files(uint32_t& shown_drop) {
    const DroppedFiles drop = latest_dropped_files();
    if (drop.drop_number == shown_drop) return;
    shown_drop = drop.drop_number;
    std::string text =
        "#" + std::to_string(drop.drop_number) + " " + std::to_string(drop.paths.size()) + ":";
    for (size_t i = 0; i < drop.paths.size(); ++i)
        text += (i == 0 ? " " : " | ") + drop.paths[i];
    show_row(dropped_files_row, text);
}

void echo_key_and_mouse_presses() {
    int32_t column = 1;
    int32_t mouse_column = 1;
    std::string held_shown;
    KeyCount key_count;
    std::vector<uint8_t> port_bytes;
    uint32_t shown_drop = 0;
    bool key_let_go = false;
    while (runtime_control.stop_requested.load() == 0) {
        echo_mouse_presses(mouse_column);
        show_held_scan_codes(held_shown);
        show_dropped_files(shown_drop);
        const KeyCode code = read_key_hit();
        // The port is read once the last key hit is a release: a key held meanwhile leaves its
        // repeats there as one make code, as a program that reads the port seldom finds them.
        if (code != 0) key_let_go = code < 0;
        if (key_let_go) show_port_bytes(port_bytes);
        if (code == 0 || is_modifier(code) || is_modifier(-code)) {
            if (code == 0) platform::sleep_ms(key_poll_ms);
            continue;
        }
        key_count.count(code);
        if (code < 0) continue;
        if (code == 't') set_title_with_command_line("Pourcentage demo, titre 2");
        if (code == 'i') set_two_colour_icon();
        if (code == 'l') toggle_page_layer();
        if (code == 'h') toggle_two_colour_hardware_image();
        const std::string text = std::to_string(code) + " ";
        // A full row starts again from its first column, blanked.
        if (column + static_cast<int32_t>(text.size()) > screen_columns + 1) {
            print_at(echo_row, 1, std::string(screen_columns, ' '));
            column = 1;
        }
        print_at(echo_row, column, text);
        column += static_cast<int32_t>(text.size());
    }
}

void demo_body() {
    set_title_with_command_line("Pourcentage demo");
    // The tests check that this title, set before the window exists, is the window's first.
    if (!runtime_control.window_created.load())
        std::fprintf(stderr, "title set before the window existed\n");
    draw_page();
    set_window_icon(0, 0, 0);
    echo_key_and_mouse_presses();
    // A close request started the shutdown: park as every waiting loop does.
    park_module_thread();
}

constexpr ProgramDescription demo_program{
    .name = "demo_screen",
    .version = POURCENTAGE_VERSION,
    .usage = R"(Usage: demo_screen [OPTION]... [ARGUMENT]...
The runtime's demonstration window: a known page that echoes the keys, mouse
presses and dropped files it gets. The arguments end the window's title.

Options:
  --scale N    draw the 640 x 400 screen N times larger (1 to 8); without it the
               scale follows the desktop's Xft.dpi resource (96 dpi: 1, 192: 2)
  --log-level LEVEL
               write the runtime's log up to LEVEL to standard error
  --terminal   run in this terminal instead of a window
  -h, --help   show this help and exit
  --version    show the version and exit
)",
};

} // namespace

// The desktop options as the calculator takes them: --scale, else the screen's Xft.dpi.
int main(int argc, char** argv) {
    return program_main(argc, argv, demo_program, demo_body);
}
