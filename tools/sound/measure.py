#!/usr/bin/env python3
"""Measures every wav in a directory: format, length, peak and RMS in dBFS,
clipped samples, and for loops the seam (the jump from the last sample back to
the first, compared with the largest jump inside the file).

Usage: measure.py DIR [LOOP_NAME ...]
Exit status 1 when a file is not 16-bit mono/stereo PCM at 44100 Hz, clips,
or peaks outside -6 .. -1 dBFS.
"""
import math
import struct
import sys
import wave
from pathlib import Path


def read(path):
    with wave.open(str(path), "rb") as w:
        fmt = (w.getsampwidth(), w.getframerate(), w.getnchannels())
        raw = w.readframes(w.getnframes())
    count = len(raw) // 2
    samples = struct.unpack("<%dh" % count, raw)
    if fmt[2] == 2:
        samples = samples[0::2]
    return fmt, [s / 32768 for s in samples]


def db(x):
    return 20 * math.log10(x) if x > 0 else -120.0


def main(argv):
    if not argv:
        print(__doc__)
        return 2
    loops = set(argv[1:])
    bad = False
    print(f"{'sound':<16}{'length s':>9}{'peak dBFS':>10}{'rms dBFS':>9}{'clipped':>8}  seam")
    for path in sorted(Path(argv[0]).glob("*.wav")):
        fmt, s = read(path)
        peak = max(abs(x) for x in s)
        rms = math.sqrt(sum(x * x for x in s) / len(s))
        clipped = sum(1 for x in s if abs(x) >= 32767 / 32768)
        seam = ""
        if path.stem in loops:
            jump = abs(s[0] - s[-1])
            inner = max(abs(s[i + 1] - s[i]) for i in range(len(s) - 1))
            seam = f"jump {jump:.4f} (largest inner step {inner:.4f})"
            if jump > inner:
                bad = True
                seam += " SEAM"
        ok = fmt[0] == 2 and fmt[1] == 44100 and clipped == 0 and -6 <= db(peak) <= -1
        bad |= not ok
        print(f"{path.stem:<16}{len(s) / fmt[1]:>9.3f}{db(peak):>10.2f}{db(rms):>9.1f}"
              f"{clipped:>8}  {seam}{'' if ok else '  BAD FORMAT/LEVEL'}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
