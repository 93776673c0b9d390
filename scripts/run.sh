#!/usr/bin/env bash
# Installs what is missing to build and run the calculator (Debian packages only, no test
# tools), builds it and starts it in a window on the user's X display. Without an X display,
# from a terminal (over SSH, on a server's console), it runs in that terminal instead
# (pourcentage --terminal). With --virtual-display it runs on a virtual X display of its own
# (Xvfb, which the tests' set installs), and first prints that display's name and Xauthority
# file, for tools such as xdotool and xwd.
# Any other arguments are handed to the calculator (see build/app/pourcentage --help).
set -euo pipefail
cd "$(dirname "$0")/.."

virtual_display=0
if [[ ${1:-} == --virtual-display ]]; then
    virtual_display=1
    shift
fi

# --help and --version print a text and need no display.
needs_display=1
for argument in "$@"; do
    case $argument in
    --) break ;;
    --help | -h | --version) needs_display=0 ;;
    esac
done

in_terminal=0
if ((virtual_display == 0 && needs_display == 1)) && [[ -z ${DISPLAY:-} ]]; then
    if [[ ! -t 0 || ! -t 1 ]]; then
        echo "No X display to open the calculator's window on (DISPLAY is not set); to run it on a virtual display instead, use: scripts/run.sh --virtual-display" >&2
        exit 1
    fi
    in_terminal=1
fi

if ((virtual_display == 1)) && ! command -v xvfb-run >/dev/null; then
    echo "--virtual-display needs Xvfb: apt-get install xvfb xauth (or scripts/setup.sh test)" >&2
    exit 1
fi

scripts/build_app.sh

if ((virtual_display == 1)); then
    # xvfb-run chooses a free display number and a fresh Xauthority file, and hands both to the
    # command it runs in DISPLAY and XAUTHORITY.
    exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" \
        bash -c 'echo "Virtual X display: DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY"
                 exec build/app/pourcentage "$@"' run.sh "$@"
fi
if ((in_terminal == 1)); then
    exec build/app/pourcentage --terminal "$@"
fi
exec build/app/pourcentage "$@"
