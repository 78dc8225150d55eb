#!/usr/bin/env python3
"""Draws every level as the player sees it: its background, each object at its
shifted position (with its sprite frame when the sheets exist, else a circle
of its hit radius), hidden objects dashed and marked '?', the walk of every
creature, the swing limits and the surface line.

Usage: draw_levels.py [--out DIR] [--only N ...] [--levels DIR]
Writes DIR/level_N.svg and, with rsvg-convert, DIR/level_N.png.
"""
import argparse
import math
import plistlib
import re
import shutil
import subprocess
import sys
from pathlib import Path

from catalogue import CREATURE, EXPLOSIVE, FRAMES, PIVOT, SCALES, SURFACE, TYPES, WIDTH, HEIGHT, shift

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
RES = ROOT / "resources"
sys.path.insert(0, str(ROOT / "tools" / "art"))
from sheets import data_uri, numbers, png_size  # noqa: E402

COLOURS = {"gold": "#f2c230", "rock": "#8a8078", "diamond": "#7fd7ff", "lucky": "#d96cc4",
           "creature": "#b0e060", "explosive": "#e03a2a", "junk": "#c8b89a"}


def load_frames():
    """frame name -> (sheet png path, x, y, w, h, rotated, source w, source h, offset x, y)."""
    frames = {}
    for sheet in sorted((RES / "Graphics").glob("image_object_*.plist")):
        try:
            data = plistlib.loads(sheet.read_bytes())
        except Exception as err:  # a sheet we cannot read only costs its pictures
            print(f"skipping {sheet}: {err}", file=sys.stderr)
            continue
        meta = data.get("metadata", {})
        png = sheet.parent / meta.get("textureFileName", meta.get("realTextureFileName", sheet.stem + ".png"))
        for name, f in data.get("frames", {}).items():
            if "frame" in f:
                x, y, w, h = numbers(f["frame"])
                rotated = bool(f.get("rotated", False))
                ox, oy = numbers(f.get("offset", "{0,0}"))
                sw, sh = numbers(f.get("sourceSize", f"{{{w},{h}}}"))
            elif "textureRect" in f:
                x, y, w, h = numbers(f["textureRect"])
                rotated = bool(f.get("textureRotated", False))
                ox, oy = numbers(f.get("spriteOffset", "{0,0}"))
                sw, sh = numbers(f.get("spriteSourceSize", f"{{{w},{h}}}"))
            else:
                continue
            frames[name] = (png, x, y, w, h, rotated, sw, sh, ox, oy)
    return frames


LEVELS = RES / "levels"


def read_level(n):
    data = plistlib.loads((LEVELS / f"level_{n}.plist").read_bytes())
    objs = []
    for i in range(len(data["objects"])):
        o = data["objects"][f"object_{i}"]
        x, y = shift(n, o["posX"], o["posY"])
        objs.append((o["type"], x, y, bool(o["hidden"])))
    return data["settings"], objs


def sheet_id(png):
    return "sheet_" + re.sub(r"\W", "_", png.stem)


def sprite_svg(frame, cx, cy, scale, flip):
    png, x, y, w, h, rotated, sw, sh, ox, oy = frame
    # Packed size on the sheet (a rotated frame lies on its side).
    pw, ph = (h, w) if rotated else (w, h)
    # Centre of the trimmed picture relative to the untrimmed centre (y down).
    dx, dy = ox * scale, -oy * scale
    inner = (f'<svg x="{-pw / 2}" y="{-ph / 2}" width="{pw}" height="{ph}" '
             f'viewBox="{x} {y} {pw} {ph}"><use href="#{sheet_id(png)}"/></svg>')
    rot = " rotate(-90)" if rotated else ""
    sx = -scale if flip else scale
    return (f'<g transform="translate({cx + dx:.1f},{HEIGHT - cy + dy:.1f}) scale({sx},{scale}){rot}">'
            f"{inner}</g>")


