// The dialog executable: shows one message box for the program that started it and answers
// with its exit status. The program starts it with exec rather than showing boxes in a fork
// of itself, whose other threads may hold Xlib's locks.
#include "dialog/dialog_request.h"
#include "dialog/font_box.h"
#include "dialog/sdl_box.h"
#include "dialog/tool_boxes.h"
#include "platform/dialog_process_protocol.h"

#include <X11/Xlib.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The box and the tools showing it run in this process's group (the program starts it as a
// group of its own): the whole group goes when the program does.
void end_whole_group(int) {
    if (getpgrp() == getpid()) kill(0, SIGKILL);
    _exit(dialog_process::status_failed);
}

void end_with_parent(pid_t parent) {
    signal(SIGTERM, end_whole_group);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have gone before the line above ran.
    if (getppid() != parent) end_whole_group(0);
}

// A window that vanished (the program window as it closes) is no reason to end without an
// answer, as Xlib's default handler would; a lost X server ends the box without one.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}
int end_on_lost_display(Display*) {
    _exit(dialog_process::status_failed);
}

std::optional<DialogRequest> parse_request(char** arguments) {
    DialogRequest request;
    if (std::strcmp(arguments[0], dialog_process::buttons_yes_no) == 0) {
        request.yes_no = true;
    } else if (std::strcmp(arguments[0], dialog_process::buttons_ok) != 0) {
        return std::nullopt;
    }
    request.keep_on_top = std::strcmp(arguments[1], dialog_process::placement_on_top) == 0;
    char* end = nullptr;
    request.owner_window = std::strtoull(arguments[2], &end, 10);
    if (*end != '\0') return std::nullopt;
    request.caption = arguments[4];
    request.text = arguments[5];
    return request;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != dialog_process::argument_count + 1) {
        std::fprintf(stderr,
                     "usage: %s ok|yes-no on-top|normal OWNER-WINDOW PARENT-PID CAPTION TEXT\n",
                     argv[0]);
        return dialog_process::status_failed;
    }
    end_with_parent(static_cast<pid_t>(std::atol(argv[4])));
    const std::optional<DialogRequest> request = parse_request(argv + 1);
    if (!request) return dialog_process::status_failed;
    XSetErrorHandler(ignore_x_error);
    XSetIOErrorHandler(end_on_lost_display);

    // The last way needs nothing but the X server: no core fonts, no other program.
    for (const auto show : {show_sdl_box, show_zenity_box, show_xmessage_box, show_font_box}) {
        if (const DialogAnswer answer = show(*request)) return *answer;
    }
    return dialog_process::status_failed;
}
