#!/usr/bin/env python3
"""Exit stress, run by hand: starts and ends the calculator and the demonstration module over
and over, every way they can end, and counts the runs that did not end as they should (a
death by a fault signal, a sanitizer report, the crash line, another status, or a hang).

    POURCENTAGE=build/release/pourcentage DEMO_SCREEN=build/release/demo_screen \\
    DUMP_FONT=build/release/dump_font8x16 python3 bench/exit_stress.py [options]

Options: --runs N (rounds over every case, default 1); --cases a,b (names or prefixes, default
all); --load (two busy processes beside it); --process-limit (runs the programs as the user
nobody with `ulimit -u` from 5 to 12 processes above what that user already has, drawn anew
for each run: the program's own threads fit from 5 up, the GL driver's come on top, so threads
are refused at different points); --lp-threads unset|0|both (LP_NUM_THREADS, default both).
Each run has an X server of its own and core dumps on. The programs run from copies in a
folder of the stress run's own (they make their own folder current, where a core lands); a core
is moved to the run's folder, which is kept and named in the report with the run's error
output; the folders of good runs are removed. The
full form: --runs 40 --load, then --runs 40 --process-limit, on the plain, the
AddressSanitizer and the ThreadSanitizer builds (about a thousand runs each way)."""

import argparse
import os
import pwd
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import x11_harness as x11  # noqa: E402
from calculator_e2e import TITLE, keys_of  # noqa: E402
from own_display import OwnDisplay  # noqa: E402
from staged_programs import staged_programs  # noqa: E402

HANG_LIMIT_S = 15
STAGE_LIMIT_S = 30
# Processes nobody may start above those it has: the program's own threads are five.
PROCESS_HEADROOM = range(5, 13)
FAULT_SIGNALS = {signal.SIGSEGV, signal.SIGBUS, signal.SIGABRT, signal.SIGILL, signal.SIGFPE,
                 signal.SIGTRAP, signal.SIGSYS}
REPORT_MARKS = ("Sanitizer", "runtime error:", " on thread ", "invariant broken",
                "terminate called")
DEMO_TITLE = "Pourcentage demo"
ERROR_CAPTION = "Unhandled Error #51 - "
LOST_DISPLAY_LINE = "lost the connection to the X display"
REFUSED = "refused"  # a run that ended with one line: a thread or memory refused