def level_svg(n, frames):
    settings, objs = read_level(n)
    theme = 1 + (n - 1) // 12
    bg = RES / "background" / f"game_bg_{theme}.png"
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
           f'viewBox="0 0 {WIDTH} {HEIGHT}">']
    # Pictures are embedded: the renderer only reads files next to the drawing.
    used = {frames[FRAMES[t]][0] for t, _, _, _ in objs if FRAMES[t] in frames}
    out.append("<defs>")
    for png in sorted(used):
        w, h = png_size(png)
        out.append(f'<image id="{sheet_id(png)}" href="{data_uri(png)}" width="{w}" height="{h}"/>')
    out.append("</defs>")
    if bg.exists():
        out.append(f'<image href="{data_uri(bg)}" x="0" y="0" width="{WIDTH}" height="{HEIGHT}" '
                   f'preserveAspectRatio="none"/>')
    else:
        out.append(f'<rect width="{WIDTH}" height="{HEIGHT - SURFACE}" fill="#9fd3f0"/>'
                   f'<rect y="{HEIGHT - SURFACE}" width="{WIDTH}" height="{SURFACE}" fill="#7a5532"/>')
    py = HEIGHT - PIVOT[1]
    for a in (-76, 76):
        r = math.radians(a)
        out.append(f'<line x1="{PIVOT[0]}" y1="{py}" x2="{PIVOT[0] - 900 * math.sin(r):.0f}" '
                   f'y2="{py + 900 * math.cos(r):.0f}" stroke="#ffffff" stroke-opacity="0.35" '
                   f'stroke-dasharray="6 6"/>')
    out.append(f'<line x1="0" y1="{HEIGHT - SURFACE}" x2="{WIDTH}" y2="{HEIGHT - SURFACE}" '
               f'stroke="#ffffff" stroke-opacity="0.3"/>')
    for i, (t, x, y, hidden) in enumerate(objs):
        name, radius, _, _, group = TYPES[t]
        sy = HEIGHT - y
        if t in CREATURE:
            sign = 1 if x < WIDTH / 2 else -1
            out.append(f'<line x1="{x}" y1="{sy}" x2="{x + sign * 499}" y2="{sy}" stroke="#ffff80" '
                       f'stroke-opacity="0.35" stroke-width="3"/>'
                       f'<line x1="{x}" y1="{sy}" x2="{x + sign * 250}" y2="{sy}" stroke="#ffff80" '
                       f'stroke-opacity="0.7" stroke-width="3"/>')
        frame = frames.get(FRAMES[t])
        group_of = "explosive" if t in EXPLOSIVE else group
        if frame:
            flip = t in CREATURE and x < WIDTH / 2
            pic = sprite_svg(frame, x, y, SCALES.get(t, 1.0), flip)
            out.append(f'<g opacity="0.45">{pic}</g>' if hidden else pic)
        else:
            out.append(f'<circle cx="{x:.1f}" cy="{sy:.1f}" r="{radius}" fill="{COLOURS[group_of]}" '
                       f'fill-opacity="{0.35 if hidden else 0.85}" stroke="#222"/>'
                       f'<text x="{x:.1f}" y="{sy + 4:.1f}" font-size="12" text-anchor="middle" '
                       f'font-family="sans-serif">{name}</text>')
        # The hit circle, so overlaps can be judged.
        dash = 'stroke-dasharray="5 4" stroke-width="2"' if hidden else ""
        out.append(f'<circle cx="{x:.1f}" cy="{sy:.1f}" r="{radius}" fill="none" '
                   f'stroke="{"#ffffff" if hidden else "#000000"}" stroke-opacity="0.5" {dash}/>')
        if hidden:
            out.append(f'<text x="{x:.1f}" y="{sy - radius - 4:.1f}" font-size="18" fill="#fff" '
                       f'text-anchor="middle" font-family="sans-serif" font-weight="bold">?</text>')
    items = " ".join(f"item{k}:{settings[f'target_item_{k}']}" for k in range(1, 5)
                     if settings[f"target_item_{k}"])
    out.append(f'<rect x="0" y="0" width="{WIDTH}" height="34" fill="#000" fill-opacity="0.55"/>'
               f'<text x="10" y="24" font-size="20" fill="#fff" font-family="sans-serif">'
               f'Level {n}   targets {settings["target_score_1"]} / {settings["target_score_2"]} / '
               f'{settings["target_score_3"]}   time {settings["time"]} s   {items}</text>')
    out.append("</svg>")
    return "\n".join(out)


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=str(ROOT / "out" / "levels"))
    ap.add_argument("--only", type=int, nargs="*")
    ap.add_argument("--levels", help="folder of level_N.plist to draw (default: the shipped ones)")
    args = ap.parse_args(argv)
    if args.levels:
        global LEVELS
        LEVELS = Path(args.levels)
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    frames = load_frames()
    converter = shutil.which("rsvg-convert")
    for n in args.only or range(1, 49):
        svg = out / f"level_{n}.svg"
        svg.write_text(level_svg(n, frames))
        if converter:
            subprocess.run([converter, "-o", str(out / f"level_{n}.png"), str(svg)], check=True)
    print(f"drew {len(args.only or range(1, 49))} levels into {out}"
          f"{'' if frames else ' (no object sheets yet: circles)'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
