// The wake-up between threads: an atomic pending flag, and a condition variable for the wait.
#include "runtime/core/wake_signal.h"

// The flag is set before the lock is taken to notify, and the reader tests it while holding
// the lock, so a notification either is seen by that test or reaches the reader's wait.
void WakeSignal::notify() {
    if (pending_.exchange(true)) return;
    std::lock_guard held(lock_);
    notified_.notify_one();
}

bool WakeSignal::wait_until(std::chrono::steady_clock::time_point deadline) {
    if (pending_.exchange(false)) return true;
    std::unique_lock held(lock_);
    notified_.wait_until(held, deadline, [this] { return pending_.load(); });
    return pending_.exchange(false);
}
