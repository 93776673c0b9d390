"""Drives a program window under X: find it by title, move it, capture it, read it back as
80 x 25 characters, type into it and ask it to close. Python standard library plus xwininfo,
xdotool, xprop and xwd, and libX11 through x11_direct for the close request."""

import random
import re
import struct
import subprocess
import time

import x11_direct

COLUMNS = 80
ROWS = 25
CELL_WIDTH = 8
CELL_HEIGHT = 16


def _find_top_level(title_pattern, description, timeout_s):
    """The id of the first top-level window whose quoted title matches `title_pattern`.
    xwininfo is used rather than xdotool search, which cannot match titles stored as UTF-8."""
    deadline = time.monotonic() + timeout_s
    pattern = re.compile(r'^\s*(0x[0-9a-f]+) "' + title_pattern + r'":', re.MULTILINE)
    while time.monotonic() < deadline:
        tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True,
                              text=True, errors="replace").stdout
        match = pattern.search(tree)
        if match:
            return int(match.group(1), 16)
        time.sleep(0.05)
    raise AssertionError(f"no window titled {description} appeared in {timeout_s} s")


def find_window(title, timeout_s=20.0):
    """The id of the top-level window titled exactly `title`."""
    return _find_top_level(re.escape(title), repr(title), timeout_s)


def find_window_by_title_prefix(prefix, timeout_s=20.0):
    """The id of the first top-level window whose title starts with `prefix` (for titles that
    end in a text the test does not fix, like a dialog's program name)."""
    return _find_top_level(re.escape(prefix) + r'[^"]*', f"{prefix!r}...", timeout_s)


def window_exists(window):
    return subprocess.run(["xwininfo", "-id", str(window)], capture_output=True).returncode == 0


def answer_dialog(title_prefix, key, timeout_s=20.0):
    """Waits for the dialog whose title starts with `title_prefix` and presses `key` in it
    (Return answers the first button, Escape the last); its id."""
    dialog = find_window_by_title_prefix(title_prefix, timeout_s)
    subprocess.run(["xdotool", "windowfocus", "--sync", str(dialog), "key", "--clearmodifiers",
                    key], check=True)
    return dialog


def answer_dialog_no(title_prefix, timeout_s=20.0):
    """Waits for the Yes/No dialog whose title starts with `title_prefix` and clicks its No
    button (keys cannot choose it: Escape closes the box without an answer); its id. The two
    buttons share the box's foot, No on the right: its centre is at 72 % of the box's width,
    27 pixels above its lower edge, whatever the message's size."""
    dialog = find_window_by_title_prefix(title_prefix, timeout_s)
    _, _, width, height = window_geometry(dialog)
    subprocess.run(["xdotool", "windowfocus", "--sync", str(dialog)], check=True)
    click(dialog, round(width * 0.72), height - 27, 1)
    return dialog


def transient_owner(window, timeout_s=5.0):
    """The window's WM_TRANSIENT_FOR, once set (a window is listed, with its title, before its
    maker sets its other properties and maps it); None when it stays unset."""
    deadline = time.monotonic() + timeout_s
    while True:
        output = subprocess.run(["xprop", "-id", str(window), "WM_TRANSIENT_FOR"],
                                capture_output=True, text=True).stdout
        match = re.search(r"window id # (0x[0-9a-f]+)", output)
        if match:
            return int(match.group(1), 16)
        if time.monotonic() > deadline:
            return None
        time.sleep(0.05)


def window_info(window):
    """xwininfo's description of the window; "root" names the root window."""
    which = ["-root"] if window == "root" else ["-id", str(window)]
    return subprocess.run(["xwininfo", *which], capture_output=True, text=True,
                          check=True).stdout


def window_geometry(window):
    """(x, y, width, height) of the window's client area on the root window."""
    info = window_info(window)
    values = {}
    for key, name in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                      ("width", "Width"), ("height", "Height")):
        values[key] = int(re.search(r"^\s*" + name + r":\s*(-?\d+)", info, re.M).group(1))
    return values["x"], values["y"], values["width"], values["height"]


