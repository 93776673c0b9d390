"""One debugging session: listen on loopback, start the program with the port in its
environment, accept its connection, answer its introduction, then keep every message it sends
in order while the caller sends commands."""

import os
import socket
import subprocess
import threading
import time

from debug_peer import protocol
from debug_peer.window_close import request_close

LOOPBACK = "127.0.0.1"
PORT_VARIABLE = "VELKDEBUGPORT"
ACCEPT_TIMEOUT_S = 30.0
WINDOW_REPORT_TIMEOUT_S = 10.0
CLOSE_TIMEOUT_S = 5.0

STOP_COMMANDS = ("line number", "breakpoint", "watchpoint")
# Commands after which the program runs on until it stops again.
CONTINUE_COMMANDS = ("run", "run to line", "step", "step over", "step out", "set next line")


class SessionError(Exception):
    pass


class Session:
    """The debugger's end of one connection. Messages are kept in `messages`, in arrival
    order; `on_message` (if given) is called for each on the reader thread."""

    def __init__(self, program, arguments=(), breakpoints=(), skip_lines=(), start_paused=False,
                 line_count=28, on_message=None, program_output=None):
        self.messages = []
        self.connected = False
        self.stopped = False  # set by the stop messages
        # The line of the question the program waits in ("enter input" until "leave input"),
        # and the line whose error box holds it ("error" until the program is heard from
        # again); None when not.
        self.input_line = None
        self.error_line = None
        self.breakpoints = set(breakpoints)
        self.skip_lines = set(skip_lines)
        self._on_message = on_message
        self._changed = threading.Condition()
        self._send_lock = threading.Lock()
        self._connection = None
        self._reader = None
        self.window = 0  # the program window's id, once the program has reported it

        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            listener.bind((LOOPBACK, 0))
            listener.listen(1)
            environment = dict(os.environ, **{PORT_VARIABLE: str(listener.getsockname()[1])})
            self.process = subprocess.Popen(
                [program, *arguments], env=environment, stdin=subprocess.DEVNULL,
                stdout=program_output or subprocess.DEVNULL,
                stderr=program_output or subprocess.DEVNULL,
                # A session of its own: Ctrl+C in the debugger's terminal is for the debugger
                # (it breaks in), not a signal that ends the program.
                start_new_session=True)
            try:
                self._connection = self._accept_program(listener)
            except Exception:
                self.end_program()
                raise
        finally:
            # One program, one connection: nobody else may connect afterwards.
            listener.close()
        self.connected = True
        self._reader = threading.Thread(target=self._read_messages, name="debugger reader",
                                        daemon=True)
        self._reader.start()
        try:
            self.introduction = self.wait_for("me")
            self.window = self._wait_for_window()
            self._send(protocol.handshake_frames(line_count, sorted(self.breakpoints),
                                                 sorted(self.skip_lines), start_paused))
        except Exception:
            self.close()
            self.end_program()
            raise

    def _accept_program(self, listener):
        deadline = time.monotonic() + ACCEPT_TIMEOUT_S
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise SessionError(f"the program ended (status {self.process.returncode}) "
                                   "before it connected")
            listener.settimeout(0.2)
            try:
                connection, (address, _port) = listener.accept()
            except socket.timeout:
                continue
            if address == LOOPBACK:
                connection.settimeout(None)
                # Each command goes out at once: with Nagle's algorithm a second small frame
                # waits for the program's acknowledgement of the first, which loopback delays.
                connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                return connection
            connection.close()
        raise SessionError(f"the program did not connect within {ACCEPT_TIMEOUT_S:.0f} s")

    def _wait_for_window(self):
        """The program window's id from "hwnd:", or 0 when the program reports none in time
        (it reports it later then, and the reader keeps it)."""
        message = self.wait_for("hwnd", timeout_s=WINDOW_REPORT_TIMEOUT_S, required=False)
        if message is None or len(message.value) != 8:
            return 0
        return int.from_bytes(message.value, "little", signed=True) & 0xFFFFFFFF

    def _read_messages(self):
        reader = protocol.FrameReader()
        ending = [protocol.Message("disconnected", b"")]
        try:
            while True:
                data = self._connection.recv(65536)
                if not data:
                    break
                for message in reader.feed(data):
                    self._record(message)
        except (OSError, protocol.ProtocolError) as error:
            ending.insert(0, protocol.Message("connection lost", str(error).encode()))
            # After a bad frame nothing later in the stream can be trusted: hang up.
            try:
                self._connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        if self._on_message:
            for message in ending:
                self._on_message(message)
        with self._changed:
            self.connected = False
            self.stopped = False
            self.input_line = self.error_line = None
            self.messages += ending
            self._changed.notify_all()

    def _record(self, message):
        # What the program is held by is known before the message is shown: whoever reacts to
        # the shown message (an editor that pauses on seeing a question) finds it set.
        with self._changed:
            if message.command in STOP_COMMANDS + ("enter input", "leave input", "quit"):
                self.error_line = None
            if message.command in STOP_COMMANDS + ("leave input", "quit"):
                self.input_line = None
            if message.command in ("enter input", "error") and len(message.value) == 4:
                line = protocol.parse_int32(message.value)
                if message.command == "enter input":
                    self.input_line = line
                else:
                    self.error_line = line
        # Shown before waiters see it, so that a command waiting for a reply returns (and the
        # shell prompts again) only after the reply has been printed.
        if self._on_message:
            self._on_message(message)
        with self._changed:
            if message.command in STOP_COMMANDS:
                self.stopped = True
            self.messages.append(message)
            self._changed.notify_all()

    # --- Waiting ---------------------------------------------------------------------------

    def mark(self):
        """A position in the message log; wait_for(after=mark) looks only at later messages."""
        with self._changed:
            return len(self.messages)

    def wait_for(self, commands, timeout_s=20.0, after=0, required=True):
        """The first message at or after position `after` whose command is one of `commands`
        (a string or a tuple). None when it does not come in time (a timeout of None waits as
        long as the program is connected) and not required."""
        if isinstance(commands, str):
            commands = (commands,)
        deadline = None if timeout_s is None else time.monotonic() + timeout_s
        with self._changed:
            while True:
                for message in self.messages[after:]:
                    if message.command in commands:
                        return message
                remaining = None if deadline is None else deadline - time.monotonic()
                if (remaining is not None and remaining <= 0) or (
                        not self.connected and self._reader is not None):
                    break
                self._changed.wait(remaining)
        if required:
            raise SessionError(f"no {' or '.join(commands)!s} message within {timeout_s} s; "
                               f"received {[m.command for m in self.messages[after:]]}")
        return None

    def wait_until_stopped(self, timeout_s=20.0):
        """True once the program has stopped; False when it has left, or is still running
        after `timeout_s` (None waits as long as it takes)."""
        deadline = None if timeout_s is None else time.monotonic() + timeout_s
        with self._changed:
            while not self.stopped and self.connected:
                remaining = None if deadline is None else deadline - time.monotonic()
                if remaining is not None and remaining <= 0:
                    break
                self._changed.wait(remaining)
            return self.stopped

    # --- Commands --------------------------------------------------------------------------

    def _send(self, data):
        with self._send_lock:
            self._connection.sendall(data)

    def send(self, command, value=None):
        """Sends one command; commands that let the program go on mark the session running."""
        if not self.connected:
            raise SessionError("the program is not connected")
        with self._changed:
            if command in CONTINUE_COMMANDS or command == "free":
                self.stopped = False
        self._send(protocol.frame(command, value))

    def send_line_command(self, command, line):
        self.send(command, protocol.int32(line))
        table = {"set breakpoint": (self.breakpoints, self.skip_lines),
                 "set skip line": (self.skip_lines, self.breakpoints)}
        if command in table:
            marked, cleared = table[command]
            marked.add(line)
            cleared.discard(line)
        elif command == "clear breakpoint":
            self.breakpoints.discard(line)
        elif command == "clear skip line":
            self.skip_lines.discard(line)

    def read_variable(self, variable, timeout_s=5.0):
        """The variable's value as the program holds it (the program must be stopped)."""
        mark = self.mark()
        self._send(protocol.get_request(variable))
        deadline = time.monotonic() + timeout_s
        while True:
            message = self.wait_for("address read", max(0.0, deadline - time.monotonic()),
                                    after=mark)
            mark = self.messages.index(message, mark) + 1
            reply = protocol.parse_address_read(message.value)
            if reply.tag == variable.tag:
                return protocol.decode_value(variable, reply.data)

    def write_variable(self, variable, text):
        self._send(protocol.set_request(variable, protocol.encode_value(variable, text)))

    def set_watch(self, variable, condition):
        self._send(protocol.set_watch_request(variable, condition))

    def clear_watch(self, variable):
        self._send(protocol.clear_watch_request(variable))

    # --- Ending ----------------------------------------------------------------------------

    def close(self):
        if self._connection is not None:
            try:
                self._connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        # The reader sees the end of the stream before the socket goes, not a closed socket.
        if self._reader is not None:
            self._reader.join(timeout=5)
        if self._connection is not None:
            self._connection.close()

    def end_program(self, close_timeout_s=CLOSE_TIMEOUT_S):
        """Ends the program as its window's close button does, so that it ends on its own
        (also from a stop); with no window to close (the terminal mode), or while its error box
        waits for an answer (the program takes no close request then), it asks with SIGTERM;
        kills it only when that fails. Its exit status."""
        if self.process.poll() is None:
            if self.error_line is not None or not request_close(self.window):
                self.process.terminate()
            try:
                self.process.wait(timeout=close_timeout_s)
            except subprocess.TimeoutExpired:
                pass
        if self.process.poll() is None:
            self.process.kill()
        return self.process.wait()
