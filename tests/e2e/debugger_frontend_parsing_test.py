"""What the debugger tools make of what the user types: expressions (print, an editor's watch
pane and hovers), texts as set and watch take them, watch conditions, lines and labels. No
program is needed.
    python3 tests/e2e/debugger_frontend_parsing_test.py"""

import math
import os
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from debug_peer.calculator import data_path, load_program_data  # noqa: E402
from debug_peer.expression import (  # noqa: E402
    ExpressionError, evaluate, format_result, quote_text, user_text)
from debug_peer.lines import parse_statement_line, resolve_line  # noqa: E402
from debug_peer.session import SessionError  # noqa: E402
from debug_peer.user_values import parse_watch  # noqa: E402
from debugger_frontend import default_program  # noqa: E402

DEBUG_INFO = os.environ.get("CALCULATOR_DEBUG_INFO") or data_path(default_program())
PROGRAM_DATA = load_program_data(DEBUG_INFO)
VARIABLES = {"percentage": 10.0, "amount": 100.0, "key_text": 'r"', "column": 71.0}


def f32(number):
    return struct.unpack("<f", struct.pack("<f", number))[0]


class Expressions(unittest.TestCase):
    # (expression, shown result, or None with a word of the error)
    CASES = [
        ("amount", "100", None),
        ("amount * 2", "200", None),
        ("amount + amount * percentage / 100", "110", None),
        ("(amount + 10) * -2", "-220", None),
        ("- -3", "3", None),
        ("1 + 2 * 3 - 4 / 2", "5", None),
        ("((1))", "1", None),
        ("1/3", "0.3333333", None),
        (".5e1 + 1.", "6", None),
        ("amount >= 100", "true", None),
        ("column < percentage", "false", None),
        ("amount * 2 <> 200", "false", None),
        ('key_text = "r\\""', "true", None),
        ('key_text + "x"', '"r\\"x"', None),
        ('"a" < "b"', "true", None),
        ('"ab" > "a"', "true", None),
        ('""', '""', None),
        ("1e38 * 10", "inf", None),
        ("-1e38 * 10", "-inf", None),
        ("amount / 0", None, "division by zero"),
        ("amount / (percentage - 10)", None, "division by zero"),
        ("key_text + 1", None, "not text and a number"),
        ("key_text * 2", None, "needs two numbers"),
        ("-key_text", None, "only numbers have a sign"),
        ('amount = "100"', None, "not a number with text"),
        ("(amount > 1) + 1", None, "comparison's result"),
        ("1 < 2 < 3", None, "unexpected '<'"),
        ("total * 2", None, "unknown variable 'total'"),
        ("amount *", None, "ends too early"),
        ("(amount", None, "has no )"),
        ("amount)", None, "unexpected ')'"),
        ("amount # 2", None, "unexpected '#'"),
        ('"open', None, "no closing"),
        ('"a\\n"', None, "escapes"),
        ("1e40", None, "beyond single precision"),
        ("", None, "nothing to evaluate"),
    ]

    def test_the_table_of_expressions(self):
        for text, shown, error in self.CASES:
            with self.subTest(text):
                if shown is not None:
                    self.assertEqual(format_result(evaluate(text, VARIABLES.get, VARIABLES)),
                                     shown)
                else:
                    with self.assertRaises(ExpressionError) as raised:
                        evaluate(text, VARIABLES.get, VARIABLES)
                    self.assertIn(error, str(raised.exception))

    def test_numbers_are_rounded_to_single_precision_after_each_operation(self):
        # 16777216 + 1 is not a single-precision number: it rounds back to 16777216.
        self.assertEqual(evaluate("16777216 + 1 - 16777216", VARIABLES.get, VARIABLES), 0.0)
        self.assertEqual(evaluate("0.1 * 3", VARIABLES.get, VARIABLES), f32(f32(0.1) * 3))
        self.assertTrue(math.isinf(evaluate("3e38 + 3e38", VARIABLES.get, VARIABLES)))

    def test_only_the_variables_named_are_read_and_each_once(self):
        reads = []

        def read(name):
            reads.append(name)
            return VARIABLES[name]

        evaluate("amount * amount + 1", read, VARIABLES)
        self.assertEqual(reads, ["amount"])


