#!/usr/bin/env python3
"""Golden runs: plays every tests/golden/*.txt scenario on a fresh profile with a fixed seed and
clock, and compares the run's JSON-lines trace, normalised, with the checked-in
<name>.trace.jsonl beside it.

Usage: check_golden.py WAVESHOT_COMMAND [--update] [NAME ...]
Normalising takes out what depends on the machine: the temporary profile folder becomes
<profile>. Everything else in the trace is simulated, so a difference is a change in behaviour:
look at it, and run with --update when the change is intended."""

import difflib
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
FIXED = ["--seed", "20260101", "--now", "2026-01-01T09:00:00Z", "--tz", "UTC0",
         "--language", "English", "--device-id", "golden-device"]


def run(command, script, folder):
    profile = pathlib.Path(folder) / "profile"
    trace = pathlib.Path(folder) / "trace.jsonl"
    service = pathlib.Path(folder) / "service.db"
    result = subprocess.run([command, "run", "--profile", str(profile), "--script", str(script),
                             "--trace", str(trace), "--service", str(service), *FIXED],
                            capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        raise SystemExit(f"{script.name}: the run failed ({result.returncode}):\n"
                         f"{result.stdout}{result.stderr}")
    return (trace.read_text(encoding="utf-8").replace(str(service), "<service>")
            .replace(str(profile), "<profile>"))


def main():
    command = sys.argv[1]
    update = "--update" in sys.argv[2:]
    names = [a for a in sys.argv[2:] if not a.startswith("--")]
    scripts = sorted(HERE.glob("*.txt"))
    if names:
        scripts = [s for s in scripts if s.stem in names]
    if not scripts:
        raise SystemExit("no golden scenarios found")
    failed = []
    for script in scripts:
        golden = script.with_suffix(".trace.jsonl")
        with tempfile.TemporaryDirectory() as folder:
            first = run(command, script, folder)
        with tempfile.TemporaryDirectory() as folder:
            second = run(command, script, folder)
        if first != second:
            failed.append(script.name)
            print(f"{script.name}: two runs gave different traces")
            continue
        if update:
            golden.write_text(first, encoding="utf-8")
            print(f"{script.name}: {golden.name} written ({first.count(chr(10))} lines)")
            continue
        if not golden.exists():
            failed.append(script.name)
            print(f"{script.name}: no {golden.name}; run with --update to make it")
            continue
        expected = golden.read_text(encoding="utf-8")
        if first != expected:
            failed.append(script.name)
            diff = difflib.unified_diff(expected.splitlines(), first.splitlines(),
                                        golden.name, "this run", lineterm="", n=2)
            print(f"{script.name}: the trace differs from {golden.name}:")
            print("\n".join(list(diff)[:80]))
        else:
            print(f"{script.name}: matches {golden.name}")
    if failed:
        raise SystemExit(f"golden runs failed: {', '.join(failed)}")


if __name__ == "__main__":
    main()
