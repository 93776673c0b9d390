// The key stores under a window-side writer and a module-side reader running at once.
#include "platform/clock.h"
#include "runtime/input/key_reading.h"
#include "tests/input/key_pipeline_fixture.h"

#include <atomic>
#include <thread>

namespace {

namespace kc = key_code;

using KeyPipelineThreadsTest = KeyPipelineTest;

constexpr int32_t presses = 1'000'000;
// Keys with no character and no scan code: each reaches the key-hit queue as its own number,
// so the reader can tell every event apart. Press n is event 2n, its release event 2n + 1.
constexpr KeyCode first_code = 300000;

int64_t event_of(KeyCode code) {
    return code > 0 ? int64_t{code - first_code} * 2 : int64_t{-code - first_code} * 2 + 1;
}

void wait_for(const std::atomic<int64_t>& counter, int64_t at_least) {
    while (counter.load(std::memory_order_acquire) < at_least)
        std::this_thread::yield();
}

// A writer that never gets more than a full queue ahead: every event arrives exactly once,
// in order. Meanwhile the reader checks that a key held throughout stays held.
TEST_F(KeyPipelineThreadsTest, EveryEventArrivesOnceAndInOrderWhenTheQueueNeverOverflows) {
    key_down(kc::left_shift);
    key_hit_queue_clear();
    std::atomic<int64_t> events_read{0};
    std::atomic<bool> held_throughout{true};

    std::thread writer([&] {
        for (int32_t n = 0; n < presses; ++n) {
            wait_for(events_read, 2 * int64_t{n} + 2 - (key_hit_queue_slots - 1));
            key_down(first_code + n);
            key_up(first_code + n);
        }
    });
    int64_t expected = 0;
    int64_t wrong = 0;
    while (expected < 2 * int64_t{presses}) {
        const KeyCode code = read_key_hit();
        if (code == 0) {
            if (key_is_held(kc::left_shift) == 0) held_throughout = false;
            std::this_thread::yield();
            continue;
        }
        if (event_of(code) != expected) ++wrong;
        ++expected;
        events_read.store(expected, std::memory_order_release);
    }
    writer.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(read_key_hit(), 0);
    EXPECT_TRUE(held_throughout);
    key_up(kc::left_shift);
}

// A writer that never waits: the queue overflows and drops its oldest entries, but what the
// reader gets is still in order, never twice, and ends with the last event written.
TEST_F(KeyPipelineThreadsTest, AnOverflowingQueueLosesOnlyItsOldestEntries) {
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int32_t n = 0; n < presses; ++n) {
            key_down(first_code + n);
            key_up(first_code + n);
        }
        writing = false;
    });
    int64_t previous = -1;
    int64_t out_of_order = 0;
    int64_t read = 0;
    for (;;) {
        const bool writer_done = !writing.load();
        const KeyCode code = read_key_hit();
        if (code == 0) {
            if (writer_done) break;
            continue;
        }
        const int64_t event = event_of(code);
        if (event <= previous) ++out_of_order;
        previous = event;
        ++read;
    }
    writer.join();
    EXPECT_EQ(out_of_order, 0);
    EXPECT_EQ(previous, 2 * int64_t{presses} - 1);
    EXPECT_GE(read, int64_t{key_hit_queue_slots} - 1);
}

// Characters through the 15-key BIOS buffer with a writer that waits for room: each key is
// read once, in order, as its character and scan code.
TEST_F(KeyPipelineThreadsTest, TheBiosBufferDeliversEveryKeyOnceWhenTheWriterWaitsForRoom) {
    constexpr int64_t keys = 200'000;
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    std::atomic<int64_t> keys_read{0};
    std::thread writer([&] {
        for (int64_t n = 0; n < keys; ++n) {
            wait_for(keys_read, n + 1 - 15);
            key_down(letters[n % 26]);
            key_up(letters[n % 26]);
        }
    });
    int64_t wrong = 0;
    for (int64_t n = 0; n < keys;) {
        const KeyText key = take_key_text();
        if (key.length == 0) {
            std::this_thread::yield();
            continue;
        }
        if (key.length != 1 || key.bytes[0] != static_cast<uint8_t>(letters[n % 26])) ++wrong;
        ++n;
        keys_read.store(n, std::memory_order_release);
    }
    writer.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(take_key_text().length, 0);
}

// wait_for_key on the module side while another thread plays the window.
using WaitForKeyThreadsTest = KeyPipelineTest;

// The wait clears key_seen as it starts; the window side acts only after that.
void wait_until_the_wait_began() {
    while (key_seen.load() != 0)
        std::this_thread::yield();
}

TEST_F(WaitForKeyThreadsTest, AnUntimedWaitEndsAtAPressNotAtARelease) {
    key_down('r');
    std::atomic<bool> pressed{false};
    std::thread window([&] {
        wait_until_the_wait_began();
        key_up('r'); // a release: the wait goes on
        platform::sleep_ms(30);
        pressed = true;
        key_down('s');
    });
    runtime_control.event_pending = 1;
    wait_for_key(0, false);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(runtime_control.event_pending, 0) << "the event check ran while waiting";
    window.join();
}

TEST_F(WaitForKeyThreadsTest, APressTheRuntimeUsesUpStillEndsTheWait) {
    key_seen = 1;
    std::thread window([] {
        wait_until_the_wait_began();
        key_down(key_code::pause);
        key_down('t'); // resumes, and is used up too
    });
    wait_for_key(0, false);
    window.join();
    EXPECT_EQ(runtime_control.suspend_requested, 0);
    EXPECT_TRUE(all_key_hit_codes().empty());
}

TEST_F(WaitForKeyThreadsTest, ATimedWaitEndsWithoutAKey) {
    wait_for_key(1, true);
    EXPECT_EQ(key_seen, 0);
}

TEST_F(WaitForKeyThreadsTest, APendingErrorEndsTheWaitAtOnce) {
    runtime_control.pending_error = 5;
    wait_for_key(0, false); // would wait for ever for a key otherwise
    EXPECT_EQ(runtime_control.pending_error, 5);
}

} // namespace