class Texts(unittest.TestCase):
    def test_texts_as_set_takes_them(self):
        cases = [('"x"', "x"), ("x", "x"), ("  x y  ", "x y"), ('"  x "', "  x "),
                 ('"a\\"b"', 'a"b'), ('"back\\\\slash"', "back\\slash"), ('""', ""),
                 ('a"b', 'a"b')]
        for typed, stored in cases:
            with self.subTest(typed):
                self.assertEqual(user_text(typed), stored)
                if typed.startswith('"'):
                    self.assertEqual(quote_text(stored), typed.strip())
        for typed in ('"x', '"x" y', '"\\t"'):
            with self.subTest(typed):
                with self.assertRaises(ExpressionError):
                    user_text(typed)


class WatchConditions(unittest.TestCase):
    def test_watch_commands_become_the_conditions_the_program_compares(self):
        cases = [("amount > 100", "amount", ">100"), ("column >= 40", "column", ">=40"),
                 ("amount <= -1.5", "amount", "<=-1.5"), ("amount<>5", "amount", "<>5"),
                 ("amount > 50 * 2", "amount", ">100"), ("column = 1/3", "column", "=0.3333333"),
                 # A text is always sent in quotes: the program then compares it exactly.
                 ('key_text = "Q"', "key_text", '="Q"'), ("key_text = Q", "key_text", '="Q"'),
                 ('key_text <> "a\\"b"', "key_text", '<>"a"b"'),
                 ('key_text = ""', "key_text", '=""'),
                 ("percentage<>", None, "usage"), ("amount 100", None, "usage"),
                 ("amount >", None, "usage"), ("total > 1", None, "unknown variable"),
                 ("amount > percentage", None, "fixed value"),
                 ('amount = "x"', None, "not text"), ("amount > 1/0", None, "division"),
                 ("amount > 1e38 * 10", None, "beyond single precision"),
                 ('key_text = "open', None, "no closing"), ("key_text = €", None, "8-bit")]
        for text, name, expected in cases:
            with self.subTest(text):
                if name is None:
                    with self.assertRaises(SessionError) as raised:
                        parse_watch(text, PROGRAM_DATA)
                    self.assertIn(expected, str(raised.exception))
                else:
                    variable, condition = parse_watch(text, PROGRAM_DATA)
                    self.assertEqual((variable.name, condition), (name, expected))


class LinesAndLabels(unittest.TestCase):
    def test_a_line_a_label_or_an_at_label(self):
        # Statements are on lines 2-3, 5-7, 9-10, 12-15, 17-28; label 10 is line 5 and label
        # 320 is line 10.
        cases = [("10", 10), ("320", 10), ("@320", 10), ("@10", 5), (" @ 10 ", 5), ("1", 3),
                 ("@1", 3), ("500", 28), ("28", 28), ("5", 5), ("4", None), ("@4", None),
                 ("@28", None), ("x", None), ("-3", None), ("@", None)]
        for typed, line in cases:
            with self.subTest(typed):
                if line is None:
                    with self.assertRaises(SessionError):
                        resolve_line(typed, PROGRAM_DATA)
                else:
                    self.assertEqual(resolve_line(typed, PROGRAM_DATA), line)

    def test_the_editor_names_lines_of_its_file_never_labels(self):
        self.assertEqual(parse_statement_line("10", PROGRAM_DATA, labels_too=False), 10)
        for line in ("320", "1", "@10"):
            with self.subTest(line):
                with self.assertRaises(SessionError):
                    parse_statement_line(line, PROGRAM_DATA, labels_too=False)

    def test_a_statement_the_program_never_reports_takes_no_mark(self):
        with self.assertRaises(SessionError) as raised:
            parse_statement_line("2", PROGRAM_DATA)
        self.assertIn("runs before the debugger hears of any statement", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
