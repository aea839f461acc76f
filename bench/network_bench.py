#!/usr/bin/env python3
"""Network benchmarks of the check engine: tarnwick-check against curl in the same runs.

Each scenario starts its own loopback farm (loopback_farm.py, HTTP or HTTPS with a private CA),
writes its list, runs every client on it --runs times and prints one Markdown table. Clients:
  tarnwick-check  the list file, --all --dry-run --parallel C (a text line per link);
                  with --one-worker also with --workers 1; with --no-history-too also
                  with --no-history (the history is written beside the build's
                  tarnwick-check, in files/history.sqlite, when that folder is writable);
  curl            one `curl --parallel --parallel-max C` over every URL (curl's tool keeps at
                  most 4 connections per transfer it has under way in its cache, so on many
                  hosts it closes and reopens connections);
  curl-split      the reference client for the best the farm allows: K curl processes side by
                  side, each with its own hosts' URLs one host after another and --parallel-max
                  C/K, so that every host's connections stay open (C in all).
HTTPS clients trust "system+ca" (the system's store with the farm's CA added) or "ca-only" (a
file of the farm's CA alone): the trust file is bound over the system bundle in a private mount
namespace of the client (unshare -m), so every client, whatever it reads, trusts the same file,
and nothing outside that one process changes.
Columns: wall (median), limit N x latency / C, ratio; connections the farm accepted (in all,
and the most to one host), the most connections open to one host at once (the farm counts a
connection until it has read the client's close, so one just closed may still count) and the
most requests one host had under way at once (what a per-host cap limits); CPU per
URL and peak RSS of the client's processes (/usr/bin/time -v; includes start-up, reading the
list and writing the answers); in the hang scenario (100 of 2,000 URLs on names whose lookup
hangs, run beside the same list without them) "others done" is when the farm sent the last
answer, from the start of the run; verdicts checked against what the farm served.
Loopback only; every farm stops by itself; every client run is cut off after --cutoff seconds.
`network_bench.py --compare BEFORE.jsonl AFTER.jsonl` sets two runs' --jsonl rows side by side.
"""
import argparse
import json
import os
import shlex
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checker_race import farm_get, parse_time_v, verdicts_curl  # noqa: E402

FARM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "loopback_farm.py")
SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"

# name: hosts, URLs, latency ms, TLS, trust, concurrencies, clients, hanging lookups
SCENARIOS = {
    "http-20": dict(hosts=20, urls=2000, latency=50, tls=False, conc=(16, 64),
                    clients=("tarnwick", "curl")),
    "https-20": dict(hosts=20, urls=2000, latency=50, tls=True, trust="system+ca",
                     conc=(16, 64), clients=("tarnwick", "curl")),
    "hang-20": dict(hosts=20, urls=2000, latency=50, tls=False, conc=(64,),
                    clients=("tarnwick", "curl"), hang=100),
    "tls-new": dict(hosts=500, urls=500, latency=0, tls=True, trust="system+ca", conc=(64,),
                    clients=("tarnwick", "curl")),
    "tls-new-ca-only": dict(hosts=500, urls=500, latency=0, tls=True, trust="ca-only",
                            conc=(64,), clients=("tarnwick", "curl")),
    "https-10": dict(hosts=10, urls=2000, latency=0, tls=True, trust="system+ca",
                     conc=(16, 64), clients=("tarnwick", "curl")),
    "https-200": dict(hosts=200, urls=2000, latency=0, tls=True, trust="system+ca",
                      conc=(64,), clients=("tarnwick", "curl")),
    "farm-100k": dict(hosts=500, urls=100000, latency=5, tls=False, conc=(64,),
                      clients=("tarnwick", "curl", "curl-split")),
    # What the history costs at a size where its writer may fall behind the checks.
    "farm-1m": dict(hosts=500, urls=1000000, latency=1, tls=False, conc=(64,),
                    clients=("tarnwick",)),
    # Every good URL answers with the same page of about 31 KB (a 13 KB head of style sheets
    # and scripts), as HTML or, byte for byte, as text/plain: what reading a page's start costs.
    "html-20k": dict(hosts=20, urls=20000, latency=0, tls=False, conc=(64,),
                     clients=("tarnwick", "curl"), page="text/html"),
    "plain-20k": dict(hosts=20, urls=20000, latency=0, tls=False, conc=(64,),
                      clients=("tarnwick", "curl"), page="text/plain"),
}


