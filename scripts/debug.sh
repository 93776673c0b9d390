#!/usr/bin/env bash
# Installs what is missing, builds the calculator and starts it under the debugger front-end,
# which opens a command shell in this terminal. Arguments go to the front-end (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z ${DISPLAY:-} ]]; then
    echo "No X display to open the calculator's window on (DISPLAY is not set); run the debugger on a virtual display with: xvfb-run -a scripts/debug.sh" >&2
    exit 1
fi

# The run set of scripts/setup.sh does not ask for Python (on Debian 12 it comes with SDL2's
# development files, through GLib's); the tests' set does.
if ! command -v python3 >/dev/null; then
    echo "The debugger front-end needs Python 3: apt-get install python3 (or scripts/setup.sh test)" >&2
    exit 1
fi

# build_app.sh says when it builds and shows the build's progress; the front-end says when it
# starts the calculator and gives its prompt once the calculator has connected.
scripts/build_app.sh
exec python3 tools/debugger_frontend.py --program build/app/pourcentage "$@"
