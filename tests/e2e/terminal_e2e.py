"""End-to-end tests of the calculator in a terminal (pourcentage --terminal) in tmux, with no X
display: the screen read back as text and colours, keys typed as a terminal sends them, and
the terminal's state checked after each way the program ends.
    POURCENTAGE=build/pourcentage python3 terminal_e2e.py"""

import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from calculator_e2e import FRESH_SCREEN, PERCENTAGE_PROMPT, row, screen_after  # noqa: E402
from tmux_terminal import TerminalSession  # noqa: E402
import debug_peer.session as session_module  # noqa: E402
from debug_peer import protocol  # noqa: E402

ERROR_3_CAPTION = "Unhandled Error #3 - pourcentage"
GREY_ON_BLACK = {"\x1b[37m", "\x1b[40m"}
SGR = re.compile("\x1b\\[[0-9;]*m")


def trimmed(lines):
    return [line.rstrip() for line in lines]


class TerminalCase(unittest.TestCase):
    def start(self, *arguments, columns=80, rows=25, environment=None):
        self.terminal = TerminalSession([os.environ["POURCENTAGE"], "--terminal", *arguments],
                                        columns, rows, environment)
        self.addCleanup(self.terminal.close)
        return self.terminal

    def assert_screen(self, expected):
        expected = trimmed(expected)
        self.assertEqual(self.terminal.read_until(lambda lines: lines == expected), expected)

    def assert_ends_restored(self, status=0):
        self.assertEqual(self.terminal.wait_for_status(), status)
        for what, (found, expected) in self.terminal.restored_state().items():
            self.assertEqual(found, expected, what)


class TerminalCalculator(TerminalCase):
    def setUp(self):
        self.start()
        self.assert_screen(FRESH_SCREEN)

    def test_whole_screen_at_each_step_with_colours_and_cursor(self):
        # Light grey on black, as the window draws it: ANSI white (37) on black (40).
        # (tmux writes an attribute once, where it changes.)
        colours = set(SGR.findall("\n".join(self.terminal.lines(colours=True))))
        self.assertEqual(colours, GREY_ON_BLACK)
        self.assertEqual((self.terminal.value("cursor_x"), self.terminal.value("cursor_y")),
                         (str(len(PERCENTAGE_PROMPT)), "9"))
        self.terminal.type_keys("1", "0", "Enter")
        after_first = list(FRESH_SCREEN)
        after_first[9] = row(PERCENTAGE_PROMPT + "10")
        after_first[11] = row(" " * 9 + "votre apport :? ")
        self.assert_screen(after_first)
        self.terminal.type_keys("1", "0", "0", "Enter")
        self.assert_screen(screen_after("10", "100", "  110  euros"))
        self.terminal.type_keys("r")
        self.assert_screen(FRESH_SCREEN)
        self.terminal.type_keys("1", "2", ".", "5", "Enter", "2", "0", "0", "Enter")
        self.assert_screen(screen_after("12.5", "200", "  225  euros"))
        self.terminal.type_keys("q")
        self.assert_ends_restored()

    def test_keys_that_would_make_the_answer_invalid_are_refused(self):
        cases = [("letters", "1a2b", "12"), ("second point", "1.2.5", "1.25"),
                 ("leading zero", "05", "0"), ("function keys and arrows", "4\x01F1 Left 2", "42")]
        for what, typed, kept in cases:
            with self.subTest(what):
                keys = typed.replace("\x01", " ").split() if " " in typed else list(typed)
                self.terminal.type_keys(*keys)
                expected = list(FRESH_SCREEN)
                expected[9] = row(PERCENTAGE_PROMPT + kept)
                self.assert_screen(expected)
                self.terminal.type_keys("Enter", "1", "Enter")
                self.terminal.read_until(lambda lines: lines[13].endswith("euros"))
                self.terminal.type_keys("R")
                self.assert_screen(FRESH_SCREEN)

    def test_a_resize_redraws_and_a_small_terminal_says_so(self):
        self.terminal.type_keys("7", "Enter")
        expected = list(FRESH_SCREEN)
        expected[9] = row(PERCENTAGE_PROMPT + "7")
        expected[11] = row(" " * 9 + "votre apport :? ")
        # The second question is on the screen before the terminal shrinks, so the small
        # screen is all of it that fits, and the last row says why the rest is missing.
        self.assert_screen(expected)
        self.terminal.resize(60, 20)
        small = [line[:60].rstrip() for line in expected[:19]] + ["Terminal too small for 80 x 25"]
        self.assertEqual(self.terminal.read_until(lambda lines: lines == small), small)
        self.terminal.resize(80, 25)
        self.assert_screen(expected)
        # Keys still reach the program after the resizes.
        self.terminal.type_keys("5", "Enter")
        self.assert_screen(screen_after("7", "5", "  5.35 euros"))

    def test_sigterm_during_a_question_restores_the_terminal(self):
        self.terminal.type_keys("3")
        os.kill(self.terminal.program_pid(), signal.SIGTERM)
        # The shell reports a process ended by signal n as 128 + n.
        self.assert_ends_restored(128 + signal.SIGTERM)


