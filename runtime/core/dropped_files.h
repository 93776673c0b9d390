// The files of the latest drop on the program window, kept for the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DroppedFiles {
    uint32_t drop_number = 0;       // drops received so far; 0 before the first
    std::vector<std::string> paths; // in the order dropped, as the file system names them
};

// Window thread (the window hook for dropped files): the drop's files replace those of the
// earlier drop, which is finished with.
void remember_dropped_files(std::vector<std::string> paths);

// Any thread (the program's services): a copy of the latest drop.
DroppedFiles latest_dropped_files();
