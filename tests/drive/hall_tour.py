#!/usr/bin/env python3
"""Drives the game over `waveshot drive` as an outside test script would, then reads the save
with `waveshot prefs`. Usage: hall_tour.py WAVESHOT_COMMAND"""

import json
import subprocess
import sys
import tempfile


class Game:
    """One `waveshot drive` process: ask() sends a request and returns its answer."""

    def __init__(self, command, profile):
        self.process = subprocess.Popen(
            [command, "drive", "--profile", profile, "--seed", "7",
             "--service", profile + "/service.db"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.next_id = 0

    def ask(self, cmd, *args, **members):
        self.next_id += 1
        request = {"id": self.next_id, "cmd": cmd, **members}
        if args:
            request["args"] = list(args)
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError(f"no answer to {request}")
        answer = json.loads(line)
        assert answer.get("id") == self.next_id, answer
        return answer

    def must(self, cmd, *args, **members):
        answer = self.ask(cmd, *args, **members)
        assert answer["ok"], f"{cmd} {args}: {answer.get('error')}"
        return answer

    def close(self):
        self.ask("quit")
        self.process.stdin.close()
        return self.process.wait(timeout=60)


def main():
    command = sys.argv[1]
    with tempfile.TemporaryDirectory() as profile:
        game = Game(command, profile)
        battle = "0/Hall/Hallmiddle/Btn_Battle"
        game.must("until-shown", battle, 5)
        found = game.must("find", name="Btn_Battle")["matches"]
        assert [m["path"] for m in found] == [battle], found
        game.must("expect-text", battle + "/Battle_Text", "BATTLE")

        wrong = game.ask("expect-text", battle + "/Battle_Text", "FIGHT")
        assert not wrong["ok"] and 'found "BATTLE"' in wrong["error"], wrong
        assert not game.ask("no-such-command")["ok"]

        # A misspelt member is named, not silently dropped.
        bad = game.ask("dump", dpeth=2)
        assert not bad["ok"] and 'unknown member "dpeth"' in bad["error"], bad
        # The log is readable without a trace file.
        log = game.must("log", since=0)
        assert log["lines"] and log["next"] >= len(log["lines"]), log
        # Relaunched on the same profile, the game keeps what was stored and comes back to the
        # hall.
        game.must("pref-set", "DriveMark", "int", "3")
        game.must("restart")
        game.must("expect-pref", "DriveMark", "3")
        game.must("expect-trace", "screen.open", "Hall", "--count", "1")

        state = game.must("state")["state"]
        assert "HALL_UI" in state["screens"], state
        trace = game.must("trace", since=0)
        assert any(e["category"] == "screen.open" for e in trace["entries"]), trace
        assert game.close() == 1  # requests above failed on purpose

        shown = subprocess.run([command, "prefs", "show", "--profile", profile],
                               capture_output=True, text=True, check=True).stdout
        assert "weapon (string) = 1100000000" in shown, shown
        assert "cloud record (as the next upload would send it):" in shown, shown

        subprocess.run([command, "prefs", "set", "PlayerMoney", "250", "--type", "int",
                        "--profile", profile], check=True)
        exported = subprocess.run([command, "prefs", "export", "--profile", profile],
                                  capture_output=True, text=True, check=True).stdout
        assert json.loads(exported)["format"] == "waveshot-prefs"
        bad = subprocess.run([command, "prefs", "import", "--file", "-", "--profile", profile],
                             input='{"format":"waveshot-prefs","version":1,"entries":[1]}',
                             capture_output=True, text=True)
        assert bad.returncode == 1 and "entries[0]" in bad.stderr, bad
        money = subprocess.run([command, "prefs", "get", "PlayerMoney", "--profile", profile],
                               capture_output=True, text=True, check=True).stdout
        assert money == "250\n", money
    print("hall_tour: passed")


if __name__ == "__main__":
    main()
