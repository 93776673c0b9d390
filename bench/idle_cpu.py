#!/usr/bin/env python3
"""Whole-program figure: the processor time a running program uses while it rests, at each
state it rests in (the calculator: its first question, its second question and the key loop
after the result), over a measured span each, as a share of one core.

    DISPLAY=:n python3 bench/idle_cpu.py build/release/pourcentage [seconds]

The program is started; at each state the keys that lead there are typed, the program is left
to settle for 3 s, then every thread's time on a processor is read from /proc before and
after the span (schedstat's nanoseconds: the user and system times are counted in 10 ms
ticks, too coarse for shares under 1 %). The figure that counts is the whole process: every thread, the GL driver's
too (Mesa's llvmpipe draws the window's frames on worker threads of its own unless
LP_NUM_THREADS=0). Each thread's share is listed by name."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import x11_harness as x11  # noqa: E402
from program_profiles import start_program  # noqa: E402

SETTLE_S = 3.0


def thread_times(pid):
    """{thread id: (name, processor seconds)} for every thread of the process."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as comm_file:
                name = comm_file.read().strip()
            with open(f"/proc/{pid}/task/{tid}/schedstat") as schedstat_file:
                on_processor_ns = int(schedstat_file.read().split()[0])
        except FileNotFoundError:
            continue
        times[int(tid)] = (name, on_processor_ns / 1e9)
    return times


def measure(pid, span_s):
    """{thread id: (name, share of one core in %)} over span_s seconds."""
    before = thread_times(pid)
    started = time.monotonic()
    time.sleep(span_s)
    after = thread_times(pid)
    elapsed = time.monotonic() - started
    return {tid: (name, 100.0 * (seconds - before.get(tid, (name, 0.0))[1]) / elapsed)
            for tid, (name, seconds) in after.items()}


def report(state, pid, shares, span_s):
    print(f"== {state}")
    print(f"{'thread':<16}{'cpu % of one core':>20}")
    for tid, (name, share) in sorted(shares.items()):
        print(f"{'window' if tid == pid else name:<16}{share:>19.2f}%")
    total = sum(share for _, share in shares.values())
    print(f"whole process at {state}: {total:.2f}% of one core over {span_s:.0f} s "
          f"(target: under 1%)")


def main():
    program = sys.argv[1]
    span_s = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    profile, started_program = start_program(program, f"{os.getpid()}")
    pid = started_program.process.pid
    try:
        for state, keys in profile.resting_states:
            if keys:
                x11.type_keys(started_program.window, *keys)
            time.sleep(SETTLE_S)
            report(state, pid, measure(pid, span_s), span_s)
    finally:
        started_program.stop()


if __name__ == "__main__":
    main()
