"""Debugger peers that misbehave, against the real calculator: a peer that accepts and never
answers, sends half a frame or only frames the program does not know, or floods it with tiny
frames during the handshake, while it runs or while it is held at a line. The program must
stay responsive, keep its memory, and run on without the debugger when the peer fails it.
    POURCENTAGE=build/pourcentage DUMP_FONT=build/dump_font8x16 python3 \\
        debugger_peer_faults_e2e.py"""

import os
import socket
import sys
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from calculator_e2e import FRESH_SCREEN  # noqa: E402
from debug_peer import protocol  # noqa: E402
from own_display import OwnDisplay  # noqa: E402
from program_window import ProgramWindow  # noqa: E402

TINY_FRAME = protocol.frame("z")
UNKNOWN_FRAME = protocol.frame("no such command", b"x")
HANDSHAKE_LIMIT_S = 10
# The limits the program must meet, used as time-outs: past them the case fails.
CLOSE_LIMIT_S = 1.0
RUN_LIMIT_S = 1.0
CAPTURE_S = 2.0
MEMORY_GROWTH_LIMIT_BYTES = 64 << 20
FLOOD_S = 3.0
PROMPT_ROW = 9
CURSOR_GLYPH = "\ufffd"  # the decoder's mark for a cell that matches no glyph
SKIPPED_LINE = "the debugger handshake was skipped with Esc; running without the debugger\n"
LATE_LINE = ("the debugger did not finish its handshake in time; running without the "
             "debugger\n")


def without_cursor(lines):
    """The screen with the cursor's block taken out of the first question's row."""
    shown = list(lines)
    shown[PROMPT_ROW] = shown[PROMPT_ROW].replace(CURSOR_GLYPH, " ")
    return shown


def resident_bytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmRSS")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Peer:
    """A listener on loopback whose one connection is handed to `behaviour(connection,
    stop_event)` on a thread of its own."""

    def __init__(self, behaviour):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.stop_event = threading.Event()
        self.behaviour = behaviour
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        self.listener.settimeout(30)
        try:
            connection, _ = self.listener.accept()
        except OSError:
            return
        with connection:
            try:
                self.behaviour(connection, self.stop_event)
            except OSError:  # the program closed its end
                pass

    def stop(self):
        self.stop_event.set()
        self.listener.close()
        self.thread.join(timeout=10)


def silent(connection, stop):
    stop.wait()


def partial_frame(connection, stop):
    connection.sendall(protocol.int32(100) + b"tarvix:o")
    stop.wait()


def unknown_only(connection, stop):
    while not stop.wait(0.01):
        connection.sendall(UNKNOWN_FRAME)


def flood(connection, stop):
    burst = TINY_FRAME * 4096
    while not stop.is_set():
        connection.sendall(burst)


def after_handshake(start_paused, then):
    def behaviour(connection, stop):
        connection.sendall(protocol.handshake_frames(100, [], [], start_paused))
        then(connection, stop)
    return behaviour


class DebuggerPeerFaults(unittest.TestCase):
    def start(self, behaviour):
        """The calculator and its peer on an X server of their own."""
        display = OwnDisplay()
        self.addCleanup(display.stop)
        peer = Peer(behaviour)
        self.addCleanup(peer.stop)
        environment = dict(os.environ, VELKDEBUGPORT=str(peer.port))
        # The debugger is met before the statement that sets the title.
        program = ProgramWindow([os.environ["POURCENTAGE"]], "Untitled", environment)
        self.addCleanup(program.stop)
        program.show()
        return peer, program

    def assert_runs_on(self, program, timeout_s=10):
        self.assertEqual(program.read_screen(lambda lines: lines == FRESH_SCREEN, timeout_s),
                         FRESH_SCREEN)

    def test_esc_skips_a_handshake_that_does_not_come(self):
        for name, behaviour in [("silent", silent), ("partial frame", partial_frame),
                                ("unknown frames only", unknown_only)]:
            with self.subTest(peer=name):
                _, program = self.start(behaviour)
                time.sleep(0.5)
                cpu_before = cpu_seconds(program.process.pid)
                time.sleep(1.0)
                # Waiting for the peer costs next to nothing (it used a whole core).
                self.assertLess(cpu_seconds(program.process.pid) - cpu_before, 0.25)
                program.type_keys("Escape")
                self.assert_runs_on(program, HANDSHAKE_LIMIT_S / 2)
                self.assertIn(SKIPPED_LINE, program.stderr_text())
                program.close()
                self.assertEqual(program.wait_for_exit(), 0)
                program.stop()

    def test_a_silent_peer_is_given_up_after_the_time_limit(self):
        _, program = self.start(silent)
        self.assert_runs_on(program, HANDSHAKE_LIMIT_S + 10)
        self.assertIn(LATE_LINE, program.stderr_text())

    def test_a_flood_keeps_memory_and_the_close_button_works(self):
        cases = [("during the handshake", flood, False),
                 ("while the program runs", after_handshake(False, flood), True),
                 ("while the program is held at a line", after_handshake(True, flood), False)]
        for name, behaviour, runs in cases:
            with self.subTest(flood=name):
                _, program = self.start(behaviour)
                if runs:
                    self.assert_runs_on(program)
                time.sleep(0.5)
                before = resident_bytes(program.process.pid)
                time.sleep(FLOOD_S)
                growth = resident_bytes(program.process.pid) - before
                self.assertLess(growth, MEMORY_GROWTH_LIMIT_BYTES)
                program.close()
                self.assertEqual(program.wait_for_exit(CLOSE_LIMIT_S), 0,
                                 "the close request was not honoured in time")
                program.stop()

    def test_a_paused_program_drains_queued_frames_at_once(self):
        sent = threading.Event()

        def queue_then_run(connection, stop):
            connection.sendall(UNKNOWN_FRAME * 6000 + protocol.frame("run"))
            sent.set()
            stop.wait()

        _, program = self.start(after_handshake(True, queue_then_run))
        self.assertTrue(sent.wait(20))
        # One capture of the window takes a good part of a second on a busy machine, and the
        # blinking cursor may hide behind the prompt: the screen is read without it.
        first_question = program.read_screen(
            lambda lines: without_cursor(lines) == FRESH_SCREEN, RUN_LIMIT_S + CAPTURE_S)
        self.assertEqual(without_cursor(first_question), FRESH_SCREEN)


if __name__ == "__main__":
    unittest.main()
