"""Mice that walk and fish that swim, facing left, with what they carry.

Every variant is the same body frames plus its load, so a mouse carrying
diamond 3 is exactly the plain mouse plus that diamond.
"""
import math

from .objects import gem_shape, gem_sparkle
from .svg import Doc, OUTLINE, circle, ellipse, group, path, poly, shade

MOUSE_W, MOUSE_H = 84, 64
FISH_W, FISH_H = 104, 70


def bomb(d, cx, cy, r):
    parts = [circle(cx, cy, r, fill=d.radial([(0, "#6b6b7a"), (0.5, "#2c2c36"), (1, "#111116")], cx=0.35, cy=0.3), sw=2.5),
             poly([(cx + r * 0.45, cy - r * 0.95), (cx + r * 0.95, cy - r * 0.45), (cx + r * 1.2, cy - r * 0.7), (cx + r * 0.7, cy - r * 1.2)],
                  fill="#8a8a96", sw=2),
             path(f"M{cx + r * 0.95:.1f},{cy - r * 0.95:.1f} q{r * 0.3:.1f},{-r * 0.4:.1f} {r * 0.6:.1f},{-r * 0.2:.1f}", sw=2.2, stroke="#b88a4a"),
             circle(cx + r * 1.55, cy - r * 1.15, r * 0.22, fill="#ffd23a", stroke="#ff6a00", sw=1.5),
             ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.25, r * 0.15, fill="#ffffff", stroke="none", opacity=0.55)]
    return parts


def load_parts(d, load, cx, cy, size):
    if load is None:
        return []
    if load == "bomb":
        return bomb(d, cx, cy, size * 0.42)
    kind = 0 if load == "plain" else load
    return gem_shape(d, cx, cy, size, kind, sw=1.8) + [gem_sparkle(cx + size * 0.4, cy - size * 0.4, size * 0.16)]


def mouse(frame, load=None):
    """Frame 1..5 of the walk cycle."""
    d = Doc(MOUSE_W, MOUSE_H)
    ph = 2 * math.pi * (frame - 1) / 5
    bob = -abs(math.sin(ph)) * 2.0
    fur, belly, dark = "#a89a8e", "#e7dcd0", "#6c5f55"
    by = 44 + bob  # body centre
    parts = []
    # tail, curling behind (right side: the mouse faces left)
    sway = math.sin(ph) * 5
    parts.append(path(f"M66,{by + 2:.1f} C78,{by - 4 + sway:.1f} 84,{by - 16 + sway:.1f} 80,{by - 24 + sway:.1f}", sw=5))
    parts.append(path(f"M66,{by + 2:.1f} C78,{by - 4 + sway:.1f} 84,{by - 16 + sway:.1f} 80,{by - 24 + sway:.1f}", sw=2.5, stroke="#e8a4a4"))
    # far legs
    for k, base in enumerate((30, 56)):
        a = math.sin(ph + math.pi + k * math.pi) * 5
        parts.append(path(f"M{base:.1f},{by + 8:.1f} L{base + a:.1f},{MOUSE_H - 3:.1f}", sw=5, stroke=shade(fur, -0.3)))
    hx, hy = 19, by - 4
    head = f"M{hx + 14:.1f},{hy - 11:.1f} C{hx + 4:.1f},{hy - 12:.1f} {hx - 10:.1f},{hy - 2:.1f} {hx - 15:.1f},{hy + 4:.1f} C{hx - 8:.1f},{hy + 9:.1f} {hx + 8:.1f},{hy + 12:.1f} {hx + 16:.1f},{hy + 6:.1f} Z"
    # ear behind the head
    parts.append(circle(hx + 19, hy - 12, 8.5, fill=fur, sw=2.5))
    parts.append(circle(hx + 19, hy - 12, 5, fill="#f2a9b4", stroke="none"))
    # body and head as one silhouette: both outlines first, then both fills
    parts.append(ellipse(44, by, 25, 15, fill=OUTLINE, stroke=OUTLINE, sw=6))
    parts.append(path(head, fill=OUTLINE, stroke=OUTLINE, sw=6))
    parts.append(ellipse(44, by, 25, 15, fill=d.radial([(0, shade(fur, 0.35)), (0.7, fur), (1, dark)], cx=0.45, cy=0.3, r=0.7), stroke="none"))
    parts.append(path(head, fill=d.linear([(0, shade(fur, 0.3)), (1, fur)]), stroke="none"))
    parts.append(ellipse(40, by + 7, 16, 6, fill=belly, stroke="none", opacity=0.8))
    # near legs
    for k, base in enumerate((28, 58)):
        a = math.sin(ph + k * math.pi) * 6
        parts.append(path(f"M{base:.1f},{by + 8:.1f} L{base + a:.1f},{MOUSE_H - 3:.1f}", sw=5))
        parts.append(path(f"M{base:.1f},{by + 8:.1f} L{base + a:.1f},{MOUSE_H - 3:.1f}", sw=2.5, stroke="#e8a4a4"))
    parts.append(circle(hx - 15, hy + 4, 3.2, fill="#e46a7a", sw=1.8))
    parts.append(circle(hx - 1, hy - 2, 3.2, fill=OUTLINE, stroke="none"))
    parts.append(circle(hx - 2, hy - 3, 1.1, fill="#ffffff", stroke="none"))
    parts.append(circle(hx + 3, hy + 3, 2.6, fill="#f2a9b4", stroke="none", opacity=0.7))   # cheek
    for dy in (-1.5, 2.5):
        parts.append(path(f"M{hx - 11:.1f},{hy + 3:.1f} l-9,{dy:.1f}", sw=1, stroke=OUTLINE))
    d.add(*parts)
    d.add(*load_parts(d, load, 54, by - 19, 22))
    return d.text()