def wait_for_geometry(window, condition, timeout_s=10.0):
    deadline = time.monotonic() + timeout_s
    geometry = window_geometry(window)
    while not condition(geometry) and time.monotonic() < deadline:
        time.sleep(0.05)
        geometry = window_geometry(window)
    return geometry


def move_onto_screen(window, x=20, y=20, timeout_s=10.0):
    """With no window manager FreeGLUT puts a window at (-1, -1), where capturing it fails;
    an unmapped window cannot be captured either, so this also waits for it to be shown."""
    deadline = time.monotonic() + timeout_s
    while "IsViewable" not in window_info(window) and time.monotonic() < deadline:
        time.sleep(0.05)
    subprocess.run(["xdotool", "windowmove", "--sync", str(window), str(x), str(y)], check=True)
    wait_for_geometry(window, lambda g: g[:2] == (x, y))


def resize(window, width, height):
    subprocess.run(["xdotool", "windowsize", str(window), str(width), str(height)], check=True)


def type_keys(window, *keys, delay_ms=60):
    """Gives the window the focus and presses each key (xdotool key names) in turn; delay_ms 0
    sends them in one burst, as a paste does."""
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window), "key", "--delay",
                    str(delay_ms), *keys], check=True)


def hold_keys(window, *keys):
    """Gives the window the focus and presses the keys without releasing them."""
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window), "keydown", "--delay", "60",
                    *keys], check=True)


def release_keys(window, *keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window), "keyup", "--delay", "60",
                    *keys], check=True)


def click(window, x, y, *buttons):
    """Moves the pointer to (x, y) in the window and clicks each X button in turn (4 and 5 are
    the wheel's steps up and down), as real pointer events."""
    clicks = []
    for button in buttons:
        clicks += ["click", "--delay", "60", str(button)]
    subprocess.run(["xdotool", "mousemove", "--window", str(window), "--sync", str(x), str(y),
                    *clicks], check=True)


def move_pointer_by(window, dx, dy):
    """Moves the pointer by a distance, as a relative pointer device reports motion, with the
    window given the focus first."""
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window), "mousemove_relative",
                    "--sync", "--", str(dx), str(dy)], check=True)


def press_keys_anywhere(*keys):
    """Presses keys wherever the focus is: for lock keys, whose state belongs to the display."""
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)


def property_cardinals(window, name):
    """A CARDINAL property of the window as a list of numbers (empty when it is not set)."""
    # An explicit format keeps xprop from drawing _NET_WM_ICON as a picture.
    output = subprocess.run(["xprop", "-id", str(window), "-f", name, "32c", " = $0+\n", name],
                            capture_output=True, text=True).stdout
    if "=" not in output:
        return []
    return [int(value) for value in re.findall(r"\d+", output.split("=", 1)[1])]


def capture(window):
    """The window's pixels as (width, height, rows of 0xRRGGBB values)."""
    dump = subprocess.run(["xwd", "-id", str(window), "-silent"], capture_output=True,
                          check=True).stdout
    return parse_xwd(dump)


def parse_xwd(dump):
    header = struct.unpack(">25I", dump[:100])
    (header_size, _version, _format, _depth, width, height, _xoffset, byte_order, _unit,
     _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
     blue_mask, _bits_per_rgb, _entries, colour_count) = header[:20]
    if bits_per_pixel != 32:
        raise AssertionError(f"expected a 32-bit capture, got {bits_per_pixel} bits per pixel")
    data = dump[header_size + colour_count * 12:]
    order = "<" if byte_order == 0 else ">"
    rows = []
    for y in range(height):
        line = data[y * bytes_per_line:y * bytes_per_line + width * 4]
        values = struct.unpack(f"{order}{width}I", line)
        if (red_mask, green_mask, blue_mask) == (0xFF0000, 0x00FF00, 0x0000FF):
            rows.append([v & 0xFFFFFF for v in values])  # the usual layout, kept fast
        else:
            rows.append([rgb_of(v, red_mask, green_mask, blue_mask) for v in values])
    return width, height, rows


