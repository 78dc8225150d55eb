#!/usr/bin/env python3
"""Pictures for judging the art in place, written to OUT_DIR (default out/art/):

    map_overview.png   the ten map pictures side by side (three rows) with the
                       48 level markers, numbers and stars where the game puts them
    field_bg_N.png     each level background with the miner, claw, head-up bars and
                       every object at its catalogue scale, with its hit circle
    screen_*.png       title, settings, pause, won, lost, briefing and shop laid out
                       with sample texts where the screens put their labels

    tools/art/previews.py [OUT_DIR]

Everything is cut from the committed sheets under resources/, as the game shows it.
"""
import os
import plistlib
import re
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "resources")
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))
from catalogue import FRAMES, SCALES, TYPES  # noqa: E402
from sheets import data_uri, png_size  # noqa: E402
H = 640
SHEETS = None

# id, frame, scale, radius: the level tool's catalogue, so both draw objects alike
CATALOGUE = [(t, FRAMES[t], SCALES.get(t, 1.0), TYPES[t][1]) for t in sorted(TYPES)]


class Sheets:
    def __init__(self):
        self.frames = {}
        self.uris = {}
        for name in os.listdir(os.path.join(RES, "Graphics")):
            if name.startswith("image_") and name.endswith(".plist"):
                with open(os.path.join(RES, "Graphics", name), "rb") as fh:
                    pl = plistlib.load(fh)
                tex = os.path.join(RES, "Graphics", pl["metadata"]["textureFileName"])
                self.uris[tex] = data_uri(tex)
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
                 f'<use xlink:href="#{os.path.basename(tex)[:-4]}"/></svg>')
        return f'<g transform="translate({px:.1f},{H - py:.1f}) rotate({rot:.1f}) scale({sx},{sy})">{inner}</g>'


def image(path, x, y, w=None, h=None):
    pw, ph = png_size(path)
    return f'<image x="{x}" y="{y}" width="{w or pw}" height="{h or ph}" preserveAspectRatio="none" xlink:href="{data_uri(path)}"/>'


def write(svg_body, w, h, out):
    defs = "".join(f'<image id="{os.path.basename(t)[:-4]}" width="{png_size(t)[0]}" height="{png_size(t)[1]}" xlink:href="{u}"/>'
                   for t, u in SHEETS.uris.items() if os.path.basename(t)[:-4] in svg_body)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{w}" height="{h}">'
           f'<defs>{defs}</defs>{svg_body}</svg>')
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
        unit = bw / 8   # four target kinds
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


class Screen:
    """Composes one 1136 x 640 screen the way the game lays it out (design units, y up)."""

    def __init__(self, sh):
        self.sh, self.parts = sh, []

    def file(self, rel, x, y, ax=0.5, ay=0.5, sx=1.0, sy=1.0):
        path = os.path.join(RES, rel)
        w, h = png_size(path)
        self.parts.append(f'<g transform="translate({x - ax * w * sx:.1f},{H - y - (1 - ay) * h * sy:.1f}) scale({sx},{sy})">'
                          f'{image(path, 0, 0)}</g>')
        return (x - ax * w * sx, y - ay * h * sy, w * sx, h * sy)   # lower left and size: a parent for children

    def frame(self, name, x, y, ax=0.5, ay=0.5, scale=1.0, parent=None):
        if parent:
            x, y = parent[0] + x * (parent[2] / max(1, self.base(parent))), parent[1] + y
        self.parts.append(self.sh.sprite(name, x, y, scale, ax, ay))
        w, h = self.sh.size(name)
        return (x - ax * w * scale, y - ay * h * scale, w * scale, h * scale)

    @staticmethod
    def base(parent):
        return parent[2]

    def label(self, s, x, y, size, colour="#ffffff", anchor=(0.5, 0.5), parent=None):
        if parent:
            x, y = parent[0] + x, parent[1] + y
        a = {0: "start", 0.5: "middle", 1: "end"}[anchor[0]]
        # anchor y: the label box is about 1.2 x size high
        cy = y + (0.5 - anchor[1]) * size * 1.2
        self.parts.append(text(x, H - cy + size * 0.36, s, size, colour, a))

    def write(self, out):
        write("".join(self.parts), 1136, H, out)


