// Dispatching trap events: controller buttons, then keys, then timers.
#include "runtime/core/trap_dispatch.h"

#include "runtime/core/device_table.h"
#include "runtime/core/thread_wakes.h"
#include "runtime/core/timers.h"
#include "runtime/input/key_pipeline.h"
#include "runtime/input/key_traps.h"

#include <array>
#include <atomic>

namespace {

// One controller button's trap. The record of button b of the k-th controller (k counted
// from 0 over the device rows of kind 1, in row order) is at k × 256 + b.
struct ControllerTrap {
    std::atomic<int32_t> handler_id{0};
    std::atomic<int64_t> handler_argument{0};
    std::atomic<uint8_t> state{0};
    std::atomic<uint8_t> pending{0};
};

constexpr int32_t device_kind_controller = 1;
constexpr std::size_t buttons_per_controller = 256;
constexpr std::size_t controller_trap_rows = 65536;

// Dispatched on the module thread; the handler is installed at start-up.
struct TrapDispatch {
    std::array<ControllerTrap, controller_trap_rows> controller_traps;
    std::atomic<int32_t> controller_trap_busy{0};
    std::atomic<TrapHandlerDispatch> handler_dispatch{nullptr};
    bool in_error_handler = false; // module thread only
};
TrapDispatch trap_dispatch;

constexpr uint8_t trap_on = 1;

// Fires one pending press of a trap record if it may fire now; true when it did. The busy word
// keeps a handler that runs a statement frame of its own from re-entering the dispatch.
template <typename Trap>
bool fire_one(Trap& trap, std::atomic<int32_t>& busy) {
    if (trap.handler_id.load() == 0 || trap.state.load() != trap_on || trap.pending.load() == 0 ||
        busy.load() != 0)
        return false;
    busy.store(1);
    trap.pending.fetch_sub(1);
    if (const TrapHandlerDispatch dispatch = trap_dispatch.handler_dispatch.load())
        dispatch(trap.handler_id.load(), trap.handler_argument.load());
    busy.store(0);
    return true;
}

void dispatch_controller_traps() {
    bool fired = true;
    while (fired) { // a firing starts the table again from the beginning
        fired = false;
        std::size_t controller = 0;
        for (int32_t row = 1; row <= devices.count && !fired; ++row) {
            if (devices.rows[row].kind != device_kind_controller) continue;
            for (std::size_t button = 0; button < buttons_per_controller && !fired; ++button) {
                const std::size_t index = controller * buttons_per_controller + button;
                if (index < controller_trap_rows)
                    fired = fire_one(trap_dispatch.controller_traps[index],
                                     trap_dispatch.controller_trap_busy);
            }
            ++controller;
        }
    }
}

void dispatch_key_traps() {
    bool fired = true;
    while (fired) {
        fired = false;
        for (std::size_t row = 1; row < key_trap_rows && !fired; ++row)
            fired = fire_one(key_traps.rows[row], key_traps.busy);
    }
}

void dispatch_timers() {
    constexpr uint8_t timer_due = 1;
    constexpr uint8_t timer_dispatching = 2;
    for (int32_t index = 0; index < timer_table.count; ++index) {
        TimerRecord& timer = timer_table.records[index];
        if (!timer.in_use.load() || timer.handler_id.load() == 0 || timer.state.load() != trap_on ||
            timer.pending.load() != timer_due)
            continue;
        timer.pending.store(timer_dispatching);
        if (const TrapHandlerDispatch dispatch = trap_dispatch.handler_dispatch.load())
            dispatch(timer.handler_id.load(), timer.handler_argument);
        timer.pending.store(0);
        timer_wake.notify(); // the timer runs again: its next due time is counted from now
        // A wait_for_key in progress ends early once a timer handler has run.
        key_seen.store(1);
    }
}

} // namespace

void set_trap_handler_dispatch(TrapHandlerDispatch dispatch) {
    trap_dispatch.handler_dispatch.store(dispatch);
}

void set_in_error_handler(bool running) {
    trap_dispatch.in_error_handler = running;
}

void dispatch_traps() {
    if (trap_dispatch.in_error_handler) return;
    dispatch_controller_traps();
    dispatch_key_traps();
    dispatch_timers();
}
