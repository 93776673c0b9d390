"""Faults from the process's own surroundings, against the real calculator: standard streams
that are broken, closed or full; threads, memory and the X display refused; the crash line.
Every case runs on an X server of its own.
    POURCENTAGE=build/pourcentage DUMP_FONT=build/dump_font8x16 python3 surroundings_e2e.py"""

import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import x11_harness as x11  # noqa: E402
from calculator_e2e import FRESH_SCREEN, TITLE, keys_of, screen_after  # noqa: E402
from debug_peer.session import Session  # noqa: E402
from own_display import OwnDisplay  # noqa: E402
from resetting_display import ResettingDisplay  # noqa: E402
from staged_programs import staged_programs  # noqa: E402

START_ERROR_CAPTION = "Unhandled Error #51 - "
EXIT_LIMIT_S = 15
WINDOW_LIMIT_S = 20
# Room for the program's own five threads and a few of the GL driver's.
TIGHT_PROCESS_LIMIT = 8
SANITIZER_MARKS = ("Sanitizer", "runtime error:")
# Started from a working folder deleted just before: the first statement reports error 51 in
# a box (it writes the box's text on standard error first). "$1" is the folder, "$0" the
# program; REDIRECTIONS is replaced with the case's own.
DELETED_FOLDER_START = 'cd "$1" && mkdir gone && cd gone && rmdir ../gone && exec "$0" REDIRECTIONS'


def start_in_deleted_folder(redirections="", **popen_arguments):
    command = ["sh", "-c", DELETED_FOLDER_START.replace("REDIRECTIONS", redirections),
               os.environ["POURCENTAGE"], tempfile.mkdtemp()]
    return subprocess.Popen(command, **popen_arguments)


def wait(process):
    try:
        return process.wait(timeout=EXIT_LIMIT_S)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


def error_output(process_result):
    return process_result.stderr.decode(errors="replace")


class SurroundingsCase(unittest.TestCase):
    def setUp(self):
        display = OwnDisplay()
        self.addCleanup(display.stop)
        self.display = display
        self.font = x11.load_font(os.environ["DUMP_FONT"])

    def read_screen(self, window, expected):
        return x11.read_screen_until(window, self.font, lambda lines: lines == expected)

    def run_calculation_and_quit(self, window, process):
        x11.move_onto_screen(window)
        self.assertEqual(self.read_screen(window, FRESH_SCREEN), FRESH_SCREEN)
        x11.type_keys(window, *keys_of("4"), "Return", *keys_of("25"), "Return")
        after = screen_after("4", "25", "  26   euros")
        self.assertEqual(self.read_screen(window, after), after)
        x11.type_keys(window, "q")
        self.assertEqual(wait(process), 0)


class BrokenStreams(SurroundingsCase):
    def test_error_output_to_a_pipe_nobody_reads_still_shows_the_error_box(self):
        # With the log on, the program writes to the dead pipe from its first step on.
        read_end, write_end = os.pipe()
        os.close(read_end)
        process = start_in_deleted_folder(stderr=write_end, stdout=subprocess.DEVNULL,
                                          env=dict(os.environ, VERBOSE="debug"))
        os.close(write_end)
        self.addCleanup(wait, process)
        self.addCleanup(process.kill)
        x11.answer_dialog(START_ERROR_CAPTION, "Return")
        self.run_calculation_and_quit(x11.find_window(TITLE), process)

    def test_with_all_three_streams_closed_the_debugger_connection_carries_only_frames(self):
        # The error's text would have gone into whatever took descriptor 2: the debugger's
        # socket is opened first, and a line of text there breaks its framing.
        session = Session("sh", arguments=[
            "-c", DELETED_FOLDER_START.replace("REDIRECTIONS", "<&- >&- 2>&-"),
            os.environ["POURCENTAGE"], tempfile.mkdtemp()])
        self.addCleanup(session.end_program)
        self.addCleanup(session.close)
        x11.answer_dialog(START_ERROR_CAPTION, "Return")
        self.run_calculation_and_quit(x11.find_window(TITLE), session.process)
        session.wait_for("disconnected")
        commands = [message.command for message in session.messages]
        self.assertNotIn("connection lost", commands)
        self.assertIn("quit", commands)

    def test_standard_output_on_a_full_disk(self):
        with open("/dev/full", "wb") as full:
            for option in ("--help", "--version"):
                with self.subTest(option=option):
                    result = subprocess.run([os.environ["POURCENTAGE"], option], stdout=full,
                                            stderr=subprocess.PIPE, timeout=EXIT_LIMIT_S)
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(error_output(result),
                                     "pourcentage: cannot write to standard output: "
                                     "No space left on device\n")
            # The window program writes nothing there: it runs as usual.
            process = subprocess.Popen([os.environ["POURCENTAGE"]], stdout=full,
                                       stderr=subprocess.DEVNULL)
            self.addCleanup(wait, process)
            self.addCleanup(process.kill)
            self.run_calculation_and_quit(x11.find_window(TITLE), process)


