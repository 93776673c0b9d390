"""Expressions the debugger evaluates for the user (print, an editor's watch pane and hovers):
numbers, texts in double quotes, the program's variables, + - * / with parentheses and one
comparison, computed as the calculator computes: single precision, rounded after every
operation, for numbers; bytes for texts. A small recursive-descent parser:

    comparison := sum [("=" | "<>" | "<=" | ">=" | "<" | ">") sum]
    sum        := product {("+" | "-") product}
    product    := unary {("*" | "/") unary}
    unary      := ("-" | "+") unary | primary
    primary    := NUMBER | TEXT | VARIABLE | "(" comparison ")"

A text is written in double quotes, a double quote inside it as \\" and a backslash as \\\\."""

import math
import re
import struct

NUMBER = re.compile(r"(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")
NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_$]*")
OPERATORS = ("<>", "<=", ">=", "=", "<", ">", "+", "-", "*", "/", "(", ")")
COMPARISONS = ("=", "<>", "<=", ">=", "<", ">")


class ExpressionError(Exception):
    """The expression cannot be evaluated; the message says why, for the user."""


def single(number):
    """The number as the program stores it: rounded to single precision; beyond its range it
    becomes an infinity, as the calculator's own arithmetic does."""
    try:
        return struct.unpack("<f", struct.pack("<f", number))[0]
    except OverflowError:
        return math.copysign(math.inf, number)


def parse_text_literal(text, start=0):
    """The text of the double-quoted literal that starts at text[start], and the position after
    its closing quote. ExpressionError when it does not end or has an unknown escape."""
    if text[start:start + 1] != '"':
        raise ExpressionError(f"expected a text in double quotes at column {start + 1}")
    characters = []
    position = start + 1
    while position < len(text):
        character = text[position]
        if character == '"':
            return "".join(characters), position + 1
        if character == "\\":
            escaped = text[position + 1:position + 2]
            if escaped not in ('"', "\\"):
                raise ExpressionError(
                    f"\\{escaped} at column {position + 1}: inside a text only \\\" (a double "
                    "quote) and \\\\ (a backslash) are escapes")
            characters.append(escaped)
            position += 2
            continue
        characters.append(character)
        position += 1
    raise ExpressionError(f"the text that starts at column {start + 1} has no closing \"")


def quote_text(value):
    """The text as the user writes it: in double quotes, with \\" and \\\\ inside."""
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def user_text(argument):
    """A text value as the user gives it to set and watch: in double quotes (with escapes), or
    bare, which is taken as written without its surrounding blanks."""
    argument = argument.strip()
    if not argument.startswith('"'):
        return argument
    value, end = parse_text_literal(argument)
    if argument[end:].strip():
        raise ExpressionError(f"unexpected {argument[end:].strip()!r} after the closing \"")
    return value


def format_result(value):
    """How a value is shown: a number with up to 7 significant digits, a text quoted as the
    user writes it, a comparison as true or false."""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, float):
        if math.isinf(value):
            return "-inf" if value < 0 else "inf"
        if math.isnan(value):
            return "nan"
        return f"{value:.7g}"
    return quote_text(value)


def _tokens(text):
    """(kind, value, column) for each token; kinds: number, text, name, operator."""
    position = 0
    while position < len(text):
        if text[position].isspace():
            position += 1
            continue
        column = position + 1
        if text[position] == '"':
            value, position = parse_text_literal(text, position)
            yield "text", value, column
            continue
        if number := NUMBER.match(text, position):
            position = number.end()
            yield "number", number.group(), column
            continue
        if name := NAME.match(text, position):
            position = name.end()
            yield "name", name.group(), column
            continue
        operator = next((o for o in OPERATORS if text.startswith(o, position)), None)
        if operator is None:
            raise ExpressionError(f"unexpected {text[position]!r} at column {column}")
        position += len(operator)
        yield "operator", operator, column


def _kind(value):
    return "text" if isinstance(value, str) else "a truth value" if isinstance(
        value, bool) else "a number"


