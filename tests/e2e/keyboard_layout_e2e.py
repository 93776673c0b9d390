"""End-to-end tests of keyboard layouts: physical keys pressed (XTest key codes) on a French
AZERTY and a German layout reach the line editor as the characters the layout gives them. Run
on Xwayland under a headless Weston, where setxkbmap changes the layout (on this Xvfb it leaves
the US map in place).
    POURCENTAGE=build/pourcentage DUMP_FONT=build/dump_font8x16 python3 keyboard_layout_e2e.py"""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_direct  # noqa: E402
from calculator_e2e import AMOUNT_PROMPT, FRESH_SCREEN, PERCENTAGE_PROMPT, row  # noqa: E402
from xwayland_e2e import XwaylandCase  # noqa: E402

# Physical keys by their evdev key codes, the same on every layout.
ESCAPE, BACKSPACE, RETURN, SHIFT_LEFT, NUM_LOCK = 9, 22, 36, 50, 77
TOP_ROW_1, TOP_ROW_2 = 10, 11                  # US 1 2, AZERTY & é (1 2 with Shift)
LETTER_E, RIGHT_OF_P = 26, 34                  # e; AZERTY's ^ (a dead key), German ü
COMMA_RIGHT, PERIOD_RIGHT = 59, 60             # AZERTY ; (. with Shift); German , and .
KEYPAD = {"0": 90, "1": 87, "3": 89, "5": 84, "6": 85, "decimal": 91}
# The program learns of Num Lock from the polled lock states: keys pressed before then would
# arrive first.
LOCK_STATE_SETTLE_S = 1.0


class KeyboardLayouts(XwaylandCase):
    def setUp(self):
        super().setUp()
        self.keys = x11_direct.Connection()
        self.addCleanup(self.keys.close)

    def use_layout(self, layout):
        # setxkbmap warns that Xwayland's layout may be replaced by the compositor's: not here.
        subprocess.run(["setxkbmap", layout], check=True, capture_output=True)

    def press(self, *codes, shift=False):
        for code in codes:
            if shift:
                self.keys.key(SHIFT_LEFT, True)
            self.keys.key(code, True)
            self.keys.key(code, False)
            if shift:
                self.keys.key(SHIFT_LEFT, False)
            time.sleep(0.05)

    def num_lock_on(self):
        self.press(NUM_LOCK)
        time.sleep(LOCK_STATE_SETTLE_S)

    def expect_line(self, started, index, text):
        def shows(lines):
            return lines[index] == row(text)
        self.assertEqual(started.read_screen(shows)[index], row(text))

    def end_at_the_result(self, started):
        self.press(RETURN)
        lines = started.read_screen(lambda lines: lines[13].rstrip().endswith("euros"))
        self.assertTrue(lines[13].rstrip().endswith("euros"), lines[13])
        self.press(ESCAPE)
        self.assertEqual(started.wait_for_exit(), 0, started.stderr_text())
        self.assertEqual(started.stderr_text(), "")

    def test_french_azerty_digits_with_shift_keypad_point_and_a_dead_key(self):
        self.use_layout("fr")
        started = self.start_calculator()
        self.num_lock_on()
        # The top row's digits come with Shift; unshifted its second key is é, refused. (The
        # first is &, which a number may start with: &H1F.)
        self.press(TOP_ROW_1, TOP_ROW_2, shift=True)
        self.press(TOP_ROW_2)
        self.press(KEYPAD["3"])
        self.press(COMMA_RIGHT, shift=True)
        self.press(KEYPAD["5"])
        self.expect_line(started, 9, PERCENTAGE_PROMPT + "123.5")
        # ^ then e: the dead key gives no character (the window composes none) and the e that
        # follows arrives as itself (an exponent, taken); the keys after them arrive too.
        self.press(RIGHT_OF_P, LETTER_E)
        self.expect_line(started, 9, PERCENTAGE_PROMPT + "123.5e")
        self.press(BACKSPACE, KEYPAD["6"])
        self.expect_line(started, 9, PERCENTAGE_PROMPT + "123.56")
        self.press(RETURN)
        self.press(KEYPAD["1"], KEYPAD["0"], KEYPAD["decimal"], KEYPAD["5"])
        self.expect_line(started, 11, AMOUNT_PROMPT + "10.5")
        self.end_at_the_result(started)

    def test_german_digits_period_and_the_keypad_separator(self):
        self.use_layout("de")
        started = self.start_calculator()
        self.num_lock_on()
        # Shift gives ! and ", refused; the period is the key right of the comma.
        self.press(TOP_ROW_1, TOP_ROW_2)
        self.press(TOP_ROW_1, TOP_ROW_2, shift=True)
        self.press(PERIOD_RIGHT, KEYPAD["5"])
        self.expect_line(started, 9, PERCENTAGE_PROMPT + "12.5")
        self.press(RETURN)
        # The German keypad's decimal key is a comma, which the line editor refuses as it
        # refuses a typed one.
        self.press(KEYPAD["1"], KEYPAD["0"], KEYPAD["decimal"], KEYPAD["5"])
        self.expect_line(started, 11, AMOUNT_PROMPT + "105")
        self.end_at_the_result(started)


if __name__ == "__main__":
    unittest.main()
