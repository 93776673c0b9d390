#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Safe to run again: it only asks apt for what is missing.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config
    # window, drawing, native X11 work, dialogs
    freeglut3-dev libglew-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
    libx11-dev libxtst-dev libxi-dev libsdl2-dev
    # the terminal back-end (pourcentage --terminal): terminfo, key decoding, wide characters
    libncurses-dev
    # the X server's core fonts, which the dialogs draw with (a new system has none)
    xfonts-base
    # install and package: .desktop check, icon sizes, man page, .deb dependencies
    desktop-file-utils imagemagick man-db dpkg-dev file
    # tests and benchmarks; the compiler cache makes the test command's second and later
    # builds of the same sources take seconds
    libgtest-dev libgmock-dev libbenchmark-dev ccache
    # the structure counts (tools/count_structure.py) read the code through clang-query
    clang-tools
    # end-to-end tests: virtual display, real key events, screenshots
    xvfb xauth xdotool x11-apps x11-utils x11-xserver-utils python3
    # end-to-end tests on a desktop: a window manager and its command-line client, a Wayland
    # compositor with Xwayland, keyboard layouts
    openbox wmctrl weston xwayland x11-xkb-utils
    # end-to-end tests of the terminal back-end: a real terminal emulator
    tmux
    # the debug adapter's tests: the protocol's own client library runs on Node.js, fetched
    # over HTTPS, which needs the certificate authorities a minimal system lacks
    nodejs ca-certificates
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

# npm comes as its own Debian package; a Node.js installed from elsewhere brings its own npm,
# which Debian's npm package would conflict with.
if ! command -v npm >/dev/null; then
    missing+=(npm)
fi

if ((${#missing[@]} > 0)); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages: ${missing[*]}. Run this script as root, or install them with apt-get." >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The debug adapter's tests use the client library pinned in their package-lock.json.
dap_tests=tests/e2e/dap
cd "$(dirname "$0")/.."
if [[ ! -d $dap_tests/node_modules || $dap_tests/package-lock.json -nt $dap_tests/node_modules ]]; then
    (cd "$dap_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
