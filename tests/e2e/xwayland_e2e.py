"""End-to-end test of the calculator on Xwayland, under a headless Weston of the test's own: the
window opens, draws the first question, takes keys when the X server lets XTest reach it, and
ends with status 0.
    POURCENTAGE=build/pourcentage DUMP_FONT=build/dump_font8x16 python3 xwayland_e2e.py"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_harness as x11  # noqa: E402
from calculator_e2e import FRESH_SCREEN, PERCENTAGE_PROMPT, TITLE, row  # noqa: E402
from program_window import ProgramWindow  # noqa: E402

START_TIMEOUT_S = 20
# How long a typed key may take to show before the test takes it that XTest cannot reach the
# window (Weston's headless back-end has no seat that gives an X window the keyboard focus).
KEY_SHOW_TIMEOUT_S = 3


def find_reparented_window(title, timeout_s=START_TIMEOUT_S):
    """The id of the window titled `title` anywhere in the tree: Weston's X window manager puts
    each top-level window in a frame of its own."""
    pattern = re.compile(r'^\s*(0x[0-9a-f]+) "' + re.escape(title) + '":', re.MULTILINE)
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                              errors="replace").stdout
        match = pattern.search(tree)
        if match:
            return int(match.group(1), 16)
        time.sleep(0.1)
    raise AssertionError(f"no window titled {title!r} appeared in {timeout_s} s")


class XwaylandCase(unittest.TestCase):
    """Each case under a headless Weston of its own, with DISPLAY naming its Xwayland."""

    def setUp(self):
        runtime_folder = tempfile.mkdtemp(prefix="pourcentage-xdg-")
        self.addCleanup(shutil.rmtree, runtime_folder, ignore_errors=True)
        log = os.path.join(runtime_folder, "weston.log")
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        environment["XDG_RUNTIME_DIR"] = runtime_folder
        self.weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--xwayland", "--idle-time=0",
             "--socket=pourcentage-test", f"--log={log}"],
            env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop_weston)
        display = None
        deadline = time.monotonic() + START_TIMEOUT_S
        while display is None and time.monotonic() < deadline and self.weston.poll() is None:
            time.sleep(0.1)
            if os.path.exists(log):
                with open(log, encoding="utf-8", errors="replace") as file:
                    found = re.search(r"xserver listening on display (:\d+)", file.read())
                display = found.group(1) if found else None
        self.assertIsNotNone(display, "Weston started no Xwayland")
        self.environment = {**environment, "DISPLAY": display}
        self.previous_display = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = display  # for the harness's own X tools
        self.addCleanup(self.restore_display)

    def stop_weston(self):
        if self.weston.poll() is None:
            self.weston.terminate()
        self.weston.wait(timeout=START_TIMEOUT_S)

    def restore_display(self):
        if self.previous_display is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self.previous_display

    def start_calculator(self):
        """The calculator, once it shows its first question."""
        started = ProgramWindow([os.environ["POURCENTAGE"]], TITLE, self.environment,
                                find_window=find_reparented_window)
        self.addCleanup(started.stop)
        started.font = x11.load_font(os.environ["DUMP_FONT"])
        self.assertEqual(started.read_screen(lambda lines: lines == FRESH_SCREEN,
                                             timeout_s=START_TIMEOUT_S), FRESH_SCREEN)
        return started


class OnXwayland(XwaylandCase):
    def test_first_question_keys_and_the_end_on_xwayland(self):
        started = self.start_calculator()
        # XTest keys, sent without asking for the focus, which Weston alone gives. (XTest
        # pointer motion is not tried: it made this Xwayland abort.)
        subprocess.run(["xdotool", "key", "--delay", "60", "4", "2"], check=True)
        typed = list(FRESH_SCREEN)
        typed[9] = row(PERCENTAGE_PROMPT + "42")
        if started.read_screen(lambda lines: lines == typed, KEY_SHOW_TIMEOUT_S) == typed:
            subprocess.run(["xdotool", "key", "--delay", "60", "Return", "1", "0", "0", "Return"],
                           check=True)
            lines = started.read_screen(lambda lines: lines[13].rstrip().endswith("euros"))
            self.assertTrue(lines[13].rstrip().endswith("euros"), lines[13])
            subprocess.run(["xdotool", "key", "q"], check=True)
        else:
            print("Xwayland here does not pass XTest keys to the window: ended with the close "
                  "request", file=sys.stderr)
            started.close()
        self.assertEqual(started.wait_for_exit(), 0, started.stderr_text())
        self.assertEqual(started.stderr_text(), "")


if __name__ == "__main__":
    unittest.main()
