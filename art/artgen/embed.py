"""Places one finished drawing inside another (ids renamed so gradients never clash)."""
import itertools
import re

_counter = itertools.count(1)


def embed(svg_text, x, y, w=None, h=None, transform=None):
    n = next(_counter)
    s = re.sub(r'id="', f'id="e{n}_', svg_text)
    s = s.replace("url(#", f"url(#e{n}_")
    m = re.match(r'<svg [^>]*width="([\d.]+)" height="([\d.]+)"', s)
    ow, oh = float(m.group(1)), float(m.group(2))
    w = ow if w is None else w
    h = oh if h is None else h
    s = re.sub(r'^<svg [^>]*?width="[\d.]+" height="[\d.]+"',
               f'<svg xmlns="http://www.w3.org/2000/svg" x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" '
               f'preserveAspectRatio="none"', s, count=1)
    if transform:
        return f'<g transform="{transform}">{s}</g>'
    return s
