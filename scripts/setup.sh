#!/usr/bin/env bash
# Installs the Debian packages the project needs, in two sets: `run` is what building, running,
# installing and packaging the calculator needs (scripts/run.sh), `test` adds what the tests
# and the benchmarks need (scripts/test.sh) and fetches the debug adapter tests' npm packages.
# Only the test set reaches a registry other than Debian's.
# Safe to run again: it only asks apt for what is missing, and says nothing when nothing is.
# Usage: scripts/setup.sh [run|test]   (default: test)
#        scripts/setup.sh --list run|test   prints the set's packages, one a line
set -euo pipefail

run_packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config
    # window, drawing, native X11 work, dialogs
    freeglut3-dev libglew-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
    libx11-dev libxtst-dev libxi-dev libsdl2-dev
    # the terminal back-end (pourcentage --terminal): terminfo, key decoding, wide characters
    libncurses-dev
    # install and package: the icon's sizes, the .deb's library dependencies
    imagemagick file
)

# One package or group a line, with what needs it: append new ones at the end.
test_packages=(
    # unit tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # the start-up benchmark's baseline (bench/startup.py): a terminal started the same way
    xterm
    # the compiler cache: the test command's second and later builds take seconds
    ccache
    # the structure counts (tools/count_structure.py) read the code through clang-query
    clang-tools
    # end-to-end tests: virtual display, real key events, screenshots; a drag-and-drop
    # source and a key-event watcher written with the X library for Python
    xvfb xauth xdotool x11-apps x11-utils x11-xserver-utils python3 python3-xlib
    # the X server's core fonts, which SDL's message boxes draw with (tests of those boxes)
    xfonts-base
    # end-to-end tests of the terminal back-end: a real terminal emulator, and the sources of
    # an ISO-8859-15 locale, which the tests build for themselves with localedef
    tmux locales
    # the install and package tests: .desktop check, manual page, Debian's package checker
    desktop-file-utils man-db lintian
    # end-to-end tests on a desktop: a window manager and its command-line client, a Wayland
    # compositor with Xwayland, keyboard layouts
    openbox wmctrl weston xwayland x11-xkb-utils
    # the debug adapter's tests: the protocol's own client library runs on Node.js, fetched
    # over HTTPS, which needs the certificate authorities a minimal system lacks
    nodejs ca-certificates
)

set_name=test
if [[ ${1:-} == --list ]]; then
    case ${2:-} in
    run) printf '%s\n' "${run_packages[@]}" ;;
    test) printf '%s\n' "${run_packages[@]}" "${test_packages[@]}" npm ;;
    *) echo "usage: $0 --list run|test" >&2 && exit 2 ;;
    esac
    exit 0
fi
case ${1:-test} in
run) set_name=run ;;
test) set_name=test ;;
*) echo "usage: $0 [run|test]" >&2 && exit 2 ;;
esac

packages=("${run_packages[@]}")
if [[ $set_name == test ]]; then
    packages+=("${test_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

# npm comes as its own Debian package; a Node.js installed from elsewhere brings its own npm,
# which Debian's npm package would conflict with.
if [[ $set_name == test ]] && ! command -v npm >/dev/null; then
    missing+=(npm)
fi

if ((${#missing[@]} > 0)); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages: ${missing[*]}. Run this script as root, or install them with apt-get." >&2
        exit 1
    fi
    echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
        >/dev/null
fi

if [[ $set_name == test ]]; then
    # The debug adapter's tests use the client library pinned in their package-lock.json.
    dap_tests=tests/e2e/dap
    cd "$(dirname "$0")/.."
    if [[ ! -d $dap_tests/node_modules || $dap_tests/package-lock.json -nt $dap_tests/node_modules ]]; then
        (cd "$dap_tests" && npm ci --no-audit --no-fund --loglevel=error)
    fi
fi
