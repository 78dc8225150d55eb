#!/usr/bin/env python3
"""Pictures for judging the art in place, written to OUT_DIR (default out/art/):

    map_overview.png   the ten map pictures side by side (three rows) with the
                       48 level markers, numbers and stars where the game puts them
    field_bg_N.png     each level background with the miner, claw, head-up bars and
                       every object at its catalogue scale, with its hit circle

    tools/art/previews.py [OUT_DIR]

Everything is cut from the committed sheets under resources/, as the game shows it.
"""
import base64
import os
import plistlib
import re
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "resources")
H = 640

# id, frame, scale, radius (the object catalogue of the level content)
CATALOGUE = [
    (0, "gold_small.png", 0.5, 14), (1, "gold_small.png", 1, 22), (2, "gold_medium.png", 1, 35), (3, "gold_large.png", 0.9, 50),
    (4, "gold_super_large.png", 0.9, 60), (5, "rock_small.png", 1, 20), (6, "rock_medium.png", 1, 30), (7, "rock_large.png", 0.9, 35),
    (8, "rock_super_large.png", 0.9, 45), (9, "diamond_1.png", 1, 33), (10, "diamond_2.png", 1, 33), (11, "diamond_3.png", 1, 30),
    (12, "diamond_4.png", 1, 30), (13, "lucky_bag.png", 1, 33), (14, "mouse_1.png", 1, 30), (15, "mouse_bomb_1.png", 1, 30),
    (16, "mouse_diamond_1_1.png", 1, 30), (17, "mouse_diamond_2_1.png", 1, 30), (18, "mouse_diamond_3_1.png", 1, 30),
    (19, "mouse_diamond_4_1.png", 1, 30), (20, "tnt.png", 1, 44), (21, "fish_bone.png", 0.8, 30), (22, "shoes.png", 0.9, 25),
    (23, "dinosaur_bone.png", 1, 25), (24, "moldy.png", 1, 50), (25, "bottle.png", 0.8, 25), (26, "pearl.png", 0.7, 33),
    (27, "fish_1.png", 1, 44), (28, "fish_bomb_1.png", 1, 44), (29, "fish_diamond_1_1.png", 1, 44), (30, "fish_diamond_2_1.png", 1, 44),
    (31, "fish_diamond_3_1.png", 1, 44), (32, "fish_diamond_4_1.png", 1, 44), (33, "diamond.png", 1, 27), (34, "mouse_diamond_1.png", 1, 30),
]


def uri(path):
    with open(path, "rb") as fh:
        return "data:image/png;base64," + base64.b64encode(fh.read()).decode()


def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


class Sheets:
    def __init__(self):
        self.frames = {}
        self.uris = {}
        for name in os.listdir(os.path.join(RES, "Graphics")):
            if name.startswith("image_") and name.endswith(".plist"):
                with open(os.path.join(RES, "Graphics", name), "rb") as fh:
                    pl = plistlib.load(fh)
                tex = os.path.join(RES, "Graphics", pl["metadata"]["textureFileName"])
                self.uris[tex] = uri(tex)
                tw, th = png_size(tex)
                for fname, fr in pl["frames"].items():
                    x, y, w, h = [int(v) for v in re.findall(r"-?\d+", fr["frame"])]
                    self.frames[fname] = (tex, tw, th, x, y, w, h)

    def size(self, name):
        return self.frames[name][5:7]

    def sprite(self, name, px, py, scale=1.0, ax=0.5, ay=0.5, rot=0.0, sx=None, sy=None):
        """A frame as the game draws it: design position (y up), anchor, scale, rotation (clockwise)."""
        tex, tw, th, x, y, w, h = self.frames[name]
        sx = scale if sx is None else sx
        sy = scale if sy is None else sy
        inner = (f'<svg x="{-ax * w:.1f}" y="{-(1 - ay) * h:.1f}" width="{w}" height="{h}" viewBox="{x} {y} {w} {h}">'
                 f'<image width="{tw}" height="{th}" xlink:href="{self.uris[tex]}"/></svg>')
        return f'<g transform="translate({px:.1f},{H - py:.1f}) rotate({rot:.1f}) scale({sx},{sy})">{inner}</g>'


def image(path, x, y, w=None, h=None):
    pw, ph = png_size(path)
    return f'<image x="{x}" y="{y}" width="{w or pw}" height="{h or ph}" preserveAspectRatio="none" xlink:href="{uri(path)}"/>'


def write(svg_body, w, h, out):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{w}" height="{h}">'
           f'{svg_body}</svg>')
    with open(out[:-4] + ".svg", "w") as fh:
        fh.write(svg)
    subprocess.run(["rsvg-convert", "-o", out, out[:-4] + ".svg"], check=True)
    print(out)


def text(x, y, s, size=22, fill="#ffffff", anchor="middle"):
    return (f'<text x="{x:.1f}" y="{y:.1f}" font-family="Comfortaa" font-weight="bold" font-size="{size}" fill="{fill}" '
            f'stroke="#000" stroke-width="{size * 0.12:.1f}" paint-order="stroke" text-anchor="{anchor}">{s}</text>')


