#!/usr/bin/env bash
# Times "sundrask --total" on many new songs against SoX itself measuring the same songs in one
# process ("sox --i -D" given every song), then "sundrask --total" again with every song
# remembered. Rounds alternate which of the first two goes first; each new-songs round gets an
# empty duration cache. Prints each round and the best of each, with the load average, for the
# machine may be shared.
#
#   bench/total/bench_total.sh PROGRAM [songs=10000] [rounds=3]
#
# PROGRAM is the built or installed sundrask. The songs are copies of one 3 s stereo song.
set -euo pipefail
program=${1:?usage: bench_total.sh PROGRAM [songs] [rounds]}
songs=${2:-10000}
rounds=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/songs" "$work/tmp"
export TEMP=$work/tmp
unset DISPLAY WAYLAND_DISPLAY

sox -n -r 44100 -c 2 "$work/first.mp3" synth 3 sine 440
for i in $(seq -w 1 "$songs"); do cp "$work/first.mp3" "$work/songs/song-$i.mp3"; done
mapfile -t paths < <(find "$work/songs" -name '*.mp3' | sort)

seconds() { # runs the command, prints its wall time in seconds
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
}
total_new() {
    rm -rf "$work/cache"
    XDG_CACHE_HOME=$work/cache seconds "$program" --total --quiet "$work/songs"
}
sox_once() { seconds sox --i -D "${paths[@]}"; }

# The same total from both, first of all.
XDG_CACHE_HOME=$work/check "$program" --total --json --quiet "$work/songs" >"$work/total.json"
expected=$(sox --i -D "${paths[@]}" | awk '{ s += $1 } END { printf "%.3f", s }')
echo "songs: $songs; sundrask total $(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["seconds"])' "$work/total.json") s, sox sum $expected s"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

best_total=999999 best_sox=999999 best_remembered=999999
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }
for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then t=$(total_new); s=$(sox_once); else s=$(sox_once); t=$(total_new); fi
    # Every song remembered: the cache the new-songs count just filled.
    r=$(XDG_CACHE_HOME=$work/cache seconds "$program" --total --quiet "$work/songs")
    printf 'round %d: --total new %.2f s, sox --i -D in one process %.2f s, --total remembered %.2f s\n' \
        "$round" "$t" "$s" "$r"
    best_total=$(min "$best_total" "$t") best_sox=$(min "$best_sox" "$s")
    best_remembered=$(min "$best_remembered" "$r")
done
printf 'best: --total new %.2f s, sox one process %.2f s (ratio %.2f), --total remembered %.2f s\n' \
    "$best_total" "$best_sox" "$(awk -v a="$best_total" -v b="$best_sox" 'BEGIN { print a / b }')" \
    "$best_remembered"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
