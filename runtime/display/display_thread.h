// The display thread: builds frames when pages change or the blink phase turns, and ends the
// process at shutdown.
#pragma once

#include <atomic>

// Where a shell command's run stands for the display.
enum class DisplaySuspend {
    running,         // no command runs: frames as usual
    command_started, // a command started: the display thread owes it one last frame
    suspended,       // the last frame is out: no frames until the command ends
};

// Writer: the command runner (command_started as a command starts, running as it ends, and it
// wakes the display thread each time). Reader and writer: the display thread, which answers
// command_started with one last frame and turns it into suspended; from then on it only
// sleeps 64 ms per pass until the word is running again.
inline std::atomic<DisplaySuspend> display_suspend{DisplaySuspend::running};

// The display thread's body. Never returns: it leaves its loop on a close request the program
// does not block or once the module has ended, and then runs the shutdown handshake.
[[noreturn]] void display_thread();
