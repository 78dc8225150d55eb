#!/usr/bin/env python3
"""Contact sheets: every frame of a packed sprite sheet with its name, cut from
the packed sheet through its property list (so they also show what the packer
wrote).

    tools/art/contact_sheet.py [OUT_DIR] [--dir PNG_DIR]

Writes OUT_DIR/contact_<sheet>.png (default out/art/) for every sheet under
resources/Graphics/. With --dir it instead lays out the loose PNGs of PNG_DIR.
"""
import glob
import os
import plistlib
import re
import subprocess
import sys

from sheets import data_uri, numbers, png_size

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CELL_MAX = 220


def nums(s):
    return [int(v) for v in numbers(s)]


def checker(w, h):
    return (f'<pattern id="ck" width="16" height="16" patternUnits="userSpaceOnUse">'
            f'<rect width="16" height="16" fill="#8a8a8a"/><rect width="8" height="8" fill="#a8a8a8"/>'
            f'<rect x="8" y="8" width="8" height="8" fill="#a8a8a8"/></pattern>')


def layout(items, title, out_png, defs=""):
    """items: list of (name, w, h, svg_snippet_fn(x, y, scale))."""
    cols = 6
    cw, ch = CELL_MAX + 20, CELL_MAX + 44
    rows = (len(items) + cols - 1) // cols
    W, H = cols * cw, rows * ch + 50
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{W}" height="{H}">',
             f'<defs>{checker(W, H)}{defs}</defs><rect width="{W}" height="{H}" fill="#2b2b33"/>',
             f'<text x="10" y="32" font-family="DejaVu Sans" font-size="24" fill="#fff">{title}</text>']
    for i, (name, w, h, snip) in enumerate(items):
        cx, cy = (i % cols) * cw + 10, (i // cols) * ch + 50
        s = min(1.0, CELL_MAX / max(w, h))
        ox, oy = cx + (CELL_MAX - w * s) / 2, cy + (CELL_MAX - h * s) / 2
        parts.append(f'<rect x="{ox:.1f}" y="{oy:.1f}" width="{w * s:.1f}" height="{h * s:.1f}" fill="url(#ck)"/>')
        parts.append(snip(ox, oy, s))
        parts.append(f'<rect x="{ox:.1f}" y="{oy:.1f}" width="{w * s:.1f}" height="{h * s:.1f}" fill="none" stroke="#ff0" stroke-width="0.5"/>')
        scale_note = "" if s == 1 else f" ({s:.2f}x)"
        fs = 13 if len(name) < 26 else 11
        parts.append(f'<text x="{cx + CELL_MAX / 2}" y="{cy + CELL_MAX + 14}" font-family="DejaVu Sans" font-size="{fs}" '
                     f'fill="#fff" text-anchor="middle">{name}</text>')
        parts.append(f'<text x="{cx + CELL_MAX / 2}" y="{cy + CELL_MAX + 30}" font-family="DejaVu Sans" font-size="11" '
                     f'fill="#bbb" text-anchor="middle">{w}x{h}{scale_note}</text>')
    parts.append("</svg>")
    svg = out_png[:-4] + ".svg"
    with open(svg, "w") as fh:
        fh.write("".join(parts))
    subprocess.run(["rsvg-convert", "-o", out_png, svg], check=True)
    print(out_png)


def sheet_items(plist_path):
    with open(plist_path, "rb") as fh:
        pl = plistlib.load(fh)
    tex = os.path.join(os.path.dirname(plist_path), pl["metadata"]["textureFileName"])
    tw, th = nums(pl["metadata"]["size"])
    defs = f'<image id="sheet" width="{tw}" height="{th}" xlink:href="{data_uri(tex)}"/>'
    items = []
    for name in sorted(pl["frames"], key=lambda n: [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", n)]):
        fr = pl["frames"][name]
        x, y, w, h = nums(fr.get("frame") or fr.get("textureRect"))

        def snip(ox, oy, s, x=x, y=y, w=w, h=h):
            return (f'<svg x="{ox:.1f}" y="{oy:.1f}" width="{w * s:.1f}" height="{h * s:.1f}" viewBox="{x} {y} {w} {h}">'
                    f'<use xlink:href="#sheet"/></svg>')
        items.append((name, w, h, snip))
    return items, defs


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    out = os.path.abspath(args[0]) if args else os.path.join(ROOT, "out", "art")
    os.makedirs(out, exist_ok=True)
    if "--dir" in sys.argv:
        d = sys.argv[sys.argv.index("--dir") + 1]
        items = []
        for p in sorted(glob.glob(os.path.join(d, "*.png"))):
            w, h = png_size(p)
            uri = data_uri(p)
            items.append((os.path.basename(p), w, h,
                          lambda ox, oy, s, uri=uri, w=w, h=h: f'<image x="{ox:.1f}" y="{oy:.1f}" width="{w * s:.1f}" height="{h * s:.1f}" xlink:href="{uri}"/>'))
        layout(items, d, os.path.join(out, "contact_" + os.path.basename(d.rstrip("/")) + ".png"))
        return
    for plist in sorted(glob.glob(os.path.join(ROOT, "resources", "Graphics", "image_*.plist"))):
        base = os.path.splitext(os.path.basename(plist))[0]
        items, defs = sheet_items(plist)
        layout(items, base, os.path.join(out, f"contact_{base}.png"), defs)


if __name__ == "__main__":
    main()
