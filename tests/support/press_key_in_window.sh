#!/usr/bin/env bash
# Waits for the top-level window titled exactly $1, gives it the focus and presses $2 there
# with a real X key event, again every 2 s until the window is gone. KEY "close-button"
# instead sends what a window manager's close button sends, and "click:X,Y" clicks at X % of
# its width and Y % of its height.
# Usage: press_key_in_window.sh TITLE KEY [TIMEOUT_S]
# (xdotool cannot match titles stored as UTF-8, as SDL's dialogs store them, so the window is
# found through xwininfo.)
set -u
title=$1
key=$2
deadline=$((SECONDS + ${3:-20}))
while ((SECONDS < deadline)); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\":" | awk 'NR == 1 {print $1}')
    if [[ -n $id && $key == close-button ]]; then
        PYTHONPATH="$(dirname "$0")/../../tools" python3 -c \
            "import sys; from debug_peer.window_close import request_close
sys.exit(0 if request_close(int(sys.argv[1], 16)) else 1)" "$id" && exit 0
    elif [[ -n $id && $key == click:* ]]; then
        IFS=, read -r x_percent y_percent <<<"${key#click:}"
        eval "$(xdotool getwindowgeometry --shell "$id")"
        xdotool mousemove --sync --window "$id" $((WIDTH * x_percent / 100)) \
            $((HEIGHT * y_percent / 100)) click 1 && exit 0
    elif [[ -n $id ]]; then
        # Every key given here closes the box. One pressed in the instant the box shows may
        # come before the box listens for it (Esc is watched from outside SDL's box): as a
        # user would, press it again while the box stays.
        xdotool windowfocus --sync "$id" key --clearmodifiers "$key" || true
        for _ in {1..20}; do
            xwininfo -id "$id" >/dev/null 2>&1 || exit 0
            sleep 0.1
        done
        continue
    fi
    sleep 0.05
done
echo "no window titled '$title' appeared" >&2
exit 1
