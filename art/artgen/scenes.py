"""Full pictures: level backgrounds, title picture, dialog frames, shop, map."""
import math
import random

from . import objects, ui
from .embed import embed
from .svg import (Doc, OUTLINE, blob, circle, ellipse, group, label, path, poly, rect, shade,
                  smooth_closed, smooth_open, star_points)

W, H = 1136, 640
SURFACE = 640 - 448       # svg y of the ground line (the miner's feet are at design y 450)

THEMES = {
    1: dict(sky=("#7cc8f0", "#d8f2ff"), top="#6cc24a", top_dark="#3f8a2a",
            soil=["#b07a48", "#96643a", "#7c502e", "#623e24", "#4a2e1a"], speck="#d6a36a", vein=None),
    2: dict(sky=("#f0b46a", "#ffe8b0"), top="#f2cf7a", top_dark="#c89a48",
            soil=["#d89a5a", "#c07e44", "#a66636", "#88502a", "#6a3e22"], speck="#f4c890", vein=None),
    3: dict(sky=("#8aa8d8", "#e4f2ff"), top="#f4fbff", top_dark="#a8c8e0",
            soil=["#6a8cb0", "#587aa0", "#48658a", "#3a5274", "#2c3e5c"], speck="#cfe6ff", vein="#bfe8ff"),
    4: dict(sky=("#5a2a2a", "#c8643a"), top="#4a3a3a", top_dark="#2a1e1e",
            soil=["#5a4240", "#4a3432", "#3c2828", "#301e1e", "#241616"], speck="#8a6a60", vein="#ff7a1a"),
}


def wavy(y, amp, seed, x0=0, x1=W, step=60):
    rnd = random.Random(seed)
    pts = [(x, y + rnd.uniform(-amp, amp)) for x in range(x0 - step, x1 + 2 * step, step)]
    return pts


