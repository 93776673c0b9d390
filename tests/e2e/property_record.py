"""Records every title a window is given, from its very first, with the X server's RECORD
extension (libXtst, through ctypes): each ChangeProperty request of WM_NAME that any client
sends is kept in order, so a window made with one title and renamed at once shows both, which
no look at the window afterwards can tell."""

import ctypes
import struct
import threading

from x11_direct import load_library

CHANGE_PROPERTY = 18
FROM_CLIENT = 1
ALL_CLIENTS = 3
WM_NAME = 39
POLL_S = 0.01


class _Range8(ctypes.Structure):
    _fields_ = [("first", ctypes.c_ubyte), ("last", ctypes.c_ubyte)]


class _Range16(ctypes.Structure):
    _fields_ = [("first", ctypes.c_ushort), ("last", ctypes.c_ushort)]


class _ExtRange(ctypes.Structure):
    _fields_ = [("ext_major", _Range8), ("ext_minor", _Range16)]


class _Range(ctypes.Structure):
    _fields_ = [("core_requests", _Range8), ("core_replies", _Range8),
                ("ext_requests", _ExtRange), ("ext_replies", _ExtRange),
                ("delivered_events", _Range8), ("device_events", _Range8),
                ("errors", _Range8), ("client_started", ctypes.c_int),
                ("client_died", ctypes.c_int)]


class _InterceptData(ctypes.Structure):
    _fields_ = [("id_base", ctypes.c_ulong), ("server_time", ctypes.c_ulong),
                ("client_seq", ctypes.c_ulong), ("category", ctypes.c_int),
                ("client_swapped", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("data_len", ctypes.c_ulong)]


_CALLBACK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(_InterceptData))


class TitleRecorder:
    """Started before the program, it keeps (window, title) for every WM_NAME set, in order."""

    def __init__(self):
        xlib, xtst = load_library("X11"), load_library("Xtst")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xtst.XRecordAllocRange.restype = ctypes.POINTER(_Range)
        xtst.XRecordCreateContext.restype = ctypes.c_ulong
        xtst.XRecordCreateContext.argtypes = [
            ctypes.c_void_p, ctypes.c_int, ctypes.POINTER(ctypes.c_ulong), ctypes.c_int,
            ctypes.POINTER(ctypes.POINTER(_Range)), ctypes.c_int]
        xtst.XRecordEnableContextAsync.argtypes = [ctypes.c_void_p, ctypes.c_ulong, _CALLBACK,
                                                   ctypes.c_void_p]
        xtst.XRecordProcessReplies.argtypes = [ctypes.c_void_p]
        xtst.XRecordDisableContext.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xtst.XRecordFreeContext.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xtst.XRecordFreeData.argtypes = [ctypes.POINTER(_InterceptData)]
        self.xlib, self.xtst = xlib, xtst
        # RECORD wants two connections: one that asks, one the recorded data comes back on.
        self.control = xlib.XOpenDisplay(None)
        self.data = xlib.XOpenDisplay(None)
        if not self.control or not self.data:
            raise RuntimeError("cannot open the X display")
        record_range = xtst.XRecordAllocRange()
        record_range.contents.core_requests.first = CHANGE_PROPERTY
        record_range.contents.core_requests.last = CHANGE_PROPERTY
        clients = ctypes.c_ulong(ALL_CLIENTS)
        self.context = xtst.XRecordCreateContext(self.control, 0, ctypes.byref(clients), 1,
                                                 ctypes.byref(record_range), 1)
        if not self.context:
            raise RuntimeError("the X server has no RECORD extension")
        self.xlib.XSync(self.control, 0)
        self.titles = []
        self._lock = threading.Lock()
        self._callback = _CALLBACK(self._intercept)
        if not xtst.XRecordEnableContextAsync(self.data, self.context, self._callback, None):
            raise RuntimeError("cannot start recording")
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._pump, daemon=True)
        self._thread.start()

    def _intercept(self, _closure, intercepted):
        data = intercepted.contents
        if data.category == FROM_CLIENT and data.data_len >= 6:
            request = ctypes.string_at(data.data, data.data_len * 4)
            window, atom, _type, value_format, length = struct.unpack_from("=4xIII B3xI",
                                                                            request)
            if request[0] == CHANGE_PROPERTY and atom == WM_NAME and value_format == 8:
                title = request[24:24 + length].decode("utf-8", errors="replace")
                with self._lock:
                    self.titles.append((window, title))
        self.xtst.XRecordFreeData(intercepted)

    def _pump(self):
        while not self._stop.wait(POLL_S):
            self.xtst.XRecordProcessReplies(self.data)

    def titles_of(self, window):
        """The titles `window` was given, first one first."""
        with self._lock:
            return [title for owner, title in self.titles if owner == window]

    def stop(self):
        self._stop.set()
        self._thread.join()
        self.xtst.XRecordDisableContext(self.control, self.context)
        self.xtst.XRecordFreeContext(self.control, self.context)
        self.xlib.XSync(self.control, 0)
        self.xlib.XCloseDisplay(self.data)
        self.xlib.XCloseDisplay(self.control)
