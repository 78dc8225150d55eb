"""Greedy player for a level: always takes the shot with the best money per
second, with the claw's real speeds (swing one degree per step between -76 and
76, shooting 6.8 units per step, reeling 5 - weight units per step, 5 empty,
one-second reward animation after each catch). Creatures are followed along
their walk, assuming a stretch of WALK_D units (the game draws 250 to 499).
"""
import functools
import math

from catalogue import CREATURE, EXPLOSIVE, HEIGHT, ITEM_KIND, LUCKY, PIVOT, TYPES, WIDTH

STEP = 1 / 60
SHOOT = 6.8
LOCK_STEPS = 60
WALK_D = 375.0
WALK_SPEED = 50.0
LUCKY_RANK = 47.0   # expected money of a lucky bag, for choosing shots only
NEED_RANK = 3000.0  # a diamond the item targets still need


class Obj:
    def __init__(self, index, type_id, x, y, hidden):
        self.index, self.type, self.x, self.y, self.hidden = index, type_id, x, y, hidden
        _, self.radius, self.weight, self.value, _ = TYPES[type_id]
        self.reach2 = self.radius ** 2 + 400

    def pos(self, t):
        if self.type not in CREATURE:
            return self.x, self.y
        period = WALK_D / WALK_SPEED
        phase = t % (2 * period)
        off = phase * WALK_SPEED if phase < period else (2 * period - phase) * WALK_SPEED
        sign = 1 if self.x < WIDTH / 2 else -1
        return self.x + sign * off, self.y


# Shots are at whole degrees, so the same few directions come back for every
# shot of every layout tried.
@functools.lru_cache(maxsize=None)
def exit_step(sin_a, cos_a):
    """First step k at which the tip (length 1 + 6.8 k) is outside the screen."""
    k = 0
    while True:
        length = 1 + SHOOT * k
        x, y = PIVOT[0] - length * sin_a, PIVOT[1] - length * cos_a
        if not (0 <= x <= WIDTH and 0 <= y <= HEIGHT):
            return k
        k += 1


def first_k(lo, hi, kmax):
    """Smallest k in [0, kmax] with lo < 1 + 6.8 k < hi, or None."""
    k = max(0, math.floor((lo - 1) / SHOOT) + 1)
    while k <= kmax and 1 + SHOOT * k <= lo:
        k += 1
    if k <= kmax and 1 + SHOOT * k < hi:
        return k
    return None


def shoot(objs, angle, t0):
    """What a shot at an angle (whole degrees) hooks: (object or None, steps out, length)."""
    a = math.radians(angle)
    sin_a, cos_a = math.sin(a), math.cos(a)
    kmax = exit_step(sin_a, cos_a)
    best = None  # (k, order index, obj)
    for o in objs:
        if o.hidden:
            continue
        if o.type in CREATURE:
            # Only the steps where the tip is within reach of the creature's row.
            r = math.sqrt(o.reach2)
            if abs(cos_a) < 1e-9:
                ks = range(0, kmax + 1)
            else:
                l1 = (PIVOT[1] - o.y - r) / cos_a
                l2 = (PIVOT[1] - o.y + r) / cos_a
                lo, hi = min(l1, l2), max(l1, l2)
                k0 = max(0, math.floor((lo - 1) / SHOOT))
                k1 = min(kmax, math.ceil((hi - 1) / SHOOT))
                ks = range(k0, k1 + 1)
            for k in ks:
                if best and k > best[0]:
                    break
                length = 1 + SHOOT * k
                tx, ty = PIVOT[0] - length * sin_a, PIVOT[1] - length * cos_a
                px, py = o.pos(t0 + k * STEP)
                if (tx - px) ** 2 + (ty - py) ** 2 < o.reach2:
                    if not best or (k, o.index) < best[:2]:
                        best = (k, o.index, o)
                    break
            continue
        qx, qy = o.x - PIVOT[0], o.y - PIVOT[1]
        along = -qx * sin_a - qy * cos_a          # projection on the ray
        perp2 = qx * qx + qy * qy - along * along
        if perp2 >= o.reach2:
            continue
        half = math.sqrt(o.reach2 - perp2)
        k = first_k(along - half, along + half, kmax)
        if k is not None and (not best or (k, o.index) < best[:2]):
            best = (k, o.index, o)
    if best:
        k, _, o = best
        return o, k + 1, 1 + SHOOT * (k + 1)
    return None, kmax + 1, 1 + SHOOT * (kmax + 1)


def reel_steps(length, obj):
    speed = 5.0 - obj.weight if obj else 5.0
    return math.floor((length - 1) / speed) + 1


def swing_waits(angle, step):
    """Steps until the swing shows each angle, and the swing step at that moment."""
    waits = {}
    a, s = angle, step
    for n in range(0, 2 * 153 + 2):
        if a not in waits:
            waits[a] = (n, s)
        if a < -75 or a > 75:
            s = -s
        a += s
    return waits


def greedy(objects, target, items, budget_s):
    """objects: [(type, x, y, hidden)] on screen; items: {kind: count}.
    Returns (seconds to reach the target and items or None, catches)."""
    objs = [Obj(i, *o) for i, o in enumerate(objects)]
    objs = [o for o in objs if not o.hidden]
    money, got = 0, {k: 0 for k in items}
    angle, step, t_steps = 0, -1, 0
    catches = []
    while True:
        if money >= target and all(got[k] >= n for k, n in items.items()):
            return t_steps * STEP, catches
        if t_steps * STEP > budget_s:
            return None, catches
        waits = swing_waits(angle, step)
        best = None
        for shot_angle, (wait, s_after) in waits.items():
            t0 = (t_steps + wait) * STEP
            hit, out, length = shoot(objs, shot_angle, t0)
            if hit is None or hit.type in EXPLOSIVE:
                continue
            cost = wait + out + reel_steps(length, hit) + LOCK_STEPS
            rank = LUCKY_RANK if hit.type in LUCKY else hit.value
            kind = ITEM_KIND.get(hit.type)
            if kind in items and got[kind] < items[kind]:
                rank += NEED_RANK
            score = rank / cost
            if not best or score > best[0]:
                best = (score, shot_angle, s_after, hit, cost)
        if not best:
            return None, catches
        _, angle, step, hit, cost = best
        t_steps += cost
        objs.remove(hit)
        if hit.type not in LUCKY:
            money += hit.value
        kind = ITEM_KIND.get(hit.type)
        if kind in got:
            got[kind] += 1
        catches.append((TYPES[hit.type][0], t_steps * STEP, money,
                        all(got[k] >= n for k, n in items.items())))


def reachable(objects, items, budget_s):
    """Most money the greedy player holds, with the item targets met, by budget_s."""
    _, catches = greedy(objects, float("inf"), items, budget_s)
    best = 0
    for name, t, money, items_met in catches:
        if t <= budget_s and items_met:
            best = max(best, money)
    return best
