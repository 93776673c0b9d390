#!/usr/bin/env python3
"""Whole-program figures of the terminal mode (pourcentage --terminal), through a
pseudo-terminal and with no X display: the time from a key written to the terminal to the
program's echo of it, and what the process costs at rest.

    python3 bench/terminal_bench.py build/release/pourcentage [keys] [rest_seconds]

The calculator starts in a pseudo-terminal of 80 x 25 (TERM=xterm-256color) and waits at its
first question. Each sample writes "1" and times the first output that holds it (nothing is
written at rest, so the first output after the key is its echo), then writes Backspace and
waits for its echo too, so the line is empty again. Then the program rests: every thread's
processor time is read from /proc before and after the span, and the bytes the program wrote
meanwhile are counted."""

import os
import pty
import select
import signal
import statistics
import subprocess
import sys
import termios
import struct
import fcntl
import time

TICKS_PER_S = os.sysconf("SC_CLK_TCK")
START_TIMEOUT_S = 20
ECHO_TIMEOUT_S = 5


def start(program):
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "TMUX")}
    environment.update(TERM="xterm-256color", LANG="C.UTF-8")
    process = subprocess.Popen([program, "--terminal"], stdin=slave, stdout=slave,
                               stderr=subprocess.DEVNULL, env=environment,
                               start_new_session=True)
    os.close(slave)
    return process, master


def read_until(master, wanted, timeout_s):
    """Reads output until it holds `wanted`; the moment it did, or None after the timeout."""
    seen = b""
    deadline = time.monotonic() + timeout_s
    while wanted not in seen:
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([master], [], [], remaining)[0]:
            return None
        seen += os.read(master, 65536)
    return time.monotonic()


def drain(master, span_s):
    """Reads whatever comes within span_s; the number of bytes."""
    count = 0
    deadline = time.monotonic() + span_s
    while (remaining := deadline - time.monotonic()) > 0:
        if select.select([master], [], [], remaining)[0]:
            count += len(os.read(master, 65536))
    return count


def processor_seconds(pid):
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/stat") as file:
            fields = file.read().rsplit(")", 1)[1].split()
        total += int(fields[11]) + int(fields[12])  # utime, stime
    return total / TICKS_PER_S


def rest(process, master, rest_s, where):
    drain(master, 1.0)
    before = processor_seconds(process.pid)
    written = drain(master, rest_s)
    used = processor_seconds(process.pid) - before
    print(f"at rest for {rest_s:.0f} s {where}: {100 * used / rest_s:.2f} % of one core, "
          f"{written} bytes written to the terminal")


def main():
    program = sys.argv[1]
    samples = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    rest_s = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    process, master = start(program)
    try:
        if read_until(master, b"pourcentage sans virgule", START_TIMEOUT_S) is None:
            sys.exit("the first question did not show")
        drain(master, 0.5)
        latencies_ms = []
        for _ in range(samples):
            typed = time.monotonic()
            os.write(master, b"1")
            echoed = read_until(master, b"1", ECHO_TIMEOUT_S)
            if echoed is None:
                sys.exit("a key was not echoed")
            latencies_ms.append((echoed - typed) * 1000)
            drain(master, 0.02)
            os.write(master, b"\x7f")
            drain(master, 0.05)
        latencies_ms.sort()
        print(f"key to echo over {samples} keys: median {statistics.median(latencies_ms):.2f} ms, "
              f"min {latencies_ms[0]:.2f} ms, max {latencies_ms[-1]:.2f} ms")
        rest(process, master, rest_s, "at the first question")
        os.write(master, b"10\r100\r")
        if read_until(master, b"euros", ECHO_TIMEOUT_S) is None:
            sys.exit("the result did not show")
        rest(process, master, rest_s, "in the key loop after the result")
    finally:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait()
        os.close(master)


if __name__ == "__main__":
    main()
