#!/usr/bin/env python3
"""Golden traces of velmora-sim: the same games must give the same trace, byte for byte.

    golden_trace.py compare SIM GOLDEN_DIR PLAYERS LOCAL
        plays the configuration's games and compares the trace with the golden file line
        by line; exit status 1 at the first difference, which is printed
    golden_trace.py record SIM GOLDEN_DIR
        writes the golden file of every configuration (after a change that is meant to
        change behaviour, in a commit of its own that says why)

The configurations: 2, 3 and 4 seats, the local seat played by the bot or by its timer,
GAMES games each from a fixed seed per seat count, in a fresh data folder.
"""

import os
import subprocess
import sys
import tempfile

GAMES = 20
SEEDS = {2: 21, 3: 31, 4: 41}
CONFIGURATIONS = [(players, local) for players in (2, 3, 4) for local in ("bot", "timeout")]


def golden_name(players, local):
    return f"sim-{players}p-{local}.jsonl"


def arguments(players, local):
    return ["--players", str(players), "--games", str(GAMES), "--seed", str(SEEDS[players]),
            "--local", local]


def play(sim, players, local, trace):
    with tempfile.TemporaryDirectory(prefix="velmora-golden-") as data:
        command = [sim, *arguments(players, local), "--trace", trace, "--data-dir", data]
        return subprocess.run(command, stdout=subprocess.DEVNULL, check=False).returncode


def record(sim, golden_dir):
    for players, local in CONFIGURATIONS:
        status = play(sim, players, local, os.path.join(golden_dir, golden_name(players, local)))
        if status != 0:
            print(f"velmora-sim {' '.join(arguments(players, local))} ended with status {status}")
            return 1
    return 0


def compare(sim, golden_dir, players, local):
    golden = os.path.join(golden_dir, golden_name(players, local))
    regenerate = f"python3 tests/traces/golden_trace.py record <build>/apps/velmora-sim/velmora-sim tests/traces/golden"
    with tempfile.TemporaryDirectory(prefix="velmora-golden-trace-") as folder:
        trace = os.path.join(folder, "trace.jsonl")
        status = play(sim, players, local, trace)
        if status != 0:
            print(f"velmora-sim {' '.join(arguments(players, local))} ended with status {status}")
            return 1
        with open(golden, encoding="utf-8") as expected, open(trace, encoding="utf-8") as actual:
            expected_lines = expected.read().splitlines()
            actual_lines = actual.read().splitlines()
    for number, (want, got) in enumerate(zip(expected_lines, actual_lines), 1):
        if want != got:
            print(f"{golden}:{number}: the trace differs\n  golden: {want}\n  now:    {got}")
            print(f"A change meant to change behaviour regenerates the golden files: {regenerate}")
            return 1
    if len(expected_lines) != len(actual_lines):
        print(f"{golden}: {len(expected_lines)} golden lines, {len(actual_lines)} now")
        print(f"A change meant to change behaviour regenerates the golden files: {regenerate}")
        return 1
    print(f"{golden}: {len(actual_lines)} lines identical")
    return 0


def main(argv):
    if len(argv) == 3 and argv[0] == "record":
        return record(argv[1], argv[2])
    if len(argv) == 5 and argv[0] == "compare":
        return compare(argv[1], argv[2], int(argv[3]), argv[4])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
