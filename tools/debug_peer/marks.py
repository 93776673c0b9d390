"""The front-end's breakpoints, skip lines and watchpoints, numbered as gdb numbers them: one
count for all three, in the order they were made; a number is never given again."""

import threading
from dataclasses import dataclass

BREAKPOINT, SKIP, WATCHPOINT = "breakpoint", "skip", "watchpoint"


@dataclass
class Mark:
    number: int
    kind: str
    key: object          # the line for a breakpoint or skip, the variable's name for a watch
    description: str     # 'line 10 (320)', or the watch as written: 'amount > 100'


class Marks:
    """Read by the thread that prints the program's messages, changed by the shell."""

    def __init__(self):
        self._lock = threading.Lock()
        self._next_number = 1
        self._marks = {}  # number -> Mark

    def add(self, kind, key, description):
        """The mark of this kind on this key, made or updated; and whether it is new. A
        breakpoint and a skip on one line exclude each other: adding one removes the other,
        as the program does (the removed mark is returned third, or None)."""
        opposite = {BREAKPOINT: SKIP, SKIP: BREAKPOINT}.get(kind)
        with self._lock:
            removed = self._remove(opposite, key) if opposite else None
            existing = self._find(kind, key)
            if existing is not None:
                existing.description = description
                return existing, False, removed
            mark = Mark(self._next_number, kind, key, description)
            self._next_number += 1
            self._marks[mark.number] = mark
            return mark, True, removed

    def remove(self, kind, key):
        """The removed mark, or None when there was none."""
        with self._lock:
            return self._remove(kind, key)

    def remove_all(self, kind):
        with self._lock:
            removed = [mark for mark in self._marks.values() if mark.kind == kind]
            for mark in removed:
                del self._marks[mark.number]
            return removed

    def find(self, kind, key):
        with self._lock:
            return self._find(kind, key)

    def by_number(self, number):
        with self._lock:
            return self._marks.get(number)

    def all(self):
        with self._lock:
            return sorted(self._marks.values(), key=lambda mark: mark.number)

    def _find(self, kind, key):
        return next((mark for mark in self._marks.values()
                     if mark.kind == kind and mark.key == key), None)

    def _remove(self, kind, key):
        mark = self._find(kind, key)
        if mark is not None:
            del self._marks[mark.number]
        return mark
