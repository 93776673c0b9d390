"""A program run in a real terminal emulator: a tmux server of its own (a private socket, so
tests never touch another tmux), keys typed with send-keys, the screen read with capture-pane,
and the terminal's state checked after the program has ended."""

import itertools
import os
import shlex
import subprocess
import tempfile
import time

READ_TIMEOUT_S = 10
EXIT_TIMEOUT_S = 15
_sessions = itertools.count()

# The pane's shell records the terminal's modes before and after the program, and the program's
# exit status, then prints a line of its own and stays, so the restored terminal can be read.
PANE_SCRIPT = """stty -g > {folder}/modes_before
{command}
echo $? > {folder}/status.part
stty -g > {folder}/modes_after
mv {folder}/status.part {folder}/status
echo AFTER-THE-PROGRAM
exec sleep 600
"""


class TerminalSession:
    def __init__(self, command, columns=80, rows=25, environment=None, start=True):
        """Starts `command` (a list) in a new terminal of columns x rows, with DISPLAY unset;
        with start=False, launcher() is what starts it."""
        self.folder = tempfile.mkdtemp(prefix="pourcentage-tmux-")
        self.socket = f"pourcentage-e2e-{os.getpid()}-{next(_sessions)}"
        configuration = os.path.join(self.folder, "tmux.conf")
        with open(configuration, "w") as file:
            # No status line: the pane is the whole terminal. tmux-256color: a terminfo entry
            # with the extended keys and the cursor shape, as today's terminals have.
            file.write("set -g status off\nset -g default-terminal tmux-256color\n"
                       "set -g escape-time 0\n")
        script = PANE_SCRIPT.format(folder=shlex.quote(self.folder),
                                    command=shlex.join(command))
        self.environment = {k: v for k, v in (environment or os.environ).items()
                            if k not in ("DISPLAY", "TMUX")}
        self.environment.setdefault("LANG", "C.UTF-8")
        self.start_arguments = ["-f", configuration, "new-session", "-d", "-x", str(columns),
                                "-y", str(rows), "sh", "-c", script]
        if start:
            self.tmux(*self.start_arguments)

    def launcher(self):
        """A command that starts the terminal with the environment it is run with (DISPLAY
        taken out) and lasts until the program has ended, for a caller that must start the
        program itself, as the debugger's session does."""
        start = shlex.join(["tmux", "-L", self.socket, *self.start_arguments])
        status = shlex.quote(os.path.join(self.folder, "status"))
        return ["sh", "-c", f"unset DISPLAY TMUX; {start} || exit 1\n"
                            f"while [ ! -e {status} ]; do sleep 0.1; done"]

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-L", self.socket, *arguments], env=self.environment,
                              check=True, capture_output=True, text=True).stdout

    def close(self):
        """Ends this test's tmux server, and so everything in its terminal."""
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.environment,
                       capture_output=True)

    # --- Reading -------------------------------------------------------------------------

    def lines(self, colours=False):
        """The terminal's rows, trailing spaces removed (with colours: SGR sequences kept)."""
        output = self.tmux("capture-pane", "-p", *(["-e"] if colours else []))
        return [line.rstrip() for line in output.split("\n")[:-1]]

    def value(self, name):
        """A tmux format value of the pane, such as cursor_x or alternate_on."""
        return self.tmux("display-message", "-p", "#{" + name + "}").strip()

    def read_until(self, condition, timeout_s=READ_TIMEOUT_S):
        """The rows once condition(rows) holds, or the last reading after the timeout."""
        deadline = time.monotonic() + timeout_s
        while True:
            lines = self.lines()
            if condition(lines) or time.monotonic() > deadline:
                return lines
            time.sleep(0.05)

    # --- Typing and other events -----------------------------------------------------------

    def type_keys(self, *keys):
        """tmux key names ("Enter", "Escape", "F1", "C-c") or literal characters."""
        for key in keys:
            self.tmux("send-keys", key)

    def resize(self, columns, rows):
        self.tmux("resize-window", "-x", str(columns), "-y", str(rows))

    def program_pid(self):
        """The process the pane's shell runs: the program."""
        shell = int(self.value("pane_pid"))
        deadline = time.monotonic() + READ_TIMEOUT_S
        while time.monotonic() < deadline:
            try:
                with open(f"/proc/{shell}/task/{shell}/children") as file:
                    children = file.read().split()
            except OSError:
                children = []
            if children:
                return int(children[0])
            time.sleep(0.05)
        raise AssertionError("the program did not start in the terminal")

    # --- After the program -----------------------------------------------------------------

    def wait_for_status(self, timeout_s=EXIT_TIMEOUT_S):
        """The program's exit status as the shell saw it (128 + n for signal n), or None."""
        path = os.path.join(self.folder, "status")
        deadline = time.monotonic() + timeout_s
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)
        with open(path) as file:
            return int(file.read())

    def restored_state(self):
        """What should be as before the program once it has ended, as (found, expected) pairs
        keyed by name: the terminal's modes, the main screen, a visible cursor, the cursor
        keys' normal mode, and default colours for the shell's next line."""
        self.read_until(lambda lines: any("AFTER-THE-PROGRAM" in line for line in lines))
        with open(os.path.join(self.folder, "modes_before")) as before, \
                open(os.path.join(self.folder, "modes_after")) as after:
            modes = (after.read(), before.read())
        after_line = next((line for line in self.lines(colours=True)
                           if "AFTER-THE-PROGRAM" in line), "")
        return {
            "terminal modes": modes,
            "alternate screen": (self.value("alternate_on"), "0"),
            "cursor shown": (self.value("cursor_flag"), "1"),
            "cursor keys mode": (self.value("keypad_cursor_flag"), "0"),
            "colours after": (after_line, "AFTER-THE-PROGRAM"),
        }
