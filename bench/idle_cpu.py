#!/usr/bin/env python3
"""Whole-program figure: the processor time each thread of a running program uses while its
screen stays still, over a measured span, as a share of one core.

    DISPLAY=:n python3 bench/idle_cpu.py build/bench/demo_screen [seconds]

The program is started and left to settle for 3 s, then every thread's user
and system time is read from /proc before and after the span. The display thread and the
window thread (the process's first thread) are the ones the runtime must keep cheap; the
module thread runs the program's own loop and is listed but not counted. A second total adds
the timer thread and the threads of the GL driver (Mesa's llvmpipe draws the window's frames
on worker threads of its own unless LP_NUM_THREADS=0), which also wake for the runtime."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import x11_harness as x11  # noqa: E402
from program_profiles import start_program  # noqa: E402

SETTLE_S = 3.0
TICKS_PER_S = os.sysconf("SC_CLK_TCK")


def thread_times(pid):
    """{thread id: (name, processor seconds)} for every thread of the process."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as stat_file:
                stat = stat_file.read()
        except FileNotFoundError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        user_ticks, system_ticks = int(fields[11]), int(fields[12])
        times[int(tid)] = (name, (user_ticks + system_ticks) / TICKS_PER_S)
    return times


def main():
    program = sys.argv[1]
    span_s = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    profile, started_program = start_program(program, f"{os.getpid()}")
    pid = started_program.process.pid
    try:
        if profile.to_steady_state:
            x11.type_keys(started_program.window, *profile.to_steady_state)
        time.sleep(SETTLE_S)
        before = thread_times(pid)
        started = time.monotonic()
        time.sleep(span_s)
        after = thread_times(pid)
        elapsed = time.monotonic() - started
    finally:
        started_program.stop()

    print(f"{'thread':<16}{'cpu % of one core':>20}")
    counted = 0.0
    all_but_module = 0.0
    for tid, (name, seconds) in sorted(after.items()):
        share = 100.0 * (seconds - before.get(tid, (name, 0.0))[1]) / elapsed
        is_window_thread = tid == pid
        label = "window" if is_window_thread else name
        if is_window_thread or name == "display":
            counted += share
        if name != "module":
            all_but_module += share
        print(f"{label:<16}{share:>19.2f}%")
    print(f"display + window threads: {counted:.2f}% of one core over {elapsed:.1f} s "
          f"(target: under 2%)")
    print(f"every thread but the module (timer and GL driver threads too): "
          f"{all_but_module:.2f}%")


if __name__ == "__main__":
    main()
