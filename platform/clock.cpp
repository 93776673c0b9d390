// Elapsed time from CLOCK_MONOTONIC, sleeps with nanosleep, wall clock and localtime_r.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>
#include <sched.h>

namespace platform {
namespace {

int64_t monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// The first reading, whoever asks first; safe to use from other units' static initialisers.
int64_t process_start_ms() {
    static const int64_t start_ms = monotonic_ms();
    return start_ms;
}

// Taken during static initialisation, so that elapsed time counts from the process's start.
[[maybe_unused]] const int64_t start_taken_ms = process_start_ms();

} // namespace

int64_t elapsed_ms() {
    return monotonic_ms() - process_start_ms();
}

void sleep_ms(int64_t duration_ms) {
    if (duration_ms <= 0) {
        sched_yield();
        return;
    }
    timespec remaining{static_cast<time_t>(duration_ms / 1000),
                       static_cast<long>(duration_ms % 1000) * 1'000'000};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

std::optional<WallClockTime> wall_clock_now() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
    return WallClockTime{static_cast<int64_t>(now.tv_sec), static_cast<int64_t>(now.tv_nsec)};
}

std::optional<LocalTime> local_time_of_day(int64_t epoch_seconds) {
    const time_t moment = static_cast<time_t>(epoch_seconds);
    tm local{};
    if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
    return LocalTime{local.tm_hour, local.tm_min, local.tm_sec};
}

} // namespace platform
