// The hand-over of message boxes between their askers and the terminal thread.
#include "runtime/terminal/terminal_dialog.h"

#include "platform/x11_window.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Guarded by lock: the waiting box, the answer, and whether a box is being asked at all.
std::mutex lock;
std::condition_variable changed;
bool asking = false;
std::optional<DialogBox> waiting_box;
std::optional<platform::MessageBoxAnswer> answer;

std::atomic<std::thread::id> terminal_thread{};

} // namespace

void mark_terminal_thread() {
    terminal_thread.store(std::this_thread::get_id());
}

platform::MessageBoxAnswer show_terminal_message_box(const platform::MessageBoxRequest& request) {
    if (std::this_thread::get_id() == terminal_thread.load())
        return platform::MessageBoxAnswer::failed;
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [] { return !asking; });
    asking = true;
    waiting_box = dialog_box_of(request);
    answer.reset();
    guard.unlock();
    platform::wake_window_thread();
    guard.lock();
    changed.wait(guard, [] { return answer.has_value(); });
    const platform::MessageBoxAnswer given = *answer;
    asking = false;
    answer.reset();
    changed.notify_all();
    return given;
}

std::optional<DialogBox> take_dialog_request() {
    const std::lock_guard<std::mutex> guard(lock);
    std::optional<DialogBox> box = std::move(waiting_box);
    waiting_box.reset();
    return box;
}

void give_dialog_answer(platform::MessageBoxAnswer given) {
    const std::lock_guard<std::mutex> guard(lock);
    answer = given;
    changed.notify_all();
}
