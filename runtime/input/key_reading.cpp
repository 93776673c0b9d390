// Reading keys from the stores the key pipeline fills.
#include "runtime/input/key_reading.h"

#include "platform/clock.h"
#include "runtime/core/control.h"
#include "runtime/core/debug_cells.h"
#include "runtime/core/errors.h"
#include "runtime/core/event_check.h"
#include "runtime/input/bios_keyboard_buffer.h"
#include "runtime/input/key_hit_queue.h"
#include "runtime/input/key_pipeline.h"
#include "runtime/input/port60_buffer.h"
#include "runtime/input/wait_for_module_event.h"
#include "runtime/values/string_desc.h"

#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// A program that reads keys in a loop with nothing else to do would keep a core busy. An empty
// read that comes this soon after the previous empty read is taken for such a loop.
constexpr auto idle_poll_gap = std::chrono::microseconds(200);
// Such a read waits for the next key, mouse event, timer, stop or close request: each of them
// wakes the module thread. A debugger message does not (the next statement's hook reads it),
// so while a debugger is connected the wait ends after a few milliseconds; without one, the
// bound only keeps an unforeseen event from waiting long.
constexpr auto idle_poll_wait_debugged = std::chrono::milliseconds(4);
constexpr auto idle_poll_wait = std::chrono::milliseconds(32);

// Key reading runs on the module thread only.
struct KeyReading {
    Clock::time_point last_empty_read{};
    KeyCode last_key_hit = 0;
};
KeyReading reading;

// Called after an empty read; true when it waited, so the read is worth trying again.
bool wait_when_polled_idly() {
    const Clock::time_point now = Clock::now();
    const bool back_to_back = now - reading.last_empty_read < idle_poll_gap;
    bool waited = false;
    if (back_to_back && runtime_control.event_pending.load() == 0 &&
        runtime_control.stop_requested.load() == 0) {
        const bool debugged = debug_cells.client.load(std::memory_order_relaxed) != nullptr;
        wait_for_module_event(debugged ? idle_poll_wait_debugged : idle_poll_wait);
        waited = true;
    }
    reading.last_empty_read = Clock::now();
    return waited;
}

} // namespace

KeyText take_key_text() {
    if (runtime_control.pending_error.load() != 0) return {};
    auto key = bios_keyboard_buffer_take();
    if (!key && wait_when_polled_idly()) key = bios_keyboard_buffer_take();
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
    auto hit = key_hit_queue_take();
    if (!hit && wait_when_polled_idly()) hit = key_hit_queue_take();
    if (!hit) return 0;
    reading.last_key_hit = hit->code;
    return hit->code;
}

KeyCode last_key_hit() {
    return reading.last_key_hit;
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
        wait_for_module_event(std::chrono::milliseconds(slice_ms));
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