def soil_layers(d, th, seed, x0=0, x1=W, top=SURFACE, bottom=H):
    parts = []
    n = len(th["soil"])
    span = bottom - top
    for k, col in enumerate(th["soil"]):
        y = top + span * k / n + (0 if k == 0 else 0)
        pts = wavy(y, 0 if k == 0 else 10, seed + k, x0, x1)
        dd = smooth_open(pts) + f" L{x1 + 60},{bottom + 10} L{x0 - 60},{bottom + 10} Z"
        parts.append(path(dd, fill=col, stroke=shade(col, -0.25) if k else "none", sw=2))
    rnd = random.Random(seed * 3)
    for _ in range(int((x1 - x0) * span / 2600)):
        x, y = rnd.uniform(x0, x1), rnd.uniform(top + 25, bottom)
        r = rnd.uniform(2, 7)
        parts.append(ellipse(x, y, r, r * 0.7, fill=th["speck"], stroke="none", opacity=0.35))
        if rnd.random() < 0.25:
            parts.append(ellipse(x + 6, y + 3, r * 0.6, r * 0.45, fill=shade(th["soil"][2], -0.4), stroke="none", opacity=0.4))
    if th["vein"]:
        for _ in range(max(3, (x1 - x0) // 260)):
            x, y = rnd.uniform(x0, x1), rnd.uniform(top + 80, bottom - 20)
            pts = [(x, y)]
            a = rnd.uniform(-0.5, 0.5)
            for _k in range(5):
                a += rnd.uniform(-0.7, 0.7)
                pts.append((pts[-1][0] + math.cos(a) * 34, pts[-1][1] + math.sin(a) * 18))
            glow = th["vein"]
            parts.append(path(smooth_open(pts), stroke=glow, sw=7, opacity=0.25))
            parts.append(path(smooth_open(pts), stroke=glow, sw=2.5, opacity=0.75))
    parts += ground_details(th, seed, x0, x1, top, bottom)
    return parts


def ground_details(th, seed, x0, x1, top, bottom):
    """Quiet touches per land: roots, strata, ice crystals, embers; kept faint
    so they never compete with the objects."""
    rnd = random.Random(seed * 5 + 1)
    kind = [k for k, v in THEMES.items() if v is th][0]
    parts = []
    n = max(4, (x1 - x0) // 120)
    for _ in range(n):
        x = rnd.uniform(x0 + 10, x1 - 10)
        if kind == 1:
            pts = [(x, top + 8)]
            for _k in range(4):
                pts.append((pts[-1][0] + rnd.uniform(-10, 10), pts[-1][1] + rnd.uniform(8, 14)))
            parts.append(path(smooth_open(pts), stroke="#5a3a1e", sw=2.5, opacity=0.45))
            parts.append(path(smooth_open(pts[1:3] + [(pts[2][0] + 9, pts[2][1] + 6)]), stroke="#5a3a1e", sw=1.5, opacity=0.4))
        elif kind == 2:
            y = rnd.uniform(top + 30, bottom - 20)
            parts.append(path(f"M{x - 60:.1f},{y:.1f} q30,-4 60,0 t60,0", stroke="#ffe0b0", sw=3, opacity=0.22))
        elif kind == 3:
            y = rnd.uniform(top + 40, bottom - 20)
            for k in range(3):
                a = -0.5 + k * 0.5
                parts.append(poly([(x - 4, y), (x + math.sin(a) * 18, y - math.cos(a) * 18), (x + 4, y)], fill="#dff4ff", stroke="#9ac8e8",
                                  sw=1.2, opacity=0.35))
        else:
            y = rnd.uniform(top + 40, bottom - 10)
            parts.append(circle(x, y, rnd.uniform(1.5, 3), fill="#ffb02a", stroke="none", opacity=0.6))
    return parts


def sky(d, th, x0=0, x1=W, bottom=SURFACE + 20):
    return [rect(x0, 0, x1 - x0, bottom, fill=d.linear([(0, th["sky"][0]), (1, th["sky"][1])]), stroke="none")]


def cloud(x, y, s, colour="#ffffff", op=0.9):
    return group([ellipse(x, y, 40 * s, 16 * s, fill=colour, stroke="none"),
                  ellipse(x - 22 * s, y - 6 * s, 22 * s, 16 * s, fill=colour, stroke="none"),
                  ellipse(x + 14 * s, y - 12 * s, 26 * s, 20 * s, fill=colour, stroke="none")], opacity=op)


def scenery(d, theme, x0, x1, ground, seed, avoid=None):
    """Things on the horizon and the surface; avoid = (xa, xb) kept free."""
    rnd = random.Random(seed)
    th = THEMES[theme]
    parts = []
    # far things first (sun, clouds, mountains), then the hills in front of them
    far = []
    if theme == 1:
        sx = x0 + (x1 - x0) * (0.4 if x1 - x0 >= 1136 and ground == SURFACE else 0.12)
        sy = 120 if ground == SURFACE else 70      # clear of the head-up bars in play
        far.append(circle(sx, sy, 30, fill=d.radial([(0, "#fffbe0"), (1, "#ffd84a")]), stroke="#f0b020", sw=3))
        for _ in range(max(2, (x1 - x0) // 300)):
            far.append(cloud(rnd.uniform(x0, x1), rnd.uniform(40, 120), rnd.uniform(0.7, 1.2)))
    elif theme == 2:
        far.append(circle(x0 + (x1 - x0) * (0.63 if ground == SURFACE else 0.85), 112 if ground == SURFACE else 80, 38,
                          fill=d.radial([(0, "#fffbe0"), (1, "#ffb02a")]), stroke="#e88a10", sw=3))
        for _ in range(max(2, (x1 - x0) // 400)):
            x = rnd.uniform(x0, x1)
            far.append(poly([(x - 90, ground + 5), (x - 60, ground - 70), (x + 50, ground - 76), (x + 90, ground + 5)],
                            fill="#e0a060", stroke="#b87838", sw=2.5))
    elif theme == 3:
        for _ in range(max(2, (x1 - x0) // 240)):
            x = rnd.uniform(x0, x1)
            hgt = 120 + rnd.uniform(0, 60)
            top_pt = (x + rnd.uniform(-10, 10), ground - hgt)
            far.append(poly([(x - 95, ground + 5), top_pt, (x + 95, ground + 5)], fill=d.linear([(0, "#c8dcf0"), (1, "#7f9fc8")], 0, 0, 1, 0),
                            stroke="#5a7aa8", sw=2.5))
            far.append(poly([(top_pt[0] - 32, top_pt[1] + 40), top_pt, (top_pt[0] + 32, top_pt[1] + 40), (top_pt[0] + 14, top_pt[1] + 32),
                             (top_pt[0], top_pt[1] + 44), (top_pt[0] - 14, top_pt[1] + 30)], fill="#ffffff", stroke="#5a7aa8", sw=2))
    else:
        # in play the volcano stands between the head-up bars, behind the miner's right
        x = x0 + (x1 - x0) * (0.66 if ground == SURFACE else 0.8)
        hv = 125 if ground == SURFACE else 170
        for k in range(3):
            far.append(circle(x - 20 + k * 25, ground - hv - 30 - k * 26, 20 + k * 6, fill="#6a5a5a", stroke="none", opacity=0.55))
        far.append(poly([(x - 190, ground + 5), (x - 36, ground - hv), (x + 36, ground - hv), (x + 190, ground + 5)],
                        fill=d.linear([(0, "#5a3a36"), (1, "#2a1c1c")], 0, 0, 1, 0), stroke="#1a1010", sw=3))
        far.append(path(f"M{x - 36},{ground - hv} Q{x},{ground - hv + 26} {x + 36},{ground - hv} Z", fill="#ff8a2a", sw=2.5))
        for k in range(3):
            far.append(path(f"M{x - 20 + k * 18},{ground - hv + 10} q{-10 + k * 8},34 {-4 + k * 6},70", stroke="#ff7a1a", sw=5, opacity=0.8))
    parts += far
    hill = {1: "#9ad27a", 2: "#e8b870", 3: "#c8dcf0", 4: "#3a2222"}[theme]
    pts = [(x, ground - 40 - 50 * (0.5 + 0.5 * math.sin(x / 170.0 + seed)) - 20 * math.sin(x / 63.0)) for x in range(x0 - 40, x1 + 80, 40)]
    if theme == 3:
        pts = [(x, y + 45) for x, y in pts]      # low snow drifts in front of the peaks
    parts.append(path(smooth_open(pts) + f" L{x1 + 40},{ground + 5} L{x0 - 40},{ground + 5} Z", fill=hill, stroke=shade(hill, -0.25), sw=2.5))
    # surface strip
    top = th["top"]
    pts = wavy(ground, 3, seed + 9, x0, x1, 40)
    parts.append(path(smooth_open(pts) + f" L{x1 + 40},{ground + 16} L{x0 - 40},{ground + 16} Z", fill=top, stroke=OUTLINE, sw=3))
    parts.append(path(smooth_open([(x, y + 12) for x, y in pts]), stroke=th["top_dark"], sw=6, opacity=0.8))
    # small props on the surface
    for _ in range(max(2, (x1 - x0) // 140)):
        x = rnd.uniform(x0 + 20, x1 - 20)
        if avoid and avoid[0] < x < avoid[1]:
            continue
        if theme == 1:
            for k in range(3):
                parts.append(path(f"M{x + k * 5},{ground + 1} q{-3 + k * 3},-12 {-4 + k * 4},-16", stroke="#3f8a2a", sw=3))
            if rnd.random() < 0.5:
                parts.append(circle(x + 8, ground - 14, 4, fill=rnd.choice(["#ff6a8a", "#ffe45a", "#ffffff"]), sw=1.5))
        elif theme == 2:
            if rnd.random() < 0.35:
                parts.append(path(f"M{x},{ground + 2} L{x},{ground - 46} M{x},{ground - 20} q-14,0 -14,-16 M{x},{ground - 28} q12,0 12,-14",
                                  stroke=OUTLINE, sw=12))
                parts.append(path(f"M{x},{ground + 2} L{x},{ground - 46} M{x},{ground - 20} q-14,0 -14,-16 M{x},{ground - 28} q12,0 12,-14",
                                  stroke="#5aa84a", sw=7))
            else:
                parts.append(ellipse(x, ground - 2, 10, 5, fill="#c89a6a", sw=2))
        elif theme == 3:
            parts.append(poly([(x - 8, ground + 2), (x, ground - 20), (x + 8, ground + 2)], fill="#dff4ff", sw=2))
        else:
            parts.append(ellipse(x, ground - 3, 12, 6, fill="#2a1e1e", sw=2))
            parts.append(circle(x + 3, ground - 5, 2, fill="#ff8a2a", stroke="none"))
    return parts


def game_bg(theme):
    d = Doc(W, H)
    th = THEMES[theme]
    d.add(*sky(d, th))
    d.add(*soil_layers(d, th, theme * 11))
    d.add(*scenery(d, theme, 0, W, SURFACE, theme, avoid=(430, 700)))
    # the miner's wooden platform at the edge of the shaft
    # (its top is where the miner's feet stand, design y 450)
    px, top = 462, 640 - 450
    d.add(rect(px + 8, top + 10, 10, 26, fill="#7b5030", sw=2.5))
    d.add(rect(px + 140, top + 10, 10, 26, fill="#7b5030", sw=2.5))
    d.add(rect(px, top, 160, 12, rx=3, fill="#a8703c", sw=3))
    for k in range(5):
        d.add(path(f"M{px + 12 + k * 32},{top + 1} l0,10", stroke="#6b4220", sw=2))
    # a soft shade behind the head-up bars at the top
    d.add(rect(0, 0, W, 100, fill=d.linear([(0, "#000000", 0.28), (1, "#000000", 0)]), stroke="none"))
    # darker vignette toward the bottom keeps attention on the objects
    d.add(rect(0, SURFACE, W, H - SURFACE, fill=d.linear([(0, "#000000", 0), (1, "#000000", 0.28)]), stroke="none"))
    return d.text()


def title_bg():
    d = Doc(W, H)
    th = THEMES[1]
    ground = 400
    d.add(*sky(d, th, bottom=ground + 20))
    d.add(*soil_layers(d, th, 5, top=ground))
    d.add(*scenery(d, 1, 0, W, ground, 3, avoid=(700, 960)))
    rnd = random.Random(4)
    # treasure in the cut-away ground
    for name, x, y, s in (("gold_large", 160, 520, 1.0), ("gold_medium", 420, 470, 1.0), ("rock_large", 480, 590, 0.9),
                          ("gold_super_large", 880, 540, 0.9), ("rock_medium", 1040, 470, 1.0),
                          ("gold_small", 300, 590, 1.0)):
        w, h, draw = objects.frames()[name + ".png"]
        d.add(embed(draw(), x - w * s / 2, y - h * s / 2, w * s, h * s))
    for k, x, y in ((1, 980, 600), (3, 240, 450), (2, 760, 610)):
        d.add(embed(objects.diamond(k, 56), x - 28, y - 28))
    # the miner at his winch, his claw gripping a nugget down in the ground
    from . import miner as mn
    ms = 1.5
    mx, my = 600, ground + 2
    px, py = mx + (mn.PIVOT[0] - mn.MW / 2) * ms, my - (mn.MH - mn.PIVOT[1]) * ms
    tip = (px, 520)
    d.add(rect(px - 3, py, 6, tip[1] - py, fill="#8a5a30", sw=2))
    d.add(rect(px - 1, py, 2, tip[1] - py, fill="#c8985a", stroke="none"))
    d.add(path(f"M{px - 30:.1f},{ground + 1} L{px + 30:.1f},{ground + 1}", stroke="#3a2414", sw=10))   # the hole it went down
    d.add(embed(mn.miner("idle", 1), mx - mn.MW * ms / 2, my - mn.MH * ms, mn.MW * ms, mn.MH * ms))
    gw = 76 * 1.25
    d.add(embed(objects.gold(76, 8), tip[0] - gw / 2, tip[1] + 10, gw, gw))
    cs = 1.25
    d.add(embed(mn.picker_half(False), tip[0] - 6 * cs, tip[1] - 2 * cs, 30 * cs, 50 * cs))
    d.add(embed(mn.picker_half(True), tip[0] + 6 * cs - 30 * cs, tip[1] - 2 * cs, 30 * cs, 50 * cs))
    # logo
    gold_fill = d.linear([(0, "#fff6a0"), (0.45, "#ffd23a"), (1, "#e08a10")])
    white_fill = d.linear([(0, "#ffffff"), (1, "#ffe6c0")])
    d.add(group([
        label(336, 158, "CLAW", 112, fill="#3b2314", sw=14, opacity=0.35),
        label(336, 270, "QUARRY", 96, fill="#3b2314", sw=12, opacity=0.35),
        label(330, 150, "CLAW", 112, fill=gold_fill, sw=14),
        label(330, 262, "QUARRY", 96, fill=white_fill, sw=12),
    ], transform="rotate(-4 330 200)"))
    d.add(poly(star_points(560, 110, 22, 9), fill="#ffffff", stroke="none", opacity=0.9))
    d.add(poly(star_points(120, 300, 14, 6), fill="#ffffff", stroke="none", opacity=0.9))
    return d.text()


def dim_bg():
    d = Doc(32, 640)
    d.add(rect(0, 0, 32, 640, fill="#000000", stroke="none", opacity=0.62))
    return d.text()


def blank():
    d = Doc(1, 1)
    d.add(rect(0, 0, 1, 1, fill="#ffffff", stroke="none"))
    return d.text()


def board(d, w, h, title=None, colour="#c98a4a", title_size=38):
    parts = [rect(6, 10, w - 12, h - 12, rx=30, fill="#000000", stroke="none", opacity=0.35),
             rect(4, 4, w - 12, h - 12, rx=30, fill=d.linear([(0, shade(colour, 0.2)), (1, shade(colour, -0.25))]), sw=5),
             rect(20, 20, w - 44, h - 44, rx=20, fill=d.linear([(0, "#fff3d6"), (1, "#f0d6a6")]), stroke=shade(colour, -0.45), sw=3)]
    for (x, y) in ((18, 18), (w - 26, 18), (18, h - 26), (w - 26, h - 26)):
        parts.append(circle(x, y, 5, fill="#d8d0c0", sw=2))
    if title:
        parts.append(label(w / 2 - 20 if w > 500 else w / 2, 58, title, title_size, fill="#ffd23a", sw=8))
    return parts


def inset(x, y, w, h):
    return rect(x, y, w, h, rx=h / 2, fill="#6b4426", stroke="#4a2e18", sw=2.5, opacity=0.9)


def setting_panel():
    w, h = 440, 460
    d = Doc(w, h)
    d.add(*board(d, w, h, "SETTINGS"))
    d.add(label(140, 410, "SOUND", 20, fill="#8a5428", stroke="none"))
    d.add(label(300, 410, "MUSIC", 20, fill="#8a5428", stroke="none"))
    return d.text()


def pause_frame():
    w, h = 440, 460
    d = Doc(w, h)
    d.add(*board(d, w, h, "PAUSED"))
    return d.text()


def level_badge(d, x, y):
    return [label(x, y - 56, "LEVEL", 22, fill="#8a5428", stroke="none"),
            circle(x, y, 40, fill=d.radial([(0, "#7ac8ff"), (1, "#2a6ab8")], cx=0.4, cy=0.35), sw=4)]


def win_frame():
    w, h = 620, 460
    d = Doc(w, h)
    d.add(*board(d, w, h, "LEVEL COMPLETE!", colour="#5cb83a"))
    for x, y, r, col in ((70, 40, 12, "#ffd23a"), (520, 34, 10, "#ff6a8a"), (560, 96, 7, "#3ab8e8"), (48, 100, 8, "#5cc23a")):
        d.add(poly(star_points(x, y, r, r * 0.45), fill=col, sw=2))
    for k in range(3):
        d.add(circle(132 + 80 * k, 170, 36, fill="#e8caa0", stroke="#c8a070", sw=2))
    d.add(*level_badge(d, 485, 215))
    d.add(inset(185, 221, 220, 46))
    d.add(label(240, 360, "", 1))
    return d.text()


def failed_frame():
    w, h = 620, 460
    d = Doc(w, h)
    d.add(*board(d, w, h, "LEVEL FAILED", colour="#c84a3a"))
    # a cracked rock beside the title
    d.add(path(smooth_closed([(64, 78), (56, 50), (74, 30), (104, 32), (116, 56), (104, 80)], 0.6), fill="#a8a49c", sw=3))
    d.add(path("M86,32 L82,50 L92,58 L86,78", stroke=OUTLINE, sw=2.5))
    d.add(*level_badge(d, 485, 215))
    d.add(inset(200, 177, 220, 46))
    d.add(label(250, 128, "YOUR GOLD", 20, fill="#8a5428", stroke="none"))
    return d.text()


def target_frame():
    w, h = 620, 460
    d = Doc(w, h)
    d.add(*board(d, w, h, None, colour="#3a8ae0"))
    d.add(*level_badge(d, 485, 215))
    d.add(label(230, 220, "MISSION", 30, fill="#8a5428", stroke="none"))
    d.add(path("M120,250 L360,250", stroke="#d8b888", sw=3))
    return d.text()


def info_panel():
    w, h = 600, 230
    d = Doc(w, h)
    d.add(rect(6, 10, w - 12, h - 14, rx=22, fill="#000000", stroke="none", opacity=0.3))
    d.add(rect(4, 4, w - 12, h - 14, rx=22, fill=d.linear([(0, "#fff8e4"), (1, "#f0d8a8")]), stroke="#8a5428", sw=5))
    d.add(rect(16, 16, w - 36, h - 38, rx=14, fill="none", stroke="#d8b888", sw=2))
    return d.text()


COUNTER_TOP = 391          # svg y of the counter's top edge; the shopkeeper frame ends in the same edge
COUNTER = "#e0a868"


def shop_bg():
    d = Doc(W, H)
    # wooden wall
    d.add(rect(0, 0, W, H, fill=d.linear([(0, "#b07a48"), (1, "#7c502e")]), stroke="none"))
    for k in range(0, W, 64):
        d.add(path(f"M{k},0 L{k},{H}", stroke="#6b4220", sw=3, opacity=0.6))
        d.add(path(f"M{k + 20},40 q6,30 0,60", stroke="#8a5a30", sw=2, opacity=0.5))
    # the item board on the left: 3 x 3 slots (the lower right one stays empty)
    d.add(rect(26, 6, 520, 392, rx=26, fill="#5a3418", stroke=OUTLINE, sw=5))
    d.add(rect(38, 18, 496, 368, rx=18, fill=d.linear([(0, "#f6e2b8"), (1, "#e0c08a")]), stroke="#8a5428", sw=3))
    for row, y in enumerate((640 - 577, 640 - 457, 640 - 329)):
        for col, x in enumerate((118, 268, 418)):
            if row == 2 and col == 2:
                continue
            d.add(circle(x, y, 52, fill="#ffffff", stroke="#d8b888", sw=3, opacity=0.55))
    d.add(embed(ui.coins_pile(90), 418 - 45, 311 - 50))
    # sign
    d.add(path("M680,26 L700,0 M820,26 L800,0", stroke=OUTLINE, sw=4))
    d.add(rect(640, 24, 220, 64, rx=14, fill="#d8402e", sw=4))
    d.add(label(750, 56, "SHOP", 38, fill="#ffe45a", sw=6))
    # shelves behind the shopkeeper
    for y in (150, 240):
        d.add(rect(760, y, 340, 14, rx=3, fill="#8a5428", sw=3))
    for k, (x, y) in enumerate(((790, 150), (840, 150), (1060, 150), (1010, 240), (800, 240))):
        col = ["#3a9ae8", "#e8463a", "#5cc23a", "#ffc21a", "#9a5ae0"][k]
        d.add(rect(x - 14, y - 36, 28, 36, rx=5, fill=col, sw=3))
        d.add(rect(x - 9, y - 30, 6, 20, rx=3, fill="#ffffff", stroke="none", opacity=0.4))
    # wall shelf for the lamp of the stock display
    d.add(rect(598, 352, 100, 12, rx=3, fill="#8a5428", sw=3))
    d.add(path("M612,364 L628,384 M684,364 L668,384", stroke="#6b4220", sw=4))
    # the counter: a flat top the timer and dynamite stand on, then its front
    d.add(rect(592, COUNTER_TOP, 560, 60, fill=COUNTER, stroke="none"))
    d.add(path(f"M592,{COUNTER_TOP} L{W + 10},{COUNTER_TOP}", stroke=OUTLINE, sw=5))
    d.add(path(f"M592,{COUNTER_TOP} L592,{H + 5}", stroke=OUTLINE, sw=5))
    d.add(rect(592, COUNTER_TOP + 58, 560, H - COUNTER_TOP - 50, fill=d.linear([(0, "#c98a4a"), (1, "#8a5428")]), sw=5))
    for k in range(5):
        d.add(rect(620 + k * 106, COUNTER_TOP + 80, 84, 150, rx=8, fill="none", stroke="#7a4a22", sw=3))
    return d.text()


def frames():
    return {}


def pictures():
    out = {f"background/game_bg_{t}.png": (W, H, lambda t=t: game_bg(t)) for t in range(1, 5)}
    out.update({
        "Graphics/background.png": (W, H, title_bg),
        "Graphics/semi_bg.png": (32, 640, dim_bg),
        "Graphics/blank.png": (1, 1, blank),
        "Graphics/setting.png": (440, 460, setting_panel),
        "Graphics/level_pause_frame.png": (440, 460, pause_frame),
        "Graphics/level_win_frame.png": (620, 460, win_frame),
        "Graphics/level_failed_frame.png": (620, 460, failed_frame),
        "Graphics/target.png": (620, 460, target_frame),
        "Graphics/thongbao.png": (600, 230, info_panel),
        "Graphics/shop_bg.png": (W, H, shop_bg),
    })
    return out
