// The trapped-key list: 256 slots, 0 marking a free one, used up to a last-used index.
#include "runtime/input/trapped_keys.h"

#include <array>

namespace {

// Slots 0 to last_used have been used at least once; a free slot among them (0) is reused
// before a new slot is taken. Used on the window side only, so plain data.
struct TrappedKeySlots {
    std::array<KeyCode, 256> codes{};
    int last_used = -1;
};
TrappedKeySlots trapped;

} // namespace

void trapped_keys_add(KeyCode code) {
    // A held key repeats its press but is released once: it is listed once.
    for (int i = 0; i <= trapped.last_used; ++i) {
        if (trapped.codes[i] == code) return;
    }
    for (int i = 0; i <= trapped.last_used; ++i) {
        if (trapped.codes[i] == 0) {
            trapped.codes[i] = code;
            return;
        }
    }
    if (trapped.last_used + 1 < static_cast<int>(trapped.codes.size()))
        trapped.codes[++trapped.last_used] = code;
}

bool trapped_keys_remove(KeyCode code) {
    for (int i = 0; i <= trapped.last_used; ++i) {
        if (trapped.codes[i] == code) {
            trapped.codes[i] = 0;
            return true;
        }
    }
    return false;
}
