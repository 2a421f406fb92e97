#!/usr/bin/env bash
# "Copy Time To Clipboard" on a real X display: the result lines must be what another program
# reads from the clipboard, byte for byte, and the confirmation must have been shown. Once with a
# text typed into the total box, once right after a real count of two generated MP3 files.
set -euo pipefail
with_xvfb=$(dirname "$0")/support/with-private-xvfb.sh
probe=${SUNDRASK_BINARY_DIR:?}/tests/clipboard_copy_probe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache HOME=$work TEMP=$work/tmp
mkdir -p "$TEMP"
unset QT_QPA_PLATFORM

run_probe() {
    "$with_xvfb" "$probe" "$@" > "$work/clipboard" 2> "$work/log" || {
        echo "probe failed:"; cat "$work/log"; exit 1; }
    grep -qx "message: Results have been copied to the clipboard." "$work/log" || {
        echo "no confirmation shown:"; cat "$work/log"; exit 1; }
}

expect_clipboard() {
    if ! cmp -s "$1" "$work/clipboard"; then
        echo "clipboard holds something else:"
        diff <(od -c "$1") <(od -c "$work/clipboard") || true
        exit 1
    fi
}

total=$'Total music collection time for 2 songs is:\n0:00:05.000\n(5 seconds)'
printf '%s' "$total" > "$work/expected"
run_probe "$total"
expect_clipboard "$work/expected"

sox -n -r 44100 -c 2 "$work/one.mp3" synth 1.5 sine 440 2>/dev/null
sox -n -r 22050 -c 1 "$work/two.mp3" synth 2.25 sine 660 2>/dev/null
run_probe --count "$work/total-box" "$work/one.mp3" "$work/two.mp3"
grep -qx "message: Done." "$work/log" || { echo "the count did not finish:"; cat "$work/log"; exit 1; }
expect_clipboard "$work/total-box"
head -n 1 "$work/clipboard" | grep -qx "Total music collection time for 2 songs is:"
sed -n 2p "$work/clipboard" | grep -qE '^0:00:0[34]\.[0-9]{3}$' || {
    echo "unexpected clock line:"; cat "$work/clipboard"; exit 1; }
echo "clipboard holds the three result lines"
