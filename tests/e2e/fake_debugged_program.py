#!/usr/bin/env python3
"""Stands in for the calculator in the debugger front-end's tests: connects to the port in
VELKDEBUGPORT like the program's debugger client, introduces itself, writes every frame it
receives to the file named by its first argument (hex, one frame a line) and plays the script
named by its second argument:
    handshake  - after "run" or "break", report a breakpoint on line 9, answer one
                 "get global var" with 100.0 and then "quit:Program ended." and leave
    bad-length - after "run" or "break", send a frame whose length field is absurd, then
                 wait to be dropped
    serve      - report no window; stop at line 2 after a "break" handshake; then stop at
                 line 12 on "break", at the next line a moment after "step", "step over" and
                 "step out", at the line given by "run to line" and "set next line"; answer
                 every "get global var" with 100.0; leave when the connection closes. "run"
                 makes it wait in the question of line 6: a "break" then stops it at line 7
                 a moment later, as if the answer had been given. "step" from line 28 opens
                 an error box that nobody answers."""

import os
import signal
import socket
import struct
import sys
import time

# Long enough that a debugger which does not wait for the stop sends its next command first.
STEP_DELAY_S = 0.3


def frame(body):
    return struct.pack("<i", len(body)) + body


def read_frame(connection):
    """The next frame's body; None at the end of the stream, or once asked to end (below) and
    nothing more has arrived."""
    try:
        header = b""
        while len(header) < 4:
            chunk = connection.recv(4 - len(header))
            if not chunk:
                return None
            header += chunk
        (length,) = struct.unpack("<i", header)
        body = b""
        while len(body) < length:
            chunk = connection.recv(length - len(body))
            if not chunk:
                return None
            body += chunk
        return body
    except BlockingIOError:
        return None


def end_after_what_has_arrived(connection):
    """Asked to end (SIGTERM, as the debugger ends a program without a window): the frames
    already received are still read and logged, so a test sees every command that was sent
    however late this process got to read them; then it ends."""
    signal.signal(signal.SIGTERM, lambda _signal, _frame: connection.setblocking(False))


def serve(connection, receive, paused):
    line = 2
    in_question = False
    if paused:
        connection.sendall(frame(b"line number:" + struct.pack("<i", line)))
    while (body := receive()) is not None:
        command, _, value = body.partition(b":")
        if command == b"step" and line == 28:
            connection.sendall(frame(b"error:" + struct.pack("<i", line)))
            continue
        if command in (b"step", b"step over", b"step out", b"run to line", b"set next line"):
            time.sleep(STEP_DELAY_S)
            line = struct.unpack("<i", value)[0] if value else line + 1
        elif command == b"run":
            in_question = True
            connection.sendall(frame(b"enter input:" + struct.pack("<i", 6)))
            continue
        elif command == b"break" and in_question:
            in_question = False
            time.sleep(STEP_DELAY_S)
            connection.sendall(frame(b"leave input"))
            line = 7
        elif command == b"break":
            line = 12
        else:
            if command == b"get global var":
                connection.sendall(frame(b"address read:" + value[:4] + bytes(12)
                                         + struct.pack("<f", 100.0)))
            continue
        connection.sendall(frame(b"line number:" + struct.pack("<i", line)))


def main():
    log_path, script = sys.argv[1], sys.argv[2]
    connection = socket.create_connection(("127.0.0.1", int(os.environ["VELKDEBUGPORT"])))
    end_after_what_has_arrived(connection)
    connection.sendall(frame(b"me:" + sys.argv[0].encode()))
    window = 0 if script == "serve" else 0x2A00007
    connection.sendall(frame(b"hwnd:" + struct.pack("<q", window)))
    with open(log_path, "w") as log:
        def receive():
            body = read_frame(connection)
            if body is not None:
                log.write(body.hex() + "\n")
                log.flush()
            return body

        start = receive()
        while start not in (b"run", b"break", None):
            start = receive()
        if script == "serve":
            serve(connection, receive, paused=start == b"break")
            return
        if script == "bad-length":
            connection.sendall(struct.pack("<i", 0x7FFFFFF0) + b"line number:")
            while receive() is not None:
                pass
            return
        connection.sendall(frame(b"breakpoint:" + struct.pack("<i", 9)))
        request = receive()
        if request is not None and request.startswith(b"get global var:"):
            tag = request[len(b"get global var:"):][:4]
            connection.sendall(frame(b"address read:" + tag + bytes(12) +
                                     struct.pack("<f", 100.0)))
        connection.sendall(frame(b"quit:Program ended."))
    connection.close()


if __name__ == "__main__":
    main()
