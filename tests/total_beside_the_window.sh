#!/usr/bin/env bash
# "sundrask --total" while the window is open, as the installed program under a private X
# server: the total comes out as usual, the window stays the only one and open, and nothing
# reaches it: the lists it saves on closing are those it had.
set -euo pipefail
with_xvfb=$(dirname "$0")/support/with-private-xvfb.sh
build=${SUNDRASK_BINARY_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime TEMP=$work/tmp
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$TEMP" "$work/songs"
mkdir -m 700 "$XDG_RUNTIME_DIR"
sox -n -r 8000 -c 1 "$work/songs/a.mp3" synth 1.25 sine 440 2>/dev/null
sox -n -r 8000 -c 1 "$work/songs/b.mp3" synth 0.5 sine 440 2>/dev/null
sox -n -r 8000 -c 1 "$work/kept.mp3" synth 0.5 sine 440 2>/dev/null
printf '[Sundrask]\nFiles=%s\n' "$work/kept.mp3" > "$XDG_CONFIG_HOME/Halvorn.conf"
expected=$(python3 -c 'import sys; print(round(sum(map(float, sys.argv[1:])), 3))' \
    "$(sox --i -D "$work/songs/a.mp3")" "$(sox --i -D "$work/songs/b.mp3")")

"$with_xvfb" bash -c '
    set -u
    program=$0 work=$1 expected=$2
    windows() { xdotool search --onlyvisible --name "^Sundrask\$" 2>/dev/null | wc -l; }
    "$program" & window=$!
    for _ in $(seq 100); do [ "$(windows)" -ge 1 ] && break; sleep 0.1; done
    [ "$(windows)" -eq 1 ] || { echo "FAIL: no window"; kill $window; exit 1; }

    timeout 60 "$program" --total --json "$work/songs" > "$work/out" 2> "$work/err"
    status=$?
    [ $status -eq 0 ] || { cat "$work/err"; echo "FAIL: --total beside the window ended with $status"; kill $window; exit 1; }
    python3 -c "import json, sys
r = json.load(open(sys.argv[1]))
assert r[\"songs\"] == 2 and abs(r[\"seconds\"] - float(sys.argv[2])) < 0.0015, r" "$work/out" "$expected" ||
        { echo "FAIL: $(cat "$work/out")"; kill $window; exit 1; }
    sleep 0.5
    kill -0 $window || { echo "FAIL: the window ended"; exit 1; }
    [ "$(windows)" -eq 1 ] || { echo "FAIL: $(windows) windows"; kill $window; exit 1; }
    kill -TERM $window
    wait $window
' "$prefix/bin/sundrask" "$work" "$expected"

files=$(sed -n 's/^Files=//p' "$XDG_CONFIG_HOME/Halvorn.conf")
[[ $files == "$work/kept.mp3"* ]] || { echo "FAIL: the window's files list became: $files"; exit 1; }
grep -q "$work/songs" "$XDG_CONFIG_HOME/Halvorn.conf" &&
    { echo "FAIL: the counted folder reached the window's lists"; exit 1; }
echo "--total ran beside the open window and left it alone"
