"""Collects the drawings of every module: frame name or picture path -> (w, h, draw)."""
from . import creatures, effects, icon, maps, miner, objects, promo, scenes, shopkeeper, ui

MODULES = (objects, creatures, miner, effects, ui, shopkeeper)


def frames():
    out = {}
    for mod in MODULES:
        out.update(mod.frames())
    return out


def pictures():
    out = {}
    for mod in (scenes, maps, promo, icon):
        out.update(mod.pictures())
    return out
