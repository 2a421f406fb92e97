#!/usr/bin/env bash
# The lists are saved shortly after every change, not only on closing: a window killed with
# SIGKILL after a later start handed it a file, and a window whose X server dies right after
# such a change, leave that file in the saved lists, and the next start restores it.
set -euo pipefail
with_xvfb=$(dirname "$0")/support/with-private-xvfb.sh
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config HOME=$work XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$XDG_CONFIG_HOME" "$work/album"
mkdir -m 700 "$XDG_RUNTIME_DIR"
sox -n -r 8000 -c 1 "$work/a.mp3" synth 0.2 sine 440 2>/dev/null
cp "$work/a.mp3" "$work/b.mp3"
settings=$XDG_CONFIG_HOME/Halvorn.conf
sep='||MySeparator12||'
value() { sed -n "s/^$1=//p" "$settings" 2>/dev/null | sed 's/^"\(.*\)"$/\1/'; }
export -f value
export settings

"$with_xvfb" bash -c '
    set -u
    program=$0 work=$1
    windows() { xdotool search --onlyvisible --name "^Sundrask\$" 2>/dev/null | wc -l; }
    wait_for_window() {
        for _ in $(seq 300); do [ "$(windows)" -ge 1 ] && return 0; sleep 0.1; done
        echo "no Sundrask window within 30 s"; return 1
    }

    # SIGKILL once the change is saved, which must come without closing the window.
    "$program" & window=$!
    wait_for_window || exit 1
    timeout 20 "$program" "$work/a.mp3" "$work/album" || { echo "the hand-over failed"; exit 1; }
    # Both lists, the folders list included.
    saved() { [ -n "$(value Files)" ] && [ -n "$(value ListView3)" ]; }
    for _ in $(seq 300); do saved && break; sleep 0.1; done
    kill -9 $window; wait $window 2>/dev/null
    saved || { echo "the lists were not saved within 30 s of the change"; exit 1; }

    # The next start restores the lists the killed window saved.
    "$program" & window=$!
    wait_for_window || exit 1
    timeout 20 "$program" "$work/b.mp3" || { echo "the second hand-over failed"; exit 1; }
    # The X server dies before the change could be saved the usual way.
    sleep 0.3
    xserver=$(ps -o pid=,comm= --ppid $PPID | awk "\$2 == \"Xvfb\" { print \$1 }")
    [ -n "$xserver" ] || { echo "the X server was not found"; exit 1; }
    kill -9 "$xserver"
    for _ in $(seq 300); do kill -0 $window 2>/dev/null || break; sleep 0.1; done
    kill -0 $window 2>/dev/null && { echo "the window outlived its X server"; kill -9 $window; exit 1; }
    exit 0
' "$program" "$work"

[ "$(value Files)" = "$work/a.mp3$sep$work/b.mp3$sep" ] || { echo "saved Files=$(value Files)"; exit 1; }
[ "$(value ListView3)" = "$work/album/;" ] || { echo "saved ListView3=$(value ListView3)"; exit 1; }
echo "the lists survived SIGKILL and the loss of the X server"
