#!/usr/bin/env bash
# Songs whose length tag lies are measured again as private copies in the temporary folder. On a
# temporary folder far too small for all the copies at once (a 4 MB tmpfs, ten 960 KB songs whose
# tags claim an hour) the copies are made, measured and removed a few at a time: every song is
# counted at its audio's length, exactly as with room to spare, and nothing is left behind. The
# mount lives in a private mount namespace, which needs root.
set -euo pipefail
probe=${SUNDRASK_BINARY_DIR:?}/tests/count_probe
source "$(dirname "$0")/support/private-mounts.sh"
private_mounts_possible "a small temporary folder" || exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset XDG_RUNTIME_DIR # the working folders go into the temporary folder
mkdir "$work/songs" "$work/plain" "$work/temp" "$work/small"
# 60 s at 128 kbit/s: 960 KB of audio.
sox -n -r 44100 -c 2 -C 128 "$work/audio.mp3" synth 60 sine 440
# An ID3v2.3 tag holding only a length frame that claims 3,600,000 ms.
printf 'ID3\x03\x00\x00\x00\x00\x00\x12TLEN\x00\x00\x00\x08\x00\x00\x003600000' > "$work/tag"
liars=() plain=()
for i in 0 1 2 3 4 5 6 7 8 9; do
    cat "$work/tag" "$work/audio.mp3" > "$work/songs/liar $i.mp3"
    cp "$work/audio.mp3" "$work/plain/song $i.mp3"
    liars+=("$work/songs/liar $i.mp3") plain+=("$work/plain/song $i.mp3")
done

# The same audio without the tag, counted with room to spare: the total the liars must give.
XDG_CACHE_HOME=$work/cache-plain TEMP=$work/temp "$probe" "${plain[@]}" > "$work/plain-count"
grep -qx 'Done\.' "$work/plain-count" || { echo "the plain count failed:"; cat "$work/plain-count"; exit 1; }

unshare -m bash -euc '
    small=$1 probe=$2 cache=$3; shift 3
    mount --make-rprivate /
    mount -t tmpfs -o size=4m,mode=0755 tmpfs "$small"
    XDG_CACHE_HOME=$cache TEMP=$small "$probe" "$@"
    # Only the private folder the count made there may stay, and empty.
    left=$(cd "$small" && find . -mindepth 1 ! -path "./sundrask-$(id -u)-??????")
    if [ -n "$left" ]; then echo "working files left behind:"; echo "$left"; exit 1; fi
' bash "$work/small" "$probe" "$work/cache-small" "${liars[@]}" > "$work/small-count"

expected_total=$(sed -n 2p "$work/plain-count")
if [ "$(sed -n 2p "$work/small-count")" != "$expected_total" ]; then
    echo "the count in a small temporary folder gave another total than the audio's $expected_total:"
    cat "$work/small-count"
    exit 1
fi
if ! grep -q '^10 of the 10 songs have a length tag' "$work/small-count" ||
   grep -q 'could not measure\|Application Error\|No space' "$work/small-count"; then
    echo "the count in a small temporary folder reported otherwise:"
    cat "$work/small-count"
    exit 1
fi
echo "PASS: $expected_total"
