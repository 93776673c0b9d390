"""Timing helpers that talk to the X server straight through libX11 and libXtst (ctypes), so a
measurement does not include starting xdotool or xwd: key events from XTest, a window's close
request, and repeated captures of a small part of a window into one reused image."""

import ctypes
import ctypes.util
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from debug_peer.window_close import XEvent, close_request_event  # noqa: E402

ALL_PLANES = ctypes.c_ulong(-1).value
Z_PIXMAP = 2


class _XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage, up to the ones read here."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


def load_library(name):
    path = ctypes.util.find_library(name)
    if path is None:
        raise RuntimeError(f"lib{name} not found")
    return ctypes.CDLL(path)


class Connection:
    """One connection to the X server named by $DISPLAY."""

    def __init__(self):
        xlib = load_library("X11")
        xtst = load_library("Xtst")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_long, ctypes.POINTER(XEvent)]
        xlib.XStringToKeysym.restype = ctypes.c_ulong
        xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
        xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xlib.XGetImage.restype = ctypes.POINTER(_XImage)
        xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                   ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        xlib.XGetSubImage.restype = ctypes.POINTER(_XImage)
        xlib.XGetSubImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                      ctypes.c_ulong, ctypes.c_int, ctypes.POINTER(_XImage),
                                      ctypes.c_int, ctypes.c_int]
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                           ctypes.c_ulong]
        self.xlib, self.xtst = xlib, xtst
        self.display = xlib.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")

    def close(self):
        self.xlib.XCloseDisplay(self.display)

    def keycode(self, key_name):
        keysym = self.xlib.XStringToKeysym(key_name.encode())
        return self.xlib.XKeysymToKeycode(self.display, keysym)

    def key(self, keycode, pressed):
        """Sends a key press or release and returns once the server has handled it."""
        self.xtst.XTestFakeKeyEvent(self.display, keycode, 1 if pressed else 0, 0)
        self.xlib.XSync(self.display, 0)

    def send_close_request(self, window):
        """What a window manager's close button sends: WM_PROTOCOLS / WM_DELETE_WINDOW; returns
        once the server has passed it on."""
        event = close_request_event(self.xlib, self.display, window)
        self.xlib.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.xlib.XSync(self.display, 0)


class RegionCapture:
    """Captures the same rectangle of a window again and again into one image (XGetSubImage,
    one round trip of width x height x 4 bytes each time)."""

    def __init__(self, connection, window, x, y, width, height):
        self.connection, self.window = connection, window
        self.x, self.y, self.width, self.height = x, y, width, height
        self.image = connection.xlib.XGetImage(connection.display, window, x, y, width, height,
                                               ALL_PLANES, Z_PIXMAP)
        if not self.image:
            raise RuntimeError("XGetImage failed (is the window on the screen?)")
        self.byte_count = self.image.contents.bytes_per_line * height

    def grab(self):
        """The rectangle's pixel bytes now."""
        xlib = self.connection.xlib
        xlib.XGetSubImage(self.connection.display, self.window, self.x, self.y, self.width,
                          self.height, ALL_PLANES, Z_PIXMAP, self.image, 0, 0)
        return ctypes.string_at(self.image.contents.data, self.byte_count)
