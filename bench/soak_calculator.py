#!/usr/bin/env python3
"""Whole-program figure: the calculator under minutes of random typing. Prints whether the
process stayed alive, its resident memory over time, its growth after the first minute, and
the exit status once Esc has ended it.

    DISPLAY=:n python3 bench/soak_calculator.py build/release/pourcentage [seconds]

Keys are digits, letters (not Q, which ends the program), point, minus, Backspace, Tab, Enter
and R, typed in small batches by xdotool. At the end Enter answers any question still open and
Esc ends the program from its key loop."""

import os
import random
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import x11_harness as x11  # noqa: E402
from program_profiles import start_program  # noqa: E402

DEFAULT_SECONDS = 300
WARM_UP_S = 60
SAMPLE_EVERY_S = 10
BATCH = 20
LETTERS = [c for c in "abcdefghijklmnoprstuvwxyzABCDEFGHIJKLMNOPRSTUVWXYZ"]
KEYS = (list("0123456789") * 4 + LETTERS + ["period", "minus", "BackSpace", "BackSpace",
                                           "Tab", "Return", "Return", "r", "R"])


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def main():
    program = sys.argv[1]
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_SECONDS
    chooser = random.Random(20261215)
    _, calculator = start_program(program, f"{os.getpid()}")
    process = calculator.process
    x11.move_onto_screen(calculator.window)
    subprocess.run(["xdotool", "windowfocus", "--sync", str(calculator.window)], check=True)

    started = time.monotonic()
    next_sample = started
    samples = []  # (seconds since start, resident KiB)
    keys_sent = 0
    while time.monotonic() - started < seconds:
        if process.poll() is not None:
            print(f"the program died after {time.monotonic() - started:.0f} s "
                  f"with status {process.returncode}")
            return 1
        if time.monotonic() >= next_sample:
            samples.append((time.monotonic() - started, resident_kib(process.pid)))
            next_sample += SAMPLE_EVERY_S
        batch = [chooser.choice(KEYS) for _ in range(BATCH)]
        subprocess.run(["xdotool", "key", "--delay", "15", *batch], check=True)
        keys_sent += len(batch)
    samples.append((time.monotonic() - started, resident_kib(process.pid)))

    subprocess.run(["xdotool", "key", "--delay", "100", "Return", "Return", "Escape"], check=True)
    status = calculator.wait_for_exit(timeout_s=10)
    if status is None:
        status = "none: still running 10 s after Esc"
    calculator.stop()

    for at_s, kib in samples:
        print(f"{at_s:6.0f} s  resident {kib} KiB")
    after_warm_up = [kib for at_s, kib in samples if at_s >= WARM_UP_S]
    growth = after_warm_up[-1] - after_warm_up[0] if after_warm_up else 0
    print(f"keys typed: {keys_sent} in {seconds} s; the program stayed alive")
    print(f"resident memory growth after the first minute: {growth} KiB")
    print(f"exit status after Esc: {status}")
    return 0 if status == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
