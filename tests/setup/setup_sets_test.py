"""The set-up script's two sets: what scripts/run.sh installs (building and running the
calculator) holds no test-only package and reaches no registry but Debian's; the test set adds
the rest. apt-get, dpkg-query and npm are stand-ins that record what they were asked.
    python3 tests/setup/setup_sets_test.py"""

import os
import shutil
import subprocess
import tempfile
import unittest

SETUP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "setup.sh")
# Packages only the tests, the benchmarks or the developer tools use.
TEST_ONLY = {"libgtest-dev", "libgmock-dev", "libbenchmark-dev", "ccache", "clang-tools", "xvfb",
             "xauth", "xdotool", "x11-apps", "x11-utils", "x11-xserver-utils", "tmux", "nodejs",
             "npm", "ca-certificates", "lintian", "desktop-file-utils", "man-db", "python3",
             "xfonts-base", "xterm"}
# What building the calculator needs: the run set must hold these.
BUILD_NEEDS = {"build-essential", "cmake", "ninja-build", "freeglut3-dev", "libglew-dev",
               "libsdl2-dev", "libncurses-dev", "libx11-dev", "libxtst-dev", "libxi-dev"}
COMMAND_TIMEOUT_S = 60

# Stand-ins: each appends its arguments (and, for npm, its folder) to a log file.
RECORDER = """#!/bin/sh
echo "{name} $* @ $(pwd)" >> "$SETUP_TEST_LOG"
"""
DPKG_QUERY_NOTHING_INSTALLED = "#!/bin/sh\nexit 1\n"
DPKG_QUERY_ALL_INSTALLED = "#!/bin/sh\necho 'install ok installed'\n"


def listed(set_name):
    run = subprocess.run(["bash", SETUP, "--list", set_name], capture_output=True, text=True,
                         check=True, timeout=COMMAND_TIMEOUT_S)
    return run.stdout.split()


class Sets(unittest.TestCase):
    def test_run_set_builds_the_calculator_and_holds_no_test_only_package(self):
        run_set, test_set = listed("run"), listed("test")
        self.assertEqual(set(run_set) & TEST_ONLY, set())
        self.assertLessEqual(BUILD_NEEDS, set(run_set))
        self.assertEqual(test_set[:len(run_set)], run_set)
        self.assertLessEqual({"libgtest-dev", "libbenchmark-dev", "xvfb", "nodejs", "npm",
                              "lintian", "ccache"}, set(test_set))
        self.assertEqual(len(test_set), len(set(test_set)), "a package listed twice")


class Installing(unittest.TestCase):
    """The script run against stand-ins for apt-get, dpkg-query and npm, in a copy of the
    checkout's layout with no npm packages fetched yet."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="setup-sets-")
        self.addCleanup(shutil.rmtree, self.root)
        os.makedirs(os.path.join(self.root, "scripts"))
        shutil.copy(SETUP, os.path.join(self.root, "scripts", "setup.sh"))
        dap = os.path.join(self.root, "tests", "e2e", "dap")
        os.makedirs(dap)
        open(os.path.join(dap, "package-lock.json"), "w").close()
        self.bin = os.path.join(self.root, "bin")
        os.makedirs(self.bin)
        self.log = os.path.join(self.root, "log")
        for name in ("apt-get", "npm"):
            self.write_tool(name, RECORDER.format(name=name))
        self.write_tool("id", "#!/bin/sh\necho 0\n")

    def write_tool(self, name, text):
        path = os.path.join(self.bin, name)
        with open(path, "w") as file:
            file.write(text)
        os.chmod(path, 0o755)

    def setup(self, *arguments):
        environment = {"PATH": self.bin + ":/usr/bin:/bin", "SETUP_TEST_LOG": self.log}
        run = subprocess.run(["bash", os.path.join(self.root, "scripts", "setup.sh"), *arguments],
                             capture_output=True, text=True, env=environment,
                             timeout=COMMAND_TIMEOUT_S)
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        calls = []
        if os.path.exists(self.log):
            with open(self.log) as file:
                calls = file.read().splitlines()
        return run.stdout, calls

    def installed_by(self, calls):
        installs = [call.split(" @ ")[0].split() for call in calls
                    if call.startswith("apt-get install")]
        self.assertEqual(len(installs), 1, calls)
        return {word for word in installs[0][2:] if not word.startswith("-")}

    def test_run_installs_the_run_set_alone_and_never_runs_npm(self):
        self.write_tool("dpkg-query", DPKG_QUERY_NOTHING_INSTALLED)
        output, calls = self.setup("run")
        self.assertEqual(self.installed_by(calls), set(listed("run")))
        self.assertFalse([call for call in calls if call.startswith("npm")], calls)
        self.assertEqual(len(output.splitlines()), 1, output)
        self.assertTrue(output.startswith(f"Installing {len(listed('run'))} Debian packages: "),
                        output)

    def test_test_installs_both_sets_and_fetches_the_npm_packages(self):
        self.write_tool("dpkg-query", DPKG_QUERY_NOTHING_INSTALLED)
        _, calls = self.setup("test")
        # npm is a stand-in on PATH here, so apt is not asked for it.
        self.assertEqual(self.installed_by(calls), set(listed("test")) - {"npm"})
        npm_calls = [call for call in calls if call.startswith("npm")]
        self.assertEqual(len(npm_calls), 1, calls)
        self.assertTrue(npm_calls[0].startswith("npm ci "), npm_calls)
        self.assertTrue(npm_calls[0].endswith(os.path.join("tests", "e2e", "dap")), npm_calls)

    def test_nothing_missing_is_silent_and_asks_apt_nothing(self):
        self.write_tool("dpkg-query", DPKG_QUERY_ALL_INSTALLED)
        output, calls = self.setup("run")
        self.assertEqual((output, calls), ("", []))


if __name__ == "__main__":
    unittest.main()
