#!/usr/bin/env python3
"""Whole-program figure: time from a real X key event to the first captured window image that
shows the program's answer to it, over a series of presses; prints the median.

    DISPLAY=:n python3 bench/key_latency.py build/bench/demo_screen [presses]

The demonstration module echoes every key it reads on row 13. Each round presses a key with
xdotool, then captures the window again and again until the pixels of that row change. A
capture takes a few milliseconds itself (printed too): a figure is good to about that much."""

import os
import statistics
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import x11_harness as x11  # noqa: E402

TITLE = "Pourcentage demo"
ECHO_ROW = 13
CELL_HEIGHT = 16
TIMEOUT_S = 2.0
KEYS = "abcdefghijklmnopqrstuvwxyz"


def echo_row_pixels(window):
    """The raw bytes of the echo row in an xwd dump of the window (decoding the whole picture
    would take longer than the program's answer)."""
    dump = subprocess.run(["xwd", "-id", str(window), "-silent"], capture_output=True,
                          check=True).stdout
    header = struct.unpack(">25I", dump[:100])
    header_size, bytes_per_line, colour_count = header[0], header[12], header[19]
    top = header_size + 12 * colour_count + (ECHO_ROW - 1) * CELL_HEIGHT * bytes_per_line
    return dump[top:top + CELL_HEIGHT * bytes_per_line]


def main():
    program = sys.argv[1]
    presses = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    tag = f"{os.getpid()}"
    process = subprocess.Popen([program, tag], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    latencies_ms, capture_ms = [], []
    try:
        window = x11.find_window(f"{TITLE} {tag}")
        x11.move_onto_screen(window)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], check=True)
        time.sleep(1.0)
        for press in range(presses):
            before = echo_row_pixels(window)
            # xdotool has sent the event by the time it returns; the clock starts then, so
            # starting xdotool is not counted, and the event's own time in the X server is.
            subprocess.run(["xdotool", "key", KEYS[press % len(KEYS)]], check=True)
            started = time.monotonic()
            while time.monotonic() - started < TIMEOUT_S:
                capture_started = time.monotonic()
                pixels = echo_row_pixels(window)
                capture_ms.append(1000 * (time.monotonic() - capture_started))
                if pixels != before:
                    latencies_ms.append(1000 * (time.monotonic() - started))
                    break
            time.sleep(0.1)
    finally:
        process.kill()
        process.wait()

    if not latencies_ms:
        sys.exit("no key press was ever seen on the screen")
    print(f"presses seen: {len(latencies_ms)} of {presses}")
    print(f"key to visible answer: median {statistics.median(latencies_ms):.1f} ms, "
          f"max {max(latencies_ms):.1f} ms (target: median under 50 ms)")
    print(f"one capture: median {statistics.median(capture_ms):.1f} ms")


if __name__ == "__main__":
    main()
