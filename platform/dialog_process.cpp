// The dialog executable started with posix_spawn in a process group of its own.
#include "platform/dialog_process.h"

#include "platform/directories.h"
#include "platform/x11_window.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// Where the dialog executable may be, from the running one's folder: beside it (the build
// folder) or in ../libexec/pourcentage (an installed system, where a program's helpers live).
std::vector<std::string> dialog_candidates() {
    const std::optional<std::string> executable = executable_path();
    if (!executable) return {};
    const auto cut = executable->find_last_of('/');
    if (cut == std::string::npos) return {};
    const std::string folder = executable->substr(0, cut + 1);
    return {folder + dialog_process::executable_name,
            folder + "../libexec/pourcentage/" + dialog_process::executable_name};
}

// The child starts with every signal unblocked and at its default action, whatever this
// thread blocks or ignores, in a process group of its own so that it can take the tools it
// starts with it when it ends.
class SpawnAttributes {
  public:
    SpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        posix_spawnattr_setpgroup(&attributes_, 0);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                   POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

std::optional<pid_t> spawn_dialog(char* const* argv) {
    const SpawnAttributes attributes;
    pid_t child = 0;
    for (const std::string& candidate : dialog_candidates()) {
        if (access(candidate.c_str(), X_OK) == 0 &&
            posix_spawn(&child, candidate.c_str(), nullptr, attributes.get(), argv, environ) == 0)
            return child;
    }
    if (posix_spawnp(&child, dialog_process::executable_name, nullptr, attributes.get(), argv,
                     environ) == 0)
        return child;
    return std::nullopt;
}

} // namespace

std::optional<int> run_dialog_process(const MessageBoxRequest& request) {
    // The dialog ends when the thread that started it does (PR_SET_PDEATHSIG follows the
    // thread): the runtime's threads live as long as the process.
    std::string arguments[] = {
        dialog_process::executable_name,
        request.buttons == MessageBoxButtons::yes_no ? dialog_process::buttons_yes_no
                                                     : dialog_process::buttons_ok,
        request.keep_on_top ? dialog_process::placement_on_top : dialog_process::placement_normal,
        std::to_string(program_window_id().value_or(0)),
        std::to_string(getpid()),
        request.caption,
        request.text,
    };
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const std::optional<pid_t> child = spawn_dialog(argv.data());
    if (!child) return std::nullopt;
    int status = 0;
    while (waitpid(*child, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace platform
