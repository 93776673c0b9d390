// Reading keys from the stores the key pipeline fills.
#include "runtime/input/key_reading.h"

#include "platform/clock.h"
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/core/event_check.h"
#include "runtime/input/bios_keyboard_buffer.h"
#include "runtime/input/key_hit_queue.h"
#include "runtime/input/key_pipeline.h"
#include "runtime/input/port60_buffer.h"
#include "runtime/values/string_desc.h"

#include <cstring>

KeyText take_key_text() {
    if (runtime_control.pending_error.load() != 0) return {};
    const auto key = bios_keyboard_buffer_take();
    if (!key) return {};
    if (key->character != 0 || key->scan_code == 0) return {{key->character, 0}, 1};
    return {{0, key->scan_code}, 2};
}

StringDesc* read_key_string() {
    const KeyText key = take_key_text();
    StringDesc* text = string_new(static_cast<uint32_t>(key.length), true);
    std::memcpy(text->text, key.bytes.data(), static_cast<std::size_t>(key.length));
    return text;
}

KeyCode read_key_hit() {
    const auto hit = key_hit_queue_take();
    if (!hit) return 0;
    last_key_hit = hit->code;
    return hit->code;
}

void wait_for_key(int32_t seconds, bool seconds_given) {
    if (runtime_control.pending_error.load() != 0) return;
    key_seen.store(0);
    const bool timed = seconds_given && seconds > 0;
    const int64_t wait_ms = int64_t{seconds} * 1000;
    const int64_t start_ms = platform::elapsed_ms();
    // Slices of 9 ms keep the wait responsive; the last slice is cut to what remains.
    constexpr int64_t slice_ms = 9;
    for (;;) {
        event_check(0, 0, nullptr);
        if (key_seen.load() != 0 || runtime_control.stop_requested.load() != 0) return;
        if (timed) {
            const int64_t now_ms = platform::elapsed_ms();
            if (now_ms < start_ms || now_ms - start_ms >= wait_ms) return;
            const int64_t remaining_ms = wait_ms - (now_ms - start_ms);
            if (remaining_ms <= slice_ms) {
                platform::sleep_ms(remaining_ms);
                return;
            }
        }
        platform::sleep_ms(slice_ms);
    }
}

void clear_key_buffers(int32_t store, bool store_given) {
    if (store_given && (store < 1 || store > 3)) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    // Each store is emptied from the reading side (its read index catches up with its write
    // index), so a key typed meanwhile is either kept or dropped whole, never half-written.
    // This build has no console, so there is no console input to discard.
    if (!store_given || store == 1) bios_keyboard_buffer_clear();
    if (!store_given || store == 2) key_hit_queue_clear();
    if (!store_given || store == 3) port60_clear();
}
