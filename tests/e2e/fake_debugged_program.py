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
                 every "get global var" with 100.0; leave when the connection closes"""

import os
import socket
import struct
import sys
import time

# Long enough that a debugger which does not wait for the stop sends its next command first.
STEP_DELAY_S = 0.3


def frame(body):
    return struct.pack("<i", len(body)) + body


def read_frame(connection):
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


def serve(connection, receive, paused):
    line = 2
    if paused:
        connection.sendall(frame(b"line number:" + struct.pack("<i", line)))
    while (body := receive()) is not None:
        command, _, value = body.partition(b":")
        if command in (b"step", b"step over", b"step out", b"run to line", b"set next line"):
            time.sleep(STEP_DELAY_S)
            line = struct.unpack("<i", value)[0] if value else line + 1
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
