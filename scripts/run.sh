#!/usr/bin/env bash
# Installs what is missing, builds the calculator and starts it in a window on the user's
# X display. With --virtual-display it runs on a virtual X display of its own instead.
# Any other arguments are handed to the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."

virtual_display=0
if [[ ${1:-} == --virtual-display ]]; then
    virtual_display=1
    shift
fi

if ((virtual_display == 0)) && [[ -z ${DISPLAY:-} ]]; then
    echo "No X display to open the calculator's window on (DISPLAY is not set); to run it on a virtual display instead, use: scripts/run.sh --virtual-display" >&2
    exit 1
fi

scripts/build_app.sh

if ((virtual_display == 1)); then
    exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" \
        build/app/pourcentage "$@"
fi
exec build/app/pourcentage "$@"
