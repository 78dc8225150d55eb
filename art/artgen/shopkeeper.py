"""The shopkeeper behind his counter: idle, bored and happy frames."""
import math

from .svg import Doc, OUTLINE, circle, ellipse, group, label, path, poly, rect, shade

SW_, SH_ = 170, 190
SKIN, APRON, SHIRT, HAIR = "#f2b98a", "#3f9a4a", "#f4e6c8", "#6b4226"


def arm(x0, y0, x1, y1, x2, y2):
    dd = f"M{x0:.1f},{y0:.1f} Q{x1:.1f},{y1:.1f} {x2:.1f},{y2:.1f}"
    return [path(dd, sw=17), path(dd, sw=12, stroke=SHIRT), circle(x2, y2, 8, fill=SKIN, sw=2.5)]


def keeper(mood, i):
    d = Doc(SW_, SH_)
    cx = SW_ / 2
    bob, tilt, eyes, mouth, arms = 0.0, 0.0, "open", "smile", "rest"
    if mood == "idle":
        bob = math.sin((i - 1) / 5 * 2 * math.pi) * 2
        eyes = "shut" if i == 3 else "open"
        arms = "wave" if i in (2, 3, 4) else "rest"
    elif mood == "bored":
        tilt = (0, 4, 8, 10, 8, 4)[i - 1]
        eyes = "half"
        mouth = "yawn" if i in (3, 4, 5) else "flat"
        bob = (0, 1, 3, 4, 3, 1)[i - 1]
    else:
        bob = -(0, 5, 9, 5, 0)[i - 1]
        eyes = "happy"
        mouth = "grin"
        arms = "up" if i in (2, 3, 4) else "rest"
    top = 22 + bob
    parts = []
    # body
    body = (f"M{cx - 52:.1f},{SH_:.1f} C{cx - 56:.1f},{top + 110:.1f} {cx - 46:.1f},{top + 80:.1f} {cx:.1f},{top + 78:.1f} "
            f"C{cx + 46:.1f},{top + 80:.1f} {cx + 56:.1f},{top + 110:.1f} {cx + 52:.1f},{SH_:.1f} Z")
    parts.append(path(body, fill=d.linear([(0, SHIRT), (1, shade(SHIRT, -0.2))], 0, 0, 1, 0), sw=3.5))
    parts.append(path(f"M{cx - 30:.1f},{SH_:.1f} L{cx - 28:.1f},{top + 98:.1f} L{cx + 28:.1f},{top + 98:.1f} L{cx + 30:.1f},{SH_:.1f} Z", fill=APRON, sw=3))
    parts.append(rect(cx - 14, top + 118, 28, 18, rx=4, fill=shade(APRON, -0.2), sw=2))
    parts.append(poly([(cx - 9, top + 80), (cx, top + 94), (cx + 9, top + 80)], fill="#d8402e", sw=2.5))  # bow tie knot area
    # head
    hx, hy = cx, top + 46
    head = group([
        ellipse(hx - 34, hy + 4, 8, 11, fill=SKIN, sw=3),
        ellipse(hx + 34, hy + 4, 8, 11, fill=SKIN, sw=3),
        ellipse(hx, hy, 34, 36, fill=d.radial([(0, shade(SKIN, 0.25)), (1, shade(SKIN, -0.12))], cx=0.4, cy=0.35), sw=3.5),
        path(f"M{hx - 34:.1f},{hy - 6:.1f} C{hx - 36:.1f},{hy - 40:.1f} {hx + 36:.1f},{hy - 40:.1f} {hx + 34:.1f},{hy - 6:.1f} "
             f"C{hx + 24:.1f},{hy - 22:.1f} {hx - 24:.1f},{hy - 22:.1f} {hx - 34:.1f},{hy - 6:.1f} Z", fill=HAIR, sw=3),
        # little round hat
        ellipse(hx, hy - 30, 30, 7, fill="#8a2a2a", sw=3),
        path(f"M{hx - 20:.1f},{hy - 31:.1f} C{hx - 20:.1f},{hy - 56:.1f} {hx + 20:.1f},{hy - 56:.1f} {hx + 20:.1f},{hy - 31:.1f} Z", fill="#b83a3a", sw=3),
        rect(hx - 20, hy - 40, 40, 7, fill="#ffd23a", sw=2),
        circle(hx, hy + 8, 7, fill=shade(SKIN, -0.08), sw=2.5),
        # moustache
        path(f"M{hx:.1f},{hy + 14:.1f} C{hx - 10:.1f},{hy + 10:.1f} {hx - 22:.1f},{hy + 14:.1f} {hx - 24:.1f},{hy + 22:.1f} "
             f"C{hx - 14:.1f},{hy + 20:.1f} {hx - 6:.1f},{hy + 20:.1f} {hx:.1f},{hy + 17:.1f} "
             f"C{hx + 6:.1f},{hy + 20:.1f} {hx + 14:.1f},{hy + 20:.1f} {hx + 24:.1f},{hy + 22:.1f} "
             f"C{hx + 22:.1f},{hy + 14:.1f} {hx + 10:.1f},{hy + 10:.1f} {hx:.1f},{hy + 14:.1f} Z", fill=HAIR, sw=2.5),
    ] + eyes_parts(hx, hy, eyes) + mouth_parts(d, hx, hy, mouth), transform=f"rotate({tilt} {hx:.1f} {hy + 30:.1f})")
    if arms == "wave":
        ang = (0, 0, -20, 10, -20, 0)[i]
        parts += arm(cx + 44, top + 96, cx + 70, top + 80, cx + 66 + ang * 0.3, top + 40)
        parts += arm(cx - 44, top + 96, cx - 54, top + 130, cx - 30, top + 150)
    elif arms == "up":
        parts += arm(cx + 44, top + 96, cx + 74, top + 70, cx + 70, top + 30)
        parts += arm(cx - 44, top + 96, cx - 74, top + 70, cx - 70, top + 30)
    else:
        parts += arm(cx + 44, top + 96, cx + 54, top + 130, cx + 30, top + 150)
        parts += arm(cx - 44, top + 96, cx - 54, top + 130, cx - 30, top + 150)
    d.add(*parts, head)
    # the edge of the counter he stands behind, matching the shop picture at scale 1.7
    # (only under his body: the dynamite of the stock display stands left of it)
    d.add(rect(30, 172, SW_ - 25, 30, fill="#e0a868", stroke="none"))
    d.add(path(f"M30,172 L{SW_ + 5},172", sw=3))
    if mood == "bored" and i >= 4:
        d.add(label(cx + 50, 24, "z" * (i - 3), 18, fill="#ffffff"))
    if mood == "happy" and i in (2, 3, 4):
        for (x, y) in ((20, 40), (150, 30), (140, 90)):
            d.add(poly([(x, y - 8), (x + 2, y - 2), (x + 8, y), (x + 2, y + 2), (x, y + 8), (x - 2, y + 2), (x - 8, y), (x - 2, y - 2)],
                       fill="#ffe45a", stroke=OUTLINE, sw=1.5))
    return d.text()


