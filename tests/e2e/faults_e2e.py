"""Faults from outside the calculator: its X server killed under it, a start from a deleted
folder (an error dialog at once), the program killed while a dialog is open, keys typed into
the window while a dialog is up, an X server without core fonts (and without the tools that
show boxes), bad debugger ports. Every
case runs on an X server of its own.
    POURCENTAGE=build/pourcentage DUMP_FONT=build/dump_font8x16 python3 faults_e2e.py"""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_harness as x11  # noqa: E402
from calculator_e2e import FRESH_SCREEN, TITLE, keys_of, screen_after  # noqa: E402
from own_display import OwnDisplay  # noqa: E402
from program_window import ProgramWindow  # noqa: E402

# Runs per case; bench/x_server_loss.py repeats the X server cases many more times.
RUNS = int(os.environ.get("FAULT_RUNS", "3"))
# A lost X server ends the program at once; the limit only keeps a hang from stalling the run.
LOST_DISPLAY_EXIT_LIMIT_S = 5
LOST_DISPLAY_LINE = "lost the connection to the X display"
SANITIZER_MARKS = ("Sanitizer", "runtime error:")
START_ERROR_CAPTION = "Unhandled Error #51 - "
DIALOG_NAME = "pourcentage-dialog"
# Without a debugger the first screen shows at once; waiting for a debugger took ten seconds.
NO_DEBUGGER_SCREEN_LIMIT_S = 5
GONE_PROCESS_LIMIT_S = 5


def start_in_deleted_folder(environment=None):
    """The calculator started from a working folder deleted just before it starts."""
    parent = tempfile.mkdtemp()
    command = ["sh", "-c", 'cd "$1" && mkdir gone && cd gone && rmdir ../gone && exec "$0"',
               os.environ["POURCENTAGE"], parent]
    # The title is set by the statement after the one the error is reported at.
    return ProgramWindow(command, "Untitled", environment)


def process_table():
    """Every process as pid -> (parent pid, process group, state, command line)."""
    table = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{name}/cmdline", "rb") as cmdline:
                command = cmdline.read().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue
        table[int(name)] = (int(fields[1]), int(fields[2]), fields[0], command)
    return table


def dialog_processes(program_pid):
    """The dialog process the program started and everything in its process group."""
    table = process_table()
    dialogs = [pid for pid, (parent, _, _, command) in table.items()
               if parent == program_pid and command.endswith(DIALOG_NAME)]
    return {pid for pid, (_, group, state, _) in table.items()
            if group in dialogs and state != "Z"}


def living(pids):
    table = process_table()
    return {pid for pid in pids if pid in table and table[pid][2] != "Z"}


class FaultCase(unittest.TestCase):
    def own_display(self, *arguments):
        display = OwnDisplay(arguments)
        self.addCleanup(display.stop)
        return display

    def start(self, program):
        self.addCleanup(program.stop)
        program.show()
        return program

    def assert_no_sanitizer_report(self, stderr):
        for mark in SANITIZER_MARKS:
            self.assertNotIn(mark, stderr)


class LostXServer(FaultCase):
    def test_killing_the_x_server_ends_with_one_line_and_status_1(self):
        stages = [("first question", [], FRESH_SCREEN),
                  ("result", [keys_of("4") + ["Return"], keys_of("25") + ["Return"]],
                   screen_after("4", "25", "  26   euros"))]
        for stage, typing, screen in stages:
            for signal_number in (signal.SIGTERM, signal.SIGKILL):
                for run in range(RUNS):
                    with self.subTest(stage=stage, signal=signal_number.name, run=run):
                        display = self.own_display()
                        program = self.start(ProgramWindow([os.environ["POURCENTAGE"]], TITLE))
                        for keys in typing:
                            program.type_keys(*keys)
                        self.assertEqual(program.read_screen(lambda lines: lines == screen),
                                         screen)
                        display.kill(signal_number)
                        status = program.wait_for_exit(LOST_DISPLAY_EXIT_LIMIT_S)
                        stderr = program.stderr_text()
                        self.assertEqual(status, 1, stderr)
                        self.assertEqual(stderr.count(LOST_DISPLAY_LINE), 1, stderr)
                        self.assert_no_sanitizer_report(stderr)
                        program.stop()
                        display.stop()


