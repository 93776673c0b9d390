"""End-to-end tests of the calculator as a user meets it: its real window under X, keys typed
with xdotool, the screen read back from screenshots. Run under an X display:
    POURCENTAGE=build/pourcentage DUMP_FONT=build/dump_font8x16 python3 calculator_e2e.py"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_direct  # noqa: E402
import x11_harness as x11  # noqa: E402
from program_window import ProgramWindow  # noqa: E402

TITLE = "Mivorel - version 2.0 - (c) 2026 equipe Pourcentage"
PERCENTAGE_PROMPT = " " * 9 + "votre pourcentage sans virgule : ? "
AMOUNT_PROMPT = " " * 9 + "votre apport :? "
RESULT_LABEL = " " * 9 + "vous avez gagner : "
# The program learns of a lock key from the system's lock states, polled every 32 ms or so:
# keys pressed or released before then would arrive first.
LOCK_STATE_SETTLE_S = 1.0
# The cursor at the first question, 0-based column and row, turns every 256 ms; a window that
# keeps one image through several turns is no longer being redrawn.
PROMPT_CURSOR_CELL = (len(PERCENTAGE_PROMPT), 9)
STILL_THROUGH_S = 1.5
STILL_CAPTURES = 15
WATCH_TIMEOUT_S = 15


def row(text):
    return text.ljust(80)


# The screen before anything is typed, row by row.
FRESH_SCREEN = [row("")] * 25
FRESH_SCREEN[3] = row(" " * 8 + "╔" + "═" * 60 + "╗")
FRESH_SCREEN[4] = row(" " * 8 + "║" + "  Mivorel et autre - (c) 2026 equipe Pourcentage ".ljust(60)
                      + "║")
FRESH_SCREEN[5] = row(" " * 8 + "╚" + "═" * 60 + "╝")
FRESH_SCREEN[9] = row(PERCENTAGE_PROMPT)
FRESH_SCREEN[19] = row(" " * 17 + " Appuyez sur (Q) ou sur la touche (esc) pour quitter")
FRESH_SCREEN[20] = row(" " * 17 + " Appuyez sur (R) pour un nouveau calcul")


def screen_after(percentage, amount, result_row):
    """The screen once both answers are typed and the result is shown."""
    lines = list(FRESH_SCREEN)
    lines[9] = row(PERCENTAGE_PROMPT + percentage)
    lines[11] = row(AMOUNT_PROMPT + amount)
    lines[13] = row(RESULT_LABEL + result_row)
    return lines


def keys_of(text):
    names = {".": "period", "-": "minus", ",": "comma"}
    return [names.get(character, character) for character in text]


class Calculator(unittest.TestCase):
    def setUp(self):
        self.program = ProgramWindow([os.environ["POURCENTAGE"]], TITLE)
        self.addCleanup(self.program.stop)
        self.program.show()
        self.assertEqual(self.read_screen(FRESH_SCREEN), FRESH_SCREEN)

    def read_screen(self, expected):
        return self.program.read_screen(lambda lines: lines == expected)

    def assert_screen(self, expected):
        self.assertEqual(self.read_screen(expected), expected)

    def answer(self, percentage_keys, amount_keys):
        self.program.type_keys(*percentage_keys, "Return")
        self.program.type_keys(*amount_keys, "Return")

    def assert_ends_with_status_0(self):
        status = self.program.wait_for_exit()
        self.assertEqual(status, 0, self.program.stderr_text())

    def test_a_calculation_shows_the_increased_amount(self):
        # " euros" stays at column 35 after a number of up to four digits; a longer number is
        # shown whole, then its space, then " euros".
        cases = [("10", "100", "  110  euros"),
                 ("5", "1293.29", "  1357.955  euros"),
                 ("1000", "1000", "  11000  euros"),
                 ("-50", "8", "  4    euros"),
                 ("12.5", "200", "  225  euros")]
        for percentage, amount, result_row in cases:
            with self.subTest(percentage=percentage, amount=amount):
                self.answer(keys_of(percentage), keys_of(amount))
                self.assert_screen(screen_after(percentage, amount, result_row))
                self.program.type_keys("r")
                self.assert_screen(FRESH_SCREEN)

    def test_r_starts_a_new_calculation_on_a_redrawn_screen(self):
        self.answer(["2", "0"], ["5", "0"])
        self.assert_screen(screen_after("20", "50", "  60   euros"))
        # Keys other than R, Q and Esc are read by the key loop and ignored.
        self.program.type_keys("x", "F1", "Return")
        self.program.type_keys("R")
        self.assert_screen(FRESH_SCREEN)
        self.answer(["1"], ["1", "0", "0"])
        self.assert_screen(screen_after("1", "100", "  101  euros"))

    def test_q_and_esc_end_at_once_with_status_0(self):
        for index, key in enumerate(["q", "Q", "Escape"]):
            with self.subTest(key=key):
                if index > 0:
                    self.setUp()
                self.answer(["1"], ["2"])
                self.read_screen(screen_after("1", "2", "  2.02 euros"))
                self.program.type_keys(key)
                self.assert_ends_with_status_0()

    def test_close_button_ends_with_status_0_at_each_stage(self):
        stages = [("first question", []),
                  ("second question", [["4", "Return"]]),
                  ("result", [["4", "Return"], ["2", "5", "Return"]])]
        for index, (stage, typing) in enumerate(stages):
            with self.subTest(stage=stage):
                if index > 0:
                    self.setUp()
                for keys in typing:
                    self.program.type_keys(*keys)
                if stage == "result":
                    self.read_screen(screen_after("4", "25", "  26   euros"))
                self.program.close()
                self.assert_ends_with_status_0()

    def test_keys_that_would_make_the_answer_invalid_are_refused(self):
        # Each refused key shows for a moment and vanishes; the line keeps what was valid.
        cases = [("letters", "1a2b", "12"),
                 ("second point", "1.2.5", "1.25"),
                 ("leading zero", "05", "0"),
                 ("decimal comma", "3,5", "35"),
                 ("exponent letter D", "1D2", "12"),
                 ("minus inside", "4-2", "42")]
        for what, typed, kept in cases:
            with self.subTest(what):
                self.program.type_keys(*keys_of(typed))
                expected = list(FRESH_SCREEN)
                expected[9] = row(PERCENTAGE_PROMPT + kept)
                self.assert_screen(expected)
                self.program.type_keys("Return", "1", "Return")
                self.program.read_screen(lambda lines: lines[13].strip().endswith("euros"))
                self.program.type_keys("r")
                self.assert_screen(FRESH_SCREEN)

    def test_ctrl_num_lock_pauses_and_the_next_key_only_resumes(self):
        # Num Lock reaches the program through the polled lock states, so Ctrl stays down
        # until they have been seen. Num Lock is put back as it was at the end.
        x11.hold_keys(self.program.window, "Control_L")
        self.program.type_keys("Num_Lock")
        self.addCleanup(x11.press_keys_anywhere, "Num_Lock")
        time.sleep(LOCK_STATE_SETTLE_S)
        x11.release_keys(self.program.window, "Control_L")
        self.program.type_keys("4", "5")
        paused_then_resumed = list(FRESH_SCREEN)
        paused_then_resumed[9] = row(PERCENTAGE_PROMPT + "5")
        self.assert_screen(paused_then_resumed)

    def cursor_cell_capture(self):
        """Captures of the cursor's cell at the first question, in window pixels."""
        _, _, width, _ = x11.window_geometry(self.program.window)
        scale = width // 640
        column, row = PROMPT_CURSOR_CELL
        connection = x11_direct.Connection()
        self.addCleanup(connection.close)
        return x11_direct.RegionCapture(connection, self.program.window, column * 8 * scale,
                                        row * 16 * scale, 8 * scale, 16 * scale)

    def watch_cursor_cell(self, capture, until):
        """Captures the cell until `until(captures)` holds for the (time, pixels) captures
        since it last changed; False when the watch gives up."""
        deadline = time.monotonic() + WATCH_TIMEOUT_S
        since_change = [(time.monotonic(), capture.grab())]
        while time.monotonic() < deadline:
            time.sleep(0.03)
            now, pixels = time.monotonic(), capture.grab()
            if pixels != since_change[-1][1]:
                since_change = []
            since_change.append((now, pixels))
            if until(since_change):
                return True
        return False

    def test_pause_alone_freezes_the_window_and_the_next_key_only_resumes(self):
        # The blinking cursor keeps making new frames; while Pause holds the program the
        # window keeps its last image, which is also how the test knows the key has arrived.
        self.program.show()
        cell = self.cursor_cell_capture()
        self.assertTrue(self.watch_cursor_cell(cell, lambda seen: len(seen) == 1),
                        "the cursor blinks")
        self.program.type_keys("Pause")
        still = self.watch_cursor_cell(
            cell, lambda seen: len(seen) >= STILL_CAPTURES and
            seen[-1][0] - seen[0][0] >= STILL_THROUGH_S)
        self.assertTrue(still, "the window keeps one image while paused")
        self.program.type_keys("4", "5")
        resumed = list(FRESH_SCREEN)
        resumed[9] = row(PERCENTAGE_PROMPT + "5")
        self.assert_screen(resumed)

    def test_a_burst_of_200_keys_at_each_question_loses_none(self):
        # Each burst types far more keys than the 15-key BIOS buffer holds before the line
        # editor reads them; a digit and Backspace in turn leave only the first digits, so any
        # key lost (or taken out of order) shows in the answer.
        def burst(kept_digits):
            noise = ["7", "BackSpace"] * ((199 - len(kept_digits)) // 2)
            keys = [*kept_digits, *noise, "Return"]
            self.assertEqual(len(keys), 200)
            return keys

        self.program.type_keys(*burst(["5"]), delay_ms=0)
        after_first = list(FRESH_SCREEN)
        after_first[9] = row(PERCENTAGE_PROMPT + "5")
        after_first[11] = row(AMOUNT_PROMPT)
        self.assert_screen(after_first)
        self.program.type_keys(*burst(["1", "0", "0"]), delay_ms=0)
        self.assert_screen(screen_after("5", "100", "  105  euros"))

    def test_backspace_after_a_line_that_wrapped(self):
        # The answer starts at column 45: 36 characters fill the row, the rest wraps.
        self.program.type_keys("period", *["0"] * 40)
        wrapped = list(FRESH_SCREEN)
        wrapped[9] = row(PERCENTAGE_PROMPT + "." + "0" * 35)
        wrapped[10] = row("0" * 5)
        self.assert_screen(wrapped)
        self.program.type_keys(*["BackSpace"] * 7, "5")
        unwrapped = list(FRESH_SCREEN)
        unwrapped[9] = row(PERCENTAGE_PROMPT + "." + "0" * 33 + "5")
        self.assert_screen(unwrapped)


if __name__ == "__main__":
    unittest.main()
