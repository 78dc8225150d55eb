#!/usr/bin/env python3
"""Draws the waveform of every wav in a directory as an SVG (and a PNG when
rsvg-convert is there): the min/max envelope per pixel column, the -3 dBFS
lines, and for a loop a second copy of its start after its end, so a seam
would show as a step.

Usage: waveform.py WAV_DIR OUT_DIR [LOOP_NAME ...]
"""
import math
import shutil
import subprocess
import sys
from pathlib import Path

from measure import read

WIDTH, HEIGHT = 1000, 200


def svg_for(name, samples, loop):
    shown = samples + samples[: len(samples) // 8] if loop else samples
    cols = WIDTH
    per = max(1, len(shown) // cols)
    mid = HEIGHT / 2
    top, bottom = [], []
    for c in range(min(cols, len(shown) // per)):
        chunk = shown[c * per:(c + 1) * per]
        top.append(f"{c},{mid - max(chunk) * mid:.1f}")
        bottom.append(f"{c},{mid - min(chunk) * mid:.1f}")
    line = 10 ** (-3 / 20) * mid
    seam = ""
    if loop:
        x = len(samples) / per
        seam = f'<line x1="{x:.1f}" y1="0" x2="{x:.1f}" y2="{HEIGHT}" stroke="#f55" stroke-dasharray="4 3"/>'
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT + 20}">'
            f'<rect width="100%" height="100%" fill="#111"/>'
            f'<polygon points="{" ".join(top + bottom[::-1])}" fill="#6cf"/>'
            f'<line x1="0" y1="{mid - line:.1f}" x2="{WIDTH}" y2="{mid - line:.1f}" stroke="#fa4" stroke-opacity="0.6"/>'
            f'<line x1="0" y1="{mid + line:.1f}" x2="{WIDTH}" y2="{mid + line:.1f}" stroke="#fa4" stroke-opacity="0.6"/>'
            f'{seam}<text x="6" y="{HEIGHT + 15}" fill="#ddd" font-size="13" font-family="sans-serif">'
            f'{name}  {len(samples) / 44100:.2f} s{"  (loop: start repeated after the dashed line)" if loop else ""}'
            f'</text></svg>')


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    out = Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    loops = set(argv[2:])
    converter = shutil.which("rsvg-convert")
    for wav in sorted(Path(argv[0]).glob("*.wav")):
        _, samples = read(wav)
        svg = out / f"{wav.stem}_wave.svg"
        svg.write_text(svg_for(wav.stem, samples, wav.stem in loops))
        if converter:
            subprocess.run([converter, "-o", str(svg.with_suffix(".png")), str(svg)], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
