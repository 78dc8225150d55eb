"""The miner at his winch, the rope and the four claw pieces.

The miner frame is drawn around the game's anchor: bottom centre of the frame
at his feet, shown at scale 0.9. The winch drum sits where the game puts the
claw pivot, 28 units right of and 48 units above that anchor, so the rope
leaves the drum at the bottom.
"""
import math

from .svg import Doc, OUTLINE, circle, ellipse, group, path, poly, rect, shade

MW, MH = 124, 124
SCALE = 0.9
PIVOT = (MW / 2 + 28 / SCALE, MH - 48 / SCALE)   # in frame pixels
DRUM_R = 9

SKIN, SHIRT, OVERALL, BOOT, BEARD, HELMET = "#ffcf9e", "#d8402e", "#3f6fb8", "#5a3a22", "#c0703a", "#ffc928"


def limb(x0, y0, x1, y1, x2, y2, colour, width):
    d = f"M{x0:.1f},{y0:.1f} L{x1:.1f},{y1:.1f} L{x2:.1f},{y2:.1f}"
    return [path(d, sw=width + 5), path(d, sw=width, stroke=colour)]


def arm(sx, sy, a1, a2, l1=15, l2=14, hand=True, colour=SHIRT):
    """Shoulder at (sx, sy); angles in degrees from straight down, positive toward +x."""
    ex, ey = sx + l1 * math.sin(math.radians(a1)), sy + l1 * math.cos(math.radians(a1))
    hx, hy = ex + l2 * math.sin(math.radians(a2)), ey + l2 * math.cos(math.radians(a2))
    parts = limb(sx, sy, ex, ey, hx, hy, colour, 7)
    if hand:
        parts.append(circle(hx, hy, 4.6, fill=SKIN, sw=2.2))
    return parts, (hx, hy)


def reach(sx, sy, tx, ty, l1=15, l2=14, bend=1):
    """Two-bone arm from the shoulder to a target point; returns the two angles."""
    dx, dy = tx - sx, ty - sy
    dist = min(math.hypot(dx, dy), l1 + l2 - 0.01)
    base = math.degrees(math.atan2(dx, dy))
    cosk = (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist)
    k = math.degrees(math.acos(max(-1, min(1, cosk))))
    a1 = base + bend * k
    ex, ey = sx + l1 * math.sin(math.radians(a1)), sy + l1 * math.cos(math.radians(a1))
    a2 = math.degrees(math.atan2(tx - ex, ty - ey))
    return a1, a2


def winch(d, crank):
    """A post with a short jib; the drum hangs at the jib's end so the claw
    below it swings free of the stand."""
    px, py = PIVOT
    cy = py - DRUM_R
    post = px - 24
    parts = []
    parts += limb(post, MH - 4, post, cy - 12, post, cy - 12, "#9b6a3a", 7)
    parts += limb(post - 12, MH - 4, post, MH - 30, post, MH - 30, "#8a5a30", 5)       # brace
    parts += limb(post, cy - 12, px + 6, cy - 12, px + 6, cy - 12, "#9b6a3a", 6)     # jib
    parts += limb(post, cy + 8, post + 14, cy - 12, post + 14, cy - 12, "#8a5a30", 4)  # jib brace
    parts.append(rect(post - 12, MH - 7, 24, 6, rx=2, fill="#7b5030", sw=2.5))
    for x in (px - 8, px + 8):
        parts.append(path(f"M{x:.1f},{cy - 12:.1f} L{x:.1f},{cy:.1f}", sw=2.5, stroke="#6b7280"))
    # drum with rope turns
    parts.append(rect(px - 11, cy - DRUM_R, 22, 2 * DRUM_R, rx=4, fill=d.linear([(0, "#d9a066"), (0.5, "#b77a3e"), (1, "#7b4e26")]), sw=2.5))
    for k in range(3):
        x = px - 7 + k * 6
        parts.append(path(f"M{x:.1f},{cy - DRUM_R + 1:.1f} l3,{2 * DRUM_R - 2:.1f}", sw=1.6, stroke="#6b4220"))
    parts.append(circle(px - 11, cy, 3.5, fill="#8c8c96", sw=2))
    # crank handle on the near (left) end
    hx, hy = px - 11 + 10 * math.cos(crank), cy + 10 * math.sin(crank)
    parts += limb(px - 11, cy, hx, hy, hx, hy, "#9a9aa6", 3.5)
    parts.append(circle(hx, hy, 3.2, fill="#d84a2e", sw=1.8))
    return parts, (hx, hy)


