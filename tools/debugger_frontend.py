#!/usr/bin/env python3
"""Debugs the calculator from a terminal: starts it with a loopback debugging connection and
offers a command shell (breakpoints, stepping, variables, watchpoints).
    python3 tools/debugger_frontend.py [--program PATH] [--breakpoint LINE]... [--paused]
                                       [--script FILE] [-- PROGRAM ARGUMENTS]
Commands come from the terminal, or from a file with --script (one command a line)."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from debug_peer.calculator import (  # noqa: E402
    DATA_NAME, ProgramDataMissing, data_path, load_program_data)
from debug_peer.session import Session, SessionError  # noqa: E402
from debug_peer.lines import parse_statement_line, where  # noqa: E402
from debug_peer.marks import BREAKPOINT, SKIP  # noqa: E402
from debug_peer.messages import MessagePrinter  # noqa: E402
from debug_peer.shell import DebuggerShell  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM_CANDIDATES = ("build/app/pourcentage", "build/release/pourcentage")


def default_program():
    for candidate in PROGRAM_CANDIDATES:
        path = os.path.join(REPOSITORY, candidate)
        if os.access(path, os.X_OK):
            return path
    return os.path.join(REPOSITORY, PROGRAM_CANDIDATES[0])


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        description="Debug the calculator: start it under the debugger and open a command shell.")
    parser.add_argument("--program", default=default_program(),
                        help="the calculator executable (default: %(default)s)")
    parser.add_argument("--debug-info", metavar="FILE",
                        help=f"the program's variables and statements (default: {DATA_NAME} "
                             "beside the program, where the build writes it)")
    parser.add_argument("--breakpoint", action="append", default=[], metavar="LINE",
                        help="a breakpoint set before the program starts, on a line number "
                             "or a label (repeatable)")
    parser.add_argument("--skip", action="append", default=[], metavar="LINE",
                        help="a line never run (repeatable)")
    parser.add_argument("--paused", action="store_true",
                        help="stop at the program's first statement")
    parser.add_argument("--script", metavar="FILE",
                        help="read the commands from FILE instead of the terminal")
    parser.add_argument("arguments", nargs="*",
                        help="the program's command line (after --)")
    return parser.parse_args(argv)


HISTORY_FILE = os.path.join(os.path.expanduser("~"), ".pourcentage_debugger_history")
HISTORY_LENGTH = 1000


def load_history():
    """Commands typed in earlier runs come back with the arrow keys (readline); False when
    readline is not there."""
    try:
        import readline
    except ImportError:
        return False
    try:
        readline.read_history_file(HISTORY_FILE)
    except OSError:  # the first run, or an unreadable file: start with no history
        pass
    readline.set_history_length(HISTORY_LENGTH)
    return True


def save_history():
    import readline
    try:
        readline.write_history_file(HISTORY_FILE)
    except OSError as error:
        print(f"debugger: the command history was not saved: {error}", file=sys.stderr)


def run_shell(shell, session):
    """The command loop. Ctrl+C breaks in while the program runs; a second Ctrl+C with no
    command in between ends the debugging."""
    while True:
        try:
            shell.cmdloop()
            return
        except KeyboardInterrupt:
            if shell.interrupted or not session.connected:
                shell.write("")
                return
            shell.interrupted = True
            if session.stopped:
                shell.write("\n(Ctrl+C again, or quit, ends the program)")
            else:
                shell.break_in(before="\n", after=" (Ctrl+C again ends it)")


def main(argv=None):
    options = parse_arguments(argv)
    try:
        program_data = load_program_data(options.debug_info or data_path(options.program))
    except ProgramDataMissing as error:
        print(f"debugger: {error}", file=sys.stderr)
        return 1
    script = open(options.script, encoding="utf-8") if options.script else None
    interactive = script is None and sys.stdin.isatty()
    shell = DebuggerShell(None, program_data, stdin=None if interactive else (script or sys.stdin))
    if not interactive:
        shell.prompt = ""
        shell.greeting = None
        shell.echo = True
    history = interactive and load_history()
    marks = shell.marks
    printer = MessagePrinter(program_data, shell.write, marks)
    try:
        breakpoints = [parse_statement_line(line, program_data) for line in options.breakpoint]
        skip_lines = [parse_statement_line(line, program_data) for line in options.skip]
        # Numbered before the program starts: its first stop may come at once.
        initial_marks = [marks.add(kind, line, where(program_data.listing, line))[0]
                         for kind, lines in ((BREAKPOINT, breakpoints), (SKIP, skip_lines))
                         for line in lines]
        shell.write(f"starting {options.program}; the prompt comes once it has connected")
        session = Session(options.program, arguments=options.arguments,
                          breakpoints=breakpoints, skip_lines=skip_lines,
                          start_paused=options.paused,
                          line_count=max(program_data.listing), on_message=printer)
    except (SessionError, OSError) as error:
        print(f"debugger: {error}", file=sys.stderr)
        return 1
    shell.session = session
    shell.write(f"debugging {options.program} (process {session.process.pid})")
    for mark in initial_marks:
        shell.write(f"{mark.kind} {mark.number} at {mark.description}")
    try:
        if options.paused:
            # The first stop comes at once: show it before the prompt rather than across it.
            session.wait_until_stopped(timeout_s=5.0)
        run_shell(shell, session)
    finally:
        if not shell.detached:
            # The debugger ends the program itself: what the connection does then is no news.
            printer.muted = True
            status = session.end_program()
            shell.write(f"the program has ended (status {status})")
        session.close()
        if history:
            save_history()
        if script:
            script.close()
    return 1 if shell.failed and not interactive else 0


if __name__ == "__main__":
    sys.exit(main())
