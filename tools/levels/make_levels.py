#!/usr/bin/env python3
"""Builds resources/levels/level_N.plist from design.txt.

Usage: make_levels.py [--out DIR] [--only N ...] [--jobs N]
Every level is laid out with a seed derived from its number; when a layout
fails the checks (room, reach, value, the greedy player within 70% of the
time) the next seed is tried, so the same design always gives the same files.
The diamonds the item targets ask for are placed first, within the fair reach
of reach.py, and nothing later may stand on the line to them, lie beside them
as a barrel or walk past them with a bomb; no barrel may shield the centre of
the swing. Of the first few layouts that fit, the richest for the greedy
player is kept, whatever the money target.
"""
import argparse
import math
import multiprocessing
import random
import sys
from pathlib import Path

from catalogue import (BY_NAME, CREATURE, EXPLOSIVE, ITEM_KIND, LUCKY, PIVOT, SURFACE, TYPES,
                       WIDTH, angle_to, shift, unshift)
from reach import (ANGLE, REACH, blast_stretch, clear_line, reach_problems, safe_from_blasts, shield_problems,
                   shields_centre, within_blast)
from solver import greedy, reachable

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
STAR2, STAR3 = 1.3, 1.6
MAX_ANGLE = 73      # keep every object comfortably inside the swing
GAP = 4             # free space between two objects' hit circles

# Where each kind of object may lie (centre height above the bottom of the
# screen): small gold near the surface, the big prizes deep down.
BANDS = {
    "gT": (240, 395), "gS": (230, 395), "gM": (170, 375), "gL": (90, 330), "gH": (45, 260),
    "rS": (190, 400), "rM": (180, 390), "rL": (100, 380), "rH": (80, 370),
    "diamond": (50, 300), "junk": (150, 395), "lucky": (60, 340), "explosive": (80, 330),
    "creature": (45, 360),
}


def band_for(type_id):
    name, _, _, _, group = TYPES[type_id]
    if name in BANDS:
        return BANDS[name]
    if type_id in ITEM_KIND and type_id not in CREATURE:
        return (110, 330)  # item diamonds within a fair reach
    if type_id in CREATURE or type_id in (15, 28):
        return BANDS["creature"]
    return BANDS[group]


def parse_mix(text):
    out = []
    for tok in text.split():
        name, _, count = tok.partition("*")
        if name not in BY_NAME:
            raise ValueError(f"unknown object name {name!r}")
        out += [BY_NAME[name]] * int(count or 1)
    return out


def parse_design(path):
    levels = {}
    for raw in path.read_text().splitlines():
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        head, _, hidden = line.partition("|")
        fields = head.split()
        level, time, items = int(fields[0]), int(fields[1]), fields[3]
        stars = [int(v) for v in fields[2].split("/")]
        if len(stars) not in (1, 3) or (len(stars) == 3 and not stars[0] < stars[1] < stars[2]):
            raise ValueError(f"level {level}: targets {fields[2]!r} are not T1 or rising T1/T2/T3")
        item_map = {}
        if items != "-":
            for part in items.split(","):
                k, n = part.split(":")
                item_map[int(k)] = int(n)
        levels[level] = dict(time=time, target=stars[0], stars=stars, items=item_map,
                             visible=parse_mix(" ".join(fields[4:])), hidden=parse_mix(hidden))
    missing = set(range(1, 49)) - set(levels)
    if missing:
        raise ValueError(f"design lacks levels {sorted(missing)}")
    return levels


def lowest_y(level, radius):
    """Lowest centre that keeps the level-file y at or above 5 after the shift."""
    if level in (20, 21, 22, 29, 32, 34, 40, 41):
        return max(radius, 70)
    return radius


def fits(level, type_id, x, y):
    r = TYPES[type_id][1]
    if not (r <= x <= WIDTH - r and lowest_y(level, r) <= y <= SURFACE - r):
        return False
    if level in (46, 47, 48) and 100 <= y < 180 and y - 80 >= 100:
        return False
    if level in (46, 47, 48) and y < 180 and y - 80 < 5:
        return False
    return abs(angle_to(x, y)) <= MAX_ANGLE


def mark_reserved(design):
    """[(type, hidden, reserved)]: reserved are the lying diamonds that answer the
    item targets, the first ones of each asked kind, as many as it asks for
    (walkers carrying the kind make up for a shortfall)."""
    need = dict(design["items"])
    wanted = []
    for t in design["visible"]:
        kind = ITEM_KIND.get(t)
        reserved = t not in CREATURE and need.get(kind, 0) > 0
        if reserved:
            need[kind] -= 1
        wanted.append((t, False, reserved))
    return wanted + [(t, True, False) for t in design["hidden"]]


