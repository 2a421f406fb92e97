#!/usr/bin/env bash
# "sundrask --total" stopped by SIGINT (Ctrl+C) and by SIGTERM while SoX measures a thousand
# songs, as the installed program: it ends at once with 130 and 143, writes nothing on standard
# output, and leaves no SoX, no interpreter and no working file behind. The SoX on PATH here
# takes a second over every start, so the count is surely still measuring when the signal comes;
# on a terminal it shows the progress line meanwhile, and erases it before the total.
set -euo pipefail
build=${SUNDRASK_BINARY_DIR:?}
work=$(mktemp -d)
cleanup() { pkill -KILL -f -- "$work/" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_RUNTIME_DIR
export HOME=$work/home TEMP=$work/tmp
mkdir -p "$HOME" "$TEMP" "$work/bin" "$work/songs"

real_sox=$(command -v sox)
cat > "$work/bin/sox" <<SLOW
#!/bin/sh
sleep 1
exec '$real_sox' "\$@"
SLOW
chmod +x "$work/bin/sox"
"$real_sox" -n -r 8000 -c 1 "$work/first.mp3" synth 0.5 sine 440 2>/dev/null
for i in $(seq 1000); do cp "$work/first.mp3" "$work/songs/song-$i.mp3"; done

stop_during_count() {
    local signal=$1 wanted=$2
    export XDG_CACHE_HOME=$work/cache-$signal # nothing remembered: every song goes to SoX
    PATH=$work/bin:$PATH "$prefix/bin/sundrask" --total "$work/songs" >"$work/out" 2>"$work/err" &
    local pid=$!
    # Measuring: a SoX of the batch is running.
    local measuring=""
    for _ in $(seq 300); do
        pgrep -f -- "$TEMP/.*--i -D" >/dev/null && { measuring=1; break; }
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$measuring" ] || { cat "$work/err"; echo "FAIL: SoX never ran"; exit 1; }
    kill -s "$signal" $pid
    local status=0 waited=0
    # At once: within two seconds, though SoX sleeps a second at every start.
    while kill -0 $pid 2>/dev/null && [ $waited -lt 20 ]; do sleep 0.1; waited=$((waited + 1)); done
    kill -0 $pid 2>/dev/null && { echo "FAIL: still running 2 s after $signal"; exit 1; }
    wait $pid || status=$?
    [ $status -eq "$wanted" ] || { cat "$work/err"; echo "FAIL: $signal gave $status, not $wanted"; exit 1; }
    [ ! -s "$work/out" ] || { echo "FAIL: a stopped count printed: $(cat "$work/out")"; exit 1; }
    sleep 0.3
    local left
    left=$(pgrep -a -f -- "$work/" || true)
    [ -z "$left" ] || { echo "FAIL: processes left after $signal:"; echo "$left"; exit 1; }
    left=$(find "$TEMP" -mindepth 2) # the user's private folder stays for later counts, empty
    [ -z "$left" ] || { echo "FAIL: files left after $signal:"; echo "$left"; exit 1; }
}
# On a terminal (script gives one): the progress line, rewritten in place and then erased.
mkdir "$work/few"
cp "$work/songs/song-1.mp3" "$work/songs/song-2.mp3" "$work/few/"
XDG_CACHE_HOME=$work/cache-tty PATH=$work/bin:$PATH \
    script -qec "'$prefix/bin/sundrask' --total '$work/few'" /dev/null >"$work/tty"
grep -q $'\rMeasured 0 of 2 songs' "$work/tty" || { od -c "$work/tty" | head; echo "FAIL: no progress line"; exit 1; }
grep -q $'\r *\rTotal music collection time for 2 songs is:' "$work/tty" ||
    { od -c "$work/tty" | tail; echo "FAIL: the progress line was not erased before the total"; exit 1; }

stop_during_count INT 130
stop_during_count TERM 143
echo "SIGINT and SIGTERM stop the count at once and leave nothing behind"
