// A locked row table added to, read and freed from several threads at once.
#include "runtime/core/handle_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace {

struct Row {
    int64_t owner;
    int64_t number;
    int64_t uses;
};

// Each worker keeps a few rows, stamps each with its own id and number, checks the stamp on
// every read, and frees its oldest row. A row handed to two workers at once, a non-zero new
// row or a row that moved shows up as a wrong stamp.
void work(HandleTable* table, int64_t owner, int rounds, int& faults) {
    std::deque<std::pair<int64_t, Row*>> held;
    for (int round = 0; round < rounds; ++round) {
        const int64_t number = table_add(table);
        auto* row = static_cast<Row*>(table_get(table, number));
        if (number == 0 || row == nullptr || row->owner != 0 || row->uses != 0) {
            ++faults;
            continue;
        }
        *row = {owner, number, 1};
        held.emplace_back(number, row);
        for (auto& [held_number, held_row] : held) {
            auto* again = static_cast<Row*>(table_get(table, held_number));
            if (again != held_row || again->owner != owner || again->number != held_number ||
                table_row_number(table, again) != held_number)
                ++faults;
            else
                ++again->uses;
        }
        if (held.size() > static_cast<std::size_t>(1 + round % 9)) {
            if (table_free(table, held.front().first) != -1) ++faults;
            held.pop_front();
        }
    }
    for (auto& [number, row] : held)
        if (table_free(table, number) != -1) ++faults;
}

TEST(HandleTableThreads, LockedTableServesSeveralThreadsWithoutSharingARow) {
    HandleTable* table = table_create_locked(sizeof(Row));
    constexpr int workers = 4;
    constexpr int rounds = 3000;
    std::vector<int> faults(workers, 0);
    std::vector<std::thread> threads;
    for (int worker = 0; worker < workers; ++worker)
        threads.emplace_back(work, table, worker + 1, rounds, std::ref(faults[worker]));
    for (auto& thread : threads)
        thread.join();

    for (int worker = 0; worker < workers; ++worker)
        EXPECT_EQ(faults[worker], 0) << worker;
    // Every row was given back: all of them are free and the next add reuses one.
    const int64_t highest = table->highest_row.load();
    EXPECT_LE(highest, workers * 10);
    for (int64_t number = 1; number <= highest; ++number)
        EXPECT_EQ(table_get(table, number), nullptr) << number;
    const int64_t reused = table_add(table);
    EXPECT_GE(reused, 1);
    EXPECT_LE(reused, highest);
    table_destroy(table);
}

} // namespace