def in_fair_reach(x, y):
    """Inside the reach the item rule asks for, with a little room to spare."""
    return math.hypot(x - PIVOT[0], y - PIVOT[1]) <= REACH - 10 and abs(angle_to(x, y)) <= ANGLE - 3


def place(level, design, rng):
    """Returns [(type, x, y, hidden)] on screen, or None when it does not fit."""
    wanted = mark_reserved(design)
    # Walkers first, so each gets a free starting spot in its own row (they are
    # written after everything else: where a mouse passes in front of a nugget
    # the claw takes the nugget, as a player expects). Then the diamonds the
    # item targets ask for, within fair reach, so that nothing placed later
    # stands on the line to them; then treasure before what guards it, big
    # before small so everything finds room.
    def order(w):
        t, _, reserved = w
        moving = t in CREATURE
        guard = TYPES[t][4] in ("rock", "junk") or t in EXPLOSIVE
        return (not moving, not reserved, guard, -TYPES[t][1])
    wanted.sort(key=order)
    placed = []
    lanes = []
    reserved_at = []
    for type_id, hidden, reserved in wanted:
        r = TYPES[type_id][1]
        lo, hi = band_for(type_id)
        moving = type_id in CREATURE
        # Rocks and junk like to sit on the way to a prize (between it and the
        # winch), so the easy money is crowded; from the second level on.
        guard = level >= 2 and (TYPES[type_id][4] in ("rock", "junk")) and rng.random() < 0.55
        prizes = [(px, py, TYPES[pt][1]) for i, (pt, px, py, ph) in enumerate(placed)
                  if not ph and i not in reserved_at and TYPES[pt][4] in ("gold", "diamond")
                  and TYPES[pt][3] >= 100]
        for tries in range(2000):
            if tries == 1000 and not reserved:
                lo, hi = 0, SURFACE  # the band is full: anywhere in the field
            x = rng.uniform(r + 8, WIDTH - r - 8)
            y = rng.uniform(max(lo, r + 4), min(hi, SURFACE - r - 4))
            if guard and prizes and tries < 600:
                px, py, pr = rng.choice(prizes)
                dx, dy = PIVOT[0] - px, PIVOT[1] - py
                dist = math.hypot(dx, dy)
                step = pr + r + GAP + rng.uniform(2, 25)
                side = rng.uniform(-0.6, 0.6)
                x = px + (dx / dist) * step - (dy / dist) * side * step
                y = py + (dy / dist) * step + (dx / dist) * side * step
            if moving and tries < 500:
                # A walker starts well away from the middle, so its walk crosses the field.
                x = rng.uniform(r + 20, 420) if rng.random() < 0.5 else rng.uniform(716, WIDTH - r - 20)
            if not fits(level, type_id, x, y):
                continue
            if reserved and not in_fair_reach(x, y):
                continue
            if not hidden and shields_centre(type_id, x, y):
                continue
            if moving and any(abs(y - ly) < 0.6 * (r + lr) for ly, lr in lanes):
                continue
            if (not moving or tries < 1800) and any(
                    (x - px) ** 2 + (y - py) ** 2 < (r + TYPES[pt][1] + GAP) ** 2
                    for pt, px, py, _ in placed):
                continue
            # A diamond the targets ask for is not left to a stray blast:
            # no barrel beside it, no bomb walking past it.
            if reserved and not safe_from_blasts(placed, x, y):
                continue
            if type_id in EXPLOSIVE and any(within_blast(placed[i][1], placed[i][2], blast_stretch(type_id, x, y))
                                            for i in reserved_at):
                continue
            trial = placed + [(type_id, x, y, hidden)]
            if reserved and not clear_line(trial, x, y, len(placed)):
                continue
            if not moving and not hidden and any(
                    not clear_line(trial, placed[i][1], placed[i][2], i) for i in reserved_at):
                continue
            if reserved:
                reserved_at.append(len(placed))
            placed.append((type_id, x, y, hidden))
            if moving:
                lanes.append((y, r))
            break
        else:
            return None
    movers = [o for o in placed if o[0] in CREATURE]
    # The file keeps a tenth of a unit: check what the game will read.
    objs = [(t, round(x, 1), round(y, 1), h) for t, x, y, h in
            [o for o in placed if o not in movers] + movers]
    if reach_problems(objs, design["items"]) or shield_problems(objs):
        return None  # a walker meant to make up an item target walks out of reach
    return objs


def visible_value(objs):
    return sum(TYPES[t][3] for t, _, _, h in objs if not h and t not in EXPLOSIVE and t not in LUCKY)


def round5(x):
    return int(round(x / 5.0) * 5)


