// The window title and its hand-over from the module thread to the window thread.
#include "runtime/core/window_title.h"

#include "platform/x11_window.h"
#include "runtime/core/control.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Written by the module thread (set_window_title), read by the window thread, both under lock.
struct TitleHandOver {
    std::mutex lock;
    // The NUL-terminated copy of the last title, exactly length + 1 bytes.
    std::unique_ptr<char[]> text;
    uint64_t generation = 0;       // titles set
    uint64_t shown_generation = 0; // the last one the window took
};
TitleHandOver title_hand_over;

} // namespace

void set_window_title(const StringDesc* title) {
    if (runtime_control.pending_error.load() != 0) return;
    const size_t length = title != nullptr ? static_cast<size_t>(title->length) : 0;
    auto copy = std::make_unique<char[]>(length + 1);
    if (length > 0) std::memcpy(copy.get(), title->text, length);
    copy[length] = '\0';
    {
        std::lock_guard lock(title_hand_over.lock);
        title_hand_over.text = std::move(copy);
        ++title_hand_over.generation;
    }
    platform::wake_window_thread(); // which shows the new title
}

std::string initial_window_title() {
    std::lock_guard lock(title_hand_over.lock);
    title_hand_over.shown_generation = title_hand_over.generation;
    return title_hand_over.text ? std::string(title_hand_over.text.get()) : std::string("Untitled");
}

std::optional<std::string> take_window_title_change() {
    std::lock_guard lock(title_hand_over.lock);
    if (title_hand_over.shown_generation == title_hand_over.generation) return std::nullopt;
    title_hand_over.shown_generation = title_hand_over.generation;
    return std::string(title_hand_over.text.get());
}
