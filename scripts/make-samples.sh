#!/usr/bin/env bash
# Makes the sample MP3 files shipped in resources/side/Samples: two short spoken texts
# (espeak-ng) and two synthesised pieces (sox), mono, 22.05 kHz, 16 kbit/s, a few KB each.
#
#     scripts/make-samples.sh resources/side/Samples
set -euo pipefail
out=${1:?folder to write the samples into}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

encode() { sox "$1" -r 22050 -c 1 -C 16 "$2"; }

espeak-ng -v en -s 150 -w "$work/welcome.wav" \
    "Welcome to Sundrask."
encode "$work/welcome.wav" "$out/Sample 1 - Welcome.mp3"

espeak-ng -v en -s 160 -w "$work/count.wav" "One, two, three, four, five."
encode "$work/count.wav" "$out/Sample 2 - Counting.mp3"

sox -n -r 22050 -c 1 "$work/chime.wav" synth 0.6 pluck C5 synth 0.6 pluck E5 : \
    synth 1.2 pluck G5 fade 0 1.2 1.0
encode "$work/chime.wav" "$out/Sample 3 - Chime.mp3"

sox -n -r 22050 -c 1 "$work/tone.wav" synth 2.5 sine 440 fade 0.1 2.5 0.4 vol 0.5
encode "$work/tone.wav" "$out/Sample 4 - Tone A440.mp3"
