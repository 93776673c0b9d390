// The rate limiter the connect loop and the pause loop share.
#include "debugger/rate_limit.h"

#include "platform/clock.h"
#include "runtime/core/errors.h"
#include "runtime/core/event_check.h"

namespace {

constexpr int32_t illegal_function_call = 5;
constexpr int64_t slice_ms = 9;
constexpr int64_t short_rest_ms = 10;
// Further behind than this and the limiter starts afresh rather than catching up.
constexpr int64_t catch_up_slack_ms = 32;

// When the last pass began; 0 before the first. One mark for the whole program.
int64_t last_pass_ms = 0;

} // namespace

void rate_limit(int32_t passes_per_second) {
    // A positive rate gives a period of at most 1000 ms, well inside the 60000 ms allowed.
    if (passes_per_second <= 0) {
        raise_error(illegal_function_call);
        return;
    }
    const int64_t period_ms = 1000 / passes_per_second;
    int64_t now_ms = platform::elapsed_ms();
    if (last_pass_ms == 0 || last_pass_ms > now_ms) {
        last_pass_ms = now_ms;
        return;
    }
    while (now_ms - last_pass_ms < period_ms) {
        const int64_t rest_ms = period_ms - (now_ms - last_pass_ms);
        if (rest_ms < short_rest_ms) {
            platform::sleep_ms(rest_ms < 1 ? 1 : rest_ms);
        } else {
            platform::sleep_ms(slice_ms);
            event_check(0, 0, nullptr);
        }
        now_ms = platform::elapsed_ms();
    }
    if (now_ms - last_pass_ms > period_ms + catch_up_slack_ms)
        last_pass_ms = now_ms;
    else
        last_pass_ms += period_ms;
}
