#!/usr/bin/env bash
# A window that is frozen (SIGSTOP, or Ctrl+Z in its terminal) while later starts hand it paths:
# every start ends within its patience, never blocked in connect, and says nothing was handed
# over; once the window runs again (SIGCONT) none of those paths appears. A start that is still
# waiting when the window thaws hands its path over, exactly once.
set -euo pipefail
with_xvfb=$(dirname "$0")/support/with-private-xvfb.sh
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config HOME=$work XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$XDG_CONFIG_HOME" "$work/music"
mkdir -m 700 "$XDG_RUNTIME_DIR"
sox -n -r 8000 -c 1 "$work/music/0.mp3" synth 0.2 sine 440 2>/dev/null
for i in $(seq 1 70); do cp "$work/music/0.mp3" "$work/music/$i.mp3"; done
settings=$XDG_CONFIG_HOME/Halvorn.conf

"$with_xvfb" bash -c '
    set -u
    program=$0 work=$1
    windows() { xdotool search --onlyvisible --name "^Sundrask\$" 2>/dev/null | wc -l; }
    "$program" & window=$!
    for _ in $(seq 100); do [ "$(windows)" -ge 1 ] && break; sleep 0.1; done
    [ "$(windows)" -ge 1 ] || { echo "no Sundrask window"; exit 1; }

    kill -STOP $window
    started=$(date +%s)
    starts=()
    for i in $(seq 1 70); do
        timeout 60 "$program" "$work/music/$i.mp3" 2>"$work/start-$i.err" & starts+=($!)
    done
    failed=0
    for start in "${starts[@]}"; do
        status=0
        wait "$start" || status=$?
        [ $status -eq 124 ] && { echo "a start was still blocked after 60 s"; exit 1; }
        [ $status -ne 0 ] && failed=$((failed + 1))
    done
    elapsed=$(( $(date +%s) - started ))
    [ $failed -eq 70 ] || { echo "$((70 - failed)) of 70 starts succeeded against the frozen window"; exit 1; }
    [ $elapsed -le 45 ] || { echo "the starts took $elapsed s to give up"; exit 1; }
    for i in $(seq 1 70); do
        grep -q "did not answer; nothing was handed over" "$work/start-$i.err" ||
            { echo "start $i said:"; cat "$work/start-$i.err"; exit 1; }
    done
    kill -CONT $window
    sleep 1

    # Frozen again, this time only for a moment of the start'"'"'s patience.
    kill -STOP $window
    timeout 60 "$program" "$work/music/0.mp3" 2>"$work/start-0.err" & thawed=$!
    sleep 3
    kill -CONT $window
    wait $thawed || { echo "the start made before the thaw failed:"; cat "$work/start-0.err"; exit 1; }

    kill -TERM $window
    for _ in $(seq 100); do kill -0 $window 2>/dev/null || break; sleep 0.1; done
    kill -0 $window 2>/dev/null && { echo "the window did not close"; kill -9 $window; exit 1; }
    exit 0
' "$program" "$work"

sep='||MySeparator12||'
files=$(sed -n 's/^Files=//p' "$settings" | sed 's/^"\(.*\)"$/\1/')
[ "$files" = "$work/music/0.mp3$sep" ] || { echo "the window kept Files=$files"; exit 1; }
echo "a frozen window took only the path whose start waited for it, once"
