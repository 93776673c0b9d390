#!/usr/bin/env python3
"""Debugs the calculator from an editor: a Debug Adapter Protocol adapter on standard input and
output, over the same debugging connection as the command-line front-end.
    python3 tools/debug_adapter.py                 (started by the editor)
    python3 tools/debug_adapter.py --write-source  (writes the source file, prints its path)"""

import os
import re
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from debug_peer import protocol  # noqa: E402
from debug_peer.calculator import (  # noqa: E402
    ProgramDataMissing, data_path, load_program_data)
from debug_peer.dap_stream import DapStream, Malformed  # noqa: E402
from debug_peer.expression import ExpressionError, evaluate, format_result, names_in  # noqa: E402
from debug_peer.lines import parse_statement_line, where  # noqa: E402
from debug_peer.messages import INPUT_WAIT, STOPS_AFTER_ANSWER  # noqa: E402
from debug_peer.session import Session, SessionError  # noqa: E402
from debug_peer.user_values import describe_watch, parse_watch, text_for  # noqa: E402
from debug_peer.source_file import SOURCE_NAME, write_source  # noqa: E402
from debugger_frontend import default_program  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
DEFAULT_SOURCE = os.path.join(REPOSITORY, "build", SOURCE_NAME)
THREAD_ID = 1
GLOBALS_REFERENCE = 1
ERROR_FILTER = {"filter": "runtime_errors", "label": "runtime errors", "default": True,
                "description": "Show the line of a run-time error (the error dialog still "
                               "opens; the program is not paused)"}
CAPABILITIES = {
    "supportsConfigurationDoneRequest": True,
    "supportsSetVariable": True,
    "supportsGotoTargetsRequest": True,
    "supportsDataBreakpoints": True,
    "supportsTerminateRequest": True,
    "supportsEvaluateForHovers": True,
    "exceptionBreakpointFilters": [ERROR_FILTER],
}
# What the program reports after each command that lets it go on, as the editor names it.
STOP_REASONS = {"step": "step", "step over": "step", "step out": "step",
                "set next line": "goto", "break": "pause", "run": "step"}
CALL_LINE = re.compile(r",\s*line\s*(-?\d+)\s*$")


class RequestError(Exception):
    """A request that cannot be done: answered with an error response, the session goes on."""


