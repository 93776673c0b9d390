// The pause handshake: the answerer stands still from its answer to the release, the data the
// two sides share passes between them in order, and an ended answerer keeps nobody waiting.
#include "runtime/core/pause_handshake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(PauseHandshakeThreads, StatesFollowRequestAnswerAndRelease) {
    PauseHandshake pause;
    EXPECT_TRUE(pause.idle());
    EXPECT_FALSE(pause.answer()) << "nothing asked: the answerer runs on";

    pause.request();
    EXPECT_TRUE(pause.requested());
    EXPECT_FALSE(pause.acknowledged());
    EXPECT_TRUE(pause.answer());
    EXPECT_TRUE(pause.acknowledged());
    EXPECT_TRUE(pause.paused());
    pause.request();
    EXPECT_TRUE(pause.paused()) << "asking again does not undo the answer";
    EXPECT_TRUE(pause.answer()) << "still paused until released";

    pause.release();
    EXPECT_TRUE(pause.idle());
    EXPECT_FALSE(pause.answer());
}

TEST(PauseHandshakeThreads, AnAnswererThatEndedAcknowledgesEveryRequestAtOnce) {
    PauseHandshake pause;
    pause.request();
    pause.answer_for_good();
    EXPECT_TRUE(pause.acknowledged()) << "a requester already waiting is let go";
    pause.release();
    pause.answer_for_good();
    pause.request();
    EXPECT_TRUE(pause.acknowledged()) << "a later request is answered at once";
}

// The answerer changes plain data on every pass it is not paused; the requester, between its
// acknowledgement and its release, reads that data twice and finds it still. A pause that let
// the answerer run on changes it (or is what ThreadSanitizer reports as a race).
TEST(PauseHandshakeThreads, TheAnswererStandsStillFromItsAnswerToTheRelease) {
    constexpr int rounds = 300;
    PauseHandshake pause;
    std::atomic<bool> done{false};
    long passes = 0; // plain data: only the pause keeps the two threads apart
    std::thread answerer([&] {
        while (!done.load()) {
            if (!pause.answer()) ++passes;
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < rounds; ++round) {
        pause.request();
        while (!pause.acknowledged())
            std::this_thread::yield();
        const long seen = passes;
        std::this_thread::yield();
        EXPECT_EQ(passes, seen) << "round " << round;
        passes = seen + 1000;
        pause.release();
    }
    done = true;
    answerer.join();
    EXPECT_GE(passes, long{rounds} * 1000);
}

} // namespace
