"""Tests of the debugger front-end without the calculator: the exact bytes of frames and
variable requests, the reading of the program's replies, and a whole session against a
stand-in program on loopback.
    python3 tests/e2e/debugger_frontend_protocol_test.py"""

import os
import pty
import select
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from debug_peer import protocol  # noqa: E402
from debug_peer.calculator import data_path, load_program_data  # noqa: E402
from debug_peer.session import Session, SessionError  # noqa: E402
from debug_peer.marks import BREAKPOINT, WATCHPOINT, Marks  # noqa: E402
from debug_peer.messages import MessagePrinter  # noqa: E402
from debug_peer.source_file import source_text  # noqa: E402
from debugger_frontend import default_program  # noqa: E402

FRONT_END = os.path.join(HERE, "..", "..", "tools", "debugger_frontend.py")
STAND_IN = os.path.join(HERE, "fake_debugged_program.py")
# The calculator's variables and statements as its build wrote them; the stand-in program
# plays the calculator.
DEBUG_INFO = os.environ.get("CALCULATOR_DEBUG_INFO") or data_path(default_program())
PROGRAM_DATA = load_program_data(DEBUG_INFO)
VARIABLES = PROGRAM_DATA.variables

INTEGER_AT_ENTRY_2 = protocol.Variable("n", tag=7, table_index=2, type_name="INTEGER", storage=2)


def i32(number):
    return struct.pack("<i", number)


class Framing(unittest.TestCase):
    def test_run_frame_is_the_length_then_the_bare_command(self):
        self.assertEqual(protocol.frame("run"), bytes([3, 0, 0, 0]) + b"run")

    def test_stop_at_line_12_frames_and_reads_back(self):
        wire = bytes([0x10, 0, 0, 0]) + b"line number:" + bytes([0x0C, 0, 0, 0])
        self.assertEqual(protocol.frame("line number", protocol.int32(12)), wire)
        self.assertEqual(protocol.FrameReader().feed(wire),
                         [protocol.Message("line number", bytes([0x0C, 0, 0, 0]))])

    def test_a_frame_arriving_in_pieces_is_taken_after_its_last_byte(self):
        wire = protocol.frame("breakpoint", protocol.int32(9))
        reader = protocol.FrameReader()
        for byte in wire[:-1]:
            self.assertEqual(reader.feed(bytes([byte])), [])
        self.assertEqual(reader.feed(wire[-1:]), [protocol.Message("breakpoint", i32(9))])

    def test_bodies_split_at_the_first_colon_only(self):
        cases = [
            (b"leave input", protocol.Message("leave input", b"")),
            (b"quit:Program ended.", protocol.Message("quit", b"Program ended.")),
            (b"call stack:a:b", protocol.Message("call stack", b"a:b")),
            (b"call stack:", protocol.Message("call stack", b"")),
        ]
        wire = b"".join(i32(len(body)) + body for body, _ in cases)
        self.assertEqual(protocol.FrameReader().feed(wire), [message for _, message in cases])

    def test_absurd_lengths_are_refused(self):
        for length in (0, -1, protocol.MAX_BODY_BYTES + 1, 0x7FFFFFFF):
            with self.subTest(length=length):
                with self.assertRaises(protocol.ProtocolError):
                    protocol.FrameReader().feed(i32(length) + b"run")

    def test_handshake_announces_the_tables_then_starts(self):
        expected = b"".join([
            i32(9) + b"tarvix:ok",
            i32(15) + b"line count:" + i32(28),
            i32(21) + b"breakpoint count:" + i32(2),
            i32(24) + b"breakpoint list:" + i32(9) + i32(17),
            i32(15) + b"skip count:" + i32(0),
            i32(10) + b"skip list:",
            i32(5) + b"break",
        ])
        self.assertEqual(protocol.handshake_frames(28, [9, 17], [], True), expected)
        self.assertTrue(protocol.handshake_frames(28, [], [], False).endswith(i32(3) + b"run"))