def sample_page():
    """A page as sites serve them: a head of about 13 KB (style sheets, scripts, metadata), a
    navigation, the first heading, then the article; about 31 KB in all, the same every time."""
    rule = ".nav-item-{0} a:hover {{ color: #{0:06x}; border-bottom: 1px solid #eee; }}\n"
    style = "".join(rule.format(i) for i in range(70))
    script = "".join(f"window.dataLayer.push({{'event': 'view-{i}', 'path': location.pathname"
                     f" + '?t=' + Date.now(), 'tags': ['<a>', '</b>']}});\n" for i in range(60))
    head = ("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>Release notes \u2013 Example Docs</title>\n"
            "<link rel=\"stylesheet\" href=\"/static/site.css\">\n"
            f"<style>\n{style}</style>\n"
            "<script async src=\"/static/analytics.js\"></script>\n"
            f"<script>\n{script}</script>\n</head>\n")
    nav = "".join(f'<li class="nav-item-{i}"><a href="/docs/section-{i}/">Section {i}</a></li>\n'
                  for i in range(40))
    paragraph = ("<p>This release brings faster start-up, a smaller memory footprint and many "
                 "fixes; see <a href=\"/docs/changes/\">the full list of changes</a>.</p>\n")
    body = (f"<body><header><nav><ul>\n{nav}</ul></nav></header>\n<main><article>"
            "<h1>Release notes</h1>\n")
    page = head + body
    while len(page.encode()) < 31 * 1024:
        page += paragraph
    return (page + "</article></main></body></html>\n").encode()


def make_urls(bases, count, hang, port):
    """URLs spread over the hosts in turn; one in 50 is gone (404). With hang, that many
    URLs, evenly spread, point at names whose lookup hangs. Returns (urls, bad, hanging)."""
    urls, bad, hanging = [], set(), set()
    step = count // hang if hang else 0
    for i in range(count):
        if step and i % step == step // 2:
            url = f"http://hang{i}.test:{port}/docs/page-{i}.html"
            hanging.add(url)
            bad.add(url)
        elif i % 50 == 7:
            url = f"{bases[i % len(bases)]}/gone/{i // len(bases)}/item-{i}.html"
            bad.add(url)
        else:
            url = f"{bases[i % len(bases)]}/docs/{i // len(bases)}/page-{i}.html"
        urls.append(url)
    return urls, bad, hanging


def write_tarnwick_list(path, urls):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("".join(f" 1 | 5 | {u}\r\n" for u in urls))


def write_curl_config(path, urls):
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(f'url = "{u}"\noutput = "/dev/null"\n' for u in urls))


def verdicts_tarnwick(stdout):
    """(seen, bad, reasons of the bad) from tarnwick-check's text lines, "Good 200 URL  reason"
    (the text form, as it goes out while the run goes on: JSON is held to the end, and would
    add its own size to the peak memory). The benchmarks' URLs have no spaces."""
    seen, bad, reasons = set(), set(), {}
    for line in stdout.splitlines():
        status = line[:4].strip()
        if status not in ("Good", "Bad"):
            continue
        _, _, rest = line[5:].partition(" ")
        url, _, reason = rest.partition("  ")
        reason = reason.split("  since ")[0]  # what the history adds to a Bad link's line
        seen.add(url)
        if status != "Good":
            bad.add(url)
            reasons[url] = reason
    return seen, bad, reasons


class Farm:
    def __init__(self, scenario, work, lifetime, port):
        self.hosts_file = os.path.join(work, "hosts.txt")
        self.ca_file = os.path.join(work, "farm-ca.pem")
        cmd = [sys.executable, FARM, "--servers", str(scenario["hosts"]),
               "--workers", str(min(12, scenario["hosts"])),
               "--latency-ms", str(scenario["latency"]), "--lifetime", str(lifetime),
               "--port", str(port), "--control-port", str(port - 1),
               "--lists-dir", work, "--hosts-file", self.hosts_file]
        if scenario["tls"]:
            cmd += ["--tls", "--ca-file", self.ca_file]
        if scenario.get("page"):
            page_file = os.path.join(work, "page")
            with open(page_file, "wb") as f:
                f.write(sample_page())
            cmd += ["--page", page_file, "--page-type", scenario["page"]]
        self.process = subprocess.Popen(cmd)
        self.control = f"http://127.0.0.1:{port - 1}"
        for _ in range(300):
            if os.path.exists(self.hosts_file) and os.path.getsize(self.hosts_file) > 0:
                break
            if self.process.poll() is not None:
                sys.exit("the loopback farm ended at start")
            time.sleep(0.1)
        else:
            self.stop()
            sys.exit("the loopback farm did not start")
        with open(self.hosts_file, encoding="utf-8") as f:
            self.bases = [line.strip() for line in f if line.strip()]

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def trusted(cmd, bundle):
    """cmd run in a mount namespace of its own where the system bundle is `bundle`."""
    if not bundle:
        return cmd
    script = f'mount --bind {shlex.quote(bundle)} {SYSTEM_BUNDLE} && exec "$@"'
    # As root a mount namespace alone; otherwise inside a user namespace of one's own.
    unshare = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-r", "-m"]
    return unshare + ["sh", "-c", script, "sh"] + cmd


