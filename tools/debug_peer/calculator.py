"""What the debugger knows of the calculator: its global variable table and its statements. The
calculator's build writes them from its own tables into calculator_debug_info.json beside the
executable, so the data always matches the program being debugged."""

import json
import os
from dataclasses import dataclass

from debug_peer.protocol import Variable

DATA_NAME = "calculator_debug_info.json"


class ProgramDataMissing(Exception):
    """The program has no debugging data beside it (not built by this project's build)."""


@dataclass(frozen=True)
class ProgramData:
    """variables: name -> Variable in the order of the global table (tag = entry + 1).
    listing: line number -> statement text. unreported_lines: statements the program runs
    without reporting them to the debugger (the window icon is set before the first report):
    they can carry no breakpoint, skip mark or jump."""
    variables: dict
    listing: dict
    unreported_lines: frozenset

    @property
    def variables_by_tag(self):
        return {variable.tag: variable for variable in self.variables.values()}


def data_path(program):
    """Where the build wrote the data of the program at this path: beside it."""
    return os.path.join(os.path.dirname(os.path.abspath(program)), DATA_NAME)


def load_program_data(path):
    """The data in the file at path (data_path(program) for a program built here)."""
    try:
        with open(path, encoding="utf-8") as data_file:
            data = json.load(data_file)
    except FileNotFoundError:
        raise ProgramDataMissing(
            f"{path} is missing: the project's build (scripts/build_app.sh) writes it beside "
            "the calculator it builds") from None
    variables = {
        entry["name"]: Variable(entry["name"], tag=entry["table_index"] + 1,
                                table_index=entry["table_index"], type_name=entry["type_name"],
                                storage=entry["storage"])
        for entry in data["variables"]
    }
    statements = data["statements"]
    return ProgramData(
        variables=variables,
        listing={statement["line"]: statement["text"] for statement in statements},
        unreported_lines=frozenset(statement["line"] for statement in statements
                                   if not statement["reported"]))
