// The trapped-key list: 256 slots, 0 marking a free one, used up to a last-used index.
#include "runtime/input/trapped_keys.h"

#include <array>

namespace {

// Slots 0 to last_used have been used at least once; a free slot among them (0) is reused
// before a new slot is taken. Used on the window side only, so plain data.
std::array<KeyCode, 256> trapped_keys{};
int last_used = -1;

} // namespace

void trapped_keys_add(KeyCode code) {
    // A held key repeats its press but is released once: it is listed once.
    for (int i = 0; i <= last_used; ++i) {
        if (trapped_keys[i] == code) return;
    }
    for (int i = 0; i <= last_used; ++i) {
        if (trapped_keys[i] == 0) {
            trapped_keys[i] = code;
            return;
        }
    }
    if (last_used + 1 < static_cast<int>(trapped_keys.size())) trapped_keys[++last_used] = code;
}

bool trapped_keys_remove(KeyCode code) {
    for (int i = 0; i <= last_used; ++i) {
        if (trapped_keys[i] == code) {
            trapped_keys[i] = 0;
            return true;
        }
    }
    return false;
}
