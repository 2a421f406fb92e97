#!/usr/bin/env bash
# One window per user and display on the set-ups that used to give two, each with the real
# program under Xvfb: a later start hands its file to the window that runs, and the window
# saves it. The set-ups: the later start names the display "unix:N" where the window has ":N";
# XDG_RUNTIME_DIR unset and a temporary folder of 82 characters (the socket's path is longer
# than a socket address may be); XDG_RUNTIME_DIR on a read-only mount (in a private mount
# namespace, where the machine allows one); and a socket file removed while the window runs,
# which the window replaces, while a start that finds no socket beside a frozen window says so
# at once.
set -euo pipefail
with_xvfb=$(dirname "$0")/support/with-private-xvfb.sh
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY TEMP TMPDIR XDG_RUNTIME_DIR
sox -n -r 8000 -c 1 "$work/a.mp3" synth 0.2 sine 440 2>/dev/null
sep='||MySeparator12||'

# Opens the window, runs a later start with the file (in the environment the set-up gives it),
# checks that one window is open, closes it and checks what it saved.
#   one_window <set-up> [VARIABLE=value...]   variables for both starts
one_window() {
    local setup=$1
    shift
    mkdir -p "$work/$setup/config"
    env HOME="$work/$setup" XDG_CONFIG_HOME="$work/$setup/config" "$@" \
        "$with_xvfb" bash -c '
        set -u
        program=$0 work=$1 setup=$2
        windows() { xdotool search --onlyvisible --name "^Sundrask\$" 2>/dev/null | wc -l; }
        "$program" 2>"$work/$setup/first.err" & first=$!
        for _ in $(seq 100); do [ "$(windows)" -ge 1 ] && break; sleep 0.1; done
        [ "$(windows)" -ge 1 ] || { echo "$setup: no Sundrask window"; cat "$work/$setup/first.err"; exit 1; }
        later=(env)
        case $setup in
        two-names) later=(env DISPLAY="unix:${DISPLAY#:}") ;;
        removed-socket)
            socket=$(ls "$XDG_RUNTIME_DIR"/*.socket)
            kill -STOP $first
            rm "$socket"
            started=$(date +%s)
            if timeout 20 "$program" "$work/a.mp3" 2>"$work/$setup/frozen.err"; then
                echo "$setup: a start handed over to a frozen window without a socket"; exit 1
            fi
            [ $(( $(date +%s) - started )) -le 5 ] || { echo "$setup: the start did not say so at once"; exit 1; }
            grep -q "does not listen on $socket; nothing was handed over" "$work/$setup/frozen.err" ||
                { echo "$setup: the start said:"; cat "$work/$setup/frozen.err"; exit 1; }
            kill -CONT $first
            for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
            [ -S "$socket" ] || { echo "$setup: the window did not listen again"; exit 1; }
            ;;
        esac
        "${later[@]}" timeout 20 "$program" "$work/a.mp3" 2>"$work/$setup/later.err" ||
            { echo "$setup: the hand-over failed:"; cat "$work/$setup/later.err"; exit 1; }
        sleep 0.5
        [ "$(windows)" -eq 1 ] || { echo "$setup: $(windows) windows are open"; exit 1; }
        kill -0 $first || { echo "$setup: the first window ended"; exit 1; }
        kill -TERM $first
        for _ in $(seq 100); do kill -0 $first 2>/dev/null || break; sleep 0.1; done
        kill -0 $first 2>/dev/null && { echo "$setup: the window did not close"; kill -9 $first; exit 1; }
        exit 0
    ' "$program" "$work" "$setup"
    local files
    files=$(sed -n 's/^Files=//p' "$work/$setup/config/Halvorn.conf" | sed 's/^"\(.*\)"$/\1/')
    [ "$files" = "$work/a.mp3$sep" ] || { echo "$setup: the window saved Files=$files"; exit 1; }
}

one_window two-names

long=$work/$(printf 't%.0s' $(seq $((82 - ${#work} - 1))))
mkdir "$long"
[ ${#long} -eq 82 ] || { echo "the temporary folder is ${#long} characters long"; exit 1; }
one_window long-temp TEMP="$long"

mkdir -m 700 "$work/runtime"
one_window removed-socket XDG_RUNTIME_DIR="$work/runtime"

source "$(dirname "$0")/support/private-mounts.sh"
if private_mounts_possible "a read-only runtime folder"; then
    mkdir "$work/read-only-mount"
    export -f one_window
    export work program with_xvfb sep
    unshare -m bash -euc '
        mount --make-rprivate /
        mount -t tmpfs -o mode=0700 tmpfs "$work/read-only-mount"
        mount -o remount,ro "$work/read-only-mount"
        one_window read-only-runtime XDG_RUNTIME_DIR="$work/read-only-mount" TEMP="$work"
    '
    grep -q "XDG_RUNTIME_DIR is not used: .*Read-only file system" "$work/read-only-runtime/first.err" ||
        { echo "read-only-runtime: the window said:"; cat "$work/read-only-runtime/first.err"; exit 1; }
fi
echo "one window on every set-up"
