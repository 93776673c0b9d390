"""How the whole-program scripts drive each program: its command line, the title its window
gets, the row where it answers a typed key, and keys to type there."""

import os
import sys
from dataclasses import dataclass

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from program_window import ProgramWindow  # noqa: E402

CALCULATOR_TITLE = "Mivorel - version 2.0 - (c) 2026 equipe Pourcentage"


@dataclass
class Profile:
    command: list
    title: str
    echo_row: int
    keys: list
    # The states a program rests in, in the order it reaches them: (name, keys typed to get
    # there from the state before).
    resting_states: list


def profile_for(program, tag):
    """The demonstration module takes a tag that ends its title, so runs side by side find
    their own windows; the calculator's title is fixed. The calculator answers a key on its
    first question's row: a digit is echoed, Backspace takes it away again."""
    if os.path.basename(program) == "pourcentage":
        return Profile([program], CALCULATOR_TITLE, 10, ["1", "BackSpace"],
                       [("first question", []),
                        ("second question", ["1", "0", "Return"]),
                        ("result key loop", ["1", "0", "0", "Return"])])
    return Profile([program, tag], f"Pourcentage demo {tag}", 13,
                   list("abcdefghijklmnopqrstuvwxyz"), [("still screen", [])])


def start_program(program, tag):
    """The program started as its profile says and its window found: (profile, ProgramWindow)."""
    profile = profile_for(program, tag)
    return profile, ProgramWindow(profile.command, profile.title)
