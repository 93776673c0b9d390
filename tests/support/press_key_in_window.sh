#!/usr/bin/env bash
# Waits for the top-level window titled exactly $1, gives it the focus and presses $2 there
# with a real X key event. Usage: press_key_in_window.sh TITLE KEY [TIMEOUT_S]
# (xdotool cannot match titles stored as UTF-8, as SDL's dialogs store them, so the window is
# found through xwininfo.)
set -u
title=$1
key=$2
deadline=$((SECONDS + ${3:-20}))
while ((SECONDS < deadline)); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\":" | awk 'NR == 1 {print $1}')
    if [[ -n $id ]]; then
        xdotool windowfocus --sync "$id" key --clearmodifiers "$key" && exit 0
    fi
    sleep 0.05
done
echo "no window titled '$title' appeared" >&2
exit 1
