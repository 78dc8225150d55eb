"""Buttons, bars, cells, icons and badges of every screen, texts drawn in."""
import math

from .objects import gem_shape
from .svg import (Doc, OUTLINE, circle, ellipse, group, label, path, poly, rect, shade,
                  smooth_closed, star_points)

GREEN, ORANGE, RED, BLUE, PURPLE, GREY = "#5cc23a", "#ff9a1e", "#e8463a", "#3a9ae8", "#9a5ae0", "#9a9aa4"


def pill(d, x, y, w, h, colour, r=None, sw=3.5):
    r = h / 2 if r is None else r
    parts = [rect(x + 1, y + 4, w - 2, h - 3, rx=r, fill=shade(colour, -0.55), stroke="none", opacity=0.9),
             rect(x, y, w, h - 4, rx=r, fill=d.linear([(0, shade(colour, 0.35)), (0.5, colour), (1, shade(colour, -0.25))]), sw=sw),
             rect(x + r * 0.5, y + 4, w - r, (h - 4) * 0.36, rx=(h - 4) * 0.18, fill="#ffffff", stroke="none", opacity=0.35)]
    return parts


def button(w, h, text, colour, size=None, icon=None):
    d = Doc(w, h)
    d.add(*pill(d, 3, 3, w - 6, h - 6, colour, r=min(22, (h - 6) / 2)))
    size = size or (h - 10) * 0.46
    tx = w / 2
    if icon:
        d.add(*icon(d, 3 + (h - 6) * 0.55, h / 2 - 2, (h - 6) * 0.34))
        tx = (3 + (h - 6) * 0.92 + w - 10) / 2
    if text:
        d.add(label(tx, h / 2 - 3, text, size))
    return d.text()


def round_button(size, colour, icon):
    d = Doc(size, size)
    c = size / 2
    r = c - 3
    d.add(circle(c, c + 2.5, r, fill=shade(colour, -0.55), stroke="none"))
    d.add(circle(c, c, r - 1, fill=d.radial([(0, shade(colour, 0.4)), (0.7, colour), (1, shade(colour, -0.3))], cx=0.4, cy=0.3), sw=3.5))
    d.add(ellipse(c, c - r * 0.45, r * 0.6, r * 0.3, fill="#ffffff", stroke="none", opacity=0.3))
    d.add(*icon(d, c, c, r * 0.55))
    return d.text()


# ----- small icons: each returns svg parts centred on (cx, cy) with size s ---

def ic_x(d, cx, cy, s):
    dd = f"M{cx - s * 0.6:.1f},{cy - s * 0.6:.1f} L{cx + s * 0.6:.1f},{cy + s * 0.6:.1f} M{cx + s * 0.6:.1f},{cy - s * 0.6:.1f} L{cx - s * 0.6:.1f},{cy + s * 0.6:.1f}"
    return [path(dd, sw=s * 0.5), path(dd, sw=s * 0.28, stroke="#ffffff")]


def ic_pause(d, cx, cy, s):
    return [rect(cx - s * 0.55, cy - s * 0.7, s * 0.4, s * 1.4, rx=2, fill="#ffffff", sw=2.5),
            rect(cx + s * 0.15, cy - s * 0.7, s * 0.4, s * 1.4, rx=2, fill="#ffffff", sw=2.5)]


def ic_arrow_left(d, cx, cy, s):
    pts = [(cx - s, cy), (cx - s * 0.1, cy - s * 0.8), (cx - s * 0.1, cy - s * 0.35), (cx + s, cy - s * 0.35),
           (cx + s, cy + s * 0.35), (cx - s * 0.1, cy + s * 0.35), (cx - s * 0.1, cy + s * 0.8)]
    return [poly(pts, fill="#ffffff", sw=3)]


def ic_arrow_right(d, cx, cy, s):
    pts = [(cx + s, cy), (cx + s * 0.1, cy - s * 0.8), (cx + s * 0.1, cy - s * 0.35), (cx - s, cy - s * 0.35),
           (cx - s, cy + s * 0.35), (cx + s * 0.1, cy + s * 0.35), (cx + s * 0.1, cy + s * 0.8)]
    return [poly(pts, fill="#ffffff", sw=3)]


