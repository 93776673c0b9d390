#!/usr/bin/env python3
"""Whole-program figure: time from the window's close request (WM_DELETE_WINDOW, as a window
manager's close button sends it) to the end of the process, over a series of runs; prints the
median and checks every exit status is 0.

    DISPLAY=:n python3 bench/close_latency.py build/demo_screen [runs]

Each run starts the program, waits until its window is shown and has drawn its screen, sends
the close request through its own X connection and waits for the process to end. The clock
starts before the request is sent and stops when waitpid returns."""

import os
import select
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import x11_direct  # noqa: E402
import x11_harness as x11  # noqa: E402
from program_profiles import start_program  # noqa: E402

SETTLE_S = 1.0
EXIT_TIMEOUT_S = 10.0


def one_close(program, connection, run):
    """(milliseconds from the request to the process's end, exit status)."""
    _, started_program = start_program(program, f"{os.getpid()}-{run}")
    try:
        x11.move_onto_screen(started_program.window)
        time.sleep(SETTLE_S)
        process = started_program.process
        # Popen.wait with a timeout sleeps in doubling steps (0.5, 1, 2 ... 32 ms), which would
        # round every figure up to the next step: the end is seen on the process's descriptor.
        with os.fdopen(os.pidfd_open(process.pid), "rb", buffering=0) as ended:
            poller = select.poll()
            poller.register(ended, select.POLLIN)
            started = time.monotonic()
            connection.send_close_request(started_program.window)
            poller.poll(EXIT_TIMEOUT_S * 1000)
            finished = time.monotonic()
        return 1000 * (finished - started), process.wait(timeout=EXIT_TIMEOUT_S)
    finally:
        started_program.stop()


def main():
    program = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    connection = x11_direct.Connection()
    latencies_ms, statuses = [], []
    try:
        for run in range(runs):
            latency_ms, status = one_close(program, connection, run)
            latencies_ms.append(latency_ms)
            statuses.append(status)
    finally:
        connection.close()
    print(f"runs: {runs}, exit statuses: {sorted(set(statuses))}")
    print(f"close request to process end: median {statistics.median(latencies_ms):.1f} ms, "
          f"min {min(latencies_ms):.1f} ms, max {max(latencies_ms):.1f} ms "
          f"(target: under 100 ms, status 0)")
    if any(status != 0 for status in statuses):
        sys.exit("a run ended with a status other than 0")


if __name__ == "__main__":
    main()
