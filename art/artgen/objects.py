"""Mineable objects lying in the ground: gold, rocks, diamonds, lucky things, junk, explosives.

Each picture is sized so that its visible body spans about 2 x hit radius /
scale units of the object's catalogue row, so the claw hooks what the player sees.
"""
import math
import random

from .svg import (Doc, OUTLINE, blob, circle, ellipse, group, label, path, poly, rect,
                  shade, smooth_closed, smooth_open)


def gold(size, seed):
    w = h = size
    d = Doc(w, h)
    c = size / 2
    r = size * 0.46
    sw = max(2.0, size / 28)
    body = smooth_closed(blob(c, c + size * 0.03, r, r * 0.86, n=10, jitter=0.13, seed=seed))
    fill = d.radial([(0, "#fff6b0"), (0.35, "#ffd23a"), (0.75, "#e89a12"), (1, "#b86a06")],
                    cx=0.38, cy=0.32, r=0.75)
    d.add(path(body, fill=fill, sw=sw))
    rnd = random.Random(seed * 7)
    # bumps and dents catch the light
    for _ in range(max(3, size // 22)):
        a = rnd.uniform(0, 2 * math.pi)
        rr = rnd.uniform(0.15, 0.55) * r
        x, y = c + math.cos(a) * rr, c + math.sin(a) * rr * 0.8
        s = rnd.uniform(0.08, 0.16) * size
        d.add(ellipse(x, y + s * 0.25, s, s * 0.6, fill="#c47a0a", stroke="none", opacity=0.45))
        d.add(ellipse(x - s * 0.2, y - s * 0.1, s * 0.55, s * 0.35, fill="#fff3a0", stroke="none", opacity=0.8))
    d.add(ellipse(c - r * 0.38, c - r * 0.42, r * 0.24, r * 0.13, fill="#ffffff", stroke="none", opacity=0.85,
                  transform=f"rotate(-30 {c - r * 0.38:.1f} {c - r * 0.42:.1f})"))
    d.add(circle(c + r * 0.35, c - r * 0.5, max(1.5, size * 0.025), fill="#ffffff", stroke="none"))
    return d.text()


def rock(size, seed, base="#9a8f84"):
    w = h = size
    d = Doc(w, h)
    c = size / 2
    r = size * 0.46
    sw = max(2.0, size / 26)
    pts = blob(c, c + size * 0.04, r, r * 0.8, n=8, jitter=0.16, seed=seed + 50)
    fill = d.radial([(0, shade(base, 0.45)), (0.55, base), (1, shade(base, -0.45))], cx=0.35, cy=0.3, r=0.8)
    d.add(path(smooth_closed(pts, tension=0.55), fill=fill, sw=sw))
    rnd = random.Random(seed)
    # cracks and flat facets
    for _ in range(2):
        a = rnd.uniform(0, 2 * math.pi)
        x0, y0 = c + math.cos(a) * r * 0.15, c + math.sin(a) * r * 0.15
        pts2 = [(x0, y0)]
        for k in range(3):
            a += rnd.uniform(-0.6, 0.6)
            pts2.append((pts2[-1][0] + math.cos(a) * r * 0.22, pts2[-1][1] + math.sin(a) * r * 0.22))
        d.add(path("M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in pts2), sw=sw * 0.55, stroke=shade(base, -0.6)))
    for _ in range(max(3, size // 18)):
        x, y = c + rnd.uniform(-0.6, 0.6) * r, c + rnd.uniform(-0.5, 0.6) * r
        d.add(circle(x, y, rnd.uniform(0.02, 0.05) * size, fill=shade(base, -0.35), stroke="none", opacity=0.6))
    d.add(path(smooth_open([(c - r * 0.7, c - r * 0.05), (c - r * 0.45, c - r * 0.5), (c, c - r * 0.68)]),
               stroke="#ffffff", sw=sw * 0.9, opacity=0.45))
    return d.text()


DIAMOND_COLOURS = {
    # item kinds 1 to 4 and the plain one: colour, cut
    1: ("#ff3b5c", "round"),    # ruby red, round brilliant
    2: ("#33c4ff", "square"),   # sky blue, square cut
    3: ("#48e05a", "drop"),     # emerald green, drop
    4: ("#b45cff", "heart"),    # violet, heart
    0: ("#e8fbff", "round"),    # plain clear diamond
}


def gem_shape(d, cx, cy, s, kind, sw=None):
    """A faceted gem of width ~s centred at (cx, cy); returns svg parts."""
    col, cut = DIAMOND_COLOURS[kind]
    sw = sw if sw is not None else max(1.5, s / 22)
    hi, lo, mid = shade(col, 0.6), shade(col, -0.45), col
    parts = []
    if cut == "round":
        top = cy - s * 0.36
        crown = cy - s * 0.12
        pts = [(cx - s * 0.5, crown), (cx - s * 0.28, top), (cx + s * 0.28, top), (cx + s * 0.5, crown), (cx, cy + s * 0.45)]
        parts.append(poly(pts, fill=d.linear([(0, hi), (0.5, mid), (1, lo)], 0, 0, 1, 1), sw=sw))
        parts.append(poly([(cx - s * 0.28, top), (cx - s * 0.12, crown), (cx - s * 0.5, crown)], fill=hi, sw=sw * 0.5, opacity=0.9))
        parts.append(poly([(cx - s * 0.12, crown), (cx, top), (cx + s * 0.12, crown)], fill=shade(col, 0.3), sw=sw * 0.5))
        parts.append(poly([(cx + s * 0.12, crown), (cx + s * 0.28, top), (cx + s * 0.5, crown)], fill=mid, sw=sw * 0.5))
        parts.append(poly([(cx - s * 0.5, crown), (cx - s * 0.12, crown), (cx, cy + s * 0.45)], fill=shade(col, 0.2), sw=sw * 0.5))
        parts.append(poly([(cx + s * 0.12, crown), (cx + s * 0.5, crown), (cx, cy + s * 0.45)], fill=lo, sw=sw * 0.5))
        parts.append(poly(pts, sw=sw))
    elif cut == "square":
        o = s * 0.46
        i = s * 0.24
        outer = [(cx - o, cy - o * 0.7), (cx - o * 0.7, cy - o), (cx + o * 0.7, cy - o), (cx + o, cy - o * 0.7),
                 (cx + o, cy + o * 0.7), (cx + o * 0.7, cy + o), (cx - o * 0.7, cy + o), (cx - o, cy + o * 0.7)]
        parts.append(poly(outer, fill=mid, sw=sw))
        parts.append(poly([(cx - o * 0.7, cy - o), (cx + o * 0.7, cy - o), (cx + i, cy - i), (cx - i, cy - i)], fill=hi, sw=sw * 0.5))
        parts.append(poly([(cx - o, cy - o * 0.7), (cx - i, cy - i), (cx - i, cy + i), (cx - o, cy + o * 0.7)], fill=shade(col, 0.3), sw=sw * 0.5))
        parts.append(poly([(cx + o, cy - o * 0.7), (cx + o, cy + o * 0.7), (cx + i, cy + i), (cx + i, cy - i)], fill=shade(col, -0.2), sw=sw * 0.5))
        parts.append(poly([(cx - o * 0.7, cy + o), (cx + o * 0.7, cy + o), (cx + i, cy + i), (cx - i, cy + i)], fill=lo, sw=sw * 0.5))
        parts.append(rect(cx - i, cy - i, 2 * i, 2 * i, fill=d.linear([(0, hi), (1, mid)], 0, 0, 1, 1), sw=sw * 0.5))
        parts.append(poly(outer, sw=sw))
    elif cut == "drop":
        dd = (f"M{cx:.1f},{cy - s * 0.52:.1f} C{cx + s * 0.1:.1f},{cy - s * 0.3:.1f} {cx + s * 0.42:.1f},{cy - s * 0.05:.1f} "
              f"{cx + s * 0.42:.1f},{cy + s * 0.16:.1f} C{cx + s * 0.42:.1f},{cy + s * 0.42:.1f} {cx + s * 0.2:.1f},{cy + s * 0.5:.1f} "
              f"{cx:.1f},{cy + s * 0.5:.1f} C{cx - s * 0.2:.1f},{cy + s * 0.5:.1f} {cx - s * 0.42:.1f},{cy + s * 0.42:.1f} "
              f"{cx - s * 0.42:.1f},{cy + s * 0.16:.1f} C{cx - s * 0.42:.1f},{cy - s * 0.05:.1f} {cx - s * 0.1:.1f},{cy - s * 0.3:.1f} "
              f"{cx:.1f},{cy - s * 0.52:.1f}Z")
        parts.append(path(dd, fill=d.radial([(0, hi), (0.5, mid), (1, lo)], cx=0.4, cy=0.55, r=0.6), sw=sw))
        parts.append(poly([(cx, cy - s * 0.38), (cx + s * 0.2, cy + s * 0.12), (cx, cy + s * 0.36), (cx - s * 0.2, cy + s * 0.12)],
                          fill=shade(col, 0.35), sw=sw * 0.5, opacity=0.85))
        parts.append(path(f"M{cx - s * 0.2:.1f},{cy + s * 0.12:.1f} L{cx + s * 0.2:.1f},{cy + s * 0.12:.1f}", sw=sw * 0.5))
    else:  # heart
        dd = (f"M{cx:.1f},{cy + s * 0.46:.1f} L{cx - s * 0.44:.1f},{cy + s * 0.02:.1f} "
              f"C{cx - s * 0.6:.1f},{cy - s * 0.2:.1f} {cx - s * 0.38:.1f},{cy - s * 0.48:.1f} {cx - s * 0.2:.1f},{cy - s * 0.44:.1f} "
              f"C{cx - s * 0.08:.1f},{cy - s * 0.42:.1f} {cx:.1f},{cy - s * 0.3:.1f} {cx:.1f},{cy - s * 0.22:.1f} "
              f"C{cx:.1f},{cy - s * 0.3:.1f} {cx + s * 0.08:.1f},{cy - s * 0.42:.1f} {cx + s * 0.2:.1f},{cy - s * 0.44:.1f} "
              f"C{cx + s * 0.38:.1f},{cy - s * 0.48:.1f} {cx + s * 0.6:.1f},{cy - s * 0.2:.1f} {cx + s * 0.44:.1f},{cy + s * 0.02:.1f} Z")
        parts.append(path(dd, fill=d.linear([(0, hi), (0.45, mid), (1, lo)], 0, 0, 1, 1), sw=sw))
        parts.append(poly([(cx, cy - s * 0.14), (cx - s * 0.24, cy + s * 0.02), (cx, cy + s * 0.34), (cx + s * 0.24, cy + s * 0.02)],
                          fill=shade(col, 0.3), sw=sw * 0.5, opacity=0.85))
    # glints
    parts.append(poly([(cx - s * 0.22, cy - s * 0.2), (cx - s * 0.17, cy - s * 0.27), (cx - s * 0.12, cy - s * 0.2),
                       (cx - s * 0.17, cy - s * 0.13)], fill="#ffffff", stroke="none"))
    return parts


def gem_sparkle(cx, cy, r):
    return path(f"M{cx:.1f},{cy - r:.1f} Q{cx:.1f},{cy:.1f} {cx + r:.1f},{cy:.1f} Q{cx:.1f},{cy:.1f} {cx:.1f},{cy + r:.1f} "
                f"Q{cx:.1f},{cy:.1f} {cx - r:.1f},{cy:.1f} Q{cx:.1f},{cy:.1f} {cx:.1f},{cy - r:.1f}Z",
                fill="#ffffff", stroke="none")


def diamond(kind, size):
    d = Doc(size, size)
    c = size / 2
    d.add(*gem_shape(d, c, c + size * 0.02, size * 0.86, kind))
    d.add(gem_sparkle(c + size * 0.3, c - size * 0.3, size * 0.12))
    return d.text()


def target_icon(kind, size=34):
    d = Doc(size, size)
    c = size / 2
    d.add(circle(c, c, c - 1.5, fill=d.radial([(0, "#fff6d8"), (1, "#e7c58a")]), sw=2))
    d.add(*gem_shape(d, c, c + 1, size * 0.66, kind, sw=1.6))
    return d.text()


def lucky_bag(size=72):
    d = Doc(size, size)
    s = size
    sack = (f"M{s*0.3:.1f},{s*0.34:.1f} C{s*0.05:.1f},{s*0.5:.1f} {s*0.04:.1f},{s*0.92:.1f} {s*0.28:.1f},{s*0.95:.1f} "
            f"L{s*0.72:.1f},{s*0.95:.1f} C{s*0.96:.1f},{s*0.92:.1f} {s*0.95:.1f},{s*0.5:.1f} {s*0.7:.1f},{s*0.34:.1f} Z")
    d.add(path(sack, fill=d.radial([(0, "#f6d79b"), (0.6, "#c98f4b"), (1, "#8a5a28")], cx=0.4, cy=0.4, r=0.7), sw=3))
    # ruffled top
    top = (f"M{s*0.3:.1f},{s*0.34:.1f} C{s*0.18:.1f},{s*0.2:.1f} {s*0.24:.1f},{s*0.06:.1f} {s*0.36:.1f},{s*0.12:.1f} "
           f"C{s*0.42:.1f},{s*0.04:.1f} {s*0.58:.1f},{s*0.04:.1f} {s*0.64:.1f},{s*0.12:.1f} "
           f"C{s*0.76:.1f},{s*0.06:.1f} {s*0.82:.1f},{s*0.2:.1f} {s*0.7:.1f},{s*0.34:.1f} Z")
    d.add(path(top, fill="#d9a45e", sw=3))
    d.add(rect(s * 0.27, s * 0.3, s * 0.46, s * 0.09, rx=s * 0.04, fill="#d8322a", sw=2.5))
    # question mark badge
    d.add(circle(s * 0.5, s * 0.66, s * 0.17, fill="#ffe36b", sw=2.5))
    d.add(label(s * 0.5, s * 0.665, "?", s * 0.26, fill="#d8322a", sw=1.5))
    d.add(path(smooth_open([(s * 0.2, s * 0.55), (s * 0.17, s * 0.7), (s * 0.22, s * 0.84)]), stroke="#ffffff", sw=2.5, opacity=0.5))
    return d.text()


def pearl(size=100):
    d = Doc(size, size)
    s = size
    # lower shell
    lower = (f"M{s*0.06:.1f},{s*0.58:.1f} C{s*0.1:.1f},{s*0.92:.1f} {s*0.9:.1f},{s*0.92:.1f} {s*0.94:.1f},{s*0.58:.1f} Z")
    upper = (f"M{s*0.06:.1f},{s*0.56:.1f} C{s*0.02:.1f},{s*0.14:.1f} {s*0.98:.1f},{s*0.14:.1f} {s*0.94:.1f},{s*0.56:.1f} "
             f"C{s*0.7:.1f},{s*0.44:.1f} {s*0.3:.1f},{s*0.44:.1f} {s*0.06:.1f},{s*0.56:.1f} Z")
    shellfill = d.linear([(0, "#ffd3e2"), (1, "#e58aa8")])
    d.add(path(upper, fill=shellfill, sw=3))
    for k in range(5):
        x = s * (0.22 + k * 0.14)
        d.add(path(f"M{s*0.5:.1f},{s*0.5:.1f} Q{(x + s*0.5)/2:.1f},{s*0.3:.1f} {x:.1f},{s*0.22 + abs(k-2)*s*0.04:.1f}", sw=1.6, stroke="#b65b7c"))
    d.add(path(lower, fill=d.linear([(0, "#f3a9c2"), (1, "#c86687")]), sw=3))
    d.add(ellipse(s * 0.5, s * 0.6, s * 0.36, s * 0.07, fill="#7c2f4a", stroke="none", opacity=0.6))
    d.add(circle(s * 0.5, s * 0.53, s * 0.15, fill=d.radial([(0, "#ffffff"), (0.6, "#f1f0ff"), (1, "#b7b3d6")], cx=0.35, cy=0.35), sw=2.5))
    d.add(circle(s * 0.45, s * 0.48, s * 0.04, fill="#ffffff", stroke="none"))
    return d.text()


def tnt(size=92):
    d = Doc(size, size)
    s = size
    x0, x1, y0, y1 = s * 0.14, s * 0.86, s * 0.2, s * 0.95
    body = d.linear([(0, "#a5271d"), (0.3, "#e2493a"), (0.55, "#f06a55"), (1, "#8e1f17")], 0, 0, 1, 0)
    d.add(rect(x0, y0, x1 - x0, y1 - y0, rx=s * 0.06, fill=body, sw=3))
    for yy in (y0 + s * 0.1, y1 - s * 0.12):
        d.add(rect(x0 - 2, yy - s * 0.04, x1 - x0 + 4, s * 0.08, rx=2, fill="#6b4a2b", sw=2.5))
    d.add(rect(s * 0.24, s * 0.45, s * 0.52, s * 0.2, rx=3, fill="#fff1c8", sw=2))
    d.add(label(s * 0.5, s * 0.555, "TNT", s * 0.17, fill="#c62a1f", sw=0.01, stroke="none"))
    d.add(path(f"M{s*0.5:.1f},{y0:.1f} C{s*0.5:.1f},{s*0.1:.1f} {s*0.62:.1f},{s*0.12:.1f} {s*0.66:.1f},{s*0.05:.1f}", sw=3, stroke="#3b2314"))
    d.add(path(f"M{s*0.5:.1f},{y0:.1f} C{s*0.5:.1f},{s*0.1:.1f} {s*0.62:.1f},{s*0.12:.1f} {s*0.66:.1f},{s*0.05:.1f}", sw=1.5, stroke="#e7d7b0"))
    d.add(*[gem_spark for gem_spark in [poly([(s*0.66 + 6*math.cos(a), s*0.05 + 6*math.sin(a)) for a in
                                                [i * math.pi / 4 for i in range(8)]], fill="#ffdf3a", stroke="#ff7a00", sw=1)]])
    d.add(path(f"M{x0 + 6:.1f},{y0 + 8:.1f} L{x0 + 6:.1f},{y1 - 8:.1f}", stroke="#ffffff", sw=3, opacity=0.35))
    return d.text()


def moldy(size=104):
    """A rotten, fizzing slime mound: poisonous gas that goes off when touched."""
    d = Doc(size, size)
    s = size
    pts = blob(s * 0.5, s * 0.6, s * 0.44, s * 0.34, n=11, jitter=0.1, seed=77)
    d.add(path(smooth_closed(pts), fill=d.radial([(0, "#c8f06a"), (0.6, "#6fae2c"), (1, "#3c6d17")], cx=0.4, cy=0.35, r=0.7), sw=3))
    rnd = random.Random(5)
    for _ in range(9):
        x, y = s * rnd.uniform(0.2, 0.8), s * rnd.uniform(0.4, 0.8)
        r = s * rnd.uniform(0.03, 0.07)
        d.add(circle(x, y, r, fill="#4a7d1b", stroke="#2f4f12", sw=1.2))
        d.add(circle(x - r * 0.3, y - r * 0.3, r * 0.35, fill="#d6ff8a", stroke="none", opacity=0.7))
    for x, y, r in ((0.3, 0.18, 0.07), (0.55, 0.1, 0.05), (0.72, 0.22, 0.06)):
        d.add(circle(s * x, s * y, s * r, fill="#b9e86a", stroke="#3c6d17", sw=1.5, opacity=0.85))
    # angry face
    d.add(ellipse(s * 0.38, s * 0.55, s * 0.06, s * 0.07, fill="#fffbe0", sw=2))
    d.add(ellipse(s * 0.62, s * 0.55, s * 0.06, s * 0.07, fill="#fffbe0", sw=2))
    d.add(circle(s * 0.39, s * 0.57, s * 0.03, fill=OUTLINE, stroke="none"))
    d.add(circle(s * 0.61, s * 0.57, s * 0.03, fill=OUTLINE, stroke="none"))
    d.add(path(f"M{s*0.3:.1f},{s*0.45:.1f} L{s*0.44:.1f},{s*0.5:.1f} M{s*0.7:.1f},{s*0.45:.1f} L{s*0.56:.1f},{s*0.5:.1f}", sw=2.5))
    d.add(path(f"M{s*0.4:.1f},{s*0.72:.1f} Q{s*0.5:.1f},{s*0.66:.1f} {s*0.6:.1f},{s*0.72:.1f}", sw=2.5))
    return d.text()


def fish_bone(w=84, h=52):
    d = Doc(w, h)
    cy = h / 2
    bone = "#f4ecd8"
    d.add(path(f"M{w*0.24:.1f},{cy:.1f} L{w*0.86:.1f},{cy:.1f}", sw=7))
    d.add(path(f"M{w*0.24:.1f},{cy:.1f} L{w*0.86:.1f},{cy:.1f}", sw=3.5, stroke=bone))
    for k in range(4):
        x = w * (0.38 + k * 0.12)
        for sgn in (-1, 1):
            dd = f"M{x:.1f},{cy:.1f} Q{x + 4:.1f},{cy + sgn * h * 0.22:.1f} {x - 2:.1f},{cy + sgn * h * 0.36:.1f}"
            d.add(path(dd, sw=6))
            d.add(path(dd, sw=2.6, stroke=bone))
    tail = [(w * 0.84, cy), (w * 0.98, cy - h * 0.34), (w * 0.94, cy), (w * 0.98, cy + h * 0.34)]
    d.add(poly(tail, fill=bone, sw=2.5))
    head = smooth_closed([(w * 0.03, cy), (w * 0.14, cy - h * 0.36), (w * 0.3, cy - h * 0.2), (w * 0.3, cy + h * 0.2), (w * 0.14, cy + h * 0.36)])
    d.add(path(head, fill=bone, sw=2.5))
    d.add(circle(w * 0.14, cy - h * 0.08, h * 0.08, fill="#6b5a48", sw=1.5))
    return d.text()


def shoes(size=62):
    d = Doc(size, size)
    s = size
    boot = (f"M{s*0.28:.1f},{s*0.12:.1f} L{s*0.56:.1f},{s*0.12:.1f} L{s*0.58:.1f},{s*0.58:.1f} "
            f"C{s*0.75:.1f},{s*0.6:.1f} {s*0.95:.1f},{s*0.66:.1f} {s*0.95:.1f},{s*0.8:.1f} L{s*0.95:.1f},{s*0.88:.1f} "
            f"L{s*0.22:.1f},{s*0.88:.1f} C{s*0.18:.1f},{s*0.7:.1f} {s*0.3:.1f},{s*0.5:.1f} {s*0.28:.1f},{s*0.12:.1f} Z")
    d.add(path(boot, fill=d.linear([(0, "#9b6a3f"), (1, "#5f3b1d")], 0, 0, 1, 1), sw=3))
    d.add(rect(s * 0.2, s * 0.84, s * 0.77, s * 0.09, rx=3, fill="#3b2a1e", sw=2.5))
    d.add(rect(s * 0.25, s * 0.1, s * 0.34, s * 0.08, rx=2, fill="#b98552", sw=2))
    for k in range(3):
        y = s * (0.3 + k * 0.1)
        d.add(path(f"M{s*0.34:.1f},{y:.1f} L{s*0.52:.1f},{y + s*0.03:.1f}", sw=2, stroke="#f2e2c0"))
    d.add(circle(s * 0.8, s * 0.72, s * 0.05, fill="#caa174", stroke="none", opacity=0.6))
    return d.text()


def dinosaur_bone(w=68, h=44):
    d = Doc(w, h)
    cy = h / 2
    r = h * 0.2
    bone = (f"M{w*0.2:.1f},{cy - h*0.1:.1f} L{w*0.8:.1f},{cy - h*0.1:.1f} "
            f"A{r:.1f},{r:.1f} 0 1 1 {w*0.88:.1f},{cy - h*0.02:.1f} A{r:.1f},{r:.1f} 0 1 1 {w*0.8:.1f},{cy + h*0.1:.1f} "
            f"L{w*0.2:.1f},{cy + h*0.1:.1f} A{r:.1f},{r:.1f} 0 1 1 {w*0.12:.1f},{cy + h*0.02:.1f} "
            f"A{r:.1f},{r:.1f} 0 1 1 {w*0.2:.1f},{cy - h*0.1:.1f} Z")
    # turned a little and shrunk to keep both knobs inside the picture
    t = f"translate({w/2:.1f} {cy:.1f}) rotate(-12) scale(0.74) translate({-w/2:.1f} {-cy:.1f})"
    d.add(path(bone, fill=d.linear([(0, "#fffaf0"), (1, "#d8c9a6")]), sw=3.5, transform=t))
    d.add(path(f"M{w*0.3:.1f},{cy - 1:.1f} L{w*0.66:.1f},{cy - 4:.1f}", stroke="#ffffff", sw=2.5, opacity=0.8, transform=t))
    return d.text()


def bottle(w=44, h=70):
    d = Doc(w, h)
    b = (f"M{w*0.38:.1f},{h*0.06:.1f} L{w*0.62:.1f},{h*0.06:.1f} L{w*0.62:.1f},{h*0.3:.1f} "
         f"C{w*0.9:.1f},{h*0.38:.1f} {w*0.92:.1f},{h*0.5:.1f} {w*0.92:.1f},{h*0.6:.1f} L{w*0.92:.1f},{h*0.9:.1f} "
         f"Q{w*0.92:.1f},{h*0.96:.1f} {w*0.8:.1f},{h*0.96:.1f} L{w*0.2:.1f},{h*0.96:.1f} Q{w*0.08:.1f},{h*0.96:.1f} {w*0.08:.1f},{h*0.9:.1f} "
         f"L{w*0.08:.1f},{h*0.6:.1f} C{w*0.08:.1f},{h*0.5:.1f} {w*0.1:.1f},{h*0.38:.1f} {w*0.38:.1f},{h*0.3:.1f} Z")
    d.add(path(b, fill=d.linear([(0, "#2f8f5a"), (0.4, "#6fd39a"), (1, "#1f6b40")], 0, 0, 1, 0), sw=2.5, opacity=0.95))
    d.add(rect(w * 0.34, h * 0.02, w * 0.32, h * 0.08, rx=2, fill="#a8703c", sw=2))
    d.add(rect(w * 0.16, h * 0.58, w * 0.68, h * 0.22, rx=2, fill="#f3e6c4", sw=1.8))
    d.add(path(f"M{w*0.26:.1f},{h*0.66:.1f} L{w*0.74:.1f},{h*0.66:.1f} M{w*0.26:.1f},{h*0.72:.1f} L{w*0.6:.1f},{h*0.72:.1f}", sw=1.5, stroke="#9a7b50"))
    d.add(path(f"M{w*0.2:.1f},{h*0.45:.1f} L{w*0.2:.1f},{h*0.54:.1f}", stroke="#ffffff", sw=3, opacity=0.7))
    return d.text()


def frames():
    out = {}
    for name, size, seed in (("gold_small.png", 50, 3), ("gold_medium.png", 76, 8),
                             ("gold_large.png", 118, 12), ("gold_super_large.png", 140, 21)):
        out[name] = (size, size, lambda size=size, seed=seed: gold(size, seed))
    for name, size, seed in (("rock_small.png", 46, 1), ("rock_medium.png", 66, 2),
                             ("rock_large.png", 84, 4), ("rock_super_large.png", 106, 6)):
        out[name] = (size, size, lambda size=size, seed=seed: rock(size, seed))
    for k, size in ((1, 62), (2, 62), (3, 58), (4, 58)):
        out[f"diamond_{k}.png"] = (size, size, lambda k=k, size=size: diamond(k, size))
        out[f"ic_target_item_{k}.png"] = (34, 34, lambda k=k: target_icon(k))
    out["diamond.png"] = (52, 52, lambda: diamond(0, 52))
    out["lucky_bag.png"] = (72, 72, lucky_bag)
    out["pearl.png"] = (100, 100, pearl)
    out["tnt.png"] = (92, 92, tnt)
    out["moldy.png"] = (104, 104, moldy)
    out["fish_bone.png"] = (84, 52, fish_bone)
    out["shoes.png"] = (62, 62, shoes)
    out["dinosaur_bone.png"] = (68, 44, dinosaur_bone)
    out["bottle.png"] = (44, 70, bottle)
    return out
