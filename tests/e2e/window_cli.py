#!/usr/bin/env python3
"""The end-to-end harness's window work as commands, for tests not written in Python (the
debug adapter's tests drive the calculator's window through it):
    window_cli.py find TITLE_PREFIX              prints the window id once it exists
    window_cli.py type WINDOW KEY...             types xdotool key names into the window
    window_cli.py read WINDOW ROW TEXT           waits until screen row ROW (1-based)
                                                 contains TEXT, prints the row; status 1
                                                 when it does not within 10 s
    window_cli.py answer TITLE_PREFIX KEY        presses KEY in the dialog with that title
DUMP_FONT names the font dump tool (for read)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_harness as x11  # noqa: E402


def main(command, *arguments):
    if command == "find":
        window = x11.find_window_by_title_prefix(arguments[0])
        x11.move_onto_screen(window)
        print(window)
    elif command == "type":
        x11.type_keys(int(arguments[0]), *arguments[1:])
    elif command == "read":
        window, row, text = int(arguments[0]), int(arguments[1]) - 1, arguments[2]
        font = x11.load_font(os.environ["DUMP_FONT"])
        lines = x11.read_screen_until(window, font, lambda lines: text in lines[row])
        print(lines[row].rstrip())
        return 0 if text in lines[row] else 1
    elif command == "answer":
        x11.answer_dialog(arguments[0], arguments[1])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
