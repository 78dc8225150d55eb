"""Small helpers shared by all drawings: document, gradients, smooth blobs, text."""
import math
import random

OUTLINE = "#3b2314"      # warm dark brown outline used everywhere
FONT = "Comfortaa"        # the display font the game also uses for labels


class Doc:
    """One SVG picture of w x h units (1 unit = 1 pixel)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, prefix="g"):
        self._ids += 1
        return f"{prefix}{self._ids}"

    def add(self, *parts):
        self.body.extend(parts)
        return self

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        gid = self.uid("lg")
        st = "".join(f'<stop offset="{o}" stop-color="{c}"{_op(a)}/>' for o, c, *a in _norm(stops))
        self.defs.append(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" '
                         f'gradientUnits="{units}">{st}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        gid = self.uid("rg")
        st = "".join(f'<stop offset="{o}" stop-color="{c}"{_op(a)}/>' for o, c, *a in _norm(stops))
        f = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
        self.defs.append(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{f} '
                         f'gradientUnits="{units}">{st}</radialGradient>')
        return f"url(#{gid})"

    def blur(self, std):
        fid = self.uid("bl")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{std}"/></filter>')
        return f"url(#{fid})"

    def clip(self, shape):
        cid = self.uid("cp")
        self.defs.append(f'<clipPath id="{cid}">{shape}</clipPath>')
        return f"url(#{cid})"

    def text(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{self.w}" height="{self.h}" viewBox="0 0 {self.w} {self.h}">'
                f'<defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>')


def _norm(stops):
    return [s if len(s) > 2 else (s[0], s[1]) for s in stops]


def _op(a):
    return f' stop-opacity="{a[0]}"' if a else ""


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append(f'{k.rstrip("_").replace("_", "-")}="{f(v) if isinstance(v, (int, float)) else v}"')
    return " ".join(out)


def path(d, fill="none", stroke=OUTLINE, sw=3, **kw):
    return f'<path d="{d}" {attrs(fill=fill, stroke=stroke, stroke_width=sw, stroke_linejoin="round", stroke_linecap="round", **kw)}/>'


def circle(cx, cy, r, fill="none", stroke=OUTLINE, sw=3, **kw):
    return f'<circle {attrs(cx=cx, cy=cy, r=r, fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>'


def ellipse(cx, cy, rx, ry, fill="none", stroke=OUTLINE, sw=3, **kw):
    return f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>'


def rect(x, y, w, h, rx=0, fill="none", stroke=OUTLINE, sw=3, **kw):
    return f'<rect {attrs(x=x, y=y, width=w, height=h, rx=rx, fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>'


def poly(points, fill="none", stroke=OUTLINE, sw=3, **kw):
    pts = " ".join(f"{f(float(x))},{f(float(y))}" for x, y in points)
    return f'<polygon points="{pts}" {attrs(fill=fill, stroke=stroke, stroke_width=sw, stroke_linejoin="round", **kw)}/>'


def group(children, transform=None, **kw):
    t = f' transform="{transform}"' if transform else ""
    a = attrs(**kw)
    return f'<g{t} {a}>{"".join(children)}</g>'


def label(x, y, s, size, fill="#fff8e0", stroke=OUTLINE, sw=None, anchor="middle", weight="bold",
          family=FONT, **kw):
    """Text with a dark outline painted under the fill, centred on (x, y)."""
    sw = sw if sw is not None else max(2, size * 0.16)
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    y = y + size * 0.36   # librsvg ignores dominant-baseline: put the baseline below the centre
    return (f'<text x="{f(x)}" y="{f(y)}" font-family="{family}" font-weight="{weight}" font-size="{f(size)}" '
            f'text-anchor="{anchor}" fill="{fill}" stroke="{stroke}" '
            f'stroke-width="{f(sw)}" stroke-linejoin="round" paint-order="stroke" {attrs(**kw)}>{s}</text>')


def smooth_closed(points, tension=1.0):
    """Catmull-Rom through the points as a closed cubic Bezier path."""
    n = len(points)
    d = [f"M{points[0][0]:.1f},{points[0][1]:.1f}"]
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d.append(f"C{c1[0]:.1f},{c1[1]:.1f} {c2[0]:.1f},{c2[1]:.1f} {p2[0]:.1f},{p2[1]:.1f}")
    return "".join(d) + "Z"


def smooth_open(points):
    d = [f"M{points[0][0]:.1f},{points[0][1]:.1f}"]
    n = len(points)
    for i in range(n - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{c1[0]:.1f},{c1[1]:.1f} {c2[0]:.1f},{c2[1]:.1f} {p2[0]:.1f},{p2[1]:.1f}")
    return "".join(d)


def blob(cx, cy, rx, ry, n=9, jitter=0.18, seed=1, phase=0.0):
    rnd = random.Random(seed)
    pts = []
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        k = 1 + rnd.uniform(-jitter, jitter)
        pts.append((cx + math.cos(a) * rx * k, cy + math.sin(a) * ry * k))
    return pts


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def shade(hexcolor, k):
    """Lighten (k > 0) or darken (k < 0) a #rrggbb colour."""
    h = hexcolor.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    if k >= 0:
        r, g, b = (int(c + (255 - c) * k) for c in (r, g, b))
    else:
        r, g, b = (int(c * (1 + k)) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"
