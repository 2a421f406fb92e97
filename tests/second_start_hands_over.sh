#!/usr/bin/env bash
# One window per session, with the real program under Xvfb: a second start given an MP3 file, a
# folder and a text file (relative to its own working folder) hands them to the running window
# and ends at once; the window adds the file and the folder, leaves the text file out, and saves
# them when closed. A start without arguments only brings the window forward. A copy killed
# with SIGKILL leaves its socket behind, and the next start takes it over.
set -euo pipefail
with_xvfb=$(dirname "$0")/support/with-private-xvfb.sh
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config HOME=$work XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$XDG_CONFIG_HOME" "$work/music" "$work/album" "$work/elsewhere"
mkdir -m 700 "$XDG_RUNTIME_DIR"
sox -n -r 8000 -c 1 "$work/music/a b.mp3" synth 0.2 sine 440 2>/dev/null
cp "$work/music/a b.mp3" "$work/album/c.mp3"
echo notes > "$work/notes.txt"
settings=$XDG_CONFIG_HOME/Halvorn.conf
value() { sed -n "s/^$1=//p" "$settings" | sed 's/^"\(.*\)"$/\1/'; }

"$with_xvfb" bash -c '
    set -u
    program=$0 work=$1
    windows() { xdotool search --onlyvisible --name "^Sundrask\$" 2>/dev/null | wc -l; }
    wait_for_window() {
        for _ in $(seq 100); do [ "$(windows)" -ge 1 ] && return 0; sleep 0.1; done
        echo "no Sundrask window"; return 1
    }
    # Runs a later start from $work, which must end by itself within 5 seconds.
    later_start() {
        (cd "$work" && timeout 5 "$program" "$@" 2>"$work/later.err")
        local status=$?
        [ $status -eq 124 ] && { echo "a later start did not end: $*"; return 1; }
        return $status
    }
    stop() {
        kill -TERM "$1"
        for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$1" 2>/dev/null && { echo "the window did not close"; kill -9 "$1"; return 1; }
        wait "$1"
    }

    "$program" & first=$!
    wait_for_window || exit 1
    later_start "music/a b.mp3" album/ notes.txt || { echo "hand-over failed:"; cat "$work/later.err"; exit 1; }
    grep -q "notes.txt is neither an MP3 file nor a folder; left out" "$work/later.err" ||
        { echo "the left-out file was not named:"; cat "$work/later.err"; exit 1; }
    later_start || { echo "a start without arguments failed:"; cat "$work/later.err"; exit 1; }
    sleep 0.5
    kill -0 $first || { echo "the first window ended"; exit 1; }
    [ "$(windows)" -eq 1 ] || { echo "$(windows) windows are open"; exit 1; }
    stop $first || exit 1
    ls "$XDG_RUNTIME_DIR"/*.socket >/dev/null 2>&1 && { echo "the socket was left behind"; exit 1; }

    # A copy that crashes leaves its socket; the next start takes the channel over.
    cp "$XDG_CONFIG_HOME/Halvorn.conf" "$work/after-hand-over.conf"
    "$program" & crashed=$!
    wait_for_window || exit 1
    kill -9 $crashed; wait $crashed 2>/dev/null
    ls "$XDG_RUNTIME_DIR"/*.socket >/dev/null || { echo "no socket left by the killed copy"; exit 1; }
    (cd "$work/elsewhere" && "$program" ../album) & second=$!
    wait_for_window || exit 1
    later_start "$work/music/a b.mp3" || { echo "no hand-over after a crash:"; cat "$work/later.err"; exit 1; }
    [ "$(windows)" -eq 1 ] || { echo "$(windows) windows are open"; exit 1; }
    stop $second || exit 1
' "$program" "$work"

sep='||MySeparator12||'
hand_over_files=$(sed -n 's/^Files=//p' "$work/after-hand-over.conf" | sed 's/^"\(.*\)"$/\1/')
hand_over_folders=$(sed -n 's/^ListView3=//p' "$work/after-hand-over.conf" | sed 's/^"\(.*\)"$/\1/')
[ "$hand_over_files" = "$work/music/a b.mp3$sep" ] || { echo "handed over Files=$hand_over_files"; exit 1; }
[ "$hand_over_folders" = "$work/album/;" ] || { echo "handed over ListView3=$hand_over_folders"; exit 1; }
# After the crash: the restored lists, then the start's own folder, then the handed-over file.
[ "$(value Files)" = "$work/music/a b.mp3$sep$work/music/a b.mp3$sep" ] ||
    { echo "after the crash Files=$(value Files)"; exit 1; }
[ "$(value ListView3)" = "$work/album/;$work/album/;" ] ||
    { echo "after the crash ListView3=$(value ListView3)"; exit 1; }
echo "later starts handed their files and folders to the one window"