def ic_play(d, cx, cy, s):
    return [poly([(cx - s * 0.6, cy - s * 0.8), (cx + s * 0.8, cy), (cx - s * 0.6, cy + s * 0.8)], fill="#ffffff", sw=3)]


def ic_replay(d, cx, cy, s):
    r = s * 0.7
    dd = f"M{cx + r:.1f},{cy:.1f} A{r:.1f},{r:.1f} 0 1 1 {cx + r * 0.3:.1f},{cy - r * 0.95:.1f}"
    head = poly([(cx + r * 0.1, cy - r * 1.45), (cx + r * 0.85, cy - r * 0.95), (cx + r * 0.1, cy - r * 0.45)], fill="#ffffff", sw=2.5)
    return [path(dd, sw=s * 0.45), path(dd, sw=s * 0.25, stroke="#ffffff"), head]


def ic_gear(d, cx, cy, s):
    pts = []
    teeth = 8
    for k in range(teeth * 4):
        a = math.pi * 2 * (k + 0.5) / (teeth * 4)
        r = s * (1.0 if k % 4 in (1, 2) else 0.74)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return [poly(pts, fill="#ffffff", sw=3), circle(cx, cy, s * 0.3, fill=shade(ORANGE, -0.1), sw=2.5)]


def ic_speaker(d, cx, cy, s, on=True):
    parts = [poly([(cx - s * 0.9, cy - s * 0.35), (cx - s * 0.45, cy - s * 0.35), (cx + s * 0.1, cy - s * 0.85),
                   (cx + s * 0.1, cy + s * 0.85), (cx - s * 0.45, cy + s * 0.35), (cx - s * 0.9, cy + s * 0.35)], fill="#ffffff", sw=3)]
    if on:
        for k, r in enumerate((0.45, 0.8)):
            dd = f"M{cx + s * 0.35:.1f},{cy - s * r:.1f} Q{cx + s * (0.35 + r):.1f},{cy:.1f} {cx + s * 0.35:.1f},{cy + s * r:.1f}"
            parts += [path(dd, sw=s * 0.3), path(dd, sw=s * 0.15, stroke="#ffffff")]
    else:
        parts += ic_x(d, cx + s * 0.6, cy, s * 0.42)
    return parts


def ic_note(d, cx, cy, s, on=True):
    parts = [path(f"M{cx - s * 0.3:.1f},{cy + s * 0.6:.1f} L{cx - s * 0.3:.1f},{cy - s * 0.8:.1f} L{cx + s * 0.7:.1f},{cy - s:.1f} L{cx + s * 0.7:.1f},{cy + s * 0.4:.1f}",
                  sw=s * 0.4),
             path(f"M{cx - s * 0.3:.1f},{cy + s * 0.6:.1f} L{cx - s * 0.3:.1f},{cy - s * 0.8:.1f} L{cx + s * 0.7:.1f},{cy - s:.1f} L{cx + s * 0.7:.1f},{cy + s * 0.4:.1f}",
                  sw=s * 0.2, stroke="#ffffff"),
             ellipse(cx - s * 0.55, cy + s * 0.62, s * 0.32, s * 0.24, fill="#ffffff", sw=2.5),
             ellipse(cx + s * 0.45, cy + s * 0.42, s * 0.32, s * 0.24, fill="#ffffff", sw=2.5)]
    if not on:
        parts.append(path(f"M{cx - s:.1f},{cy + s:.1f} L{cx + s:.1f},{cy - s:.1f}", sw=s * 0.35, stroke=RED))
    return parts


def ic_star(d, cx, cy, s, fill="#ffd23a"):
    return [poly(star_points(cx, cy, s, s * 0.45), fill=fill, sw=2.5)]


def coin(d, cx, cy, r):
    return [circle(cx, cy, r, fill=d.radial([(0, "#fff3a0"), (0.6, "#ffc21a"), (1, "#d08a08")], cx=0.4, cy=0.35), sw=2.5),
            circle(cx, cy, r * 0.68, fill="none", stroke="#c07a08", sw=1.6),
            label(cx, cy + 0.5, "$", r * 1.0, fill="#fff0a0", stroke="#b0700a", sw=1.2)]


