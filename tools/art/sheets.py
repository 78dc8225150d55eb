"""Small helpers the asset tools share for reading packed sheets and pictures."""
import base64
import re


def data_uri(path):
    """A PNG file as a data: URI, so a drawing embeds it (the renderer only reads
    files next to the drawing)."""
    with open(path, "rb") as fh:
        return "data:image/png;base64," + base64.b64encode(fh.read()).decode()


def png_size(path):
    """(width, height) from a PNG's header."""
    with open(path, "rb") as fh:
        head = fh.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def numbers(text):
    """The numbers of a property-list geometry string such as "{{2,4},{30,50}}"."""
    return [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", text)]
