// CHECK_INVARIANT: a stated invariant checked in the Debug and sanitizer builds, off in the shipped
// build.
#pragma once

// The build defines POURCENTAGE_CHECK_INVARIANTS in the Debug build and every sanitizer build.
// The shipped builds (Release, RelWithDebInfo) compile the condition but never evaluate it,
// so a check costs nothing there and its names still count as used.
#ifdef POURCENTAGE_CHECK_INVARIANTS
inline constexpr bool invariants_checked = true;
#else
inline constexpr bool invariants_checked = false;
#endif

namespace platform {
// Prints "file:line: invariant broken: what" to standard error and aborts the process.
[[noreturn]] void invariant_broken(const char* file, int line, const char* what);
} // namespace platform

#define CHECK_INVARIANT(condition)                                                                 \
    do {                                                                                           \
        if constexpr (invariants_checked) {                                                        \
            if (!(condition)) platform::invariant_broken(__FILE__, __LINE__, #condition);          \
        } else {                                                                                   \
            static_cast<void>(sizeof(condition));                                                  \
        }                                                                                          \
    } while (false)
