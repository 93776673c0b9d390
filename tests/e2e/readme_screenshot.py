"""Captures the README's picture of the calculator with the end-to-end harness: the real window
after 12 then 80 are typed, read back as text until the result shows, then written as PNG.
Run under an X display:
    POURCENTAGE=build/pourcentage DUMP_FONT=build/dump_font8x16 \\
    python3 tests/e2e/readme_screenshot.py docs/calculator.png"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from calculator_e2e import FRESH_SCREEN, TITLE, screen_after  # noqa: E402
from program_window import ProgramWindow  # noqa: E402

COMMAND_TIMEOUT_S = 60


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = ProgramWindow([os.environ["POURCENTAGE"]], TITLE)
    try:
        program.show()
        program.read_screen(lambda lines: lines == FRESH_SCREEN)
        program.type_keys("1", "2", "Return", "8", "0", "Return")
        expected = screen_after("12", "80", "  89.6 euros")
        shown = program.read_screen(lambda lines: lines == expected)
        if shown != expected:
            sys.exit("the result did not show:\n" + "\n".join(shown))
        dump = subprocess.run(["xwd", "-id", str(program.window), "-silent"],
                              capture_output=True, check=True, timeout=COMMAND_TIMEOUT_S).stdout
        subprocess.run(["convert", "xwd:-", "-strip", sys.argv[1]], input=dump, check=True,
                       timeout=COMMAND_TIMEOUT_S)
    finally:
        program.stop()


if __name__ == "__main__":
    main()
