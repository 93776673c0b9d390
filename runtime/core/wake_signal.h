// A wake-up one thread waits on and others give: the runtime's threads sleep on these instead
// of polling at a fixed period.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// One reader thread waits; any number of writer threads notify. A notification given while
// the reader is not waiting is kept (once, however many were given) and ends the reader's
// next wait at once, so a wake-up given just before the reader starts to wait is never lost.
// Each declaration names its writer and reader threads.
class WakeSignal {
  public:
    // Writer side, any thread. Cheap when a notification is already pending: no lock is taken.
    void notify();

    // Reader side: waits until notified or until the deadline (steady clock); true when
    // notified. Takes the pending notification either way.
    bool wait_until(std::chrono::steady_clock::time_point deadline);
    bool wait_for(std::chrono::steady_clock::duration timeout) {
        return wait_until(std::chrono::steady_clock::now() + timeout);
    }

  private:
    std::atomic<bool> pending_{false};
    std::mutex lock_;
    std::condition_variable notified_;
};
