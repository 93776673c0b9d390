"""Debug Adapter Protocol messages over a pair of byte streams: each is a JSON object after a
"Content-Length: N" header and a blank line."""

import json
import threading


class DapStream:
    def __init__(self, reader, writer):
        self._reader = reader
        self._writer = writer
        self._write_lock = threading.Lock()
        self._sequence = 0

    def read(self):
        """The next message as a dict; None at the end of the input."""
        length = None
        while True:
            header = self._reader.readline()
            if not header:
                return None
            header = header.strip()
            if not header:
                if length is not None:
                    break
                continue
            name, _, value = header.decode("ascii", errors="replace").partition(":")
            if name.strip().lower() == "content-length":
                length = int(value.strip())
        body = self._reader.read(length)
        if len(body) < length:
            return None
        return json.loads(body.decode("utf-8"))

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
        response = {"type": "response", "request_seq": request["seq"],
                    "command": request["command"], "success": error is None}
        if error is not None:
            response["message"] = error
            response["body"] = {"error": {"id": 1, "format": error, "showUser": True}}
        elif body is not None:
            response["body"] = body
        self.send(response)