def miner(pose, i):
    d = Doc(MW, MH)
    n = 4
    t = (i - 1) / n
    ph = 2 * math.pi * t
    lean, bob = 0.0, 0.0
    crank = -math.pi / 2
    blink = False
    mouth = "smile"
    sweat = False
    if pose == "idle":
        bob = math.sin(ph) * 1.2
        blink = i == 3
    elif pose == "tired":
        lean, bob = 6, math.sin(ph) * 0.8
        mouth = "o"
        sweat = i in (1, 2, 4)
    elif pose == "pull":
        crank = -math.pi / 2 + ph
        lean, bob = 4 + math.sin(ph) * 3, abs(math.sin(ph)) * 1.5
        mouth = "grit"
        sweat = i in (2, 3)
    elif pose == "bomb":
        lean = (-6, -2, 8, 10)[i - 1]
        mouth = "grit" if i < 3 else "o"
    parts_back, parts_front = [], []
    w_parts, handle = winch(d, crank)
    cx = MW / 2 - 20         # his body centre: left of the winch, clear of the claw hanging from it
    feet = MH - 3
    hip_y = feet - 30 + bob
    # legs
    for dx in (-7, 7):
        parts_back += limb(cx + dx, hip_y, cx + dx, feet - 14, cx + dx * 1.1, feet - 6, OVERALL, 9)
        parts_back.append(rect(cx + dx * 1.1 - 7, feet - 9, 14, 8, rx=3, fill=BOOT, sw=2.2))
    # torso leans around the hips
    rot = f"rotate({lean:.1f} {cx:.1f} {hip_y:.1f})"
    torso = []
    torso.append(path(f"M{cx - 15:.1f},{hip_y + 2:.1f} C{cx - 18:.1f},{hip_y - 20:.1f} {cx - 14:.1f},{hip_y - 34:.1f} {cx:.1f},{hip_y - 35:.1f} "
                      f"C{cx + 14:.1f},{hip_y - 34:.1f} {cx + 18:.1f},{hip_y - 20:.1f} {cx + 15:.1f},{hip_y + 2:.1f} Z",
                      fill=d.linear([(0, shade(SHIRT, 0.2)), (1, shade(SHIRT, -0.25))], 0, 0, 1, 0), sw=3))
    torso.append(path(f"M{cx - 12:.1f},{hip_y + 2:.1f} L{cx - 11:.1f},{hip_y - 16:.1f} L{cx + 11:.1f},{hip_y - 16:.1f} L{cx + 12:.1f},{hip_y + 2:.1f} Z",
                      fill=OVERALL, sw=2.5))
    for sx in (-8, 8):
        torso.append(path(f"M{cx + sx:.1f},{hip_y - 16:.1f} L{cx + sx * 0.9:.1f},{hip_y - 31:.1f}", sw=4, stroke=OVERALL))
        torso.append(circle(cx + sx, hip_y - 14, 1.8, fill="#ffd23a", stroke="none"))
    torso.append(rect(cx - 14, hip_y - 2, 28, 5, rx=2, fill="#5a3a22", sw=2))
    # head (drawn a little large, so his face reads at play size)
    n_head = len(torso)
    hx, hy = cx + 1, hip_y - 47
    torso.append(circle(hx, hy, 12.5, fill=d.radial([(0, shade(SKIN, 0.3)), (1, shade(SKIN, -0.12))], cx=0.4, cy=0.35), sw=3))
    # beard
    torso.append(path(f"M{hx - 11:.1f},{hy + 4:.1f} C{hx - 10:.1f},{hy + 15:.1f} {hx + 11:.1f},{hy + 15:.1f} {hx + 12:.1f},{hy + 4:.1f} "
                      f"C{hx + 7:.1f},{hy + 10:.1f} {hx - 6:.1f},{hy + 10:.1f} {hx - 11:.1f},{hy + 4:.1f} Z", fill=BEARD, sw=2.2))
    torso.append(ellipse(hx + 1, hy + 4, 6.5, 2.6, fill=shade(BEARD, -0.15), stroke=OUTLINE, sw=1.6))  # moustache
    if mouth == "o":
        torso.append(ellipse(hx + 1, hy + 8, 2.5, 3, fill="#6b1f1a", sw=1.5))
    elif mouth == "grit":
        torso.append(rect(hx - 3, hy + 6, 8, 3.5, rx=1.5, fill="#ffffff", sw=1.5))
    else:
        torso.append(path(f"M{hx - 3:.1f},{hy + 7:.1f} q4,3 8,0", sw=1.8))
    torso.append(circle(hx + 2, hy - 1, 3.4, fill=shade(SKIN, -0.1), sw=1.8))  # nose
    for ex in (-5, 7):
        if blink:
            torso.append(path(f"M{hx + ex - 2.5:.1f},{hy - 5:.1f} l5,0", sw=1.8))
        else:
            torso.append(ellipse(hx + ex, hy - 5.5, 2.2, 2.8, fill=OUTLINE, stroke="none"))
            torso.append(circle(hx + ex - 0.6, hy - 6.5, 0.8, fill="#ffffff", stroke="none"))
    # helmet with lamp
    torso.append(path(f"M{hx - 15:.1f},{hy - 8:.1f} C{hx - 14:.1f},{hy - 26:.1f} {hx + 14:.1f},{hy - 26:.1f} {hx + 15:.1f},{hy - 8:.1f} Z",
                      fill=d.linear([(0, "#fff08a"), (1, "#e0a010")]), sw=3))
    torso.append(rect(hx - 17, hy - 10, 34, 4.5, rx=2, fill="#e8a814", sw=2.2))
    torso.append(circle(hx, hy - 17, 4.5, fill="#fffbe0", sw=2))
    if sweat:
        torso.append(path(f"M{hx - 14:.1f},{hy - 4:.1f} q-2,4 0,5 q2,-1 0,-5", fill="#9fe0ff", sw=1.2))
    neck = (hx, hy + 12)
    torso[n_head:] = [group(torso[n_head:], transform=f"translate({neck[0]:.1f} {neck[1]:.1f}) scale(1.14) "
                                                       f"translate({-neck[0]:.1f} {-neck[1]:.1f})")]
    sh_l, sh_r = (cx - 11, hip_y - 29), (cx + 11, hip_y - 29)
    # arms, in the torso's rotated frame; the crank hand is computed in world space
    arm_back, arm_front = [], []
    if pose in ("idle", "tired", "pull"):
        # near arm (right shoulder) on the crank handle; undo the lean for the target
        a = math.radians(-lean)
        tx, ty = handle[0] - cx, handle[1] - hip_y
        tx, ty = cx + tx * math.cos(a) - ty * math.sin(a), hip_y + tx * math.sin(a) + ty * math.cos(a)
        a1, a2 = reach(sh_r[0], sh_r[1], tx, ty, 16, 16, bend=-1)
        p, _ = arm(sh_r[0], sh_r[1], a1, a2, 16, 16)
        arm_front += p
        if pose == "idle":
            p, _ = arm(sh_l[0], sh_l[1], 20, -10)
        elif pose == "tired":
            # wiping his brow while the claw flies out
            a1, a2 = reach(sh_l[0], sh_l[1], hx - 8 + math.sin(ph) * 3, hy - 7, 15, 14, bend=1)
            p, _ = arm(sh_l[0], sh_l[1], a1, a2)
            arm_front += p
            p = []
        else:
            a1, a2 = reach(sh_l[0], sh_l[1], tx - 4, ty - 2, 16, 16, bend=-1)
            p, _ = arm(sh_l[0], sh_l[1], a1, a2, 16, 16)
        arm_back += p
    else:  # throwing dynamite
        angles = ((-150, -170), (-110, -60), (60, 90), (80, 70))[i - 1]
        p, hand = arm(sh_r[0], sh_r[1], angles[0], angles[1], 16, 15)
        if i <= 2:
            stick = group([rect(hand[0] - 3, hand[1] - 12, 6, 14, rx=2, fill="#d8402e", sw=1.8),
                           circle(hand[0], hand[1] - 15, 2.5, fill="#ffd23a", stroke="#ff6a00", sw=1)])
            p.insert(0, stick)
        arm_front += p
        p, _ = arm(sh_l[0], sh_l[1], (-20, 10, 30, 35)[i - 1], (-40, 10, 60, 80)[i - 1])
        arm_back += p
    body = group(arm_back + torso + arm_front, transform=rot)
    d.add(*w_parts[:-3])   # the stand and drum behind him
    d.add(*parts_back, body)
    d.add(*w_parts[-3:])   # crank shaft in front of his hand
    return d.text()


