// Raising and reporting run-time errors, and the runtime's own message boxes.
#include "runtime/core/errors.h"

#include "platform/message_box.h"
#include "runtime/core/control.h"
#include "runtime/core/log.h"
#include "runtime/core/module_thread.h"
#include "runtime/core/process_arguments.h"
#include "runtime/core/process_exit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct NumberedText {
    int32_t number;
    const char* text;
};

// error_message looks numbers up here by a linear scan, so numbers missing from the table, such as
// 11, get "Unprintable error".
constexpr NumberedText error_messages[] = {
    {0, "No error"},
    {1, "NEXT without FOR"},
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {8, "Label not defined"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {12, "Illegal in direct mode"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {17, "Cannot continue"},
    {18, "Function not defined"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {26, "FOR without NEXT"},
    {27, "Out of paper"},
    {29, "WHILE without WEND"},
    {30, "WEND without WHILE"},
    {33, "Duplicate label"},
    {35, "Subprogram not defined"},
    {37, "Argument-count mismatch"},
    {38, "Array not defined"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {56, "FIELD statement active"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {258, "Invalid handle"},
    {300, "Memory region out of range"},
    {301, "Invalid size"},
    {302, "Source memory region out of range"},
    {303, "Destination memory region out of range"},
    {304, "Source and destination memory regions out of range"},
    {305, "Source memory has been freed"},
    {306, "Destination memory has been freed"},
    {307, "Memory already freed"},
    {308, "Memory has been freed"},
    {309, "Memory not initialized"},
    {310, "Source memory not initialized"},
    {311, "Destination memory not initialized"},
    {312, "Source and destination memory not initialized"},
    {313, "Source and destination memory have been freed"},
    {314, "_ASSERT failed"},
    {315, "_ASSERT failed (check console for description)"},
};

// The fatal errors never reach pending_error: each shows its box and ends the process.
// 502 to 518 share one text and are captioned by the number minus 500.
constexpr NumberedText fatal_error_texts[] = {
    {11, "Division by zero"},
    {256, "Out of stack space"},
    {257, "Out of memory"},
    {259, "Cannot find dynamic library file"},
    {260, "Sub/Function does not exist in dynamic library"},
    {261, "Sub/Function does not exist in dynamic library"},
    {270, "_GL command called outside of SUB _GL's scope"},
    {271, "END/SYSTEM called within SUB _GL's scope"},
};

// raise_error treats every number from 502 to 518 as fatal, and show_fatal_box_and_exit captions
// them #2 to #18.
constexpr int32_t first_numbered_out_of_memory = 502;
constexpr int32_t last_numbered_out_of_memory = 518;
// For these numbers report_error shows an OK box only and then ends the process, so there is no
// chance to continue.
constexpr int32_t first_critical_error = 300;
constexpr int32_t last_critical_error = 315;

// True for the 502 to 518 range and for each number listed in fatal_error_texts, 257 included.
bool is_fatal(int32_t number) {
    if (number >= first_numbered_out_of_memory && number <= last_numbered_out_of_memory)
        return true;
    for (const auto& fatal : fatal_error_texts)
        if (fatal.number == number) return true;
    return false;
}

[[noreturn]] void show_fatal_box_and_exit(int32_t number) {
    // These are the defaults for the numbered range: 504 keeps the text "Out of memory" and gets
    // the caption "Critical Error #4".
    char caption[32] = "Critical Error";
    const char* text = "Out of memory";
    // 257 is also in fatal_error_texts, but this branch comes first, so it is captioned #1 with
    // the default text.
    if (number == error_number::out_of_memory_fatal) {
        std::snprintf(caption, sizeof caption, "Critical Error #1");
    } else if (number >= first_numbered_out_of_memory) {
        std::snprintf(caption, sizeof caption, "Critical Error #%d", number - 500);
    } else {
        // Any other fatal number keeps the plain caption and takes its text from the table; 11,
        // for example, gives "Division by zero".
        for (const auto& fatal : fatal_error_texts)
            if (fatal.number == number) text = fatal.text;
    }
    log_message(LogLevel::error, std::string(caption) + ": " + text);
    show_message_box(text, caption, message_box_system_modal);
    // Exit code 0, as for every ending in this file.
    end_process(0);
}

// The program's own file name: argument 0 without its folder.
std::string_view program_name() {
    // Returns an empty view when there is no argument 0, so the caption then ends in "- ".
    if (process_argument_count() < 1 || process_argument_vector()[0] == nullptr) return {};
    std::string_view path = process_argument_vector()[0];
    const auto separator = path.find_last_of("/\\");
    // Either separator counts: "dir\sub/demo" gives "demo".
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// Formats into a buffer of exactly the measured size, as the dialog texts always were.
template <typename... Arguments>
std::unique_ptr<char[]> format_text(const char* format, Arguments... arguments) {
    // snprintf with a null buffer only measures the text. A negative result or a failed nothrow
    // allocation yields nullptr, and report_error answers that by ending the process.
    const int length = std::snprintf(nullptr, 0, format, arguments...);
    if (length < 0) return nullptr;
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    if (text) std::snprintf(text.get(), static_cast<size_t>(length) + 1, format, arguments...);
    return text;
}

} // namespace

const char* error_message(int32_t number) {
    for (const auto& message : error_messages)
        if (message.number == number) return message.text;
    return "Unprintable error";
}

void raise_error(int32_t number) {
    if (is_fatal(number)) show_fatal_box_and_exit(number);
    int32_t none = 0;
    // Only replaces a 0, so the first error stays until report_error clears it. A number of 0 or
    // less is recorded as 5, Illegal function call. event_pending is set only when this call
    // recorded its own error.
    if (runtime_control.pending_error.compare_exchange_strong(none, number > 0 ? number : 5))
        runtime_control.event_pending.store(1);
}

void report_error(const ErrorLocation& error_location) {
    const int32_t number = runtime_control.pending_error.load();
    const bool critical = number >= first_critical_error && number <= last_critical_error;

    // A non-zero include line means the statement came from an included file, so that line and
    // file name are shown instead of the main-module line.
    const bool in_include = error_location.error_include_line != 0;
    const unsigned line = static_cast<unsigned>(in_include ? error_location.error_include_line
                                                           : error_location.error_line);
    const char* place = in_include ? error_location.error_include_file : "main module";
    const std::string name(program_name());

    auto text = format_text("Line: %u (in %s)\n%s%s", line, place, error_message(number),
                            critical ? "" : "\nContinue?");
    auto caption = format_text("%s%u - %s", critical ? "Critical Error #" : "Unhandled Error #",
                               static_cast<unsigned>(number), name.c_str());
    // If either allocation fails, the process ends without a box.
    if (!text || !caption) end_process(0);
    log_message(critical ? LogLevel::error : LogLevel::warning,
                std::string(caption.get()) + ": " + text.get());

    if (critical) {
        show_message_box(text.get(), caption.get(), message_box_ok);
        end_process(0);
    }
    const int answer =
        show_message_box(text.get(), caption.get(), message_box_yes_no | message_box_system_modal);
    // Answering No, or getting OK, stops the program: exit_now is set before the module thread is
    // parked. A dismissed box or a box that could not be shown falls through, like Yes, to
    // clearing the error and going on.
    if (answer == message_box_answer_no || answer == message_box_answer_ok) {
        runtime_control.exit_now.store(1);
        park_module_thread();
    }
    // Cleared last, so that raise_error can record the next error.
    runtime_control.pending_error.store(0);
}

int show_message_box(const char* text, const char* caption, uint32_t flags) {
    using platform::MessageBoxAnswer;
    // Only the yes_no and system_modal bits are read here; any other flag bits are ignored.
    const platform::MessageBoxRequest request{text, caption,
                                              (flags & message_box_yes_no)
                                                  ? platform::MessageBoxButtons::yes_no
                                                  : platform::MessageBoxButtons::ok,
                                              (flags & message_box_system_modal) != 0};
    switch (platform::show_message_box(request)) {
    case MessageBoxAnswer::ok:
        return message_box_answer_ok;
    case MessageBoxAnswer::yes:
        return message_box_answer_yes;
    case MessageBoxAnswer::no:
        return message_box_answer_no;
    case MessageBoxAnswer::dismissed:
        return message_box_dismissed;
    case MessageBoxAnswer::failed:
        break;
    }
    // Reached for failed and for any answer value the switch does not name.
    return message_box_failed;
}

void alert_text(const char* text) {
    // Logged as an error, with the "internal fault: " prefix, before the box is shown.
    log_message(LogLevel::error, std::string("internal fault: ") + text);
    show_message_box(text, "Alert", message_box_ok);
}

void alert_number(int32_t value) {
    // 100 bytes hold any int32_t in decimal, which is at most 11 characters including the sign.
    char text[100] = {};
    std::snprintf(text, sizeof text, "%d", value);
    alert_text(text);
}
