"""End-to-end tests of the calculator on a desktop: under a window manager (openbox, on an X
server of each case's own), and what happens to its window from outside: destroyed by another
program, a scale larger than the screen.
    POURCENTAGE=build/pourcentage DUMP_FONT=build/dump_font8x16 python3 window_manager_e2e.py"""

import os
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_harness as x11  # noqa: E402
from calculator_e2e import FRESH_SCREEN, PERCENTAGE_PROMPT, TITLE, row  # noqa: E402
from debugger_e2e import ERROR_3_TITLE_PREFIX, CalculatorUnderDebugger  # noqa: E402
from own_display import OwnDisplay  # noqa: E402
from program_window import ProgramWindow  # noqa: E402

WAIT_S = 10
# openbox reads its configuration and themes before it answers, and takes new windows late:
# slow on a loaded machine.
WINDOW_MANAGER_START_S = 30
SCREEN = (1280, 1024)
DESTROYED_LINE = ("[info] pourcentage: the program window was destroyed by another program: "
                  "closing the program\n")


def program():
    return os.environ["POURCENTAGE"]


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=WAIT_S)


def wait_until(condition, timeout_s=WAIT_S):
    """Polls condition() until it gives something true or the time runs out; its last value."""
    deadline = time.monotonic() + timeout_s
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def managed_windows():
    """The window manager's client list, as (id, title) pairs, from wmctrl."""
    windows = []
    for line in run("wmctrl", "-l").stdout.splitlines():
        fields = line.split(None, 3)
        windows.append((int(fields[0], 16), fields[3] if len(fields) > 3 else ""))
    return windows


def find_managed_window(title_start):
    """The id of the managed window whose title starts with title_start (under a window
    manager the top-level windows are its frames, so x11.find_window cannot see it). The
    window manager may be slow to take a new window on a loaded machine."""
    found = wait_until(lambda: [w for w, title in managed_windows()
                                if title.startswith(title_start)],
                       timeout_s=WINDOW_MANAGER_START_S)
    if not found:
        # Whether the window exists unmanaged tells a slow window manager from a missing window.
        tree = run("xwininfo", "-root", "-tree").stdout
        unmanaged = [line.strip() for line in tree.splitlines() if f'"{title_start}' in line]
        raise AssertionError(f"no managed window titled {title_start!r}... in "
                             f"{WINDOW_MANAGER_START_S} s; managed: {managed_windows()}; "
                             f"windows with that title: {unmanaged}")
    return found[0]


def net_wm_state(window):
    return set(re.findall(r"_NET_WM_STATE_\w+", run("xprop", "-id", str(window),
                                                    "_NET_WM_STATE").stdout))


def root_window_property(name):
    return [int(value, 16) for value in re.findall(r"0x[0-9a-f]+",
                                                   run("xprop", "-root", name).stdout)]


def centred_part(capture, width, height):
    """The width x height middle of a capture, as a capture of its own."""
    full_width, full_height, rows = capture
    left, top = (full_width - width) // 2, (full_height - height) // 2
    return width, height, [line[left:left + width] for line in rows[top:top + height]]


def only_black_outside(capture, width, height):
    full_width, full_height, rows = capture
    left, top = (full_width - width) // 2, (full_height - height) // 2
    return all(rows[y][x] == 0 for y in range(full_height) for x in range(full_width)
               if not (left <= x < left + width and top <= y < top + height))


