#!/usr/bin/env python3
"""Frames per second of every lobby screen in the window host, against the same frames stepped
without a window (the headless command) in the same run: what drawing adds to the game's step.

Usage: bench/window_fps.py BUILD_DIR [FRAMES] [--shots DIR] [--language NAME]
  (under a display; without one: xvfb-run -a -s "-screen 0 1280x720x24" with
   LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software rasterizer)

Each screen is opened through the drive protocol, left to settle, then FRAMES frames (default
300) are stepped and timed. The window runs unpaced without vsync at 1280 x 720, so the figure
is what drawing allows; the game itself caps at 60. With --shots, each screen's frame is also
saved as DIR/<screen>.png (in the device language given by --language, English by default)."""

import json
import os
import subprocess
import sys
import tempfile
import time

SCREENS = [
    ("sign", None, "3/Sign/signPanel/Btn_Close"),
    ("hall", [], "0/Hall/Hallmiddle/Btn_Battle"),
    ("mapbig", ["0/Hall/Hallmiddle/Btn_Battle"], "0/Mapbig/Top/Btn_Back"),
    ("mapsmall", ["0/Mapbig/Mapmiddle/#0/Btn_Map1"], "0/Mapsmall/Battle"),
    ("weapons", ["@back", "0/Mapbig/Top/Btn_Back", "0/Hall/Hallmiddle/Btn_Weapons"],
     "0/Weapons/Top/Btn_Back"),
    ("luckdraw", ["0/Weapons/Top/Btn_Back", "0/Hall/Hallmiddle/Btn_Luckdraw"],
     "0/Luckdraw/Top/Btn_Back"),
    ("ranking", ["0/Luckdraw/Top/Btn_Back", "0/Hall/Hallmiddle/Btn_Ranking"],
     "0/Ranking/Top/Btn_Back"),
    ("profile", ["0/Ranking/Top/Btn_Back", "0/Hall/Halltop/Btn_Headportrait"],
     "0/Profile/Top/Btn_Back"),
    ("settings", ["0/Profile/Top/Btn_Back", "0/Hall/HallBotton/Btn_Setting"],
     "3/GameSetting/Setting/back"),
    ("rate", ["3/GameSetting/Setting/back", "0/Hall/HallBotton/Btn_Rateus"],
     "3/Rateus/Popup/Btn_H"),
    ("quit", ["@back", "@back"], "3/QuitGame/close"),
]


class Driven:
    def __init__(self, command, profile, language):
        env = dict(os.environ, XDG_DATA_HOME=profile)
        self.process = subprocess.Popen(
            command + ["--profile", profile + "/p", "--service", profile + "/s.db", "--seed", "7",
                       "--language", language],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            env=env)

    def ask(self, cmd, *args):
        request = {"cmd": cmd}
        if args:
            request["args"] = list(args)
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        answer = json.loads(self.process.stdout.readline())
        if not answer["ok"]:
            raise RuntimeError(f"{cmd} {args}: {answer['error']}")
        return answer

    def close(self):
        self.ask("quit")
        self.process.stdin.close()
        self.process.wait(timeout=60)


def measure(command, frames, language="English", shots=None):
    """Seconds per `frames` frames on each screen."""
    results = {}
    with tempfile.TemporaryDirectory() as folder:
        game = Driven(command, folder, language)
        game.ask("until-shown", "0/Hall/Hallmiddle/Btn_Battle", 5)
        game.ask("until-open", "SEVENDAY_UI", 2)
        for name, taps, ready in SCREENS:
            if name == "sign":
                game.ask("until-shown", ready, 5)
            else:
                if name == "hall":
                    # Day 1 signed, so the calendar does not come back with the hall.
                    game.ask("tap", "3/Sign/signPanel/Btn_Sign1")
                    game.ask("until-shown", "5/Received/Btn_Back1", 5)
                    game.ask("tap", "5/Received/Btn_Back1")
                    if game.ask("state")["state"]["screens"].count("SEVENDAY_UI"):
                        # Waits out the full-screen ad a reward may bring first.
                        game.ask("until-shown", "3/Sign/signPanel/Btn_Close", 10)
                        game.ask("tap", "3/Sign/signPanel/Btn_Close")
                    game.ask("until-closed", "SEVENDAY_UI", 2)
                for tap in taps:
                    if tap == "@back":
                        game.ask("back")
                        game.ask("wait", 0.5)
                    else:
                        game.ask("until-shown", tap, 5)
                        game.ask("tap", tap)
                game.ask("until-shown", ready, 5)
            game.ask("wait", 1)
            if shots:
                game.ask("screenshot", os.path.abspath(os.path.join(shots, name + ".png")))
            start = time.perf_counter()
            game.ask("step", frames)
            results[name] = time.perf_counter() - start
            print(f"  {command[0].split('/')[-1]} {name}: {frames / results[name]:.1f} fps",
                  file=sys.stderr, flush=True)
        game.close()
    return results


def main():
    args = sys.argv[1:]
    options = {}
    for flag in ("--shots", "--language"):
        if flag in args:
            at = args.index(flag)
            options[flag] = args[at + 1]
            del args[at:at + 2]
    build = args[0]
    frames = int(args[1]) if len(args) > 1 else 300
    language = options.get("--language", "English")
    shots = options.get("--shots")
    if shots:
        os.makedirs(shots, exist_ok=True)
    play = os.path.join(build, "hosts/window/waveshot-play")
    headless = os.path.join(build, "hosts/headless/waveshot")
    window = measure([play, "--drive", "--unpaced", "--no-vsync"], frames, language, shots)
    base = measure([headless, "drive"], frames, language)
    print(f"{'screen':<10} {'window fps':>11} {'frame ms':>9} {'game step us':>13} {'drawing':>8}")
    worst = None
    for name, _, _ in SCREENS:
        fps = frames / window[name]
        frame_ms = 1000.0 * window[name] / frames
        step_us = 1e6 * base[name] / frames
        worst = fps if worst is None else min(worst, fps)
        # The share of a window frame that is not the game's own step: drawing and showing it.
        share = max(0.0, 1.0 - step_us / (1000.0 * frame_ms))
        print(f"{name:<10} {fps:>11.1f} {frame_ms:>9.2f} {step_us:>13.1f} {100 * share:>7.1f}%")
    print(f"slowest lobby screen: {worst:.1f} fps (goal: at least 60)")


if __name__ == "__main__":
    main()