def coins_pile(size=80):
    d = Doc(size, size)
    s = size
    for (x, y, r) in ((0.32, 0.66, 0.22), (0.68, 0.66, 0.22), (0.5, 0.44, 0.24)):
        d.add(*coin(d, s * x, s * y, s * r))
    d.add(circle(s * 0.78, s * 0.24, s * 0.06, fill="#ffffff", stroke="none"))
    return d.text()


def star_frame(w, h, on):
    d = Doc(w, h)
    c = (w / 2, h / 2 + 1)
    r = min(w, h) / 2 - 3
    if on:
        d.add(poly(star_points(c[0], c[1], r, r * 0.48), fill=d.radial([(0, "#fff6a0"), (0.6, "#ffd21a"), (1, "#e89a08")], cx=0.4, cy=0.35), sw=3))
        d.add(poly(star_points(c[0] - r * 0.1, c[1] - r * 0.15, r * 0.35, r * 0.16), fill="#ffffff", stroke="none", opacity=0.7))
    else:
        d.add(poly(star_points(c[0], c[1], r, r * 0.48), fill="#5d5048", sw=3, opacity=0.85))
        d.add(poly(star_points(c[0], c[1] + 2, r * 0.6, r * 0.3), fill="#3f352f", stroke="none", opacity=0.8))
    return d.text()


def bar(w, h, icon=None, caption=None, field_x=None, field_dy=0):
    """A head-up bar: a wooden frame with a dark field for the number.
    field_dy raises the field to sit behind labels the game top-aligns."""
    d = Doc(w, h)
    d.add(rect(2, 3, w - 4, h - 5, rx=(h - 5) / 2, fill=d.linear([(0, "#c98a4a"), (1, "#8a5428")]), sw=3))
    fx = field_x if field_x is not None else h * 0.9
    d.add(rect(fx, 9 - field_dy, w - fx - 9, h - 17, rx=(h - 17) / 2, fill="#3a2414", stroke="#2a180c", sw=1.5, opacity=0.85))
    if icon:
        d.add(*icon(d, h * 0.5, h / 2, h * 0.3))
    if caption:
        d.add(label(fx / 2 + h * 0.28, h / 2, caption, 12))
    return d.text()


def ic_clock(d, cx, cy, s):
    return [circle(cx, cy, s * 1.1, fill="#fffbe8", sw=2.5),
            path(f"M{cx:.1f},{cy:.1f} L{cx:.1f},{cy - s * 0.75:.1f} M{cx:.1f},{cy:.1f} L{cx + s * 0.55:.1f},{cy:.1f}", sw=2.5),
            rect(cx - 3, cy - s * 1.1 - 5, 6, 5, rx=1, fill="#d8402e", sw=1.5)]


def ic_coin(d, cx, cy, s):
    return coin(d, cx, cy, s * 1.1)


def ic_flag(d, cx, cy, s):
    return [path(f"M{cx - s * 0.6:.1f},{cy + s * 1.1:.1f} L{cx - s * 0.6:.1f},{cy - s * 1.1:.1f}", sw=3),
            poly([(cx - s * 0.6, cy - s * 1.1), (cx + s * 0.9, cy - s * 0.6), (cx - s * 0.6, cy - s * 0.05)], fill=RED, sw=2.2)]


def cell(size=72):
    d = Doc(size, size)
    d.add(rect(3, 3, size - 6, size - 6, rx=14, fill=d.radial([(0, "#6a4a30"), (1, "#3a2414")]), sw=3, opacity=0.85))
    d.add(rect(7, 7, size - 14, size - 14, rx=10, fill="none", stroke="#e6b878", sw=1.5, opacity=0.6))
    return d.text()


def panel_field(w, h, icon_side="left"):
    d = Doc(w, h)
    d.add(rect(2, 3, w - 4, h - 5, rx=(h - 5) / 2, fill=d.linear([(0, "#ffe7a8"), (1, "#e0a858")]), sw=3))
    d.add(rect(8, 8, w - 16, h - 16, rx=(h - 16) / 2, fill="#5a3418", stroke="none", opacity=0.85))
    cx = h * 0.55 if icon_side == "left" else w - h * 0.55
    d.add(*coin(d, cx, h / 2, h * 0.36))
    return d.text()


# ----- power-up items -------------------------------------------------------

