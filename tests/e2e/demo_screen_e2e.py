"""End-to-end tests of the window on the real runtime: the demo module's window, its title
and icon, its page read back as text, and closing it. Run under an X display:
    DEMO_SCREEN=build/demo_screen DUMP_FONT=build/dump_font8x16 python3 demo_screen_e2e.py"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, XK, display

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_harness as x11  # noqa: E402
from own_display import OwnDisplay  # noqa: E402
from program_window import ProgramWindow  # noqa: E402
from xdnd_source import XdndSource  # noqa: E402
from property_record import TitleRecorder  # noqa: E402

TITLE = "Pourcentage demo"
ECHO_ROW = 13
MOUSE_ROW = 15
AXES_ROW = 16
HELD_ROW = 17
RAW_MOTION_ROW = 18
PORT_ROW = 14
KEY_COUNT_ROW = 19
DROPPED_FILES_ROW = 20
BANNER_BLUE = 0x0000AA
READ_TIMEOUT_S = 10

# The demo's page as it must read back, row by row (25 rows of 80 columns).
EXPECTED_PAGE = [""] * 25
EXPECTED_PAGE[0] = "╔" + "═" * 78 + "╗"
EXPECTED_PAGE[1] = "║" + " " * 27 + "Démonstration de l'écran" + " " * 27 + "║"
EXPECTED_PAGE[2] = "╚" + "═" * 78 + "╝"
EXPECTED_PAGE[4] = "votre pourcentage sans virgule : 12"
EXPECTED_PAGE[5] = "votre apport : 250"
EXPECTED_PAGE[6] = "280 euros"
EXPECTED_PAGE[8] = "Caractères : àâçéèêëîïôùûü ½ ¼ ░▒▓ ÷ ±"
EXPECTED_PAGE[11] = "Touches :"
EXPECTED_PAGE[24] = "R recommence, Q termine"
EXPECTED_PAGE = [line.ljust(80) for line in EXPECTED_PAGE]
ICON_TILE_COLOUR = 0xFF102060
ICON_GREEN = 0xFF20C040
ICON_RED = 0xFFC02020


def key_repeat_settings():
    """The display's auto-repeat as xset reports it: on or off, delay and rate."""
    report = subprocess.run(["xset", "q"], capture_output=True, text=True, check=True).stdout
    state = re.search(r"auto repeat:\s+(on|off)", report).group(1)
    delay, rate = re.search(r"auto repeat delay:\s+(\d+)\s+repeat rate:\s+(\d+)",
                            report).groups()
    return state, delay, rate


def restore_key_repeat(settings):
    state, delay, rate = settings
    subprocess.run(["xset", "r", "rate", delay, rate], check=True)
    subprocess.run(["xset", "r", state], check=True)


class FirstTitle(unittest.TestCase):
    def test_a_title_set_before_the_window_exists_is_its_first_title(self):
        # Every title the window is given is recorded from its creation on: a window made
        # "Untitled" and renamed at once would show both.
        recorder = TitleRecorder()
        self.addCleanup(recorder.stop)
        tag = f" {os.getpid()}"
        program = ProgramWindow([os.environ["DEMO_SCREEN"], tag.strip()], TITLE + tag)
        self.addCleanup(program.stop)
        deadline = time.monotonic() + READ_TIMEOUT_S
        while not recorder.titles_of(program.window) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(recorder.titles_of(program.window)[:1], [TITLE + tag])
        self.assertIn("title set before the window existed", program.stderr_text())