# A user id of the case's own, which no other process has: its process limit counts only the
# program's own threads.
LONE_USER_ID = 61000 + os.getpid() % 4000


def calculator_for_lone_user(case):
    """The calculator's path in a folder that user may enter (removed after the case)."""
    stage = staged_programs([os.environ["POURCENTAGE"]])
    case.addCleanup(shutil.rmtree, stage, ignore_errors=True)
    return os.path.join(stage, os.path.basename(os.environ["POURCENTAGE"]))


def limited_as_lone_user(process_limit):
    """A child set-up that runs the program as that user with that process limit."""
    def prepare():
        resource.setrlimit(resource.RLIMIT_NPROC, (process_limit, process_limit))
        os.setgid(LONE_USER_ID)
        os.setuid(LONE_USER_ID)
    return prepare


class RefusedResources(SurroundingsCase):
    def assert_ends_with_one_line(self, result, line_start, cause):
        errors = error_output(result)
        self.assertEqual(result.returncode, 1, errors)
        self.assertTrue(errors.endswith("\n"), errors)
        last_line = errors.splitlines()[-1]
        self.assertTrue(last_line.startswith(line_start), errors)
        self.assertTrue(last_line.endswith(cause), errors)
        for mark in ("terminate called", "Aborted") + SANITIZER_MARKS:
            self.assertNotIn(mark, errors)

    def test_a_thread_the_process_limit_refuses_ends_with_a_line_naming_it(self):
        # Room for the process itself and no thread: the module thread, the first one
        # started, is refused.
        result = subprocess.run([calculator_for_lone_user(self)], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, timeout=EXIT_LIMIT_S,
                                preexec_fn=limited_as_lone_user(1))
        self.assert_ends_with_one_line(
            result, "cannot start the module thread: Resource temporarily unavailable",
            "(the process limit may be too low)")
        self.assertEqual(len(error_output(result).splitlines()), 1, error_output(result))

    def test_memory_refused_at_start_ends_with_a_line_naming_the_cause(self):
        # Limits at which the start fails at different steps: the GL driver's loading, the
        # window's context, the runtime's own memory.
        for limit_kib in (60000, 150000):
            with self.subTest(limit_kib=limit_kib):
                limit = limit_kib * 1024
                result = subprocess.run(
                    [os.environ["POURCENTAGE"]], stdout=subprocess.DEVNULL,
                    stderr=subprocess.PIPE, timeout=EXIT_LIMIT_S,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
                self.assert_ends_with_one_line(result, "cannot ",
                                               "(the memory limit may be too low)")

    def test_a_refused_authority_cookie_is_one_line(self):
        folder = tempfile.mkdtemp()
        server_authority = os.path.join(folder, "server")
        client_authority = os.path.join(folder, "client")
        for authority in (server_authority, client_authority):
            cookie = os.urandom(16).hex()
            subprocess.run(["xauth", "-f", authority, "add", ":0", ".", cookie], check=True,
                           stderr=subprocess.DEVNULL)
        own = OwnDisplay(["-auth", server_authority])
        self.addCleanup(own.stop)
        # The client's file names display :0; xauth finds a cookie by the display's number.
        subprocess.run(["xauth", "-f", client_authority, "add", own.name, ".",
                        os.urandom(16).hex()], check=True, stderr=subprocess.DEVNULL)
        result = subprocess.run([os.environ["POURCENTAGE"]], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, timeout=EXIT_LIMIT_S,
                                env=dict(os.environ, XAUTHORITY=client_authority))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(error_output(result),
                         f'cannot open the X display "{own.name}": '
                         "Invalid MIT-MAGIC-COOKIE-1 key\n")

    def test_a_display_that_drops_connections_while_it_resets(self):
        # A server whose last client just left drops the connections made while it resets: two
        # dropped are outlasted, a display that drops every one ends the program with its line.
        for dropped, ends_at_once in ((2, False), (None, True)):
            with self.subTest(dropped=dropped):
                resetting = ResettingDisplay(self.display.name, dropped)
                self.addCleanup(resetting.stop)
                process = subprocess.Popen([os.environ["POURCENTAGE"]], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.PIPE,
                                           env=dict(os.environ, DISPLAY=resetting.name))
                self.addCleanup(process.kill)
                if ends_at_once:
                    self.assertEqual(wait(process), 1)
                    self.assertEqual(process.stderr.read().decode(errors="replace"),
                                     f'cannot open the X display "{resetting.name}": '
                                     "the X server cannot be reached\n")
                else:
                    self.run_calculation_and_quit(x11.find_window(TITLE), process)
                    self.assertEqual(resetting.dropped_count, 2)
                process.stderr.close()


class EndsUnderLimits(SurroundingsCase):
    """The exit stress's short form (bench/exit_stress.py runs it at length): the program
    ended every usual way with few processes left and the GL driver's own threads on."""

    def window_or_end(self, process):
        """The program window once it shows, or None when the program ended first."""
        deadline = time.monotonic() + WINDOW_LIMIT_S
        while time.monotonic() < deadline and process.poll() is None:
            try:
                return x11.find_window(TITLE, 0.5)
            except AssertionError:
                continue
        return None if process.poll() is not None else x11.find_window(TITLE, 0.5)

    def calculate_and_end(self, window, keys):
        """A whole calculation, then the keys that end the program (None: the close button)."""
        x11.move_onto_screen(window)
        x11.type_keys(window, *keys_of("4"), "Return", *keys_of("25"), "Return")
        x11.read_screen_until(window, self.font, lambda lines: "euros" in lines[13])
        if keys is None:
            x11.send_close_request(window)
        else:
            x11.type_keys(window, *keys)

    def test_every_end_with_few_processes_left_is_an_orderly_one(self):
        environment = {key: value for key, value in os.environ.items()
                       if key != "LP_NUM_THREADS"}
        calculator = calculator_for_lone_user(self)
        for keys in (["q"], ["Escape"], ["ctrl+Pause"], None):
            with self.subTest(keys=keys):
                errors = tempfile.TemporaryFile()
                self.addCleanup(errors.close)
                process = subprocess.Popen(
                    [calculator], stdout=subprocess.DEVNULL, stderr=errors,
                    env=environment, preexec_fn=limited_as_lone_user(TIGHT_PROCESS_LIMIT))
                self.addCleanup(wait, process)
                self.addCleanup(process.kill)
                window = self.window_or_end(process)
                try:
                    if window is not None:
                        self.calculate_and_end(window, keys)
                except (AssertionError, subprocess.CalledProcessError):
                    # The window went away under the typing: only a refused thread may do so.
                    if process.poll() != 1:
                        raise
                status = wait(process)
                errors.seek(0)
                text = errors.read().decode(errors="replace")
                # A thread refused on the way ends with status 1 and its one line.
                if status == 1:
                    self.assertRegex(text, r"(^|\n)cannot [^\n]+\(the process limit may "
                                           r"be too low\)\n$")
                else:
                    self.assertEqual(status, 0, text)
                self.assertNotIn(" on thread ", text)


class CrashLine(SurroundingsCase):
    def test_a_fault_signal_is_named_with_its_thread_before_its_own_action_ends_the_process(self):
        names = {signal.SIGSEGV: "segmentation fault", signal.SIGABRT: "aborted"}
        for signal_number, name in names.items():
            with self.subTest(signal=signal_number.name):
                errors = tempfile.TemporaryFile()
                self.addCleanup(errors.close)
                process = subprocess.Popen([os.environ["POURCENTAGE"]],
                                           stdout=subprocess.DEVNULL, stderr=errors)
                self.addCleanup(wait, process)
                self.addCleanup(process.kill)
                x11.find_window(TITLE)
                process.send_signal(signal_number)
                self.assertEqual(wait(process), -signal_number)
                errors.seek(0)
                self.assertRegex(errors.read().decode(errors="replace"),
                                 rf"^pourcentage: {signal_number.name} \({name}\) on thread "
                                 r"[\w -]+, task \d+\n")


if __name__ == "__main__":
    unittest.main()
