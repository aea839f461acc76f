#!/usr/bin/env python3
"""The big-list and per-link figures of two builds, side by side, in one Markdown table.

Started by before_after.sh. Each build folder is a `bench` preset build (bin/tarnwick-check,
benchmarks/window_bench). Every measurement runs --rounds times, the two builds taking turns
(A B, then B A, ...) so that a change in the machine's load falls on both alike; each figure
is the median of its rounds. What each row measures:
  pages         20,000 links (20 loopback hosts served by nginx, 1,000 each) to one 31 KB HTML
                page with a 13 KB head of CSS and scripts, and the same bytes as text/plain:
                `tarnwick-check LIST --all --dry-run --quiet` (and --no-history where the build
                has a history); CPU (user + system) per link and wall, /usr/bin/time -v.
  write-back    big_list_check.py's 1,000,000-entry list (100 MB) with one link ticked,
                written back: peak RSS (and as a multiple of the file's size) and wall.
  100k run      the farm-100k list of network_bench.py (100,000 URLs on 500 loopback hosts at
                5 ms): `--all --dry-run --parallel 64` with the history (the build's own file,
                warmed by one run that is not counted, so every URL is known), with
                --no-history, and with --format json: peak RSS, wall, CPU.
  browsers      `tarnwick-check --list-browsers` with a 100,000-link Chromium Bookmarks file
                (chromium_bookmarks.py) as the only browser profile: peak RSS.
  window        window_bench (offscreen): StartupToShownWindow/1000000 in the same process and
                in a fresh one (mean of its 3 iterations), and EventLoopStallDuringRun/10000's
                longest stall.
A build without a feature (no history, no --list-browsers) shows "-" for it. Traffic stays on
loopback; nginx and the farm stop by themselves (--lifetime) and when this script ends; every
run is cut off after --cutoff seconds.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import http.server

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import big_list_check  # noqa: E402
import chromium_bookmarks  # noqa: E402
from checker_race import parse_time_v  # noqa: E402
from network_bench import SCENARIOS, Farm, prepare, verdicts_tarnwick, write_tarnwick_list  # noqa: E402

PAGE_HOSTS, PAGE_LINKS = 20, 20000


class Build:
    def __init__(self, label, folder):
        self.label = label
        self.checker = os.path.join(folder, "bin", "tarnwick-check")
        self.window_bench = os.path.join(folder, "benchmarks", "window_bench")
        if not os.access(self.checker, os.X_OK):
            sys.exit(f"no {self.checker}")
        helptext = subprocess.run([self.checker, "--help"], capture_output=True, text=True).stdout
        self.has_history = "--no-history" in helptext
        self.has_browsers = "--list-browsers" in helptext


def timed(cmd, env, cutoff, work):
    """(exit code, stdout, wall s, CPU s, peak MB) of cmd under /usr/bin/time -v."""
    time_file = os.path.join(work, "time.txt")
    start = time.monotonic()
    proc = subprocess.run(["/usr/bin/time", "-v", "-o", time_file, "timeout", str(cutoff)] + cmd,
                          capture_output=True, text=True, env=env)
    wall = time.monotonic() - start
    rss_kb, cpu = parse_time_v(time_file)
    return proc.returncode, proc.stdout, wall, cpu, rss_kb / 1024


def page_html():
    """A 31 KB page: a 13 KB head (meta, a stylesheet and two scripts inline), then its body."""
    css = "".join(f".c{i} {{ margin: {i % 9}px {i % 5}em; color: #{i * 2654435761 % 0xffffff:06x}; "
                  f"font: {10 + i % 8}px/1.4 sans-serif; }}\n" for i in range(100))
    js = "".join(f"function f{i}(a, b) {{ if (a < b && b > {i}) {{ return a + '<' + b; }} "
                 f"return f{max(i - 1, 0)}(b, a); }}\n" for i in range(60))
    head = ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>Release notes and documentation for the project</title>\n"
            f"<style>\n{css}</style>\n<script>\n{js}</script>\n<script>\n{js[:len(js) // 3]}"
            "</script>\n<link rel=\"stylesheet\" href=\"/static/site.css\">\n</head>\n")
    para = ("<p>Lorem ipsum dolor sit amet, <a href=\"/docs/next.html\">consectetur</a> "
            "adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna "
            "aliqua.</p>\n")
    body = "<body>\n<h1>Release notes</h1>\n" + para * ((31 * 1024 - len(head)) // len(para))
    return (head + body + "</body>\n</html>\n").encode()


class PageServer:
    """nginx on 127.0.0.2 .. 127.0.0.(1 + PAGE_HOSTS), one port: /html/* the page as text/html,
    /plain/* the same bytes as text/plain."""

    def __init__(self, work, port, lifetime):
        self.folder = os.path.join(work, "nginx")
        os.makedirs(self.folder)
        # nginx's workers give up root: they must be able to reach the page.
        os.chmod(work, 0o755)
        os.chmod(self.folder, 0o755)
        self.page = page_html()
        with open(os.path.join(self.folder, "page.html"), "wb") as f:
            f.write(self.page)
        listens = "".join(f"    listen 127.0.0.{2 + h}:{port};\n" for h in range(PAGE_HOSTS))
        conf = os.path.join(self.folder, "nginx.conf")
        tmp = "".join(f"  {kind}_temp_path {self.folder}/tmp-{kind};\n"
                      for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
        with open(conf, "w", encoding="utf-8") as f:
            f.write(f"""daemon off;
worker_processes 4;
pid {self.folder}/nginx.pid;
error_log {self.folder}/error.log warn;
events {{ worker_connections 4096; }}
http {{
  access_log off;
{tmp}  keepalive_requests 1000000;
  server {{
{listens}    root {self.folder};
    location /html/ {{ types {{ }} default_type "text/html; charset=utf-8"; try_files /page.html =404; }}
    location /plain/ {{ types {{ }} default_type "text/plain; charset=utf-8"; try_files /page.html =404; }}
  }}
}}
""")
        self.process = subprocess.Popen(["timeout", str(lifetime), "nginx", "-c", conf],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.bases = [f"http://127.0.0.{2 + h}:{port}" for h in range(PAGE_HOSTS)]
        for _ in range(100):
            try:
                with urllib.request.urlopen(self.bases[-1] + "/plain/probe", timeout=2) as answer:
                    if answer.read() == self.page:
                        return
            except OSError:
                time.sleep(0.05)
        self.stop()
        sys.exit("nginx did not start (bash scripts/install-deps.sh --bench)")

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


def interleaved(builds, rounds, measure):
    """{label: [result of each round]}, the builds taking turns, the order swapped each round."""
    results = {b.label: [] for b in builds}
    for r in range(rounds):
        for build in (builds if r % 2 == 0 else builds[::-1]):
            results[build.label].append(measure(build))
    return results


def median(values, key):
    values = [v[key] for v in values if v is not None]
    return statistics.median(values) if values else None


class Table:
    def __init__(self, builds):
        self.builds = builds
        self.rows = []

    def add(self, figure, unit, results, key, digits=1, ratio_of=None):
        values = [median(results[b.label], key) for b in self.builds]
        cells = []
        for value, build in zip(values, self.builds):
            if value is None:
                cells.append("-")
                continue
            text = f"{value:,.{digits}f} {unit}"
            if ratio_of:
                text += f" ({value / ratio_of:.2f}× the file)"
            cells.append(text)
        change = (f"{values[1] / values[0]:.2f}×" if None not in values and values[0] else "-")
        self.rows.append([figure] + cells + [change])

    def markdown(self):
        header = ["figure"] + [b.label for b in self.builds] + ["after ÷ before"]
        lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
        lines += ["| " + " | ".join(row) + " |" for row in self.rows]
        return "\n".join(lines)


def home_env(folder):
    os.makedirs(folder, exist_ok=True)
    return dict(os.environ, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, ".config"),
                XDG_DATA_HOME=os.path.join(folder, ".local/share"), QT_QPA_PLATFORM="offscreen")


def pages(builds, table, args, work):
    server = PageServer(work, args.port, args.lifetime)
    try:
        for kind in ("html", "plain"):
            urls = [f"{server.bases[i % PAGE_HOSTS]}/{kind}/{i // PAGE_HOSTS}/page-{i}.html"
                    for i in range(PAGE_LINKS)]
            list_file = os.path.join(work, f"pages-{kind}.txt")
            write_tarnwick_list(list_file, urls)

            def measure(build):
                cmd = [build.checker, list_file, "--all", "--dry-run", "--quiet"]
                if build.has_history:
                    cmd.append("--no-history")
                code, out, wall, cpu, _ = timed(cmd, home_env(os.path.join(work, "home-" + build.label)),
                                                args.cutoff, work)
                if code != 0:
                    sys.exit(f"{build.label} on the {kind} pages: exit {code}: {out.strip()[-300:]}")
                return {"cpu_us": cpu * 1e6 / PAGE_LINKS, "wall": wall}

            results = interleaved(builds, args.rounds, measure)
            name = "HTML" if kind == "html" else "text/plain"
            table.add(f"20,000 {name} pages: CPU per link", "µs", results, "cpu_us", 0)
            table.add(f"20,000 {name} pages: wall", "s", results, "wall", 2)
    finally:
        server.stop()


def write_back(builds, table, args, work):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), big_list_check.Ok)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/ok" % server.server_address[1]
    try:
        original, ticked = big_list_check.make_list(args.entries, url, "crlf", False)
        expected = big_list_check.expected_after(original, "crlf", False, ticked)
        size_mb = len(original) / 1048576

        def measure(build):
            path = os.path.join(work, "big-list.txt")
            with open(path, "wb") as f:
                f.write(original)
            env = home_env(os.path.join(work, "home-" + build.label))
            code, wall, peak, cpu, out = big_list_check.run_once(build.checker, path, env)
            with open(path, "rb") as f:
                if code != 0 or f.read() != expected:
                    sys.exit(f"{build.label}: the write-back went wrong (exit {code}; {out})")
            os.remove(path)
            return {"peak": peak, "wall": wall}

        results = interleaved(builds, args.rounds, measure)
        entries = f"{args.entries:,}"
        table.add(f"write-back of a {entries}-entry list ({size_mb:.1f} MB): peak RSS", "MB",
                  results, "peak", 1, ratio_of=size_mb)
        table.add(f"write-back of a {entries}-entry list: wall", "s", results, "wall", 2)
    finally:
        server.shutdown()


def run_100k(builds, table, args, work):
    scenario = SCENARIOS["farm-100k"]
    farm = Farm(scenario, work, lifetime=args.lifetime, port=args.port + 100)
    try:
        lists = prepare("farm-100k", scenario, farm, work, 0, args.port + 100)
        n = len(lists["urls"])
        variants = (("with the history", []), ("--no-history", ["--no-history"]),
                    ("--format json", ["--format", "json"]))

        def run(build, extra):
            cmd = [build.checker, lists["tarnwick"], "--all", "--dry-run", "--parallel", "64",
                   "--timeout", "10"] + extra
            env = home_env(os.path.join(work, "home-" + build.label))
            code, out, wall, cpu, peak = timed(cmd, env, args.cutoff, work)
            if extra[:1] == ["--format"]:
                seen = len(json.loads(out))
            else:
                seen = len(verdicts_tarnwick(out)[0])
            if seen != n:
                sys.exit(f"{build.label} {' '.join(extra)}: {seen} of {n} links reported (exit {code})")
            return {"peak": peak, "wall": wall, "cpu": cpu}

        for build in builds:  # the history's file of every build knows every URL from here on
            if build.has_history:
                run(build, [])
        for name, extra in variants:
            def measure(build, extra=extra):
                if build.has_history:
                    return run(build, extra)
                # A build without a history: its plain run is the run without one.
                return run(build, [] if extra == ["--no-history"] else extra) if extra else None

            results = interleaved(builds, args.rounds, measure)
            table.add(f"100,000-URL run {name}: peak RSS", "MB", results, "peak", 1)
            table.add(f"100,000-URL run {name}: wall", "s", results, "wall", 2)
            table.add(f"100,000-URL run {name}: CPU", "s", results, "cpu", 2)
    finally:
        farm.stop()


def browsers(builds, table, args, work):
    home = os.path.join(work, "browsers-home")
    store = os.path.join(home, ".config", "chromium", "Default", "Bookmarks")
    size_mb = chromium_bookmarks.write(store, args.bookmarks) / 1048576

    def measure(build):
        if not build.has_browsers:
            return None
        code, out, _, _, peak = timed([build.checker, "--list-browsers"], home_env(home),
                                      args.cutoff, work)
        if code != 0 or f"{args.bookmarks}" not in out:
            sys.exit(f"{build.label} --list-browsers: exit {code}: {out.strip()}")
        return {"peak": peak}

    results = interleaved(builds, args.rounds, measure)
    table.add(f"--list-browsers, {args.bookmarks:,} Chromium bookmarks ({size_mb:.1f} MB): peak RSS",
              "MB", results, "peak", 1, ratio_of=size_mb)


WINDOW_FIGURES = (
    ("Window/StartupToShownWindow/1000000/", "real_time", "window start, 1,000,000 entries (same process)"),
    ("Window/StartupToShownWindow/FreshProcess/1000000/", "real_time",
     "window start, 1,000,000 entries (fresh process)"),
    ("Window/EventLoopStallDuringRun/10000/", "longest_stall_ms",
     "window: longest stall while 10,000 results arrive"),
)


def window(builds, table, args, work):
    pattern = "^(" + "|".join(prefix for prefix, _, _ in WINDOW_FIGURES) + ")"

    def measure(build):
        out = os.path.join(work, "window.json")
        env = home_env(os.path.join(work, "window-home-" + build.label))
        proc = subprocess.run(["timeout", str(args.cutoff), build.window_bench,
                               f"--benchmark_filter={pattern}", f"--benchmark_out={out}",
                               "--benchmark_out_format=json"], capture_output=True, text=True,
                              env=env)
        if proc.returncode != 0:
            sys.exit(f"{build.label} window_bench: exit {proc.returncode}: {proc.stderr[-300:]}")
        with open(out, encoding="utf-8") as f:
            runs = json.load(f)["benchmarks"]
        figures = {}
        for prefix, key, _ in WINDOW_FIGURES:
            for bench in runs:
                if bench["name"].startswith(prefix) and bench.get("run_type") != "aggregate":
                    figures[prefix] = bench[key]
        return figures

    results = interleaved(builds, args.rounds, measure)
    for prefix, _, name in WINDOW_FIGURES:
        table.add(name, "ms", results, prefix, 1)


PARTS = {"pages": pages, "write-back": write_back, "100k": run_100k, "browsers": browsers,
         "window": window}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before", help="a bench build folder (bin/tarnwick-check ...)")
    parser.add_argument("after", help="the other bench build folder")
    parser.add_argument("--labels", default="before,after", help="the builds' names, a,b")
    parser.add_argument("--parts", default=",".join(PARTS), help="of: " + ", ".join(PARTS))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--entries", type=int, default=1000000, help="the write-back's list")
    parser.add_argument("--bookmarks", type=int, default=100000)
    parser.add_argument("--port", type=int, default=18780, help="nginx's; the farm's is +100")
    parser.add_argument("--lifetime", type=float, default=3600, help="servers stop after, s")
    parser.add_argument("--cutoff", type=float, default=300, help="a run's limit, s")
    parser.add_argument("--work-dir", default=None)
    args = parser.parse_args()
    labels = args.labels.split(",")
    if len(labels) != 2:
        parser.error("--labels needs two names")
    builds = [Build(labels[0], args.before), Build(labels[1], args.after)]
    parts = args.parts.split(",")
    for part in parts:
        if part not in PARTS:
            parser.error(f"no part {part}")
    table = Table(builds)
    loads = [os.getloadavg()[0]]
    started = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    work = tempfile.mkdtemp(prefix="before-after-", dir=args.work_dir)
    try:
        for part in parts:
            print(f"{part} ...", file=sys.stderr, flush=True)
            PARTS[part](builds, table, args, work)
            loads.append(os.getloadavg()[0])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{labels[0]} = {args.before}, {labels[1]} = {args.after}; {started}, {os.cpu_count()} "
          f"cores, load average (1 min) {min(loads):.1f} to {max(loads):.1f}; medians of "
          f"{args.rounds} interleaved rounds\n")
    print(table.markdown())


if __name__ == "__main__":
    main()