class Run:
    """One program started on a display of its own, in a folder of its own."""

    def __init__(self, command, title, environment, folder, as_user, start_deleted):
        self.folder = folder
        self.stderr = open(os.path.join(folder, "stderr"), "w+b")
        if start_deleted:
            # A working folder deleted under it: the start reports Internal error in a box.
            command = ["sh", "-c", 'mkdir gone && cd gone && rmdir ../gone && exec "$0" "$@"',
                       *command]
        self.process = subprocess.Popen(command, cwd=folder, env=environment,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr,
                                        preexec_fn=lambda: prepare_child(as_user))
        self.window = None
        self.title = None if start_deleted else title

    def show(self):
        """Finds the window (a program started in a deleted folder shows a box first)."""
        if self.title is None:
            return
        self.window = x11.find_window(self.title, STAGE_LIMIT_S)
        x11.move_onto_screen(self.window)

    def type(self, *keys):
        x11.type_keys(self.window, *keys)

    def wait(self):
        try:
            return self.process.wait(timeout=HANG_LIMIT_S)
        except subprocess.TimeoutExpired:
            save_stacks(self.process.pid, self.folder)
            self.process.kill()
            self.process.wait()
            return None

    def stderr_text(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")


def save_stacks(pid, folder):
    """Every thread's stack of a program that hangs, in the run's folder."""
    with open(os.path.join(folder, "stacks"), "w") as stacks:
        subprocess.run(["gdb", "-q", "-batch", "-p", str(pid), "-ex", "thread apply all bt"],
                       stdout=stacks, stderr=subprocess.STDOUT, timeout=120)


def prepare_child(as_user):
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
    if as_user is not None:
        user, limit = as_user
        resource.setrlimit(resource.RLIMIT_NPROC, (limit, limit))
        os.setgid(user.pw_gid)
        os.setuid(user.pw_uid)


def wait_for_screen(run, font, condition):
    x11.read_screen_until(run.window, font, condition, STAGE_LIMIT_S)


def calculator_case(ending, stage):
    """A case of the calculator: brought to the stage (question, amount, result), then ended."""
    def play(run, font, display):
        wait_for_screen(run, font, lambda lines: "votre pourcentage" in lines[9])
        if stage in ("amount", "result"):
            if ending == "Escape-each":
                run.type("Escape")
            run.type(*keys_of("4"), "Return")
            wait_for_screen(run, font, lambda lines: "votre apport" in lines[11])
        if stage == "result":
            if ending == "Escape-each":
                run.type("Escape")
            run.type(*keys_of("25"), "Return")
            wait_for_screen(run, font, lambda lines: "euros" in lines[13])
        return end(run, display, ending)
    return play


def demo_case(ending):
    def play(run, font, display):
        wait_for_screen(run, font, lambda lines: "Touches" in lines[11])
        return end(run, display, ending)
    return play


def error_box_no(run, font, display):
    x11.answer_dialog_no(ERROR_CAPTION, STAGE_LIMIT_S)
    return 0


def end(run, display, ending):
    """Ends the program; the status it must end with."""
    if ending in ("q", "Q", "Escape", "Escape-each"):
        run.type("Escape" if ending.startswith("Escape") else ending)
        return 0
    if ending == "close":
        x11.send_close_request(run.window)
        return 0
    if ending == "ctrl-break":
        run.type("ctrl+Pause")
        return 0
    if ending in ("SIGTERM", "SIGHUP"):
        number = getattr(signal, ending)
        run.process.send_signal(number)
        return -number
    if ending == "x-loss":
        display.kill(signal.SIGKILL)
        return 1
    raise ValueError(ending)


def all_cases():
    cases = {}
    for ending in ("q", "Q", "Escape"):
        cases[f"calculator.{ending}.result"] = ("calculator", calculator_case(ending, "result"))
    cases["calculator.Escape-each.result"] = ("calculator",
                                              calculator_case("Escape-each", "result"))
    for ending in ("close", "ctrl-break", "SIGTERM", "SIGHUP", "x-loss"):
        for stage in ("question", "amount", "result"):
            cases[f"calculator.{ending}.{stage}"] = ("calculator", calculator_case(ending, stage))
    cases["calculator.error-box-no"] = ("calculator-deleted", error_box_no)
    for ending in ("close", "ctrl-break", "SIGTERM", "SIGHUP", "x-loss"):
        cases[f"demo.{ending}"] = ("demo", demo_case(ending))
    return cases


def tasks_of(uid):
    """The user's threads, as the process limit counts them."""
    count = 0
    for name in os.listdir("/proc"):
        try:
            if name.isdigit() and os.stat(f"/proc/{name}").st_uid == uid:
                count += len(os.listdir(f"/proc/{name}/task"))
        except FileNotFoundError:  # the process ended meanwhile
            pass
    return count


def nobody_with_limit():
    user = pwd.getpwnam("nobody")
    return user, tasks_of(user.pw_uid) + random.choice(PROCESS_HEADROOM)


def is_refusal(status, stderr):
    """The program's end when the system refused it a thread or memory: status 1, one line."""
    lines = stderr.splitlines()
    return status == 1 and len(lines) >= 1 and lines[-1].startswith("cannot ") and not any(
        mark in stderr for mark in REPORT_MARKS)


def one_run(stage, kind, play, environment, font, process_limit):
    as_user = nobody_with_limit() if process_limit else None
    folder = tempfile.mkdtemp(prefix="exit-stress-")
    if as_user is not None:
        os.chown(folder, as_user[0].pw_uid, as_user[0].pw_gid)
    display = OwnDisplay()
    run = None
    try:
        environment = dict(environment, DISPLAY=display.name)
        program = os.path.join(stage, os.path.basename(
            os.environ["DEMO_SCREEN" if kind == "demo" else "POURCENTAGE"]))
        title = DEMO_TITLE if kind == "demo" else TITLE
        run = Run([program], title, environment, folder, as_user,
                  start_deleted=kind == "calculator-deleted")
        run.show()
        expected = play(run, font, display)
        status = run.wait()
        stderr = run.stderr_text()
    except AssertionError as failure:  # a stage that never showed
        status, expected, stderr = "stalled", 0, str(failure)
        if run is not None and run.process.poll() is not None:
            # Ended before the stage: a clean end only when a resource was refused.
            status, stderr = run.process.returncode, run.stderr_text()
            expected = REFUSED if is_refusal(status, stderr) else 0
        elif run is not None:
            save_stacks(run.process.pid, folder)
            run.process.kill()
            run.process.wait()
            stderr += "\n" + run.stderr_text()
    except (OSError, subprocess.SubprocessError) as failure:  # the harness's own tools failed
        status, expected, stderr = "harness", 0, repr(failure)
        if run is not None:
            # A window gone under the tools may belong to a program that is ending right now.
            try:
                run.process.wait(timeout=HANG_LIMIT_S)
            except subprocess.TimeoutExpired:
                pass
        if run is not None and run.process.poll() is not None:
            # The window went away under the harness: fine when a resource was refused.
            status, stderr = run.process.returncode, stderr + "\n" + run.stderr_text()
            expected = REFUSED if is_refusal(status, run.stderr_text()) else 0
        elif run is not None and run.process.poll() is None:
            save_stacks(run.process.pid, folder)
            run.process.kill()
            run.process.wait()
            stderr += "\n" + run.stderr_text()
    finally:
        display.stop()
    if os.path.exists(os.path.join(stage, "core")):
        shutil.move(os.path.join(stage, "core"), os.path.join(folder, "core"))
    cores = [name for name in os.listdir(folder) if name.startswith("core")]
    # A thread refused later on (the key watcher's, a dialog's) ends as cleanly.
    if isinstance(status, int) and status != expected and is_refusal(status, stderr):
        expected = REFUSED
    if expected == REFUSED:
        shutil.rmtree(folder, ignore_errors=True)
        return REFUSED
    fault = (status is None or status == "stalled" or status != expected or cores
             or any(mark in stderr for mark in REPORT_MARKS)
             or (expected == 1 and stderr.count(LOST_DISPLAY_LINE) != 1)
             or (isinstance(status, int) and status < 0 and -status in FAULT_SIGNALS))
    if fault:
        return {"status": status, "expected": expected, "cores": cores, "folder": folder,
                "process limit": as_user and as_user[1], "stderr": stderr[-2000:]}
    shutil.rmtree(folder, ignore_errors=True)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--cases", default="")
    parser.add_argument("--load", action="store_true")
    parser.add_argument("--process-limit", action="store_true")
    parser.add_argument("--lp-threads", choices=("unset", "0", "both"), default="both")
    options = parser.parse_args()

    cases = all_cases()
    if options.cases:
        prefixes = options.cases.split(",")
        cases = {name: case for name, case in cases.items()
                 if any(name.startswith(prefix) for prefix in prefixes)}
    settings = {"unset": [None], "0": ["0"], "both": [None, "0"]}[options.lp_threads]
    busy = [subprocess.Popen(["yes"], stdout=subprocess.DEVNULL) for _ in range(2)] \
        if options.load else []
    font = x11.load_font(os.environ["DUMP_FONT"])
    stage = staged_programs([os.environ["POURCENTAGE"], os.environ["DEMO_SCREEN"]])
    counts = {}
    faults = []
    refused = 0
    try:
        for _ in range(options.runs):
            for lp_threads in settings:
                environment = dict(os.environ)
                environment.pop("LP_NUM_THREADS", None)
                if lp_threads is not None:
                    environment["LP_NUM_THREADS"] = lp_threads
                for name, (kind, play) in cases.items():
                    label = f"{name} LP_NUM_THREADS={lp_threads or 'unset'}"
                    fault = one_run(stage, kind, play, environment, font,
                                    options.process_limit)
                    if fault == REFUSED:
                        refused += 1
                        fault = None
                    runs, bad = counts.get(label, (0, 0))
                    counts[label] = (runs + 1, bad + (fault is not None))
                    if fault is not None:
                        faults.append((label, fault))
                        print(f"FAULT {label}: {fault}", flush=True)
    finally:
        for process in busy:
            process.kill()
            process.wait()
        shutil.rmtree(stage, ignore_errors=True)
    total_runs = sum(runs for runs, _ in counts.values())
    total_bad = sum(bad for _, bad in counts.values())
    for label, (runs, bad) in sorted(counts.items()):
        print(f"{label:60} runs {runs:4}  faults {bad}")
    print(f"total: {total_runs} runs, {total_bad} faults, {refused} ended with a resource "
          "refused"
          f" (load: {'yes' if options.load else 'no'},"
          f" process limit: {'yes' if options.process_limit else 'no'})")
    return 1 if total_bad else 0


if __name__ == "__main__":
    sys.exit(main())
