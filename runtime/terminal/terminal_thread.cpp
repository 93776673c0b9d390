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
#include "runtime/terminal/suspend_signal.h"
#include "runtime/terminal/terminal_dialog.h"
#include "runtime/terminal/terminal_input.h"
#include "runtime/terminal/terminal_restore.h"
#include "runtime/terminal/terminal_screen.h"
#include "runtime/terminal/terminal_signals.h"

#include <curses.h>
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

// A terminal the program cannot use ends it as no terminal at all does.
constexpr int unusable_terminal_status = 2;

[[noreturn]] void end_with_message(const std::string& message) {
    restore_terminal();
    std::fprintf(stderr, "pourcentage: %s\n", message.c_str());
    std::exit(1);
}

// The terminal cannot be set up: nothing was shown and nothing is to be given back, and the
// runtime's threads are already running, so the process ends at once, without running the
// exit handlers and static destructors under their feet.
[[noreturn]] void refuse_terminal(const std::string& message, int status) {
    std::fprintf(stderr, "pourcentage: %s\n", message.c_str());
    std::fflush(nullptr);
    _exit(status);
}

const char* terminfo_string(const char* name) {
    const char* value = tigetstr(name);
    return value == nullptr || value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// Where tputs puts what it sends while restore_sequence collects it (terminal thread only).
std::string* collected_output = nullptr;

int collect_output(int byte) {
    collected_output->push_back(static_cast<char>(byte));
    return byte;
}

// A terminfo string as ncurses itself sends it (tputs): a padding request such as vt100's
// "$<2>" becomes pad characters or nothing, never text on the screen.
void append_terminfo(std::string& sequence, const char* name) {
    const char* value = terminfo_string(name);
    if (value == nullptr) return;
    collected_output = &sequence;
    tputs(value, 1, collect_output);
    collected_output = nullptr;
}

// What endwin would send, kept for restore_terminal: keypad off, colours and attributes
// reset, the cursor shown in its usual shape, the alternate screen left. A terminal with no
// alternate screen (vt100, the Linux console) is cleared instead, so the shell's next lines
// do not land in the middle of the program's last screen.
std::string restore_sequence() {
    std::string sequence;
    for (const char* name : {"rmkx", "sgr0", "op", "cnorm", "Se"})
        append_terminfo(sequence, name);
    append_terminfo(sequence, terminfo_string("rmcup") != nullptr ? "rmcup" : "clear");
    return sequence;
}

// The locale's character set (LC_CTYPE only: the rest of the runtime keeps the C locale's
// number formats). The plain C and POSIX locales name no character set, as over many SSH
// links, and are taken as UTF-8, which today's terminals speak, rather than ASCII with question
// marks for the frame. Any other locale's set is the terminal's: characters it lacks are
// drawn with the terminal's line-drawing set, or as '?'.
void choose_character_set() {
    const char* chosen = std::setlocale(LC_CTYPE, "");
    if (chosen == nullptr || std::strcmp(chosen, "C") == 0 || std::strcmp(chosen, "POSIX") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The program's screen needs a terminal that can move its cursor anywhere (terminfo's cup):
// a terminal without (TERM=dumb, a printing terminal) would show it as one garbled line.
void check_terminal_type() {
    const char* type = std::getenv("TERM");
    const std::string named =
        std::string("this terminal (TERM=") + (type != nullptr ? type : "") + ")";
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK)
        refuse_terminal(named + " is not known to terminfo", unusable_terminal_status);
    const bool addressable = terminfo_string("cup") != nullptr;
    del_curterm(cur_term);
    if (!addressable) refuse_terminal(named + " cannot show the screen", unusable_terminal_status);
}

void set_up_terminal() {
    termios shell_modes{};
    if (tcgetattr(STDIN_FILENO, &shell_modes) != 0)
        refuse_terminal("standard input is not a terminal", 1);
    check_terminal_type();
    choose_character_set();
    // Before ncurses starts, so it leaves the signals to these handlers.
    install_terminal_signal_handlers();
    if (newterm(nullptr, stdout, stdin) == nullptr)
        refuse_terminal("ncurses could not set this terminal up", unusable_terminal_status);
    arm_terminal_restore(shell_modes, restore_sequence());
    // ncurses has its SIGTSTP handler now (newterm installs it where SIGTSTP had the default
    // action).
    take_suspend_on_this_thread();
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
            end_with_message("the program switched to a pixel screen mode, which a terminal "
                             "cannot show");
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
