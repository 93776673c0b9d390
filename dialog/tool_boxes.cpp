// zenity and xmessage started with posix_spawnp, their exit status read as the answer.
#include "dialog/tool_boxes.h"

#include "platform/dialog_process_protocol.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// xmessage exits with the value of the pressed button; these are far from its own statuses.
constexpr int xmessage_yes = 101;
constexpr int xmessage_no = 102;

// Runs the tool with `arguments`, feeding `input` to its standard input when there is one;
// its exit status, or nothing when it could not be started or did not exit normally.
std::optional<int> run_tool(const std::vector<std::string>& arguments, const char* input) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int input_pipe[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input != nullptr && pipe(input_pipe) == 0) {
        posix_spawn_file_actions_adddup2(&actions, input_pipe[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, input_pipe[0]);
        posix_spawn_file_actions_addclose(&actions, input_pipe[1]);
    }
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (input_pipe[0] >= 0) {
        close(input_pipe[0]);
        if (spawned == 0) {
            // The text is a few hundred bytes at most: the pipe's buffer takes it whole.
            [[maybe_unused]] const ssize_t written =
                write(input_pipe[1], input, std::strlen(input));
        }
        close(input_pipe[1]);
    }
    if (spawned != 0) return std::nullopt;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace

DialogAnswer show_zenity_box(const DialogRequest& request) {
    std::vector<std::string> arguments{"zenity", "--no-markup",
                                       std::string("--title=") + request.caption,
                                       std::string("--text=") + request.text};
    if (request.yes_no) {
        arguments.insert(arguments.begin() + 1,
                         {"--question", "--ok-label=Yes", "--cancel-label=No"});
    } else {
        arguments.insert(arguments.begin() + 1, "--error");
    }
    const std::optional<int> status = run_tool(arguments, nullptr);
    // 0 is the first button, 1 the second or the window closed; anything else is a failure.
    if (!status || *status > 1) return std::nullopt;
    if (!request.yes_no) return dialog_process::status_ok;
    return *status == 0 ? dialog_process::status_yes : dialog_process::status_no;
}

DialogAnswer show_xmessage_box(const DialogRequest& request) {
    // The text goes through standard input, so no text is ever taken for an option.
    const std::string buttons = request.yes_no ? "Yes:" + std::to_string(xmessage_yes) +
                                                     ",No:" + std::to_string(xmessage_no)
                                               : "OK:" + std::to_string(xmessage_yes);
    const std::optional<int> status =
        run_tool({"xmessage", "-title", request.caption, "-buttons", buttons, "-default",
                  request.yes_no ? "Yes" : "OK", "-center", "-file", "-"},
                 request.text);
    if (status == xmessage_yes)
        return request.yes_no ? dialog_process::status_yes : dialog_process::status_ok;
    if (status == xmessage_no) return dialog_process::status_no;
    return std::nullopt;
}