def screens(sh, out_dir):
    W = 1136
    cx, cy = W / 2, H / 2
    Y = "#ffff00"
    # title with the settings panel half slid in
    s = Screen(sh)
    s.file("Graphics/background.png", cx, cy)
    s.frame("start.png", cx + 260, cy + 130)
    s.frame("option.png", cx + 490, cy - 250)
    s.write(os.path.join(out_dir, "screen_title.png"))
    s = Screen(sh)
    s.file("Graphics/background.png", cx, cy)
    s.file("Graphics/semi_bg.png", cx, cy, sx=W / 32)
    p = s.file("Graphics/setting.png", cx, cy)
    w, h = p[2], p[3]
    for name, x, y in (("sound.png", w / 2 - 80, h / 2 - 105), ("music.png", w / 2 + 80, h / 2 - 105), ("exitsetting.png", w / 2 + 190, h / 2 + 180),
                       ("moregame.png", w / 2, h / 2 + 100), ("rate.png", w / 2, h / 2 - 5)):
        s.frame(name, p[0] + x, p[1] + y)
    s.write(os.path.join(out_dir, "screen_settings.png"))
    # pause and the two summaries over a level
    for kind in ("pause", "win", "failed"):
        s = Screen(sh)
        s.file("background/game_bg_2.png", cx, cy)
        s.file("Graphics/semi_bg.png", cx, cy, sx=W / 32)
        if kind == "pause":
            p = s.file("Graphics/level_pause_frame.png", cx, cy)
            w, h = p[2], p[3]
            for name, y in (("popup_pause_resume_btn_on.png", h / 2 + 66), ("popup_pause_replay_btn_on.png", h / 2 - 43),
                            ("popup_pause_exit_btn_on.png", h / 2 - 150)):
                s.frame(name, p[0] + w / 2, p[1] + y)
        elif kind == "win":
            p = s.file("Graphics/level_win_frame.png", cx, cy)
            w, h = p[2], p[3]
            X, Yb = p[0], p[1]
            s.frame("cocvangcompleted.png", X + w / 2 - 170, Yb + h / 2 - 15)
            for k in range(3):
                s.frame("popup_start_off.png", X + 100 + 80 * k, Yb + h - 140, 0, 1)
            s.frame("popup_next_btn.png", X + w / 2 + 175, Yb + h / 2 - 160)
            s.frame("exit.png", X + w + 30, Yb + h - 60, 1, 1)
            s.frame("popup_replay_btn.png", X + w / 2 + 175, Yb + h / 2 - 65)
            panel = s.frame("diemcompleted.png", X + w / 2 - 70, Yb + 30, 0.5, 0)
            for k in range(2):
                s.frame("popup_start_on.png", X + 132 + 80 * k, Yb + h - 170)
            s.label("12050", panel[0] + panel[2] / 2, panel[1] + panel[3] / 2, 35, Y)
            s.label("New Star Bonus: 1000", X + w / 2 - 200, Yb + h / 2 - 70, 25, Y, (0, 0.5))
            s.label("Time Bonus: 1234", X + w / 2 - 200, Yb + h / 2 - 100, 25, Y, (0, 0.5))
            s.label("1480", X + w / 2 - 15, Yb + h / 2 - 13, 35, Y)
            s.label("17", X + w / 2 + 175, Yb + h / 2 + 15, 45)
        else:
            p = s.file("Graphics/level_failed_frame.png", cx, cy)
            w, h = p[2], p[3]
            X, Yb = p[0], p[1]
            s.frame("cocvangcompleted.png", X + w / 2 - 155, Yb + h / 2 + 30)
            s.frame("popup_replay_btn.png", X + w / 2 + 175, Yb + h / 2 - 152)
            s.label("480", X + w / 2, Yb + h / 2 + 30, 30, Y)
            s.label("Get 1250 gold", X + w / 2 - 140, Yb + h / 2 - 73, 30, Y, (0, 0.5))
            x = 37
            for k in (1, 3):
                ic = s.frame(f"ic_target_item_{k}.png", X + x + 100, Yb + h / 2 - 113, scale=1.2)
                s.label("1/3", ic[0] + 25 * 1.2, ic[1] + ic[3] / 2, 18 * 1.2, Y, (0, 0.5))
                x += 70
            s.label("17", X + w / 2 + 175, Yb + h / 2 + 15, 45)
            s.frame("exit.png", X + w / 2 + 175, Yb + h / 2 - 63)
        s.write(os.path.join(out_dir, f"screen_{kind}.png"))
    # briefing over the map
    s = Screen(sh)
    s.file("Graphics/map1.png", 0, cy, 0, 0.5)
    s.file("Graphics/map2.png", 880, cy, 0, 0.5)
    p = s.file("Graphics/target.png", cx, cy)
    w, h = p[2], p[3]
    X, Yb = p[0], p[1]
    s.frame("level_title_2.png", X + w / 2, Yb + h - 50, 0.5, 1)
    s.frame("exit.png", X + w + 30, Yb + h - 75, 1, 1)
    s.label("17", X + w / 2 + 175, Yb + h / 2 + 15, 40)
    s.frame("playtarget.png", X + w / 2 + 175, Yb + h / 2 - 145)
    for k, dx in enumerate((145, 175, 205)):
        s.frame("popup_start_on.png" if k < 2 else "popup_start_off.png", X + w / 2 + dx, Yb + h / 2 - 50, scale=0.5)
    s.label("Get 1250 gold", X + w / 2 - 65, Yb + h / 2 - 80, 30, Y)
    s.label("Get", X + w / 2 - 137, Yb + h / 2 - 120, 30, Y)
    x = 75
    for k, n in ((2, 3), (4, 2)):
        ic = s.frame(f"ic_target_item_{k}.png", X + x + 100, Yb + h / 2 - 120, scale=1.2)
        s.label(f"x{n}", ic[0] + 23 * 1.2, ic[1] + ic[3] / 2 - 2, 18 * 1.2, Y, (0, 0.5))
        x += 60
    s.frame("backtarget.png", cx - 500, cy - 270)
    dp = s.frame("diemhientai.png", W - 20, 10, 1, 0)
    s.label("8000", dp[0] + dp[2] / 2 - 22, dp[1] + dp[3] / 2 + 1, 30)
    s.write(os.path.join(out_dir, "screen_briefing.png"))
    # shop
    s = Screen(sh)
    s.file("Graphics/shop_bg.png", cx, cy)
    s.frame("shop_play.png", cx + 480, cy - 250)
    s.frame("backtarget.png", cx + 350, cy - 250)
    bar = s.frame("coin_bar.png", W - 20, H - 20, 1, 1)
    s.label("8000", bar[0] + bar[2] / 2, bar[1] + bar[3] / 2 + 1, 30)
    for name, x, y in (("item_dynamite.png", 220, -75), ("item_time.png", 135, -35), ("item_miner_lamp.png", 80, 20)):
        ic = s.frame(name, cx + x, cy + y, scale=0.7)
        s.label("x2", ic[0] + ic[2] / 2, ic[1] - 25 * 0.7, 20 * 0.7, anchor=(0.5, 0))
    s.frame("shop_character_1.png", cx + 350, cy + 60, scale=1.7)
    panel = s.file("Graphics/thongbao.png", 20, 0, 0, 0)
    s.label("Please click on the items to view information.", panel[0] + 30, panel[1] + panel[3] / 2 + 60 - 11, 22, anchor=(0, 0.5))
    pw = panel[2]
    s.frame("shop_button_buy.png", panel[0] + pw - 200, 10, 1, 0, 1.5)
    s.frame("shop_button_cancel.png", panel[0] + pw - 30, 10, 1, 0, 1.5)
    items = (("item_book_diamond.png", -450, 257, 205.2, "1800"), ("item_book_gold.png", -300, 257, 205.2, "1000"),
             ("item_book_rock.png", -150, 257, 205.2, "500"), ("item_miner_lamp.png", -450, 136, 80, "600"),
             ("item_time.png", -300, 137, 80, "800"), ("item_luckly_leaf.png", -150, 137, 80, "600"),
             ("item_power_water.png", -450, 9, -45, "800"), ("item_dynamite.png", -300, -1, -45, "500"))
    for name, x, y, ty, price in items:
        s.frame(name, cx + x, cy + y, scale=0.9 if name == "item_miner_lamp.png" else 1)
        s.frame("shop_price_tag.png", cx + x, cy + ty)
        s.label(price, cx + x, cy + ty + 1, 14)
    s.write(os.path.join(out_dir, "screen_shop.png"))
    # the quit overlay of the house ads over the title, and the more-apps list
    s = Screen(sh)
    s.file("Graphics/background.png", cx, cy)
    s.parts.append(f'<g opacity="{200 / 255:.2f}">')
    s.file("Graphics/blank.png", cx, cy, sx=W, sy=H)
    s.parts.append("</g>")
    s.file("PelomarAd/loading.png", cx, cy)
    bw, bh = png_size(os.path.join(RES, "PelomarAd/border.png"))
    s.parts.append('<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" fill="#446"/>'.format(cx - W * 0.4 + 5, H - (cy + 10) - H * 0.375 + 5, W * 0.8 - 10, H * 0.75 - 10))
    s.file("PelomarAd/border.png", cx, cy + 10, sx=W * 0.8 / bw, sy=H * 0.75 / bh)
    s.file("PelomarAd/title_exit.png", cx, H, 0.5, 1)
    s.file("PelomarAd/btn_yes.png", 44, 25, 0, 0.5)
    s.file("PelomarAd/btn_cancel.png", W - 44, 25, 1, 0.5)
    s.file("PelomarAd/btn_more.png", cx, 25)
    s.write(os.path.join(out_dir, "screen_quit_ad.png"))
    s = Screen(sh)
    s.file("PelomarAd/bg.png", cx, H, 0.5, 1, sx=W, sy=H / 640)
    tw, th = png_size(os.path.join(RES, "PelomarAd/tieude.png"))
    s.file("PelomarAd/tieude.png", cx, H, 0.5, 1, sx=W / tw, sy=55 / th)
    s.file("PelomarAd/backoff.png", 10, H - th / 2, 0, 0.5)
    pw, ph = png_size(os.path.join(RES, "PelomarAd/btn_top.png"))
    cw, chh = W * 0.95, 100
    for k in range(4):
        top = H - th - 105 * k
        x0 = cx - cw / 2
        s.file("PelomarAd/btn_top.png", x0, top - chh, 0, 0, sx=cw / pw, sy=chh / ph)
        s.file("PelomarAd/loading-img.png", x0 + chh / 2, top - chh / 2)
        s.file("PelomarAd/btn_free.png", x0 + cw - 5, top - chh + 5, 1, 0)
        for i in range(4 - k % 2):
            s.file("PelomarAd/star.png", x0 + chh + i * 20, top - chh + 5, 0, 0)
        s.parts.append(text(x0 + chh, H - (top - 5) + 20, f"Promoted app {k + 1}", 20, "#000", "start"))
    s.file("PelomarAd/load-more.png", cx, H - th - 420, 0.5, 1)
    s.write(os.path.join(out_dir, "screen_more_apps.png"))


def main():
    out = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(ROOT, "out", "art")
    os.makedirs(out, exist_ok=True)
    global SHEETS
    sh = SHEETS = Sheets()
    map_overview(sh, out)
    for t in range(1, 5):
        field(sh, t, out)
    screens(sh, out)


if __name__ == "__main__":
    main()