class VariableRequests(unittest.TestCase):
    def test_get_request_for_an_integer_at_entry_2(self):
        value = (bytes([7, 0, 0, 0]) + b"\x00" + bytes(4) + bytes([2, 0, 0, 0]) + bytes(4)
                 + bytes(4) + bytes(4) + bytes(4) + bytes([2, 0, 0, 0]) + bytes(4)
                 + bytes([0, 0]) + bytes([7, 0]) + b"INTEGER")
        self.assertEqual(protocol.get_request(INTEGER_AT_ENTRY_2),
                         i32(len(b"get global var:") + len(value)) + b"get global var:" + value)

    def test_reply_to_the_integer_request_reads_back(self):
        value = bytes([7, 0, 0, 0]) + bytes(12) + struct.pack("<h", -3)
        reply = protocol.parse_address_read(value)
        self.assertEqual((reply.tag, reply.index_term, reply.member_code, reply.reply_tag),
                         (7, 0, 0, 0))
        self.assertEqual(reply.data, struct.pack("<h", -3))

    def test_set_request_carries_the_compound_field_and_the_new_bytes(self):
        amount = VARIABLES["amount"]
        value = (i32(2) + b"\x00" + i32(0) + i32(1) + i32(0) + i32(0) + i32(0) + i32(0)
                 + i32(0) + i32(4) + i32(0) + struct.pack("<h", 0) + struct.pack("<h", 6)
                 + b"SINGLE" + struct.pack("<h", 4) + struct.pack("<f", 250.0))
        self.assertEqual(protocol.set_request(amount, protocol.encode_value(amount, "250")),
                         i32(19 + len(value)) + b"set global address:" + value)

    def test_string_request_reads_the_descriptor_and_writes_the_text(self):
        key_text = VARIABLES["key_text"]
        request = protocol.set_request(key_text, protocol.encode_value(key_text, "Q"))
        self.assertIn(i32(12) + i32(0) + struct.pack("<h", 0) + struct.pack("<h", 6)
                      + b"STRING" + struct.pack("<h", 1) + b"Q", request)
        self.assertEqual(protocol.decode_value(key_text, b"q"), "q")

    def test_setting_and_clearing_a_watch_use_the_same_key(self):
        column = VARIABLES["column"]
        key_length = 33  # fields 1 to 10, no indexes
        set_value = protocol.set_watch_request(column, ">=40").partition(b":")[2]
        clear_value = protocol.clear_watch_request(column).partition(b":")[2]
        self.assertEqual(set_value[:key_length], clear_value[:key_length])
        self.assertTrue(set_value.endswith(struct.pack("<h", 6) + b"SINGLE"
                                           + struct.pack("<h", 4) + b">=40"))
        self.assertTrue(protocol.set_watch_request(column, ">=40").startswith(
            i32(len(b"set global watchpoint:") + len(set_value)) + b"set global watchpoint:"))

    def test_values_that_do_not_fit_are_refused(self):
        for text in ("cent", "1e40", "-3.5e38", "inf", "nan", "0x10", "1_000", ""):
            with self.subTest(text=text):
                with self.assertRaises(ValueError):
                    protocol.encode_value(VARIABLES["amount"], text)
        self.assertEqual(protocol.encode_value(VARIABLES["amount"], " -1.5e3 "),
                         struct.pack("<f", -1500.0))
        with self.assertRaises(ValueError):
            protocol.encode_value(VARIABLES["key_text"], "€")
        self.assertIsNone(protocol.decode_value(VARIABLES["amount"], b"\x00\x00"))

    def test_watch_hit_reads_back(self):
        value = (i32(4) + i32(0) + i32(0) + struct.pack("<h", 4) + b">=40" + i32(18))
        hit = protocol.parse_watchpoint(value)
        self.assertEqual((hit.tag, hit.indexes, hit.member_offset, hit.condition, hit.line),
                         (4, (), 0, b">=40", 18))
        with self.assertRaises(protocol.ProtocolError):
            protocol.parse_watchpoint(value[:-2])


