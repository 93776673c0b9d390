"""The interactive debugger: a command shell over a Session that prints the program's
messages (stops, errors, input waits, the end) as they arrive."""

import cmd
import threading

from debug_peer import protocol
from debug_peer.session import SessionError

WATCH_OPERATORS = ("<=", ">=", "<>", "=", "<", ">")
# Short names, as gdb and pdb users type them.
ALIASES = {"b": "breakpoint", "c": "run", "continue": "run", "s": "step", "n": "over",
           "next": "over", "p": "print", "q": "quit"}


def format_value(variable, value):
    if value is None:
        return "(unreadable)"
    if isinstance(value, float):
        return f"{value:.7g}"
    return repr(value)


class MessagePrinter:
    """Turns each message of the program into a line for the user."""

    def __init__(self, program_data, write):
        self.listing = program_data.listing
        self.variables_by_tag = program_data.variables_by_tag
        self.write = write
        self.muted = False  # set while the debugger itself ends the program


    def statement(self, line):
        if line == 0:
            return "line 0 (end of the program)"
        return f"line {line}: {self.listing.get(line, '(no statement text)')}"

    def __call__(self, message):
        if self.muted:
            return
        text = self.describe(message)
        if text is not None:
            self.write(text)

    def describe(self, message):
        command, value = message.command, message.value
        try:
            if command == "line number":
                return f"stopped at {self.statement(protocol.parse_int32(value))}"
            if command == "breakpoint":
                return f"breakpoint at {self.statement(protocol.parse_int32(value))}"
            if command == "watchpoint":
                hit = protocol.parse_watchpoint(value)
                variable = self.variables_by_tag.get(hit.tag)
                name = variable.name if variable else f"tag {hit.tag}"
                condition = hit.condition.decode("latin-1")
                return f"watchpoint {name} {condition} at {self.statement(hit.line)}"
            if command == "error":
                return f"run-time error raised by {self.statement(protocol.parse_int32(value))}"
            if command == "enter input":
                line = protocol.parse_int32(value)
                return f"the program waits for input in its window ({self.statement(line)})"
            if command == "leave input":
                return "input done"
            if command == "call stack size":
                return f"call stack depth: {protocol.parse_int32(value)}"
            if command == "call stack":
                entries = protocol.parse_call_stack(value)
                return "call stack: " + (" > ".join(entries) if entries else "(main module)")
            if command == "address read":
                reply = protocol.parse_address_read(value)
                variable = self.variables_by_tag.get(reply.tag)
                if variable is None:
                    return f"value for tag {reply.tag}: {reply.data.hex(' ')}"
                shown = format_value(variable, protocol.decode_value(variable, reply.data))
                return f"{variable.name} = {shown}"
            if command == "quit":
                return f"the program left the debugger: {value.decode('latin-1')}"
            if command == "me":
                return f"program connected: {value.decode('latin-1')}"
            if command == "hwnd":
                return f"program window: 0x{int.from_bytes(value, 'little') & 0xFFFFFFFF:x}"
            if command == "connection lost":
                return f"connection lost: {value.decode('latin-1')}"
            if command == "disconnected":
                return "disconnected"
            if command == "current sub":
                return None  # the calculator has no procedures
        except protocol.ProtocolError as error:
            return f"malformed {command!r} message: {error}"
        return f"message {command!r}: {value!r}"


def parse_line(argument):
    try:
        line = int(argument)
    except ValueError:
        raise SessionError(f"not a line number: {argument!r}") from None
    if line <= 0:
        raise SessionError("line numbers start at 1")
    return line


def describe_lines(lines):
    """'2, 3, 5-7, 9' for the sorted line numbers."""
    runs = []
    for line in lines:
        if runs and line == runs[-1][1] + 1:
            runs[-1][1] = line
        else:
            runs.append([line, line])
    return ", ".join(str(a) if a == b else f"{a}-{b}" for a, b in runs)


def parse_statement_line(argument, program_data):
    """A line number that has a statement: only those can stop, be skipped or be jumped to."""
    line = parse_line(argument)
    listing, unreported = program_data.listing, program_data.unreported_lines
    if line in unreported:
        raise SessionError(f"line {line}'s statement runs before the debugger hears of any "
                           "statement; the program cannot stop there")
    if line not in listing:
        raise SessionError(f"line {line} has no statement; the statements are on lines "
                           f"{describe_lines(sorted(set(listing) - unreported))}")
    return line


def parse_variable(name, program_data):
    variables = program_data.variables
    if name not in variables:
        raise SessionError(f"unknown variable {name!r}; the variables are "
                           f"{', '.join(variables)}")
    return variables[name]


