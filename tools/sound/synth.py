#!/usr/bin/env python3
"""Small additive/noise synthesiser that turns a score file into a 16-bit wav.

Usage: synth.py SCORE.txt OUT.wav       (one sound)
       synth.py --all SCORE_DIR OUT_DIR (every *.txt in SCORE_DIR)

A score is a plain text file, one statement per line, '#' starts a comment:

  length SECONDS        total length of the sound
  loop yes|no           yes: everything that rings past the end wraps round to
                        the start, so the file repeats without a seam
  peak DBFS             the loudest sample after normalising (default -3)
  seed N                seed of the noise generator (default 1)
  drive K               soft saturation (tanh) of the mix before normalising
  tempo BPM             beat length for 'notes' and 'pattern'
  voice KEY=VAL ...     default parameters for the following statements
  tone  KEY=VAL ...     one pitched event (at=, dur= in seconds)
  noise KEY=VAL ...     one noise event (at=, dur= in seconds)
  notes at=BEAT KEY=VAL ... NOTE:BEATS NOTE:BEATS ...
                        a melody line; NOTE is C4, F#5, Bb3, a chord C4+E4+G4
                        or r (rest); the line plays with the current voice
  pattern KIND bars=N steps=xx.x... KEY=VAL ...
                        a drum line in sixteenth steps, repeated for N bars;
                        KIND is kick, snare, hat or tick; 'x' full, 'o' soft

Event parameters: f (Hz) and to (Hz, a glide), wave (sine, tri, square, saw,
bell, pluck), gain, attack, decay (time constant of the fall after the
attack), sustain (level the decay falls to), release, vib (vibrato depth in
semitones), vibrate (Hz), lp and lp_to (one-pole low-pass for noise, Hz), hp
(high-pass for noise, Hz), detune (cents, a second voice for width).
"""
import math
import re
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 44100
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

DEFAULTS = {
    "f": 440.0, "to": None, "wave": "sine", "gain": 0.5, "attack": 0.005,
    "decay": 0.2, "sustain": 0.0, "release": 0.03, "vib": 0.0, "vibrate": 5.5,
    "lp": 20000.0, "lp_to": None, "hp": 0.0, "detune": 0.0, "at": 0.0,
    "dur": 0.1, "octave": 0,
}

# Harmonic recipes (partial number, relative amplitude). Band-limited on the
# fly: partials above Nyquist are dropped, so high notes never alias.
WAVES = {
    "sine": [(1, 1.0)],
    "tri": [(1, 1.0), (3, -1 / 9), (5, 1 / 25), (7, -1 / 49), (9, 1 / 81)],
    "square": [(1, 1.0), (3, 1 / 3), (5, 1 / 5), (7, 1 / 7), (9, 1 / 9), (11, 1 / 11)],
    "saw": [(k, (1 if k % 2 else -1) / k) for k in range(1, 12)],
    # Soft mallet: the upper partials fade faster (handled in render_tone).
    "bell": [(1, 1.0), (2.76, 0.45), (5.4, 0.25), (8.9, 0.12)],
    "pluck": [(1, 1.0), (2, 0.5), (3, 0.3), (4, 0.18), (5, 0.1), (6, 0.06)],
}


def note_freq(name):
    name = name.strip()
    letter = name[0].upper()
    rest = name[1:]
    semis = NOTE_INDEX[letter]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    midi = 12 * (octave + 1) + semis
    return 440.0 * 2 ** ((midi - 69) / 12)


def parse_params(tokens, base):
    params = dict(base)
    loose = []
    for tok in tokens:
        if "=" in tok:
            key, val = tok.split("=", 1)
            if key not in DEFAULTS and key not in ("bars", "steps"):
                raise ValueError(f"unknown parameter {key!r}")
            if key in ("wave", "steps"):
                params[key] = val
            else:
                params[key] = float(val)
        else:
            loose.append(tok)
    return params, loose


def envelope(t, dur, p):
    """Amplitude at time t of an event that is held for dur seconds."""
    a = max(p["attack"], 1e-4)
    if t < a:
        level = t / a
    else:
        s = p["sustain"]
        level = s + (1 - s) * math.exp(-(t - a) / max(p["decay"], 1e-4))
    if t > dur:
        rel = max(p["release"], 1e-4)
        level *= math.exp(-(t - dur) / rel * 4.6)  # -40 dB after one release
    return level


