// DebuggerState: everything the debugger client keeps between two hook calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// All fields start at zero or empty. The process's client keeps one for the whole run; tests
// make their own.
struct DebuggerState {
    // Connection and handshake.
    int32_t connection = 0; // the TCP handle, 0 = not connected
    bool disabled = false;  // debugging is over for this run
    int32_t connect_timeout_s = 0;
    std::string receive_buffer; // bytes received and not yet taken as frames
    bool window_reported = false;
    int64_t debugger_window = 0; // the debugger's window, received in "hwnd"
    int32_t breakpoint_count = 0;
    int32_t skip_count = 0;

    // Command loop. The line tables are indexed 0 to the line count; lines outside read clear.
    std::vector<uint8_t> breakpoints;
    std::vector<uint8_t> skip_lines;
    bool paused = false;
    bool stepping_over = false;
    int32_t step_level = 0;
    int32_t last_line = 0;
    int32_t run_to_line = 0;
    bool report_again = false;
    bool timers_paused = false;
    std::vector<std::string> call_stack = std::vector<std::string>(1001); // by debug_cells.level
    std::string call_stack_text;

    // Variables and watchpoints. A watch list is a run of entries, each the marker FF FF FF FF,
    // an int32 record length L and L bytes of record: the set-style request value as received
    // (its last field being the condition) followed by the condition's length as int32.
    std::string global_watches;
    std::string local_watches;
    std::string last_watch_hit;  // "g" or "l", then the record of the entry that matched last
    int32_t last_index_term = 0; // of the current hook call; echoed in "address read:"
};