class DemoWindow(unittest.TestCase):
    def setUp(self):
        # The command line ends the title, so each run finds its own window.
        self.tag = f" {os.getpid()}"
        self.program = ProgramWindow([os.environ["DEMO_SCREEN"], self.tag.strip()],
                                     TITLE + self.tag)
        self.addCleanup(self.program.stop)
        self.window = self.program.window

    def wait_for_exit(self):
        status = self.program.wait_for_exit()
        if status is None:
            self.fail("the program did not end in time")
        return status

    def read_screen(self, until):
        return self.program.read_screen(until)

    def show_window(self):
        self.program.show()
        self.read_screen(lambda lines: lines == EXPECTED_PAGE)

    def test_page_reads_back_exactly(self):
        self.show_window()
        lines = self.read_screen(lambda lines: lines == EXPECTED_PAGE)
        self.assertEqual(lines, EXPECTED_PAGE)

    def test_typed_keys_reach_the_key_pipeline_as_mapped(self):
        self.show_window()
        x11.type_keys(self.window, "ctrl+a", "ctrl+shift+a", "ctrl+Return", "Delete", "F11",
                      "Left", "x")
        expected = "97 65 13 21248 34048 19200 120"
        lines = self.read_screen(lambda lines: lines[ECHO_ROW - 1].strip() == expected)
        self.assertEqual(lines[ECHO_ROW - 1].strip(), expected)

    def test_scroll_lock_reaches_the_key_pipeline(self):
        self.show_window()
        x11.type_keys(self.window, "Scroll_Lock")
        lines = self.read_screen(lambda lines: lines[ECHO_ROW - 1].strip() == "100302")
        self.assertEqual(lines[ECHO_ROW - 1].strip(), "100302")

    def test_caps_lock_reaches_the_key_pipeline_from_the_lock_states(self):
        self.show_window()
        x11.type_keys(self.window, "Caps_Lock")
        self.addCleanup(x11.press_keys_anywhere, "Caps_Lock")
        lines = self.read_screen(lambda lines: lines[ECHO_ROW - 1].strip() == "100301")
        self.assertEqual(lines[ECHO_ROW - 1].strip(), "100301")

    def test_mouse_buttons_and_wheel_reach_the_mouse_queue_and_the_device_axes(self):
        self.show_window()
        x11.click(self.window, 320, 200, 1, 3, 4, 5)
        lines = self.read_screen(lambda lines: lines[MOUSE_ROW - 1].count(":") == 4)
        self.assertEqual(lines[MOUSE_ROW - 1].strip(), "1:320,200 3:320,200 4:320,200 5:320,200")
        self.assertEqual(lines[AXES_ROW - 1].strip(), "axes 0.00 0.00")
        x11.click(self.window, 160, 300, 1)
        lines = self.read_screen(lambda lines: lines[MOUSE_ROW - 1].count(":") == 5)
        self.assertTrue(lines[MOUSE_ROW - 1].strip().endswith(" 1:160,300"), lines[MOUSE_ROW - 1])
        self.assertEqual(lines[AXES_ROW - 1].strip(), "axes -0.50 0.50")

    def test_caps_lock_does_not_shift_a_ctrl_letter(self):
        self.show_window()
        x11.type_keys(self.window, "Caps_Lock")
        self.addCleanup(x11.press_keys_anywhere, "Caps_Lock")
        self.read_screen(lambda lines: lines[ECHO_ROW - 1].strip() == "100301")
        x11.type_keys(self.window, "ctrl+a", "ctrl+shift+a")
        expected = "100301 97 65"
        lines = self.read_screen(lambda lines: lines[ECHO_ROW - 1].strip() == expected)
        self.assertEqual(lines[ECHO_ROW - 1].strip(), expected)

    def test_a_held_key_repeats_as_presses_with_one_release_and_one_make_code(self):
        self.show_window()
        self.addCleanup(restore_key_repeat, key_repeat_settings())
        subprocess.run(["xset", "r", "on"], check=True)
        subprocess.run(["xset", "r", "rate", "200", "30"], check=True)
        # Another client sees the key events the server sends the window: X's own repeats,
        # each a release and a press, since this client asks for no detectable repeat.
        watcher = display.Display()
        self.addCleanup(watcher.close)
        watcher.create_resource_object("window", self.window).change_attributes(
            event_mask=X.KeyPressMask)
        watcher.sync()
        a_keycode = watcher.keysym_to_keycode(XK.string_to_keysym("a"))
        x11.hold_keys(self.window, "a")
        time.sleep(1.0)  # the key held down for a second
        x11.release_keys(self.window, "a")
        watcher.sync()
        presses = 0
        while watcher.pending_events():
            received = watcher.next_event()
            presses += received.type == X.KeyPress and received.detail == a_keycode
        self.assertGreater(presses, 3, "the server repeated the held key")
        # Every press reached the key-hit queue, with one release at the end: the key never
        # left the held keys before it. The port shows one make code and one break code.
        expected = f"97 +{presses} -1"
        lines = self.read_screen(lambda lines: lines[KEY_COUNT_ROW - 1].strip() == expected)
        self.assertEqual(lines[KEY_COUNT_ROW - 1].strip(), expected)
        self.assertEqual(lines[PORT_ROW - 1].strip(), "port 30 158")

    def drop_files(self, paths, **options):
        source = XdndSource()
        self.addCleanup(source.close)
        return source, source.drag(self.window, paths, **options)

    def assert_accepted_as_a_copy(self, answer):
        self.assertEqual(answer, {"window": self.window, "accepted": True, "copy": True})

    def dropped_files_row(self, expected):
        lines = self.read_screen(lambda lines: lines[DROPPED_FILES_ROW - 1].rstrip() == expected)
        return lines[DROPPED_FILES_ROW - 1].rstrip()

    def make_files(self, *names):
        folder = tempfile.mkdtemp(prefix="d", dir="/tmp")
        self.addCleanup(shutil.rmtree, folder)
        paths = [os.path.join(folder, name) for name in names]
        for path in paths:
            open(path, "w").close()
        return paths

    def test_dropped_files_reach_the_program_as_their_paths(self):
        self.show_window()
        drops = [
            ("one file", self.make_files("un.txt"), ()),
            ("three files, offered among more than three types",
             self.make_files("un", "deux", "trois"),
             ("text/plain", "UTF8_STRING", "text/x-moz-url")),
            ("spaces and letters beyond ASCII, escaped in the URI",
             self.make_files("mon été à Noël.txt"), ()),
        ]
        for number, (what, paths, extra_types) in enumerate(drops, start=1):
            with self.subTest(what):
                _, answers = self.drop_files(paths, extra_types=extra_types)
                self.assert_accepted_as_a_copy(answers["status"])
                self.assert_accepted_as_a_copy(answers["finished"])
                expected = f"#{number} {len(paths)}: " + " | ".join(paths)
                self.assertEqual(self.dropped_files_row(expected), expected)

    def test_a_drag_that_leaves_or_brings_no_file_list_drops_nothing(self):
        self.show_window()
        left_path, dropped_path = self.make_files("quitte.txt", "lache.txt")
        source, answers = self.drop_files([left_path], leave=True)
        self.assert_accepted_as_a_copy(answers["status"])
        answers = source.drag(self.window, [left_path], extra_types=("text/plain",),
                              offer_uri_list=False)
        refused = {"window": self.window, "accepted": False, "copy": False}
        self.assertEqual(answers, {"status": refused, "finished": refused})
        # The next drag drops: it is the first drop, and its files were the only ones asked.
        answers = source.drag(self.window, [dropped_path])
        self.assert_accepted_as_a_copy(answers["finished"])
        expected = f"#1 1: {dropped_path}"
        self.assertEqual(self.dropped_files_row(expected), expected)
        self.assertEqual(source.selection_requests, 1)

    def test_a_source_gone_in_mid_drag_leaves_the_program_running(self):
        self.show_window()
        gone = XdndSource()
        proxy = gone.proxy_of(self.window)
        closed = gone.window.id
        gone.send(proxy, self.window, "XdndEnter",
                  [closed, 5 << 24, gone.atom("text/uri-list")])
        gone.window.destroy()
        gone.display.sync()
        # Each answer the program sends now goes to a window that no longer exists.
        gone.send(proxy, self.window, "XdndPosition",
                  [closed, 0, 0, 0, gone.atom("XdndActionCopy")])
        gone.send(proxy, self.window, "XdndDrop", [closed, 0, 0])
        gone.display.close()
        [path] = self.make_files("apres.txt")
        _, answers = self.drop_files([path])
        self.assert_accepted_as_a_copy(answers["finished"])
        expected = f"#1 1: {path}"
        self.assertEqual(self.dropped_files_row(expected), expected)
        self.assertIsNone(self.program.process.poll())

    def test_key_messages_hold_the_keyboard_devices_buttons_by_scan_code(self):
        self.show_window()
        # Home is an extended key: 256 + its scan code 71. (xdotool sends Control_R together
        # with Control_L, so the right Ctrl would not show alone.)
        x11.hold_keys(self.window, "a", "Home")
        expected = "held 30 327"
        lines = self.read_screen(lambda lines: lines[HELD_ROW - 1].strip() == expected)
        self.assertEqual(lines[HELD_ROW - 1].strip(), expected)
        x11.release_keys(self.window, "a", "Home")
        lines = self.read_screen(lambda lines: lines[HELD_ROW - 1].strip() == "")
        self.assertEqual(lines[HELD_ROW - 1].strip(), "")

    def test_raw_pointer_motion_reaches_the_mouse_queue_as_a_distance(self):
        self.show_window()
        x11.click(self.window, 300, 150)
        for dx, dy in [(10, 5), (-3, 7)]:
            x11.move_pointer_by(self.window, dx, dy)
            expected = f"raw {dx} {dy}"
            lines = self.read_screen(lambda lines: lines[RAW_MOTION_ROW - 1].strip() == expected)
            self.assertEqual(lines[RAW_MOTION_ROW - 1].strip(), expected)

    def test_fixed_window_returns_to_the_frame_size(self):
        self.show_window()
        x11.resize(self.window, 800, 500)
        x11.wait_for_geometry(self.window, lambda g: g[2:] == (800, 500), timeout_s=2)
        _, _, width, height = x11.wait_for_geometry(self.window, lambda g: g[2:] == (640, 400))
        self.assertEqual((width, height), (640, 400))
        self.assertEqual(self.read_screen(lambda lines: lines == EXPECTED_PAGE), EXPECTED_PAGE)

    def test_title_set_again_changes_the_window_title(self):
        self.show_window()
        x11.type_keys(self.window, "t")
        self.assertEqual(x11.find_window("Pourcentage demo, titre 2" + self.tag, timeout_s=5), self.window)

    def test_alt_enter_steps_through_full_screen_modes_and_back(self):
        self.show_window()
        _, _, screen_width, screen_height = x11.window_geometry("root")
        screen = (screen_width, screen_height)
        # Stretched: the banner's blue reaches the screen's top rows. Without a window manager
        # the full-screen window may land off the origin, so it is moved there to be captured.
        x11.type_keys(self.window, "alt+Return")
        self.assertEqual(x11.wait_for_geometry(self.window, lambda g: g[2:] == screen)[2:],
                         screen)
        x11.move_onto_screen(self.window, 0, 0)
        rows = self.capture_until(lambda rows: BANNER_BLUE in rows[4])
        self.assertIn(BANNER_BLUE, rows[4])
        # Stretched and smoothed, then square pixels: black bars above and below.
        x11.type_keys(self.window, "alt+Return", "alt+Return")
        frame_height = screen_width * 400 // 640
        bar = (screen_height - frame_height) // 2
        rows = self.capture_until(lambda rows: BANNER_BLUE not in rows[4])
        self.assertEqual(set(rows[bar - 1]) | set(rows[bar + frame_height]), {0})
        self.assertIn(BANNER_BLUE, rows[bar + 4])
        # Square pixels smoothed, then windowed again at the frame's size.
        x11.type_keys(self.window, "alt+Return", "alt+Return")
        _, _, width, height = x11.wait_for_geometry(self.window, lambda g: g[2:] == (640, 400))
        self.assertEqual((width, height), (640, 400))

    def capture_until(self, condition, timeout_s=READ_TIMEOUT_S):
        deadline = time.monotonic() + timeout_s
        while True:
            _, _, rows = x11.capture(self.window)
            if condition(rows) or time.monotonic() > deadline:
                return rows
            time.sleep(0.1)

    def test_a_layer_at_display_position_0_is_not_drawn(self):
        # With the page's layer left out no new frame is made, so the window changes when it
        # is drawn again: a resize, undone at once, draws it black (there is no hardware image).
        self.show_window()
        # No frame shows when the key has been taken, so the resize is made until it shows.
        x11.type_keys(self.window, "l")

        def drawn_black_after_a_resize(rows):
            if set().union(*rows) == {0}:
                return True
            x11.resize(self.window, 700, 450)
            return False
        rows = self.capture_until(drawn_black_after_a_resize)
        self.assertEqual(set().union(*rows), {0})
        # Put back, the page is drawn whole, not only the row its echo of the key changed. The
        # rows that report the keys' port bytes and queue counts are left out: what they show
        # depends on when the module read the port.
        x11.type_keys(self.window, "l")
        expected = list(EXPECTED_PAGE)
        expected[ECHO_ROW - 1] = "108 108".ljust(80)

        def page_rows(lines):
            return [line for row, line in enumerate(lines, start=1)
                    if row not in (PORT_ROW, KEY_COUNT_ROW)]
        lines = self.read_screen(lambda lines: page_rows(lines) == page_rows(expected))
        self.assertEqual(page_rows(lines), page_rows(expected))

    def show_hardware_image(self):
        """Presses H, which makes a hardware image on the program's thread and places it, and
        waits for the window thread to draw it: 60 x 30 pixels at frame pixel 400, 300, its
        left half green, its right half red. The last capture."""
        x11.type_keys(self.window, "h")
        green, red = ICON_GREEN & 0xFFFFFF, ICON_RED & 0xFFFFFF

        def image_rows(rows):
            return [row[399:461] for row in rows[299:331]]
        expected = [[0] * 62] + [[0] + [green] * 30 + [red] * 30 + [0]] * 30 + [[0] * 62]
        rows = self.capture_until(lambda rows: image_rows(rows) == expected)
        self.assertEqual(image_rows(rows), expected)
        return rows

    def free_hardware_image(self):
        """Presses H again, which frees the image: none of its colours is left where it was
        (the page's own colours are the text screen's palette)."""
        image_colours = {ICON_GREEN & 0xFFFFFF, ICON_RED & 0xFFFFFF}

        def colours_left(rows):
            return image_colours & set().union(*[row[399:461] for row in rows[299:331]])
        x11.type_keys(self.window, "h")
        rows = self.capture_until(lambda rows: not colours_left(rows))
        self.assertEqual(colours_left(rows), set())

    def test_a_hardware_image_made_by_the_program_is_drawn_and_freed(self):
        self.show_window()
        rows = self.show_hardware_image()
        self.assertIn(BANNER_BLUE, rows[4], "the page is still drawn beneath it")
        self.free_hardware_image()
        # The next image may be given the freed row: it shows whole.
        self.show_hardware_image()

    def test_ctrl_break_ends_the_program_with_status_0(self):
        self.show_window()
        x11.type_keys(self.window, "ctrl+Pause")
        self.assertEqual(self.wait_for_exit(), 0)

    def test_window_has_the_text_screen_size_and_the_built_in_icon(self):
        _, _, width, height = x11.window_geometry(self.window)
        self.assertEqual((width, height), (640, 400))
        # _NET_WM_ICON: width, height and the pixels of each picture, large one first.
        icon = []
        deadline = time.monotonic() + 10
        while len(icon) == 0 and time.monotonic() < deadline:
            icon = x11.property_cardinals(self.window, "_NET_WM_ICON")
            time.sleep(0.05)
        self.assertEqual(len(icon), 2 + 32 * 32 + 2 + 16 * 16)
        self.assertEqual(icon[0:2], [32, 32])
        self.assertEqual(icon[2 + 32 * 32:2 + 32 * 32 + 2], [16, 16])
        self.assertEqual(icon[2], ICON_TILE_COLOUR)
        self.assertEqual(len(set(icon[2:2 + 32 * 32])), 2, "a sign on a tile: two colours")

    def test_icon_made_from_an_image(self):
        self.show_window()
        x11.type_keys(self.window, "i")
        # The 2 x 1 image stretched over each picture: its left half green, its right half red.
        expected_rows = [[ICON_GREEN] * 16 + [ICON_RED] * 16, [ICON_GREEN] * 8 + [ICON_RED] * 8]
        icon = []
        deadline = time.monotonic() + READ_TIMEOUT_S
        while time.monotonic() < deadline:
            icon = x11.property_cardinals(self.window, "_NET_WM_ICON")
            if icon[2:4] == [ICON_GREEN, ICON_GREEN]:
                break
            time.sleep(0.05)
        large_rows = [icon[2 + 32 * row:2 + 32 * (row + 1)] for row in range(32)]
        small_start = 2 + 32 * 32 + 2
        small_rows = [icon[small_start + 16 * row:small_start + 16 * (row + 1)]
                      for row in range(16)]
        self.assertEqual(icon[0:2], [32, 32])
        self.assertEqual(large_rows, [expected_rows[0]] * 32)
        self.assertEqual(small_rows, [expected_rows[1]] * 16)

    def test_close_button_ends_the_program_with_status_0(self):
        x11.send_close_request(self.window)
        self.assertEqual(self.wait_for_exit(), 0)

    def test_keys_a_drop_a_hardware_image_and_the_close_run_without_thread_sanitizer_reports(self):
        # Typed keys print on the page while the display thread draws it, a drop passes from
        # the key watcher's thread through the window thread to the program's, and a hardware
        # image made on the program's thread is uploaded and drawn by the window thread: in a
        # build with the thread checks a report sets exit status 66 and is written to stderr.
        self.show_window()
        x11.type_keys(self.window, "ctrl+a", "Delete", "Left", "x")
        expected = "97 21248 19200 120"
        lines = self.read_screen(lambda lines: lines[ECHO_ROW - 1].strip() == expected)
        self.assertEqual(lines[ECHO_ROW - 1].strip(), expected)
        [path] = self.make_files("fil.txt")
        self.drop_files([path])
        expected = f"#1 1: {path}"
        self.assertEqual(self.dropped_files_row(expected), expected)
        self.show_hardware_image()
        self.free_hardware_image()
        x11.send_close_request(self.window)
        status = self.wait_for_exit()
        errors = self.program.stderr_text()
        self.assertNotIn("WARNING: ThreadSanitizer", errors)
        self.assertEqual(status, 0, errors)


