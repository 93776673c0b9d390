"""An X server of the test's own (Xvfb), started for one case so that the case may kill it:
the programs the case starts use it through DISPLAY. It never resets: a server left without
clients between two of the case's programs would otherwise drop the next one's connection."""

import os
import signal
import subprocess

START_TIMEOUT_S = 10


class OwnDisplay:
    def __init__(self, extra_arguments=(), screen="1280x1024x24"):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
             "-nolisten", "tcp", "-noreset", *extra_arguments],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number:
            self.process.kill()
            self.process.wait()
            raise AssertionError("Xvfb did not start")
        self.name = ":" + number
        self.previous = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = self.name

    def kill(self, signal_number=signal.SIGKILL):
        if self.process.poll() is None:
            self.process.send_signal(signal_number)
        self.process.wait(timeout=START_TIMEOUT_S)

    def stop(self):
        """Ends the server if it still runs and gives DISPLAY back; safe to call twice."""
        self.kill()
        if self.previous is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self.previous
