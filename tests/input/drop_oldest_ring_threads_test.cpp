// The drop-oldest ring: a full ring keeps the newest entries in order, and a writer and a
// reader running at once never see an entry twice, out of order or torn.
#include "platform/drop_oldest_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

template <typename Ring>
std::vector<uint32_t> take_all(Ring& ring) {
    std::vector<uint32_t> taken;
    while (const std::optional<uint32_t> entry = ring.take())
        taken.push_back(*entry);
    return taken;
}

TEST(DropOldestRingThreads, AFullRingDropsItsOldestEntries) {
    struct Case {
        int pushed;
        std::vector<uint32_t> kept;
    };
    // A ring of 4 slots holding 3 entries at most.
    for (const Case& c : std::vector<Case>{{0, {}}, {2, {1, 2}}, {3, {1, 2, 3}}, {7, {5, 6, 7}}}) {
        DropOldestRing<uint32_t, 4, 3> ring;
        for (uint32_t entry = 1; entry <= static_cast<uint32_t>(c.pushed); ++entry)
            ring.push(entry);
        EXPECT_EQ(ring.waiting(), c.kept.size()) << c.pushed << " pushed";
        EXPECT_EQ(take_all(ring), c.kept) << c.pushed << " pushed";
    }
}

TEST(DropOldestRingThreads, NewestWaitingAndClearSeeOnlyWaitingEntries) {
    DropOldestRing<uint32_t, 4> ring;
    EXPECT_EQ(ring.newest_waiting(), std::nullopt);
    ring.push(8);
    ring.push(9);
    EXPECT_EQ(ring.newest_waiting(), 9u);
    ring.clear();
    EXPECT_EQ(ring.waiting(), 0u);
    EXPECT_EQ(ring.newest_waiting(), std::nullopt) << "a taken entry is no longer waiting";
    ring.push(10);
    EXPECT_EQ(take_all(ring), std::vector<uint32_t>{10});
}

// The writer pushes 1, 2, 3 ... into a small ring much faster than the reader takes, so most
// entries are dropped while the reader reads; the reader also empties the ring now and then.
// Whatever it takes must rise strictly (no entry twice, none out of order, none torn), and
// once the writer is done the newest entry is still there to be taken.
TEST(DropOldestRingThreads, AWriterAndAReaderAtOnceKeepTheOrderOfTheEntries) {
    constexpr uint32_t written = 200000;
    DropOldestRing<uint32_t, 16> ring;
    std::atomic<bool> writer_done{false};
    std::thread writer([&] {
        for (uint32_t entry = 1; entry <= written; ++entry)
            ring.push(entry);
        writer_done = true;
    });
    uint32_t last = 0;
    int out_of_order = 0;
    for (int pass = 0; !writer_done.load() || ring.waiting() != 0; ++pass) {
        if (pass % 97 == 96) ring.clear();
        if (const std::optional<uint32_t> entry = ring.take()) {
            if (*entry <= last) ++out_of_order;
            last = *entry;
        }
    }
    writer.join();
    EXPECT_EQ(out_of_order, 0);
    ring.push(written + 1);
    EXPECT_EQ(take_all(ring), std::vector<uint32_t>{written + 1});
}

} // namespace
