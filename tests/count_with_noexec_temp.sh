#!/usr/bin/env bash
# A temporary folder mounted "noexec" refuses to run the staged copy of SoX: the count runs the
# installed SoX instead and gives the same total, with "Done.", as in an ordinary temporary
# folder. The mount lives in a private mount namespace, which needs root.
set -euo pipefail
probe=${SUNDRASK_BINARY_DIR:?}/tests/count_probe
source "$(dirname "$0")/support/private-mounts.sh"
private_mounts_possible "a noexec temporary folder" || exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset XDG_RUNTIME_DIR # the working folders go into the temporary folder
mkdir "$work/songs" "$work/temp" "$work/noexec"
sox -n -r 44100 -c 2 "$work/songs/a b.mp3" synth 2.35 sine 440
sox -n -r 22050 -c 1 "$work/songs/it's.mp3" synth 1.1 sine 330
songs=("$work/songs/a b.mp3" "$work/songs/it's.mp3")

# Each count with a cache of its own: the second must measure with SoX too, not remember.
XDG_CACHE_HOME=$work/cache-ordinary TEMP=$work/temp "$probe" "${songs[@]}" > "$work/ordinary"
grep -q '^Done\.$' "$work/ordinary" || { echo "the ordinary count failed:"; cat "$work/ordinary"; exit 1; }

unshare -m bash -euc '
    noexec=$1 probe=$2 cache=$3; shift 3
    mount --make-rprivate /
    mount -t tmpfs -o noexec,nosuid,nodev,mode=0755 tmpfs "$noexec"
    # The mount must really refuse to run what is written into it.
    printf "#!/bin/sh\nexit 0\n" > "$noexec/check" && chmod 0755 "$noexec/check"
    if "$noexec/check" 2>/dev/null; then echo "the noexec mount runs programs"; exit 1; fi
    rm "$noexec/check"
    XDG_CACHE_HOME=$cache TEMP=$noexec "$probe" "$@"
    # Only the private folder the count made there may stay, and empty.
    left=$(cd "$noexec" && find . -mindepth 1 ! -path "./sundrask-$(id -u)-??????")
    if [ -n "$left" ]; then echo "working files left behind:"; echo "$left"; exit 1; fi
' bash "$work/noexec" "$probe" "$work/cache-noexec" "${songs[@]}" > "$work/noexec-count"

if ! cmp -s "$work/ordinary" "$work/noexec-count"; then
    echo "the count in a noexec temporary folder differs:"
    diff "$work/ordinary" "$work/noexec-count" || true
    exit 1
fi
echo "PASS: $(sed -n 2p "$work/noexec-count")"
