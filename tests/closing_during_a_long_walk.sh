#!/usr/bin/env bash
# Starts the real program under Xvfb with many entries of a big folder tree in its folders list,
# starts a long rebuild (the files "Clear List" button), and ends it with SIGTERM, SIGINT and
# SIGHUP in turn, as a session end would, while the walk runs: each time the process must end
# normally and promptly (well before the walk could have finished), and the two lists must be
# saved as the user saw them: the files list emptied by the button, the folders list as it was.
#
# Every wait is for a condition, with a generous bound, so a loaded machine only makes the test
# slower; on a failure it says what it saw and shows the program's own output.
set -euo pipefail
with_xvfb=$(dirname "$0")/support/with-private-xvfb.sh
program=$1
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config HOME=$work
unset QT_QPA_PLATFORM
settings=$XDG_CONFIG_HOME/Halvorn.conf
mkdir -p "$XDG_CONFIG_HOME"

finish() {
    local status=$?
    if [ $status -ne 0 ]; then
        echo "closing_during_a_long_walk failed (status $status)"
        for log in "$work"/program-*.log; do
            [ -s "$log" ] && { echo "--- ${log##*/}:"; cat "$log"; }
        done
        [ -f "$settings" ] && { echo "--- saved settings (first 400 bytes):"; head -c 400 "$settings"; echo; }
    fi
    rm -rf "$work"
}
trap finish EXIT

# 2,000 folders of two songs each, made aside: the tree is moved into place only a second after
# the window shows, once the start-up rebuild (which runs after the window is shown) has found
# nothing to walk, so the long walk is the one the button starts.
aside=$work/aside
for top in $(seq 0 49); do
    for sub in $(seq 0 39); do echo "$aside/d$top/e$sub"; done
done | xargs mkdir -p
find "$aside" -mindepth 2 -type d -print0 | xargs -0 -I{} touch {}/a.mp3 {}/b.mp3
sox -n -r 8000 -c 1 "$work/one.mp3" synth 0.2 sine 440 2>/dev/null || { echo "sox could not make a song"; exit 1; }
tree=$work/tree

sep='||MySeparator12||'
files="$work/one.mp3$sep"
# So many entries that the walk lasts minutes: a program that did not stop it would still be
# walking long after the bound below.
folders=$(for _ in $(seq 1000); do printf '%s/;' "$tree"; done)

value() { sed -n "s/^$1=//p" "$settings" | sed 's/^"\(.*\)"$/\1/'; }

for signal in TERM INT HUP; do
    rm -rf "$tree"
    cat > "$settings" <<INI
[Sundrask]
Snapshot=x
Files="$files"
ListView3="$folders"
INI
    "$with_xvfb" bash -c '
        program=$0 signal=$1 aside=$2 tree=$3 log=$4
        say() { echo "SIG$signal: $*"; }
        elapsed_ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
        # Waits up to $1 seconds for the command after it to succeed.
        wait_for() {
            local bound=$1 since; shift; since=$(date +%s%N)
            until "$@"; do
                [ "$(elapsed_ms $since)" -lt $((bound * 1000)) ] || return 1
                kill -0 $pid 2>/dev/null || return 1
                sleep 0.02
            done
        }
        # Looked up anew before every click: a window found while the program was still setting
        # it up may be replaced by the one it shows.
        window_shown() { wid=$(xdotool search --onlyvisible --name "^Sundrask\$" 2>/dev/null | head -1); [ -n "$wid" ]; }
        # The walk holds a folder of the tree open while it lists it.
        walking() { ls -l /proc/$pid/fd 2>/dev/null | grep -qF -- "$tree/"; }

        "$program" >"$log" 2>&1 & pid=$!
        wait_for 120 window_shown || { say "no Sundrask window within two minutes"; kill -9 $pid; exit 1; }
        sleep 1
        mv "$aside" "$tree"
        # The files "Clear List" button: it rebuilds the resolved list, walking the tree once
        # per folders entry. Clicked again until the walk is seen, should the window not yet
        # take clicks.
        started=no
        for _ in $(seq 12); do
            kill -0 $pid 2>/dev/null || break
            window_shown && xdotool mousemove --window "$wid" 136 230 click 1 2>/dev/null || true
            if wait_for 10 walking; then started=yes; break; fi
        done
        if [ $started = no ]; then
            if kill -0 $pid 2>/dev/null; then say "the walk never started"; kill -9 $pid
            else say "the program ended before the signal"; fi
            mv "$tree" "$aside"; exit 1
        fi
        kill -$signal $pid
        sent=$(date +%s%N)
        # Promptly: the walk it interrupts would last minutes.
        while kill -0 $pid 2>/dev/null; do
            if [ "$(elapsed_ms $sent)" -ge 15000 ]; then
                say "the program was still running 15 s after the signal$(walking && echo ", still walking")"
                kill -9 $pid; mv "$tree" "$aside"; exit 1
            fi
            sleep 0.02
        done
        ended=$(elapsed_ms $sent)
        status=0; wait $pid || status=$?
        mv "$tree" "$aside"
        [ $status -eq 0 ] || { say "the program ended with status $status after $ended ms"; exit 1; }
        say "ended after $ended ms"
    ' "$program" "$signal" "$aside" "$tree" "$work/program-$signal.log" ||
        { echo "SIG$signal: the run under Xvfb failed"; exit 1; }
    [ -z "$(value Files)" ] || { echo "SIG$signal: saved Files=$(value Files)"; exit 1; }
    [ "$(value ListView3)" = "$folders" ] ||
        { echo "SIG$signal: the folders list was not saved as it was (saved $(value ListView3 | wc -c) bytes, expected $(printf '%s' "$folders" | wc -c))"; exit 1; }
done
echo "the program ended promptly during the walk and kept its lists"
