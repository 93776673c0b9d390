// One message box as the dialog executable received it on its command line.
#pragma once

#include <cstdint>
#include <optional>

struct DialogRequest {
    bool yes_no = false;       // Yes and No buttons; otherwise a single OK
    bool keep_on_top = false;  // kept above the other windows
    uint64_t owner_window = 0; // the program window's X id, 0 for none
    const char* caption = "";
    const char* text = "";
};

// The answer as an exit status of the dialog protocol, or nothing when this way of showing a
// box did not work (the next one is tried).
using DialogAnswer = std::optional<int>;
