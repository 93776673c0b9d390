// The wake-up between threads: kept when given early, never lost, and a publication of data.
#include "runtime/core/wake_signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Long enough never to end a wait that a notification should have ended.
constexpr auto hang_limit = 10s;

TEST(WakeSignalThreads, ANotificationGivenBeforeTheWaitIsKeptOnceOnly) {
    WakeSignal wake;
    wake.notify();
    wake.notify();
    EXPECT_TRUE(wake.wait_for(hang_limit));
    EXPECT_FALSE(wake.wait_for(1ms)) << "two notifications before one wait count as one";
}

// Each round the writer changes plain data and then notifies; the reader waits for the change.
// A lost notification leaves the reader waiting to the hang limit and fails the round; data
// read without the wake-up's ordering is what ThreadSanitizer reports.
TEST(WakeSignalThreads, EveryNotificationReachesTheReaderWithTheDataWrittenBeforeIt) {
    constexpr int rounds = 2000;
    WakeSignal to_reader;
    WakeSignal to_writer;
    int shared_value = 0; // plain on purpose: only the wake-ups order its accesses
    std::thread writer([&] {
        for (int round = 1; round <= rounds; ++round) {
            shared_value = round;
            to_reader.notify();
            if (!to_writer.wait_for(hang_limit)) return;
        }
    });
    int rounds_seen = 0;
    for (int round = 1; round <= rounds; ++round) {
        if (!to_reader.wait_for(hang_limit)) break;
        if (shared_value != round) break;
        ++rounds_seen;
        to_writer.notify();
    }
    writer.join();
    EXPECT_EQ(rounds_seen, rounds);
}

TEST(WakeSignalThreads, ManyWritersAtOnceNeverLeaveTheReaderAsleep) {
    constexpr int writer_count = 4;
    constexpr int notifications_each = 5000;
    WakeSignal wake;
    std::atomic<int> given{0};
    std::vector<std::thread> writers;
    for (int writer = 0; writer < writer_count; ++writer)
        writers.emplace_back([&] {
            for (int i = 0; i < notifications_each; ++i) {
                given.fetch_add(1);
                wake.notify();
            }
        });
    // Whenever fewer were given than all, a notification is still to come, so the wait ends.
    bool hung = false;
    while (given.load() < writer_count * notifications_each && !hung)
        hung = !wake.wait_for(hang_limit);
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_FALSE(hung);
}

} // namespace
