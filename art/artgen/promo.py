"""Pictures of the house-ad overlays and of the more-apps screen."""
import math

from . import ui
from .svg import Doc, OUTLINE, circle, label, path, poly, rect, shade, star_points

W = 1136


def spinner(size, colour="#ffffff"):
    d = Doc(size, size)
    c = size / 2
    for k in range(12):
        a = 2 * math.pi * k / 12
        r0, r1 = size * 0.22, size * 0.44
        d.add(path(f"M{c + math.cos(a) * r0:.1f},{c + math.sin(a) * r0:.1f} L{c + math.cos(a) * r1:.1f},{c + math.sin(a) * r1:.1f}",
                   stroke=colour, sw=size * 0.09, opacity=0.15 + 0.85 * k / 11))
    return d.text()


def bg():
    d = Doc(1, 640)
    d.add(rect(0, 0, 1, 640, fill=d.linear([(0, "#2a4a7a"), (1, "#7ab0e0")]), stroke="none"))
    return d.text()


def header():
    d = Doc(W, 55)
    d.add(rect(0, 0, W, 55, fill=d.linear([(0, "#ffb02a"), (1, "#e07a10")]), stroke="none"))
    d.add(rect(0, 51, W, 4, fill=OUTLINE, stroke="none"))
    # No text: the screen writes its own caption over the bar.
    return d.text()


def border():
    w, h = 795, 448
    d = Doc(w, h)
    # Tight corners: the square picture under the frame sits 5 units inside
    # it, and rounder corners would let its corners show.
    d.add(rect(6, 6, w - 12, h - 12, rx=8, fill="none", stroke=OUTLINE, sw=12))
    d.add(rect(6, 6, w - 12, h - 12, rx=8, fill="none", stroke="#ffc21a", sw=7))
    return d.text()


def plate(w, h, colour, op=1.0):
    d = Doc(w, h)
    d.add(rect(3, 3, w - 6, h - 6, rx=16, fill=colour, stroke="#8a5428" if op == 1.0 else "none", sw=3, opacity=op))
    return d.text()


def small_star():
    d = Doc(20, 20)
    d.add(poly(star_points(10, 10.5, 9, 4), fill="#ffc21a", sw=1.5))
    return d.text()


def pictures():
    b = ui.button
    return {
        "PelomarAd/bg.png": (1, 640, bg),
        "PelomarAd/tieude.png": (W, 55, header),
        "PelomarAd/backoff.png": (100, 44, lambda: b(100, 44, "BACK", ui.BLUE, 17)),
        "PelomarAd/backon.png": (100, 44, lambda: b(100, 44, "BACK", shade(ui.BLUE, -0.3), 17)),
        "PelomarAd/load-more.png": (300, 56, lambda: b(300, 56, "LOAD MORE", ui.GREEN, 22)),
        "PelomarAd/load-more on.png": (300, 56, lambda: b(300, 56, "LOAD MORE", shade(ui.GREEN, -0.3), 22)),
        "PelomarAd/loading-small.png": (40, 40, lambda: spinner(40)),
        "PelomarAd/loading-img.png": (80, 80, lambda: spinner(80, "#8a5428")),
        "PelomarAd/loading.png": (80, 80, lambda: spinner(80)),
        "PelomarAd/btn_top.png": (1080, 100, lambda: plate(1080, 100, "#fff6e0")),
        "PelomarAd/btn_click.png": (1080, 100, lambda: plate(1080, 100, "#ffd23a", 0.45)),
        "PelomarAd/btn_free.png": (84, 34, lambda: b(84, 34, "FREE", ui.GREEN, 17)),
        "PelomarAd/star.png": (20, 20, small_star),
        "PelomarAd/border.png": (795, 448, border),
        "PelomarAd/buttonx.png": (80, 80, lambda: ui.round_button(80, ui.RED, ui.ic_x)),
        "PelomarAd/title_exit.png": (600, 90, lambda: ui.ribbon(600, 90, "QUIT THE GAME?", ui.RED)),
        "PelomarAd/btn_yes.png": (200, 64, lambda: b(200, 64, "YES", ui.GREEN, 26)),
        "PelomarAd/btn_cancel.png": (200, 64, lambda: b(200, 64, "NO", ui.RED, 26)),
        "PelomarAd/btn_more.png": (240, 64, lambda: b(240, 64, "MORE GAMES", ui.BLUE, 22)),
    }
