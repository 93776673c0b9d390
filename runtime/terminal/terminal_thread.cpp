// The terminal thread's set-up and its loop: wait, read keys, answer boxes, draw.
#include "runtime/terminal/terminal_thread.h"

#include "platform/keyboard_state.h"
#include "platform/x11_window.h"
#include "runtime/core/control.h"
#include "runtime/core/process_exit.h"
#include "runtime/core/thread_wakes.h"
#include "runtime/input/bios_keyboard_buffer.h"
#include "runtime/input/lock_keys.h"
#include "runtime/terminal/key_delivery.h"
#include "runtime/terminal/page_handover.h"
#include "runtime/terminal/screen_composition.h"
#include "runtime/terminal/terminal_dialog.h"
#include "runtime/terminal/terminal_input.h"
#include "runtime/terminal/terminal_restore.h"
#include "runtime/terminal/terminal_screen.h"
#include "runtime/terminal/terminal_signals.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

[[noreturn]] void end_with_message(const char* message) {
    restore_terminal();
    std::fprintf(stderr, "%s\n", message);
    std::exit(1);
}

void append_terminfo(std::string& sequence, const char* name) {
    const char* value = tigetstr(name);
    if (value != nullptr && value != reinterpret_cast<const char*>(-1)) sequence += value;
}

// What endwin would send, kept for restore_terminal: keypad off, colours and attributes
// reset, the cursor shown in its usual shape, the alternate screen left.
std::string restore_sequence() {
    std::string sequence;
    for (const char* name : {"rmkx", "sgr0", "op", "cnorm", "Se", "rmcup"})
        append_terminfo(sequence, name);
    return sequence;
}

void set_up_terminal() {
    termios shell_modes{};
    if (tcgetattr(STDIN_FILENO, &shell_modes) != 0)
        end_with_message("pourcentage: standard input is not a terminal");
    // Wide characters need the user's character set; the rest of the runtime keeps the C
    // locale's number formats. A locale left unset (plain C, as over many SSH links) still
    // gets UTF-8, which today's terminals speak, rather than question marks for the frame.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    // Before ncurses starts, so it leaves the signals to these handlers.
    install_terminal_signal_handlers();
    if (newterm(nullptr, stdout, stdin) == nullptr)
        end_with_message("pourcentage: this terminal (TERM) is not known to terminfo");
    arm_terminal_restore(shell_modes, restore_sequence());
    configure_terminal_input();
    if (has_colors()) start_color();
    curs_set(0);
    leaveok(stdscr, TRUE);
}

// The terminal's size as the kernel knows it after a SIGWINCH.
void follow_resize(TerminalScreen& screen) {
    read_resize_notes();
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    screen.forget();
}

// The terminal went away (its emulator closed without a hang-up): as the window's close button.
void ask_to_close() {
    runtime_control.close_requests.fetch_or(close_request_window);
    display_wake.notify();
    module_wake.notify();
}

struct TerminalLoop {
    TerminalScreen screen;
    PageSnapshot page; // empty until the display thread hands the first one over
    std::optional<DialogBox> dialog;
    bool input_open = true;
    bool redraw = true; // something shown changed since the last draw

    void take_keys() {
        for (const TerminalKey& key : read_terminal_keys()) {
            if (!dialog) {
                deliver_terminal_key(key);
                continue;
            }
            redraw = true; // the highlighted button may move
            if (const std::optional<platform::MessageBoxAnswer> answer =
                    answer_dialog_key(*dialog, key)) {
                dialog.reset();
                give_dialog_answer(*answer);
            }
        }
    }

    void take_page() {
        std::optional<HandedPage> handed = take_handed_page();
        if (!handed) return;
        if (handed->pixel_page)
            end_with_message("pourcentage: the program switched to a pixel screen mode, which a "
                             "terminal cannot show");
        page = std::move(handed->text);
        redraw = true;
    }

    void take_dialog() {
        if (dialog) return;
        dialog = take_dialog_request();
        if (dialog) redraw = true;
    }

    void draw() {
        if (!redraw) return;
        redraw = false;
        PageSnapshot shown = compose_terminal_screen(page, LINES, COLS);
        if (dialog) {
            draw_dialog_box(*dialog, shown.cells);
            shown.cursor.visible = false;
        }
        screen.show(shown);
    }

    // Sleeps until a key, a wake-up (a page handed over, a box, an end asked for, room in the
    // BIOS buffer), a resize or, under X, a change of the lock states.
    void wait(int wake, int lock_state_events) {
        pollfd waited[4] = {{wake, POLLIN, 0},
                            {resize_descriptor(), POLLIN, 0},
                            {input_open ? STDIN_FILENO : -1, POLLIN, 0},
                            {lock_state_events, POLLIN, 0}};
        if (poll(waited, 4, -1) <= 0) return;
        if ((waited[0].revents & POLLIN) != 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(wake, &count, sizeof count);
        }
        if ((waited[1].revents & POLLIN) != 0) {
            follow_resize(screen);
            redraw = true;
        }
        if ((waited[2].revents & POLLIN) != 0) take_keys();
        if ((waited[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
            (waited[2].revents & POLLIN) == 0) {
            input_open = false;
            ask_to_close();
        }
    }

    [[noreturn]] void run() {
        const int wake = platform::window_thread_wake_descriptor();
        const int lock_state_events = platform::watch_lock_states();
        for (;;) {
            if (const std::optional<int> status = requested_exit_status()) {
                restore_terminal();
                std::exit(*status);
            }
            bios_keyboard_buffer_refill();
            if (const std::optional<platform::LockStates> states =
                    platform::take_lock_state_changes())
                report_system_lock_states(*states);
            apply_reported_lock_states();
            take_page();
            take_dialog();
            draw();
            wait(wake, lock_state_events);
        }
    }
};

} // namespace

void run_terminal() {
    mark_window_thread();
    mark_terminal_thread();
    set_up_terminal();
    runtime_control.window_created.store(1);
    runtime_control.window_created.notify_all();
    TerminalLoop loop;
    loop.run();
}