class Listing(unittest.TestCase):
    def test_every_line_the_program_reports_has_a_statement(self):
        listing = PROGRAM_DATA.listing
        self.assertEqual(sorted(listing), [2, 3, 5, 6, 7, 9, 10, 12, 13, 14, 15, *range(17, 29)])
        self.assertIn("RETURN", listing[28])
        # The window icon is set before the program first reports a line.
        self.assertEqual(PROGRAM_DATA.unreported_lines, frozenset({2}))

    def test_variables_are_the_global_table_in_order_with_the_bytes_a_request_reaches(self):
        self.assertEqual(
            [(v.name, v.table_index, v.tag, v.type_name, v.storage) for v in VARIABLES.values()],
            [("percentage", 0, 1, "SINGLE", 4), ("amount", 1, 2, "SINGLE", 4),
             # a string is read through its descriptor: text address and length
             ("key_text", 2, 3, "STRING", 12), ("column", 3, 4, "SINGLE", 4)])

    def test_the_editors_source_file_has_each_statement_on_its_own_line(self):
        listing = PROGRAM_DATA.listing
        lines = source_text(listing).split("\n")
        for number in range(2, max(listing) + 1):
            self.assertEqual(lines[number - 1], listing.get(number, ""), f"line {number}")
        self.assertTrue(lines[0].startswith("# Generated by the debug adapter"))

    def test_stops_show_the_mark_the_line_its_label_and_its_statement(self):
        marks = Marks()
        marks.add(BREAKPOINT, 12, "line 12 (330)")
        marks.add(WATCHPOINT, "column", "column >= 40")
        printer = MessagePrinter(PROGRAM_DATA, lambda text: None, marks)
        self.assertEqual(printer.describe(protocol.Message("breakpoint", i32(12))),
                         "breakpoint 1 at line 12 (330): key_text = INKEY$")
        self.assertEqual(printer.describe(protocol.Message("line number", i32(13))),
                         'stopped at line 13 (331): IF key_text = "Q" OR key_text = "q" OR '
                         "key_text = CHR$(27) THEN CLS: SYSTEM")
        hit = i32(4) + i32(0) + i32(0) + struct.pack("<h", 4) + b">=40" + i32(18)
        self.assertTrue(printer.describe(protocol.Message("watchpoint", hit))
                        .startswith("watchpoint 2: column >= 40, at line 18 (370): FOR column"))
        self.assertEqual(printer.describe(protocol.Message("enter input", i32(6))),
                         "the program is waiting for an answer at line 6 (300) (in its window)")
        self.assertIn("error box for line 28 (500)",
                      printer.describe(protocol.Message("error", i32(28))))
        # A read is printed by the command that asked for it, as that command words it.
        read = i32(2) + bytes(12) + struct.pack("<f", 275.5)
        self.assertIsNone(printer.describe(protocol.Message("address read", read)))


class SessionWithStandIn(unittest.TestCase):
    """The session's side of the conversation, against a stand-in that logs what it gets."""

    def start(self, script, **options):
        log = tempfile.NamedTemporaryFile("r", suffix=".log")
        self.addCleanup(log.close)
        session = Session(os.path.join(HERE, "fake_debugged_program.py"),
                          arguments=[log.name, script], **options)
        self.addCleanup(session.end_program)
        self.addCleanup(session.close)
        return session, log

    def test_handshake_stop_read_and_end(self):
        session, log = self.start("handshake", breakpoints=[9], skip_lines=[13])
        self.assertTrue(session.introduction.value.endswith(b"fake_debugged_program.py"))
        self.assertEqual(session.window, 0x2A00007)
        self.assertTrue(session.wait_until_stopped(timeout_s=10))
        self.assertEqual(session.wait_for("breakpoint").value, i32(9))
        self.assertEqual(session.read_variable(VARIABLES["amount"]), 100.0)
        session.wait_for("quit")
        self.assertEqual(session.process.wait(timeout=10), 0)
        received = [bytes.fromhex(line) for line in log.read().split()]
        self.assertEqual(b"".join(i32(len(body)) + body for body in received),
                         protocol.handshake_frames(28, [9], [13], False)
                         + protocol.get_request(VARIABLES["amount"]))

    def test_an_absurd_frame_drops_the_connection(self):
        session, _log = self.start("bad-length")
        lost = session.wait_for("connection lost", timeout_s=10)
        self.assertIn(b"out of range", lost.value)
        self.assertFalse(session.connected)
        self.assertEqual(session.process.wait(timeout=10), 0)


def frames_received(log):
    with open(log.name) as received:
        return [bytes.fromhex(line) for line in received.read().split()]


def commands_received(log, expected_last, timeout_s=20):
    """The commands the stand-in has logged, once the last one is `expected_last`: the
    stand-in may log a command after the front-end has ended, so the test waits for it."""
    deadline = time.monotonic() + timeout_s
    while True:
        commands = [body.partition(b":")[0] for body in frames_received(log)]
        if (commands and commands[-1] == expected_last) or time.monotonic() > deadline:
            return commands
        time.sleep(0.05)