def rope():
    """The game stretches this along the rope's length, so it carries no pattern
    along that axis: dark edges and a light strand down the middle."""
    d = Doc(5, 16)
    d.add(rect(0, 0, 5, 16, fill="#4a2e16", stroke="none"))
    d.add(rect(1, 0, 3, 16, fill="#b98550", stroke="none"))
    d.add(rect(2, 0, 1, 16, fill="#e0b880", stroke="none"))
    return d.text()


METAL = "#a9b0bc"


def hook(points, width=7):
    """A thick metal claw finger along a smooth line, outlined, with a shine."""
    from .svg import smooth_open
    dd = smooth_open(points)
    return [path(dd, sw=width + 5), path(dd, sw=width, stroke=METAL),
            path(dd, sw=width * 0.3, stroke="#eef2f8", opacity=0.8, transform="translate(-1,-1)"),
            circle(points[-1][0], points[-1][1], width * 0.55, fill="#7b8290", sw=2)]


def mount(cx, top=1, w=20, h=13):
    return [rect(cx - w / 2, top, w, h, rx=4, fill="url(#mt)", sw=2.8), circle(cx, top + h / 2, 3, fill="#3b4250", stroke="none")]


MOUNT_GRAD = ('<linearGradient id="mt" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#e2e6ee"/>'
              '<stop offset="1" stop-color="#6b7280"/></linearGradient>')


