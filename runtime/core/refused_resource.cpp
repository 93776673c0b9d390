// One line naming the refused resource and its likely cause, then status 1.
#include "runtime/core/refused_resource.h"

#include "platform/standard_streams.h"
#include "runtime/terminal/terminal_restore.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>

namespace {

bool limited(int resource) {
    rlimit limit{};
    return getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// A thread that cannot be made fails with EAGAIN both when the process limit is reached and
// when its stack cannot be mapped under a memory limit; memory alone fails with ENOMEM.
std::string_view likely_limit(int error_number) {
    const bool memory_limited = limited(RLIMIT_AS) || limited(RLIMIT_DATA);
    // The system does not hold its administrator to the process limit.
    if (error_number == EAGAIN && getuid() != 0 && limited(RLIMIT_NPROC))
        return " (the process limit may be too low)";
    if ((error_number == EAGAIN || error_number == ENOMEM) && memory_limited)
        return " (the memory limit may be too low)";
    return {};
}

} // namespace

void end_for_refused_resource(std::string_view what, std::string_view reason, int error_number) {
    // Threads short of the same resource fail together: the first one's line is the one
    // written, the others wait for it to end the process.
    static std::atomic<bool> ending{false};
    if (ending.exchange(true)) {
        for (;;)
            pause();
    }
    restore_terminal();
    // Built without allocating: memory may be what ran out.
    char line[512];
    const std::string_view limit = likely_limit(error_number);
    const int length =
        std::snprintf(line, sizeof line, "cannot %.*s: %.*s%.*s\n", static_cast<int>(what.size()),
                      what.data(), static_cast<int>(reason.size()), reason.data(),
                      static_cast<int>(limit.size()), limit.data());
    if (length > 0)
        platform::write_to_standard_error(
            {line, std::min(static_cast<std::size_t>(length), sizeof line - 1)});
    // Not handed to the window thread as orderly ends are: the window thread may be the one
    // waiting above, and nothing FreeGLUT would tear down needs it.
    std::fflush(nullptr);
    _exit(1);
}

void end_for_refused_resource(std::string_view what, int error_number) {
    end_for_refused_resource(what, std::strerror(error_number), error_number);
}

void end_for_refused_resource_when_unhandled() {
    static const std::terminate_handler standard_ending = std::get_terminate();
    std::set_terminate([] {
        try {
            if (const std::exception_ptr unhandled = std::current_exception())
                std::rethrow_exception(unhandled);
        } catch (const std::bad_alloc&) {
            end_for_refused_resource("allocate memory", ENOMEM);
        } catch (const std::system_error& refused) {
            // The runtime's own system errors come from making threads alone.
            end_for_refused_resource("start a thread", refused.code().value());
        } catch (...) {
        }
        standard_ending();
    });
}
