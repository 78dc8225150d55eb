#!/usr/bin/env python3
"""The level tool: the shipped level files are what design.txt makes, and the
target tuning reads the runs as it should."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "levels"
sys.path.insert(0, str(TOOL))

import make_levels  # noqa: E402
import tune_targets  # noqa: E402


class ShippedFiles(unittest.TestCase):
    def test_the_level_files_are_what_the_design_makes(self):
        # An edit of design.txt without regenerating (or a hand edit of a level
        # file) would ship levels that the tool's checks never saw.
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, str(TOOL / "make_levels.py"), "--out", out, "--jobs", "4"],
                           check=True, cwd=TOOL, stdout=subprocess.DEVNULL)
            for n in range(1, 49):
                made = (Path(out) / f"level_{n}.plist").read_bytes()
                shipped = (ROOT / "resources" / "levels" / f"level_{n}.plist").read_bytes()
                self.assertEqual(made, shipped, f"level {n}: resources/levels differs from design.txt")


class Design(unittest.TestCase):
    def parse(self, targets):
        with tempfile.TemporaryDirectory() as d:
            path = Path(d) / "design.txt"
            lines = [f"{n} 60 {targets if n == 1 else 500} - gL*2" for n in range(1, 49)]
            path.write_text("\n".join(lines) + "\n")
            return make_levels.parse_design(path)[1]

    def test_targets_are_one_number_or_three_rising_ones(self):
        self.assertEqual(self.parse("650")["stars"], [650])
        self.assertEqual(self.parse("900/1020/1135")["stars"], [900, 1020, 1135])
        for bad in ("900/900/1135", "900/1020", "1135/1020/900"):
            with self.assertRaises(ValueError, msg=bad):
                self.parse(bad)


class Tuning(unittest.TestCase):
    def test_the_highest_target_the_asked_share_of_runs_reaches(self):
        cases = [
            # money of each run, share, step, target
            ([100, 200, 300, 400], 0.75, 50, 200),
            ([100, 200, 300, 400], 1.0, 50, 100),
            ([100, 200, 300, 400], 0.25, 50, 400),
            ([137, 261, 389], 0.5, 50, 250),    # rounded down to the step
            ([0, 0, 300, 400], 0.75, 50, None),  # three of four never filled the item bar
            ([], 0.5, 50, None),
        ]
        for money, share, step, target in cases:
            self.assertEqual(tune_targets.highest_target(money, share, step), target, (money, share))

    def test_the_goals_fall_from_level_to_level(self):
        for level in range(1, 48):
            self.assertGreaterEqual(tune_targets.goal_one(level), tune_targets.goal_one(level + 1), level)
            self.assertGreaterEqual(tune_targets.goal_three(level), tune_targets.goal_three(level + 1), level)
        self.assertGreaterEqual(min(tune_targets.goal_one(n) for n in range(1, 13)), 0.95)
        self.assertGreaterEqual(min(tune_targets.goal_three(n) for n in range(13, 49)), 0.25)


if __name__ == "__main__":
    unittest.main()