class Dialogs(FaultCase):
    def test_start_in_a_deleted_folder_shows_the_error_and_yes_runs_on(self):
        for run in range(RUNS):
            with self.subTest(run=run):
                self.own_display()
                program = self.start(start_in_deleted_folder())
                x11.answer_dialog(START_ERROR_CAPTION, "Return")
                self.assertEqual(program.read_screen(lambda lines: lines == FRESH_SCREEN),
                                 FRESH_SCREEN)
                program.type_keys("4", "Return", "2", "5", "Return")
                after = screen_after("4", "25", "  26   euros")
                self.assertEqual(program.read_screen(lambda lines: lines == after), after)
                program.type_keys("q")
                self.assertEqual(program.wait_for_exit(), 0, program.stderr_text())
                stderr = program.stderr_text()
                self.assertIn("Unhandled Error #51 - pourcentage\n", stderr)
                self.assertIn("Internal error\nContinue?\n", stderr)
                program.stop()

    def test_no_answers_no_and_ends_the_program(self):
        self.own_display()
        program = self.start(start_in_deleted_folder())
        x11.answer_dialog_no(START_ERROR_CAPTION)
        self.assertEqual(program.wait_for_exit(), 0, program.stderr_text())

    def test_killing_the_program_with_a_dialog_open_leaves_no_process(self):
        for signal_number in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal=signal_number.name):
                self.own_display()
                program = self.start(start_in_deleted_folder())
                dialog = x11.find_window_by_title_prefix(START_ERROR_CAPTION)
                pids = dialog_processes(program.process.pid)
                self.assertTrue(pids, "the dialog runs in no process of its own")
                program.process.send_signal(signal_number)
                program.wait_for_exit()
                deadline = time.monotonic() + GONE_PROCESS_LIMIT_S
                while living(pids) and time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertEqual(living(pids), set())
                self.assertFalse(x11.window_exists(dialog))

    def test_keys_typed_while_a_dialog_is_up_are_discarded(self):
        self.own_display()
        program = self.start(start_in_deleted_folder())
        x11.find_window_by_title_prefix(START_ERROR_CAPTION)
        # A whole calculation, typed into the program window behind the dialog.
        program.type_keys("5", "Return", "2", "0", "0", "Return")
        x11.answer_dialog(START_ERROR_CAPTION, "Return")
        self.assertEqual(program.read_screen(lambda lines: lines == FRESH_SCREEN),
                         FRESH_SCREEN)
        # Keys acted on late would have shown within this time, and the first question's row
        # would never be empty again.
        time.sleep(1)
        self.assertEqual(program.read_screen(lambda lines: lines == FRESH_SCREEN),
                         FRESH_SCREEN)

    def test_without_core_fonts_the_box_comes_from_the_next_tool(self):
        self.own_display("-fp", "built-ins")
        program = self.start(start_in_deleted_folder())
        x11.answer_dialog(START_ERROR_CAPTION, "Return")
        self.assertEqual(program.read_screen(lambda lines: lines == FRESH_SCREEN),
                         FRESH_SCREEN)
        self.assertIn("Unhandled Error #51 - pourcentage\n", program.stderr_text())


class DialogExecutable(FaultCase):
    def test_the_box_is_owned_by_the_window_it_is_given_and_answers_by_status(self):
        self.own_display()
        owner_process = subprocess.Popen(["xmessage", "-title", "owner", "owner"])
        self.addCleanup(owner_process.wait)
        self.addCleanup(owner_process.kill)
        owner = x11.find_window("owner")
        dialog_program = os.path.join(os.path.dirname(os.environ["POURCENTAGE"]), DIALOG_NAME)
        # Escape closes the box without a button: neither Yes (26) nor No (27) but "dismissed".
        cases = [("yes-no", "Return", 26), ("yes-no", "Escape", 28), ("ok", "Return", 20)]
        for buttons, key, status in cases:
            with self.subTest(buttons=buttons, key=key):
                caption = f"Owned {buttons} {key}"
                box_process = subprocess.Popen([dialog_program, buttons, "on-top", str(owner),
                                                str(os.getpid()), caption, "Line: 1\nContinue?"])
                box = x11.find_window(caption)
                self.assertEqual(x11.transient_owner(box), owner)
                x11.answer_dialog(caption, key)
                self.assertEqual(box_process.wait(timeout=10), status)


