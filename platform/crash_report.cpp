// The crash line, written from the signal handler with async-signal-safe calls only.
#include "platform/crash_report.h"

#include <errno.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifdef POURCENTAGE_CRASH_BACKTRACE
#include <execinfo.h>
#endif

#include <array>
#include <cstring>

namespace platform {
namespace {

struct FaultSignal {
    int number;
    const char* name; // as the line shows it
};

constexpr std::array<FaultSignal, 6> fault_signals{{
    {SIGSEGV, "SIGSEGV (segmentation fault)"},
    {SIGBUS, "SIGBUS (bus error)"},
    {SIGILL, "SIGILL (illegal instruction)"},
    {SIGABRT, "SIGABRT (aborted)"},
    {SIGTRAP, "SIGTRAP (trace trap)"},
    {SIGSYS, "SIGSYS (bad system call)"},
}};

// The actions these signals had before, in the order of fault_signals: written once at
// installation, before any fault can come; read by the handler.
std::array<struct sigaction, fault_signals.size()> former_actions{};

// A line built in a fixed buffer: no allocation, no stdio.
class LineBuffer {
  public:
    void add(const char* text) {
        while (*text != '\0' && length_ < text_.size())
            text_[length_++] = *text++;
    }
    void add_number(long value) {
        char digits[24];
        std::size_t count = 0;
        unsigned long rest = value < 0 ? 0 : static_cast<unsigned long>(value);
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0 && count < sizeof digits);
        while (count > 0 && length_ < text_.size())
            text_[length_++] = digits[--count];
    }
    void write_to(int descriptor) const {
        std::size_t done = 0;
        while (done < length_) {
            const ssize_t written = write(descriptor, text_.data() + done, length_ - done);
            if (written <= 0) {
                if (written < 0 && errno == EINTR) continue;
                return; // nowhere to say it: the signal's action still runs
            }
            done += static_cast<std::size_t>(written);
        }
    }

  private:
    std::array<char, 256> text_{};
    std::size_t length_ = 0;
};

void write_backtrace() {
#ifdef POURCENTAGE_CRASH_BACKTRACE
    void* frames[64];
    const int count = backtrace(frames, static_cast<int>(std::size(frames)));
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
#endif
}

void on_fault(int signal_number, siginfo_t* info, void*) {
    const int saved_errno = errno;
    std::size_t index = 0;
    while (index < fault_signals.size() && fault_signals[index].number != signal_number)
        ++index;
    if (index == fault_signals.size()) return;

    char thread_name[17] = {}; // the kernel keeps 16 bytes with the terminator
    prctl(PR_GET_NAME, thread_name, 0, 0, 0);
    LineBuffer line;
    line.add(program_invocation_short_name);
    line.add(": ");
    line.add(fault_signals[index].name);
    line.add(" on thread ");
    line.add(thread_name);
    line.add(", task ");
    line.add_number(syscall(SYS_gettid));
    line.add("\n");
    line.write_to(STDERR_FILENO);
    write_backtrace();

    // The former action runs once this handler returns: a fault's instruction faults again;
    // a signal that was sent (kill, abort) is sent again and waits, blocked, until then.
    sigaction(signal_number, &former_actions[index], nullptr);
    if (info->si_code <= 0) raise(signal_number);
    errno = saved_errno;
}

} // namespace

void install_crash_report() {
#ifdef POURCENTAGE_CRASH_BACKTRACE
    // The first call loads the unwinder (a dlopen, which allocates): done here, not in the
    // handler.
    void* warm_up[1];
    backtrace(warm_up, 1);
#endif
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    for (std::size_t index = 0; index < fault_signals.size(); ++index) {
        struct sigaction former {};
        sigaction(fault_signals[index].number, nullptr, &former);
        if ((former.sa_flags & SA_SIGINFO) != 0 && former.sa_sigaction == on_fault)
            continue; // installed already
        former_actions[index] = former;
        sigaction(fault_signals[index].number, &action, nullptr);
    }
}

} // namespace platform
