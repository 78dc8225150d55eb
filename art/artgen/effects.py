"""Explosion (10 frames), reveal sparkle (8) and the miner lamp's flash (8)."""
import math
import random

from .svg import Doc, circle, path, poly, smooth_closed, blob, star_points, group

BOOM = 280    # the blast destroys everything within 140 units: the picture covers that circle
APPEAR = 100
LAMP_W, LAMP_H = 480, 360


def explosion(i):
    d = Doc(BOOM, BOOM)
    c = BOOM / 2
    t = (i - 1) / 9.0            # 0 .. 1 over the ten frames
    rnd = random.Random(40 + i)
    grow = min(1.0, 0.25 + t * 1.6)
    fade = 1.0 if t < 0.55 else max(0.0, 1 - (t - 0.55) / 0.45)
    r = c * 0.92 * grow
    if t < 0.7:
        # the shock ring
        d.add(circle(c, c, r, fill="none", stroke="#fff3c0", sw=6 * (1 - t), opacity=0.8 * fade))
    # smoke puffs (grow darker as the fire dies): all outlines first, then all
    # fills, so the cloud reads as one shape
    smoke = "#6b5a50" if t > 0.45 else "#8d4b2a"
    puffs = []
    for k in range(9):
        a = 2 * math.pi * k / 9 + t
        rr = r * (0.55 + 0.1 * math.sin(k * 2.3))
        puffs.append((c + math.cos(a) * rr * 0.75, c + math.sin(a) * rr * 0.75, r * 0.32))
    fade_s = max(fade, 0.25)
    cloud = [circle(x, y, pr + 2, fill="#3b2314", stroke="none") for x, y, pr in puffs]
    cloud += [circle(x, y, pr - 1, fill=smoke, stroke="none") for x, y, pr in puffs]
    cloud += [circle(x - pr * 0.3, y - pr * 0.35, pr * 0.35, fill="#ffffff", stroke="none", opacity=0.12) for x, y, pr in puffs]
    d.add(group(cloud, opacity=f"{fade_s * 0.9:.2f}"))
    fire = max(0.0, 1 - t * 1.25)
    if fire > 0:
        pts = star_points(c, c, r * 0.95 * (0.7 + 0.3 * fire), r * 0.55, n=11, rot=rnd.uniform(0, 30))
        d.add(path(smooth_closed(pts, tension=0.35), fill="#ff6a1a", stroke="#3b2314", sw=4, opacity=min(1, fire * 1.6)))
        pts = star_points(c, c, r * 0.7 * (0.7 + 0.3 * fire), r * 0.42, n=9, rot=rnd.uniform(0, 30))
        d.add(path(smooth_closed(pts, tension=0.35), fill="#ffc21a", stroke="none", opacity=min(1, fire * 1.6)))
        d.add(circle(c, c, r * 0.32 * fire + 4, fill="#fffbe0", stroke="none", opacity=min(1, fire * 1.4)))
    # flying debris
    for k in range(10):
        a = rnd.uniform(0, 2 * math.pi)
        dist = r * (0.7 + 0.5 * t) * rnd.uniform(0.8, 1.15)
        x, y = c + math.cos(a) * dist, c + math.sin(a) * dist
        if x < 8 or y < 8 or x > BOOM - 8 or y > BOOM - 8:
            continue
        s = rnd.uniform(4, 8)
        d.add(poly([(x - s, y - s * 0.6), (x + s * 0.7, y - s), (x + s, y + s * 0.5), (x - s * 0.4, y + s)],
                   fill="#7a5230", sw=2, opacity=fade))
    return d.text()


def appear(i):
    """Sparkles and a ring bursting out where the lamp reveals an object."""
    d = Doc(APPEAR, APPEAR)
    c = APPEAR / 2
    t = (i - 1) / 7.0
    fade = 1 - max(0, t - 0.5) * 2
    d.add(circle(c, c, 10 + 36 * t, fill="none", stroke="#fff6b0", sw=5 * (1 - t) + 1, opacity=0.9 * fade))
    d.add(circle(c, c, 30 * (1 - t) + 4, fill=d.radial([(0, "#ffffff"), (0.5, "#fff2a0", 0.7), (1, "#ffe060", 0)]),
                 stroke="none", opacity=fade))
    for k in range(6):
        a = 2 * math.pi * k / 6 + t * 1.5
        rr = 12 + 30 * t
        x, y = c + math.cos(a) * rr, c + math.sin(a) * rr
        s = 9 * (1 - t * 0.6)
        d.add(poly(star_points(x, y, s, s * 0.3, n=4), fill="#ffffff" if k % 2 else "#ffe45a",
                   stroke="#d89a10", sw=1.2, opacity=fade))
    return d.text()


def lamp_flash(i):
    """The miner lamp's light washing over the field: a warm glow that swells,
    with rays turning slowly, then fades."""
    d = Doc(LAMP_W, LAMP_H)
    t = (i - 1) / 7.0
    strength = 0.35 + 0.65 * math.sin(math.pi * (0.15 + 0.7 * t))   # visible in every frame, brightest mid-way
    cx, cy = LAMP_W / 2, LAMP_H / 2
    g = d.radial([(0, "#ffffff", 0.95), (0.3, "#fff2a0", 0.75), (0.65, "#ffd24a", 0.35), (1, "#ffc21a", 0)])
    grow = 0.55 + 0.45 * t
    for k in range(14):
        a = 2 * math.pi * k / 14 + t * 0.5
        w = 0.09
        r1 = LAMP_H / 2 * (0.7 + 0.3 * t) * (1.0 if k % 2 else 0.8)
        pts = [(cx, cy), (cx + math.cos(a - w) * r1 * 1.3, cy + math.sin(a - w) * r1), (cx + math.cos(a + w) * r1 * 1.3, cy + math.sin(a + w) * r1)]
        d.add(poly(pts, fill="#fff4b0", stroke="none", opacity=f"{0.45 * strength:.2f}"))
    d.add(f'<ellipse cx="{cx}" cy="{cy}" rx="{LAMP_W / 2 * grow:.1f}" ry="{LAMP_H / 2 * grow:.1f}" '
          f'fill="{g}" opacity="{strength:.2f}"/>')
    for k in range(6):
        a = 2 * math.pi * k / 6 + t * 2
        rr = 60 + 90 * t
        x, y = cx + math.cos(a) * rr * 1.3, cy + math.sin(a) * rr
        s = 12 * (1 - 0.5 * t)
        d.add(poly(star_points(x, y, s, s * 0.3, n=4), fill="#ffffff", stroke="none", opacity=f"{strength:.2f}"))
    return d.text()


def frames():
    out = {}
    for i in range(1, 11):
        out[f"tnt_action_{i}.png"] = (BOOM, BOOM, lambda i=i: explosion(i))
    for i in range(1, 9):
        out[f"appear_{i}.png"] = (APPEAR, APPEAR, lambda i=i: appear(i))
        out[f"miner_lamp_{i}.png"] = (LAMP_W, LAMP_H, lambda i=i: lamp_flash(i))
    return out
