#!/usr/bin/env python3
"""Time and peak memory of tarnwick-check's outputs on big runs.

1. A 100,000-URL list (500 loopback hosts of loopback_farm.py, 5 ms latency, one URL in 50
   gone) checked with --format json on standard output, with the text lines there, and
   writing --format jsonl and --format sarif to files at once (the text lines going to
   standard output), --runs times each, in turn. Each run must check every URL and name the gone ones Bad.
2. --from-results over a file of --records JSON lines (made here, in the shape --format
   jsonl writes), writing jsonl, sarif, json and junit.

Every run is under /usr/bin/time -v: wall time and peak resident memory; the medians are
printed. The farm listens on loopback only and stops by itself after --lifetime seconds;
each checker run is cut off after 300 s.

Usage: bench/report_outputs.py [--checker build/bench/bin/tarnwick-check] [--runs N]
                               [--records N] [--skip-run] [--skip-from-results]
                               [--only CASE]...
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checker_race import parse_time_v  # noqa: E402
from network_bench import SCENARIOS, Farm, make_urls, write_tarnwick_list  # noqa: E402


def timed(cmd, work, env):
    time_file = os.path.join(work, "time.txt")
    start = time.monotonic()
    proc = subprocess.run(["/usr/bin/time", "-v", "-o", time_file, "timeout", "300"] + cmd,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    wall = time.monotonic() - start
    rss_kb, cpu = parse_time_v(time_file)
    return proc, wall, rss_kb / 1024, cpu


def check_run(args, work, env):
    scenario = SCENARIOS["farm-100k"]
    farm = Farm(scenario, work, lifetime=args.lifetime, port=args.port)
    try:
        urls, bad, _ = make_urls(farm.bases, scenario["urls"], 0, args.port)
        listing = os.path.join(work, "list.txt")
        write_tarnwick_list(listing, urls)
        base = [args.checker, "--all", "--dry-run", "--no-history", "--parallel", "64"]
        jsonl = os.path.join(work, "out.jsonl")
        sarif = os.path.join(work, "out.sarif")
        cases = {
            "--format json": base + ["--format", "json", listing],
            "--format text": base + [listing],
            "--format jsonl --output, --format sarif --output": base + [
                "--format", "jsonl", "--output", jsonl, "--format", "sarif", "--output", sarif,
                listing],
        }
        if args.only:
            cases = {name: cmd for name, cmd in cases.items() if name in args.only}
        figures = {name: [] for name in cases}
        for _ in range(args.runs):
            for name, cmd in cases.items():
                proc, wall, rss, cpu = timed(cmd, work, env)
                if proc.returncode != 1:
                    sys.exit(f"{name}: exit {proc.returncode}: {proc.stderr.decode()[-500:]}")
                if name == "--format json":
                    results = json.loads(proc.stdout)
                    told_bad = {r["url"] for r in results if r["status"] == "Bad"}
                    count = len(results)
                elif name == "--format text":
                    # "Bad  404 URL  reason": the status, the HTTP code, the URL.
                    told = [(line[:4].strip(), line[5:].split(" ")[1])
                            for line in proc.stdout.decode().splitlines()
                            if line.startswith(("Good ", "Bad  "))]
                    told_bad = {url for status, url in told if status == "Bad"}
                    count = len(told)
                else:
                    with open(jsonl, encoding="utf-8") as f:
                        lines = [json.loads(line) for line in f]
                    told_bad = {r["url"] for r in lines[:-1] if r["status"] == "Bad"}
                    count = len(lines) - 1
                    with open(sarif, encoding="utf-8") as f:
                        errors = len(json.load(f)["runs"][0]["results"])
                    if errors != len(bad):
                        sys.exit(f"{name}: {errors} SARIF results for {len(bad)} bad links")
                if count != len(urls) or told_bad != bad:
                    sys.exit(f"{name}: {count} results, {len(told_bad)} bad; "
                             f"expected {len(urls)}, {len(bad)}")
                figures[name].append((wall, rss, cpu))
                print(f"{name}: {wall:.2f} s, {rss:.1f} MB, CPU {cpu:.2f} s", flush=True)
        print()
        print("| outputs | wall (median) | CPU (median) | peak memory (median) |")
        print("|---|---|---|---|")
        medians = {}
        for name, runs in figures.items():
            wall = statistics.median(r[0] for r in runs)
            rss = statistics.median(r[1] for r in runs)
            cpu = statistics.median(r[2] for r in runs)
            medians[name] = (wall, rss, cpu)
            print(f"| {name} | {wall:.2f} s | {cpu:.2f} s | {rss:.1f} MB |")
        both = "--format jsonl --output, --format sarif --output"
        if "--format json" in medians and both in medians:
            jw, jr, jc = medians["--format json"]
            lw, lr, lc = medians[both]
            print(f"\njsonl and sarif against json: wall {lw / jw:.3f}x, CPU {lc / jc:.3f}x, "
                  f"memory {lr / jr:.3f}x")
    finally:
        farm.stop()


def from_results(args, work, env):
    path = os.path.join(work, "saved.jsonl")
    with open(path, "w", encoding="utf-8") as f:
        for i in range(args.records):
            gone = i % 50 == 7
            f.write(json.dumps({
                "url": f"http://host{i % 500}.example/docs/{i // 500}/page-{i}.html",
                "status": "Bad" if gone else "Good", "http": 404 if gone else 200,
                "reason": "HTTP 404" if gone else "HTTP 200",
                "kind": "not-found" if gone else "ok", "ms": 5, "final_url": "",
                "redirects": 0, "checked_at": "2027-01-03T07:00:00Z", "last_good": None,
                "failing_since": None, "failures_in_a_row": 0, "file": "links.txt",
                "line": i + 1}, separators=(",", ":")) + "\n")
        f.write('{"summary":{}}\n')
    size_mb = os.path.getsize(path) / 1e6
    print(f"--from-results over {args.records:,} records ({size_mb:.0f} MB)")
    print("| format | wall (median) | peak memory (median) |")
    print("|---|---|---|")
    for fmt in ("jsonl", "sarif", "json", "junit"):
        out = os.path.join(work, f"from.{fmt}")
        runs = []
        for _ in range(args.runs):
            proc, wall, rss, _ = timed([args.checker, "--quiet", "--from-results", path,
                                     "--format", fmt, "--output", out], work, env)
            if proc.returncode != 1:
                sys.exit(f"{fmt}: exit {proc.returncode}: {proc.stderr.decode()[-500:]}")
            runs.append((wall, rss))
        print(f"| {fmt} | {statistics.median(w for w, _ in runs):.2f} s | "
              f"{statistics.median(r for _, r in runs):.1f} MB |", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--checker", default="build/bench/bin/tarnwick-check")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--records", type=int, default=1_000_000)
    parser.add_argument("--port", type=int, default=18480)
    parser.add_argument("--lifetime", type=int, default=1800)
    parser.add_argument("--skip-run", action="store_true")
    parser.add_argument("--skip-from-results", action="store_true")
    parser.add_argument("--only", action="append",
                        help="only this case of the run (again for more): an older build "
                             "knows only --format json and text")
    args = parser.parse_args()
    args.checker = os.path.abspath(args.checker)
    with tempfile.TemporaryDirectory() as work:
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"))
        if not args.skip_run:
            check_run(args, work, env)
        if not args.skip_from_results:
            from_results(args, work, env)


if __name__ == "__main__":
    main()
