"""The source file an editor opens while debugging the calculator, generated from its listing
(the one place the statement texts are written): line N of the file is the statement the
program reports as line N, so the editor's gutter and the program's line numbers agree."""

import os

SOURCE_NAME = "calculator.pourcentage"
HEADER = ("# Generated from tools/calculator.listing by the debug adapter; line N is the "
          "statement of line N. Do not edit.")


def source_text(listing):
    """The file's text; lines without a statement are empty, and line 1 (never a statement)
    says where the file comes from."""
    if 1 in listing:
        raise ValueError("line 1 is kept for the header but the listing has a statement there")
    lines = [listing.get(number, "") for number in range(1, max(listing) + 1)]
    lines[0] = HEADER
    return "\n".join(lines) + "\n"


def write_source(listing, path):
    """Writes the file when its text differs (an editor that has it open sees no change
    otherwise); its path."""
    text = source_text(listing)
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    try:
        with open(path, encoding="utf-8") as existing:
            if existing.read() == text:
                return path
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as source:
        source.write(text)
    return path
