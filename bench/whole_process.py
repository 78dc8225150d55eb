#!/usr/bin/env python3
"""Whole-process figures of the game: start-up ratios, peak memory, and the
share of a core a real window takes.

    bench/whole_process.py                      # every figure, build/default/claw-quarry
    bench/whole_process.py level-open rss-level48
    bench/whole_process.py --game A --vs B      # the same figures for two builds, run in turn

Each figure is the median of --runs runs (default 5) after one warm-up run.
Ratios are taken run by run (A then B, A then B ...), so that a machine that
speeds up or slows down during the call moves both halves of each ratio alike.
Every run gets a fresh data directory and the same --seed.

Figures:
  level-open      wall time of --level 48 --frames 1 / --frames 1 (headless)
  short-run       wall time of --frames 33 / --frames 1 (headless)
  rss-journey     peak RSS of the headless menu journey (bench/menu_journey.txt:
                  title, map, briefing, shop, a purchase, level 1 won, next shop)
  rss-level48     peak RSS of ten headless seconds of level 48
  window-title    share of a core, title screen in a real window, no input
  window-map      the same on the level map
  window-level48  the same in play, level 48 (the claw swings all the time)

The window figures need a display; without DISPLAY the script starts Xvfb
(package xvfb) for the call. They are the CPU time between the 2nd and the
8th second of a run divided by those 6 seconds of wall time, so start-up is
left out.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SEED = "1700000000"
JOURNEY = os.path.join(HERE, "menu_journey.txt")
TO_MAP = "90 tap 828 450\n"


class Run:
    def __init__(self, wall, cpu, peak_kb, status):
        self.wall, self.cpu, self.peak_kb, self.status = wall, cpu, peak_kb, status


def run(argv, env=None):
    """Runs argv to its end; wall seconds, CPU seconds and peak RSS of the child."""
    data = tempfile.mkdtemp(prefix="cq-whole-")
    argv = [a.replace("{data}", data) for a in argv]
    start = time.monotonic()
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=null, stderr=null, env=env)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = status  # reaped here, so Popen must not wait for it again
    shutil.rmtree(data, ignore_errors=True)
    return Run(wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, os.waitstatus_to_exitcode(status))


def headless(game, *args):
    return [game, "--headless", "--seed", SEED, "--data-dir", "{data}", *args]


def window(game, *args):
    return [game, "--seed", SEED, "--data-dir", "{data}", *args]


class Display:
    """DISPLAY if there is one, else an Xvfb of our own for as long as we live."""

    def __init__(self):
        self.server = None
        self.env = dict(os.environ)
        self.env.pop("SDL_VIDEODRIVER", None)
        if self.env.get("DISPLAY"):
            return
        if not shutil.which("Xvfb"):
            sys.exit("whole_process: no DISPLAY and no Xvfb (apt-get install xvfb)")
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                sys.exit("whole_process: Xvfb did not start")
            number += chunk
        os.close(read)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def close(self):
        if self.server:
            self.server.terminate()
            self.server.wait()


def script_file(text):
    handle, path = tempfile.mkstemp(prefix="cq-script-", suffix=".txt")
    with os.fdopen(handle, "w") as f:
        f.write(text)
    return path


def figure_commands(name, game, display):
    """(kind, commands, env): kind 'ratio' (A over B), 'peak' or 'share'."""
    if name == "level-open":
        return "ratio", [headless(game, "--level", "48", "--frames", "1"), headless(game, "--frames", "1")], None
    if name == "short-run":
        return "ratio", [headless(game, "--frames", "33"), headless(game, "--frames", "1")], None
    if name == "rss-journey":
        return "peak", [headless(game, "--frames", "4900", "--script", JOURNEY)], None
    if name == "rss-level48":
        return "peak", [headless(game, "--level", "48", "--frames", "600")], None
    extra = {"window-title": [], "window-map": ["--script", script_file(TO_MAP)],
             "window-level48": ["--level", "48"]}[name]
    # 60 frames a second in a window: 120 and 480 frames are the 2nd and the 8th second.
    return "share", [window(game, *extra, "--frames", "480"), window(game, *extra, "--frames", "120")], display.env


def measure(name, game, runs, display):
    kind, commands, env = figure_commands(name, game, display)
    for argv in commands:  # warm-up: page cache, fonts, GL shader caches
        run(argv, env)
    values, statuses = [], set()
    for _ in range(runs):
        results = [run(argv, env) for argv in commands]
        statuses.update(r.status for r in results)
        if kind == "ratio":
            values.append(results[0].wall / results[1].wall)
        elif kind == "peak":
            values.append(results[0].peak_kb / 1024.0)
        else:
            long_run, short_run = results
            values.append((long_run.cpu - short_run.cpu) / max(long_run.wall - short_run.wall, 1e-3) * 100)
    unit = {"ratio": "x", "peak": " MB", "share": " % of a core"}[kind]
    note = "" if statuses == {0} else f"   (exit codes {sorted(statuses)})"
    return f"{statistics.median(values):.2f}{unit}  [min {min(values):.2f}, max {max(values):.2f}]{note}"


def main():
    figures = ["level-open", "short-run", "rss-journey", "rss-level48", "window-title", "window-map", "window-level48"]
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("figures", nargs="*", metavar="FIGURE")
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "default", "claw-quarry"))
    parser.add_argument("--vs", help="a second build of the game, measured in turn with the first")
    parser.add_argument("--runs", type=int, default=5)
    options = parser.parse_args()
    chosen = options.figures or figures
    for name in chosen:
        if name not in figures:
            parser.error(f"unknown figure {name} (known: {', '.join(figures)})")
    games = [options.game] + ([options.vs] if options.vs else [])
    display = Display() if any(f.startswith("window-") for f in chosen) else None
    try:
        for name in chosen:
            for game in games:
                label = "" if len(games) == 1 else f"  {game}"
                print(f"{name:15} {measure(name, game, options.runs, display)}{label}", flush=True)
    finally:
        if display:
            display.close()


if __name__ == "__main__":
    main()
