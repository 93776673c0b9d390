"""A program under test with its window: started, found by title, read back as text, and
waited for when it ends."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_harness as x11  # noqa: E402

READ_TIMEOUT_S = 10
EXIT_TIMEOUT_S = 15


class ProgramWindow:
    def __init__(self, command, title, environment=None, find_window=x11.find_window):
        """find_window(title) gives the window's id: a window manager's frame, not the program
        window, is the top-level window under one."""
        # A file rather than a pipe: a long report must never block the program on a full pipe.
        self.stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=self.stderr,
                                        env=environment)
        try:
            self.window = find_window(title)
        except AssertionError as missing:
            # Whether the program ended, and what it said, tell a start that failed from one
            # that hangs.
            status = self.process.poll()
            state = ("still running" if status is None else f"ended with status {status}")
            said = self.stderr_text()[-2000:]
            self.stop()
            raise AssertionError(f"{missing}; the program {state}, its standard error: {said!r}") \
                from None
        self.font = None

    def stop(self):
        """Kills the program if it still runs; safe to call more than once."""
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.stderr.close()

    def wait_for_exit(self, timeout_s=EXIT_TIMEOUT_S):
        """The exit status, or None when the program is still running after the timeout."""
        try:
            return self.process.wait(timeout=timeout_s)
        except subprocess.TimeoutExpired:
            return None

    def stderr_text(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")

    def show(self):
        """Moves the window onto the screen so that it can be captured."""
        x11.move_onto_screen(self.window)
        self.font = x11.load_font(os.environ["DUMP_FONT"])

    def read_screen(self, until, timeout_s=READ_TIMEOUT_S):
        """Captures and decodes the window until `until(lines)` holds; the last reading."""
        return x11.read_screen_until(self.window, self.font, until, timeout_s)

    def type_keys(self, *keys, delay_ms=60):
        x11.type_keys(self.window, *keys, delay_ms=delay_ms)

    def close(self):
        x11.send_close_request(self.window)