def picker_half(flip):
    d = Doc(30, 50)
    d.defs.append(MOUNT_GRAD)
    parts = hook([(6, 6), (20, 14), (25, 28), (19, 40), (11, 44)], 6.5)
    parts += [rect(0, 0, 12, 11, rx=3, fill="url(#mt)", sw=2.5)]
    d.add(group(parts, transform="translate(30,0) scale(-1,1)" if flip else None))
    return d.text()


def picker(open_):
    w, h = (84, 62) if open_ else (60, 62)
    d = Doc(w, h)
    d.defs.append(MOUNT_GRAD)
    cx = w / 2
    if open_:
        right = [(cx + 5, 10), (cx + 24, 14), (cx + 36, 28), (cx + 36, 44), (cx + 30, 54)]
    else:
        right = [(cx + 4, 11), (cx + 18, 18), (cx + 22, 34), (cx + 15, 48), (cx + 6, 53)]
    left = [(2 * cx - x, y) for x, y in right]
    d.add(*hook(left), *hook(right))
    d.add(*mount(cx))
    return d.text()


def frames():
    out = {}
    for pat, pose in (("miner_%d.png", "idle"), ("miner_tired_%d.png", "tired"),
                      ("miner_pulling_%d.png", "pull"), ("miner_bomb_%d.png", "bomb")):
        for i in range(1, 5):
            out[pat % i] = (MW, MH, lambda pose=pose, i=i: miner(pose, i))
    out["rope.png"] = (5, 16, rope)
    out["picker_close.png"] = (60, 62, lambda: picker(False))
    out["picker_open.png"] = (84, 62, lambda: picker(True))
    out["picker_right.png"] = (30, 50, lambda: picker_half(False))
    out["picker_left.png"] = (30, 50, lambda: picker_half(True))
    return out
