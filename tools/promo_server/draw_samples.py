#!/usr/bin/env python3
"""Draws the stand-in promotion server's sample pictures and writes its two
sample replies (tools/promo_server/samples/). Every app here is made up.

    python3 tools/promo_server/draw_samples.py

Needs rsvg-convert (package librsvg2-bin, installed by scripts/setup).
"""
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "art"))
from artgen.svg import Doc, OUTLINE, circle, label, path, poly, rect, shade, star_points  # noqa: E402

SAMPLES = os.path.join(HERE, "samples")

# name, description, stars, colour, motif
APPS = [
    ("Moss Garden Tales", "Grow a tiny garden on a rock and keep the snails away.", "5", "#4f9d45", "leaf"),
    ("Pebble Pilots", "Skip pebbles across the lake and race the ferry.", "4", "#3f7fc4", "wave"),
    ("Lantern Ferry", "Carry travellers over a dark river by lantern light.", "4", "#d9932b", "lamp"),
    ("Owl Post Dash", "Deliver letters between the treetops before dawn.", "3", "#7a5aa8", "moon"),
    ("Kite Harbour", "Fly kites over the harbour and dodge the gulls.", "5", "#e0524a", "kite"),
    ("Turnip Tower", "Stack turnips as high as the windmill. Don't let them roll.", "4", "#b0487e", "stack"),
    ("Comet Cobbler", "Mend the boots of travelling comets.", "3", "#2d6f7a", "star"),
    ("Fjord Fisher", "Quiet fishing in cold blue water.", "4.5", "#2f5d9e", "wave"),
    ("Candle Keep", "Keep every candle in the castle burning through the storm.", "4", "#c7672a", "lamp"),
    ("Marble Meadow", "Roll marbles down the hills and into the flowers.", "5", "#5aa05a", "dot"),
    ("Puddle Hop", "Jump from puddle to puddle without getting your socks wet.", "3", "#4a8fd0", "dot"),
    ("Brick Bazaar", "Run a market stall that sells nothing but bricks.", "2", "#a4553a", "stack"),
    ("Thimble Quest", "A very small knight on a very large sewing table.", "4", "#8c6d3f", "star"),
    ("Cactus Courier", "Parcels across the desert, prickles and all.", "4", "#5f8f3a", "leaf"),
    ("Snail Mail Rally", "The slowest race in the world, and the most exciting.", "5", "#9a7ab8", "moon"),
    ("Iceberg Inn", "Keep penguin guests happy in a hotel that drifts.", "3", "#5bb0c9", "wave"),
    ("Pickle Parade", "March the pickle band through town in time.", "4", "#6f9a2a", "dot"),
    ("Walrus Waltz", "Teach a walrus to dance before the winter ball.", "4", "#6b6f8a", "moon"),
    ("Acorn Arcade", "Twelve little games in one hollow tree.", "5", "#a06a2a", "leaf"),
    ("Beacon Builders", "Light the beacons along the coast, one hill at a time.", "4", "#d0503a", "lamp"),
]


def render(svg_text, png_path, w, h):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        name = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", png_path, name], check=True)
    finally:
        os.unlink(name)


