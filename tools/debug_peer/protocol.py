"""Wire format of the debugging connection: frames, message bodies, variable requests and the
replies that carry values.

A frame is N (signed 32-bit little-endian) followed by an N-byte body; a body is a command in
ASCII, optionally followed by ":" and a value of text or raw little-endian numbers. The body is
split at its first colon only, so a value may itself contain colons."""

import re
import struct
from dataclasses import dataclass

# Nothing the program sends comes near this: its longest message is a string variable's text.
# A larger length field means the stream is corrupt or the peer is not the program.
MAX_BODY_BYTES = 1 << 20


class ProtocolError(Exception):
    """The program sent something that cannot be a frame; the connection must be dropped."""


@dataclass(frozen=True)
class Message:
    command: str
    value: bytes


def int32(number):
    return struct.pack("<i", number)


def int16_text(data):
    """A length-prefixed field: int16 length then the bytes."""
    if len(data) > 0x7FFF:
        raise ValueError("a field of more than 32767 bytes cannot be sent")
    return struct.pack("<h", len(data)) + data


def frame(command, value=None):
    """The frame of one message; a value of None sends the bare command, without a colon."""
    body = command.encode("ascii")
    if value is not None:
        body += b":" + value
    return int32(len(body)) + body


class FrameReader:
    """Cuts the received byte stream into messages; bytes of an unfinished frame wait."""

    def __init__(self, max_body_bytes=MAX_BODY_BYTES):
        self._pending = bytearray()
        self._max_body_bytes = max_body_bytes

    def feed(self, data):
        """Adds received bytes and returns every message they complete, in order."""
        self._pending += data
        messages = []
        while len(self._pending) >= 4:
            (length,) = struct.unpack_from("<i", self._pending)
            if length <= 0 or length > self._max_body_bytes:
                raise ProtocolError(f"frame length {length} is out of range")
            if len(self._pending) < 4 + length:
                break
            body = bytes(self._pending[4:4 + length])
            del self._pending[:4 + length]
            messages.append(split_body(body))
        return messages


def split_body(body):
    command, colon, value = body.partition(b":")
    return Message(command.decode("ascii", errors="replace"), value if colon else b"")


# --- Handshake -----------------------------------------------------------------------------

def handshake_frames(line_count, breakpoints, skip_lines, start_paused):
    """What the debugger answers to the program's introduction, ending with "run" or "break"."""
    return b"".join([
        frame("tarvix", b"ok"),
        frame("line count", int32(line_count)),
        frame("breakpoint count", int32(len(breakpoints))),
        frame("breakpoint list", b"".join(int32(line) for line in breakpoints)),
        frame("skip count", int32(len(skip_lines))),
        frame("skip list", b"".join(int32(line) for line in skip_lines)),
        frame("break" if start_paused else "run"),
    ])


# --- Variable requests ---------------------------------------------------------------------

@dataclass(frozen=True)
class Variable:
    """How to reach one variable: its entry in an address table and its storage. Replies and
    watch hits echo the tag; one fixed tag per variable names the variable there, and keeps a
    watch's key (which includes the tag) the same between setting and clearing it."""
    name: str
    tag: int
    table_index: int
    type_name: str
    storage: int
    is_global: bool = True
    scope: bytes = b""


def _request(variable, set_style, last_field):
    """Fields 1 to 14 (with field 8 when set_style), then field 15 when given. Scalars only:
    no array flag, declaration line, indexes, element size, member code or member offset."""
    fields = [
        int32(variable.tag),
        b"\x00",          # is_array
        int32(0),         # declared_at_line
        int32(variable.table_index),
        int32(0),         # index_bytes (no indexes follow)
        int32(0),         # element_size
    ]
    if set_style:
        fields.append(int32(0))  # compound
    fields += [
        int32(0),         # member_code
        int32(0),         # member_offset
        int32(variable.storage),
        int32(0),         # reply_tag
        int16_text(variable.scope),
        int16_text(variable.type_name.encode("ascii")),
    ]
    if last_field is not None:
        fields.append(int16_text(last_field))
    return b"".join(fields)


