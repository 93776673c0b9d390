"""A drag-and-drop source as a file manager plays it (XDND version 5, python3-xlib): it finds
the window's XdndProxy, owns XdndSelection, sends XdndEnter and XdndPosition, then XdndDrop or
XdndLeave, gives the files as text/uri-list when asked and reads the target's answers."""

import pathlib
import select
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

XDND_VERSION = 5
ANSWER_TIMEOUT_S = 10


class XdndSource:
    def __init__(self):
        self.display = display.Display()
        self.atom = lambda name: self.display.intern_atom(name)
        root = self.display.screen().root
        self.window = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                         event_mask=X.PropertyChangeMask)
        self.display.sync()
        self.uri_list = b""
        self.selection_requests = 0

    def close(self):
        self.window.destroy()
        self.display.close()

    def proxy_of(self, target):
        """The window the target names as its XdndProxy, checked as a source must: the proxy
        names itself and says which XDND version it speaks."""
        proxy = self.window_property(target, "XdndProxy", Xatom.WINDOW)
        if proxy is None:
            raise AssertionError("the window names no XdndProxy")
        if self.window_property(proxy, "XdndProxy", Xatom.WINDOW) != proxy:
            raise AssertionError("the proxy does not name itself as XdndProxy")
        version = self.window_property(proxy, "XdndAware", Xatom.ATOM)
        if version is None or version < XDND_VERSION:
            raise AssertionError(f"the proxy's XdndAware is {version}, not {XDND_VERSION}")
        return proxy

    def window_property(self, window, name, type_atom):
        reply = self.display.create_resource_object("window", window).get_full_property(
            self.atom(name), type_atom)
        return None if reply is None or len(reply.value) == 0 else int(reply.value[0])

    def server_time(self):
        """A time stamp from the server: the time of a change to one of our properties."""
        self.window.change_property(self.atom("XdndSourceTime"), Xatom.INTEGER, 32, [0])
        self.display.flush()
        answer = self.wait_for(lambda e: e.type == X.PropertyNotify and e.window == self.window)
        return answer.time

    def send(self, proxy, target, name, data):
        message = event.ClientMessage(window=target, client_type=self.atom(name),
                                      data=(32, (data + [0] * 5)[:5]))
        self.display.create_resource_object("window", proxy).send_event(message)
        self.display.flush()

    def drag(self, target, paths, leave=False, extra_types=(), offer_uri_list=True):
        """Drags the files over the target window and drops them, or leaves (the user took
        the drag elsewhere). With extra types the source offers more than three, listed in
        XdndTypeList; without the URI list it offers only those (as a text editor's drag
        would). The target's XdndStatus, and XdndFinished after a drop, as dicts."""
        proxy = self.proxy_of(target)
        self.uri_list = b"".join(pathlib.Path(p).as_uri().encode() + b"\r\n" for p in paths)
        types = [self.atom(t) for t in extra_types]
        if offer_uri_list:
            types.append(self.atom("text/uri-list"))
        stamp = self.server_time()
        self.window.set_selection_owner(self.atom("XdndSelection"), stamp)
        flags = XDND_VERSION << 24
        if len(types) > 3:
            self.window.change_property(self.atom("XdndTypeList"), Xatom.ATOM, 32, types)
            flags |= 1
        self.send(proxy, target, "XdndEnter", [self.window.id, flags] + types[:3])
        # The pointer over the window's centre, in root coordinates.
        target_window = self.display.create_resource_object("window", target)
        geometry = target_window.get_geometry()
        position = self.display.screen().root.translate_coords(
            target_window, geometry.width // 2, geometry.height // 2)
        self.send(proxy, target, "XdndPosition",
                  [self.window.id, 0, (position.x << 16) | position.y, stamp,
                   self.atom("XdndActionCopy")])
        status = self.answer("XdndStatus")
        answers = {"status": status}
        if leave:
            self.send(proxy, target, "XdndLeave", [self.window.id])
            return answers
        self.send(proxy, target, "XdndDrop", [self.window.id, 0, stamp])
        answers["finished"] = self.answer("XdndFinished")
        return answers

    def answer(self, name):
        """The target's next message of that name, as window, accepted flag and action; the
        selection requests that come first are answered on the way."""
        message_type = self.atom(name)
        message = self.wait_for(lambda e: e.type == X.ClientMessage
                                and e.client_type == message_type)
        values = message.data[1]
        accepted_bit = values[1] & 1
        action = values[4] if name == "XdndStatus" else values[2]
        return {"window": values[0], "accepted": bool(accepted_bit),
                "copy": action == self.atom("XdndActionCopy")}

    def wait_for(self, wanted):
        deadline = time.monotonic() + ANSWER_TIMEOUT_S
        while True:
            while self.display.pending_events():
                received = self.display.next_event()
                if received.type == X.SelectionRequest:
                    self.give_selection(received)
                elif wanted(received):
                    return received
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("the drop target did not answer in time")
            select.select([self.display], [], [], left)

    def give_selection(self, request):
        """Answers a request for the dragged files: the URI list when asked as
        text/uri-list, a refusal otherwise."""
        self.selection_requests += 1
        property_atom = request.property
        if request.target == self.atom("text/uri-list"):
            request.requestor.change_property(property_atom, request.target, 8, self.uri_list)
        else:
            property_atom = X.NONE
        notify = event.SelectionNotify(time=request.time, requestor=request.requestor,
                                       selection=request.selection, target=request.target,
                                       property=property_atom)
        request.requestor.send_event(notify)
        self.display.flush()
