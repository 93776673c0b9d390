// Switching the runtime's window-side services over to the terminal.
#include "runtime/terminal/terminal_mode.h"

#include "platform/keyboard_state.h"
#include "platform/message_box.h"
#include "runtime/display/frame_builder.h"
#include "runtime/terminal/page_handover.h"
#include "runtime/terminal/suspend_signal.h"
#include "runtime/terminal/terminal_dialog.h"

#include <atomic>
#include <unistd.h>

namespace {

// Stored last in enter_terminal_mode. A thread that reads it as true through terminal_mode also
// sees every service switch made before the store.
std::atomic<bool> entered{false};

platform::KeyboardState nothing_held() {
    return {};
}
platform::LockStates locks_off() {
    return {};
}
// A terminal has no lock lights to set.
void no_lock_key_press(platform::LockKey) {}

// Has static storage, so the address handed to set_keyboard_state_functions stays valid for the
// whole run.
constexpr platform::KeyboardStateFunctions terminal_keyboard_state{nothing_held, locks_off,
                                                                   no_lock_key_press};

} // namespace

void enter_terminal_mode() {
    platform::set_keyboard_state_functions(&terminal_keyboard_state);
    platform::set_message_box_function(show_terminal_message_box);
    frame_builder_words.display_page_reader = hand_over_display_page;
    // Blocks SIGTSTP on this first thread. Threads started after this inherit the blocked mask.
    keep_suspend_for_terminal_thread();
    entered.store(true);
}

bool terminal_mode() {
    return entered.load();
}

// Both streams must be terminals, since keys are read from standard input and the screen is drawn
// on standard output.
bool standard_streams_are_a_terminal() {
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}
