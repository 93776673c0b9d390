"""The interactive debugger: a command shell over a Session. Every command that changes
something says what it did in one line, as gdb does; lines are named by number or label."""

import cmd
import threading

from debug_peer import protocol
from debug_peer.expression import ExpressionError, evaluate, format_result, names_in
from debug_peer.lines import (
    describe_statement, other_meaning, parse_statement_line, resolve_line, where)
from debug_peer.marks import BREAKPOINT, SKIP, WATCHPOINT, Marks
from debug_peer.messages import ERROR_BOX, INPUT_WAIT, STOPS_AFTER_ANSWER
from debug_peer.session import SessionError
from debug_peer.user_values import describe_watch, parse_variable, parse_watch, text_for

# Short names, as gdb and pdb users type them.
ALIASES = {"b": "breakpoint", "c": "run", "continue": "run", "s": "step", "n": "over",
           "next": "over", "p": "print", "q": "quit"}
# The order help lists the commands in: as a session uses them.
HELP_ORDER = ("breakpoint", "clear", "skip", "unskip", "watch", "unwatch", "delete", "info",
              "run", "break", "step", "over", "out", "until", "jump", "wait", "print", "set",
              "stack", "list", "free", "quit", "help")
# Commands after which the program stops at the next statement it reaches.
STOPS_AT_NEXT = ("step", "step over", "set next line")


