#!/usr/bin/env python3
"""Stands in for the calculator in the debugger front-end's tests: connects to the port in
VELKDEBUGPORT like the program's debugger client, introduces itself, writes every frame it
receives to the file named by its first argument (hex, one frame a line) and plays the script
named by its second argument:
    handshake  - after "run" or "break", report a breakpoint on line 9, answer one
                 "get global var" with 100.0 and then "quit:Program ended." and leave
    bad-length - after "run" or "break", send a frame whose length field is absurd, then
                 wait to be dropped"""

import os
import socket
import struct
import sys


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


def main():
    log_path, script = sys.argv[1], sys.argv[2]
    connection = socket.create_connection(("127.0.0.1", int(os.environ["VELKDEBUGPORT"])))
    connection.sendall(frame(b"me:" + sys.argv[0].encode()))
    connection.sendall(frame(b"hwnd:" + struct.pack("<q", 0x2A00007)))
    with open(log_path, "w") as log:
        def receive():
            body = read_frame(connection)
            if body is not None:
                log.write(body.hex() + "\n")
                log.flush()
            return body

        while receive() not in (b"run", b"break", None):
            pass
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