class Buffer:
    def __init__(self, length, loop):
        self.n = int(round(length * RATE))
        self.loop = loop
        self.data = [0.0] * self.n

    def add(self, index, value):
        if self.loop:
            self.data[index % self.n] += value
        elif 0 <= index < self.n:
            self.data[index] += value


def tail_of(p):
    # Long enough for the release to fall below the 16-bit floor: no end click.
    return p["release"] * 2.6 + 0.002


def render_tone(buf, p):
    start = int(round(p["at"] * RATE))
    dur = p["dur"]
    total = int((dur + tail_of(p)) * RATE)
    f0 = p["f"] * 2 ** p["octave"]
    f1 = (p["to"] * 2 ** p["octave"]) if p["to"] else f0
    partials = WAVES[p["wave"]]
    voices = [0.0] if not p["detune"] else [-p["detune"] / 2, p["detune"] / 2]
    norm = sum(abs(a) for _, a in partials) ** 0.5 * len(voices)
    bright = p["wave"] in ("bell", "pluck")
    phases = [[0.0] * len(partials) for _ in voices]
    for i in range(total):
        t = i / RATE
        frac = min(t / dur, 1.0) if dur > 0 else 1.0
        f = f0 * (f1 / f0) ** frac  # exponential glide sounds natural
        if p["vib"]:
            f *= 2 ** (p["vib"] * math.sin(2 * math.pi * p["vibrate"] * t) / 12)
        env = envelope(t, dur, p)
        if env < 1e-5 and t > p["attack"]:
            break
        s = 0.0
        for vi, cents in enumerate(voices):
            fv = f * 2 ** (cents / 1200)
            ph = phases[vi]
            for k, (mult, amp) in enumerate(partials):
                fk = fv * mult
                ph[k] += 2 * math.pi * fk / RATE
                if fk >= RATE / 2.2:
                    continue
                a = amp
                if bright and k:
                    a *= math.exp(-t * (3 + 6 * k))
                s += a * math.sin(ph[k])
        buf.add(start + i, p["gain"] * env * s / norm)


def render_noise(buf, p, rng):
    start = int(round(p["at"] * RATE))
    dur = p["dur"]
    total = int((dur + tail_of(p)) * RATE)
    lp0 = p["lp"]
    lp1 = p["lp_to"] if p["lp_to"] else lp0
    y = y2 = 0.0
    hp_state = 0.0
    prev = 0.0
    for i in range(total):
        t = i / RATE
        frac = min(t / dur, 1.0) if dur > 0 else 1.0
        cutoff = lp0 * (lp1 / lp0) ** frac
        alpha = 1 - math.exp(-2 * math.pi * cutoff / RATE)
        x = rng.uniform(-1, 1)
        # Two poles: a gentler, less hissy colour than a single one.
        y += alpha * (x - y)
        y2 += alpha * (y - y2)
        out = y2 * 1.4
        if p["hp"]:
            beta = math.exp(-2 * math.pi * p["hp"] / RATE)
            hp_state = beta * (hp_state + out - prev)
            prev = out
            out = hp_state
        buf.add(start + i, p["gain"] * envelope(t, dur, p) * out)


def drum(kind, at, gain, buf, rng):
    if kind == "kick":
        render_tone(buf, dict(DEFAULTS, f=130, to=42, dur=0.12, wave="sine",
                              gain=1.1 * gain, attack=0.001, decay=0.09, release=0.05, at=at))
        render_noise(buf, dict(DEFAULTS, dur=0.01, gain=0.25 * gain, lp=3000,
                               attack=0.0005, decay=0.005, release=0.005, at=at), rng)
    elif kind == "snare":
        render_noise(buf, dict(DEFAULTS, dur=0.1, gain=0.55 * gain, lp=6000, hp=900,
                               attack=0.001, decay=0.06, release=0.05, at=at), rng)
        render_tone(buf, dict(DEFAULTS, f=200, to=160, dur=0.06, wave="tri",
                              gain=0.35 * gain, attack=0.001, decay=0.04, release=0.03, at=at))
    elif kind == "hat":
        render_noise(buf, dict(DEFAULTS, dur=0.025, gain=0.22 * gain, lp=16000, hp=7000,
                               attack=0.0005, decay=0.015, release=0.015, at=at), rng)
    elif kind == "tick":
        # A wooden ratchet click: a dull knock with a little rattle, not a hiss.
        render_noise(buf, dict(DEFAULTS, dur=0.008, gain=0.6 * gain, lp=3200, hp=700,
                               attack=0.0004, decay=0.006, release=0.006, at=at), rng)
        render_tone(buf, dict(DEFAULTS, f=1250, to=900, dur=0.012, wave="tri", gain=0.45 * gain,
                              attack=0.0004, decay=0.008, release=0.006, at=at))
    else:
        raise ValueError(f"unknown drum {kind!r}")