def _arithmetic(operator, left, right):
    if isinstance(left, bool) or isinstance(right, bool):
        raise ExpressionError(f"{operator} cannot take a comparison's result")
    if isinstance(left, str) or isinstance(right, str):
        if operator == "+" and isinstance(left, str) and isinstance(right, str):
            return left + right
        if operator == "+":
            raise ExpressionError("+ joins two texts or adds two numbers, not text and a number")
        raise ExpressionError(f"{operator} needs two numbers; text has no {operator}")
    if operator == "+":
        return single(left + right)
    if operator == "-":
        return single(left - right)
    if operator == "*":
        return single(left * right)
    if right == 0:
        raise ExpressionError("division by zero")
    return single(left / right)


def _compare(operator, left, right):
    if isinstance(left, bool) or isinstance(right, bool) or _kind(left) != _kind(right):
        raise ExpressionError(f"{operator} compares two numbers or two texts, not "
                              f"{_kind(left)} with {_kind(right)}")
    if isinstance(left, str):
        # Bytes as the program orders them (its texts are 8-bit): a proper prefix first.
        left, right = left.encode("latin-1", "replace"), right.encode("latin-1", "replace")
    return {"=": left == right, "<>": left != right, "<=": left <= right, ">=": left >= right,
            "<": left < right, ">": left > right}[operator]


class _Parser:
    def __init__(self, text, read_variable, variable_names):
        self._tokens = list(_tokens(text))
        self._position = 0
        self._read_variable = read_variable
        self._variable_names = variable_names
        self._values = {}  # each variable is read once per evaluation

    def _peek(self):
        if self._position < len(self._tokens):
            return self._tokens[self._position]
        return None

    def _take_operator(self, operators):
        token = self._peek()
        if token and token[0] == "operator" and token[1] in operators:
            self._position += 1
            return token[1]
        return None

    def parse(self):
        if not self._tokens:
            raise ExpressionError("nothing to evaluate")
        value = self._comparison()
        token = self._peek()
        if token is not None:
            raise ExpressionError(f"unexpected {token[1]!r} at column {token[2]}")
        return value

    def _comparison(self):
        left = self._sum()
        operator = self._take_operator(COMPARISONS)
        if operator is None:
            return left
        right = self._sum()
        return _compare(operator, left, right)

    def _sum(self):
        value = self._product()
        while operator := self._take_operator(("+", "-")):
            value = _arithmetic(operator, value, self._product())
        return value

    def _product(self):
        value = self._unary()
        while operator := self._take_operator(("*", "/")):
            value = _arithmetic(operator, value, self._unary())
        return value

    def _unary(self):
        operator = self._take_operator(("-", "+"))
        if operator is None:
            return self._primary()
        value = self._unary()
        if not isinstance(value, float) or isinstance(value, bool):
            raise ExpressionError(f"{operator} in front of {_kind(value)}: only numbers have a "
                                  "sign")
        return -value if operator == "-" else value

    def _primary(self):
        token = self._peek()
        if token is None:
            raise ExpressionError("the expression ends too early")
        kind, value, column = token
        self._position += 1
        if kind == "number":
            number = float(value)
            if math.isinf(single(number)):
                raise ExpressionError(f"{value} is beyond single precision (at most "
                                      "3.402823E+38)")
            return single(number)
        if kind == "text":
            return value
        if kind == "name":
            return self._variable(value)
        if value == "(":
            inner = self._comparison()
            if self._take_operator((")",)) is None:
                raise ExpressionError(f"the ( at column {column} has no )")
            return inner
        raise ExpressionError(f"unexpected {value!r} at column {column}")

    def _variable(self, name):
        if name not in self._variable_names:
            raise ExpressionError(f"unknown variable {name!r}; the variables are "
                                  f"{', '.join(self._variable_names)}")
        if name not in self._values:
            value = self._read_variable(name)
            if value is None:
                raise ExpressionError(f"{name} could not be read")
            self._values[name] = single(value) if isinstance(value, float) else value
        return self._values[name]


def evaluate(text, read_variable, variable_names):
    """The value of the expression `text`: a float (single precision), a str or a bool.
    read_variable(name) gives a variable's current value; it is called only for the variables
    the expression names, once each."""
    return _Parser(text, read_variable, tuple(variable_names)).parse()


def names_in(text):
    """The names an expression uses (ExpressionError when it cannot be read)."""
    return [value for kind, value, _ in _tokens(text) if kind == "name"]
