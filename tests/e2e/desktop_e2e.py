"""End-to-end tests of the calculator as a desktop program: its command line, what
cmake --install puts on a system, the .deb, the window's class and icon name, and the window
scale. Run under an X display:
    POURCENTAGE=build/pourcentage DUMP_FONT=build/dump_font8x16 POURCENTAGE_BUILD=build \\
    POURCENTAGE_SOURCE=. POURCENTAGE_VERSION=2.0 python3 desktop_e2e.py"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_direct  # noqa: E402
import x11_harness as x11  # noqa: E402
from program_window import ProgramWindow  # noqa: E402

TITLE = "Mivorel - version 2.0 - (c) 2026 equipe Pourcentage"
FIRST_PROMPT = "votre pourcentage sans virgule"
RESULT_LABEL = "vous avez gagner :"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
COMMAND_TIMEOUT_S = 60
# Libraries the program links, by their Debian packages, and what no library names.
EXPECTED_DEPENDENCIES = ("libc6", "libstdc++6", "freeglut3 | libglut3.12", "libglew2.2",
                         "libsdl2-2.0-0", "libx11-6", "libxtst6", "libxi6", "libgl1-mesa-dri")
# What a build with BUILD_TESTING off makes: the installed programs and those making their data.
INSTALL_BUILD_PROGRAMS = {"pourcentage", "pourcentage-dialog", "write_icon",
                          "write_calculator_debug_info"}
# Configuring a build, making the .deb and Debian's package checker take minutes on a busy
# machine.
CONFIGURE_TIMEOUT_S = 600
PACKAGE_TIMEOUT_S = 600


def program():
    return os.environ["POURCENTAGE"]


def run(command, environment=None):
    return subprocess.run(command, capture_output=True, text=True, env=environment,
                          timeout=COMMAND_TIMEOUT_S)


def rgba_of(picture, size):
    """A picture file's pixels as RGBA bytes at `size` x `size`, sampled pixel by pixel."""
    return subprocess.run(["convert", picture, "-sample", f"{size}x{size}", "rgba:-"],
                          capture_output=True, check=True, timeout=COMMAND_TIMEOUT_S).stdout


def png_size(path):
    with open(path, "rb") as file:
        header = file.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError(f"{path} is not a PNG file")
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