class FrontEndWithStandIn(unittest.TestCase):
    """The command-line front-end as a user meets it, against the stand-in program."""

    def setUp(self):
        self.log = tempfile.NamedTemporaryFile("r", suffix=".log")
        self.addCleanup(self.log.close)

    def command(self, *options):
        return [sys.executable, FRONT_END, "--program", STAND_IN, "--debug-info", DEBUG_INFO,
                *options, "--",
                self.log.name, "serve"]

    def run_script(self, lines):
        with tempfile.NamedTemporaryFile("w", suffix=".txt") as script:
            script.write("\n".join(lines) + "\n")
            script.flush()
            return subprocess.run(self.command("--paused", "--script", script.name),
                                  capture_output=True, text=True, timeout=60)

    def assert_in_order(self, output, expected_in_order):
        position = 0
        for expected in expected_in_order:
            found = output.find(expected, position)
            self.assertGreaterEqual(found, 0, f"{expected!r} missing in order from:\n{output}")
            position = found + len(expected)

    def test_a_script_echoes_waits_for_stops_and_reports_every_bad_command(self):
        result = self.run_script([
            "b 4", "breakpoint 99", "skip 4", "jump 2", "b 9", "set column 1e40",
            "set amount xyz", "print total", "frobnicate",
            "s", "p amount", "n", "until 12", "stack", "q"])
        output = result.stdout
        self.assertEqual(result.returncode, 1, output)
        self.assertNotIn("Traceback", output + result.stderr)
        self.assertNotIn("connection lost", output)
        self.assert_in_order(output, [
            "(debug) b 4", "error: line 4 has no statement and no statement has label 4; the "
            "statements are on lines 3, 5-7, 9-10, 12-15, 17-28, with the labels 1, 10, 300",
            "error: line 99 has no statement", "(debug) skip 4", "(debug) jump 2",
            "error: line 2's statement runs before", "breakpoint 1 at line 9 (325)",
            "error: column holds a single-precision number", "out of range",
            "error: amount holds a number; 'xyz' is not one",
            "error: unknown variable 'total'",
            "error: unknown command 'frobnicate'",
            "(debug) s", "stopped at line 3 (1)", "(debug) p amount", "amount = 100",
            "stopped at line 4", "stopped at line 12 (330)", "(debug) q",
            "the program has ended"])
        # The stand-in may log the last command after the front-end has ended: wait for it.
        commands = commands_received(self.log, b"call stack")
        self.assertEqual(commands[7:], [b"set breakpoint", b"step", b"get global var",
                                        b"step over", b"run to line", b"call stack"])

    def test_labels_confirmations_and_the_numbered_list(self):
        result = self.run_script([
            "b 320", "b 10", "b @10", "skip @330", "b 12", "watch amount > 50 * 2",
            'watch key_text = "a\\"b"', "watch key_text = r", "info breakpoints",
            "clear @320", "unwatch amount", "delete 5", "info breakpoints", "list @500",
            "help", "q"])
        output = result.stdout
        self.assertEqual(result.returncode, 1, output)  # "delete 5" failed
        self.assert_in_order(output, [
            "breakpoint 1 at line 10 (320)\n",
            "breakpoint 1 is already at line 10 (320) (label 10 is line 5: write @10 for it)",
            "breakpoint 2 at line 5 (10)\n", "skip 3 at line 12 (330)\n",
            "breakpoint 4 at line 12 (330) (it replaces skip 3: a line is not both)",
            "watchpoint 5: amount > 100\n", 'watchpoint 6: key_text = "a\\"b"\n',
            'watchpoint 6: key_text = "r" (it replaces the watch\'s former condition)',
            "Num  Type        What",
            "1    breakpoint  line 10 (320): LOCATE 14, 30",
            "2    breakpoint  line 5 (10): GOSUB 360: GOTO 300",
            "4    breakpoint  line 12 (330): key_text = INKEY$",
            "5    watchpoint  amount > 100", '6    watchpoint  key_text = "r"',
            "deleted breakpoint 1 at line 10 (320)", "deleted watchpoint 5: amount > 100",
            "error: there is no breakpoint, skip or watchpoint 5",
            "2    breakpoint", "4    breakpoint", '6    watchpoint  key_text = "r"',
            "   28 500: RETURN",
            "  breakpoint LINE [b]: ", "  run [c, continue]: ", "  step [s]: ",
            "  over [n, next]: ", "  print EXPRESSION [p]: ", "  quit [q]: "])
        commands_received(self.log, b"clear global watchpoint")
        watches = [body for body in frames_received(self.log)
                   if body.startswith(b"set global watchpoint:")]
        self.assertEqual([body[-len(condition):] for body, condition in zip(
            watches, [b">100", b'="a"b"', b'="r"'])], [b">100", b'="a"b"', b'="r"'])

    def test_expressions_strings_and_what_blocks_a_command(self):
        result = self.run_script([
            "p amount * 2 + 1", "p (amount - 1) / 3", "p amount / 0", "p key_text + 1",
            "p amount > 99", 'set key_text "x"', "set amount 200", "jump 28", "s",
            "p amount", "q"])
        output = result.stdout
        self.assert_in_order(output, [
            "amount * 2 + 1 = 201", "(amount - 1) / 3 = 33", "error: division by zero",
            "error: + joins two texts or adds two numbers, not text and a number",
            "amount > 99 = true",
            # The stand-in answers every read with 100.0: what the program holds is printed.
            "(debug) set key_text", "(debug) set amount 200", "amount = 100",
            "(debug) s", "the program shows an error box for line 28 (500)",
            "step: the program is held by its error box",
            "error: print needs the program stopped; the program shows an error box for "
            "line 28 (500)"])
        commands_received(self.log, b"step")
        text_writes = [body for body in frames_received(self.log)
                       if body.startswith(b"set global address:")]
        self.assertTrue(text_writes[0].endswith(struct.pack("<h", 6) + b"STRING"
                                                + struct.pack("<h", 1) + b"x"), text_writes)

    def test_break_in_a_question_says_so_and_the_stop_follows_the_answer(self):
        result = self.run_script(["c", "wait 1", "break", "wait 20", "p amount", "q"])
        output = result.stdout
        self.assertEqual(result.returncode, 0, output)
        self.assert_in_order(output, [
            "(debug) c", "the program is waiting for an answer at line 6 (300) (in its window)",
            "(debug) break", "the program is waiting for an answer at line 6 (300); it stops "
            "before the next statement once the answer is given",
            "the answer is given", "stopped at line 7 (310)", "amount = 100"])

    def test_end_of_input_ends_the_front_end_and_the_program(self):
        front_end = subprocess.Popen(self.command(), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.addCleanup(front_end.kill)
        output, _ = front_end.communicate("b 9\n", timeout=30)
        self.assertEqual(front_end.returncode, 0, output)
        self.assertIn("the program has ended", output)
        self.assertEqual(commands_received(self.log, b"set breakpoint")[-1], b"set breakpoint")

    def test_a_script_without_errors_ends_with_status_0(self):
        result = self.run_script(["b 10", "c"])
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("(debug) b 10\nbreakpoint 1 at line 10 (320)", result.stdout)
        self.assertIn("(debug) c\n", result.stdout)

    def test_breakpoints_on_lines_without_a_statement_are_refused_at_start(self):
        result = subprocess.run(self.command("--breakpoint", "4"), capture_output=True,
                                text=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn("line 4 has no statement", result.stderr)
        result = subprocess.run(self.command("--breakpoint", "@330", "--skip", "320"),
                                input="q\n", capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("breakpoint 1 at line 12 (330)\nskip 2 at line 10 (320)", result.stdout)

    def test_ctrl_c_breaks_in_a_second_one_ends_and_the_history_is_kept(self):
        home = tempfile.TemporaryDirectory()
        self.addCleanup(home.cleanup)
        pid, terminal = pty.fork()
        if pid == 0:
            os.environ["HOME"] = home.name
            os.execv(sys.executable, self.command())
        self.addCleanup(os.close, terminal)
        seen = [""]

        def expect(text, timeout_s=20):
            """Waits for `text` in what the front-end writes; the output after it is kept."""
            deadline = time.monotonic() + timeout_s
            while text not in seen[0]:
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not select.select([terminal], [], [], remaining)[0]:
                    self.fail(f"{text!r} did not appear in:\n{seen[0]}")
                try:
                    seen[0] += os.read(terminal, 4096).decode(errors="replace")
                except OSError:  # the front-end has ended
                    self.fail(f"{text!r} did not appear in:\n{seen[0]}")
            seen[0] = seen[0][seen[0].index(text) + len(text):]

        def ctrl_c_at_the_prompt():
            expect("(debug) ")
            # Python's readline loses a Ctrl+C that comes between drawing the prompt and
            # waiting for a key (a user cannot be that fast): let it start waiting first.
            time.sleep(0.5)
            os.write(terminal, b"\x03")

        ctrl_c_at_the_prompt()  # the program runs: Ctrl+C breaks in
        expect("breaking in: the program stops before its next statement")
        expect("stopped at line 12")
        os.write(terminal, b"p amount\r")
        expect("amount = 100")
        ctrl_c_at_the_prompt()
        expect("Ctrl+C again, or quit, ends the program")
        ctrl_c_at_the_prompt()
        expect("the program has ended")
        _, status = os.waitpid(pid, 0)
        self.assertEqual(os.waitstatus_to_exitcode(status), 0)
        self.assertIn(b"break", frames_received(self.log))
        with open(os.path.join(home.name, ".pourcentage_debugger_history")) as history:
            self.assertIn("p amount", history.read())


if __name__ == "__main__":
    unittest.main()