def _scope_word(variable):
    return "global" if variable.is_global else "local"


def get_request(variable):
    return frame(f"get {_scope_word(variable)} var", _request(variable, False, None))


def set_request(variable, new_bytes):
    return frame(f"set {_scope_word(variable)} address", _request(variable, True, new_bytes))


def set_watch_request(variable, condition):
    return frame(f"set {_scope_word(variable)} watchpoint",
                 _request(variable, True, condition.encode("latin-1")))


def clear_watch_request(variable):
    # The program finds the entry by fields 1 to 10 only; the condition is not compared.
    return frame(f"clear {_scope_word(variable)} watchpoint", _request(variable, True, b""))


# --- Values --------------------------------------------------------------------------------

# A decimal number as a user writes it: no "inf", "nan", underscores or hexadecimal.
NUMBER_PATTERN = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")
SINGLE_MAX = 3.4028234663852886e38


def encode_value(variable, text):
    """The bytes that store `text` in the variable; ValueError with a message for the user
    when the text does not fit the variable's type (checked here, before anything is sent)."""
    if variable.type_name == "SINGLE":
        if not NUMBER_PATTERN.fullmatch(text.strip()):
            raise ValueError(f"{variable.name} holds a number; {text.strip()!r} is not one")
        number = float(text)
        if abs(number) > SINGLE_MAX:
            raise ValueError(f"{variable.name} holds a single-precision number, from "
                             f"-3.402823E+38 to 3.402823E+38; {text.strip()} is out of range")
        return struct.pack("<f", number)
    if variable.type_name == "STRING":
        try:
            data = text.encode("latin-1")
        except UnicodeEncodeError:
            raise ValueError(f"{variable.name} holds 8-bit characters only") from None
        if len(data) > 0x7FFF:
            raise ValueError(f"{variable.name} holds at most 32767 characters here")
        return data
    raise ValueError(f"values of type {variable.type_name} are not supported")


def decode_value(variable, data):
    """A float for SINGLE, a str for STRING; None when the bytes do not fit the type."""
    if variable.type_name == "SINGLE":
        return struct.unpack("<f", data)[0] if len(data) == 4 else None
    if variable.type_name == "STRING":
        return data.decode("latin-1")
    return None


@dataclass(frozen=True)
class AddressRead:
    tag: int
    index_term: int
    member_code: int
    reply_tag: int
    data: bytes


def parse_address_read(value):
    if len(value) < 16:
        raise ProtocolError(f"an address read of {len(value)} bytes is too short")
    return AddressRead(*struct.unpack_from("<4i", value), value[16:])


@dataclass(frozen=True)
class WatchHit:
    tag: int
    indexes: tuple
    member_offset: int
    condition: bytes
    line: int


def parse_watchpoint(value):
    """tag, index_bytes, indexes, member_offset, int16 condition length, condition, line."""
    try:
        tag, index_bytes = struct.unpack_from("<2i", value)
        if index_bytes < 0 or index_bytes % 4:
            raise ProtocolError(f"a watch hit with {index_bytes} index bytes")
        indexes = struct.unpack_from(f"<{index_bytes // 4}i", value, 8)
        offset = 8 + index_bytes
        member_offset, condition_length = struct.unpack_from("<ih", value, offset)
        offset += 6
        condition = value[offset:offset + condition_length]
        if condition_length < 0 or len(condition) != condition_length:
            raise ProtocolError("a watch hit whose condition runs past its end")
        (line,) = struct.unpack_from("<i", value, offset + condition_length)
    except struct.error as error:
        raise ProtocolError(f"a watch hit that is too short: {error}") from None
    return WatchHit(tag, indexes, member_offset, condition, line)


def parse_int32(value):
    if len(value) != 4:
        raise ProtocolError(f"expected a 4-byte number, got {len(value)} bytes")
    return struct.unpack("<i", value)[0]


def parse_call_stack(value):
    """The shown texts of the procedure levels, outermost first (empty in the main module)."""
    return [entry.decode("latin-1") for entry in value.split(b"\x00")] if value else []