def client_command(client, conc, lists, work, args):
    """(argv, output files or None for standard output) of one client run."""
    if client.startswith("tarnwick"):
        workers = ["--workers", "1"] if client == "tarnwick-1-worker" else []
        if client == "tarnwick-no-history":
            workers.append("--no-history")
        return ([args.tarnwick, lists["tarnwick"], "--all", "--dry-run", "--parallel",
                 str(conc), "--timeout", str(args.timeout)] + workers, None)
    curl = ["curl", "--parallel", "--silent", "--write-out", "%{http_code} %{url}\\n",
            "--max-time", str(args.timeout)]
    if client == "curl":
        return curl + ["--parallel-max", str(conc), "--config", lists["curl"]], None
    outputs, parts = [], []
    per = max(1, conc // len(lists["split"]))
    for k, config in enumerate(lists["split"]):
        out = os.path.join(work, f"split-{k}.out")
        outputs.append(out)
        parts.append(" ".join(shlex.quote(a) for a in curl + ["--parallel-max", str(per),
                                                              "--config", config])
                     + " > " + shlex.quote(out) + " &")
    return ["sh", "-c", " ".join(parts) + " wait"], outputs


def run_once(client, conc, scenario, lists, farm, work, args):
    cmd, outputs = client_command(client, conc, lists, work, args)
    cmd = trusted(cmd, lists.get("bundle"))
    time_file = os.path.join(work, "time.txt")
    env = dict(os.environ, HOME=lists["home"], XDG_CONFIG_HOME=lists["home"],
               XDG_DATA_HOME=lists["home"])
    if scenario.get("hang"):
        env["LD_PRELOAD"] = args.resolver
        env["TARNWICK_BENCH_HANG_MS"] = str(args.hang_ms)
    farm_get(farm.control, "/reset")
    start = time.monotonic()
    proc = subprocess.run(["/usr/bin/time", "-v", "-o", time_file, "timeout",
                           str(args.cutoff)] + cmd, capture_output=True, text=True, env=env)
    wall = time.monotonic() - start
    stats = json.loads(farm_get(farm.control, "/stats"))
    rss_kb, cpu = parse_time_v(time_file)
    stdout = proc.stdout
    if outputs:
        stdout = "".join(open(o, encoding="utf-8").read() for o in outputs)
    reasons = {}
    try:
        if client.startswith("tarnwick"):
            seen, bad, reasons = verdicts_tarnwick(stdout)
        else:
            seen, bad = verdicts_curl(stdout)
    except (ValueError, KeyError) as error:
        print(f"{client}: unreadable output ({error}); exit {proc.returncode}; "
              f"{proc.stderr[-300:]}", file=sys.stderr)
        seen, bad = set(), set()
    urls = set(lists["urls"])
    wrong = sum(1 for u in urls & seen if (u in bad) != (u in lists["bad"]))
    hang_reasons = sorted({reasons[u] for u in lists["hanging"] if u in reasons})
    # The farm's clock: seconds from the reset to the last answer; the reset came just
    # before the start, so this is when the last of the answered URLs was done.
    last = stats["last_answer_s"]
    return {"wall": wall, "cpu": cpu, "rss_mb": rss_kb / 1024, "stats": stats,
            "missing": len(urls - seen), "wrong": wrong, "cut": wall >= args.cutoff - 0.5,
            "last_answer": last, "hang_reasons": hang_reasons}


def prepare(name, scenario, farm, work, hang, port, drop_hanging=False):
    urls, bad, hanging = make_urls(farm.bases, scenario["urls"], hang, port)
    if drop_hanging:
        # The same list without its hanging URLs: what the others take on their own.
        urls = [u for u in urls if u not in hanging]
        bad -= hanging
        hanging = set()
    lists = {"urls": urls, "bad": bad, "hanging": hanging, "home": os.path.join(work, "home")}
    os.makedirs(lists["home"], exist_ok=True)
    lists["tarnwick"] = os.path.join(work, f"{name}.tarnwick.txt")
    write_tarnwick_list(lists["tarnwick"], urls)
    lists["curl"] = os.path.join(work, f"{name}.curl")
    write_curl_config(lists["curl"], urls)
    # The reference client: 16 processes, each with every 16th host, host after host.
    groups = {}
    for u in urls:
        groups.setdefault(u.split("/")[2], []).append(u)
    hosts = sorted(groups)
    lists["split"] = []
    for k in range(16):
        config = os.path.join(work, f"{name}.split-{k}.curl")
        write_curl_config(config, [u for h in hosts[k::16] for u in groups[h]])
        lists["split"].append(config)
    if scenario["tls"]:
        bundle = os.path.join(work, "trust.pem")
        with open(bundle, "wb") as out:
            if scenario["trust"] == "system+ca":
                with open(SYSTEM_BUNDLE, "rb") as system:
                    out.write(system.read())
            with open(farm.ca_file, "rb") as ca:
                out.write(ca.read())
        lists["bundle"] = bundle
    return lists


def table(rows):
    header = list(rows[0].keys())
    widths = [max(len(h), *(len(str(r[h])) for r in rows)) for h in header]
    lines = ["| " + " | ".join(h.ljust(w) for h, w in zip(header, widths)) + " |",
             "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
    lines += ["| " + " | ".join(str(r[h]).ljust(w) for h, w in zip(header, widths)) + " |"
              for r in rows]
    return "\n".join(lines)


def run_scenario(name, args):
    scenario = SCENARIOS[name]
    rows = []
    with tempfile.TemporaryDirectory(prefix=f"netbench-{name}-", dir=args.work_dir) as work:
        farm = Farm(scenario, work, lifetime=args.farm_lifetime, port=args.port)
        try:
            hang = scenario.get("hang", 0)
            variants = [("", False)]
            if hang:
                variants = [(f"without the {hang}", True), (f"with {hang} hanging", False)]
            for label, drop_hanging in variants:
                lists = prepare(name, scenario, farm, work, hang, args.port, drop_hanging)
                clients = list(scenario["clients"])
                if args.one_worker:
                    clients.insert(1, "tarnwick-1-worker")
                if args.no_history_too:
                    clients.insert(1, "tarnwick-no-history")
                if args.clients:
                    clients = [c for c in clients if c in args.clients.split(",")]
                for conc in scenario["conc"]:
                    for client in clients:
                        rows.append(measure(name, label, client, conc, scenario, lists,
                                                farm, work, args))
        finally:
            farm.stop()
    print(f"\n### {name}: {scenario['urls']:,} URLs on {scenario['hosts']} hosts, "
          f"{scenario['latency']} ms, {'HTTPS ' + scenario['trust'] if scenario['tls'] else 'HTTP'}"
          f" (tarnwick-check: {args.label})")
    print(table(rows), flush=True)


def measure(name, label, client, conc, scenario, lists, farm, work, args):
    load = os.getloadavg()[0]
    client_runs = [run_once(client, conc, scenario, lists, farm, work, args)
                   for _ in range(args.runs)]
    n = len(lists["urls"])
    wall = statistics.median(r["wall"] for r in client_runs)
    limit = (n - len(lists["hanging"])) * scenario["latency"] / 1000 / conc
    worst = max(client_runs, key=lambda r: (r["missing"], r["wrong"]))
    verdict = ("right" if worst["missing"] == 0 and worst["wrong"] == 0 else
               f"{worst['wrong']} wrong, {worst['missing']} missing")
    row = {
        "client": client + (f" ({label})" if label else ""),
        "C": conc,
        "wall s": f"{wall:.2f}" + (" (cut)" if any(r["cut"] for r in client_runs) else ""),
        "limit s": f"{limit:.2f}" if limit else "-",
        "ratio": f"{wall / limit:.2f}" if limit else "-",
        "conns": int(statistics.median(r["stats"]["accepted"] for r in client_runs)),
        "max conns/host": max(r["stats"]["max_accepted_per_host"] for r in client_runs),
        "max open/host": max(r["stats"]["max_conns_per_host"] for r in client_runs),
        "max busy/host": max(r["stats"]["max_inflight_per_host"] for r in client_runs),
        "CPU ms/URL": f"{statistics.median(r['cpu'] for r in client_runs) * 1000 / n:.3f}",
        "peak MB": f"{max(r['rss_mb'] for r in client_runs):.1f}",
        "verdicts": verdict,
        "load": f"{load:.1f}",
    }
    if scenario.get("hang"):
        lasts = [r["last_answer"] for r in client_runs if r["last_answer"] is not None]
        row["others done s"] = f"{statistics.median(lasts):.2f}" if lasts else "-"
        row["hang reasons"] = "; ".join(worst["hang_reasons"]) or "-"
    line = {"scenario": name, "label": args.label, **row,
            "walls": [round(r["wall"], 3) for r in client_runs]}
    print(json.dumps(line), file=sys.stderr, flush=True)
    if args.jsonl:
        with open(args.jsonl, "a", encoding="utf-8") as f:
            f.write(json.dumps(line) + "\n")
    return row


def compare(before_file, after_file):
    """Prints, per scenario, each client's figures of two runs (--jsonl files) side by side."""
    def read(path):
        with open(path, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    before, after = read(before_file), read(after_file)
    key = lambda r: (r["scenario"], r["client"], r["C"])  # noqa: E731
    olds = {key(r): r for r in before}
    for scenario in dict.fromkeys(r["scenario"] for r in after):
        rows = []
        for new in (r for r in after if r["scenario"] == scenario):
            old = olds.get(key(new), {})
            row = {"client": new["client"], "C": new["C"]}
            for column in ("wall s", "ratio", "conns", "max open/host", "max busy/host",
                           "CPU ms/URL", "peak MB", "verdicts"):
                row[column] = f"{old.get(column, '-')} → {new.get(column, '-')}"
            row["load"] = f"{old.get('load', '-')} / {new['load']}"
            if "others done s" in new:
                row["others done s"] = f"{old.get('others done s', '-')} → {new['others done s']}"
                row["hang reasons"] = new["hang reasons"]
            rows.append(row)
        print(f"\n### {scenario}: {before[0]['label'] if before else '?'} → {after[0]['label']}")
        print(table(rows))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--compare":
        compare(sys.argv[2], sys.argv[3])
        return
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tarnwick", required=True, help="the tarnwick-check to measure")
    parser.add_argument("--label", default="this build", help="names the build in the tables")
    parser.add_argument("--scenarios", default=",".join(SCENARIOS),
                        help="comma-separated, of: " + ", ".join(SCENARIOS))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=5, help="each client's wait, s")
    parser.add_argument("--cutoff", type=float, default=180, help="a client run's limit, s")
    parser.add_argument("--resolver", help="the hanging .test resolver to preload")
    parser.add_argument("--hang-ms", type=int, default=30000)
    parser.add_argument("--farm-lifetime", type=float, default=1800)
    parser.add_argument("--port", type=int, default=18480,
                        help="the farm's servers' port (its control server: one below)")
    parser.add_argument("--work-dir", default=None)
    parser.add_argument("--jsonl", help="append every row here as JSON")
    parser.add_argument("--one-worker", action="store_true",
                        help="also run tarnwick-check --workers 1 (builds that have it)")
    parser.add_argument("--clients", help="run only these clients (comma-separated names)")
    parser.add_argument("--no-history-too", action="store_true",
                        help="also run tarnwick-check --no-history (builds that have it)")
    args = parser.parse_args()
    # Ended from outside: unwind, so that the running scenario's farm is stopped too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    names = args.scenarios.split(",")
    for name in names:
        if name not in SCENARIOS:
            parser.error(f"no scenario {name}")
        if SCENARIOS[name].get("hang") and not args.resolver:
            parser.error(f"{name} needs --resolver")
    print(f"{os.cpu_count()} cores; tarnwick-check: {args.label} ({args.tarnwick}); "
          f"{subprocess.run(['curl', '--version'], capture_output=True, text=True).stdout.split(chr(10))[0]}")
    for name in names:
        run_scenario(name, args)


if __name__ == "__main__":
    main()
