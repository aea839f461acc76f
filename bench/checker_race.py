#!/usr/bin/env python3
"""Times tarnwick-check, linkchecker and linkinator on the loopback farm; prints one table.

Started by compare_checkers.sh, which builds and installs the tools and starts the farm.
"""
import argparse
import csv
import io
import json
import os
import statistics
import subprocess
import sys
import time
import urllib.request

URL_COUNT = 2000
# Concurrency each tool uses when it is not told: tarnwick's Parallel setting, linkchecker's
# --threads, linkinator's --concurrency.
DEFAULT_CONCURRENCY = {"tarnwick-check": 64, "linkchecker": 10, "linkinator": 100, "curl": 50}


def make_lists(bases, work_dir):
    """Writes, per farm variant, the plain list, the tarnwick list file and the truth."""
    variants = {}
    for variant in ("all-200", "404-2pc", "grouped"):
        urls, bad = [], set()
        per_host = URL_COUNT // len(bases)
        for i in range(URL_COUNT):
            host, group = i % len(bases), i // len(bases)
            if variant == "grouped":
                # Each server's URLs one after the other: what a per-host cap has to hold back.
                host, group = i // per_host, i % per_host
            # One URL in 50 is gone in the 404 variant, each on another host.
            if variant == "404-2pc" and host == group % len(bases):
                url = f"{bases[host]}/gone/{group}/item-{i}.html"
                bad.add(url)
            else:
                url = f"{bases[host]}/docs/{group}/page-{i}.html"
            urls.append(url)
        with open(os.path.join(work_dir, variant + ".txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(urls) + "\n")
        list_file = os.path.join(work_dir, variant + ".tarnwick.txt")
        with open(list_file, "w", encoding="utf-8", newline="") as f:
            f.write("".join(f" 1 | 5 | {u}\r\n" for u in urls))
        variants[variant] = {"urls": urls, "bad": bad, "list_file": list_file}
    return variants


def farm_get(control, path):
    with urllib.request.urlopen(f"{control}{path}", timeout=5) as answer:
        return answer.read().decode()


def verdicts_tarnwick(stdout):
    bad, seen = set(), set()
    for item in json.loads(stdout):
        seen.add(item["url"])
        if str(item["status"]).lower() in ("bad", "4"):
            bad.add(item["url"])
    return seen, bad


def verdicts_linkchecker(stdout):
    rows = [line for line in stdout.splitlines() if line and not line.startswith("#")]
    bad, seen = set(), set()
    for row in csv.DictReader(io.StringIO("\n".join(rows)), delimiter=";"):
        url = row.get("urlname") or ""
        seen.add(url)
        if row.get("valid") != "True":
            bad.add(url)
    return seen, bad


def verdicts_linkinator(stdout):
    bad, seen = set(), set()
    for link in json.loads(stdout).get("links", []):
        if link.get("state") == "SKIPPED":
            continue
        seen.add(link["url"])
        if link.get("state") != "OK":
            bad.add(link["url"])
    return seen, bad


def verdicts_curl(stdout):
    bad, seen = set(), set()
    for line in stdout.splitlines():
        code, _, url = line.partition(" ")
        seen.add(url)
        if code != "200":
            bad.add(url)
    return seen, bad


def command(tool, concurrency, variant, args):
    """The command line, its standard input and its verdict parser."""
    if tool == "tarnwick-check":
        cmd = [args.tarnwick, variant["list_file"], "--all", "--dry-run", "--format", "json"]
        if concurrency:
            cmd += ["--parallel", str(concurrency)]
        return cmd, None, verdicts_tarnwick
    if tool == "curl":
        # Not a link checker: curl's own parallel transfers, as a yardstick for the farm.
        config = os.path.join(args.work_dir, variant["name"] + ".curl")
        with open(config, "w", encoding="utf-8") as f:
            f.write("".join(f'url = "{u}"\noutput = "/dev/null"\n' for u in variant["urls"]))
        cmd = ["curl", "--parallel", "--silent", "--write-out", "%{http_code} %{url}\\n",
               "--config", config]
        if concurrency:
            cmd += ["--parallel-max", str(concurrency)]
        return cmd, None, verdicts_curl
    if tool == "linkchecker":
        # The list on standard input, recursion level 0: each URL checked, nothing crawled.
        cmd = ["linkchecker", "--stdin", "-r", "0", "--no-status", "-v", "-o", "csv"]
        if concurrency:
            cmd += ["-t", str(concurrency)]
        return cmd, "\n".join(variant["urls"]) + "\n", verdicts_linkchecker
    # linkinator scans the farm's page of the 2,000 links; without --recurse it checks
    # the links on that page and crawls no further.
    cmd = [args.linkinator, f"{args.control}/lists/{variant['name']}.html", "--format", "json"]
    if concurrency:
        cmd += ["--concurrency", str(concurrency)]
    return cmd, None, verdicts_linkinator


def parse_time_v(path):
    rss_kb, cpu = 0, 0.0
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("Maximum resident set size"):
                rss_kb = int(line.split(":")[1])
            elif line.startswith("User time") or line.startswith("System time"):
                cpu += float(line.split(":")[1])
    return rss_kb, cpu


def run_once(tool, concurrency, variant, args):
    cmd, stdin, parse = command(tool, concurrency, variant, args)
    time_file = os.path.join(args.work_dir, "time.txt")
    farm_get(args.control, "/reset")
    start = time.monotonic()
    proc = subprocess.run(["/usr/bin/time", "-v", "-o", time_file, "timeout", "300"] + cmd,
                          input=stdin, capture_output=True, text=True)
    wall = time.monotonic() - start
    stats = json.loads(farm_get(args.control, "/stats"))
    rss_kb, cpu = parse_time_v(time_file)
    try:
        seen, bad = parse(proc.stdout)
    except (ValueError, KeyError) as error:
        print(f"{tool}: could not read its output ({error}); exit {proc.returncode}; "
              f"stderr: {proc.stderr[-300:]}", file=sys.stderr)
        seen, bad = set(), set()
    urls = set(variant["urls"])
    missing = len(urls - seen)
    wrong = sum(1 for u in urls & seen if (u in bad) != (u in variant["bad"]))
    return {"wall": wall, "rss_mb": rss_kb / 1024, "cpu": cpu, "stats": stats,
            "missing": missing, "wrong": wrong}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--hosts-file", required=True)
    parser.add_argument("--control", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--tarnwick", required=True)
    parser.add_argument("--linkinator", required=True)
    parser.add_argument("--latency-ms", type=float, default=50)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--tools", default="curl,tarnwick-check,linkchecker,linkinator")
    parser.add_argument("--variants", default="all-200,404-2pc,grouped")
    args = parser.parse_args()

    with open(args.hosts_file, encoding="utf-8") as f:
        bases = [line.strip() for line in f if line.strip()]
    variants = make_lists(bases, args.work_dir)
    for name, variant in variants.items():
        variant["name"] = name

    header = ("tool", "setting", "conc", "farm", "wall s", "limit s", "ratio", "peak MB",
              "CPU ms/URL", "max conn/host", "max in flight", "requests", "verdicts")
    rows = []
    for variant_name in args.variants.split(","):
        variant = variants[variant_name]
        for tool in args.tools.split(","):
            settings = (("equal", 16), ("equal", 64), ("default", None))
            if variant_name == "grouped":
                settings = (("default", None),)
            for setting, concurrency in settings:
                runs = [run_once(tool, concurrency, variant, args) for _ in range(args.runs)]
                conc = concurrency or DEFAULT_CONCURRENCY[tool]
                limit = URL_COUNT * args.latency_ms / 1000 / conc
                wall = statistics.median(r["wall"] for r in runs)
                worst = max(runs, key=lambda r: (r["missing"], r["wrong"]))
                verdict = ("match" if worst["missing"] == 0 and worst["wrong"] == 0 else
                           f"{worst['wrong']} wrong, {worst['missing']} missing")
                row = (tool, setting, str(conc), variant_name, f"{wall:.2f}", f"{limit:.2f}",
                       f"{wall / limit:.2f}",
                       f"{max(r['rss_mb'] for r in runs):.1f}",
                       f"{statistics.median(r['cpu'] for r in runs) * 1000 / URL_COUNT:.3f}",
                       str(max(r["stats"]["max_conns_per_host"] for r in runs)),
                       str(max(r["stats"]["max_total_inflight"] for r in runs)),
                       str(max(r["stats"]["requests"] for r in runs)), verdict)
                rows.append(row)
                print("  " + " | ".join(row), file=sys.stderr, flush=True)

    widths = [max(len(h), *(len(r[i]) for r in rows)) for i, h in enumerate(header)]
    print(f"{URL_COUNT} URLs on {len(bases)} loopback servers, {args.latency_ms:g} ms each; "
          f"median of {args.runs} runs; {os.cpu_count()} cores")
    print("| " + " | ".join(h.ljust(w) for h, w in zip(header, widths)) + " |")
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in rows:
        print("| " + " | ".join(c.ljust(w) for c, w in zip(row, widths)) + " |")


if __name__ == "__main__":
    main()
