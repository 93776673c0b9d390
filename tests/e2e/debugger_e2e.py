"""End-to-end tests of debugging: the real calculator under the X display, connected over
loopback to the debugger front-end's session (and, in one case, driven through the
front-end's command shell), with the answers typed into its window and its screen read back.
    POURCENTAGE=build/pourcentage DUMP_FONT=build/dump_font8x16 python3 debugger_e2e.py"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools")
sys.path.insert(0, HERE)
sys.path.insert(0, TOOLS)
import x11_harness as x11  # noqa: E402
from debug_peer import protocol  # noqa: E402
from debug_peer.calculator import data_path, load_program_data  # noqa: E402
from debug_peer.session import Session  # noqa: E402

# What the build wrote beside the calculator under test.
VARIABLES = load_program_data(data_path(os.environ["POURCENTAGE"])).variables

TITLE_PREFIX = "Mivorel - version 2.0 - "
ERROR_3_TITLE_PREFIX = "Unhandled Error #3 - "
READ_TIMEOUT_S = 10
MESSAGE_TIMEOUT_S = 20
EXIT_TIMEOUT_S = 15
RESULT_ROW = 13      # row 14, 0-based
FRAME_TOP_ROW = 3    # rows 4 and 6
FRAME_BOTTOM_ROW = 5
KEY_LOOP = {12: 13, 13: 14, 14: 15, 15: 12}  # each key-loop line and the line after it


def end_process(pid, program):
    """Ends a program the front-end left running when it detached (no longer our child), if
    that process id still belongs to the program."""
    try:
        if os.path.realpath(f"/proc/{pid}/exe") == os.path.realpath(program):
            os.kill(pid, signal.SIGKILL)
    except OSError:  # it has ended already
        pass


def result_text(lines):
    return lines[RESULT_ROW][9:].rstrip()


def frame_line(lines, row):
    return lines[row][8:70]


FRAME_TOP = "╔" + "═" * 60 + "╗"
FRAME_BOTTOM = "╚" + "═" * 60 + "╝"


class FrontEndDialogue:
    """The front-end driven one command at a time, as a user at its prompt: each command is
    sent once the output it depends on has appeared."""

    def __init__(self, test, program, *options):
        self.test = test
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(TOOLS, "debugger_frontend.py"), "--program", program,
             *options],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            bufsize=1)
        test.addCleanup(self.process.wait)
        test.addCleanup(self.process.kill)
        self.output = ""
        self.seen = 0  # expect() looks from here on
        self._changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            with self._changed:
                self.output += line
                self._changed.notify_all()
        with self._changed:
            self.output += "\n<end of output>"
            self._changed.notify_all()

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def expect(self, text, timeout_s=MESSAGE_TIMEOUT_S):
        """Waits until `text` appears after what the last expect found."""
        deadline = time.monotonic() + timeout_s
        with self._changed:
            while (found := self.output.find(text, self.seen)) < 0:
                remaining = deadline - time.monotonic()
                if remaining <= 0 or self.output.endswith("<end of output>"):
                    self.test.fail(f"{text!r} did not appear after:\n{self.output[self.seen:]}"
                                   f"\n--- whole output:\n{self.output}")
                self._changed.wait(remaining)
            self.seen = found + len(text)

    def command(self, command, *expected):
        self.send(command)
        self.expect(f"(debug) {command}\n")
        for text in expected:
            self.expect(text)


class CalculatorUnderDebugger(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.program = os.environ["POURCENTAGE"]
        cls.font = x11.load_font(os.environ["DUMP_FONT"])

    def start(self, **options):
        """Starts the calculator under a session and shows its window where it can be read."""
        # A file rather than a pipe: a long report must never block the program on a full pipe.
        self.program_output = tempfile.TemporaryFile()
        self.addCleanup(self.program_output.close)
        self.addCleanup(self.assert_no_sanitizer_report)
        self.session = Session(self.program, program_output=self.program_output, **options)
        self.addCleanup(self.session.end_program)
        self.addCleanup(self.session.close)
        # A program stopped at its first line has not set its title yet: the window is the
        # one the program reported.
        self.assertNotEqual(self.session.window, 0, "the program reported no window")
        self.window = self.session.window
        x11.move_onto_screen(self.window)
        return self.session

    # --- Helpers ---------------------------------------------------------------------------

    def assert_no_sanitizer_report(self):
        """Run once the program has ended: a sanitizer build reports on its error output."""
        self.program_output.seek(0)
        output = self.program_output.read().decode(errors="replace")
        self.assertNotIn("Sanitizer", output)
        self.assertNotIn("runtime error:", output)

    def read_screen(self, until, timeout_s=READ_TIMEOUT_S):
        """Captures and decodes the window until `until(lines)` holds; the last reading."""
        return x11.read_screen_until(self.window, self.font, until, timeout_s)

    def wait_for(self, commands, after=0):
        return self.session.wait_for(commands, timeout_s=MESSAGE_TIMEOUT_S, after=after)

    def wait_for_line(self, command, after=0):
        return protocol.parse_int32(self.wait_for(command, after).value)

    def next_message(self, commands, after):
        """The first message of one of `commands` after position `after`, and the position
        after it."""
        message = self.wait_for(commands, after)
        return message, self.session.messages.index(message, after) + 1

    def answer_questions(self, percentage, amount):
        """Types both answers, each once its input is waiting; the log position after the
        second input has returned."""
        after = 0
        for line, answer in ((6, percentage), (7, amount)):
            message, after = self.next_message("enter input", after)
            self.assertEqual(protocol.parse_int32(message.value), line)
            x11.type_keys(self.window, *answer, "Return")
            _, after = self.next_message("leave input", after)
        return after

    def stop_in_key_loop(self):
        """Lets the result show, then stops the polling loop with "break"; the stopped line."""
        mark = self.session.mark()
        self.session.send("break")
        line = self.wait_for_line("line number", after=mark)
        self.assertIn(line, KEY_LOOP)
        return line

    def raise_return_without_gosub(self):
        """From a stop, moves the program onto the RETURN of line 28, which has no GOSUB, and
        lets it run into the error; the mark from before the run."""
        mark = self.session.mark()
        self.session.send("set next line", protocol.int32(28))
        self.assertEqual(self.wait_for_line("line number", after=mark), 28)
        mark = self.session.mark()
        self.session.send("run")
        self.assertEqual(self.wait_for_line("error", after=mark), 28)
        return mark

    def read(self, name):
        return self.session.read_variable(VARIABLES[name])

    def wait_for_exit(self, process):
        try:
            return process.wait(timeout=EXIT_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            self.fail(f"the program did not end within {EXIT_TIMEOUT_S} s")

    def assert_in_order(self, commands, after=0):
        """The commands arrive in this order, each the first of its kind after the one before."""
        found = []
        for command in commands:
            message, after = self.next_message(command, after)
            found.append(message)
        return found

    # --- Cases -----------------------------------------------------------------------------

    def test_handshake_then_the_program_runs_to_its_end(self):
        session = self.start()
        self.assertEqual(session.introduction.value, self.program.encode())
        self.assertEqual(session.window, self.window)
        mark = self.answer_questions("10", "100")
        lines = self.read_screen(lambda lines: "euros" in result_text(lines))
        self.assertEqual(result_text(lines), "vous avez gagner :   110  euros")
        x11.type_keys(self.window, "q")
        size, stack, quit_message = self.assert_in_order(
            ["call stack size", "call stack", "quit"], after=mark)
        self.assertEqual(protocol.parse_int32(size.value), 0)
        self.assertEqual(stack.value, b"")
        self.assertEqual(quit_message.value, b"Program ended.")
        self.assertEqual(self.wait_for_exit(session.process), 0)

    def test_breakpoint_after_the_two_answers_stops_before_the_result(self):
        session = self.start(breakpoints=[9])
        mark = self.answer_questions("10", "100")
        self.assertEqual(self.wait_for_line("breakpoint", after=mark), 9)
        self.assertEqual(self.wait_for("current sub", after=mark).value, b"")
        lines = self.read_screen(lambda lines: False, timeout_s=0)
        self.assertEqual(result_text(lines), "", "line 9 must not have run yet")

        mark = session.mark()
        session.send("step")
        self.assertEqual(self.wait_for_line("line number", after=mark), 10)
        lines = self.read_screen(lambda lines: result_text(lines) == "vous avez gagner :")
        self.assertEqual(result_text(lines), "vous avez gagner :")

        session.send("run")
        lines = self.read_screen(lambda lines: "euros" in result_text(lines))
        self.assertEqual(result_text(lines), "vous avez gagner :   110  euros")

    def test_changing_amount_before_the_result_changes_the_result(self):
        session = self.start(breakpoints=[10])
        mark = self.answer_questions("10", "100")
        self.assertEqual(self.wait_for_line("breakpoint", after=mark), 10)
        self.assertEqual((self.read("percentage"), self.read("amount"), self.read("key_text")),
                         (10.0, 100.0, ""))
        session.write_variable(VARIABLES["amount"], "250")
        self.assertEqual(self.read("amount"), 250.0)
        session.send("run")
        lines = self.read_screen(lambda lines: "euros" in result_text(lines))
        self.assertEqual(result_text(lines), "vous avez gagner :   275  euros")

    def test_run_to_line_passes_breakpoints_and_skip_lines_are_not_run(self):
        # Line 10 carries a breakpoint and a skip mark: the skip wins.
        session = self.start(breakpoints=[9, 10, 12], skip_lines=[10])
        mark = self.answer_questions("10", "100")
        self.assertEqual(self.wait_for_line("breakpoint", after=mark), 9)
        mark = session.mark()
        session.send("run to line", protocol.int32(13))
        stop, _ = self.next_message(("line number", "breakpoint"), mark)
        self.assertEqual((stop.command, protocol.parse_int32(stop.value)), ("line number", 13))
        lines = self.read_screen(lambda lines: result_text(lines) == "vous avez gagner :")
        self.assertEqual(result_text(lines), "vous avez gagner :", "line 10 must not have run")

    def test_break_stops_the_key_loop_and_step_follows_it(self):
        session = self.start()
        self.answer_questions("10", "100")
        self.read_screen(lambda lines: "euros" in result_text(lines))
        line = self.stop_in_key_loop()
        for _ in range(len(KEY_LOOP)):
            mark = session.mark()
            session.send("step")
            next_line = self.wait_for_line("line number", after=mark)
            self.assertEqual(next_line, KEY_LOOP[line])
            line = next_line
        self.assertEqual(self.read("key_text"), "")

    def test_set_next_line_to_the_return_raises_return_without_gosub(self):
        session = self.start()
        self.answer_questions("10", "100")
        self.read_screen(lambda lines: "euros" in result_text(lines))
        self.stop_in_key_loop()
        mark = self.raise_return_without_gosub()
        # The box belongs to the program window, so a window manager keeps it above it.
        dialog = x11.find_window_by_title_prefix(ERROR_3_TITLE_PREFIX)
        self.assertEqual(x11.transient_owner(dialog), self.window)
        # Yes continues after the failed return, which is the end of the program.
        x11.answer_dialog(ERROR_3_TITLE_PREFIX, "Return")
        self.assertEqual(self.wait_for("quit", after=mark).value, b"Program ended.")
        self.read_screen(lambda lines: "Press any key to continue" in lines[24])
        x11.type_keys(self.window, "space")
        self.assertEqual(self.wait_for_exit(session.process), 0)

    def test_watchpoint_stops_the_frame_drawing(self):
        session = self.start(start_paused=True)
        self.assertEqual(self.wait_for_line("line number"), 3)
        column = VARIABLES["column"]
        session.set_watch(column, ">=40")
        mark = session.mark()
        session.send("run")
        hit = protocol.parse_watchpoint(self.wait_for("watchpoint", after=mark).value)
        self.assertEqual((hit.tag, hit.indexes, hit.condition), (column.tag, (), b">=40"))
        self.assertIn(hit.line, (17, 18))
        self.assertGreaterEqual(self.read("column"), 40.0)
        lines = self.read_screen(lambda lines: False, timeout_s=0)
        self.assertNotEqual(frame_line(lines, FRAME_BOTTOM_ROW), FRAME_BOTTOM,
                            "the watch hit must stop the drawing before the frame is complete")

        session.clear_watch(column)
        mark = session.mark()
        session.send("run")
        self.assertEqual(self.wait_for_line("enter input", after=mark), 6)
        self.assertNotIn("watchpoint", [m.command for m in session.messages[mark:]])
        lines = self.read_screen(lambda lines: frame_line(lines, FRAME_BOTTOM_ROW) == FRAME_BOTTOM)
        self.assertEqual((frame_line(lines, FRAME_TOP_ROW), frame_line(lines, FRAME_BOTTOM_ROW)),
                         (FRAME_TOP, FRAME_BOTTOM))

    def run_front_end(self, script_lines, *options):
        """Runs the front-end on a script with the answers 10 and 100 typed when asked; its
        exit status and output."""
        # A file rather than a pipe: the front-end must never block on a full pipe.
        output_file = tempfile.TemporaryFile("w+")
        self.addCleanup(output_file.close)
        front_end = subprocess.Popen(
            [sys.executable, os.path.join(TOOLS, "debugger_frontend.py"), "--program",
             self.program, *options],
            stdin=subprocess.PIPE, stdout=output_file, stderr=subprocess.STDOUT, text=True)
        self.addCleanup(front_end.wait)
        self.addCleanup(front_end.kill)
        front_end.stdin.write("\n".join(script_lines + [""]))
        front_end.stdin.close()
        self.window = x11.find_window_by_title_prefix(TITLE_PREFIX)
        x11.move_onto_screen(self.window)
        for answer in ("10", "100"):
            self.read_screen(lambda lines: "? " in lines[9 if answer == "10" else 11])
            x11.type_keys(self.window, *answer, "Return")
        try:
            front_end.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.fail("the front-end did not finish its script within 60 s")
        output_file.seek(0)
        return front_end.returncode, output_file.read()

    def assert_in_output_order(self, output, expected_in_order):
        position = 0
        for expected in expected_in_order:
            found = output.find(expected, position)
            self.assertGreaterEqual(found, 0, f"{expected!r} missing in order from:\n{output}")
            position = found + len(expected)

    def test_front_end_shell_debugs_from_a_script(self):
        status, output = self.run_front_end(
            ["wait 60", "print amount", "set amount 250", "print amount", "list 10", "run",
             "break", "wait 20", "stack", "print key_text", "free"], "--breakpoint", "10")
        self.assertEqual(status, 0, output)
        detached = re.search(r"detached: the program runs on as process (\d+)", output)
        self.assertIsNotNone(detached, output)
        self.addCleanup(end_process, int(detached.group(1)), self.program)
        self.assert_in_output_order(output, [
            "breakpoint 1 at line 10 (320): LOCATE 14, 30", "amount = 100", "amount = 250",
            "  10 320: LOCATE 14, 30", "stopped at line 1", "call stack: (main module)",
            'key_text = ""'])
        # "free" leaves the program running without the debugger: it still reacts to keys.
        lines = self.read_screen(lambda lines: "euros" in result_text(lines))
        self.assertEqual(result_text(lines), "vous avez gagner :   275  euros")
        x11.type_keys(self.window, "Escape")
        deadline = time.monotonic() + EXIT_TIMEOUT_S
        while x11.window_exists(self.window) and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertFalse(x11.window_exists(self.window), "Esc must end the freed program")

    def test_front_end_refuses_bad_values_waits_for_steps_and_quits_cleanly(self):
        # The value that once ended the front-end and the calculator with it, then a step
        # whose stop the next command needs, then quit, which closes the calculator.
        status, output = self.run_front_end(
            ["wait 60", "set column 1e40", "s", "p amount", "q"], "--breakpoint", "10")
        self.assertEqual(status, 1, output)
        self.assert_in_output_order(output, [
            "(debug) set column 1e40", "error: column holds a single-precision number",
            "(debug) s", "stopped at line 12", "(debug) p amount", "amount = 100",
            "(debug) q", "the program has ended (status 0)"])
        self.assertNotIn("connection lost", output)
        self.assertNotIn("Traceback", output)


    def start_dialogue(self, *options):
        """The front-end started on the calculator, and its window where it can be read (the
        window the program reported: a program stopped at its first line has no title yet)."""
        dialogue = FrontEndDialogue(self, self.program, *options)
        dialogue.expect("program window: 0x")
        self.window = int(re.match(r"[0-9a-f]+", dialogue.output[dialogue.seen:]).group(), 16)
        x11.move_onto_screen(self.window)
        return dialogue

    def answer(self, row, text):
        """Types an answer once its question shows on `row` (0-based)."""
        self.read_screen(lambda lines: "? " in lines[row])
        x11.type_keys(self.window, *text, "Return")

    def test_front_end_labels_questions_expressions_texts_and_confirmations(self):
        dialogue = self.start_dialogue("--breakpoint", "@320")
        dialogue.expect("breakpoint 1 at line 10 (320)\n")
        dialogue.expect("the program is waiting for an answer at line 6 (300) (in its window)")
        # Nothing stops the program inside its question: it says so, and stops after it.
        dialogue.command("break", "the program is waiting for an answer at line 6 (300); it "
                         "stops before the next statement once the answer is given")
        dialogue.command("p amount", "error: print needs the program stopped; the program is "
                         "waiting for an answer at line 6 (300)")
        self.answer(9, "10")
        dialogue.expect("stopped at line 7 (310): LOCATE 12, 10")
        dialogue.command("c", "the program is waiting for an answer at line 7 (310)")
        self.answer(11, "100")
        dialogue.expect("breakpoint 1 at line 10 (320): LOCATE 14, 30")
        dialogue.command("p amount * 2 + percentage", "amount * 2 + percentage = 210")
        dialogue.command("p amount / (percentage - 10)", "error: division by zero")
        dialogue.command("p key_text + 1", "error: + joins two texts or adds two numbers, not "
                         "text and a number")
        dialogue.command('set key_text "a\\"b"', 'key_text = "a\\"b"')
        dialogue.command("p key_text", 'key_text = "a\\"b"')
        dialogue.command("set key_text x", 'key_text = "x"')
        dialogue.command("set amount 200", "amount = 200")
        dialogue.command("b 500", "breakpoint 2 at line 28 (500)")
        dialogue.command("watch key_text = q", 'watchpoint 3: key_text = "q"')
        dialogue.command("info breakpoints", "Num  Type        What",
                         "1    breakpoint  line 10 (320): LOCATE 14, 30",
                         "2    breakpoint  line 28 (500): RETURN",
                         '3    watchpoint  key_text = "q"')
        dialogue.command("c")
        lines = self.read_screen(lambda lines: "euros" in result_text(lines))
        self.assertEqual(result_text(lines), "vous avez gagner :   220  euros")
        x11.type_keys(self.window, "q")
        dialogue.expect('watchpoint 3: key_text = "q", at line 13 (331)')
        dialogue.command("q", "the program has ended (status 0)")
        # Status 1: commands failed (on purpose) in a session not at a terminal.
        self.assertEqual(dialogue.process.wait(timeout=EXIT_TIMEOUT_S), 1)

    def test_front_end_step_returns_at_the_error_box_and_end_of_input_ends_both(self):
        dialogue = self.start_dialogue("--paused")
        dialogue.expect("stopped at line 3 (1)")
        dialogue.command("jump @500", "stopped at line 28 (500): RETURN")
        dialogue.command("s", "run-time error raised by line 28 (500)",
                         "the program shows an error box for line 28 (500)",
                         "step: the program is held by its error box")
        dialog = x11.find_window_by_title_prefix(ERROR_3_TITLE_PREFIX)
        dialogue.command("p amount", "error: print needs the program stopped; the program "
                         "shows an error box for line 28 (500)")
        dialogue.process.stdin.close()
        dialogue.expect("the program has ended")
        self.assertEqual(dialogue.process.wait(timeout=EXIT_TIMEOUT_S), 1)
        deadline = time.monotonic() + EXIT_TIMEOUT_S
        while (x11.window_exists(self.window) or x11.window_exists(dialog)) and \
                time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertFalse(x11.window_exists(self.window), "the calculator must end too")
        self.assertFalse(x11.window_exists(dialog), "its error box must go with it")


if __name__ == "__main__":
    unittest.main()
