#!/usr/bin/env python3
"""Whole-program figure: time from a real X key event to the first captured window image that
shows the program's answer to it, over a series of presses; prints the median.

    DISPLAY=:n python3 bench/key_latency.py build/demo_screen [presses]
    DISPLAY=:n python3 bench/key_latency.py build/pourcentage [presses]

The demonstration module echoes every key it reads on row 13; the calculator echoes a digit
typed into its first question on row 10, and Backspace removes it. Each round sends a key press
through XTest, then captures that row of the window (XGetSubImage into one reused image)
again and again until its pixels change. The clock starts before the press is sent, so the
figure includes the press's trip through the X server. A capture takes a fraction of a
millisecond (printed too): a figure is good to about that much."""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import x11_direct  # noqa: E402
import x11_harness as x11  # noqa: E402
from program_profiles import start_program  # noqa: E402

CELL_HEIGHT = 16
# The text cursor blinks in a cell's bottom scan lines; the glyphs show above them, so only
# the top of the row is compared (a blink would pass for an answer).
GLYPH_HEIGHT = 12
SCREEN_WIDTH = 640
TIMEOUT_S = 2.0
PAUSE_BETWEEN_PRESSES_S = 0.1


def main():
    program = sys.argv[1]
    presses = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    profile, started_program = start_program(program, f"{os.getpid()}")
    latencies_ms, capture_ms = [], []
    connection = x11_direct.Connection()
    try:
        window = started_program.window
        x11.move_onto_screen(window)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], check=True)
        time.sleep(1.0)
        echo_row = x11_direct.RegionCapture(connection, window, 0,
                                            (profile.echo_row - 1) * CELL_HEIGHT, SCREEN_WIDTH,
                                            GLYPH_HEIGHT)
        for press in range(presses):
            keycode = connection.keycode(profile.keys[press % len(profile.keys)])
            before = echo_row.grab()
            started = time.monotonic()
            connection.key(keycode, True)
            while time.monotonic() - started < TIMEOUT_S:
                capture_started = time.monotonic()
                pixels = echo_row.grab()
                capture_ms.append(1000 * (time.monotonic() - capture_started))
                if pixels != before:
                    latencies_ms.append(1000 * (time.monotonic() - started))
                    break
            connection.key(keycode, False)
            time.sleep(PAUSE_BETWEEN_PRESSES_S)
    finally:
        started_program.stop()
        connection.close()

    if not latencies_ms:
        sys.exit("no key press was ever seen on the screen")
    print(f"presses seen: {len(latencies_ms)} of {presses}")
    print(f"key to visible answer: median {statistics.median(latencies_ms):.1f} ms, "
          f"min {min(latencies_ms):.1f} ms, max {max(latencies_ms):.1f} ms "
          f"(target: median under 50 ms)")
    print(f"one capture: median {statistics.median(capture_ms):.2f} ms")


if __name__ == "__main__":
    main()
