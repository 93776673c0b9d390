// The terminal's restore: kept ready in plain memory so a signal handler can run it.
#include "runtime/terminal/terminal_restore.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace {

termios kept_modes{};
std::array<char, 256> kept_sequence{};
std::size_t kept_sequence_length = 0;
// Set once everything above is written; the first restore clears it.
std::atomic<bool> armed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "used from signal handlers");

void restore_at_exit() {
    restore_terminal();
}

} // namespace

void arm_terminal_restore(const termios& shell_modes, std::string_view restore_sequence) {
    kept_modes = shell_modes;
    kept_sequence_length = std::min(restore_sequence.size(), kept_sequence.size());
    std::copy_n(restore_sequence.begin(), kept_sequence_length, kept_sequence.begin());
    static const bool registered = std::atexit(restore_at_exit) == 0;
    (void)registered;
    armed.store(true, std::memory_order_release);
}

void restore_terminal() {
    if (!armed.exchange(false, std::memory_order_acq_rel)) return;
    std::size_t written = 0;
    while (written < kept_sequence_length) {
        const ssize_t count =
            write(STDOUT_FILENO, kept_sequence.data() + written, kept_sequence_length - written);
        if (count <= 0) break;
        written += static_cast<std::size_t>(count);
    }
    // TCSADRAIN: the sequence reaches the terminal before its modes change back.
    tcsetattr(STDIN_FILENO, TCSADRAIN, &kept_modes);
}