def item(kind, size=96):
    d = Doc(size, size)
    s = size
    c = s / 2
    if kind == "dynamite":
        for k, dx in enumerate((-0.2, 0.2, 0)):
            x = c + dx * s
            y0 = s * (0.3 if k == 2 else 0.36)
            d.add(rect(x - s * 0.11, y0, s * 0.22, s * 0.55, rx=s * 0.06,
                       fill=d.linear([(0, "#ff6a55"), (0.5, "#e8402e"), (1, "#a8261a")], 0, 0, 1, 0), sw=3))
        d.add(rect(c - s * 0.33, s * 0.56, s * 0.66, s * 0.1, rx=3, fill="#6b4a2b", sw=2.5))
        d.add(path(f"M{c:.1f},{s * 0.3:.1f} C{c:.1f},{s * 0.18:.1f} {c + s * 0.12:.1f},{s * 0.2:.1f} {c + s * 0.18:.1f},{s * 0.1:.1f}", sw=3.5))
        d.add(path(f"M{c:.1f},{s * 0.3:.1f} C{c:.1f},{s * 0.18:.1f} {c + s * 0.12:.1f},{s * 0.2:.1f} {c + s * 0.18:.1f},{s * 0.1:.1f}", sw=1.8, stroke="#e7d7b0"))
        d.add(poly(star_points(c + s * 0.19, s * 0.09, s * 0.09, s * 0.04, n=6), fill="#ffe03a", stroke="#ff6a00", sw=1.5))
    elif kind == "time":
        d.add(rect(c - s * 0.08, s * 0.06, s * 0.16, s * 0.1, rx=2, fill="#9aa0aa", sw=2.5))
        d.add(circle(c, s * 0.55, s * 0.36, fill=d.radial([(0, "#ffffff"), (1, "#d8e4f0")]), sw=3.5))
        d.add(circle(c, s * 0.55, s * 0.36, fill="none", stroke="#3a9ae8", sw=5))
        for k in range(12):
            a = math.pi * 2 * k / 12
            d.add(path(f"M{c + math.cos(a) * s * 0.26:.1f},{s * 0.55 + math.sin(a) * s * 0.26:.1f} L{c + math.cos(a) * s * 0.3:.1f},{s * 0.55 + math.sin(a) * s * 0.3:.1f}", sw=2))
        d.add(path(f"M{c:.1f},{s * 0.55:.1f} L{c:.1f},{s * 0.32:.1f} M{c:.1f},{s * 0.55:.1f} L{c + s * 0.16:.1f},{s * 0.6:.1f}", sw=3.5))
        d.add(label(c + s * 0.2, s * 0.8, "+10", s * 0.2, fill="#5cff5a"))
    elif kind == "lamp":
        d.add(path(f"M{c - s * 0.18:.1f},{s * 0.2:.1f} Q{c:.1f},{s * 0.02:.1f} {c + s * 0.18:.1f},{s * 0.2:.1f}", sw=4))
        d.add(rect(c - s * 0.26, s * 0.18, s * 0.52, s * 0.1, rx=3, fill="#5a5a66", sw=2.5))
        d.add(rect(c - s * 0.22, s * 0.28, s * 0.44, s * 0.46, rx=8, fill=d.radial([(0, "#ffffff"), (0.5, "#fff07a"), (1, "#ffb21a")]), sw=3))
        for x in (-0.12, 0.12):
            d.add(path(f"M{c + x * s:.1f},{s * 0.29:.1f} L{c + x * s:.1f},{s * 0.73:.1f}", sw=2.5, stroke="#5a5a66"))
        d.add(rect(c - s * 0.28, s * 0.72, s * 0.56, s * 0.12, rx=3, fill="#5a5a66", sw=2.5))
        d.add(circle(c, s * 0.48, s * 0.09, fill="#ffffff", stroke="none", opacity=0.9))
    elif kind == "water":
        can = f"M{c - s * 0.22:.1f},{s * 0.16:.1f} L{c + s * 0.22:.1f},{s * 0.16:.1f} L{c + s * 0.25:.1f},{s * 0.88:.1f} L{c - s * 0.25:.1f},{s * 0.88:.1f} Z"
        d.add(path(can, fill=d.linear([(0, "#2a7ad8"), (0.4, "#7ac8ff"), (1, "#1a4a98")], 0, 0, 1, 0), sw=3))
        d.add(rect(c - s * 0.24, s * 0.1, s * 0.48, s * 0.08, rx=3, fill="#c8ccd4", sw=2.5))
        d.add(poly([(c + s * 0.04, s * 0.3), (c - s * 0.12, s * 0.56), (c, s * 0.56), (c - s * 0.06, s * 0.78), (c + s * 0.14, s * 0.48), (c + s * 0.02, s * 0.48)],
                   fill="#ffe23a", sw=2))
    elif kind == "leaf":
        for k in range(4):
            a = k * 90 + 45
            d.add(group([path(f"M{c:.1f},{c:.1f} C{c - s * 0.22:.1f},{c - s * 0.12:.1f} {c - s * 0.22:.1f},{c - s * 0.4:.1f} {c:.1f},{c - s * 0.3:.1f} "
                              f"C{c + s * 0.22:.1f},{c - s * 0.4:.1f} {c + s * 0.22:.1f},{c - s * 0.12:.1f} {c:.1f},{c:.1f} Z",
                              fill=d.linear([(0, "#9aef5a"), (1, "#2f9a2a")]), sw=3)], transform=f"rotate({a} {c:.1f} {c:.1f})"))
        d.add(path(f"M{c:.1f},{c:.1f} Q{c + s * 0.05:.1f},{c + s * 0.3:.1f} {c + s * 0.2:.1f},{c + s * 0.42:.1f}", sw=4.5))
        d.add(path(f"M{c:.1f},{c:.1f} Q{c + s * 0.05:.1f},{c + s * 0.3:.1f} {c + s * 0.2:.1f},{c + s * 0.42:.1f}", sw=2, stroke="#4ab83a"))
        d.add(circle(c, c, s * 0.05, fill="#2f7a2a", stroke="none"))
    else:  # books
        colour, emblem = {"book_rock": ("#8a8a96", "rock"), "book_gold": ("#f0b020", "gold"), "book_diamond": ("#3a7ae0", "gem")}[kind]
        d.add(rect(c - s * 0.3, s * 0.14, s * 0.62, s * 0.74, rx=6, fill="#f8f0dc", sw=3))
        d.add(rect(c - s * 0.34, s * 0.1, s * 0.6, s * 0.74, rx=6, fill=d.linear([(0, shade(colour, 0.3)), (1, shade(colour, -0.3))], 0, 0, 1, 1), sw=3))
        d.add(rect(c - s * 0.34, s * 0.1, s * 0.1, s * 0.74, rx=4, fill=shade(colour, -0.4), sw=2.5))
        ex, ey = c + s * 0.0, s * 0.47
        if emblem == "rock":
            d.add(path(smooth_closed([(ex - 12, ey + 6), (ex - 10, ey - 8), (ex + 3, ey - 12), (ex + 13, ey - 2), (ex + 10, ey + 9)], 0.6),
                       fill="#c8c4bc", sw=2.5))
        elif emblem == "gold":
            d.add(path(smooth_closed([(ex - 13, ey + 5), (ex - 8, ey - 10), (ex + 6, ey - 11), (ex + 13, ey + 1), (ex + 4, ey + 10)]),
                       fill="#ffe45a", sw=2.5))
        else:
            d.add(*gem_shape(d, ex, ey, s * 0.3, 2, sw=2))
        d.add(label(ex, s * 0.76, "x3" if emblem == "rock" else "+$", s * 0.14))
    return d.text()


