// The process-wide control words shared by the module, timer, display and window threads.
#pragma once

#include "runtime/core/pause_handshake.h"

#include <atomic>
#include <cstdint>

// Each word is written by one side and polled, with a short sleep, by the other. They are
// atomics so that a poll is never a data race; the default sequentially consistent order is
// stronger than anything the threads rely on (a written word is seen eventually).
struct RuntimeControl {
    std::atomic<int32_t> console_enabled{0}; // build setting: this build is window-only
    std::atomic<int32_t> console_only{0};    // build setting: this build is window-only
    std::atomic<int32_t> window_hidden{0};
    std::atomic<int32_t> window_may_open{0};
    std::atomic<int32_t> window_created{0};
    std::atomic<int32_t> display_thread_started{0};
    std::atomic<int32_t> owns_console{0};

    std::atomic<int32_t> event_pending{0};     // the module calls event_check after this statement
    std::atomic<int32_t> pending_error{0};     // first unreported trappable error; 0 = none
    std::atomic<uint8_t> stop_requested{0};    // shutdown has begun: module loops must park
    std::atomic<uint8_t> suspend_requested{0}; // bit 0: paused by the Pause key
    std::atomic<uint8_t> exit_now{0};          // the module ended: the display thread shuts down

    std::atomic<int32_t> close_requests{0};   // bit 0: window close; bit 1: break keys
    std::atomic<int32_t> exit_blocking{0};    // 1: the program handles close requests itself
    std::atomic<int32_t> thread_exit_bits{0}; // bit 0: module thread parked; bit 1: timer ended
    std::atomic<int32_t> exit_code{0};

    // Requester: a thread that needs the display thread still. Answerer: the display thread,
    // between its passes; it answers for good as it ends.
    PauseHandshake display_pause;
    // Requester: the module thread (the debugger session, while it talks to the debugger).
    // Answerer: the timer thread, which then neither scans nor marks timers.
    PauseHandshake timer_pause;
    std::atomic<int32_t> auto_display{1}; // 1 build frames, 0 none, -1 exactly one more
    // Requester: the module thread (a change of page roles). Answerer: the display thread, in
    // the frame builder, which then builds no frame.
    PauseHandshake frame_builder_pause;
    std::atomic<int32_t> frame_compare_valid{0}; // 0 forces the next frame to be built whole
    std::atomic<int32_t> blink_mode{1}; // 1: attribute bit 7 blinks; 0: 16 background colours
};

inline RuntimeControl runtime_control;

inline constexpr int32_t close_request_window = 1;
inline constexpr int32_t close_request_break = 2;
inline constexpr int32_t thread_exit_module_parked = 1;
inline constexpr int32_t thread_exit_timer_ended = 2;
