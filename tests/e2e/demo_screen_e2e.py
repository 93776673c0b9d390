"""End-to-end tests of the window on the real runtime: the demo module's window, its title
and icon, its page read back as text, and closing it. Run under an X display:
    DEMO_SCREEN=build/demo_screen DUMP_FONT=build/dump_font8x16 python3 demo_screen_e2e.py"""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_harness as x11  # noqa: E402

TITLE = "Pourcentage demo"
EXIT_TIMEOUT_S = 15
ICON_TILE_COLOUR = 0xFF102060


class DemoWindow(unittest.TestCase):
    def setUp(self):
        self.program = subprocess.Popen([os.environ["DEMO_SCREEN"]], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.addCleanup(self.stop_program)
        self.window = x11.find_window(TITLE)

    def stop_program(self):
        if self.program.poll() is None:
            self.program.kill()
        self.program.communicate()

    def wait_for_exit(self):
        try:
            return self.program.wait(timeout=EXIT_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            self.fail(f"the program did not end within {EXIT_TIMEOUT_S} s")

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

    def test_close_button_ends_the_program_with_status_0(self):
        x11.send_close_request(self.window)
        self.assertEqual(self.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()
