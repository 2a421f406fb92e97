#!/usr/bin/env bash
# Starts the real program twice under Xvfb with its own settings folder, each time ending it
# with SIGTERM as a session end would, and checks that the lists it restored at the second
# start are the ones it saved at the first close: a vanished file is dropped, a folder whose
# name holds ";" stays one entry, and the first start records the sample list.
set -euo pipefail
with_xvfb=$(dirname "$0")/support/with-private-xvfb.sh
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config HOME=$work
unset QT_QPA_PLATFORM
settings=$XDG_CONFIG_HOME/Halvorn.conf

music=$work/music
mkdir -p "$music/Live;Set" "$XDG_CONFIG_HOME"
sox -n -r 8000 -c 1 "$music/a.mp3" synth 0.2 sine 440 2>/dev/null
cp "$music/a.mp3" "$music/b c.mp3"
sep='||MySeparator12||'
cat > "$settings" <<INI
[Sundrask]
Files="$music/a.mp3$sep$music/gone.mp3$sep$music/b c.mp3$sep"
ListView3="$music/;$music/Live;;Set/;"
INI

# Runs the program until its window shows, then ends it with SIGTERM and waits for it to exit.
run_once() {
    "$with_xvfb" bash -c '
        "$0" & pid=$!
        for _ in $(seq 100); do
            sleep 0.1
            xwininfo -root -tree 2>/dev/null | grep -q "\"Sundrask\"" && break
        done
        xwininfo -root -tree | grep -q "\"Sundrask\"" || { echo "no Sundrask window"; kill -9 $pid; exit 1; }
        sleep 0.3
        kill -TERM $pid
        for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
        if kill -0 $pid 2>/dev/null; then echo "program did not end on SIGTERM"; kill -9 $pid; exit 1; fi
        wait $pid
    ' "$program"
}

# A value as stored, without the quotes the settings file puts around texts holding ";".
value() { sed -n "s/^$1=//p" "$settings" | sed 's/^"\(.*\)"$/\1/'; }

expected_files="$music/a.mp3$sep$music/b c.mp3$sep"
expected_folders="$music/;$music/Live;;Set/;"

run_once
first_files=$(value Files)
first_folders=$(value ListView3)
first_snapshot=$(value Snapshot)
[ "$first_files" = "$expected_files" ] || { echo "first close saved Files=$first_files"; exit 1; }
[ "$first_folders" = "$expected_folders" ] || { echo "first close saved ListView3=$first_folders"; exit 1; }
[ -n "$first_snapshot" ] || { echo "the first start recorded no sample list"; exit 1; }

run_once
[ "$(value Files)" = "$expected_files" ] || { echo "second close saved Files=$(value Files)"; exit 1; }
[ "$(value ListView3)" = "$expected_folders" ] || { echo "second close saved ListView3=$(value ListView3)"; exit 1; }
[ "$(value Snapshot)" = "$first_snapshot" ] || { echo "the sample list was recorded again"; exit 1; }
echo "lists survived two restarts"