class TerminalEndings(TerminalCase):
    def test_q_Q_and_esc_at_the_result_end_with_status_0_and_the_terminal_restored(self):
        for key in ["q", "Q", "Escape"]:
            with self.subTest(key=key):
                self.start()
                # Keys typed before the program takes the terminal would be echoed by it.
                self.assert_screen(FRESH_SCREEN)
                self.terminal.type_keys("1", "Enter", "2", "Enter")
                self.assert_screen(screen_after("1", "2", "  2.02 euros"))
                self.terminal.type_keys(key)
                self.assert_ends_restored()
                self.terminal.close()

    def test_hangup_and_a_crash_restore_the_terminal(self):
        for ending in [signal.SIGHUP, signal.SIGINT, signal.SIGSEGV]:
            with self.subTest(ending=ending.name):
                self.start()
                self.assert_screen(FRESH_SCREEN)
                os.kill(self.terminal.program_pid(), ending)
                self.assert_ends_restored(128 + ending)
                self.terminal.close()

    def test_ctrl_c_is_a_key_not_a_signal(self):
        self.start()
        self.assert_screen(FRESH_SCREEN)
        self.terminal.type_keys("C-c", "4", "Enter", "1", "0", "Enter")
        self.assert_screen(screen_after("4", "10", "  10.4 euros"))
        self.assertIsNone(self.terminal.wait_for_status(timeout_s=0))


class TerminalCommandLine(unittest.TestCase):
    def test_terminal_mode_without_a_terminal_is_one_line_and_status_2(self):
        environment = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        finished = subprocess.run([os.environ["POURCENTAGE"], "--terminal"], env=environment,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=30)
        self.assertEqual(finished.returncode, 2)
        self.assertEqual(finished.stdout, "")
        self.assertEqual(finished.stderr,
                         "pourcentage: --terminal needs a terminal on standard input and output\n")


class TerminalUnderDebugger(TerminalCase):
    def test_error_dialog_reached_through_the_debugger_is_drawn_and_answered_in_the_terminal(self):
        self.terminal = TerminalSession([os.environ["POURCENTAGE"], "--terminal"], start=False)
        self.addCleanup(self.terminal.close)
        # In a terminal there is no window to report: wait for its report only a moment.
        session_module.WINDOW_REPORT_TIMEOUT_S = 1.0
        launcher = self.terminal.launcher()
        session = session_module.Session(launcher[0], arguments=launcher[1:])
        self.addCleanup(session.end_program)
        self.addCleanup(session.close)
        self.assert_screen(FRESH_SCREEN)
        self.terminal.type_keys("1", "0", "Enter", "1", "0", "0", "Enter")
        self.assert_screen(screen_after("10", "100", "  110  euros"))
        mark = session.mark()
        session.send("break")
        session.wait_for("line number", timeout_s=20, after=mark)
        mark = session.mark()
        session.send("set next line", protocol.int32(28))
        session.wait_for("line number", timeout_s=20, after=mark)
        mark = session.mark()
        session.send("run")
        session.wait_for("error", timeout_s=20, after=mark)

        # The box over the page: caption in its top edge, the text, the buttons; Yes is
        # highlighted (white on blue), the box black on light grey.
        lines = self.terminal.read_until(lambda lines: any(ERROR_3_CAPTION in line
                                                           for line in lines))
        box = "\n".join(lines)
        for text in (ERROR_3_CAPTION, "Line: 28 (in main module)", "RETURN without GOSUB",
                     "Continue?", "< Yes >  < No >"):
            self.assertIn(text, box)
        self.assertEqual(lines[4], FRESH_SCREEN[4].rstrip(), "the page stays around the box")
        coloured = "\n".join(self.terminal.lines(colours=True))
        self.assertIn("\x1b[97m\x1b[44m< Yes >", coloured)
        self.assertIn("\x1b[30m\x1b[47m", coloured)
        # Keys other than the answers leave the box up, and reach no program.
        self.terminal.type_keys("x")
        self.assertIn(ERROR_3_CAPTION, "\n".join(self.terminal.lines()))

        # Yes (Return) continues after the failed return, which is the end of the program.
        self.terminal.type_keys("Enter")
        self.assertEqual(session.wait_for("quit", timeout_s=20, after=mark).value,
                         b"Program ended.")
        lines = self.terminal.read_until(lambda lines: "Press any key to continue" in lines[24])
        self.assertNotIn(ERROR_3_CAPTION, "\n".join(lines), "the page is restored after the box")
        self.assertEqual(lines[13], screen_after("10", "100", "  110  euros")[13].rstrip())
        self.terminal.type_keys("Space")
        self.assert_ends_restored()