def render_score(text):
    length, loop, peak, seed, tempo, drive = 1.0, False, -3.0, 1, 120.0, 0.0
    statements = []
    for raw in text.splitlines():
        line = re.split(r"(?:^|\s)#", raw, maxsplit=1)[0].strip()
        if not line:
            continue
        word, *rest = line.split()
        if word == "length":
            length = float(rest[0])
        elif word == "loop":
            loop = rest[0] == "yes"
        elif word == "peak":
            peak = float(rest[0])
        elif word == "seed":
            seed = int(rest[0])
        elif word == "tempo":
            tempo = float(rest[0])
        elif word == "drive":
            drive = float(rest[0])
        else:
            statements.append((word, rest))
    buf = Buffer(length, loop)
    rng = random.Random(seed)
    beat = 60.0 / tempo
    voice = dict(DEFAULTS)
    for word, rest in statements:
        if word == "voice":
            voice, _ = parse_params(rest, DEFAULTS)
        elif word == "tone":
            p, _ = parse_params(rest, voice)
            render_tone(buf, p)
        elif word == "noise":
            p, _ = parse_params(rest, voice)
            render_noise(buf, p, rng)
        elif word == "notes":
            p, seq = parse_params(rest, voice)
            pos = p["at"]
            for tok in seq:
                name, _, beats = tok.partition(":")
                beats = float(beats) if beats else 1.0
                if name != "r":
                    for part in name.split("+"):
                        q = dict(p, f=note_freq(part), at=pos * beat,
                                 dur=beats * beat * 0.92)
                        render_tone(buf, q)
                pos += beats
        elif word == "pattern":
            kind = rest[0]
            p, _ = parse_params(rest[1:], {**DEFAULTS, "bars": 1, "steps": "x"})
            steps = p["steps"]
            step_len = beat / 4
            for bar in range(int(p["bars"])):
                for k, c in enumerate(steps):
                    if c in "xo":
                        at = p["at"] * beat + (bar * len(steps) + k) * step_len
                        drum(kind, at, p["gain"] * (1.0 if c == "x" else 0.5), buf, rng)
        else:
            raise ValueError(f"unknown statement {word!r}")
    out = buf.data
    if not loop:
        # A short fade at both ends so no effect starts or stops with a click.
        fade_in = min(int(0.001 * RATE), len(out) // 8)
        fade_out = min(int(0.004 * RATE), len(out) // 4)
        for i in range(fade_in):
            out[i] *= i / fade_in
        for i in range(fade_out):
            out[-1 - i] *= i / fade_out
    top = max(abs(x) for x in out) or 1.0
    if drive:
        # Gentle tape-like saturation: rounds off the spiky peaks of noise so
        # a blast sounds full at the same peak level.
        out = [math.tanh(drive * x / top) for x in out]
        top = max(abs(x) for x in out) or 1.0
    scale = 10 ** (peak / 20) / top
    return [x * scale for x in out]


def write_wav(samples, path):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767)))))
                      for s in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main(argv):
    if len(argv) == 3 and argv[0] == "--all":
        out_dir = Path(argv[2])
        out_dir.mkdir(parents=True, exist_ok=True)
        for score in sorted(Path(argv[1]).glob("*.txt")):
            write_wav(render_score(score.read_text()), out_dir / (score.stem + ".wav"))
            print(f"wrote {out_dir / (score.stem + '.wav')}")
        return 0
    if len(argv) == 2:
        write_wav(render_score(Path(argv[0]).read_text()), argv[1])
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
