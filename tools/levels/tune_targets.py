#!/usr/bin/env python3
"""Sets the money targets of design.txt from how human-like players fare.

Usage: tune_targets.py RUNS.csv [--levels DIR] [--write]
RUNS.csv is what `play-levels --each-run` writes (with the players 250:80 and
180:50 among its skills); DIR holds the level files those runs played (default:
the shipped ones). The money a player ends a level with does not depend on the
targets (the player does not read them, and the layout does not depend on them
either), so the targets can be read off the runs: per level, one star at the
share of average players (250 +- 80 ms) that GOAL_ONE asks for, three stars at
the share of good players (180 +- 50 ms) that GOAL_THREE asks for, two stars
between. The greedy player must still reach one star within 70% of the time,
and the field must hold 1.3 times the three-star money. Prints the targets;
--write puts them into design.txt. Tune on other runs than you report
(play-levels --first-run).
"""
import argparse
import csv
import math
import plistlib
import re
import sys
from collections import defaultdict
from pathlib import Path

from catalogue import shift
from make_levels import HERE, ROOT, parse_design, round5, visible_value
from solver import reachable


MIN_THREE_STAR_STEP = 1.2


def goal_one(level):
    """Share of average players that should clear one star: a gentle fall from
    99% on the first level to 76% on the last, group by group."""
    group, place = (level - 1) // 12, (level - 1) % 12
    start, end = [(0.99, 0.96), (0.95, 0.90), (0.89, 0.84), (0.83, 0.76)][group]
    return start + (end - start) * place / 11


def goal_three(level):
    """Share of good players that should earn three stars."""
    if level <= 12:
        return 0.75 - 0.15 * (level - 1) / 11
    return 0.50 - 0.18 * (level - 13) / 35


def highest_target(money, share, step):
    """The highest multiple of step that at least share of the runs reach
    (money of a run whose item bar stayed short counts as nothing)."""
    ranked = sorted(money, reverse=True)
    need = math.ceil(share * len(ranked))
    if need <= 0:
        return None
    value = ranked[need - 1]
    return int(value // step * step) if value > 0 else None


def read_objects(path, level):
    data = plistlib.loads(path.read_bytes())
    objs = []
    for i in range(len(data["objects"])):
        o = data["objects"][f"object_{i}"]
        x, y = shift(level, o["posX"], o["posY"])
        objs.append((o["type"], x, y, bool(o["hidden"])))
    return objs


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("runs")
    ap.add_argument("--levels", default=str(ROOT / "resources" / "levels"))
    ap.add_argument("--write", action="store_true")
    args = ap.parse_args(argv)
    money = defaultdict(list)
    with open(args.runs) as f:
        for row in csv.DictReader(f):
            value = int(row["money"]) if row["items_met"] == "1" else 0
            money[(row["skill"], int(row["level"]))].append(value)
    designs = parse_design(HERE / "design.txt")
    chosen = {}
    print(f"{'lvl':>3} {'goal1':>6} {'goal3':>6} {'cap':>6} {'t1':>6} {'t2':>6} {'t3':>6}")
    for level in range(1, 49):
        average, good = money.get(("250:80", level)), money.get(("180:50", level))
        if not average or not good:
            continue
        d = designs[level]
        objs = read_objects(Path(args.levels) / f"level_{level}.plist", level)
        cap = int(reachable(objs, d["items"], d["time"] * 0.7) * 0.95) // 50 * 50
        # Three stars ask for a fifth more than one at least, so they mean
        # something even where every player takes the whole field.
        t3 = highest_target(good, goal_three(level), 5) or 0
        t3 = min(t3, int(visible_value(objs) / 1.3) // 5 * 5)
        t1 = highest_target(average, goal_one(level), 50) or 50
        t1 = max(50, min(t1, cap, int(t3 / MIN_THREE_STAR_STEP) // 50 * 50))
        t3 = max(t3, round5(t1 * MIN_THREE_STAR_STEP))
        t2 = round5((t1 + t3) / 2)
        if not t1 < t2 < t3:
            t2, t3 = t1 + 5, t1 + 10
        chosen[level] = (t1, t2, t3)
        print(f"{level:>3} {goal_one(level):6.2f} {goal_three(level):6.2f} {cap:>6} {t1:>6} {t2:>6} {t3:>6}")
    if args.write:
        path = HERE / "design.txt"
        lines = path.read_text().splitlines(keepends=True)
        for i, line in enumerate(lines):
            m = re.match(r"^(\d+)(\s+\d+\s+)(\S+)(.*)$", line, re.S)
            if m and int(m.group(1)) in chosen:
                t1, t2, t3 = chosen[int(m.group(1))]
                lines[i] = f"{m.group(1)}{m.group(2)}{t1}/{t2}/{t3}{m.group(4)}"
        path.write_text("".join(lines))
        print(f"wrote the targets of {len(chosen)} levels into {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
