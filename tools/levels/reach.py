"""Fair reach for people: the rule the level tool builds to and the level test
checks (tests/resources/levels_reach.cpp holds the same numbers).

A greedy player with a perfect tap can fetch a diamond from the swing's turning
point far out, between rocks; a person cannot count on it. So every diamond an
item target asks for, or a spare of its kind, lies within REACH units of the
winch and ANGLE degrees of straight down, with a clear line to it; a walker
carrying one counts when its walk (the shortest the game draws) passes such a
point. Such a lying diamond keeps out of reach of every blast: no barrel
beside it, no bomb walking past it, or a stray shot takes it. And no explosive
sits where it shields the centre of the swing, the lines a player shoots most,
near the winch.
"""
import math

from catalogue import CREATURE, EXPLOSIVE, ITEM_KIND, PIVOT, TYPES, WIDTH, angle_to

REACH = 400          # units from the winch to the diamond's centre
ANGLE = 60           # degrees from straight down
CLEARANCE = 5        # the line passes every other object's hit circle by this much
SHORTEST_WALK = 250  # the game draws a walk of 250 to 499 units
WALK_STEP = 10       # units between the points of a walk that are tried
CENTRE = 15          # degrees either side of straight down: the centre of the swing
SHIELD_DEPTH = 300   # an explosive nearer than this to the winch shields what lies behind it
BLAST_ROOM = 150     # a blast destroys what lies within 140 units of it
LONGEST_WALK = 499   # and a walker with a bomb may be anywhere on a walk this long


def hit_reach(type_id):
    """Distance from an object's centre at which the claw tip hooks it."""
    return math.sqrt(TYPES[type_id][1] ** 2 + 400)


def clear_line(objects, x, y, skip):
    """True when the straight line from the winch to (x, y) passes clear of every
    visible object lying still (walkers move on), except the one at index skip."""
    dx, dy = x - PIVOT[0], y - PIVOT[1]
    dist = math.hypot(dx, dy)
    ux, uy = dx / dist, dy / dist
    for i, (t, ox, oy, hidden) in enumerate(objects):
        if i == skip or hidden or t in CREATURE:
            continue
        qx, qy = ox - PIVOT[0], oy - PIVOT[1]
        along = qx * ux + qy * uy
        if along <= 0 or along >= dist:
            continue
        perp = abs(qx * uy - qy * ux)
        if perp < hit_reach(t) + CLEARANCE:
            return False
    return True


def in_reach(x, y):
    return math.hypot(x - PIVOT[0], y - PIVOT[1]) <= REACH and abs(angle_to(x, y)) <= ANGLE


def walk_points(x, y):
    """Points of a walker's shortest walk: right from the left half, left from the right."""
    sign = 1 if x < WIDTH / 2 else -1
    return [(x + sign * d, y) for d in range(0, SHORTEST_WALK + 1, WALK_STEP)]


def blast_stretch(type_id, x, y):
    """Where an explosive can go off: where it lies, or anywhere along the
    longest walk of a walker with a bomb. The two ends of that stretch."""
    if type_id not in CREATURE:
        return (x, y), (x, y)
    return (x, y), (x + (LONGEST_WALK if x < WIDTH / 2 else -LONGEST_WALK), y)


def within_blast(x, y, stretch):
    """Whether (x, y) lies within BLAST_ROOM of a stretch."""
    (ax, ay), (bx, by) = stretch
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    u = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    return math.hypot(x - (ax + u * dx), y - (ay + u * dy)) < BLAST_ROOM


def safe_from_blasts(objects, x, y):
    return not any(within_blast(x, y, blast_stretch(t, ox, oy)) for t, ox, oy, _ in objects if t in EXPLOSIVE)


def reachable(objects, i):
    """Whether object i (a diamond or a diamond walker) is fairly within reach:
    a lying diamond also out of reach of every blast, so a stray shot at a
    barrel or a passing bomb cannot take it."""
    t, x, y, hidden = objects[i]
    if hidden:
        return False
    if t not in CREATURE:
        return in_reach(x, y) and clear_line(objects, x, y, i) and safe_from_blasts(objects, x, y)
    return any(in_reach(px, py) and clear_line(objects, px, py, i) for px, py in walk_points(x, y))


def reach_problems(objects, items):
    """objects: [(type, x, y, hidden)] on screen; items: {kind: count}. Lists the
    item kinds that lack fairly reachable diamonds, as readable lines."""
    problems = []
    for kind, count in sorted(items.items()):
        fair = sum(1 for i, o in enumerate(objects) if ITEM_KIND.get(o[0]) == kind and reachable(objects, i))
        if fair < count:
            problems.append(f"item {kind}: {fair} of the {count} asked for within reach on a clear line")
    return problems


def shields_centre(type_id, x, y):
    """Whether an explosive lying at (x, y) covers lines of the centre of the swing
    near the winch."""
    if type_id not in EXPLOSIVE or type_id in CREATURE:
        return False
    dist = math.hypot(x - PIVOT[0], y - PIVOT[1])
    if dist >= SHIELD_DEPTH:
        return False
    half = math.degrees(math.asin(min(1.0, hit_reach(type_id) / dist)))
    a = angle_to(x, y)
    return a - half < CENTRE and a + half > -CENTRE


def shield_problems(objects):
    return [f"{TYPES[t][0]} at ({x:.0f}, {y:.0f}) shields the centre of the swing"
            for t, x, y, hidden in objects if not hidden and shields_centre(t, x, y)]