class Adapter:
    def __init__(self, stream):
        self.stream = stream
        self.program_data = None    # the launched program's variables and statements
        self.session = None
        self.source_path = DEFAULT_SOURCE
        self.configured = False
        self.stop_on_entry = False
        self.break_on_errors = True
        self.line = 0               # the line the program last stopped at (or failed on)
        self.in_error = False       # reported as stopped at an error, while its dialog shows
        self.reason = "step"        # what the next "line number" stop is called
        self.data_breakpoints = {}  # variable name -> condition
        self.ending = False
        self._ended = False
        self._end_lock = threading.Lock()

    # --- Requests --------------------------------------------------------------------------

    def serve(self):
        while (request := self.stream.read()) is not None:
            if isinstance(request, Malformed):
                self.refuse(request)
                continue
            if request.get("type") != "request":
                continue
            handler = getattr(self, "on_" + request["command"], None)
            try:
                if handler is None:
                    raise RequestError(f"{request['command']} is not supported")
                body = handler(request.get("arguments") or {})
            except Exception as error:  # noqa: BLE001 - a bad request must not end the session
                self.stream.respond(request, error=str(error) or type(error).__name__)
                continue
            self.stream.respond(request, body)
            if request["command"] == "disconnect":
                break
            if request["command"] == "launch":
                self.stream.event("initialized")

    def refuse(self, malformed):
        """A frame or message that cannot be served: an error response when it is a request
        that can be answered, else one line on standard error."""
        if malformed.request is not None:
            self.stream.respond(malformed.request, error=malformed.reason)
        else:
            print(f"debug adapter: ignored {malformed.reason}", file=sys.stderr, flush=True)

    def on_initialize(self, _arguments):
        return CAPABILITIES

    def on_launch(self, arguments):
        program = arguments.get("program") or default_program()
        self.stop_on_entry = bool(arguments.get("stopOnEntry"))
        try:
            self.program_data = load_program_data(data_path(program))
        except ProgramDataMissing as error:
            raise RequestError(f"cannot debug {program}: {error}") from None
        listing = self.program_data.listing
        self.source_path = write_source(listing, arguments.get("source") or DEFAULT_SOURCE)
        try:
            # Stopped at the first statement until the editor has sent its breakpoints.
            self.session = Session(program, arguments=arguments.get("args") or [],
                                   start_paused=True, line_count=max(listing),
                                   on_message=self.on_program_message,
                                   program_output=subprocess.PIPE)
        except (SessionError, OSError) as error:
            raise RequestError(f"cannot start {program}: {error}") from None
        for pipe, category in ((self.session.process.stdout, "stdout"),
                               (self.session.process.stderr, "stderr")):
            threading.Thread(target=self.forward_output, args=(pipe, category),
                             daemon=True).start()
        self.stream.event("process", {"name": program, "systemProcessId":
                                      self.session.process.pid, "startMethod": "launch"})

    def on_setBreakpoints(self, arguments):
        session = self.require_session()
        wanted, answers = set(), []
        for number, breakpoint in enumerate(arguments.get("breakpoints") or [], start=1):
            line = breakpoint.get("line", 0)
            try:
                wanted.add(self.statement_line(line))
                answers.append({"id": line, "verified": True, "line": line})
            except RequestError as error:
                answers.append({"id": 100000 + number, "verified": False, "line": line,
                                "message": str(error)})
        for line in sorted(session.breakpoints - wanted):
            session.send_line_command("clear breakpoint", line)
        for line in sorted(wanted - session.breakpoints):
            session.send_line_command("set breakpoint", line)
        return {"breakpoints": answers}

    def on_setExceptionBreakpoints(self, arguments):
        self.break_on_errors = ERROR_FILTER["filter"] in (arguments.get("filters") or [])
        return {"breakpoints": [{"verified": True}] if self.break_on_errors else []}

    def on_configurationDone(self, _arguments):
        session = self.require_session()
        if not session.wait_until_stopped(timeout_s=10):
            raise RequestError("the program did not stop at its first statement")
        self.configured = True
        if self.stop_on_entry:
            self.report_stop("entry")
        else:
            self.resume("run")

    def on_threads(self, _arguments):
        return {"threads": [{"id": THREAD_ID, "name": "main module"}]}

    def on_stackTrace(self, _arguments):
        frames = []
        entries = self.call_stack()
        names = list(reversed(entries)) + ["main module"]
        line = self.line
        for depth, name in enumerate(names):
            frames.append({"id": depth + 1, "name": name, "line": line, "column": 1,
                           "source": {"name": SOURCE_NAME, "path": self.source_path}})
            call = CALL_LINE.search(name)
            line = int(call.group(1)) if call else 0
        return {"stackFrames": frames, "totalFrames": len(frames)}

    def on_scopes(self, _arguments):
        return {"scopes": [{"name": "Globals", "variablesReference": GLOBALS_REFERENCE,
                            "expensive": False,
                            "namedVariables": len(self.require_program_data().variables)}]}

    def on_variables(self, arguments):
        if arguments.get("variablesReference") != GLOBALS_REFERENCE:
            return {"variables": []}
        variables = self.require_program_data().variables
        return {"variables": [self.describe(variable) for variable in variables.values()]}

    def on_setVariable(self, arguments):
        variable = self.variable(arguments.get("name", ""))
        try:
            text = text_for(variable, str(arguments.get("value", "")))
        except SessionError as error:
            raise RequestError(str(error)) from None
        self.require_paused("setting a variable")
        self.session.write_variable(variable, text)
        return self.describe(variable)

    def on_evaluate(self, arguments):
        """An expression of the watch pane, a hover or the debug console: numbers, texts, the
        variables, + - * / ( ) and one comparison."""
        expression = str(arguments.get("expression", "")).strip()
        variables = self.require_program_data().variables
        try:
            if names_in(expression):
                self.require_paused("evaluating " + expression)
            value = evaluate(expression, self.read_value, variables)
        except ExpressionError as error:
            raise RequestError(str(error)) from None
        kind = ("STRING" if isinstance(value, str) else "comparison" if isinstance(value, bool)
                else "SINGLE")
        if expression in variables:
            kind = variables[expression].type_name
        return {"result": format_result(value), "type": kind, "variablesReference": 0}

    def on_continue(self, _arguments):
        self.resume("run")
        return {"allThreadsContinued": True}

    def on_next(self, _arguments):
        self.resume("step over")

    def on_stepIn(self, _arguments):
        self.resume("step")

    def on_stepOut(self, _arguments):
        self.resume("step out")

    def on_pause(self, _arguments):
        session = self.require_session()
        if session.stopped:
            raise RequestError("the program is already stopped")
        self.reason = "pause"
        session.send("break")
        if session.input_line is not None:
            # Nothing stops the program inside its question: say so at once, and the stop
            # follows once the answer is given.
            explanation = (INPUT_WAIT.format(where=where(self.program_data.listing,
                                                         session.input_line))
                           + "; " + STOPS_AFTER_ANSWER)
            self.output(explanation + "\n", "console")
            raise RequestError(explanation)

    def on_gotoTargets(self, arguments):
        line = self.statement_line(arguments.get("line", 0))
        return {"targets": [{"id": line, "label": f"line {line}", "line": line}]}

    def on_goto(self, arguments):
        self.resume("set next line", self.statement_line(arguments.get("targetId", 0)))

    def on_dataBreakpointInfo(self, arguments):
        name = arguments.get("name", "")
        if name not in self.require_program_data().variables:
            return {"dataId": None, "description": f"{name} is not a variable of the program"}
        return {"dataId": name, "description": f"{name} (give a condition, e.g. >= 40)",
                "accessTypes": ["write"], "canPersist": True}

    def on_setDataBreakpoints(self, arguments):
        self.require_paused("changing watchpoints")
        wanted, answers = {}, []
        for breakpoint in arguments.get("breakpoints") or []:
            name = breakpoint.get("dataId", "")
            condition = (breakpoint.get("condition") or "").strip()
            if condition and not condition.startswith(name):
                condition = f"{name} {condition}"
            try:
                variable, parsed = parse_watch(condition or name, self.program_data)
            except SessionError as error:
                answers.append({"verified": False, "message": str(error)})
                continue
            wanted[variable.name] = parsed
            answers.append({"id": variable.tag, "verified": True})
        variables = self.program_data.variables
        for name in self.data_breakpoints:
            self.session.clear_watch(variables[name])
        for name, condition in wanted.items():
            self.session.set_watch(variables[name], condition)
        self.data_breakpoints = wanted
        return {"breakpoints": answers}

    def on_terminate(self, _arguments):
        self.end_program()

    def on_disconnect(self, _arguments):
        self.end_program()

    # --- Helpers for the requests -----------------------------------------------------------

    def require_session(self):
        if self.session is None:
            raise RequestError("the program has not been launched")
        return self.session

    def require_program_data(self):
        if self.program_data is None:
            raise RequestError("the program has not been launched")
        return self.program_data

    def require_paused(self, what):
        session = self.require_session()
        if self.in_error:
            raise RequestError(f"{what} needs the program stopped; it is showing its error "
                               "dialog")
        if session.input_line is not None:
            raise RequestError(f"{what} needs the program stopped; " + INPUT_WAIT.format(
                where=where(self.program_data.listing, session.input_line)))
        if not session.stopped:
            raise RequestError(f"{what} needs the program stopped")

    def statement_line(self, line):
        """A line of the source file (never a label: the editor counts the file's lines)."""
        try:
            return parse_statement_line(str(line), self.require_program_data(),
                                        labels_too=False)
        except SessionError as error:
            raise RequestError(str(error)) from None

    def variable(self, name):
        variables = self.require_program_data().variables
        if name not in variables:
            raise RequestError(f"unknown variable {name!r}; the variables are "
                               f"{', '.join(variables)}")
        return variables[name]

    def read_value(self, name):
        return self.session.read_variable(self.program_data.variables[name])

    def describe(self, variable):
        self.require_paused("reading a variable")
        value = self.session.read_variable(variable)
        return {"name": variable.name, "value": format_result(value),
                "type": variable.type_name, "variablesReference": 0,
                "evaluateName": variable.name}

    def call_stack(self):
        """The procedure levels' shown texts, outermost first (none in the main module)."""
        if self.in_error or not self.session or not self.session.stopped:
            return []
        mark = self.session.mark()
        self.session.send("call stack")
        reply = self.session.wait_for("call stack", timeout_s=5.0, after=mark, required=False)
        return protocol.parse_call_stack(reply.value) if reply else []

    def resume(self, command, line=None):
        session = self.require_session()
        if self.in_error and command == "run":
            # An error does not pause the program: it is already going on.
            self.in_error = False
            return
        self.require_paused(command)
        self.reason = STOP_REASONS[command]
        session.send(command, None if line is None else protocol.int32(line))

    def report_stop(self, reason, text=None, hit=None):
        body = {"reason": reason, "threadId": THREAD_ID, "allThreadsStopped": True}
        if text:
            body["text"] = body["description"] = text
        if hit is not None:
            body["hitBreakpointIds"] = [hit]
        self.stream.event("stopped", body)

    # --- The program's messages (reader thread) ---------------------------------------------

    def on_program_message(self, message):
        command, value = message.command, message.value
        if command == "disconnected":
            threading.Thread(target=self.report_end, daemon=True).start()
            return
        if command in ("line number", "breakpoint"):
            self.in_error = False
            self.line = protocol.parse_int32(value)
        if not self.configured or self.ending:
            return  # the first stop, reported once the editor has configured the session
        if command in ("line number", "breakpoint"):
            if command == "breakpoint":
                self.report_stop("breakpoint", hit=self.line)
            else:
                self.report_stop(self.reason)
        elif command == "watchpoint":
            hit = protocol.parse_watchpoint(value)
            self.line = hit.line
            variable = self.program_data.variables_by_tag.get(hit.tag)
            condition = hit.condition.decode("latin-1")
            self.report_stop("data breakpoint", describe_watch(variable, condition) if variable
                             else f"tag {hit.tag} {condition}", hit=hit.tag)
        elif command == "error":
            self.line = protocol.parse_int32(value)
            self.output(f"run-time error raised by line {self.line}\n", "console")
            if self.break_on_errors:
                self.in_error = True
                self.report_stop("exception", f"run-time error at line {self.line}")
        elif command == "enter input":
            line = protocol.parse_int32(value)
            self.output(INPUT_WAIT.format(where=where(self.program_data.listing, line))
                        + " (in its window)\n", "console")
        elif command == "quit":
            self.output(f"the program left the debugger: {value.decode('latin-1')}\n",
                        "console")

    def output(self, text, category):
        self.stream.event("output", {"category": category, "output": text})

    def forward_output(self, pipe, category):
        for line in iter(pipe.readline, b""):
            self.output(line.decode(errors="replace"), category)

    def report_end(self):
        """Once the connection has ended: the exit status when the program has ended, then
        the end of the debugging. Sent once; a second caller waits until it has been sent."""
        with self._end_lock:
            if self._ended:
                return
            self._ended = True
            try:
                status = self.session.process.wait(timeout=30)
                self.stream.event("exited", {"exitCode": status})
            except subprocess.TimeoutExpired:
                pass
            self.stream.event("terminated")

    def end_program(self):
        """Ends the program through its own close request (killed only when that fails)."""
        if self.session is None:
            return
        self.ending = True
        self.session.end_program()
        self.session.close()
        self.report_end()


def main(argv):
    if argv[1:] == ["--write-source"]:
        try:
            program_data = load_program_data(data_path(default_program()))
        except ProgramDataMissing as error:
            print(f"debug adapter: {error}", file=sys.stderr)
            return 1
        print(write_source(program_data.listing, DEFAULT_SOURCE))
        return 0
    if argv[1:]:
        print(__doc__, file=sys.stderr)
        return 2
    adapter = Adapter(DapStream(sys.stdin.buffer, sys.stdout.buffer))
    try:
        adapter.serve()
    finally:
        adapter.end_program()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
