#!/usr/bin/env bash
# Regenerates the module's prompt and signal sounds into assets/sounds/.
# The waves are committed; the build never runs this. Needs espeak-ng and sox
# (scripts/install-deps --authoring). Output is byte-for-byte the same on every run:
# espeak-ng is deterministic, and sox runs repeatable (-R) without dither (-D).
#
#   tools/sounds/make-sounds.sh [OUTDIR]     default: assets/sounds of this repository
set -euo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$repo/assets/sounds}"
mkdir -p "$out"

for tool in espeak-ng sox; do
  if ! command -v "$tool" >/dev/null; then
    echo "make-sounds: $tool is missing; run scripts/install-deps --authoring" >&2
    exit 1
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every file: mono, 22050 Hz, 16-bit signed PCM, peak at -3 dBFS.
format=(-r 22050 -c 1 -b 16 -e signed-integer)
sox_() { sox -R -D -V1 "$@"; }

# Spoken prompts: the file name is the text spoken. The leading and trailing silence
# of the synthesiser is cut down to a short, even margin.
speak() {
  local text="$1"
  espeak-ng -v pl -s 150 -w "$work/raw.wav" "$text."
  sox_ "$work/raw.wav" "${format[@]}" "$out/$text.wav" \
    silence 1 0.01 0.3% reverse silence 1 0.01 0.3% reverse \
    pad 0.05 0.08 norm -3
}

speak "Proszę wybrać właściwy wyraz"
speak "proszę poprawić"
speak "prawidłowe wykonanie"
speak "minął czas"

# Signals: one partial per channel of a two-channel synthesis, mixed down to mono.

# Right answer: a bright two-partial chime (E6 and B6) that dies away quickly.
sox_ -r 22050 -c 2 -n "${format[@]}" "$out/_ping_dobrze.wav" \
  synth 0.35 sine 1318.5 sine 1975.5 remix 1,2 \
  fade l 0.004 0.35 0.33 norm -3

# Wrong answer: a low, slightly rough tone (two close partials beat against each other).
sox_ -r 22050 -c 2 -n "${format[@]}" "$out/_ping_zle.wav" \
  synth 0.4 sine 196 sine 207.7 remix 1,2 \
  fade h 0.01 0.4 0.18 norm -3

echo "make-sounds: wrote 6 waves to $out"
