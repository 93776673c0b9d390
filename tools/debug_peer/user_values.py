"""Values and watch conditions as the user writes them, turned into what the program takes.

A text for key_text is written in double quotes (\\" for a quote inside, \\\\ for a backslash)
or bare, taken as written without its surrounding blanks: `set key_text "x"` and
`set key_text x` both store x. A watch is `VARIABLE OPERATOR VALUE`; for a number the value
may be an expression of numbers (`watch amount > 50 * 2`), computed once when the watch is
set, since the program compares the variable with a fixed value."""

import re

from debug_peer.expression import ExpressionError, evaluate, quote_text, user_text
from debug_peer.session import SessionError

WATCH_OPERATORS = ("<=", ">=", "<>", "=", "<", ">")
VARIABLE_NAME = re.compile(r"\s*([A-Za-z_][A-Za-z0-9_$]*)\s*")
WATCH_USAGE = ("usage: watch VARIABLE OPERATOR VALUE, the operator being one of "
               + " ".join(WATCH_OPERATORS))


def parse_variable(name, program_data):
    variables = program_data.variables
    if name not in variables:
        raise SessionError(f"unknown variable {name!r}; the variables are "
                           f"{', '.join(variables)}")
    return variables[name]


def text_for(variable, argument):
    """The text to store in `variable` for what the user typed (quoted or bare for a text,
    the number's text for a number: protocol.encode_value checks that)."""
    if variable.type_name != "STRING":
        return argument.strip()
    try:
        return user_text(argument)
    except ExpressionError as error:
        raise SessionError(f"{variable.name}: {error}") from None


def _fixed_value(variable, text, program_data):
    """The watch's value for a number variable: an expression without variables."""
    def refuse_variable(name):
        raise ExpressionError(
            f"a watch compares {variable.name} with a fixed value; {name} would be read only "
            f"once, now: write the number instead")

    try:
        value = evaluate(text, refuse_variable, program_data.variables)
    except ExpressionError as error:
        raise SessionError(str(error)) from None
    if not isinstance(value, float) or isinstance(value, bool):
        raise SessionError(f"{variable.name} holds a number; a watch on it compares it with a "
                           f"number, not {'text' if isinstance(value, str) else 'a comparison'}")
    if value != value or value in (float("inf"), float("-inf")):
        raise SessionError(f"{text} is beyond single precision")
    # Seven significant digits: the program compares the variable's own decimal text, which
    # has that many for a single-precision number.
    return f"{value:.7g}"


def parse_watch(argument, program_data):
    """'amount > 100' -> (variable, '>100'); 'key_text = r' -> (variable, '="r"'). A text is
    always sent in quotes, which the program compares byte for byte."""
    match = VARIABLE_NAME.match(argument)
    if match is None:
        raise SessionError(WATCH_USAGE)
    variable = parse_variable(match.group(1), program_data)
    rest = argument[match.end():]
    operator = next((o for o in WATCH_OPERATORS if rest.startswith(o)), None)
    compared = rest[len(operator):].strip() if operator else ""
    if not compared:
        raise SessionError(WATCH_USAGE)
    if variable.type_name == "STRING":
        text = text_for(variable, compared)
        try:
            text.encode("latin-1")
        except UnicodeEncodeError:
            raise SessionError(f"{variable.name} holds 8-bit characters only") from None
        return variable, f'{operator}"{text}"'
    return variable, operator + _fixed_value(variable, compared, program_data)


def describe_watch(variable, condition):
    """The watch as the user wrote it: 'amount > 100', 'key_text = "r"'."""
    operator = next(o for o in WATCH_OPERATORS if condition.startswith(o))
    value = condition[len(operator):]
    if variable.type_name == "STRING" and len(value) >= 2:
        value = quote_text(value[1:-1])
    return f"{variable.name} {operator} {value}"
