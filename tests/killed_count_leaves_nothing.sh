#!/usr/bin/env bash
# A copy of the program killed during a count (SIGKILL, as the OOM killer sends it) leaves no
# process of its batch running, with one interpreter or several; the next count removes the
# working folders the killed ones left, but never the folder of a count that still runs.
set -euo pipefail
probe=${SUNDRASK_BINARY_DIR:?}/tests/count_probe
work=$(mktemp -d)
probes=()
groups=()
cleanup() {
    for pid in "${probes[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    # What a failing run left of the batches it killed.
    for group in "${groups[@]}"; do kill -KILL -- "-$group" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/temp" "$work/bin" "$work/songs"
export TEMP=$work/temp XDG_CACHE_HOME=$work/cache
unset TMPDIR XDG_RUNTIME_DIR

# A SoX that passes the trial, then notes its pid and "measures" for good.
cat > "$work/bin/sox" <<'EOF'
#!/bin/sh
[ "$1" = --version ] && { echo "SoX v14"; exit 0; }
echo $$ >> "$SOX_PIDS"
exec sleep 300
EOF
chmod 0755 "$work/bin/sox"
for name in a b c; do sox -n -r 8000 -c 1 "$work/songs/$name.mp3" synth 1.5 sine 440; done

# The process group of a process, and the live processes of a group (zombies have ended) as
# "pid name" lines; the name may hold spaces, so the fields are counted after it.
group_of() { sed 's/^.*) //' "/proc/$1/stat" | cut -d' ' -f3; }
members() {
    for stat in /proc/[0-9]*/stat; do
        line=$(cat "$stat" 2>/dev/null) || continue
        set -- ${line##*) }
        [ "$3" = "$group" ] && [ "$1" != Z ] && echo "${line%%) *})"
    done
    return 0
}
count_folders() { find "$TEMP" -mindepth 2 -maxdepth 2 -name 'count-*' | sort; }
wait_for_sox() { # the file SoX notes its pid in
    for _ in $(seq 1 300); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    echo "the count never reached SoX"
    exit 1
}

# Killed while SoX measures: one song is one interpreter, three are several (one per core).
killed_folders=()
for songs in 1 3; do
    pids=$work/sox-$songs
    before=$(count_folders)
    SOX_PIDS=$pids PATH=$work/bin:$PATH "$probe" $(ls "$work"/songs/*.mp3 | head -n "$songs") \
        > /dev/null &
    probe_pid=$!
    probes+=("$probe_pid")
    wait_for_sox "$pids"
    sleep 0.5 # every interpreter under way
    group=$(group_of "$(head -n 1 "$pids")")
    groups+=("$group")
    [ "$(members | wc -l)" -ge 2 ] || { echo "no batch running:"; members; exit 1; }
    kill -KILL "$probe_pid"
    wait "$probe_pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
        [ -z "$(members)" ] && break
        sleep 0.1
    done
    if [ -n "$(members)" ]; then
        echo "the batch of a killed count ($songs songs) still runs:"
        members
        exit 1
    fi
    folder=$(comm -13 <(echo "$before") <(count_folders))
    [ -n "$folder" ] && [ -f "$folder/sox" ] || { echo "the killed count left no folder?"; exit 1; }
    killed_folders+=("$folder")
done

# A count that still runs while the next one starts.
SOX_PIDS=$work/sox-running PATH=$work/bin:$PATH "$probe" "$work/songs/a.mp3" > /dev/null &
running_pid=$!
probes+=("$running_pid")
wait_for_sox "$work/sox-running"
running_folder=$(count_folders | grep -vxF -f <(printf '%s\n' "${killed_folders[@]}"))

# The next count, with the real SoX, gives its total and removes what the killed ones left.
"$probe" "$work/songs/b.mp3" > "$work/next"
grep -qx 'Done.' "$work/next" || { echo "the next count failed:"; cat "$work/next"; exit 1; }
grep -qx "Total music collection time for 1 songs is:" "$work/next" || { echo "no total:"; cat "$work/next"; exit 1; }
left=$(count_folders)
if [ "$left" != "$running_folder" ]; then
    echo "after the next count, expected only the running count's folder $running_folder, found:"
    echo "$left"
    exit 1
fi
kill -0 "$running_pid" || { echo "the running count ended"; exit 1; }

# Once that one is killed too, the next count leaves no working folder at all.
kill -KILL "$running_pid"
wait "$running_pid" 2>/dev/null || true
"$probe" "$work/songs/c.mp3" > "$work/last"
grep -qx 'Done.' "$work/last" || { echo "the last count failed:"; cat "$work/last"; exit 1; }
[ -z "$(count_folders)" ] || { echo "working folders left:"; count_folders; exit 1; }
echo "PASS: no process and no working folder outlived the killed counts"