class TerminalsAsTheyAre(TerminalCase):
    """Terminals other than a large xterm-like one in a UTF-8 locale."""

    def start_as(self, *settings):
        """The program started by `env` with the settings given (TERM=vt100...), which must
        come on the program's own command line: tmux sets TERM for the pane's shell."""
        self.terminal = TerminalSession(["env", *settings, os.environ["POURCENTAGE"],
                                         "--terminal"])
        self.addCleanup(self.terminal.close)
        return self.terminal

    def test_a_small_terminal_warns_only_when_text_is_hidden_in_words_that_fit(self):
        # The calculator's text takes rows 4 to 21 and 70 columns: 80 x 24 (and 70 x 21) hide
        # nothing, so they show the screen as it is; 70 x 18 shows it from its fourth row.
        self.start(rows=24)
        self.assert_screen(FRESH_SCREEN[:24])
        self.terminal.resize(70, 21)
        self.assert_screen(FRESH_SCREEN[:21])
        self.terminal.resize(70, 18)
        self.assert_screen(FRESH_SCREEN[3:21])
        self.terminal.resize(20, 5)
        self.assert_screen([line[:20] for line in FRESH_SCREEN[:4]] + ["Needs 80 x 25"])
        self.terminal.resize(80, 24)
        self.assert_screen(FRESH_SCREEN[:24])

    def test_a_terminal_that_cannot_show_the_screen_is_told_so_in_one_line_with_status_2(self):
        for terminal_type, message in [
                ("dumb", "this terminal (TERM=dumb) cannot show the screen"),
                ("no-such-terminal", "this terminal (TERM=no-such-terminal) is not known to "
                                     "terminfo")]:
            with self.subTest(terminal_type):
                self.start_as("TERM=" + terminal_type)
                self.assert_ends_restored(2)
                lines = self.terminal.lines()
                shown = [line for line in lines[:lines.index("AFTER-THE-PROGRAM")] if line]
                self.assertEqual(shown, ["pourcentage: " + message])
                self.terminal.close()

    def test_vt100_padding_is_expanded_and_its_screen_cleared_at_the_end(self):
        # vt100's terminfo asks for padding ("$<2>" after sgr0, "$<50>" after clear) and has
        # no alternate screen.
        self.start_as("TERM=vt100")
        self.assert_screen(FRESH_SCREEN)
        self.terminal.type_keys("1", "Enter", "2", "Enter")
        self.assert_screen(screen_after("1", "2", "  2.02 euros"))
        self.terminal.type_keys("q")
        self.assert_ends_restored()
        lines = self.terminal.lines()
        self.assertFalse([line for line in lines if "$<" in line], "padding shown as text")
        # The shell's next line comes at the top of a cleared screen, not inside the last one.
        self.assertEqual(lines[0], "AFTER-THE-PROGRAM")
        self.assertFalse([line for line in lines if "euros" in line or "votre" in line], lines)

    def test_ctrl_z_is_a_key_and_sigtstp_from_outside_suspends_it_until_fg(self):
        # The user's shell, with job control, runs the program in the foreground (and keeps
        # no history file). There a Ctrl+Z or Ctrl+C the terminal took as a signal would stop
        # or end the program.
        self.terminal = TerminalSession(["bash", "--norc", "--noprofile", "-i"],
                                        environment={**os.environ, "HISTFILE": "/dev/null"})
        self.addCleanup(self.terminal.close)
        self.terminal.read_until(lambda lines: any(lines))
        self.terminal.tmux("send-keys", "-l", shlex.join([os.environ["POURCENTAGE"], "--terminal"]))
        self.terminal.type_keys("Enter")
        self.assert_screen(FRESH_SCREEN)
        self.terminal.type_keys("C-z", "C-c", "4")
        typed = list(FRESH_SCREEN)
        typed[9] = row(PERCENTAGE_PROMPT + "4")
        self.assert_screen(typed)

        os.kill(child_of(self.terminal.program_pid()), signal.SIGTSTP)
        lines = self.terminal.read_until(lambda lines: any("Stopped" in line for line in lines))
        self.assertTrue(any("Stopped" in line for line in lines), lines)
        # The shell has its terminal back as the program found it.
        self.assertEqual((self.terminal.value("alternate_on"), self.terminal.value("cursor_flag"),
                          self.terminal.value("keypad_cursor_flag")), ("0", "1", "0"))

        self.terminal.type_keys("f", "g", "Enter")
        self.assert_screen(typed)
        self.terminal.type_keys("2", "Enter", "1", "0", "Enter")
        self.assert_screen(screen_after("42", "10", "  14.2 euros"))
        self.terminal.type_keys("q")
        self.terminal.read_until(lambda lines: self.terminal.value("alternate_on") == "0")
        self.terminal.tmux("send-keys", "-l", "exit")
        self.terminal.type_keys("Enter")
        self.assert_ends_restored()