class ScaledDemoWindow(unittest.TestCase):
    """The mouse device's axes when the window draws the frame at a whole-number scale, on a
    screen of its own large enough for the window at scale 3."""

    def setUp(self):
        self.server = OwnDisplay(screen="2048x1280x24")
        self.addCleanup(self.server.stop)
        # A server resets, forgetting its resources, when its last client leaves.
        self.keeper = display.Display()
        self.addCleanup(self.keeper.close)

    def start(self, *arguments):
        program = ProgramWindow([os.environ["DEMO_SCREEN"], *arguments], TITLE)
        self.addCleanup(program.stop)
        program.show()
        x11.move_onto_screen(program.window, 0, 0)
        program.read_screen(lambda lines: lines == EXPECTED_PAGE)
        return program

    def assert_axes_follow_the_frame(self, program, scale):
        self.assertEqual(x11.window_geometry(program.window)[2:], (640 * scale, 400 * scale))
        for x, y, axes in ((320, 200, "axes 0.00 0.00"), (160, 300, "axes -0.50 0.50")):
            x11.click(program.window, x * scale, y * scale, 1)
            lines = program.read_screen(lambda lines: lines[AXES_ROW - 1].strip() == axes)
            self.assertEqual(lines[AXES_ROW - 1].strip(), axes, f"scale {scale}")

    def test_axes_at_scale_2_from_xft_dpi_and_at_scale_3_from_the_command_line(self):
        merged = subprocess.run(["xrdb", "-merge"], input="Xft.dpi: 192\n", text=True)
        self.assertEqual(merged.returncode, 0)
        from_screen = self.start()
        self.assert_axes_follow_the_frame(from_screen, 2)
        from_screen.stop()
        asked = self.start("--scale", "3")
        self.assert_axes_follow_the_frame(asked, 3)


if __name__ == "__main__":
    unittest.main()