def marker(locked, size=110):
    d = Doc(size, size)
    s = size
    cx, cy, r = s / 2, s * 0.335, s * 0.3
    if locked:
        d.add(path(smooth_closed([(cx - r, cy + r * 0.2), (cx - r * 0.8, cy - r * 0.8), (cx, cy - r * 1.05), (cx + r * 0.85, cy - r * 0.75),
                                  (cx + r * 1.02, cy + r * 0.3), (cx, cy + r * 1.0)], 0.8),
                   fill=d.radial([(0, "#c8c4bc"), (1, "#6a6660")], cx=0.4, cy=0.35), sw=3.5))
        # padlock
        d.add(path(f"M{cx - 10:.1f},{cy:.1f} L{cx - 10:.1f},{cy - 8:.1f} A10,10 0 0 1 {cx + 10:.1f},{cy - 8:.1f} L{cx + 10:.1f},{cy:.1f}", sw=6))
        d.add(path(f"M{cx - 10:.1f},{cy:.1f} L{cx - 10:.1f},{cy - 8:.1f} A10,10 0 0 1 {cx + 10:.1f},{cy - 8:.1f} L{cx + 10:.1f},{cy:.1f}", sw=3, stroke="#b8bcc4"))
        d.add(rect(cx - 15, cy - 2, 30, 22, rx=4, fill="#8a8e98", sw=2.5))
        d.add(circle(cx, cy + 8, 3.5, fill=OUTLINE, stroke="none"))
        plate = "#a8a49c"
    else:
        d.add(circle(cx, cy, r, fill=d.radial([(0, "#fff6b0"), (0.55, "#ffcc2a"), (1, "#d08a08")], cx=0.38, cy=0.32), sw=3.5))
        d.add(circle(cx, cy, r * 0.74, fill="none", stroke="#c07a08", sw=2.5))
        # crossed pick
        d.add(path(f"M{cx - 12:.1f},{cy + 12:.1f} L{cx + 12:.1f},{cy - 12:.1f}", sw=6))
        d.add(path(f"M{cx - 12:.1f},{cy + 12:.1f} L{cx + 12:.1f},{cy - 12:.1f}", sw=3, stroke="#a86a3a"))
        d.add(path(f"M{cx - 2:.1f},{cy - 18:.1f} Q{cx + 14:.1f},{cy - 16:.1f} {cx + 18:.1f},{cy + 2:.1f}", sw=6))
        d.add(path(f"M{cx - 2:.1f},{cy - 18:.1f} Q{cx + 14:.1f},{cy - 16:.1f} {cx + 18:.1f},{cy + 2:.1f}", sw=3, stroke="#c8ccd4"))
        d.add(ellipse(cx - r * 0.4, cy - r * 0.5, r * 0.25, r * 0.13, fill="#ffffff", stroke="none", opacity=0.8))
        plate = "#fff3d0"
    # plaque for the red level number the map writes over it
    # (the map writes it 27 units below the marker's centre at scale 0.7)
    d.add(rect(s * 0.12, s * 0.635, s * 0.76, s * 0.345, rx=s * 0.1, fill=plate, sw=3))
    return d.text()


