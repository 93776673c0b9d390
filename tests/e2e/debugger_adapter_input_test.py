"""The debug adapter fed what a broken or hostile editor might send: each malformed frame or
message gets an error response when it is a request that can be answered, else one line on
standard error; the adapter then reads the next message as usual and ends at the end of its
input with status 0. No display and no calculator are needed.
    python3 tests/e2e/debugger_adapter_input_test.py"""

import json
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ADAPTER = os.path.join(HERE, "..", "..", "tools", "debug_adapter.py")
# Only a hang reaches it.
RUN_TIMEOUT_S = 60


def frame(body):
    if isinstance(body, (dict, list)):
        body = json.dumps(body)
    if isinstance(body, str):
        body = body.encode("utf-8")
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def request(seq, command, **fields):
    return {"seq": seq, "type": "request", "command": command, **fields}


CHECK = frame(request(99, "initialize", arguments={"adapterID": "pourcentage"}))


def responses(output):
    """The messages in the adapter's output, read strictly: a bad frame fails the test."""
    messages = []
    while output:
        header, separator, rest = output.partition(b"\r\n\r\n")
        assert separator and header.startswith(b"Content-Length: "), output[:80]
        length = int(header[len(b"Content-Length: "):])
        messages.append(json.loads(rest[:length]))
        output = rest[length:]
    return messages


# (name, bytes sent before a good initialize request, the request_seq of the error response
# expected or None for one line on standard error, a word of the explanation)
MALFORMED = [
    ("negative length", b"Content-Length: -5\r\n\r\n" + json.dumps(request(1, "threads")).encode(),
     None, "'-5'"),
    ("length of -1", b"Content-Length: -1\r\n\r\n{}", None, "'-1'"),
    ("length beyond the bound", b"Content-Length: 99999999999\r\n\r\n{}", None, "99999999999"),
    ("length just beyond 16 MiB", b"Content-Length: 16777217\r\n\r\n{}", None, "16777217"),
    ("length that is no number", b"Content-Length: abc\r\n\r\n{}", None, "'abc'"),
    ("length of 0", b"Content-Length: 0\r\n\r\n", None, "'0'"),
    ("invalid JSON", frame('{"seq": 1, "type": "request", "command": '), None, "not JSON"),
    ("JSON array", frame([request(1, "threads")]), None, "list"),
    ("JSON number", frame("42"), None, "int"),
    ("no command", frame({"seq": 5, "type": "request", "arguments": {}}), 5, "command"),
    ("command that is not text", frame(request(6, ["threads"])), 6, "command"),
    ("no seq", frame({"type": "request", "command": "threads"}), None, "seq"),
    ("arguments that are not an object", frame(request(7, "threads", arguments=[1])), 7,
     "arguments"),
    ("invalid UTF-8",
     frame(b'{"seq": 8, "type": "request", "command": "evaluate", "arguments": '
           b'{"expression": "\xff\xfe"}}'), 8, "UTF-8"),
    ("unknown command", frame(request(9, "frobnicate")), 9, "not supported"),
    ("missing header", json.dumps(request(1, "threads")).encode(), None, "without a Content"),
    ("header without its blank line",
     b"Content-Length: 30\r\n" + json.dumps(request(1, "threads")).encode(), None,
     "NAME: VALUE"),
    ("header line of 100 KB without a line end", b"x" * 100000, None, "without a Content"),
]


class MalformedInput(unittest.TestCase):
    def run_adapter(self, data):
        result = subprocess.run([sys.executable, ADAPTER], input=data, capture_output=True,
                                timeout=RUN_TIMEOUT_S)
        stderr = result.stderr.decode(errors="replace")
        self.assertEqual(result.returncode, 0, stderr)
        self.assertNotIn("Traceback", stderr)
        return responses(result.stdout), stderr.splitlines()

    def test_each_malformed_input_is_answered_or_reported_once_and_the_next_message_served(self):
        for name, data, answered_seq, explanation in MALFORMED:
            with self.subTest(name):
                messages, stderr_lines = self.run_adapter(data + CHECK)
                by_seq = {message.get("request_seq"): message for message in messages}
                self.assertTrue(by_seq[99]["success"], messages)
                self.assertIn("supportsEvaluateForHovers", by_seq[99]["body"])
                if answered_seq is None:
                    self.assertEqual(len(stderr_lines), 1, stderr_lines)
                    self.assertIn(explanation, stderr_lines[0])
                    self.assertEqual(len(messages), 1, messages)
                else:
                    self.assertEqual(stderr_lines, [])
                    self.assertFalse(by_seq[answered_seq]["success"])
                    self.assertIn(explanation, by_seq[answered_seq]["message"])

    def test_a_message_cut_by_the_end_of_input_is_reported_and_the_adapter_ends(self):
        messages, stderr_lines = self.run_adapter(CHECK + b"Content-Length: 1000\r\n\r\n{")
        self.assertEqual([message["request_seq"] for message in messages], [99])
        self.assertEqual(len(stderr_lines), 1, stderr_lines)
        self.assertIn("input ended", stderr_lines[0])

    def test_all_the_malformed_inputs_in_one_stream_leave_every_good_request_served(self):
        data = b"".join(bad + frame(request(100 + number, "threads"))
                        for number, (_, bad, _, _) in enumerate(MALFORMED))
        messages, stderr_lines = self.run_adapter(data + CHECK)
        answered = {message["request_seq"] for message in messages if message["success"]}
        self.assertEqual(answered, {100 + number for number in range(len(MALFORMED))} | {99})
        self.assertEqual(len(stderr_lines),
                         sum(1 for _, _, seq, _ in MALFORMED if seq is None), stderr_lines)


if __name__ == "__main__":
    unittest.main()