def parse_watch(argument, program_data):
    """'amount > 100' -> (variable, '>100'); quotes around a text are kept."""
    name, _, rest = argument.strip().partition(" ")
    variable = parse_variable(name, program_data)
    rest = rest.strip()
    for operator in WATCH_OPERATORS:
        if rest.startswith(operator):
            compared = rest[len(operator):].strip()
            if not compared:
                break
            return variable, operator + compared
    raise SessionError("usage: watch VARIABLE OPERATOR VALUE, the operator being one of "
                       + " ".join(WATCH_OPERATORS))


class DebuggerShell(cmd.Cmd):
    greeting = "Type help for the commands. The program is under the debugger."
    prompt = "(debug) "

    def __init__(self, session, program_data, stdin=None, stdout=None):
        super().__init__(stdin=stdin, stdout=stdout)
        if stdin is not None:
            self.use_rawinput = False
        self.session = session
        self.program_data = program_data
        self.listing = program_data.listing
        self.detached = False
        self.echo = False    # print each command read (commands from a file)
        self.failed = False  # a command has failed: a script then ends with status 1
        self.interrupted = False  # Ctrl+C with no command since: another one ends the debugging
        self._at_prompt = False
        self._output_lock = threading.Lock()

    def write(self, text):
        with self._output_lock:
            if self._at_prompt and self.use_rawinput:
                # A message that arrives while the user types: print it on a line of its own
                # and show the prompt again below it.
                self.stdout.write("\r\x1b[K" + text + "\n" + self.prompt)
            else:
                self.stdout.write(text + "\n")
            self.stdout.flush()

    def error(self, text):
        self.failed = True
        self.write(f"error: {text}")

    def preloop(self):
        if self.greeting:
            self.write(self.greeting)
            self.greeting = None
        self._at_prompt = True

    def precmd(self, line):
        self._at_prompt = False
        self.interrupted = False
        if self.echo and line != "EOF":
            self.write(f"(debug) {line.rstrip()}")
        words = line.split(maxsplit=1)
        if words and words[0] in ALIASES:
            return " ".join([ALIASES[words[0]], *words[1:]])
        return line

    def postcmd(self, stop, line):
        self._at_prompt = not stop
        return stop

    def onecmd(self, line):
        try:
            return super().onecmd(line)
        except KeyboardInterrupt:
            raise
        except Exception as error:  # noqa: BLE001 - one plain line, never a traceback
            self.error(str(error) or type(error).__name__)
            return False

    def emptyline(self):
        return False

    def default(self, line):
        self.error(f"unknown command {line.split()[0]!r}; type help")

    def _require_stopped(self, what):
        if not self.session.connected:
            raise SessionError("the program is no longer connected")
        if not self.session.stopped:
            raise SessionError(f"{what} needs the program stopped; use break first")

    # --- Breakpoints and skip lines -------------------------------------------------------

    def _show_marks(self):
        self.write("breakpoints: " + (" ".join(map(str, sorted(self.session.breakpoints)))
                                      or "none"))

    def do_breakpoint(self, argument):
        """breakpoint LINE (or b LINE): stop before LINE's statement. breakpoint: list them."""
        if not argument.strip():
            self._show_marks()
            return
        self.session.send_line_command("set breakpoint",
                                       parse_statement_line(argument, self.program_data))

    def do_info(self, argument):
        """info breakpoints: list the breakpoints and the skip lines."""
        if argument.strip() not in ("breakpoints", "break", "b"):
            raise SessionError("usage: info breakpoints")
        self._show_marks()
        self.do_skip("")

    def do_clear(self, argument):
        """clear LINE: remove the breakpoint on LINE. clear all: remove every breakpoint."""
        if argument.strip() == "all":
            self.session.send("clear all breakpoints")
            self.session.breakpoints.clear()
            return
        line = parse_line(argument)
        if line not in self.session.breakpoints:
            raise SessionError(f"there is no breakpoint on line {line}")
        self.session.send_line_command("clear breakpoint", line)

    def do_skip(self, argument):
        """skip LINE: never run LINE's statement. skip: list the skip lines."""
        if not argument.strip():
            self.write("skip lines: " + (" ".join(map(str, sorted(self.session.skip_lines)))
                                         or "none"))
            return
        self.session.send_line_command("set skip line",
                                       parse_statement_line(argument, self.program_data))

    def do_unskip(self, argument):
        """unskip LINE: run LINE's statement again. unskip all: for every line."""
        if argument.strip() == "all":
            self.session.send("clear all skips")
            self.session.skip_lines.clear()
            return
        line = parse_line(argument)
        if line not in self.session.skip_lines:
            raise SessionError(f"line {line} is not skipped")
        self.session.send_line_command("clear skip line", line)

    # --- Running and stepping -------------------------------------------------------------

    def _continue(self, command, value=None):
        self._require_stopped(command)
        self.session.send(command, value)

    def _continue_until_stopped(self, command, value=None):
        """Commands that end in a stop return after it, so the next command finds the
        program stopped (Ctrl+C while waiting breaks in)."""
        self._continue(command, value)
        self.session.wait_until_stopped(timeout_s=None)

    def do_run(self, _argument):
        """run (or c): let the stopped program go on until a breakpoint or a watchpoint."""
        self._continue("run")

    def do_break(self, _argument):
        """break: stop the running program before its next statement."""
        if self.session.stopped:
            raise SessionError("the program is already stopped")
        self.session.send("break")

    def do_step(self, _argument):
        """step (or s): run one statement."""
        self._continue_until_stopped("step")

    def do_over(self, _argument):
        """over (or n): step over a procedure call (run to the next line at this depth)."""
        self._continue_until_stopped("step over")

    def do_out(self, _argument):
        """out: run until the current procedure has returned."""
        self._continue_until_stopped("step out")

    def do_until(self, argument):
        """until LINE: run to LINE, passing over breakpoints."""
        line = parse_statement_line(argument, self.program_data)
        self._continue_until_stopped("run to line", protocol.int32(line))

    def do_jump(self, argument):
        """jump LINE: continue at LINE's statement instead (set next line); it stops there."""
        line = parse_statement_line(argument, self.program_data)
        self._continue_until_stopped("set next line", protocol.int32(line))

    def do_wait(self, argument):
        """wait [SECONDS]: wait until the program stops or leaves (default 60 s); for scripts."""
        timeout_s = float(argument) if argument.strip() else 60.0
        if not self.session.wait_until_stopped(timeout_s):
            self.write("not stopped" if self.session.connected else "the program has left")

    # --- Inspection -----------------------------------------------------------------------

    def do_stack(self, _argument):
        """stack: show the call stack (procedure levels)."""
        self._require_stopped("stack")
        self.session.send("call stack")

    def do_print(self, argument):
        """print VARIABLE (or p): show a value (percentage, amount, key_text, column)."""
        variable = parse_variable(argument.strip(), self.program_data)
        self._require_stopped("print")
        # The reader thread prints the reply; waiting for it keeps the output in order.
        self.session.read_variable(variable)

    def do_set(self, argument):
        """set VARIABLE VALUE: change a variable (a number, or the text for key_text)."""
        name, _, text = argument.strip().partition(" ")
        variable = parse_variable(name, self.program_data)
        self._require_stopped("set")
        self.session.write_variable(variable, text.strip() if variable.type_name != "STRING"
                                    else text)

    def do_watch(self, argument):
        """watch VARIABLE OPERATOR VALUE: stop when it holds, e.g. watch amount > 100.
        Operators: = <> < > <= >=; a text in double quotes is compared exactly."""
        variable, condition = parse_watch(argument, self.program_data)
        self._require_stopped("watch")
        self.session.set_watch(variable, condition)

    def do_unwatch(self, argument):
        """unwatch VARIABLE: remove the watchpoint on the variable. unwatch last: the one hit."""
        self._require_stopped("unwatch")
        if argument.strip() == "last":
            self.session.send("clear last watchpoint")
        else:
            self.session.clear_watch(parse_variable(argument.strip(), self.program_data))

    def do_list(self, argument):
        """list [LINE]: show the program's listing, or one line of it."""
        lines = [parse_line(argument)] if argument.strip() else sorted(self.listing)
        for line in lines:
            marks = ("B" if line in self.session.breakpoints else " ") + \
                    ("S" if line in self.session.skip_lines else " ")
            self.write(f"{marks} {line:3} {self.listing.get(line, '(no statement)')}")

    # --- Leaving --------------------------------------------------------------------------

    def do_free(self, _argument):
        """free: detach; the program runs on without the debugger. Leaves the shell."""
        self._require_stopped("free")
        self.session.send("free")
        # The program hangs up once it has taken "free"; closing first could lose the command.
        self.session.wait_for("disconnected", timeout_s=5.0, required=False)
        self.detached = True
        self.write(f"detached: the program runs on as process {self.session.process.pid}")
        return True

    def do_quit(self, _argument):
        """quit (or q): end the program and leave the shell."""
        return True

    def do_EOF(self, _argument):
        if not self.echo:
            self.write("")
        return True

    def get_names(self):
        # End of input quits like "quit"; it is no command to list in the help.
        return [name for name in super().get_names() if name != "do_EOF"]
