// The process-wide control words shared by the module, timer, display and window threads.
#pragma once

#include "runtime/core/pause_handshake.h"

#include <atomic>
#include <cstdint>

// Whether the display thread builds frames.
enum class AutoDisplay {
    on,
    off,
    one_more_frame, // exactly one more frame, then off
};

// What attribute bit 7 of a text cell means.
enum class BlinkMode {
    blink,             // the cell blinks; 8 background colours
    bright_background, // the fourth background bit: 16 background colours
};

// Each word is written by one side and read by the other, which a wake-up (thread_wakes.h)
// sends to look. They are atomics so that a read is never a data race; the default
// sequentially consistent order is stronger than anything the threads rely on (a written word
// is seen eventually). Flags are atomic<bool>; the int words hold numbers or bits.
struct RuntimeControl {
    std::atomic<bool> console_enabled{false}; // build setting: this build is window-only
    std::atomic<bool> console_only{false};    // build setting: this build is window-only
    std::atomic<bool> window_hidden{false};
    std::atomic<bool> window_may_open{false};
    std::atomic<bool> window_created{false};
    std::atomic<bool> display_thread_started{false};
    std::atomic<bool> owns_console{false};

    std::atomic<bool> event_pending{false};    // the module calls event_check after this statement
    std::atomic<int32_t> pending_error{0};     // first unreported trappable error; 0 = none
    std::atomic<bool> stop_requested{false};   // shutdown has begun: module loops must park
    std::atomic<uint8_t> suspend_requested{0}; // bit 0: paused by the Pause key
    std::atomic<bool> exit_now{false};         // the module ended: the display thread shuts down

    std::atomic<int32_t> close_requests{0};   // bit 0: window close; bit 1: break keys
    std::atomic<bool> exit_blocking{false};   // the program handles close requests itself
    std::atomic<int32_t> thread_exit_bits{0}; // bit 0: module thread parked; bit 1: timer ended
    std::atomic<int32_t> exit_code{0};

    // Requester: a thread that needs the display thread still. Answerer: the display thread,
    // between its passes; it answers for good as it ends.
    PauseHandshake display_pause;
    // Requester: the module thread (the debugger session, while it talks to the debugger).
    // Answerer: the timer thread, which then neither scans nor marks timers.
    PauseHandshake timer_pause;
    std::atomic<AutoDisplay> auto_display{AutoDisplay::on};
    // Requester: the module thread (a change of page roles). Answerer: the display thread, in
    // the frame builder, which then builds no frame.
    PauseHandshake frame_builder_pause;
    std::atomic<bool> frame_compare_valid{false}; // 0 forces the next frame to be built whole
    std::atomic<BlinkMode> blink_mode{BlinkMode::blink};
};

inline RuntimeControl runtime_control;

inline constexpr int32_t close_request_window = 1;
inline constexpr int32_t close_request_break = 2;
inline constexpr int32_t thread_exit_module_parked = 1;
inline constexpr int32_t thread_exit_timer_ended = 2;