def rgb_of(value, red_mask, green_mask, blue_mask):
    def channel(mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift
    return (channel(red_mask) << 16) | (channel(green_mask) << 8) | channel(blue_mask)


def load_font(dump_program):
    """Glyph patterns of the 8 x 16 font: 16 row bytes per code, from the dump tool."""
    lines = subprocess.run([dump_program], capture_output=True, text=True,
                           check=True).stdout.split()
    return [bytes.fromhex(line) for line in lines]


def glyph_lookup(font):
    """Pattern -> code; a pattern drawn by several codes reads as the plainest one."""
    preferred = list(range(32, 127)) + list(range(128, 256)) + list(range(0, 32)) + [127]
    lookup = {}
    for code in preferred:
        lookup.setdefault(font[code], code)
    return lookup


def decode_cell(rows, left, top, lookup):
    """The code whose glyph draws the cell, trying each of its two colours as the foreground;
    None when no glyph matches. A cell of one colour reads as a space (a full block in the
    background's colour looks the same)."""
    colours = {}
    for y in range(top, top + CELL_HEIGHT):
        for x in range(left, left + CELL_WIDTH):
            colours[rows[y][x]] = colours.get(rows[y][x], 0) + 1
    if len(colours) == 1:
        return 32
    if len(colours) > 2:
        return None
    for foreground in sorted(colours, key=colours.get):
        pattern = bytes(
            sum(0x80 >> x for x in range(CELL_WIDTH) if rows[top + y][left + x] == foreground)
            for y in range(CELL_HEIGHT))
        if pattern in lookup:
            return lookup[pattern]
    return None


def window_scale_of(capture_result):
    """The whole-number scale at which the capture shows the 640 x 400 text screen."""
    width, height, _ = capture_result
    scale = width // (COLUMNS * CELL_WIDTH)
    if scale < 1 or (width, height) != (scale * COLUMNS * CELL_WIDTH, scale * ROWS * CELL_HEIGHT):
        raise AssertionError(f"window is {width} x {height}, not an 80 x 25 text screen "
                             "at a whole-number scale")
    return scale


def downscaled(capture_result, scale):
    """The capture with every `scale` x `scale` block of pixels taken as one (its top-left)."""
    width, height, rows = capture_result
    return (width // scale, height // scale,
            [row[::scale] for row in rows[::scale]])


def decode_screen(capture_result, font):
    """The captured text screen, at any whole-number scale, as 25 lines of 80 characters (code
    page 437 decoded; '\\ufffd' where no glyph matches)."""
    _, _, rows = downscaled(capture_result, window_scale_of(capture_result))
    lookup = glyph_lookup(font)
    lines = []
    for row in range(ROWS):
        codes = [decode_cell(rows, column * CELL_WIDTH, row * CELL_HEIGHT, lookup)
                 for column in range(COLUMNS)]
        lines.append("".join("\ufffd" if code is None else bytes([code]).decode("cp437")
                             for code in codes))
    return lines


def read_screen_until(window, font, until, timeout_s=10.0):
    """Captures and decodes the window until `until(lines)` holds; the last reading."""
    deadline = time.monotonic() + timeout_s
    while True:
        lines = decode_screen(capture(window), font)
        if until(lines) or time.monotonic() > deadline:
            return lines
        # A capture and its decoding can take as long as a cursor blink's half period (256 ms)
        # or twice that; at a steady pace every reading could then fall in the phase that shows
        # the cursor. An uneven pace samples both phases.
        time.sleep(random.uniform(0.05, 0.25))


def send_close_request(window):
    """What a window manager's close button sends: WM_PROTOCOLS / WM_DELETE_WINDOW."""
    connection = x11_direct.Connection()
    try:
        connection.send_close_request(window)
    finally:
        connection.close()
