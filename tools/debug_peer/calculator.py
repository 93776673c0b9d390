"""What the debugger knows of the calculator: its global variable table and its listing."""

import os

from debug_peer.protocol import Variable

# The module's global variable table in the order of its entries; tag = entry + 1. A scalar
# string is read through its descriptor: text address (8 bytes) and length (4 bytes).
VARIABLES = {
    variable.name: variable
    for variable in (
        Variable("percentage", tag=1, table_index=0, type_name="SINGLE", storage=4),
        Variable("amount", tag=2, table_index=1, type_name="SINGLE", storage=4),
        Variable("key_text", tag=3, table_index=2, type_name="STRING", storage=12),
        Variable("column", tag=4, table_index=3, type_name="SINGLE", storage=4),
    )
}
VARIABLES_BY_TAG = {variable.tag: variable for variable in VARIABLES.values()}

# Statements the program runs without reporting them to the debugger (the window icon is set
# before the first report): they can carry no breakpoint, skip mark or jump.
UNREPORTED_LINES = frozenset({2})

DEFAULT_LISTING = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                               "calculator.listing")


def load_listing(path=DEFAULT_LISTING):
    """{line number: statement text} from a file of "number<TAB>text" lines; lines starting
    with # and blank lines are comments."""
    listing = {}
    with open(path, encoding="utf-8") as listing_file:
        for number, raw in enumerate(listing_file, start=1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            line_number, tab, text = line.partition("\t")
            if not tab or not line_number.strip().isdigit():
                raise ValueError(f"{path}:{number}: expected a line number, a tab and a text")
            listing[int(line_number)] = text
    return listing
