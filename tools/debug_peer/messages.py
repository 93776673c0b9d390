"""What the front-end prints for each message of the program (stops, errors, input waits, the
call stack, the end), on the thread that reads the connection."""

from debug_peer import protocol
from debug_peer.lines import describe_statement, where
from debug_peer.marks import BREAKPOINT, WATCHPOINT
from debug_peer.user_values import describe_watch

INPUT_WAIT = "the program is waiting for an answer at {where}"
STOPS_AFTER_ANSWER = "it stops before the next statement once the answer is given"
ERROR_BOX = ("the program shows an error box for {where}: answer it in the program's window "
             "(Yes goes on with the next statement, No ends the program)")


class MessagePrinter:
    """Turns each message of the program into a line for the user."""

    def __init__(self, program_data, write, marks):
        self.listing = program_data.listing
        self.variables_by_tag = program_data.variables_by_tag
        self.write = write
        self.marks = marks
        self.muted = False  # set while the debugger itself ends the program

    def __call__(self, message):
        if self.muted:
            return
        text = self.describe(message)
        if text is not None:
            self.write(text)

    def _breakpoint_stop(self, line):
        mark = self.marks.find(BREAKPOINT, line)
        name = f"breakpoint {mark.number}" if mark else "breakpoint"
        return f"{name} at {describe_statement(self.listing, line)}"

    def _watch_hit(self, hit):
        variable = self.variables_by_tag.get(hit.tag)
        if variable is None:
            return f"watchpoint on tag {hit.tag} at {describe_statement(self.listing, hit.line)}"
        mark = self.marks.find(WATCHPOINT, variable.name)
        name = f"watchpoint {mark.number}" if mark else "watchpoint"
        condition = describe_watch(variable, hit.condition.decode("latin-1"))
        return f"{name}: {condition}, at {describe_statement(self.listing, hit.line)}"

    def describe(self, message):
        command, value = message.command, message.value
        try:
            if command == "line number":
                return f"stopped at {describe_statement(self.listing, protocol.parse_int32(value))}"
            if command == "breakpoint":
                return self._breakpoint_stop(protocol.parse_int32(value))
            if command == "watchpoint":
                return self._watch_hit(protocol.parse_watchpoint(value))
            if command == "error":
                line = protocol.parse_int32(value)
                return (f"run-time error raised by {describe_statement(self.listing, line)}\n"
                        + ERROR_BOX.format(where=where(self.listing, line)))
            if command == "enter input":
                line = protocol.parse_int32(value)
                return INPUT_WAIT.format(where=where(self.listing, line)) + " (in its window)"
            if command == "leave input":
                return "the answer is given"
            if command == "call stack size":
                return f"call stack depth: {protocol.parse_int32(value)}"
            if command == "call stack":
                entries = protocol.parse_call_stack(value)
                return "call stack: " + (" > ".join(entries) if entries else "(main module)")
            if command in ("address read", "current sub"):
                return None  # the command that asked prints the answer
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
        except protocol.ProtocolError as error:
            return f"malformed {command!r} message: {error}"
        return f"message {command!r}: {value!r}"
