"""The level map: one 8800-unit landscape through the four themes, cut into
ten 880 x 640 pictures, and the 48 marker positions along its path."""
import math
import random

from .svg import Doc, OUTLINE, circle, ellipse, group, label, path, poly, rect, shade, smooth_open, star_points

TILE_W, TILE_H, TILES = 880, 640, 10
MAP_W = TILE_W * TILES
LEVELS = 48

# ground colours of the four lands, left to right, and where each one starts
LANDS = [(0, "#7ccf5a", "#5aa83e"), (2300, "#f0cf88", "#d8aa60"), (4500, "#dcecf8", "#a8c8e4"), (6650, "#5a4442", "#3a2a2a")]


def marker_positions():
    """Screen-style coordinates (y up) of the 48 markers, in level order."""
    pts = []
    for i in range(LEVELS):
        x = 150 + i * (MAP_W - 300) / (LEVELS - 1)
        y = 320 + 160 * math.sin(i * 0.85) + 30 * math.sin(i * 2.3)
        pts.append((int(round(x)), int(round(max(140, min(500, y))))))
    return pts


def land_at(x):
    k = 0
    for i, (x0, _, _) in enumerate(LANDS):
        if x >= x0:
            k = i
    return k


def landscape():
    d = Doc(MAP_W, TILE_H)
    stops = []
    for i, (x0, c, _) in enumerate(LANDS):
        x1 = LANDS[i + 1][0] if i + 1 < len(LANDS) else MAP_W
        stops.append(((x0 + 150) / MAP_W if i else 0, c))
        stops.append(((x1 - 150) / MAP_W if i + 1 < len(LANDS) else 1, c))
    d.add(rect(0, 0, MAP_W, TILE_H, fill=d.linear(stops, 0, 0, 1, 0), stroke="none"))
    rnd = random.Random(8)
    # ground texture patches
    for _ in range(900):
        x, y = rnd.uniform(0, MAP_W), rnd.uniform(0, TILE_H)
        k = land_at(x)
        dark = LANDS[k][2]
        d.add(ellipse(x, y, rnd.uniform(10, 40), rnd.uniform(5, 14), fill=dark, stroke="none", opacity=0.25))
    # lava rivers and frozen lakes
    for x in (4900, 5600, 6200):
        d.add(ellipse(x, rnd.choice((90, 560)), 150, 50, fill="#bfe6ff", stroke="#7ab0d8", sw=4))
    for x in (7100, 7900, 8500):
        y = rnd.choice((80, 570))
        d.add(path(smooth_open([(x - 200, y - 20), (x - 80, y + 20), (x + 40, y - 10), (x + 200, y + 25)]), stroke="#ff7a1a", sw=26, opacity=0.9))
        d.add(path(smooth_open([(x - 200, y - 20), (x - 80, y + 20), (x + 40, y - 10), (x + 200, y + 25)]), stroke="#ffd23a", sw=9))
    pts = [(x, TILE_H - y) for x, y in marker_positions()]
    # the trail: a smooth path through every marker, extended to both edges
    trail = [(-40, pts[0][1]), *pts, (MAP_W + 40, pts[-1][1])]
    d.add(path(smooth_open(trail), stroke="#5a3a1e", sw=40, opacity=0.9))
    d.add(path(smooth_open(trail), stroke="#e6c48a", sw=30))
    d.add(path(smooth_open(trail), stroke="#ffffff", sw=4, stroke_dasharray="14 18", opacity=0.7))

    def free(x, y, r=70):
        return all((x - px) ** 2 + (y - py) ** 2 > (r + 40) ** 2 for px, py in pts) and \
            all(abs(y - (pts[i][1] + (pts[i + 1][1] - pts[i][1]) * (x - pts[i][0]) / (pts[i + 1][0] - pts[i][0]))) > r
                for i in range(len(pts) - 1) if pts[i][0] <= x <= pts[i + 1][0])
    placed = 0
    tries = 0
    while placed < 260 and tries < 6000:
        tries += 1
        x, y = rnd.uniform(20, MAP_W - 20), rnd.uniform(20, TILE_H - 20)
        if not free(x, y):
            continue
        placed += 1
        k = land_at(x)
        s = rnd.uniform(0.7, 1.3)
        if k == 0:
            d.add(rect(x - 4 * s, y, 8 * s, 22 * s, fill="#8a5a30", sw=2.5))
            d.add(circle(x, y - 10 * s, 24 * s, fill="#4aa83a", sw=3))
            d.add(circle(x - 8 * s, y - 18 * s, 9 * s, fill="#7ad25a", stroke="none"))
        elif k == 1:
            if rnd.random() < 0.5:
                g = f"M{x:.1f},{y + 20 * s:.1f} L{x:.1f},{y - 26 * s:.1f} M{x:.1f},{y:.1f} q-14,0 -14,-16 M{x:.1f},{y - 8:.1f} q12,0 12,-14"
                d.add(path(g, stroke=OUTLINE, sw=13 * s))
                d.add(path(g, stroke="#5aa84a", sw=8 * s))
            else:
                d.add(ellipse(x, y, 30 * s, 12 * s, fill="#e0b070", stroke="#b88a48", sw=2.5))
        elif k == 2:
            if rnd.random() < 0.7:   # snowy fir
                d.add(rect(x - 3 * s, y + 10 * s, 6 * s, 10 * s, fill="#6b4a30", sw=2))
                for j, (w, top) in enumerate(((22, -8), (17, -22), (11, -34))):
                    yy = y + (12 - j * 13) * s
                    d.add(poly([(x - w * s, yy), (x, y + top * s - 8 * s), (x + w * s, yy)], fill="#2f7a78", sw=2.5))
                    d.add(poly([(x - w * s * 0.55, yy - 6 * s), (x, y + top * s - 8 * s), (x + w * s * 0.55, yy - 6 * s)], fill="#f4fbff", stroke="none"))
            else:                    # ice crystal
                d.add(poly([(x - 10 * s, y + 14 * s), (x - 4 * s, y - 24 * s), (x + 4 * s, y - 30 * s), (x + 10 * s, y + 14 * s)],
                           fill="#bfe6ff", sw=2.5))
                d.add(path(f"M{x - 1 * s:.1f},{y - 22 * s:.1f} L{x - 4 * s:.1f},{y + 8 * s:.1f}", stroke="#ffffff", sw=2))
        else:
            d.add(poly([(x - 26 * s, y + 14 * s), (x - 10 * s, y - 22 * s), (x + 12 * s, y - 18 * s), (x + 26 * s, y + 14 * s)], fill="#2a1e1e", sw=3))
            d.add(path(f"M{x - 8 * s:.1f},{y - 8 * s:.1f} l10,8 l6,-6", stroke="#ff7a1a", sw=3))
    # where the journey starts and where it ends
    x, y = 48, TILE_H - marker_positions()[0][1] - 100
    d.add(rect(x - 34, y - 10, 68, 50, fill="#c98a4a", sw=3))
    d.add(poly([(x - 44, y - 8), (x, y - 46), (x + 44, y - 8)], fill="#d8402e", sw=3))
    d.add(rect(x - 10, y + 12, 20, 28, rx=3, fill="#6b4220", sw=2.5))
    d.add(rect(x + 14, y + 2, 14, 12, fill="#ffe9a0", sw=2))
    ex, ey = MAP_W - 70, TILE_H - marker_positions()[-1][1] + 80
    d.add(rect(ex - 36, ey - 16, 72, 44, rx=6, fill="#a8703c", sw=3.5))
    d.add(path(f"M{ex - 36},{ey - 16} Q{ex},{ey - 48} {ex + 36},{ey - 16} Z", fill="#c98a4a", sw=3.5))
    d.add(rect(ex - 6, ey - 20, 12, 14, rx=2, fill="#ffd23a", sw=2))
    for k, (gx, gy) in enumerate(((-24, -30), (0, -36), (22, -28))):
        d.add(circle(ex + gx, ey + gy, 8, fill="#ffd23a", sw=2))
    d.add(label(ex, ey + 44, "TREASURE!", 20, fill="#ffd23a", sw=5))
    # land names along the top
    for x0, name in ((60, "GREEN MEADOW"), (2400, "SUNNY DESERT"), (4600, "FROZEN CAVES"), (6750, "FIRE MOUNTAIN")):
        d.add(label(x0 + 180, 40, name, 34, fill="#ffffff", sw=7))
    return d


def tile(n):
    d = landscape()
    x0 = (n - 1) * TILE_W
    text = d.text()
    head, rest = text.split(">", 1)
    head = head.replace(f'viewBox="0 0 {MAP_W} {TILE_H}"', f'viewBox="{x0} 0 {TILE_W} {TILE_H}"') \
               .replace(f'width="{MAP_W}"', f'width="{TILE_W}"')
    return head + ">" + rest


def write_levels(path_out):
    items = "".join(f"    <dict>\n        <key>x</key>\n        <integer>{x}</integer>\n"
                    f"        <key>y</key>\n        <integer>{y}</integer>\n    </dict>\n" for x, y in marker_positions())
    with open(path_out, "w") as fh:
        fh.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                 '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                 f'<plist version="1.0">\n<array>\n{items}</array>\n</plist>\n')


def pictures():
    out = {f"Graphics/map{n}.png": (TILE_W, TILE_H, lambda n=n: tile(n)) for n in range(1, TILES + 1)}
    out["Graphics/levels.plist"] = ("raw", write_levels)
    return out