def map_overview(sh, out_dir):
    with open(os.path.join(RES, "Graphics", "levels.plist"), "rb") as fh:
        levels = plistlib.load(fh)
    tile_w = 880
    per_row, scale = 4, 0.5
    rows = 3
    W, Hh = int(per_row * tile_w * scale), int(rows * H * scale)
    body = []
    for row in range(rows):
        g = []
        x0 = row * per_row * tile_w
        for n in range(row * per_row + 1, min(10, row * per_row + per_row) + 1):
            g.append(image(os.path.join(RES, "Graphics", f"map{n}.png"), (n - 1) * tile_w - x0, 0))
            g.append(f'<rect x="{(n - 1) * tile_w - x0}" y="0" width="{tile_w}" height="{H}" fill="none" stroke="#ff0" stroke-width="2"/>')
            g.append(text((n - 1) * tile_w - x0 + 60, 620, f"map{n}", 26, "#ffff00"))
        for i, lv in enumerate(levels, start=1):
            x, y = lv["x"] - x0, lv["y"]
            if not (-100 < x < per_row * tile_w + 100):
                continue
            g.append(sh.sprite("cocvang.png" if i <= 20 else "cocda.png", x, y, 0.7))
            g.append(text(x, H - (y - 27) + 12, str(i), 35, "#e01010"))
            if i <= 20:
                for k, dx in enumerate((-30, 0, 30)):
                    g.append(sh.sprite("star_on.png" if k < (i % 4) else "star_off.png", x + dx, y + 55, 0.8))
        body.append(f'<g transform="translate(0,{row * H * scale}) scale({scale})">{"".join(g)}</g>')
    write("".join(body), W, Hh, os.path.join(out_dir, "map_overview.png"))


def field(sh, theme, out_dir):
    W = 1136
    b = [image(os.path.join(RES, "background", f"game_bg_{theme}.png"), 0, 0)]
    # miner and claw where the level-play scene puts them
    p = (W / 2 - 25, H - 180)
    b.append(sh.sprite("miner_1.png", p[0] + 5, p[1] - 10, 0.9, 0.5, 0))
    pivot = (p[0] + 33, p[1] + 38)
    angle = 30 if theme % 2 else -20
    import math
    length = 120 + 60 * theme
    tip = (pivot[0] - math.sin(math.radians(angle)) * length, pivot[1] - math.cos(math.radians(angle)) * length)
    rw, rh = sh.size("rope.png")
    b.append(sh.sprite("rope.png", pivot[0], pivot[1], ax=0.5, ay=1, rot=angle, sx=1, sy=length / rh))
    claw = "picker_open.png" if theme % 2 else "picker_close.png"
    b.append(sh.sprite(claw, tip[0], tip[1], 0.8, 0.51, 0.9, rot=angle))
    # head-up bars and cells
    L, B, TOP, RIGHT, CX, CY = 0, 0, H, W, W / 2, H / 2
    b.append(sh.sprite("target_bar.png", L + 120, TOP - 40))
    b.append(sh.sprite("point_bar.png", L + 310, TOP - 40))
    b.append(sh.sprite("clock_bar.png", RIGHT - 180, TOP - 40))
    if theme == 2:
        b.append(sh.sprite("target_item_bar.png", RIGHT - 375, TOP - 40))
        bw, bh = sh.size("target_item_bar.png")
        unit = bw / 8
        for k in range(4):
            b.append(sh.sprite(f"ic_target_item_{k + 1}.png", RIGHT - 375 - bw / 2 + unit + 10 + k * unit * 4 / 3, TOP - 40 - bh / 2 + bh / 2 + 5, 1.2))
    bw, bh = sh.size("pause_btn.png")
    m = (130 - bh) / 2
    b.append(sh.sprite("pause_btn.png", W - m - bw / 2 + 10, H - m - bh / 2 + 22))
    for dx, frame in ((350, "item_dynamite.png"), (430, "item_time.png"), (510, "item_miner_lamp.png")):
        b.append(sh.sprite("item_cell.png", CX + dx, CY + 200))
        b.append(sh.sprite(frame, CX + dx, CY + 200, 0.55))
    for dx, frame in ((-530, "item_power_water.png"), (-450, "item_luckly_leaf.png"), (-370, "item_book_rock.png"),
                      (-290, "item_book_gold.png"), (-210, "item_book_diamond.png")):
        b.append(sh.sprite("item_cell.png", CX + dx, CY + 200))
        b.append(f'<g opacity="{1 if dx == -370 else 0.24}">{sh.sprite(frame, CX + dx, CY + 200, 0.55)}</g>')
    b.append(text(120 - 6, 40 + 9, "1250", 23, anchor="start"))   # sample labels like the game's
    b.append(text(310 + 12, 40 + 9, "480", 23))
    b.append(text(W - 180 - 18.5, 40 + 9, "01:15", 23, anchor="start"))
    # every object type at its scale, with its hit circle (radius and radius + tolerance)
    rows = [CATALOGUE[0:12], CATALOGUE[12:24], CATALOGUE[24:35]]
    for r, row in enumerate(rows):
        y = 360 - r * 130
        x = 60
        for oid, frame, scale, radius in row:
            x += radius + 10
            b.append(sh.sprite(frame, x, y, scale))
            b.append(f'<circle cx="{x:.1f}" cy="{H - y:.1f}" r="{radius}" fill="none" stroke="#ff2" stroke-width="1.5" stroke-dasharray="4 3"/>')
            b.append(f'<circle cx="{x:.1f}" cy="{H - y:.1f}" r="{(radius * radius + 400) ** 0.5:.1f}" fill="none" stroke="#fff" stroke-width="0.8" opacity="0.6"/>')
            b.append(text(x, H - y + radius + 16, str(oid), 13))
            x += radius + 22
    write("".join(b), W, H, os.path.join(out_dir, f"field_bg_{theme}.png"))


def main():
    out = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(ROOT, "out", "art")
    os.makedirs(out, exist_ok=True)
    sh = Sheets()
    map_overview(sh, out)
    for t in range(1, 5):
        field(sh, t, out)


if __name__ == "__main__":
    main()