class UnderWindowManager(unittest.TestCase):
    """Each case on an X server of its own with openbox managing its windows."""

    def setUp(self):
        display = OwnDisplay()
        self.addCleanup(display.stop)
        self.start_window_manager()
        self.font = x11.load_font(os.environ["DUMP_FONT"])

    def start_window_manager(self):
        manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.manager = manager
        self.addCleanup(self.stop_window_manager, manager)
        self.assertTrue(wait_until(lambda: run("wmctrl", "-m").returncode == 0,
                                   WINDOW_MANAGER_START_S),
                        "openbox did not start")

    @staticmethod
    def stop_window_manager(manager):
        if manager.poll() is None:
            manager.kill()
        manager.wait()

    def start(self, started=None):
        started = started or ProgramWindow([program()], TITLE, find_window=find_managed_window)
        self.addCleanup(started.stop)
        started.font = self.font
        return started

    def read_screen(self, started, until):
        return started.read_screen(until)

    def wait_for_first_question(self, started):
        lines = started.read_screen(lambda lines: lines == FRESH_SCREEN)
        self.assertEqual(lines, FRESH_SCREEN)

    def assert_typing_goes_on(self, started, typed, keys):
        started.type_keys(*keys)
        expected = list(FRESH_SCREEN)
        expected[9] = row(PERCENTAGE_PROMPT + typed)
        self.assertEqual(started.read_screen(lambda lines: lines == expected), expected)

    def close_and_expect_status_0(self, started):
        self.assertEqual(run("wmctrl", "-i", "-c", str(started.window)).returncode, 0)
        self.assertEqual(started.wait_for_exit(), 0, started.stderr_text())
        self.assertEqual(started.stderr_text(), "")

    def test_iconify_then_restore_redraws_and_typing_goes_on(self):
        started = self.start()
        self.wait_for_first_question(started)
        run("xdotool", "windowminimize", "--sync", str(started.window))
        self.assertTrue(wait_until(lambda: "_NET_WM_STATE_HIDDEN" in net_wm_state(
            started.window)))
        run("xdotool", "windowactivate", "--sync", str(started.window))
        # Openbox shows the window growing back from its icon: it is read once whole again.
        self.assertTrue(wait_until(lambda: "_NET_WM_STATE_HIDDEN" not in net_wm_state(
            started.window) and x11.capture(started.window)[:2] == (640, 400)))
        self.wait_for_first_question(started)
        self.assert_typing_goes_on(started, "73", ["7", "3"])
        self.close_and_expect_status_0(started)

    def test_maximize_fits_the_frame_at_scale_2_and_restore_gives_scale_1_back(self):
        started = self.start()
        self.wait_for_first_question(started)
        run("wmctrl", "-i", "-r", str(started.window), "-b", "add,maximized_vert,maximized_horz")
        maximized = x11.wait_for_geometry(started.window, lambda g: g[2] == SCREEN[0])
        self.assertEqual(maximized[2], SCREEN[0])
        self.assertGreater(maximized[3], 800)  # the screen less the title bar

        def fitted():
            capture = x11.capture(started.window)
            middle = centred_part(capture, 1280, 800)
            return (x11.decode_screen(middle, self.font) == FRESH_SCREEN
                    and only_black_outside(capture, 1280, 800))
        self.assertTrue(wait_until(fitted), "the frame is not at scale 2 in the middle")

        run("wmctrl", "-i", "-r", str(started.window), "-b",
            "remove,maximized_vert,maximized_horz")
        restored = x11.wait_for_geometry(started.window, lambda g: g[2:] == (640, 400))
        self.assertEqual(restored[2:], (640, 400))
        self.assert_typing_goes_on(started, "5", ["5"])
        self.close_and_expect_status_0(started)

    def test_window_manager_killed_and_restarted_under_the_program(self):
        started = self.start()
        self.wait_for_first_question(started)
        self.manager.kill()
        self.manager.wait()
        self.assert_typing_goes_on(started, "1", ["1"])
        self.start_window_manager()
        self.assertTrue(wait_until(lambda: started.window in [w for w, _ in managed_windows()]))
        self.assert_typing_goes_on(started, "12", ["2"])
        self.close_and_expect_status_0(started)

    def test_alt_enter_goes_full_screen_through_the_window_manager_and_back(self):
        started = self.start()
        self.wait_for_first_question(started)

        def press_and_wait(full_screen):
            started.type_keys("alt+Return")
            size = SCREEN if full_screen else (640, 400)
            geometry = x11.wait_for_geometry(started.window, lambda g: g[2:] == size)
            self.assertEqual(geometry[2:], size)
            self.assertEqual("_NET_WM_STATE_FULLSCREEN" in net_wm_state(started.window),
                             full_screen)

        # Windowed, then the four full-screen states, then windowed again; twice round.
        for full_screen in [True, True, True, True, False] * 2:
            press_and_wait(full_screen)
        # Taken out of full screen by someone else, the window starts the cycle afresh.
        press_and_wait(True)
        run("wmctrl", "-i", "-r", str(started.window), "-b", "remove,fullscreen")
        x11.wait_for_geometry(started.window, lambda g: g[2:] == (640, 400))
        press_and_wait(True)
        # Presses in a burst: each request to the manager waits for the answer to the one before,
        # and the window ends where the cycle says.
        for presses, size in ((4, (640, 400)), (6, SCREEN), (4, (640, 400))):
            started.type_keys(*["alt+Return"] * presses, delay_ms=20)
            geometry = x11.wait_for_geometry(started.window, lambda g: g[2:] == size)
            self.assertEqual(geometry[2:], size, presses)
        self.wait_for_first_question(started)
        self.close_and_expect_status_0(started)


