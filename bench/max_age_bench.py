#!/usr/bin/env python3
"""tarnwick-check --max-age 1d against a full run, over a 100,000-URL list of which 90% were
Good an hour ago.

The farm-100k scenario of network_bench.py (100,000 URLs on 500 loopback hosts answering after
5 ms, one URL in 50 gone) is checked once to fill the history of a copy of tarnwick-check kept
in a folder of its own (portable use: files/history.sqlite beside it). Before each measured run
the history is set back: the URLs whose number ends in 7 (10%, every gone one among them) were
last checked two days ago, every other one an hour ago. Then, --runs times each, a full run
(`--all --dry-run`) and the same with `--max-age 1d`, each followed by the farm's count of the
requests it was sent. Prints each run and the medians, with the max-age run's requests and wall
time as a share of the full run's.

The farm listens on loopback only and stops when the script ends, or after --lifetime seconds
at the latest; each checker run is cut off after --cutoff seconds.

Usage: bench/max_age_bench.py [--checker build/default/bin/tarnwick-check] [--runs 3]
"""
import argparse
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import network_bench as nb  # noqa: E402
from checker_race import farm_get  # noqa: E402

HOUR_MS = 3600 * 1000


def set_back(history):
    """The URLs ending in 7.html last checked two days ago, the others an hour ago."""
    now = int(time.time() * 1000)
    db = sqlite3.connect(history)
    with db:
        for old, hours in ((True, 48), (False, 1)):
            when = now - hours * HOUR_MS
            like = "url LIKE '%7.html'" if old else "url NOT LIKE '%7.html'"
            db.execute(f"UPDATE urls SET last_checked = ?, last_good = CASE WHEN last_good > 0 "
                       f"THEN ? ELSE 0 END WHERE {like}", (when, when))
    db.close()


def run(checker, list_file, extra, farm, cutoff, env):
    farm_get(farm.control, "/reset")
    start = time.monotonic()
    proc = subprocess.run(["timeout", str(cutoff), checker, list_file, "--all", "--dry-run",
                           "--quiet", "--parallel", "64"] + extra,
                          capture_output=True, text=True, env=env)
    wall = time.monotonic() - start
    stats = json.loads(farm_get(farm.control, "/stats"))
    if proc.returncode not in (0, 1):
        sys.exit(f"tarnwick-check ended with {proc.returncode}: {proc.stderr[-400:]}")
    return wall, stats["requests"], proc.stdout.strip().splitlines()[-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--checker", default="build/default/bin/tarnwick-check")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--lifetime", type=int, default=1200)
    parser.add_argument("--cutoff", type=int, default=300)
    parser.add_argument("--port", type=int, default=18480)
    args = parser.parse_args()
    scenario = nb.SCENARIOS["farm-100k"]
    with tempfile.TemporaryDirectory(prefix="tarnwick-max-age-") as work:
        home = os.path.join(work, "home")
        os.makedirs(os.path.join(home, "files"))
        checker = os.path.join(home, "tarnwick-check")
        shutil.copy(args.checker, checker)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
        farm = nb.Farm(scenario, work, args.lifetime, args.port)
        try:
            urls, bad, _ = nb.make_urls(farm.bases, scenario["urls"], 0, args.port)
            list_file = os.path.join(work, "links.txt")
            nb.write_tarnwick_list(list_file, urls)
            old = sum(1 for u in urls if u.endswith("7.html"))
            print(f"{len(urls)} URLs, {len(bad)} gone, {old} last checked two days ago")
            # The first run writes every URL into the history; the list gets its statuses.
            subprocess.run(["timeout", str(args.cutoff), checker, list_file, "--all",
                            "--quiet", "--parallel", "64"], env=env, check=False,
                           capture_output=True)
            history = os.path.join(home, "files", "history.sqlite")
            rows = []
            for k in range(args.runs):
                set_back(history)
                full = run(checker, list_file, [], farm, args.cutoff, env)
                set_back(history)
                recent = run(checker, list_file, ["--max-age", "1d"], farm, args.cutoff, env)
                rows.append((full, recent))
                print(f"run {k + 1}: full {full[0]:.2f} s, {full[1]} requests; "
                      f"--max-age 1d {recent[0]:.2f} s, {recent[1]} requests "
                      f"({recent[0] / full[0]:.3f}x the wall)")
                print(f"  {recent[2]}")
            full_wall = statistics.median(r[0][0] for r in rows)
            recent_wall = statistics.median(r[1][0] for r in rows)
            full_requests = statistics.median(r[0][1] for r in rows)
            recent_requests = statistics.median(r[1][1] for r in rows)
            print(f"median: full {full_wall:.2f} s, {full_requests:.0f} requests; --max-age 1d "
                  f"{recent_wall:.2f} s, {recent_requests:.0f} requests: "
                  f"{recent_requests / full_requests:.3f} of the requests, "
                  f"{recent_wall / full_wall:.3f}x the wall")
        finally:
            farm.stop()


if __name__ == "__main__":
    main()
