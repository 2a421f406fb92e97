#!/usr/bin/env bash
# Starts the real program under Xvfb with a fresh configuration, checks that its window comes
# up and stays up, and keeps a screenshot (build/smoke-window.xwd) to look at.
set -euo pipefail
with_xvfb=$(dirname "$0")/support/with-private-xvfb.sh
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config HOME=$work
unset QT_QPA_PLATFORM

"$with_xvfb" bash -c '
    "$0" & pid=$!
    for _ in $(seq 50); do
        sleep 0.2
        xwininfo -root -tree 2>/dev/null | grep -q "\"Sundrask\"" && break
    done
    kill -0 $pid || { echo "program exited early"; exit 1; }
    xwininfo -root -tree | grep "\"Sundrask\"" || { echo "no Sundrask window"; kill $pid; exit 1; }
    sleep 0.5
    xwd -root -silent > "${SUNDRASK_BINARY_DIR:-$PWD}/smoke-window.xwd"
    # SIGTERM closes the window the ordinary way (the lists are saved); let it finish.
    kill $pid
    wait $pid
' "$program"