def motif(d, kind, cx, cy, r, colour):
    light = shade(colour, 0.45)
    if kind == "leaf":
        d.add(path(f"M{cx - r},{cy + r * 0.6} C{cx - r},{cy - r} {cx + r * 0.4},{cy - r} {cx + r},{cy - r} "
                   f"C{cx + r},{cy + r * 0.2} {cx},{cy + r} {cx - r},{cy + r * 0.6} Z", fill=light, sw=5))
        d.add(path(f"M{cx - r * 0.8},{cy + r * 0.5} L{cx + r * 0.7},{cy - r * 0.7}", sw=4))
    elif kind == "wave":
        for k in range(3):
            y = cy - r * 0.6 + k * r * 0.6
            d.add(path(f"M{cx - r},{y} q{r / 2},{-r * 0.35} {r},0 t{r},0", stroke=light, sw=8))
    elif kind == "lamp":
        d.add(rect(cx - r * 0.45, cy - r * 0.6, r * 0.9, r * 1.2, rx=r * 0.2, fill="#ffe38a", sw=5))
        d.add(circle(cx, cy, r * 0.25, fill="#fff6d0", stroke="none"))
        d.add(path(f"M{cx - r * 0.3},{cy - r * 0.6} L{cx},{cy - r} L{cx + r * 0.3},{cy - r * 0.6}", sw=5))
    elif kind == "moon":
        d.add(circle(cx, cy, r * 0.8, fill="#fff1b8", sw=5))
        d.add(circle(cx + r * 0.35, cy - r * 0.2, r * 0.65, fill=colour, stroke="none"))
    elif kind == "kite":
        d.add(poly([(cx, cy - r), (cx + r * 0.7, cy), (cx, cy + r * 0.8), (cx - r * 0.7, cy)], fill=light, sw=5))
        d.add(path(f"M{cx},{cy + r * 0.8} q{r * 0.3},{r * 0.3} 0,{r * 0.6}", sw=4))
    elif kind == "stack":
        for k in range(3):
            d.add(rect(cx - r * 0.7 + k * 6, cy + r * 0.4 - k * r * 0.55, r * 1.4 - k * 12, r * 0.5, rx=8,
                       fill=shade(light, -0.12 * k), sw=5))
    elif kind == "star":
        d.add(poly(star_points(cx, cy, r, r * 0.45), fill="#ffd84a", sw=5))
    else:
        for k in range(5):
            a = 2 * math.pi * k / 5
            d.add(circle(cx + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6, r * 0.28, fill=light, sw=4))


def icon(colour, kind):
    d = Doc(128, 128)
    d.add(rect(4, 4, 120, 120, rx=26, fill=d.linear([(0, shade(colour, 0.25)), (1, shade(colour, -0.25))]), sw=6))
    motif(d, kind, 64, 64, 38, colour)
    return d.text()


def poster():
    w, h = 800, 450
    d = Doc(w, h)
    d.add(rect(0, 0, w, h, fill=d.linear([(0, "#8fd0ff"), (0.65, "#d8f1ff"), (0.66, "#6fb24f"), (1, "#3f7f2f")]),
               stroke="none"))
    d.add(circle(700, 215, 40, fill="#fff2a0", stroke="none"))
    for x, s in ((120, 1.0), (300, 0.7), (520, 1.2)):
        d.add(path(f"M{x - 60 * s},{300} q{60 * s},{-120 * s} {120 * s},0 Z", fill="#58a244", sw=5))
    d.add(rect(250, 300, 300, 70, rx=30, fill="#8b8f96", sw=6))
    motif(d, "leaf", 400, 260, 60, "#4f9d45")
    d.add(label(w / 2, 90, "MOSS GARDEN TALES", 58))
    d.add(label(w / 2, 150, "A tiny garden on a rock", 30))
    d.add(rect(290, 385, 220, 50, rx=25, fill="#ffb02a", sw=5))
    d.add(label(w / 2, 420, "PLAY FREE", 28))
    return d.text()


def main():
    pictures = os.path.join(SAMPLES, "pictures")
    replies = os.path.join(SAMPLES, "replies")
    os.makedirs(pictures, exist_ok=True)
    os.makedirs(replies, exist_ok=True)
    render(poster(), os.path.join(pictures, "launch_ad.png"), 800, 450)
    apps = []
    for n, (title, about, stars, colour, kind) in enumerate(APPS, start=1):
        name = f"app{n:02d}.png"
        render(icon(colour, kind), os.path.join(pictures, name), 128, 128)
        apps.append({
            "appUrl": f"{{{{base}}}}/apps/{n}",
            "thumbnailUrl": f"{{{{base}}}}/pictures/{name}",
            "title": title,
            "description": about,
            "star": stars,
        })
    ad = {"appUrl": "{{base}}/apps/1", "thumbnailUrl": "{{base}}/pictures/launch_ad.png"}
    with open(os.path.join(replies, "get_android_ad.json"), "w") as f:
        json.dump(ad, f, indent=1)
        f.write("\n")
    with open(os.path.join(replies, "get_more_app.json"), "w") as f:
        json.dump(apps, f, indent=1)
        f.write("\n")
    print(f"draw_samples: {len(APPS)} icons, one poster and two replies in {SAMPLES}")


if __name__ == "__main__":
    main()
