// The window title and its hand-over from the module thread to the window thread.
#include "runtime/core/window_title.h"

#include "platform/x11_window.h"
#include "runtime/core/control.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace {

// window_title is the NUL-terminated copy of the last title, exactly length + 1 bytes;
// title_generation counts the titles set, shown_generation the last one the window took.
std::mutex title_lock;
std::unique_ptr<char[]> window_title;
uint64_t title_generation = 0;
uint64_t shown_generation = 0;

} // namespace

void set_window_title(const StringDesc* title) {
    if (runtime_control.pending_error.load() != 0) return;
    const size_t length = title != nullptr ? static_cast<size_t>(title->length) : 0;
    auto copy = std::make_unique<char[]>(length + 1);
    if (length > 0) std::memcpy(copy.get(), title->text, length);
    copy[length] = '\0';
    {
        std::lock_guard lock(title_lock);
        window_title = std::move(copy);
        ++title_generation;
    }
    platform::wake_window_thread(); // which shows the new title
}

std::string initial_window_title() {
    std::lock_guard lock(title_lock);
    shown_generation = title_generation;
    return window_title ? std::string(window_title.get()) : std::string("Untitled");
}

std::optional<std::string> take_window_title_change() {
    std::lock_guard lock(title_lock);
    if (shown_generation == title_generation) return std::nullopt;
    shown_generation = title_generation;
    return std::string(window_title.get());
}
