#!/usr/bin/env python3
"""Installs the build into a fresh prefix, moves the prefix, and runs the
installed game headless from another directory: it must find its resources
beside itself. The menu entry and the AppStream file must validate.

    install_test.py BUILD_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    build = sys.argv[1]
    work = tempfile.mkdtemp(prefix="cq-install-")
    try:
        prefix = os.path.join(work, "prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
        app = "org.clawquarry.ClawQuarry"
        wanted = ["bin/claw-quarry", f"share/applications/{app}.desktop", f"share/metainfo/{app}.metainfo.xml",
                  "share/claw-quarry/resources/Graphics/image_hud_1.plist",
                  "share/claw-quarry/resources/fonts/UTM Colossalis.ttf",
                  "share/claw-quarry/resources/levels/level_48.plist"]
        wanted += [f"share/icons/hicolor/{n}x{n}/apps/{app}.png" for n in (16, 24, 32, 48, 64, 128, 256, 512)]
        missing = [w for w in wanted if not os.path.isfile(os.path.join(prefix, w))]
        if missing:
            sys.exit("not installed: " + ", ".join(missing))

        # A moved prefix still works: nothing points back to where it was built or installed.
        moved = os.path.join(work, "moved")
        shutil.move(prefix, moved)
        elsewhere = os.path.join(work, "elsewhere")
        os.makedirs(elsewhere)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        run = subprocess.run([os.path.join(moved, "bin", "claw-quarry"), "--headless", "--level", "30",
                              "--frames", "30", "--data-dir", "data", "--screenshot", "shot.png"],
                             cwd=elsewhere, env=env, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"installed game failed ({run.returncode}):\n{run.stdout}{run.stderr}")
        expected = os.path.join(moved, "share", "claw-quarry", "resources") + "/"
        if f"Resources: {expected}" not in run.stderr:
            sys.exit("the installed game did not use its own resources:\n" + run.stderr)
        with open(os.path.join(elsewhere, "shot.png"), "rb") as fh:
            if fh.read(8) != b"\x89PNG\r\n\x1a\n":
                sys.exit("no screenshot")

        for tool in (["desktop-file-validate", os.path.join(moved, "share/applications", app + ".desktop")],
                     ["appstreamcli", "validate", "--no-net", os.path.join(moved, "share/metainfo", app + ".metainfo.xml")]):
            if not shutil.which(tool[0]):
                sys.exit(f"{tool[0]} is missing: run scripts/setup")
            check = subprocess.run(tool, capture_output=True, text=True)
            # appstreamcli prints its verdict; infos, warnings or errors are all findings.
            findings = [l for l in check.stdout.splitlines() if l[:2] in ("I:", "W:", "E:")]
            if check.returncode != 0 or findings or (tool[0] == "desktop-file-validate" and check.stdout.strip()):
                sys.exit(f"{' '.join(tool)}:\n{check.stdout}{check.stderr}")
        print("installed, moved and run from elsewhere; desktop entry and metainfo validate")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
