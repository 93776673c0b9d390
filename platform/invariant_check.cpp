// What a broken invariant does: one line on standard error, then abort.
#include "platform/invariant_check.h"

#include <cstdio>
#include <cstdlib>

[[noreturn]] void platform::invariant_broken(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}