def child_of(pid):
    """The one process `pid` has started (the program its shell runs)."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        with open(f"/proc/{pid}/task/{pid}/children") as file:
            children = file.read().split()
        if children:
            return int(children[0])
        time.sleep(0.05)
    raise AssertionError(f"process {pid} started nothing")


# The calculator's banner frame drawn through the terminal's line-drawing set, which has only
# single lines: tmux reads each cell back as the VT100 letter that names it ('l' the upper
# left corner, 'q' a horizontal line), between the shift out and shift in (^N, ^O) that select
# the set.
LINE_DRAWING_FRAME = [" " * 8 + "l" + "q" * 60 + "k",
                      " " * 8 + "x" + "  Mivorel et autre - (c) 2026 equipe Pourcentage ".ljust(60)
                      + "x",
                      " " * 8 + "m" + "q" * 60 + "j"]
UTF8_SEQUENCE = re.compile(rb"[\xc2-\xf4][\x80-\xbf]")


class TerminalInAnIso885915Locale(TerminalCase):
    """A terminal set to ISO-8859-15 (a French terminal of the 2000s), whose locale is built
    for this test from the locales package's sources into a folder of its own (LOCPATH)."""

    LOCALE = "fr_FR.ISO-8859-15"

    @classmethod
    def setUpClass(cls):
        cls.locales = tempfile.mkdtemp(prefix="pourcentage-locale-")
        built = subprocess.run(["localedef", "-i", "fr_FR", "-f", "ISO-8859-15",
                                os.path.join(cls.locales, cls.LOCALE)],
                               capture_output=True, text=True, timeout=60)
        if built.returncode != 0:
            raise AssertionError("could not build the locale (Debian's locales package):\n"
                                 + built.stdout + built.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.locales, ignore_errors=True)

    def test_the_screen_goes_out_in_the_locales_character_set(self):
        folder = tempfile.mkdtemp(prefix="pourcentage-output-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        go, output = os.path.join(folder, "go"), os.path.join(folder, "output")
        environment = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
        environment.update(LANG=self.LOCALE, LOCPATH=self.locales)
        # The program waits for `go`, so that every byte it writes is recorded.
        self.terminal = TerminalSession(
            ["sh", "-c", 'while [ ! -e "$0" ]; do sleep 0.05; done; exec "$@"', go,
             os.environ["POURCENTAGE"], "--terminal"], environment=environment)
        self.addCleanup(self.terminal.close)
        self.terminal.tmux("pipe-pane", "-o", "cat > " + shlex.quote(output))
        open(go, "w").close()
        expected = list(FRESH_SCREEN)
        expected[3:6] = LINE_DRAWING_FRAME
        self.assert_screen(expected)
        top_edge = self.terminal.lines(colours=True)[3]
        self.assertIn("\x0el", SGR.sub("", top_edge), "the corner in the line-drawing set")
        self.assertIn("k\x0f", SGR.sub("", top_edge), "the line-drawing set left after the edge")
        self.terminal.type_keys("1", "0", "Enter", "1", "0", "0", "Enter")
        result = screen_after("10", "100", "  110  euros")
        result[3:6] = LINE_DRAWING_FRAME
        self.assert_screen(result)
        self.terminal.type_keys("q")
        self.assert_ends_restored()
        with open(output, "rb") as file:
            written = file.read()
        self.assertIn(b"Mivorel", written)
        self.assertIsNone(UTF8_SEQUENCE.search(written), "UTF-8 bytes in an ISO-8859-15 terminal")


if __name__ == "__main__":
    unittest.main()
