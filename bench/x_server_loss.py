#!/usr/bin/env python3
"""Whole-program figure: the calculator's end when its X server is killed under it, at the
first question and at the result, by SIGTERM and by SIGKILL, over a series of runs each;
prints per stage and signal the exit statuses seen, how many runs printed the one line, and
the median and worst time from the end of the X server's process to the end of the
program's (0 when the program ended first: a server killed with TERM takes its time to end,
and its clients are gone before it).

    POURCENTAGE=build/release/pourcentage DUMP_FONT=build/release/dump_font8x16 \\
        python3 bench/x_server_loss.py [runs]

Each run starts an Xvfb of its own, starts the calculator on it, brings it to the stage, kills
the server and waits for the process (a run still alive after 10 s counts as a hang)."""

import os
import signal
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from calculator_e2e import FRESH_SCREEN, TITLE, keys_of, screen_after  # noqa: E402
from own_display import OwnDisplay  # noqa: E402
from program_window import ProgramWindow  # noqa: E402

HANG_LIMIT_S = 10
LOST_DISPLAY_LINE = "lost the connection to the X display"
STAGES = [("first question", [], FRESH_SCREEN),
          ("result", [keys_of("4") + ["Return"], keys_of("25") + ["Return"]],
           screen_after("4", "25", "  26   euros"))]


def one_run(typing, screen, signal_number):
    """(exit status or None for a hang, whether the line was printed once, ms from the
    server's end to the program's)."""
    display = OwnDisplay()
    program = ProgramWindow([os.environ["POURCENTAGE"]], TITLE)
    try:
        program.show()
        for keys in typing:
            program.type_keys(*keys)
        program.read_screen(lambda lines: lines == screen)
        display.kill(signal_number)
        server_ended = time.monotonic()
        status = program.wait_for_exit(HANG_LIMIT_S)
        elapsed_ms = 1000 * (time.monotonic() - server_ended)
        stderr = program.stderr_text()
        reported = stderr.count(LOST_DISPLAY_LINE) == 1 and "Sanitizer" not in stderr
        return status, reported, elapsed_ms
    finally:
        program.stop()
        display.stop()


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 10
    print(f"{'stage':16} {'signal':8} {'statuses':24} {'line once':>9} "
          f"{'median ms':>9} {'worst ms':>9}")
    for stage, typing, screen in STAGES:
        for signal_number in (signal.SIGTERM, signal.SIGKILL):
            results = [one_run(typing, screen, signal_number) for _ in range(runs)]
            statuses = {}
            for status, _, _ in results:
                key = "hang" if status is None else str(status)
                statuses[key] = statuses.get(key, 0) + 1
            shown = ", ".join(f"{key}: {count}" for key, count in sorted(statuses.items()))
            times = [elapsed for _, _, elapsed in results]
            print(f"{stage:16} {signal_number.name:8} {shown:24} "
                  f"{sum(reported for _, reported, _ in results):>9} "
                  f"{statistics.median(times):9.0f} {max(times):9.0f}")


if __name__ == "__main__":
    main()
