#!/usr/bin/env bash
# "sundrask --total" as a script uses it, installed into a temporary prefix and run with no
# display: the exact three lines for a small tree (each song once, however it is reached), the
# reports on standard error with every path, the JSON object parsed back, every exit status, a
# song whose name holds a line break, an argument, a song and a folder that are not UTF-8
# (named as left out, by their bytes, with the reason), the remembered lists
# left alone, and the bash completion installed where bash-completion looks.
set -euo pipefail
build=${SUNDRASK_BINARY_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
sundrask=$prefix/bin/sundrask

# A script's environment: no display of any kind, a home, config and cache of its own.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_RUNTIME_DIR
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache TEMP=$work/tmp
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$TEMP"

fail() { echo "FAIL: $*"; exit 1; }
song() { mkdir -p "$(dirname "$1")"; sox -n -r 8000 -c 1 "$1" synth "$2" sine 440 2>/dev/null; }
seconds_of() { sox --i -D "$1"; }
# The three lines for a total in seconds and a number of songs, as the program words them.
expected_lines() {
    python3 - "$1" "$2" <<'EOF'
import sys
total, songs = float(sys.argv[1]), int(sys.argv[2])
whole = int(total)
ms = round((total - whole) * 1000)  # Python rounds half to even, as the program does
if ms == 1000:
    whole, ms = whole + 1, 0
h, m, s = whole // 3600, whole // 60 % 60, whole % 60
print(f"Total music collection time for {songs} songs is:")
print(f"{h}:{m:02d}:{s:02d}.{ms:03d}")
print(f"({h} Hours, {m} Minutes, {s}.{ms:03d} Seconds)")
EOF
}
sum() { python3 -c 'import sys; print(repr(sum(float(x) for x in sys.argv[1:])))' "$@"; }

tree=$work/tree
song "$tree/Album/Disc 1/one.mp3" 1.5
song "$tree/Album/Disc 2/two.mp3" 2.25
song "$tree/Album/three.MP3" 0.75
song "$tree/loose.mp3" 3
newline_song=$tree/Album/$'new\nline.mp3'
song "$newline_song" 1
echo "not really an MP3" > "$tree/notes.txt"
# A remembered list the total must neither count nor change.
song "$work/remembered.mp3" 0.5
printf '[Sundrask]\nFiles=%s\nListView3=%s/\n' "$work/remembered.mp3" "$work" \
    > "$XDG_CONFIG_HOME/Halvorn.conf"
settings_before=$(cat "$XDG_CONFIG_HOME/Halvorn.conf")

# --- The exact output for a folder and a file. --------------------------------------------
good_total=$(sum "$(seconds_of "$tree/Album/Disc 1/one.mp3")" \
                 "$(seconds_of "$tree/Album/Disc 2/two.mp3")" \
                 "$(seconds_of "$tree/Album/three.MP3")" "$(seconds_of "$tree/loose.mp3")" \
                 "$(seconds_of "$newline_song")")
set +e
(cd "$tree" && "$sundrask" --total --quiet Album loose.mp3 >"$work/out" 2>"$work/err")
status=$?
set -e
[ $status -eq 0 ] || { cat "$work/err"; fail "a clean count ended with $status"; }
diff <(expected_lines "$good_total" 5) "$work/out" || fail "the three lines differ"
[ ! -s "$work/err" ] || fail "a clean count reported: $(cat "$work/err")"
[ "$(cat "$XDG_CONFIG_HOME/Halvorn.conf")" = "$settings_before" ] || fail "the lists were changed"
# The user's private folder may stay for later counts, but empty.
left=$(find "$TEMP" -mindepth 2)
[ -z "$left" ] || fail "working files were left in $TEMP: $left"

# --- A song the walk cannot take: the rest is counted, the song named, and the status 1. ----
song "$work/mixed/good.mp3" 1
song "$work/mixed/"$'\xfbsong.mp3' 1
set +e
"$sundrask" --total --quiet "$work/mixed" >"$work/out" 2>"$work/err"
status=$?
set -e
[ $status -eq 1 ] || { cat "$work/err"; fail "a count leaving a song out ended with $status"; }
diff <(expected_lines "$(seconds_of "$work/mixed/good.mp3")" 1) "$work/out" ||
    fail "the total of the songs taken differs"
diff <(printf '%s\n' "sundrask: \$'$work/mixed/\\xfbsong.mp3' has a name that is not valid UTF-8; left out") \
    "$work/err" || fail "standard error when a song is left out"

# --- JSON, --songs, a damaged song, a song reached twice, a left-out argument and one that is
# not UTF-8, and a song and a folder in the tree that are not. --------------------------------
echo "not an MP3 at all" > "$tree/Album/"$'bad\nsong.mp3'
song "$tree/Album/"$'\xfdsong.mp3' 1
song "$tree/"$'dir\xfc/inside.mp3' 1
bad_name=$'\xff\xfename.mp3'
echo "nothing" > "$work/$bad_name"
ln -s "$tree/Album/Disc 1/one.mp3" "$work/one-link.mp3"
set +e
(cd "$work" && "$sundrask" --total --json --songs -- "$tree" "$bad_name" missing.mp3 \
    one-link.mp3 >"$work/out" 2>"$work/err")
status=$?
set -e
[ $status -eq 1 ] || { cat "$work/err"; fail "a count with a damaged song ended with $status"; }
python3 -m json.tool "$work/out" >/dev/null || fail "standard output is not JSON: $(cat "$work/out")"
python3 - "$work/out" "$tree" "$work" "$good_total" <<'EOF' || fail "the JSON object is wrong"
import base64, json, sys
result = json.load(open(sys.argv[1]))
tree, work, total = sys.argv[2], sys.argv[3], float(sys.argv[4])
assert list(result) == ["songs", "seconds", "clock", "words", "not_measured", "overruled",
                        "repeated", "left_out", "durations"], list(result)
assert result["songs"] == 6, result["songs"]
assert abs(result["seconds"] - total) < 0.0006, (result["seconds"], total)
bad = tree + "/Album/bad\nsong.mp3"
assert result["not_measured"] == [bad], result["not_measured"]
assert result["overruled"] == [], result["overruled"]
# The file argument is listed first, so the song counts under the link's path.
assert result["repeated"] == [{"path": tree + "/Album/Disc 1/one.mp3",
                               "counted_as": work + "/one-link.mp3"}], result["repeated"]
left = result["left_out"]
assert len(left) == 4, left
assert base64.b64decode(left[0]["path"]["base64"]) == b"\xff\xfename.mp3", left[0]
assert left[0]["reason"] == "has a name that is not valid UTF-8", left[0]
assert left[1]["path"] == "missing.mp3" and left[1]["reason"], left[1]
# Then what the walk of the tree left out: its folders first, then its songs.
not_utf8 = "has a name that is not valid UTF-8"
assert [(base64.b64decode(entry["path"]["base64"]), entry["reason"]) for entry in left[2:]] == [
    (tree.encode() + b"/dir\xfc", not_utf8),
    (tree.encode() + b"/Album/\xfdsong.mp3", not_utf8)], left[2:]
durations = {d["path"]: d["seconds"] for d in result["durations"]}
assert durations[bad] is None
assert tree + "/Album/new\nline.mp3" in durations
assert abs(sum(s for s in durations.values() if s is not None) - total) < 0.003
EOF

# The same in text: every report on standard error, unusual paths quoted as bash quotes them.
set +e
(cd "$work" && "$sundrask" --total --quiet -- "$tree" "$bad_name" one-link.mp3 \
    >"$work/out" 2>"$work/err")
status=$?
set -e
[ $status -eq 1 ] || fail "text mode with a damaged song ended with $status"
grep -qF "SoX could not measure 1 of the 6 songs:" "$work/err" || { cat "$work/err"; fail "no report"; }
grep -qxF "\$'$tree/Album/bad\\nsong.mp3'" "$work/err" || { cat "$work/err"; fail "the damaged song's path"; }
grep -qF "\$'\\xff\\xfename.mp3'" "$work/err" || { cat "$work/err"; fail "the non-UTF-8 argument"; }
for path in "$tree/dir\\xfc" "$tree/Album/\\xfdsong.mp3"; do
    grep -qxF "sundrask: \$'$path' has a name that is not valid UTF-8; left out" "$work/err" ||
        { cat "$work/err"; fail "the non-UTF-8 path $path in the tree"; }
done
repeat_report=$(grep -A1 -xF "1 songs are listed more than once; each was counted once." "$work/err") ||
    { cat "$work/err"; fail "no report of the song reached twice"; }
[ "$(sed -n 2p <<<"$repeat_report")" = "$tree/Album/Disc 1/one.mp3 (counted as $work/one-link.mp3)" ] ||
    fail "the song reached twice: $repeat_report"
[ "$(sed -n 1p "$work/out")" = "Total music collection time for 6 songs is:" ] || fail "first line"

# --- Exit status 2: usage, nothing found, no SoX. -------------------------------------------
expect_status() {
    local wanted=$1; shift
    set +e; "$@" >"$work/out" 2>"$work/err"; local got=$?; set -e
    [ $got -eq "$wanted" ] || { cat "$work/err"; fail "$* ended with $got, not $wanted"; }
    [ -s "$work/err" ] || fail "$* gave no reason"
}
expect_status 2 "$sundrask" --total
expect_status 2 "$sundrask" --total --no-such-option "$tree"
mkdir -p "$work/empty"
expect_status 2 "$sundrask" --total "$work/empty"
[ ! -s "$work/out" ] || fail "a count of nothing wrote on standard output"
rm -rf "$XDG_CACHE_HOME"
expect_status 2 env PATH=/nonexistent "$sundrask" --total "$tree/loose.mp3"
grep -qi sox "$work/err" || fail "no word of SoX: $(cat "$work/err")"

# --- Help, man page, completion. --------------------------------------------------------------
help=$("$sundrask" --help)
grep -q -- '--total' <<<"$help" || fail "--help does not name --total"
completion=$(pkg-config --define-variable=datadir="$prefix/share" --variable=completionsdir bash-completion)/sundrask
[ -f "$completion" ] || fail "no completion file at $completion"
completions=$(bash -c '
    source /usr/share/bash-completion/bash_completion; source "$1"
    COMP_WORDS=(sundrask --total --); COMP_CWORD=2; COMP_LINE="sundrask --total --"
    COMP_POINT=${#COMP_LINE}; _sundrask sundrask -- --total; echo "${COMPREPLY[*]}"' _ "$completion")
[[ " $completions " == *" --json "* ]] || fail "completion offers: $completions"
echo "sundrask --total: output, reports, JSON, exit statuses and completion as documented"
