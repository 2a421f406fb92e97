#!/usr/bin/env bash
# A real drag from another program under Xvfb: a small drag source offers a folder and a file
# as text/uri-list, the mouse carries them onto the running window's files list and lets go.
# The program is then ended with SIGTERM, which saves its lists, and the saved files list must
# hold the folder's files and the single file; the source must have been told "copy".
set -euo pipefail
with_xvfb=$(dirname "$0")/support/with-private-xvfb.sh
program=$1
source_program=${SUNDRASK_BINARY_DIR:?}/tests/drag_source
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config HOME=$work
unset QT_QPA_PLATFORM
settings=$XDG_CONFIG_HOME/Halvorn.conf
mkdir -p "$XDG_CONFIG_HOME"
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/install-deps.sh)"; exit 1; }

music="$work/My Music"
mkdir -p "$music"
touch "$music/a.mp3" "$music/cover.jpg" "$music/~tmp.mp3" "$work/single.mp3"

"$with_xvfb" bash -c '
    set -u
    program=$1 source_program=$2 work=$3; shift 3
    wait_for_window() {
        for _ in $(seq 100); do
            xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
            sleep 0.1
        done
        echo "no window \"$1\""; return 1
    }
    "$program" & pid=$!
    wait_for_window Sundrask || { kill -9 $pid; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$(xdotool search --name "^Sundrask\$" | head -1)")"
    "$source_program" "$@" > "$work/action" & source_pid=$!
    wait_for_window "drag source" || { kill -9 $pid $source_pid; exit 1; }
    sleep 0.3

    # Press on the source, travel in steps onto the files list, let go there.
    xdotool mousemove 40 40 mousedown 1
    sleep 0.2
    target_x=$((X + 100)) target_y=$((Y + 60))
    for i in $(seq 1 10); do
        xdotool mousemove $((40 + (target_x - 40) * i / 10)) $((40 + (target_y - 40) * i / 10))
        sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
    for _ in $(seq 50); do [ -s "$work/action" ] && break; sleep 0.1; done
    [ -s "$work/action" ] || echo "the drag never ended"

    # The source stays up like a file manager: the program reads the dragged data after the
    # drop and walks the folder after answering it.
    sleep 0.5
    kill $source_pid
    kill -TERM $pid
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then echo "program did not end on SIGTERM"; kill -9 $pid; exit 1; fi
    wait $pid
' bash "$program" "$source_program" "$work" "$music" "$work/single.mp3"

action=$(cat "$work/action")
[ "$action" = copy ] || { echo "the source was told \"$action\", not \"copy\""; exit 1; }
sep='||MySeparator12||'
saved=$(sed -n 's/^Files=//p' "$settings" | sed 's/^"\(.*\)"$/\1/')
expected="$music/a.mp3$sep$music/cover.jpg$sep$work/single.mp3$sep"
[ "$saved" = "$expected" ] || { cat "$settings"; echo "saved Files=$saved"; echo "expected    $expected"; exit 1; }
echo "the dragged folder's files and the dragged file were added"