def build(level, design, layouts=8, most=120):
    """Lays the level out with the richest of the first few seeds that fit (the
    most money the greedy player holds within 70% of the time), so the layout
    does not depend on the money target and a target can be tuned alone; the
    target is the designed one, lowered (in steps of 50) only as far as the
    greedy player needs to reach it in that time."""
    budget = design["time"] * 0.7
    best = None
    fitted = 0
    for attempt in range(most):
        rng = random.Random(level * 1009 + attempt)
        objs = place(level, design, rng)
        if objs is None:
            continue
        money = reachable(objs, design["items"], budget)
        if not best or money > best[0]:
            best = (money, attempt, objs)
        fitted += 1
        if fitted == layouts:
            break
    if best is None:
        raise ValueError(f"level {level}: the objects do not fit")
    money, attempt, objs = best
    t1 = min(design["target"], int(money * 0.95) // 50 * 50)
    if len(design["stars"]) == 3:
        # Stars tuned by the human-like player; scaled down with t1 if the
        # greedy player cannot reach the designed one.
        scale = t1 / design["target"]
        t2, t3 = (round5(v * scale) for v in design["stars"][1:])
        t2, t3 = max(t2, t1 + 5), max(t3, t2 + 5, t1 + 10)
    else:
        t2, t3 = round5(t1 * STAR2), round5(t1 * STAR3)
    if t1 <= 0 or visible_value(objs) < 1.3 * t3:
        raise ValueError(f"level {level}: value {visible_value(objs)} too low for {t1}")
    secs, _ = greedy(objs, t1, design["items"], budget)
    assert secs is not None
    return dict(objects=objs, t1=t1, t2=t2, t3=t3, greedy=secs, seed=attempt)


def plist_text(level, design, built):
    items = design["items"]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>", "\t<key>objects</key>", "\t<dict>"]
    for i, (t, x, y, h) in enumerate(built["objects"]):
        px, py = unshift(level, x, y)
        assert shift(level, px, py) == (x, y) or abs(shift(level, px, py)[1] - y) < 1e-6
        lines += [f"\t\t<key>object_{i}</key>", "\t\t<dict>",
                  f"\t\t\t<key>hidden</key>\n\t\t\t<integer>{1 if h else 0}</integer>",
                  f"\t\t\t<key>posX</key>\n\t\t\t<real>{px:.1f}</real>",
                  f"\t\t\t<key>posY</key>\n\t\t\t<real>{py:.1f}</real>",
                  f"\t\t\t<key>type</key>\n\t\t\t<integer>{t}</integer>",
                  "\t\t</dict>"]
    lines += ["\t</dict>", "\t<key>settings</key>", "\t<dict>",
              f"\t\t<key>mode</key>\n\t\t<integer>{1 if items else 0}</integer>"]
    for k in range(1, 5):
        lines.append(f"\t\t<key>target_item_{k}</key>\n\t\t<integer>{items.get(k, 0)}</integer>")
    lines += [f"\t\t<key>target_score_1</key>\n\t\t<integer>{built['t1']}</integer>",
              f"\t\t<key>target_score_2</key>\n\t\t<integer>{built['t2']}</integer>",
              f"\t\t<key>target_score_3</key>\n\t\t<integer>{built['t3']}</integer>",
              f"\t\t<key>time</key>\n\t\t<integer>{design['time']}</integer>",
              "\t</dict>", "</dict>", "</plist>", ""]
    return "\n".join(lines)


def make_one(job):
    """Builds one level and writes its file; returns its line of the table."""
    level, d, out = job
    for k, n in d["items"].items():
        have = sum(1 for t in d["visible"] + d["hidden"] if ITEM_KIND.get(t) == k)
        if n > have:
            raise ValueError(f"level {level}: item {k} target {n} > {have} in the level")
    b = build(level, d)
    (out / f"level_{level}.plist").write_text(plist_text(level, d, b))
    items = ",".join(f"{k}:{n}" for k, n in sorted(d["items"].items())) or "-"
    hid = sum(1 for o in b["objects"] if o[3])
    return (f"{level:>3} {items:<16}{b['t1']:>5}/{b['t2']}/{b['t3']:<6}{d['time']:>5}"
            f"{len(b['objects']):>5}{hid:>4}{visible_value(b['objects']):>7}{b['greedy']:>9.1f}")


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=str(ROOT / "resources" / "levels"))
    ap.add_argument("--only", type=int, nargs="*")
    ap.add_argument("--jobs", type=int, default=1, help="levels built at once (each on its own seeds)")
    args = ap.parse_args(argv)
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    designs = parse_design(HERE / "design.txt")
    print(f"{'lvl':>3} {'items':<16}{'targets':<18}{'time':>5}{'objs':>5}{'hid':>4}"
          f"{'value':>7}{'greedy s':>9}", flush=True)
    jobs = [(level, designs[level], out) for level in args.only or range(1, 49)]
    if args.jobs > 1:
        with multiprocessing.Pool(args.jobs) as pool:
            for line in pool.imap(make_one, jobs):
                print(line, flush=True)
    else:
        for job in jobs:
            print(make_one(job), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
