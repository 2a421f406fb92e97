#!/usr/bin/env bash
# Starts the real program under Xvfb with many entries of a big folder tree in its folders list,
# starts a long rebuild (the files "Clear List" button), and ends it with SIGTERM, SIGINT and
# SIGHUP in turn, as a session end would, while the walk runs: each time the process must be
# gone within a second, having ended normally, and the two lists must be saved as the user saw
# them: the files list emptied by the button, the folders list as it was.
set -euo pipefail
with_xvfb=$(dirname "$0")/support/with-private-xvfb.sh
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config HOME=$work
unset QT_QPA_PLATFORM
settings=$XDG_CONFIG_HOME/Halvorn.conf
mkdir -p "$XDG_CONFIG_HOME"

# 2,000 folders of two songs each, made aside: the tree is moved into place only once the
# window shows, so the start-up rebuild has nothing to walk and the long walk is the one the
# button starts.
aside=$work/aside
for top in $(seq 0 49); do
    for sub in $(seq 0 39); do echo "$aside/d$top/e$sub"; done
done | xargs mkdir -p
find "$aside" -mindepth 2 -type d -print0 | xargs -0 -I{} touch {}/a.mp3 {}/b.mp3
sox -n -r 8000 -c 1 "$work/one.mp3" synth 0.2 sine 440 2>/dev/null
tree=$work/tree

sep='||MySeparator12||'
files="$work/one.mp3$sep"
# Enough entries that the walk lasts seconds even on a fast machine.
folders=$(for _ in $(seq 150); do printf '%s/;' "$tree"; done)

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
        program=$0 signal=$1 aside=$2 tree=$3
        "$program" & pid=$!
        for _ in $(seq 100); do
            sleep 0.1
            wid=$(xdotool search --name "^Sundrask\$" 2>/dev/null | head -1) && [ -n "$wid" ] && break
        done
        [ -n "${wid:-}" ] || { echo "no Sundrask window"; kill -9 $pid; exit 1; }
        sleep 0.3
        mv "$aside" "$tree"
        # The files "Clear List" button: it rebuilds the resolved list, walking the tree once
        # per folders entry.
        xdotool mousemove --window "$wid" 136 230 click 1
        sleep 0.5
        kill -0 $pid 2>/dev/null || { echo "the program ended before the signal"; exit 1; }
        kill -$signal $pid
        sent=$(date +%s%N)
        while kill -0 $pid 2>/dev/null; do
            if [ $(( ($(date +%s%N) - sent) / 1000000 )) -ge 1000 ]; then
                echo "SIG$signal: the program was still running a second after it"
                kill -9 $pid; mv "$tree" "$aside"; exit 1
            fi
            sleep 0.02
        done
        ended=$(( ($(date +%s%N) - sent) / 1000000 ))
        status=0; wait $pid || status=$?
        mv "$tree" "$aside"
        [ $status -eq 0 ] || { echo "SIG$signal: the program ended with status $status"; exit 1; }
        echo "SIG$signal: ended after $ended ms"
    ' "$program" "$signal" "$aside" "$tree"
    [ -z "$(value Files)" ] || { echo "SIG$signal: saved Files=$(value Files)"; exit 1; }
    [ "$(value ListView3)" = "$folders" ] || { echo "SIG$signal: saved ListView3=$(value ListView3)"; exit 1; }
done
echo "the program ended promptly during the walk and kept its lists"
