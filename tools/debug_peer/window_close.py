"""Asks a program window to close the way a window manager's close button does
(WM_PROTOCOLS / WM_DELETE_WINDOW), through libX11 with ctypes: the program then ends on its
own, with its own exit status, instead of being killed."""

import ctypes
import ctypes.util

CLIENT_MESSAGE = 33


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def close_request_event(xlib, display, window):
    """What a window manager's close button sends: WM_PROTOCOLS / WM_DELETE_WINDOW, at
    CurrentTime. `xlib` is libX11 with XInternAtom's types declared."""
    event = XEvent()
    event.client.type = CLIENT_MESSAGE
    event.client.window = window
    event.client.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    return event


# Xlib's default error handler ends the process; a window that has gone already must not end
# the debugger, so errors are ignored (the caller then falls back to ending the process).
_ERROR_HANDLER_TYPE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = _ERROR_HANDLER_TYPE(lambda _display, _event: 0)


def request_close(window):
    """Sends the close request to `window`; False when there is no X display or libX11."""
    path = ctypes.util.find_library("X11")
    if not window or path is None:
        return False
    xlib = ctypes.CDLL(path)
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(XEvent)]
    xlib.XSetErrorHandler.argtypes = [_ERROR_HANDLER_TYPE]
    xlib.XSetErrorHandler.restype = ctypes.c_void_p
    display = xlib.XOpenDisplay(None)
    if not display:
        return False
    try:
        xlib.XSetErrorHandler(_ignore_errors)
        event = close_request_event(xlib, display, window)
        xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        xlib.XSync(display, 0)
    finally:
        xlib.XCloseDisplay(display)
    return True
