#!/usr/bin/env bash
# Installs what is missing, builds the project three ways and runs every test:
# the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded
# tests under ThreadSanitizer, then every test (real X11 windows and end-to-end runs
# included) on the plain build.
# Every test runs on a virtual X display of its own. The last lines are CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test

jobs=$(nproc)

configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@" >/dev/null
    cmake --build "$dir" --parallel "$jobs"
}

configure_and_build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DPOURCENTAGE_SANITIZE=address
configure_and_build build/thread -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOURCENTAGE_SANITIZE=thread
configure_and_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo

# -noreset: between two cases the server may have no client at all, and an X server left
# without clients resets, dropping a connection the next case's program makes meanwhile.
run_tests() {
    xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp -noreset" \
        ctest --output-on-failure --timeout 300 --test-dir "$@"
}

# Mesa's software rasteriser starts worker threads of its own, which ThreadSanitizer cannot
# see into; drawing on the window thread alone keeps every report about our own code.
export LP_NUM_THREADS=0
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
run_tests build/sanitize -LE "end_to_end|x11" --no-tests=error
echo "== threaded tests under ThreadSanitizer"
run_tests build/thread -L threads --no-tests=ignore
echo "== every test"
run_tests build/release --no-tests=error