class ErrorDialogUnderWindowManager(CalculatorUnderDebugger):
    """An error dialog raised while the window exists (through the debugger, which can move the
    program onto a RETURN without GOSUB), under openbox."""

    def setUp(self):
        display = OwnDisplay()
        self.addCleanup(display.stop)
        UnderWindowManager.start_window_manager(self)

    stop_window_manager = staticmethod(UnderWindowManager.stop_window_manager)

    def test_error_dialog_is_transient_above_the_window_and_gives_the_focus_back(self):
        session = self.start()
        self.answer_questions("10", "100")
        self.read_screen(lambda lines: "euros" in lines[13])
        self.stop_in_key_loop()
        self.raise_return_without_gosub()
        dialog = find_managed_window(ERROR_3_TITLE_PREFIX)
        self.assertEqual(x11.transient_owner(dialog), self.window)
        box_class = 'WM_CLASS(STRING) = "pourcentage-dialog", "Pourcentage-dialog"'
        def wm_class():
            return run("xprop", "-id", str(dialog), "WM_CLASS").stdout.strip()
        wait_until(lambda: wm_class() == box_class)
        self.assertEqual(wm_class(), box_class)
        stacking = wait_until(lambda: (lambda order: order if dialog in order else None)(
            root_window_property("_NET_CLIENT_LIST_STACKING")))
        self.assertGreater(stacking.index(dialog), stacking.index(self.window), stacking)
        run("xdotool", "windowactivate", "--sync", str(dialog), "key", "Return")
        self.assertEqual(wait_until(lambda: root_window_property("_NET_ACTIVE_WINDOW")
                                    == [self.window]), True)
        # Yes goes on after the failed RETURN, to the end of the program; a key typed without
        # giving the window the focus ends it: the focus came back by itself.
        self.read_screen(lambda lines: "Press any key to continue" in lines[24])
        x11.press_keys_anywhere("space")
        self.assertEqual(self.wait_for_exit(session.process), 0)


# Only the case above runs from the debugger's suite here.
for name in dir(CalculatorUnderDebugger):
    if name.startswith("test_"):
        setattr(ErrorDialogUnderWindowManager, name, None)


class WindowFromOutside(unittest.TestCase):
    """On the display the tests run with, no window manager."""

    def test_a_window_destroyed_by_another_program_is_a_close_request(self):
        for arguments, stderr in (([], ""), (["--log-level", "info"], DESTROYED_LINE)):
            with self.subTest(arguments=arguments):
                started = ProgramWindow([program(), *arguments], TITLE)
                self.addCleanup(started.stop)
                started.show()
                started.read_screen(lambda lines: lines == FRESH_SCREEN)
                self.assertEqual(run("xdotool", "windowclose", str(started.window)).returncode, 0)
                self.assertEqual(started.wait_for_exit(), 0, started.stderr_text())
                self.assertEqual(started.stderr_text(), stderr)

    def test_a_scale_larger_than_the_screen_is_reduced_with_one_line(self):
        started = ProgramWindow([program(), "--scale", "3"], TITLE)
        self.addCleanup(started.stop)
        x11.move_onto_screen(started.window, 0, 0)
        self.assertEqual(x11.window_geometry(started.window)[2:], (1280, 800))
        started.close()
        self.assertEqual(started.wait_for_exit(), 0)
        self.assertEqual(started.stderr_text(),
                         "pourcentage: --scale 3 makes a 1920 x 1200 window, larger than the "
                         "screen's work area of 1280 x 1024; using scale 2\n")


if __name__ == "__main__":
    unittest.main()