class CommandLine(unittest.TestCase):
    """--help, --version and a bad option, with no X display at all."""

    def setUp(self):
        self.environment = {key: value for key, value in os.environ.items()
                            if key not in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY")}

    def test_help_version_and_a_bad_option_need_no_display(self):
        # The window title's version is the one --version prints.
        self.assertIn(f"version {os.environ['POURCENTAGE_VERSION']} ", TITLE)
        help_run = run([program(), "--help"], self.environment)
        self.assertEqual((help_run.returncode, help_run.stderr), (0, ""))
        for text in ("Usage: pourcentage", "--scale N", "--version", "VELKDEBUGPORT", "R starts",
                     "Q or Esc", "not\npart of the command-line text"):
            self.assertIn(text, help_run.stdout)

        version_run = run([program(), "--version"], self.environment)
        self.assertEqual((version_run.returncode, version_run.stdout, version_run.stderr),
                         (0, f"pourcentage {os.environ['POURCENTAGE_VERSION']}\n", ""))

        # Output that cannot be written is a failure, said in one line.
        for option in ("--help", "--version"):
            with self.subTest(option=option), open("/dev/full", "w") as full:
                full_run = subprocess.run([program(), option], stdout=full, stderr=subprocess.PIPE,
                                          text=True, env=self.environment, timeout=COMMAND_TIMEOUT_S)
                self.assertEqual(full_run.returncode, 1)
                self.assertEqual(full_run.stderr,
                                 "pourcentage: cannot write to standard output: "
                                 "No space left on device\n")

        cases = [
            (["--frobnicate"], "pourcentage: unknown option '--frobnicate'"),
            (["--scale", "9"], "pourcentage: --scale takes a whole number from 1 to 8, not '9'"),
            (["--scale"], "pourcentage: --scale needs a number"),
        ]
        for arguments, start in cases:
            with self.subTest(arguments=arguments):
                bad_run = run([program(), *arguments], self.environment)
                self.assertEqual(bad_run.returncode, 2)
                self.assertEqual(bad_run.stdout, "")
                self.assertEqual(bad_run.stderr.count("\n"), 1, bad_run.stderr)
                self.assertTrue(bad_run.stderr.startswith(start), bad_run.stderr)


class Installed(unittest.TestCase):
    """cmake --install into a temporary prefix, and the .deb CPack makes."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="pourcentage-install-")
        self.addCleanup(shutil.rmtree, self.folder)

    def test_install_puts_program_desktop_entry_icons_and_manual_page(self):
        prefix = os.path.join(self.folder, "usr")
        installed = run(["cmake", "--install", os.environ["POURCENTAGE_BUILD"], "--prefix",
                         prefix])
        self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)

        version_run = run([os.path.join(prefix, "bin", "pourcentage"), "--version"])
        self.assertEqual(version_run.stdout, f"pourcentage {os.environ['POURCENTAGE_VERSION']}\n")

        desktop = os.path.join(prefix, "share", "applications", "pourcentage.desktop")
        validated = run(["desktop-file-validate", desktop])
        self.assertEqual((validated.returncode, validated.stdout + validated.stderr), (0, ""))
        with open(desktop, encoding="utf-8") as file:
            entry = file.read()
        self.assertIn("\nExec=pourcentage\n", entry)
        self.assertIn("\nIcon=pourcentage\n", entry)
        self.assertIn("\nStartupWMClass=Pourcentage\n", entry)

        # Every size is the built-in picture: the larger ones sampled back down to 32 pixels
        # give the 32-pixel icon exactly, as a pixel-by-pixel enlargement must.
        icons = {size: os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}",
                                    "apps", "pourcentage.png") for size in ICON_SIZES}
        for size, path in icons.items():
            self.assertEqual(png_size(path), (size, size), path)
        built_in_32 = rgba_of(icons[32], 32)
        for size in (48, 64, 128, 256):
            self.assertEqual(rgba_of(icons[size], 32), built_in_32, size)
        # The tile's dark blue at a corner, the sign's yellow somewhere.
        self.assertEqual(built_in_32[:4], bytes([0x10, 0x20, 0x60, 0xFF]))
        self.assertIn(bytes([0xFF, 0xD0, 0x20, 0xFF]), built_in_32)

        # The dialog program is a helper the calculator finds from its own folder.
        dialog = os.path.join(prefix, "libexec", "pourcentage", "pourcentage-dialog")
        self.assertTrue(os.access(dialog, os.X_OK), dialog)
        self.assertFalse(os.path.exists(os.path.join(prefix, "bin", "pourcentage-dialog")))
        # The installed program finds it there: an error at the start (a deleted working
        # folder) shows its box, and No ends the program.
        parent = tempfile.mkdtemp(dir=self.folder)
        started = ProgramWindow(["sh", "-c", 'cd "$1" && mkdir gone && cd gone && rmdir ../gone '
                                 '&& exec "$0"', os.path.join(prefix, "bin", "pourcentage"),
                                 parent], "Untitled")
        self.addCleanup(started.stop)
        x11.answer_dialog_no("Unhandled Error #51 - ")
        self.assertEqual(started.wait_for_exit(), 0, started.stderr_text())

        for document in ("copyright", "changelog.gz"):
            self.assertTrue(os.path.isfile(os.path.join(prefix, "share", "doc", "pourcentage",
                                                        document)), document)

        manual = os.path.join(prefix, "share", "man", "man1", "pourcentage.1.gz")
        rendered = run(["man", "--warnings", "-l", manual], {**os.environ, "MANWIDTH": "80"})
        self.assertEqual((rendered.returncode, rendered.stderr), (0, ""))
        # Bold and underlined text come as overstrikes: "X\bX", "_\bX".
        text = re.sub(".\x08", "", rendered.stdout)
        self.assertIn("POURCENTAGE(1)", text)
        self.assertIn("--scale N", text)
        self.assertIn(f"pourcentage {os.environ['POURCENTAGE_VERSION']}", text)

    def test_install_build_without_tests_makes_only_what_is_installed(self):
        build = os.path.join(self.folder, "build")
        configured = subprocess.run(
            ["cmake", "-S", os.environ["POURCENTAGE_SOURCE"], "-B", build, "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DBUILD_TESTING=OFF"],
            capture_output=True, text=True, timeout=CONFIGURE_TIMEOUT_S)
        self.assertEqual(configured.returncode, 0, configured.stdout + configured.stderr)
        # Every program the default target links, by the rule Ninja links it with.
        targets = run(["ninja", "-C", build, "-t", "targets", "all"]).stdout.splitlines()
        programs = {os.path.basename(line.split(":")[0]) for line in targets
                    if "_EXECUTABLE_LINKER_" in line}
        self.assertEqual(programs, INSTALL_BUILD_PROGRAMS)

    def test_deb_holds_the_installed_files_names_its_dependencies_and_passes_lintian(self):
        made = subprocess.run(["cpack", "-G", "DEB", "-B", self.folder, "--config",
                               os.path.join(os.environ["POURCENTAGE_BUILD"], "CPackConfig.cmake")],
                              capture_output=True, text=True, timeout=PACKAGE_TIMEOUT_S)
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        packages = [name for name in os.listdir(self.folder) if name.endswith(".deb")]
        self.assertEqual(packages, [f"pourcentage_{os.environ['POURCENTAGE_VERSION']}_amd64.deb"])
        package = os.path.join(self.folder, packages[0])

        depends = run(["dpkg-deb", "--field", package, "Depends"]).stdout.strip()
        names = [dependency.strip() for dependency in depends.split(",")]
        for expected in EXPECTED_DEPENDENCIES:
            alternatives = expected.split(" | ")
            self.assertTrue(any(re.match(re.escape(a) + r"( |$)", name) for name in names
                                for a in alternatives), f"{expected} not in {depends}")

        recommends = run(["dpkg-deb", "--field", package, "Recommends"]).stdout.strip()
        self.assertEqual(recommends, "xfonts-base")

        contents = run(["dpkg-deb", "--contents", package]).stdout
        for path in ("./usr/bin/pourcentage", "./usr/libexec/pourcentage/pourcentage-dialog",
                     "./usr/share/applications/pourcentage.desktop",
                     "./usr/share/man/man1/pourcentage.1.gz",
                     "./usr/share/doc/pourcentage/copyright",
                     "./usr/share/doc/pourcentage/changelog.gz",
                     *(f"./usr/share/icons/hicolor/{size}x{size}/apps/pourcentage.png"
                       for size in ICON_SIZES)):
            self.assertIn(" " + path + "\n", contents)

        # Debian's package checker: no error, no warning, and no hardening note among its
        # informational tags (fortified calls, relro and bindnow are all in).
        checked = subprocess.run(["lintian", "--display-info", "--tag-display-limit", "0", package],
                                 capture_output=True, text=True, timeout=PACKAGE_TIMEOUT_S)
        complaints = [line for line in checked.stdout.splitlines()
                      if line.startswith(("E:", "W:")) or "hardening" in line]
        self.assertEqual(complaints, [], checked.stdout + checked.stderr)


class DesktopWindow(unittest.TestCase):
    """The window's class, its icon name and its scale."""

    def start(self, *arguments):
        started = ProgramWindow([program(), *arguments], TITLE)
        self.addCleanup(started.stop)
        started.show()
        # Twice the frame size only fits on the test's screen at its top-left corner.
        x11.move_onto_screen(started.window, 0, 0)
        started.read_screen(lambda lines: FIRST_PROMPT in lines[9])
        return started

    def quit(self, started):
        started.close()
        self.assertEqual(started.wait_for_exit(), 0)

    def xprop(self, window, name):
        return run(["xprop", "-id", str(window), name]).stdout.strip()

    def test_class_matches_the_desktop_entry_and_icon_name_follows_the_title(self):
        started = self.start()
        self.assertEqual(self.xprop(started.window, "WM_CLASS"),
                         'WM_CLASS(STRING) = "pourcentage", "Pourcentage"')
        self.assertEqual(self.xprop(started.window, "WM_ICON_NAME"),
                         f'WM_ICON_NAME(STRING) = "{TITLE}"')
        self.quit(started)

    def show_result(self, started):
        """Answers 12 and 250 and waits for the result: a screen that no longer changes, as no
        cursor blinks on it."""
        started.type_keys("1", "2", "Return", "2", "5", "0", "Return")
        def shows_result(lines):
            return RESULT_LABEL in lines[13] and "280" in lines[13]
        self.assertTrue(shows_result(started.read_screen(shows_result)))

    def test_scale_2_doubles_the_window_and_halved_equals_scale_1(self):
        single = self.start("--scale", "1")
        self.assertEqual(x11.window_geometry(single.window)[2:], (640, 400))
        self.show_result(single)
        single_capture = x11.capture(single.window)
        self.quit(single)

        double = self.start("--scale", "2")
        self.assertEqual(x11.window_geometry(double.window)[2:], (1280, 800))
        self.show_result(double)
        double_capture = x11.capture(double.window)
        self.assertEqual(double_capture[:2], (1280, 800))
        self.assertEqual(x11.downscaled(double_capture, 2), single_capture)
        # Whole-number nearest-neighbour scaling: every 2 x 2 block is one colour.
        rows = double_capture[2]
        self.assertTrue(all(rows[y][x] == rows[y][x + 1] == rows[y + 1][x] == rows[y + 1][x + 1]
                            for y in range(0, 800, 2) for x in range(0, 1280, 2)))

        # The window that may not be resized keeps snapping back to twice the frame size.
        x11.resize(double.window, 1500, 900)
        x11.wait_for_geometry(double.window, lambda g: g[2:] == (1500, 900), timeout_s=2)
        geometry = x11.wait_for_geometry(double.window, lambda g: g[2:] == (1280, 800))
        self.assertEqual(geometry[2:], (1280, 800))
        # Alt+Enter steps through the full-screen modes and back to the window, at twice the
        # frame size again.
        screen = x11.window_geometry("root")[2:]
        double.type_keys("alt+Return")
        geometry = x11.wait_for_geometry(double.window, lambda g: g[2:] == screen)
        self.assertEqual(geometry[2:], screen)
        double.type_keys("alt+Return", "alt+Return", "alt+Return", "alt+Return")
        geometry = x11.wait_for_geometry(double.window, lambda g: g[2:] == (1280, 800))
        self.assertEqual(geometry[2:], (1280, 800))
        x11.move_onto_screen(double.window, 0, 0)
        double.type_keys("r", "5")
        lines = double.read_screen(lambda lines: lines[9].rstrip().endswith("? 5"))
        self.assertTrue(lines[9].rstrip().endswith("? 5"), lines[9])
        self.quit(double)

    def test_xft_dpi_of_192_gives_scale_2_unless_the_command_line_says(self):
        # A server with no client left resets, and the resources go with it: hold one open.
        keeper = x11_direct.Connection()
        self.addCleanup(keeper.close)
        before = run(["xrdb", "-query"]).stdout
        self.addCleanup(self.restore_resources, before)
        merged = subprocess.run(["xrdb", "-merge"], input="Xft.dpi: 192\n", text=True,
                                timeout=COMMAND_TIMEOUT_S)
        self.assertEqual(merged.returncode, 0)

        from_screen = self.start()
        self.assertEqual(x11.window_geometry(from_screen.window)[2:], (1280, 800))
        self.quit(from_screen)

        asked = self.start("--scale", "1")
        self.assertEqual(x11.window_geometry(asked.window)[2:], (640, 400))
        self.quit(asked)

    @staticmethod
    def restore_resources(before):
        if before.strip():
            subprocess.run(["xrdb", "-load"], input=before, text=True, timeout=COMMAND_TIMEOUT_S)
        else:
            subprocess.run(["xrdb", "-remove"], timeout=COMMAND_TIMEOUT_S)


if __name__ == "__main__":
    unittest.main()
