// Checks the printed form of every single-precision bit pattern against the printf reference.
//
// usage: check_all_singles [threads [first_pattern last_pattern]]
// Patterns are hexadecimal and the range is inclusive; by default all 2^32 patterns on two
// threads. Prints every difference (up to 20), the count and the time taken.

#include "runtime/values/number_text.h"

#include "tests/values/number_text_reference.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Threads claim 2^20 patterns at a time, so the full range is 4096 chunks.
constexpr uint64_t chunk_size = 1 << 20;
constexpr uint64_t differences_shown = 20;

// Shared by all threads: next_chunk hands out chunk indices in order, and the two counts add up
// every thread's results.
std::atomic<uint64_t> next_chunk{0};
std::atomic<uint64_t> difference_count{0};
std::atomic<uint64_t> checked_count{0};
std::mutex print_mutex;

// Checks the patterns in [first, end). The loop ends once the claimed chunk starts at or past end.
void check_patterns(uint64_t first, uint64_t end) {
    char out[number_text_max_length];
    for (;;) {
        // fetch_add gives each chunk index to exactly one thread; from first 0x3F800000, chunk 3
        // starts at 0x3FB00000.
        const uint64_t start = first + next_chunk.fetch_add(1) * chunk_size;
        if (start >= end) return;
        // The last chunk is cut short at end.
        const uint64_t stop = std::min(start + chunk_size, end);
        for (uint64_t pattern = start; pattern < stop; ++pattern) {
            const float value = std::bit_cast<float>(static_cast<uint32_t>(pattern));
            const std::string actual(out, format_single(value, out));
            const std::string expected = number_text_reference::single_text(value);
            if (actual == expected) continue;
            // Every difference is counted, but only the first 20 in numbering order are printed.
            if (difference_count.fetch_add(1) < differences_shown) {
                std::lock_guard lock(print_mutex);
                std::printf("0x%08x printed [%s], reference [%s]\n", static_cast<uint32_t>(pattern),
                            actual.c_str(), expected.c_str());
            }
        }
        // done is the total after this chunk is added. Progress shows when done lands within one
        // chunk past a multiple of 2^28, about 16 times over the full range.
        const uint64_t done = checked_count.fetch_add(stop - start) + (stop - start);
        if (done % (256 * chunk_size) < chunk_size) {
            std::lock_guard lock(print_mutex);
            std::printf("checked %llu patterns\n", static_cast<unsigned long long>(done));
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // Pattern bounds are read only when both are given; one bound alone is ignored. Text that atoi
    // cannot read gives 0 threads, which is rejected below.
    const int thread_count = argc > 1 ? std::atoi(argv[1]) : 2;
    const uint64_t first = argc > 3 ? std::strtoull(argv[2], nullptr, 16) : 0;
    // The last pattern is inclusive, so end is one past it.
    const uint64_t end = argc > 3 ? std::strtoull(argv[3], nullptr, 16) + 1 : uint64_t{1} << 32;
    // Rejects a reversed range and a last pattern above 0xFFFFFFFF.
    if (thread_count < 1 || first >= end || end > (uint64_t{1} << 32)) {
        std::fprintf(stderr, "usage: %s [threads [first_pattern last_pattern]]\n", argv[0]);
        return 2;
    }

    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < thread_count; ++i)
        threads.emplace_back(check_patterns, first, end);
    for (auto& thread : threads)
        thread.join();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;

    std::printf("patterns 0x%08llx to 0x%08llx: %llu checked, %llu differences, %.1f s on %d "
                "threads\n",
                static_cast<unsigned long long>(first), static_cast<unsigned long long>(end - 1),
                static_cast<unsigned long long>(checked_count.load()),
                static_cast<unsigned long long>(difference_count.load()), elapsed.count(),
                thread_count);
    // Exit code 1 means differences were found, 2 means bad usage.
    return difference_count.load() == 0 ? 0 : 1;
}