TITLES = {1: ("GREEN MEADOW", "#5cc23a"), 2: ("SUNNY DESERT", "#f0a020"), 3: ("FROZEN CAVES", "#3ab8e8"), 4: ("FIRE MOUNTAIN", "#e8463a")}


def ribbon(w, h, text, colour):
    d = Doc(w, h)
    m = 14
    for sgn in (-1, 1):
        x0 = 0 if sgn < 0 else w
        pts = [(x0, h * 0.3), (x0 - sgn * m * 2.4, h * 0.3), (x0 - sgn * m * 2.4, h * 0.95), (x0, h * 0.95), (x0 - sgn * m * 0.9, h * 0.62)]
        d.add(poly(pts, fill=shade(colour, -0.35), sw=3))
    d.add(rect(m * 1.4, 3, w - m * 2.8, h * 0.78, rx=8, fill=d.linear([(0, shade(colour, 0.3)), (1, shade(colour, -0.15))]), sw=3.5))
    d.add(label(w / 2, h * 0.42, text, h * 0.38))
    return d.text()


def price_tag(w=84, h=32):
    d = Doc(w, h)
    d.add(poly([(2, h / 2), (14, 2), (w - 3, 2), (w - 3, h - 2), (14, h - 2)], fill=d.linear([(0, "#fff3c0"), (1, "#f0c060")]), sw=2.5))
    d.add(circle(12, h / 2, 3, fill="#8a5428", stroke="none"))
    return d.text()


