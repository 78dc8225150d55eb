#!/usr/bin/env python3
"""The real window under a real window manager: a virtual X display (Xvfb),
openbox on it, the game in a window. F11 goes full screen and back, and after
each switch a click on PLAY still reaches the level map; Alt+Enter does the
same; the window's place and full-screen state come back at the next start;
losing the focus in play pauses the game.

    window_manager_test.py GAME
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SCREEN = (1600, 900)
DESIGN = (1136, 640)
PLAY = (568 + 260, 320 + 130)  # the title's PLAY button, design units, origin lower left


class Failure(Exception):
    pass


# Generous: on a two-core CI machine running the rest of the suite beside it,
# the window can take many seconds to appear; a real fault never shows up.
def wait_for(what, test, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


class Display:
    def __init__(self, work):
        self.work = work
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                      f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
                                     pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise Failure("Xvfb did not start")
            number += chunk
        os.close(read)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip(), SDL_AUDIODRIVER="dummy")
        # In a sanitizer build the window path runs through X, D-Bus and Mesa,
        # whose own never-freed allocations LeakSanitizer reports at exit (as
        # it does the JVM's); the game's own leaks are caught by the headless
        # tests. Every other sanitizer check stays on.
        asan = self.env.get("ASAN_OPTIONS", "")
        self.env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0"
        self.env.pop("SDL_VIDEODRIVER", None)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the window manager", lambda: "_NET_SUPPORTING_WM_CHECK" in self.x(["xprop", "-root"]))

    def x(self, command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True).stdout

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


class Game:
    def __init__(self, display, program, data, extra=()):
        self.display = display
        self.log_path = os.path.join(display.work, f"game-{time.time():.3f}.log")
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen([program, "--data-dir", data, *extra], env=display.env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.window = wait_for("the game's window", self.find_window)
        wait_for("the window to be mapped", lambda: "IsViewable" in self.display.x(["xwininfo", "-id", self.window]))

    def find_window(self):
        out = self.display.x(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)])
        ids = out.split()
        return ids[-1] if ids else None

    def output(self):
        if not self.log.closed:
            self.log.flush()
        with open(self.log_path) as fh:
            return fh.read()

    def geometry(self):
        info = self.display.x(["xwininfo", "-id", self.window])
        values = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"])

    def fullscreen(self):
        return "_NET_WM_STATE_FULLSCREEN" in self.display.x(["xprop", "-id", self.window, "_NET_WM_STATE"])

    def key(self, name):
        self.display.x(["xdotool", "windowactivate", "--sync", self.window])
        self.display.x(["xdotool", "key", "--window", self.window, "--clearmodifiers", name])

    def click_design(self, point):
        _, _, w, h = self.geometry()
        x = round(point[0] * w / DESIGN[0])
        y = round((DESIGN[1] - point[1]) * h / DESIGN[1])
        self.display.x(["xdotool", "mousemove", "--window", self.window, str(x), str(y)])
        time.sleep(0.1)
        self.display.x(["xdotool", "click", "1"])

    def count(self, text):
        return self.output().count(text)

    def quit(self, keys=("Escape",)):
        """Leaves the way a player does: the back key on the title screen quits."""
        for k in keys:
            self.key(k)
            time.sleep(0.3)
        try:
            return self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the game did not quit on the back key")
        finally:
            self.log.close()


def wait_for_title(game, titles_before):
    """The title screen has come (again) and takes input; waits on the game's
    own line rather than a fixed time, which a loaded machine overruns."""
    wait_for("the title screen", lambda: game.count("title screen: ready") > titles_before)
    time.sleep(0.2)
    return titles_before + 1


def title_to_map_and_back(game, maps_before):
    """PLAY, wait for the map, back to the title."""
    titles = game.count("title screen: ready")
    game.click_design(PLAY)
    wait_for("a click on PLAY to reach the map", lambda: game.count("level map: bank") > maps_before)
    time.sleep(1.2)  # the fade to the map takes no keys
    game.key("Escape")
    wait_for_title(game, titles)
    return maps_before + 1


def main():
    program = sys.argv[1]
    for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xprop"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: run scripts/setup")
    work = tempfile.mkdtemp(prefix="cq-wm-")
    display = Display(work)
    data = os.path.join(work, "data")
    try:
        game = Game(display, program, data, ["--seed", "1700000000"])
        wait_for_title(game, 0)  # after the loading screen and the fade
        _, _, w, h = game.geometry()
        if (w, h) != (900, 500):
            raise Failure(f"first window is {w}x{h}, not 900x500")
        icon = display.x(["xprop", "-id", game.window, "_NET_WM_ICON"])
        if "Icon (128 x 128)" not in icon:
            raise Failure("the window has no 128 x 128 icon: " + icon[:200])
        maps = title_to_map_and_back(game, 0)

        game.key("F11")
        wait_for("fullscreen after F11", lambda: game.fullscreen() and game.geometry() == (0, 0, *SCREEN))
        time.sleep(0.3)
        maps = title_to_map_and_back(game, maps)

        game.key("F11")
        wait_for("a window again after F11", lambda: not game.fullscreen() and game.geometry()[2:] == (900, 500))
        time.sleep(0.3)
        maps = title_to_map_and_back(game, maps)

        game.key("alt+Return")
        wait_for("fullscreen after Alt+Enter", lambda: game.fullscreen())
        time.sleep(0.3)
        maps = title_to_map_and_back(game, maps)
        # Closed while fullscreen: the next start is fullscreen again.
        code = game.quit()
        if code != 0:
            raise Failure(f"the game did not end cleanly ({code})")
        with open(os.path.join(data, "window-state")) as fh:
            state = fh.read()
        if "fullscreen 1" not in state or "width 900" not in state:
            raise Failure("window state not kept: " + state)

        game = Game(display, program, data)
        try:
            wait_for("the remembered fullscreen", lambda: game.fullscreen() and game.geometry() == (0, 0, *SCREEN))
        except Failure:
            raise Failure(f"not fullscreen at the next start: {game.fullscreen()} {game.geometry()}")
        wait_for_title(game, 0)
        title_to_map_and_back(game, 0)
        game.key("F11")
        wait_for("the remembered window size after leaving fullscreen",
                 lambda: not game.fullscreen() and game.geometry()[2:] == (900, 500))
        # Moved and resized by the window manager, then closed.
        display.x(["xdotool", "windowsize", game.window, "1000", "600"])
        display.x(["xdotool", "windowmove", game.window, "300", "200"])
        wait_for("the new size", lambda: game.geometry()[2:] == (1000, 600))
        placed = game.geometry()
        time.sleep(0.3)
        game.quit()  # on the title

        game = Game(display, program, data)
        time.sleep(0.5)
        with open(os.path.join(data, "window-state")) as fh:
            state = fh.read()
        if game.geometry() != placed or game.fullscreen():
            raise Failure(f"window came back at {game.geometry()}, not {placed}; state: {state!r}")
        wait_for_title(game, 0)
        game.quit()

        # In play, another window taking the focus opens the pause dialog.
        game = Game(display, program, data, ["--level", "3"])
        time.sleep(1.0)
        game.key("space")  # our window has the focus and plays
        # Switching to fullscreen and back is no loss of focus.
        game.key("F11")
        wait_for("fullscreen in play", lambda: game.fullscreen())
        game.key("F11")
        wait_for("a window in play", lambda: not game.fullscreen())
        time.sleep(0.5)
        if "play: paused" in game.output():
            raise Failure("F11 paused the game")
        other = subprocess.Popen(["xmessage", "-center", "another window"], env=display.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) if shutil.which("xmessage") else None
        if other:
            other_id = wait_for("another window",
                                lambda: display.x(["xdotool", "search", "--onlyvisible", "--class", "Xmessage"]).split())
            display.x(["xdotool", "windowactivate", "--sync", other_id[-1]])
        else:
            display.x(["xdotool", "windowminimize", game.window])
        wait_for("the pause dialog on focus loss", lambda: "play: paused" in game.output())
        if other:
            other.terminate()
        game.process.kill()
        game.process.wait()
        game.log.close()
        print(f"F11 and Alt+Enter both ways under openbox, PLAY reached the map after each of {maps} "
              "windowed/fullscreen states; window state and focus-loss pause work")
    except Failure as failure:
        sys.exit(f"{failure}\n--- game output:\n{game.output() if 'game' in locals() else ''}")
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
