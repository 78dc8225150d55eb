"""The program's icon: the claw on its rope closing over a gold nugget, on a
tile of sky and earth. One drawing on a 256 unit grid, rasterised at every
size the desktop asks for."""
import re

from . import miner, objects
from .svg import Doc, OUTLINE, path, rect

GRID = 256
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def _nested(svg_text, x, y, w, h, prefix):
    """Another drawing placed in a box of this one, its ids kept apart."""
    svg_text = re.sub(r'id="', f'id="{prefix}', svg_text)
    svg_text = svg_text.replace("url(#", f"url(#{prefix}")
    return re.sub(r"<svg ([^>]*?)width=\"[^\"]*\" height=\"[^\"]*\"",
                  f'<svg \\1x="{x}" y="{y}" width="{w}" height="{h}"', svg_text, count=1)


def icon(size):
    d = Doc(GRID, GRID)
    tile = 'M40,8 H216 A32,32 0 0 1 248,40 V216 A32,32 0 0 1 216,248 H40 A32,32 0 0 1 8,216 V40 A32,32 0 0 1 40,8 Z'
    sky = d.linear([(0, "#6fc8f2"), (1, "#bfe8fb")])
    earth = d.linear([(0, "#a8673a"), (0.5, "#8a4f2a"), (1, "#5e331c")])
    clip = d.clip(f'<path d="{tile}"/>')
    d.add(f'<g clip-path="{clip}">',
          rect(0, 0, GRID, 104, fill=sky, stroke="none"),
          path("M0,104 C60,92 120,116 180,100 C210,92 236,98 256,104 V256 H0 Z", fill=earth, stroke="none"),
          path("M0,104 C60,92 120,116 180,100 C210,92 236,98 256,104", fill="none", stroke="#5fae3a", sw=10),
          path("M0,176 C70,166 150,188 256,172", fill="none", stroke="#6e3c20", sw=5, opacity=0.6),
          "</g>")
    # The rope from the winch above, then the claw closed round the nugget.
    d.add(path("M128,0 V70", stroke=OUTLINE, sw=12), path("M128,0 V70", stroke="#d9b27a", sw=6))
    d.add(_nested(objects.gold(96, 3), 68, 116, 120, 120, "n"))
    d.add(_nested(miner.picker(True), 58, 62, 140, 104, "c"))
    d.add(path(tile, fill="none", stroke=OUTLINE, sw=8))
    text = d.text()
    # Drawn on the grid, shown at the asked size.
    return text.replace(f'width="{GRID}" height="{GRID}"', f'width="{size}" height="{size}"', 1)


def pictures():
    return {f"icons/claw-quarry-{n}.png": (n, n, lambda n=n: icon(n)) for n in SIZES}
