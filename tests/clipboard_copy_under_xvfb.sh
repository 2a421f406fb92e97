#!/usr/bin/env bash
# "Copy Time To Clipboard" on a real X display: the result lines must be what another program
# reads from the clipboard, byte for byte, and the confirmation must have been shown.
set -euo pipefail
probe=${SUNDRASK_BINARY_DIR:?}/tests/clipboard_copy_probe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config HOME=$work
unset QT_QPA_PLATFORM

total=$'Total music collection time for 2 songs is:\n0:00:05.000\n(5 seconds)'
printf '%s' "$total" > "$work/expected"

xvfb-run -a -s "-screen 0 1024x768x24" "$probe" "$total" > "$work/clipboard" 2> "$work/log" || {
    echo "probe failed:"; cat "$work/log"; exit 1; }

if ! cmp -s "$work/expected" "$work/clipboard"; then
    echo "clipboard holds something else:"
    diff <(od -c "$work/expected") <(od -c "$work/clipboard") || true
    exit 1
fi
grep -qx "message: Results have been copied to the clipboard." "$work/log" || {
    echo "no confirmation shown:"; cat "$work/log"; exit 1; }
echo "clipboard holds the three result lines"
