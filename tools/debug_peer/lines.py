"""Lines and labels as the user names them. The program reports statements by line number; its
listing shows each statement with its label in front ("320: LOCATE 14, 30: ..."). A command
takes either: `10` is line 10 when a statement is on line 10, else the statement labelled 10;
`@320` is always the statement labelled 320."""

import re

from debug_peer.session import SessionError

LABEL_PREFIX = re.compile(r"(\d+): ")


def split_label(text):
    """(label or None, the statement without its label) for a listing text."""
    match = LABEL_PREFIX.match(text)
    if match is None:
        return None, text
    return int(match.group(1)), text[match.end():]


def labels_of(listing):
    """label -> line, for every labelled statement."""
    labels = {}
    for line, text in listing.items():
        label, _ = split_label(text)
        if label is not None:
            labels[label] = line
    return labels


def where(listing, line):
    """'line 10 (320)' for a labelled statement, 'line 10' otherwise."""
    label, _ = split_label(listing.get(line, ""))
    return f"line {line}" if label is None else f"line {line} ({label})"


def describe_statement(listing, line):
    """Where a stop is and what it is about to run: 'line 10 (320): LOCATE 14, 30: ...'."""
    if line == 0:
        return "line 0 (end of the program)"
    if line not in listing:
        return f"line {line}: (no statement text)"
    _, statement = split_label(listing[line])
    return f"{where(listing, line)}: {statement}"


def describe_lines(lines):
    """'2, 3, 5-7, 9' for the sorted line numbers."""
    runs = []
    for line in lines:
        if runs and line == runs[-1][1] + 1:
            runs[-1][1] = line
        else:
            runs.append([line, line])
    return ", ".join(str(a) if a == b else f"{a}-{b}" for a, b in runs)


def _number(text, what):
    try:
        number = int(text)
    except ValueError:
        raise SessionError(f"not a line number or label: {what!r} (write a line such as 10, "
                           "or @320 for label 320)") from None
    if number < 0:
        raise SessionError(f"{what}: line numbers and labels are not negative")
    return number


def resolve_line(argument, program_data, labels_too=True):
    """The line that `argument` names (a line number, a label, or @label; only a line number
    without `labels_too`); SessionError when it names no statement."""
    text = argument.strip()
    listing = program_data.listing
    labels = labels_of(listing) if labels_too else {}
    reported = sorted(set(listing) - program_data.unreported_lines)
    if not labels_too:
        number = _number(text, text)
        if number not in listing:
            raise SessionError(f"line {number} has no statement; the statements are on lines "
                               f"{describe_lines(reported)}")
        return number
    if text.startswith("@"):
        label = _number(text[1:].strip(), text)
        if label not in labels:
            raise SessionError(f"no statement has label {label}; the labels are "
                               f"{', '.join(map(str, sorted(labels)))}")
        return labels[label]
    number = _number(text, text)
    if number in listing:
        return number
    if number in labels:
        return labels[number]
    raise SessionError(f"line {number} has no statement and no statement has label {number}; "
                       f"the statements are on lines {describe_lines(reported)}, with the "
                       f"labels {', '.join(map(str, sorted(labels)))}")


def parse_statement_line(argument, program_data, labels_too=True):
    """A line that can stop, be skipped or be jumped to: one with a statement the program
    reports."""
    line = resolve_line(argument, program_data, labels_too)
    if line in program_data.unreported_lines:
        raise SessionError(f"{where(program_data.listing, line)}'s statement runs before the "
                           "debugger hears of any statement; the program cannot stop there")
    return line


def other_meaning(argument, line, program_data):
    """A note when a bare number was taken as a line but is also another statement's label,
    so the user sees which one was meant: ' (label 10 is line 5: write @10 for it)'."""
    text = argument.strip()
    if text.startswith("@") or not text.isdigit():
        return ""
    labels = labels_of(program_data.listing)
    number = int(text)
    if number == line and labels.get(number, line) != line:
        return f" (label {number} is line {labels[number]}: write @{number} for it)"
    return ""
