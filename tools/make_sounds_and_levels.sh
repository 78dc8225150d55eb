#!/bin/sh
# Regenerates every sound and every level file from their descriptions, checks
# them, and draws pictures to look at:
#   resources/sound/*.wav        from tools/sound/scores/*.txt
#   resources/levels/level_N.plist from tools/levels/design.txt
#   out/sound/*.png (spectrograms and *_wave.png waveforms), out/levels/level_N.png (each level drawn)
# Needs python3; sox and rsvg-convert for the pictures (skipped without them).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
python3 "$here/sound/synth.py" --all "$here/sound/scores" "$root/resources/sound"
python3 "$here/sound/measure.py" "$root/resources/sound" pull game_music3
python3 "$here/sound/waveform.py" "$root/resources/sound" "$root/out/sound" pull game_music3
( cd "$here/levels" && python3 make_levels.py --out "$root/resources/levels" )
if command -v sox >/dev/null 2>&1; then
    mkdir -p "$root/out/sound"
    for f in "$root"/resources/sound/*.wav; do
        n=$(basename "$f" .wav)
        sox "$f" -n spectrogram -x 800 -y 257 -t "$n" -o "$root/out/sound/$n.png"
    done
fi
( cd "$here/levels" && python3 draw_levels.py --out "$root/out/levels" )
