// The calculator's executable: the runtime started with the calculator as its module.
#include "app/calculator.h"
#include "debugger/debugger_client.h"
#include "runtime/core/startup.h"

namespace {

// The program's name, the version from the build's POURCENTAGE_VERSION macro and the help text,
// all handed to program_main together with the module body.
constexpr ProgramDescription calculator_program{
    .name = "pourcentage",
    .version = POURCENTAGE_VERSION,
    .usage = R"(Usage: pourcentage [OPTION]... [-- ARGUMENT...]
A percentage calculator: type a whole percentage and Enter, then an amount and
Enter, and the amount increased by that percentage is shown.

Options:
  --scale N    draw the 640 x 400 screen N times larger (1 to 8); without it the
               scale follows the desktop's Xft.dpi resource (96 dpi: 1, 192: 2)
  --log-level LEVEL
               write the runtime's log up to LEVEL (error, warning, info or
               debug) to standard error; nothing is logged without it
  --terminal   run in this terminal (text, colours and keys through ncurses)
               instead of a window; needs no X display
  -h, --help   show this help and exit
  --version    show the version and exit
  --           end of the options; what follows is the program's command line

Keys: R starts a new calculation; Q or Esc ends the program, as does the
window's close button.

Environment:
  VELKDEBUGPORT  a loopback TCP port where a debugging front-end listens; when
                 set, the program connects to it at start-up
  DISPLAY        the X display to open the window on
  VERBOSE        a log level (as --log-level takes it), or any other value but 0
                 for debug; --log-level wins over it
  TERM           the terminal's type, for --terminal (its terminfo entry)

The options are taken off the command line before the program starts and are not
part of the command-line text the program sees.
)",
};

} // namespace

int main(int argc, char** argv) {
    // The debugger client's installer is registered before program_main runs, because
    // calculator_main ends the process and never returns, so nothing after that call would ever
    // take effect.
    set_debugger_starter(install_debugger_client);
    // The calculator module becomes the body program_main runs, and whatever program_main returns
    // becomes the process's exit status.
    return program_main(argc, argv, calculator_program, calculator_main);
}