def eyes_parts(hx, hy, eyes):
    out = []
    for ex in (-13, 13):
        x, y = hx + ex, hy - 4
        if eyes == "open":
            out += [ellipse(x, y, 6, 7.5, fill="#ffffff", sw=2.2), circle(x + 1, y + 1, 3.6, fill=OUTLINE, stroke="none"),
                    circle(x, y - 0.5, 1.2, fill="#ffffff", stroke="none")]
        elif eyes == "half":
            out += [ellipse(x, y, 6, 7.5, fill="#ffffff", sw=2.2), circle(x, y + 3, 3.4, fill=OUTLINE, stroke="none"),
                    path(f"M{x - 6.5:.1f},{y:.1f} C{x - 6:.1f},{y - 9:.1f} {x + 6:.1f},{y - 9:.1f} {x + 6.5:.1f},{y:.1f} Z", fill=SKIN, sw=2.2)]
        elif eyes == "shut":
            out.append(path(f"M{x - 6:.1f},{y:.1f} q6,4 12,0", sw=2.5))
        else:  # happy arcs
            out.append(path(f"M{x - 6:.1f},{y + 2:.1f} q6,-9 12,0", sw=3))
    return out


def mouth_parts(d, hx, hy, mouth):
    y = hy + 24
    if mouth == "smile":
        return [path(f"M{hx - 9:.1f},{y:.1f} q9,7 18,0", sw=2.5)]
    if mouth == "flat":
        return [path(f"M{hx - 7:.1f},{y + 1:.1f} l14,0", sw=2.5)]
    if mouth == "yawn":
        return [ellipse(hx, y + 3, 7, 9, fill="#7a2a22", sw=2.5)]
    return [path(f"M{hx - 12:.1f},{y - 1:.1f} Q{hx:.1f},{y + 16:.1f} {hx + 12:.1f},{y - 1:.1f} Z", fill="#7a2a22", sw=2.5),
            path(f"M{hx - 9:.1f},{y + 1:.1f} L{hx + 9:.1f},{y + 1:.1f}", sw=3, stroke="#ffffff")]


def frames():
    out = {}
    for pat, mood, n in (("shop_character_%d.png", "idle", 5), ("shop_character_boring_%d.png", "bored", 6),
                         ("shop_character_happy_%d.png", "happy", 5)):
        for i in range(1, n + 1):
            out[pat % i] = (SW_, SH_, lambda mood=mood, i=i: keeper(mood, i))
    return out
