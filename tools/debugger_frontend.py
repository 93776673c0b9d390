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
from debug_peer.calculator import DEFAULT_LISTING, load_listing  # noqa: E402
from debug_peer.session import Session, SessionError  # noqa: E402
from debug_peer.shell import DebuggerShell, MessagePrinter  # noqa: E402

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
    parser.add_argument("--listing", default=DEFAULT_LISTING,
                        help="statement texts by line number (default: %(default)s)")
    parser.add_argument("--breakpoint", type=int, action="append", default=[], metavar="LINE",
                        help="a breakpoint set before the program starts (repeatable)")
    parser.add_argument("--skip", type=int, action="append", default=[], metavar="LINE",
                        help="a line never run (repeatable)")
    parser.add_argument("--paused", action="store_true",
                        help="stop at the program's first statement")
    parser.add_argument("--script", metavar="FILE",
                        help="read the commands from FILE instead of the terminal")
    parser.add_argument("arguments", nargs="*",
                        help="the program's command line (after --)")
    return parser.parse_args(argv)


def main(argv=None):
    options = parse_arguments(argv)
    listing = load_listing(options.listing)
    script = open(options.script, encoding="utf-8") if options.script else None
    interactive = script is None and sys.stdin.isatty()
    shell = DebuggerShell(None, listing, stdin=None if interactive else (script or sys.stdin))
    if not interactive:
        shell.prompt = ""
        shell.greeting = None
    printer = MessagePrinter(listing, shell.write)
    try:
        session = Session(options.program, arguments=options.arguments,
                          breakpoints=options.breakpoint,
                          skip_lines=options.skip, start_paused=options.paused,
                          line_count=max(listing), on_message=printer)
    except (SessionError, OSError) as error:
        print(f"debugger: {error}", file=sys.stderr)
        return 1
    shell.session = session
    shell.write(f"debugging {options.program} (process {session.process.pid})")
    if options.paused:
        # The first stop comes at once: show it before the prompt rather than across it.
        session.wait_until_stopped(timeout_s=5.0)
    try:
        shell.cmdloop()
    except KeyboardInterrupt:
        shell.write("")
    finally:
        session.close()
        if not shell.detached:
            session.end_program()
        if script:
            script.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
