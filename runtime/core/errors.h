// Run-time errors: raising, the message table, the unhandled-error dialog and alert boxes.
#pragma once

#include <cstdint>

// Runtime services never throw. A failing service calls raise_error and returns a neutral
// value. Fatal errors show a box and end the process at once; trappable ones are recorded in
// runtime_control.pending_error (the first one wins) and reported after the statement.
void raise_error(int32_t number);

// The message for an error number; "Unprintable error" for numbers without one.
const char* error_message(int32_t number);

// Where event_check found the pending error.
struct ErrorLocation {
    int32_t error_line = 0;
    int32_t error_include_line = 0;           // 0: the statement is in the main module
    const char* error_include_file = nullptr; // read only when error_include_line is non-zero
};

// Called by event_check on the module thread with pending_error set.
void report_error(const ErrorLocation& error_location);

// Message box flags and answers, with the values the runtime has always used for them.
inline constexpr uint32_t message_box_ok = 0x0;
inline constexpr uint32_t message_box_yes_no = 0x4;
inline constexpr uint32_t message_box_system_modal = 0x1000;
inline constexpr int message_box_failed = 0;
inline constexpr int message_box_answer_ok = 1;
inline constexpr int message_box_answer_yes = 6;
inline constexpr int message_box_answer_no = 7;
inline constexpr int message_box_dismissed = 2; // closed without a button: Escape, close button

// Shows a modal message box and returns the answer (message_box_answer_*,
// message_box_dismissed, or message_box_failed when no box could be shown).
int show_message_box(const char* text, const char* caption, uint32_t flags);

// "Alert" boxes for the runtime's internal failures: OK button, no owner.
void alert_text(const char* text);
void alert_number(int32_t value);

// Error numbers the runtime raises by name.
namespace error_number {
inline constexpr int32_t return_without_gosub = 3;
inline constexpr int32_t illegal_function_call = 5;
inline constexpr int32_t overflow = 6;
inline constexpr int32_t out_of_memory = 7;
inline constexpr int32_t division_by_zero = 11;
inline constexpr int32_t type_mismatch = 13;
inline constexpr int32_t out_of_string_space = 14;
inline constexpr int32_t internal_error = 51;
inline constexpr int32_t out_of_stack_space = 256;
inline constexpr int32_t out_of_memory_fatal = 257;
inline constexpr int32_t invalid_handle = 258;
inline constexpr int32_t static_pool_exhausted = 504;
} // namespace error_number