def fish(frame, load=None):
    """Frame 1..4 of the swim cycle."""
    d = Doc(FISH_W, FISH_H)
    ph = 2 * math.pi * (frame - 1) / 4
    flap = math.sin(ph) * 9
    cy = 40 + math.sin(ph) * 1.5
    col = "#ff9a2e"
    parts = []
    # tail on the right
    parts.append(poly([(76, cy), (100, cy - 18 + flap), (94, cy + flap * 0.3), (100, cy + 18 + flap)],
                      fill=d.linear([(0, shade(col, -0.1)), (1, "#ff5a3a")], 0, 0, 1, 0), sw=3))
    # back fin
    parts.append(path(f"M38,{cy - 18:.1f} Q52,{cy - 34:.1f} 68,{cy - 14:.1f} Z", fill="#ff6a3a", sw=2.5))
    parts.append(ellipse(46, cy, 34, 20, fill=d.radial([(0, "#ffe2a0"), (0.55, col), (1, "#d0581a")], cx=0.35, cy=0.35, r=0.7), sw=3))
    parts.append(path(f"M54,{cy - 17:.1f} Q60,{cy:.1f} 54,{cy + 17:.1f}", sw=2, stroke="#c0501a"))
    for k in range(3):
        parts.append(path(f"M{60 + k * 6:.1f},{cy - 12 + k:.1f} q3,{12 - k:.1f} 0,{24 - 2 * k:.1f}", sw=1.5, stroke="#d06420", opacity=0.7))
    # side fin flapping
    parts.append(path(f"M42,{cy + 4:.1f} Q52,{cy + 12 - flap * 0.4:.1f} 40,{cy + 16:.1f} Z", fill="#ff6a3a", sw=2))
    # eye and mouth on the left
    parts.append(circle(24, cy - 5, 6.5, fill="#ffffff", sw=2))
    parts.append(circle(22.5, cy - 5, 3.5, fill=OUTLINE, stroke="none"))
    parts.append(circle(21.5, cy - 6.5, 1.2, fill="#ffffff", stroke="none"))
    parts.append(path(f"M13,{cy + 6:.1f} q5,3 9,0", sw=2))
    parts.append(path(f"M26,{cy - 14:.1f} Q40,{cy - 19:.1f} 56,{cy - 14:.1f}", stroke="#ffffff", sw=3, opacity=0.5))
    # bubbles
    b = (frame - 1) * 4
    parts.append(circle(8, cy - 8 - b, 2.5, fill="#dff6ff", stroke="#6ab6d6", sw=1, opacity=0.8))
    d.add(*parts)
    if load is not None:
        # carried in the mouth; a bomb's fuse points away from the face
        if load == "bomb":
            parts = [group(load_parts(d, load, 21, cy + 14, 21), transform="translate(42,0) scale(-1,1)")]
        else:
            parts = load_parts(d, load, 13, cy + 13, 19)
        d.add(*parts)
    return d.text()


def frames():
    out = {}
    mice = {"mouse_%d.png": None, "mouse_bomb_%d.png": "bomb", "mouse_diamond_%d.png": "plain"}
    for k in range(1, 5):
        mice[f"mouse_diamond_{k}_%d.png"] = k
    for pat, load in mice.items():
        for i in range(1, 6):
            out[pat % i] = (MOUSE_W, MOUSE_H, lambda i=i, load=load: mouse(i, load))
    fishes = {"fish_%d.png": None, "fish_bomb_%d.png": "bomb"}
    for k in range(1, 5):
        fishes[f"fish_diamond_{k}_%d.png"] = k
    for pat, load in fishes.items():
        for i in range(1, 5):
            out[pat % i] = (FISH_W, FISH_H, lambda i=i, load=load: fish(i, load))
    return out
