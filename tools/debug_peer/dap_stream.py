"""Debug Adapter Protocol messages over a pair of byte streams: each is a JSON object after a
"Content-Length: N" header and a blank line.

The reader survives whatever an editor (or anything else) writes: a header it cannot use, a
length out of bounds, a body that is no JSON object or no request, bytes before a header. Each
such frame comes back as a Malformed item, and reading goes on at the next Content-Length
header, wherever it starts."""

import json
import re
import threading
from dataclasses import dataclass

# No request an editor sends comes near this; a larger length is a corrupt or hostile stream.
MAX_CONTENT_LENGTH = 16 * 1024 * 1024
# Header lines are short; a longer line is read (and skipped) in pieces of this size.
MAX_HEADER_LINE = 4096
MAX_HEADER_LINES = 32
CONTENT_LENGTH = b"content-length"
HEADER_LINE = re.compile(rb"([A-Za-z0-9-]+)[ \t]*:(.*)", re.DOTALL)
DECIMAL = re.compile(r"[0-9]+")


@dataclass(frozen=True)
class Malformed:
    """A frame or message that cannot be served. `request` is the message when it still
    carries what a response needs (a number "seq"), so that it can get an error response."""
    reason: str
    request: dict = None


class DapStream:
    def __init__(self, reader, writer):
        self._reader = reader
        self._writer = writer
        self._write_lock = threading.Lock()
        self._sequence = 0
        self._rescan = None  # a line to look at again for a header
        # After a bad header the bytes up to the next header are that frame's: not reported
        # a second time.
        self._resynchronising = False

    # --- Reading ----------------------------------------------------------------------------

    def _line(self):
        if self._rescan is not None:
            line, self._rescan = self._rescan, None
            return line
        return self._reader.readline(MAX_HEADER_LINE)

    def read(self):
        """The next message as a dict, a Malformed, or None at the end of the input."""
        skipped = 0
        while True:
            line = self._line()
            if not line:
                return Malformed(f"{skipped} bytes without a Content-Length header before the "
                                 "end of the input were ignored") if skipped else None
            start = line.lower().find(CONTENT_LENGTH)
            if start < 0:
                skipped += 0 if self._resynchronising else len(line.strip())
                continue
            skipped += 0 if self._resynchronising else len(line[:start].strip())
            self._resynchronising = False
            if skipped:
                self._rescan = line[start:]
                return Malformed(f"{skipped} bytes without a Content-Length header were "
                                 "ignored")
            return self._frame(line[start:])

    def _frame(self, first_line):
        length, line = None, first_line
        for _ in range(MAX_HEADER_LINES):
            if not line:
                return None
            if not line.strip():
                break
            header = HEADER_LINE.fullmatch(line.rstrip(b"\r\n"))
            if header is None or not line.endswith(b"\n"):
                # Not a header (a body without its blank line, or a line cut at the limit):
                # look for the next header in it, after the one this frame began with.
                self._rescan = line if line is not first_line else line[1:]
                self._resynchronising = True
                return Malformed(f"a header line that is not NAME: VALUE ({_shown(line)}); "
                                 "skipped to the next Content-Length header")
            if header.group(1).lower() == CONTENT_LENGTH:
                length = header.group(2).decode("latin-1").strip()
            line = self._reader.readline(MAX_HEADER_LINE)
        else:
            self._resynchronising = True
            return Malformed(f"more than {MAX_HEADER_LINES} header lines; skipped to the next "
                             "Content-Length header")
        if not DECIMAL.fullmatch(length or "") or not 0 < int(length) <= MAX_CONTENT_LENGTH:
            self._resynchronising = True
            return Malformed(f"Content-Length {length!r} is not a length from 1 to "
                             f"{MAX_CONTENT_LENGTH} bytes; skipped to the next Content-Length "
                             "header")
        body = self._reader.read(int(length))
        if len(body) < int(length):
            return Malformed(f"the input ended {int(length) - len(body)} bytes before the end "
                             "of a message")
        return _message(body)

    # --- Writing ----------------------------------------------------------------------------

    def send(self, message):
        """Numbers the message and writes it; safe from any thread."""
        with self._write_lock:
            self._sequence += 1
            body = json.dumps({"seq": self._sequence, **message}).encode("utf-8")
            self._writer.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
            self._writer.flush()

    def event(self, name, body=None):
        self.send({"type": "event", "event": name, **({"body": body} if body else {})})

    def respond(self, request, body=None, error=None):
        """The response to `request`: a success with `body`, or a failure whose message the
        editor shows to the user."""
        command = request.get("command")
        response = {"type": "response", "request_seq": request["seq"],
                    "command": command if isinstance(command, str) else "",
                    "success": error is None}
        if error is not None:
            response["message"] = error
            response["body"] = {"error": {"id": 1, "format": error, "showUser": True}}
        elif body is not None:
            response["body"] = body
        self.send(response)


def _shown(data, limit=40):
    text = repr(data[:limit])
    return text + "..." if len(data) > limit else text


def _message(body):
    """The request in a body, or a Malformed saying why it is none."""
    try:
        text, bad_encoding = body.decode("utf-8"), False
    except UnicodeDecodeError:
        text, bad_encoding = body.decode("utf-8", errors="replace"), True
    try:
        message = json.loads(text)
    except ValueError as error:
        return Malformed(f"a body that is not JSON ({error})")
    if not isinstance(message, dict):
        return Malformed(f"a body that is a JSON {type(message).__name__}, not an object")
    answerable = message if isinstance(message.get("seq"), int) and not isinstance(
        message.get("seq"), bool) else None
    if bad_encoding:
        return Malformed("a message that is not valid UTF-8", answerable)
    if message.get("type") != "request":
        return message  # an event or a response from the editor: nothing to answer
    if not isinstance(message.get("command"), str) or not message["command"]:
        return Malformed('a request without a "command"', answerable)
    if answerable is None:
        return Malformed('a request without a number "seq"')
    if not isinstance(message.get("arguments", {}), dict):
        return Malformed('a request whose "arguments" is not an object', message)
    return message
