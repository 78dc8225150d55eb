"""The object catalogue and field geometry, as the level tool needs them.

The game's own catalogue (level/BaseObject.h) is the authority; the C++ level
test checks the shipped files against that one. These numbers only steer the
design tool and must agree with it.
"""
import math

# id: (short name, radius, weight, value, group)
# groups: gold, rock, diamond, lucky, creature, explosive, junk
TYPES = {
    0: ("gT", 14, 2.0, 50, "gold"),
    1: ("gS", 22, 0.5, 50, "gold"),
    2: ("gM", 35, 1.0, 100, "gold"),
    3: ("gL", 50, 1.5, 250, "gold"),
    4: ("gH", 60, 3.5, 500, "gold"),
    5: ("rS", 20, 1.0, 5, "rock"),
    6: ("rM", 30, 2.5, 10, "rock"),
    7: ("rL", 35, 3.0, 15, "rock"),
    8: ("rH", 45, 4.0, 20, "rock"),
    9: ("d1", 33, 0.5, 600, "diamond"),
    10: ("d2", 33, 0.5, 600, "diamond"),
    11: ("d3", 30, 0.5, 600, "diamond"),
    12: ("d4", 30, 0.5, 600, "diamond"),
    13: ("bag", 33, 1.5, 0, "lucky"),
    14: ("mouse", 30, 1.0, 10, "creature"),
    15: ("mbomb", 30, 1.0, 0, "explosive"),
    16: ("md1", 30, 1.0, 610, "creature"),
    17: ("md2", 30, 1.0, 610, "creature"),
    18: ("md3", 30, 1.0, 610, "creature"),
    19: ("md4", 30, 1.0, 610, "creature"),
    20: ("tnt", 44, 1.0, 0, "explosive"),
    21: ("bone", 30, 1.0, 10, "junk"),
    22: ("shoe", 25, 1.0, 10, "junk"),
    23: ("dino", 25, 1.0, 10, "junk"),
    24: ("moldy", 50, 1.0, 0, "explosive"),
    25: ("bottle", 25, 1.0, 10, "junk"),
    26: ("pearl", 33, 1.0, 0, "lucky"),
    27: ("fish", 44, 1.0, 10, "creature"),
    28: ("fbomb", 44, 1.0, 0, "explosive"),
    29: ("fd1", 44, 1.0, 610, "creature"),
    30: ("fd2", 44, 1.0, 610, "creature"),
    31: ("fd3", 44, 1.0, 610, "creature"),
    32: ("fd4", 44, 1.0, 610, "creature"),
    33: ("dia", 27, 1.0, 600, "diamond"),
    34: ("mdia", 30, 1.0, 610, "creature"),
}
# id: sprite frame the object shows, and the scale the game draws it at
FRAMES = {
    0: "gold_small.png", 1: "gold_small.png", 2: "gold_medium.png", 3: "gold_large.png",
    4: "gold_super_large.png", 5: "rock_small.png", 6: "rock_medium.png", 7: "rock_large.png",
    8: "rock_super_large.png", 9: "diamond_1.png", 10: "diamond_2.png", 11: "diamond_3.png",
    12: "diamond_4.png", 13: "lucky_bag.png", 14: "mouse_1.png", 15: "mouse_bomb_1.png",
    16: "mouse_diamond_1_1.png", 17: "mouse_diamond_2_1.png", 18: "mouse_diamond_3_1.png",
    19: "mouse_diamond_4_1.png", 20: "tnt.png", 21: "fish_bone.png", 22: "shoes.png",
    23: "dinosaur_bone.png", 24: "moldy.png", 25: "bottle.png", 26: "pearl.png", 27: "fish_1.png",
    28: "fish_bomb_1.png", 29: "fish_diamond_1_1.png", 30: "fish_diamond_2_1.png",
    31: "fish_diamond_3_1.png", 32: "fish_diamond_4_1.png", 33: "diamond.png",
    34: "mouse_diamond_1.png",
}
SCALES = {0: 0.5, 3: 0.9, 4: 0.9, 7: 0.9, 8: 0.9, 21: 0.8, 22: 0.9, 25: 0.8, 26: 0.7}

BY_NAME = {v[0]: k for k, v in TYPES.items()}
EXPLOSIVE = {15, 20, 24, 28}
CREATURE = set(range(14, 20)) | set(range(27, 33)) | {34}
LUCKY = {13, 26}
ITEM_KIND = {9: 1, 16: 1, 29: 1, 10: 2, 17: 2, 30: 2, 11: 3, 18: 3, 31: 3, 12: 4, 19: 4, 32: 4}

WIDTH, HEIGHT = 1136, 640
SURFACE = 430          # everything below is underground
PIVOT = (576.0, 498.0)  # where the claw swings from
SHIFT_X = 130


def shift(level, pos_x, pos_y):
    """Where a level-file position lands on screen."""
    if level in (20, 21, 22, 29, 32, 34, 40, 41):
        return pos_x + SHIFT_X, pos_y + 65
    if level in (46, 47, 48) and pos_y < 100:
        return pos_x + SHIFT_X, pos_y + 80
    return pos_x + SHIFT_X, pos_y


def unshift(level, x, y):
    """The level-file position that lands at screen position (x, y)."""
    if level in (20, 21, 22, 29, 32, 34, 40, 41):
        return x - SHIFT_X, y - 65
    if level in (46, 47, 48) and y - 80 < 100:
        return x - SHIFT_X, y - 80
    return x - SHIFT_X, y


def angle_to(x, y):
    """Swing angle (degrees, positive to the left) that points at (x, y)."""
    dx, dy = x - PIVOT[0], PIVOT[1] - y
    return math.degrees(math.atan2(-dx, dy))