class DebuggerShell(cmd.Cmd):
    greeting = "Type help for the commands. The program is under the debugger."
    prompt = "(debug) "

    def __init__(self, session, program_data, stdin=None, stdout=None, marks=None):
        super().__init__(stdin=stdin, stdout=stdout)
        if stdin is not None:
            self.use_rawinput = False
        self.session = session
        self.program_data = program_data
        self.listing = program_data.listing
        self.marks = marks if marks is not None else Marks()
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

    def where(self, line):
        return where(self.listing, line)

    def _not_stopped_reason(self):
        """Why the program cannot obey a command that needs it stopped."""
        session = self.session
        if session.input_line is not None:
            return INPUT_WAIT.format(where=self.where(session.input_line))
        if session.error_line is not None:
            return ERROR_BOX.format(where=self.where(session.error_line))
        return "use break first"

    def _require_stopped(self, what):
        if not self.session.connected:
            raise SessionError("the program is no longer connected")
        if not self.session.stopped:
            raise SessionError(f"{what} needs the program stopped; {self._not_stopped_reason()}")

    def break_in(self, before="", after=""):
        """Asks the running program to stop (break, Ctrl+C), after saying what follows: the
        stop may come at once, and its line must come after this one."""
        session = self.session
        if session.input_line is not None:
            said = (INPUT_WAIT.format(where=self.where(session.input_line)) + "; "
                    + STOPS_AFTER_ANSWER)
        elif session.error_line is not None:
            said = (ERROR_BOX.format(where=self.where(session.error_line))
                    + "; it stops before the next statement once the box is answered")
        else:
            said = "breaking in: the program stops before its next statement"
        self.write(before + said + after)
        session.send("break")

    # --- Help -------------------------------------------------------------------------------

    def do_help(self, argument):
        """help [COMMAND]: the commands, or one command."""
        name = ALIASES.get(argument.strip(), argument.strip())
        if name:
            return super().do_help(name)
        short = {}
        for alias, command in ALIASES.items():
            short.setdefault(command, []).append(alias)
        self.write("Commands (short names in brackets; LINE is a line number such as 10, or a "
                   "label such as 320 or @320):")
        for command in HELP_ORDER:
            first_line = (getattr(self, "do_" + command).__doc__ or "").strip().split("\n")[0]
            usage, _, summary = first_line.partition(": ")
            aliases = f" [{', '.join(short[command])}]" if command in short else ""
            self.write(f"  {usage.split(' (or ')[0]}{aliases}: {summary}")
        self.write("help COMMAND tells more of one command.")

    # --- Breakpoints, skip lines and watchpoints -------------------------------------------

    def _add_line_mark(self, kind, argument):
        line = parse_statement_line(argument, self.program_data)
        command = "set breakpoint" if kind == BREAKPOINT else "set skip line"
        self.session.send_line_command(command, line)
        mark, new, replaced = self.marks.add(kind, line, self.where(line))
        said = f"{kind} {mark.number} at {self.where(line)}" if new else \
            f"{kind} {mark.number} is already at {self.where(line)}"
        if replaced is not None:
            said += f" (it replaces {replaced.kind} {replaced.number}: a line is not both)"
        self.write(said + other_meaning(argument, line, self.program_data))

    def _remove_line_mark(self, kind, argument):
        line = resolve_line(argument, self.program_data)
        mark = self.marks.find(kind, line)
        if mark is None:
            raise SessionError(f"there is no {kind} at {self.where(line)}")
        self._delete(mark)

    def _delete(self, mark):
        if mark.kind == WATCHPOINT:
            self._require_stopped("unwatch")
            self.session.clear_watch(self.program_data.variables[mark.key])
        else:
            command = "clear breakpoint" if mark.kind == BREAKPOINT else "clear skip line"
            self.session.send_line_command(command, mark.key)
        self.marks.remove(mark.kind, mark.key)
        self.write(f"deleted {mark.kind} {mark.number} at {mark.description}"
                   if mark.kind != WATCHPOINT else
                   f"deleted watchpoint {mark.number}: {mark.description}")

    def _remove_all(self, kind, command):
        self.session.send(command)
        if kind == BREAKPOINT:
            self.session.breakpoints.clear()
        else:
            self.session.skip_lines.clear()
        removed = self.marks.remove_all(kind)
        self.write(f"deleted {len(removed)} {kind}{'s' if len(removed) != 1 else ''}"
                   + (": " + ", ".join(str(mark.number) for mark in removed) if removed else ""))

    def do_breakpoint(self, argument):
        """breakpoint LINE (or b LINE): stop before LINE's statement; alone, list the marks."""
        if not argument.strip():
            return self.do_info("breakpoints")
        self._add_line_mark(BREAKPOINT, argument)

    def do_clear(self, argument):
        """clear LINE|all: remove the breakpoint on LINE, or every breakpoint."""
        if argument.strip() == "all":
            return self._remove_all(BREAKPOINT, "clear all breakpoints")
        self._remove_line_mark(BREAKPOINT, argument)

    def do_skip(self, argument):
        """skip [LINE]: never run LINE's statement; without LINE, list the marks."""
        if not argument.strip():
            return self.do_info("breakpoints")
        self._add_line_mark(SKIP, argument)

    def do_unskip(self, argument):
        """unskip LINE|all: run LINE's statement (or every line's) again."""
        if argument.strip() == "all":
            return self._remove_all(SKIP, "clear all skips")
        self._remove_line_mark(SKIP, argument)

    def do_watch(self, argument):
        """watch VARIABLE OPERATOR VALUE: stop when it holds, e.g. watch amount > 100.
        Operators: = <> < > <= >=. A number may be an expression of numbers (50 * 2); a text
        for key_text is written in double quotes (\\" inside) or bare: watch key_text = "r"."""
        variable, condition = parse_watch(argument, self.program_data)
        self._require_stopped("watch")
        self.session.set_watch(variable, condition)
        description = describe_watch(variable, condition)
        mark, new, _ = self.marks.add(WATCHPOINT, variable.name, description)
        self.write(f"watchpoint {mark.number}: {description}" + (
            "" if new else " (it replaces the watch's former condition)"))

    def do_unwatch(self, argument):
        """unwatch VARIABLE|last: remove the watchpoint on VARIABLE, or the one hit last."""
        name = argument.strip()
        if name == "last":
            name = self._last_watch_hit()
        parse_variable(name, self.program_data)
        mark = self.marks.find(WATCHPOINT, name)
        if mark is None:
            raise SessionError(f"there is no watchpoint on {name}")
        self._delete(mark)

    def _last_watch_hit(self):
        for message in reversed(self.session.messages):
            if message.command == "watchpoint":
                variable = self.program_data.variables_by_tag.get(
                    protocol.parse_watchpoint(message.value).tag)
                if variable is not None:
                    return variable.name
        raise SessionError("no watchpoint has stopped the program yet")

    def do_delete(self, argument):
        """delete NUMBER...: remove breakpoints, skip lines or watchpoints by their numbers."""
        numbers = argument.split()
        if not numbers:
            raise SessionError("usage: delete NUMBER... (info breakpoints shows the numbers)")
        for text in numbers:
            mark = self.marks.by_number(int(text)) if text.isdigit() else None
            if mark is None:
                raise SessionError(f"there is no breakpoint, skip or watchpoint {text}")
            self._delete(mark)

    def do_info(self, argument):
        """info breakpoints: list the breakpoints, skip lines and watchpoints with their numbers."""
        if argument.strip() not in ("breakpoints", "break", "b", "watchpoints", "skips"):
            raise SessionError("usage: info breakpoints")
        marks = self.marks.all()
        if not marks:
            self.write("no breakpoints, skip lines or watchpoints")
            return
        self.write("Num  Type        What")
        for mark in marks:
            what = (describe_statement(self.listing, mark.key) if mark.kind != WATCHPOINT
                    else mark.description)
            self.write(f"{mark.number:<4} {mark.kind:<11} {what}")

    # --- Running and stepping -------------------------------------------------------------

    def _continue(self, command, value=None):
        self._require_stopped(command)
        self.session.send(command, value)

    def _continue_until_stopped(self, command, value=None):
        """Commands that end in a stop return after it, so the next command finds the program
        stopped; they also return when the program waits for an answer or shows an error box,
        which only the user can end (Ctrl+C while waiting breaks in)."""
        mark = self.session.mark()
        self._continue(command, value)
        self._wait_for_stop(mark, command)

    def _wait_for_stop(self, mark, command, timeout_s=None, through_answers=False):
        """Waits for a stop after position `mark`; says why when something else ends the wait.
        A question or an error box ends it too, unless `through_answers`."""
        stops = ("line number", "breakpoint", "watchpoint")
        awaited = stops + ("disconnected",)
        if not through_answers:
            awaited += ("enter input", "error")
        message = self.session.wait_for(awaited, timeout_s=timeout_s, after=mark,
                                        required=False)
        if message is None:
            self.write("not stopped" if self.session.connected else "the program has left")
        elif message.command == "enter input" and command in STOPS_AT_NEXT:
            self.write(STOPS_AFTER_ANSWER)
        elif message.command == "enter input":
            self.write("it goes on once the answer is given")
        elif message.command == "error":
            self.write(f"{command}: the program is held by its error box")

    def do_run(self, _argument):
        """run (or c): let the stopped program go on until a breakpoint or a watchpoint."""
        self._continue("run")

    def do_break(self, _argument):
        """break: stop the running program before its next statement."""
        if self.session.stopped:
            raise SessionError("the program is already stopped")
        self.break_in()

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
        """wait [SECONDS]: wait until the program stops or leaves (default 60 s); for scripts.
        It waits through the program's questions and error boxes, which someone answers."""
        timeout_s = float(argument) if argument.strip() else 60.0
        if self.session.stopped:
            return
        self._wait_for_stop(self.session.mark(), "wait", timeout_s, through_answers=True)

    # --- Inspection -----------------------------------------------------------------------

    def do_stack(self, _argument):
        """stack: show the call stack (procedure levels)."""
        self._require_stopped("stack")
        self.session.send("call stack")

    def _read(self, name):
        self._require_stopped("print")
        return self.session.read_variable(self.program_data.variables[name])

    def do_print(self, argument):
        """print EXPRESSION (or p): a value, e.g. print amount * 2 or print key_text = "r".
        EXPRESSION: the variables (percentage, amount, key_text, column), numbers, texts in
        double quotes (\" inside), + - * / ( ) and one comparison (= <> < > <= >=)."""
        expression = argument.strip()
        if not expression:
            raise SessionError("usage: print EXPRESSION, e.g. print amount * 2")
        try:
            if names_in(expression):
                self._require_stopped("print")
            value = evaluate(expression, self._read, self.program_data.variables)
        except ExpressionError as error:
            raise SessionError(str(error)) from None
        self.write(f"{expression} = {format_result(value)}")

    def do_set(self, argument):
        """set VARIABLE VALUE: change a variable: a number, or for key_text a text in double
        quotes (\\" inside) or bare. Prints the value the program then holds."""
        name, _, text = argument.strip().partition(" ")
        variable = parse_variable(name, self.program_data)
        value = text_for(variable, text)
        self._require_stopped("set")
        self.session.write_variable(variable, value)
        self.write(f"{name} = {format_result(self.session.read_variable(variable))}")

    def do_list(self, argument):
        """list [LINE]: show the program's listing, or one line (B breakpoint, S skip)."""
        lines = ([resolve_line(argument, self.program_data)] if argument.strip()
                 else sorted(self.listing))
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
