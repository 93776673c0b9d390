#!/usr/bin/env bash
# Installs what is missing, builds the calculator and starts it under the debugger front-end,
# which opens a command shell in this terminal. Arguments go to the front-end (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z ${DISPLAY:-} ]]; then
    echo "No X display to open the calculator's window on (DISPLAY is not set); run the debugger on a virtual display with: xvfb-run -a scripts/debug.sh" >&2
    exit 1
fi

# A first build takes minutes; say so before it starts rather than sit silent.
echo "debug.sh: building the calculator (scripts/build_app.sh); the debugger starts once it is built"
scripts/build_app.sh
echo "debug.sh: built; starting the calculator under the debugger"
exec python3 tools/debugger_frontend.py --program build/app/pourcentage "$@"
