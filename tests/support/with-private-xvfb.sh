#!/usr/bin/env bash
# Runs a command against an X server of its own. The server chooses a free display number itself
# and reports it (-displayfd), so X tests running side by side never race for the same display,
# which "xvfb-run -a" does when two of them start at once.
# Usage: with-private-xvfb.sh command [argument...]
set -uo pipefail
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/install-deps.sh)"; exit 1; }

scratch=$(mktemp -d)
# -noreset: by default the server resets when its last client leaves, and a program started
# during the reset cannot connect; tests that end one window and start the next need it kept.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$scratch"' EXIT

# The number is written, followed by a line break, once the server accepts connections.
for _ in $(seq 200); do
    [ "$(wc -l < "$scratch/display")" -ge 1 ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
display=$(head -1 "$scratch/display")
[ -n "$display" ] || { echo "Xvfb did not start:"; cat "$scratch/log"; exit 1; }

DISPLAY=:$display "$@"
