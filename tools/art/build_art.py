#!/usr/bin/env python3
"""Draws every picture of the game and packs the sprite sheets.

    tools/art/build_art.py [--build DIR] [--only TEXT] [--scale 2]

Reads art/catalog.json (the one list of sheets, frames and pictures), asks the
drawing code under art/artgen for each of them, writes the SVG sources to
DIR/svg, rasterises them with rsvg-convert, packs every sheet with
sheet_packer and writes the results into resources/. --only renders just the
frames and pictures whose name contains TEXT (into DIR/png) and packs nothing,
for quick looks while drawing. --scale 2 draws the same pictures and sheets at
twice the size into resources/2x/ under the same names (the larger art set the
game loads in a big window); its sheets may grow to 4096 pixels a side.
A sheet named in the catalogue's "sheet_sizes" is padded to at least the
size given there for its scale.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "art"))

from artgen import registry  # noqa: E402


def render(svg_text, svg_path, png_path, w, h):
    os.makedirs(os.path.dirname(svg_path), exist_ok=True)
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    with open(svg_path, "w") as fh:
        fh.write(svg_text)
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", png_path, svg_path], check=True)
    return png_path


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "art"))
    ap.add_argument("--only", default=None)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--scale", type=int, default=1, choices=(1, 2))
    args = ap.parse_args()

    # texts are drawn in the game's display font; without it librsvg would
    # silently fall back to another face
    fonts = subprocess.run(["fc-list", ":family=Comfortaa"], capture_output=True, text=True).stdout
    if "Comfortaa" not in fonts:
        sys.exit("the Comfortaa font is missing (Debian package fonts-comfortaa)")

    with open(os.path.join(ROOT, "art", "catalog.json")) as fh:
        catalog = json.load(fh)
    frames, pictures = registry.frames(), registry.pictures()
    k = args.scale
    # The larger set lives beside the normal one and is built apart from it.
    out_root = os.path.join(ROOT, "resources") if k == 1 else os.path.join(ROOT, "resources", f"{k}x")
    work = args.build if k == 1 else os.path.join(args.build, f"{k}x")
    # The icons are drawn at every size they are shown at already.
    skip = ("icons/",) if k > 1 else ()

    missing = [n for names in catalog["sheets"].values() for n in names if n not in frames]
    missing += [p for p in catalog["pictures"] if p not in pictures]
    if missing and not args.only:
        sys.exit("no drawing for: " + ", ".join(missing))

    jobs = []  # (svg text producer, svg path, png path, w, h)
    lists = {}
    for sheet, names in catalog["sheets"].items():
        base = os.path.splitext(os.path.basename(sheet))[0]
        lists[sheet] = []
        for n in names:
            if args.only and (args.only not in n or n not in frames):
                continue
            w, h, draw = frames[n]
            svg = os.path.join(work, "svg", base, n.replace(".png", ".svg"))
            png = os.path.join(work, "png", base, n)
            jobs.append((draw, svg, png, w * k, h * k))
            lists[sheet].append((n, png))
    raw = []
    for p in catalog["pictures"]:
        if args.only and (args.only not in p or p not in pictures):
            continue
        if p.startswith(skip):
            continue
        entry = pictures[p]
        out = os.path.join(work, "png", "single", p) if args.only else os.path.join(out_root, p)
        if entry[0] == "raw":
            if k == 1:  # data, not pictures: the normal set's serves both
                raw.append((entry[1], out))
            continue
        w, h, draw = entry
        jobs.append((draw, os.path.join(work, "svg", "single", p.replace(".png", ".svg")), out, w * k, h * k))

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futs = [pool.submit(lambda j=j: render(j[0](), j[1], j[2], j[3], j[4])) for j in jobs]
        for fu in futs:
            fu.result()
    for write, out in raw:
        os.makedirs(os.path.dirname(out), exist_ok=True)
        write(out)
    print(f"rendered {len(jobs)} pictures")
    if args.only:
        return

    packer = os.path.join(args.build, "tools", "sheet_packer")
    sizes = catalog.get("sheet_sizes", {})
    for sheet, entries in lists.items():
        base = os.path.splitext(os.path.basename(sheet))[0]
        listfile = os.path.join(work, base + ".txt")
        with open(listfile, "w") as fh:
            fh.writelines(f"{n}\t{p}\n" for n, p in entries)
        out_plist = os.path.join(out_root, sheet)
        out_png = os.path.splitext(out_plist)[0] + ".png"
        os.makedirs(os.path.dirname(out_plist), exist_ok=True)
        at_least = sizes.get(sheet, {}).get(str(k))
        extra = [f"{at_least[0]}x{at_least[1]}"] if at_least else []
        subprocess.run([packer, listfile, out_plist, out_png, str(2048 * k), *extra], check=True)


if __name__ == "__main__":
    main()
