#!/usr/bin/env python3
"""Whole-program figures of the start: the time from starting the calculator to its first
drawn banner, side by side with xterm started in the same X server and showing its first line
of text, several runs each (alternating, so both see the same load); then the memory each
process holds at rest (PSS, its share of every page it maps), beside a bare FreeGLUT window
(bench/minimal_gl_window.cpp) so that the calculator's own share is visible.

    python3 bench/startup.py BUILD_FOLDER [runs]

BUILD_FOLDER holds pourcentage, dump_font8x16 and minimal_gl_window (a build with the tests).
The script starts an X server of its own (Xvfb). Start times are found by capturing the
banner's cells straight through libX11 every 2 ms and reading them back with the built-in font;
xterm's by its first text row holding more than its background colour."""

import ctypes
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import x11_direct  # noqa: E402
import x11_harness as x11  # noqa: E402
from own_display import OwnDisplay  # noqa: E402

CALCULATOR_TITLE = "Mivorel - version 2.0 - (c) 2026 equipe Pourcentage"
# "Mivorel" on the banner's row: row 4, columns 11 to 17 of the text screen.
BANNER_ROW, BANNER_COLUMN, BANNER_TEXT = 4, 11, "Mivorel"
POLL_S = 0.002
START_LIMIT_S = 30
REST_S = 2.0
DEFAULT_RUNS = 7


class Windows:
    """Top-level windows by title, and captures of their parts, on one Xlib connection."""

    def __init__(self):
        self.connection = x11_direct.Connection()
        xlib = self.connection.xlib
        xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        xlib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                    ctypes.POINTER(ctypes.c_uint)]
        xlib.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                    ctypes.POINTER(ctypes.c_char_p)]
        xlib.XFree.argtypes = [ctypes.c_void_p]
        xlib.XSetErrorHandler.restype = ctypes.c_void_p
        # A window that goes away between listing and reading must not end the script.
        self.error_handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda display, event: 0)
        xlib.XSetErrorHandler(self.error_handler)
        self.xlib = xlib
        self.display = self.connection.display
        self.root = xlib.XDefaultRootWindow(self.display)

    def find(self, title):
        """The id of the top-level window with this title, or None."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.xlib.XQueryTree(self.display, self.root, ctypes.byref(root),
                                    ctypes.byref(parent), ctypes.byref(children),
                                    ctypes.byref(count)):
            return None
        found = None
        for index in range(count.value):
            name = ctypes.c_char_p()
            if self.xlib.XFetchName(self.display, children[index], ctypes.byref(name)) and name:
                if name.value == title.encode():
                    found = children[index]
                self.xlib.XFree(name)
        if children:
            self.xlib.XFree(children)
        return found

    def region(self, window, x, y, width, height):
        """A reusable capture of part of the window, or None while it cannot be captured."""
        try:
            return x11_direct.RegionCapture(self.connection, window, x, y, width, height)
        except RuntimeError:
            return None


def banner_shown(pixels, lookup):
    """Whether the captured banner cells (32-bit pixels, 7 cells wide) read "Mivorel"."""
    width = len(BANNER_TEXT) * x11.CELL_WIDTH
    values = [int.from_bytes(pixels[i:i + 4], "little") & 0xFFFFFF
              for i in range(0, len(pixels), 4)]
    rows = [values[y * width:(y + 1) * width] for y in range(x11.CELL_HEIGHT)]
    codes = [x11.decode_cell(rows, column * x11.CELL_WIDTH, 0, lookup)
             for column in range(len(BANNER_TEXT))]
    return codes == list(BANNER_TEXT.encode())


def first_line_shown(pixels):
    """Whether xterm's first text row holds more than one colour."""
    return len(set(pixels[i:i + 3] for i in range(0, len(pixels), 4))) > 1


def time_to_show(windows, command, title, region_of, shown):
    """Seconds from starting `command` until its window `title` shows what `shown` looks for;
    the still-running process."""
    started = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window, capture = None, None
    while time.monotonic() - started < START_LIMIT_S:
        if window is None:
            window = windows.find(title)
        if window is not None and capture is None:
            capture = windows.region(window, *region_of)
        if capture is not None and shown(capture.grab()):
            return time.monotonic() - started, process
        time.sleep(POLL_S)
    process.kill()
    raise AssertionError(f"{title} did not show within {START_LIMIT_S} s")


def pss_kib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    raise AssertionError(f"no Pss line for process {pid}")


def stop(process):
    process.kill()
    process.wait()


def summary(name, seconds):
    return (f"{name:<12} median {statistics.median(seconds) * 1000:7.0f} ms   "
            f"min {min(seconds) * 1000:6.0f}   max {max(seconds) * 1000:6.0f}   "
            f"(runs: {', '.join(f'{s * 1000:.0f}' for s in seconds)})")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_RUNS
    lookup = x11.glyph_lookup(x11.load_font(os.path.join(build, "dump_font8x16")))
    display = OwnDisplay()
    try:
        windows = Windows()
        banner_region = (BANNER_COLUMN * x11.CELL_WIDTH, BANNER_ROW * x11.CELL_HEIGHT,
                         len(BANNER_TEXT) * x11.CELL_WIDTH, x11.CELL_HEIGHT)
        calculator_s, xterm_s, pss = [], [], {}
        for run in range(runs):
            seconds, calculator = time_to_show(
                windows, [os.path.join(build, "pourcentage")], CALCULATOR_TITLE, banner_region,
                lambda pixels: banner_shown(pixels, lookup))
            calculator_s.append(seconds)
            if run == 0:
                time.sleep(REST_S)
                pss["pourcentage"] = pss_kib(calculator.pid)
            stop(calculator)

            title = f"startup-xterm-{run}"
            seconds, terminal = time_to_show(
                windows, ["xterm", "-T", title, "-e", "sh", "-c", "echo Mivorel; exec sleep 60"],
                title, (2, 2, 60, 12), first_line_shown)
            xterm_s.append(seconds)
            if run == 0:
                time.sleep(REST_S)
                pss["xterm"] = pss_kib(terminal.pid)
            stop(terminal)

        minimal = subprocess.Popen([os.path.join(build, "minimal_gl_window"), "startup-minimal-gl"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while windows.find("startup-minimal-gl") is None:
            time.sleep(POLL_S)
        time.sleep(REST_S)
        pss["minimal GL"] = pss_kib(minimal.pid)
        stop(minimal)
        windows.connection.close()
    finally:
        display.stop()

    print(f"Start to the first drawn banner, {runs} runs each, alternating:")
    print(summary("pourcentage", calculator_s))
    print(summary("xterm", xterm_s))
    print(f"ratio of medians: {statistics.median(calculator_s) / statistics.median(xterm_s):.2f}")
    print(f"Memory at rest (PSS, {REST_S:.0f} s after the first frame):")
    for name, kib in pss.items():
        print(f"  {name:<12} {kib / 1024:6.1f} MiB")
    print(f"  the calculator's own share over a bare GL window: "
          f"{(pss['pourcentage'] - pss['minimal GL']) / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
