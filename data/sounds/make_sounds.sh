#!/bin/bash
# Synthesises the six sound cues of this folder with sox and encodes them to
# MP3 with lame (Debian packages sox and lame). The output is committed; the
# build never runs this.
#
#   bash data/sounds/make_sounds.sh
#
# Every cue is mono, 44.1 kHz, 64 kbit/s, a fraction of a second long. The
# client plays them at a quarter of full volume, so they are normalised close
# to full scale here. sox runs in repeatable mode (-R), so the noise in the
# move cue is the same on every run and so are the files.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for tool in sox lame; do
  command -v "$tool" >/dev/null || { echo "make_sounds: $tool is missing (apt-get install $tool)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

RATE=44100
SOX=(sox -R -q)

calc() { awk "BEGIN { print $1 }"; }

# note OUT FREQ LENGTH DELAY [LEVEL]: a soft bell-like note (fundamental with
# two weaker overtones), a 5 ms attack and a logarithmic decay over LENGTH,
# preceded by DELAY seconds of silence.
note() {
  local out="$1" f="$2" len="$3" delay="$4" level="${5:-1.0}"
  "${SOX[@]}" -n -r "$RATE" -c 3 "$work/tmp3.wav" \
    synth "$len" sine "$f" sine "$(calc "$f * 2")" sine "$(calc "$f * 3.01")"
  "${SOX[@]}" "$work/tmp3.wav" -c 1 "$out" remix 1v0.62,2v0.24,3v0.08 \
    fade l 0.005 "$len" "$(calc "$len - 0.005")" vol "$level" pad "$delay"
}

# mix OUT IN...: sums the inputs and normalises the result to -1 dBFS.
mix() {
  local out="$1"; shift
  if [ "$#" -eq 1 ]; then
    "${SOX[@]}" "$1" "$out" gain -n -1
  else
    "${SOX[@]}" -m "$@" "$out" gain -n -1
  fi
}

encode() {
  lame --quiet -m m -b 64 -q 2 --noreplaygain "$work/$1.wav" "$here/$1.mp3"
}

# move: a piece set down on wood. A short knock of the block's two main
# resonances, a low thump of the board under it, and a few milliseconds of
# filtered noise for the contact click.
"${SOX[@]}" -n -r "$RATE" -c 1 "$work/m1.wav" synth 0.11 sine 1180 fade l 0.001 0.11 0.108 vol 0.8
"${SOX[@]}" -n -r "$RATE" -c 1 "$work/m2.wav" synth 0.05 sine 2730 fade l 0.001 0.05 0.049 vol 0.35
"${SOX[@]}" -n -r "$RATE" -c 1 "$work/m3.wav" synth 0.07 sine 190 fade l 0.002 0.07 0.068 vol 0.9
"${SOX[@]}" -n -r "$RATE" -c 1 "$work/m4.wav" synth 0.012 pinknoise highpass 1500 fade l 0 0.012 0.011 vol 0.9
mix "$work/move0.wav" "$work/m1.wav" "$work/m2.wav" "$work/m3.wav" "$work/m4.wav"
"${SOX[@]}" "$work/move0.wav" "$work/move.wav" lowpass 6000 pad 0 0.04 gain -n -1

# pass: two soft, equal tones, the second a step lower, like a quiet "ding-dong".
note "$work/p1.wav" 659.26 0.22 0.00
note "$work/p2.wav" 523.25 0.30 0.16
mix "$work/pass.wav" "$work/p1.wav" "$work/p2.wav"

# illegal: a low, short buzz: two detuned sawtooths beating, muffled.
"${SOX[@]}" -n -r "$RATE" -c 2 "$work/i2.wav" synth 0.26 sawtooth 98 sawtooth 103.5
"${SOX[@]}" "$work/i2.wav" -c 1 "$work/i1.wav" remix 1v0.5,2v0.5 lowpass 700 lowpass 900 \
  fade t 0.01 0.26 0.06
mix "$work/illegal.wav" "$work/i1.wav"

# begin: a rising chime, C major arpeggio up to the octave.
note "$work/b1.wav" 523.25 0.50 0.00 0.9
note "$work/b2.wav" 659.26 0.50 0.09 0.9
note "$work/b3.wav" 783.99 0.50 0.18 0.9
note "$work/b4.wav" 1046.50 0.70 0.27 1.0
mix "$work/begin.wav" "$work/b1.wav" "$work/b2.wav" "$work/b3.wav" "$work/b4.wav"

# ready: a shorter, gentler rise of a fourth, so it is not taken for begin.
note "$work/r1.wav" 587.33 0.30 0.00 0.8
note "$work/r2.wav" 783.99 0.45 0.11 1.0
mix "$work/ready.wav" "$work/r1.wav" "$work/r2.wav"

# gameover: a closing cadence, a G major chord resolving to C major.
note "$work/g1.wav" 392.00 0.40 0.00 0.8
note "$work/g2.wav" 493.88 0.40 0.00 0.7
note "$work/g3.wav" 587.33 0.40 0.00 0.7
note "$work/g4.wav" 261.63 0.85 0.32 0.8
note "$work/g5.wav" 329.63 0.85 0.32 0.7
note "$work/g6.wav" 392.00 0.85 0.32 0.7
note "$work/g7.wav" 523.25 0.85 0.32 0.8
mix "$work/gameover.wav" "$work/g1.wav" "$work/g2.wav" "$work/g3.wav" \
  "$work/g4.wav" "$work/g5.wav" "$work/g6.wav" "$work/g7.wav"

for cue in begin gameover illegal move pass ready; do
  encode "$cue"
done
