"""An X display in the middle of a reset, for one case: a display of its own that drops the
first connections made to it without a word, as an X server whose last client just left does,
and relays every later one to the real display."""

import os
import socket
import threading

SOCKET_FOLDER = "/tmp/.X11-unix"
# Far above the numbers xvfb-run and Xvfb -displayfd choose.
FIRST_NUMBER = 700


def _socket_path(display_name):
    return os.path.join(SOCKET_FOLDER, "X" + display_name.lstrip(":").split(".")[0])


def _pump(source, destination):
    """Copies one direction until either side ends, then ends the other."""
    try:
        while chunk := source.recv(65536):
            destination.sendall(chunk)
    except OSError:
        pass
    for side in (source, destination):
        try:
            side.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


class ResettingDisplay:
    def __init__(self, real_display, dropped):
        """Drops the first `dropped` connections (all of them when None)."""
        self.real_path = _socket_path(real_display)
        self.remaining_drops = dropped
        self.dropped_count = 0
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        number = FIRST_NUMBER + os.getpid() % 200
        while os.path.exists(_socket_path(f":{number}")):
            number += 1
        self.path = _socket_path(f":{number}")
        self.listener.bind(self.path)
        self.listener.listen(16)
        self.name = f":{number}"
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            if self.remaining_drops is None or self.remaining_drops > 0:
                if self.remaining_drops is not None:
                    self.remaining_drops -= 1
                self.dropped_count += 1
                client.close()
                continue
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.real_path)
            for source, destination in ((client, server), (server, client)):
                threading.Thread(target=_pump, args=(source, destination), daemon=True).start()

    def stop(self):
        self.listener.close()
        os.unlink(self.path)