class SelfDrawnBox(FaultCase):
    """No core fonts on the X server and neither zenity nor xmessage on PATH: the dialog
    program draws the box itself with the built-in 8 x 16 font, a grid of text cells."""

    TEXT = "Erreur à la ligne 1\n" + "mot " * 20
    # The second line is 80 characters: wrapped at the last space within 60 columns.
    LINES = ["", "  Erreur \u00e0 la ligne 1", "  " + ("mot " * 15).strip(),
             "  " + ("mot " * 5).strip()]
    CHOSEN_BUTTON = 0x0000AA

    def start_box(self, buttons, caption):
        no_tools = tempfile.mkdtemp(prefix="no-tools-")
        self.addCleanup(os.rmdir, no_tools)
        dialog_program = os.path.join(os.path.dirname(os.environ["POURCENTAGE"]), DIALOG_NAME)
        process = subprocess.Popen([dialog_program, buttons, "normal", "0", str(os.getpid()),
                                    caption, self.TEXT], env={**os.environ, "PATH": no_tools},
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(process.kill)
        return process, x11.find_window(caption)

    def cell_text(self, rows, row, column):
        code = x11.decode_cell(rows, column * x11.CELL_WIDTH, row * x11.CELL_HEIGHT, self.lookup)
        return "\ufffd" if code is None else bytes([code]).decode("cp437")

    def read_box(self, window, until):
        """The box's cells as lines (trailing blanks cut) and its capture, once `until` holds
        (or after ten seconds, for the caller's assertion to show what was there)."""
        deadline = time.monotonic() + 10
        while True:
            width, height, rows = captured = x11.capture(window)
            lines = ["".join(self.cell_text(rows, row, column)
                             for column in range(width // x11.CELL_WIDTH)).rstrip()
                     for row in range(height // x11.CELL_HEIGHT)]
            if until(lines, captured) or time.monotonic() > deadline:
                return lines, captured
            time.sleep(0.1)

    def test_without_fonts_or_tools_the_box_is_drawn_with_the_built_in_font_and_answers(self):
        self.own_display("-fp", "built-ins")
        self.lookup = x11.glyph_lookup(x11.load_font(os.environ["DUMP_FONT"]))
        # (buttons, what the user does, the exit status that answers)
        # Escape and the close button choose neither Yes nor No: the box is dismissed (28).
        cases = [("yes-no", "Return", 26), ("yes-no", "Escape", 28), ("yes-no", "Tab Return", 27),
                 ("yes-no", "click No", 27), ("yes-no", "click Yes", 26),
                 ("yes-no", "close", 28), ("ok", "Return", 20), ("ok", "close", 20)]
        for buttons, action, status in cases:
            with self.subTest(buttons=buttons, action=action):
                caption = f"Self-drawn {buttons} {action}"
                process, box = self.start_box(buttons, caption)
                labels = "Yes        No" if buttons == "yes-no" else "OK"
                lines, _ = self.read_box(box, lambda lines, _: lines[:4] == self.LINES)
                self.assertEqual(lines[:4], self.LINES)
                self.assertEqual([line.strip() for line in lines[4:]], ["", labels, ""])
                button_row = 5
                if action.startswith("click "):
                    column = lines[button_row].index(action.split()[1])
                    x11.click(box, column * 8 + 4, button_row * 16 + 8, 1)
                elif action == "close":
                    x11.send_close_request(box)
                elif action == "Tab Return":
                    x11.answer_dialog(caption, "Tab")
                    no_column = lines[button_row].index("No")
                    _, captured = self.read_box(box, lambda _, captured: captured[2][
                        button_row * 16][no_column * 8] == self.CHOSEN_BUTTON)
                    self.assertEqual(captured[2][button_row * 16][no_column * 8],
                                     self.CHOSEN_BUTTON)
                    x11.answer_dialog(caption, "Return")
                else:
                    x11.answer_dialog(caption, action)
                self.assertEqual(process.wait(timeout=10), status)


class BadDebuggerPort(FaultCase):
    def test_a_value_that_is_not_a_port_is_one_line_and_no_debugger(self):
        values = ["abc", "-1", "0", "99999", "65536", " 5", "1e9", "1:2",
                  "&H" + "F" * 40]
        for value in values:
            with self.subTest(value=value):
                self.own_display()
                environment = dict(os.environ, VELKDEBUGPORT=value)
                program = self.start(ProgramWindow([os.environ["POURCENTAGE"]], TITLE,
                                                   environment))
                self.assertEqual(program.read_screen(lambda lines: lines == FRESH_SCREEN,
                                                     NO_DEBUGGER_SCREEN_LIMIT_S),
                                 FRESH_SCREEN)
                program.close()
                self.assertEqual(program.wait_for_exit(), 0)
                self.assertEqual(
                    program.stderr_text(),
                    f"VELKDEBUGPORT={value} is not a port number; running without the debugger\n")
                program.stop()


if __name__ == "__main__":
    unittest.main()
