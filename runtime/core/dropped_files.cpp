// The latest drop, written by the window thread and read by the program's thread.
#include "runtime/core/dropped_files.h"

#include <mutex>

namespace {

// Writer: the window thread. Readers: any thread, under the lock; a drop is a handful of
// paths, copied whole.
struct LatestDrop {
    std::mutex lock;
    DroppedFiles files;
};
LatestDrop latest;

} // namespace

void remember_dropped_files(std::vector<std::string> paths) {
    std::lock_guard hold(latest.lock);
    ++latest.files.drop_number;
    latest.files.paths = std::move(paths);
}

DroppedFiles latest_dropped_files() {
    std::lock_guard hold(latest.lock);
    return latest.files;
}