def frames():
    b = button
    out = {
        "start.png": (280, 110, lambda: b(280, 110, "PLAY", GREEN, 46, ic_play)),
        "option.png": (92, 92, lambda: round_button(92, ORANGE, ic_gear)),
        "sound.png": (110, 110, lambda: round_button(110, GREEN, lambda d, x, y, s: ic_speaker(d, x, y, s, True))),
        "soundoff.png": (110, 110, lambda: round_button(110, GREY, lambda d, x, y, s: ic_speaker(d, x, y, s, False))),
        "music.png": (110, 110, lambda: round_button(110, GREEN, lambda d, x, y, s: ic_note(d, x, y, s, True))),
        "musicoff.png": (110, 110, lambda: round_button(110, GREY, lambda d, x, y, s: ic_note(d, x, y, s, False))),
        "moregame.png": (280, 84, lambda: b(280, 84, "MORE GAMES", BLUE, 28)),
        "rate.png": (280, 84, lambda: b(280, 84, "RATE US", ORANGE, 28, ic_star)),
        "exitsetting.png": (64, 64, lambda: round_button(64, RED, ic_x)),
        "exit.png": (64, 64, lambda: round_button(64, RED, ic_x)),
        "backtarget.png": (110, 72, lambda: b(110, 72, "", BLUE, None, None).replace("</svg>", "") +
                           "".join(ic_arrow_left(Doc(1, 1), 55, 33, 22)) + "</svg>"),
        "popup_start_on.png": (64, 62, lambda: star_frame(64, 62, True)),
        "popup_start_off.png": (64, 62, lambda: star_frame(64, 62, False)),
        "star_on.png": (40, 40, lambda: star_frame(40, 40, True)),
        "star_off.png": (40, 40, lambda: star_frame(40, 40, False)),
        "point_bar.png": (170, 50, lambda: bar(170, 50, ic_coin)),
        "target_bar.png": (200, 50, lambda: bar(200, 50, ic_flag, "GOAL", field_x=88, field_dy=3)),
        "clock_bar.png": (130, 50, lambda: bar(130, 50, ic_clock, field_dy=3)),
        "target_item_bar.png": (260, 50, lambda: bar(260, 50, None, None, field_x=9)),
        "item_cell.png": (72, 72, cell),
        "pause_btn.png": (70, 70, lambda: round_button(70, ORANGE, ic_pause)),
        "popup_pause_resume_btn_on.png": (260, 84, lambda: b(260, 84, "RESUME", GREEN, 30, ic_play)),
        "popup_pause_replay_btn_on.png": (260, 84, lambda: b(260, 84, "REPLAY", ORANGE, 30, ic_replay)),
        "popup_pause_exit_btn_on.png": (260, 84, lambda: b(260, 84, "EXIT", RED, 30, ic_x)),
        "cocvangcompleted.png": (80, 80, coins_pile),
        "diemcompleted.png": (240, 56, lambda: panel_field(240, 56, "left")),
        "popup_next_btn.png": (176, 70, lambda: b(176, 70, "NEXT", GREEN, 24, ic_arrow_right)),
        "popup_replay_btn.png": (176, 70, lambda: b(176, 70, "REPLAY", ORANGE, 21, ic_replay)),
        "cocvang.png": (110, 110, lambda: marker(False)),
        "cocda.png": (110, 110, lambda: marker(True)),
        "diemhientai.png": (240, 60, lambda: panel_field(240, 60, "right")),
        "playtarget.png": (150, 70, lambda: b(150, 70, "PLAY", GREEN, 26, ic_play)),
        "shop_play.png": (150, 70, lambda: b(150, 70, "PLAY", GREEN, 26, ic_play)),
        "coin_bar.png": (220, 54, lambda: panel_field(220, 54, "left")),
        "shop_price_tag.png": (84, 32, price_tag),
        "shop_button_buy.png": (100, 36, lambda: b(100, 36, "BUY", GREEN, 16)),
        "shop_button_cancel.png": (100, 36, lambda: b(100, 36, "CANCEL", RED, 14)),
    }
    for k, (text, colour) in TITLES.items():
        out[f"level_title_{k}.png"] = (380, 76, lambda text=text, colour=colour: ribbon(380, 76, text, colour))
    for name, kind in (("item_dynamite.png", "dynamite"), ("item_time.png", "time"), ("item_miner_lamp.png", "lamp"),
                       ("item_power_water.png", "water"), ("item_luckly_leaf.png", "leaf"), ("item_book_rock.png", "book_rock"),
                       ("item_book_gold.png", "book_gold"), ("item_book_diamond.png", "book_diamond")):
        out[name] = (96, 96, lambda kind=kind: item(kind))
    return out
