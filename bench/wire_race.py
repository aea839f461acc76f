#!/usr/bin/env python3
"""tarnwick-check and curl on the latency farm (latency_farm.sh), against the true limit.

Started by `compare_checkers.sh --wire`. The farm's delay is on the wire between two network
namespaces, so a client that keeps C requests in flight on reused connections can do no better
than N x RTT / C for N URLs: that limit, and each client's wall time against it, is the table.
Clients, each run in the farm's client namespace (every size, --runs rounds, the clients taking
turns within each round so that a change in the machine's load falls on all of them alike):
  tarnwick-check 64     the list file, --all --dry-run --parallel 64 (its default);
  tarnwick-check 1024   the same with --parallel 1024 --per-host 16;
  curl 64               one `curl --parallel --parallel-max 64` over every URL;
  curl 16x64            the reference for 1,024 in flight: 16 curl processes side by side, each
                        with every 16th host's URLs, host after host, --parallel-max 64.
With --before PATH, each tarnwick-check client runs a second build as well, in the same rounds,
so that two builds are set side by side on one farm in one sitting.
URLs (network_bench.make_urls): the hosts in turn, one in 50 under /gone/ (404).
Columns: wall (median of the rounds), limit N x RTT / C with the round trip the farm was set
to, and the ratio; CPU (user + system, all of the client's processes) and peak RSS (its
largest process) from /usr/bin/time -v; the connections the server accepted and the segments the client sent again (both from the
namespaces' own TCP counters; a lost frame shows as a retransmission); verdicts against what
the farm serves; the load average at the start of the row.
Traffic stays inside the farm's two namespaces; every client run is cut off after --cutoff s.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time
from types import SimpleNamespace

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checker_race import parse_time_v, verdicts_curl  # noqa: E402
from network_bench import prepare, table, verdicts_tarnwick  # noqa: E402

STATE = "/run/tarnwick-latency-farm"
SERVER_NS, CLIENT_NS = "tw-farm-srv", "tw-farm-cli"
# name: (in flight, extra tarnwick-check options); curl clients take C from the name.
CLIENTS = {
    "tarnwick-check 64": (64, ["--parallel", "64"]),
    "tarnwick-check 1024": (1024, ["--parallel", "1024", "--per-host", "16"]),
    "curl 64": (64, None),
    "curl 16x64": (1024, None),
}


def farm_setting(name):
    with open(os.path.join(STATE, name), encoding="utf-8") as f:
        return f.read().strip()


def tcp_counters(namespace):
    """The namespace's TCP counters from /proc/net/snmp, by name."""
    text = subprocess.run(["ip", "netns", "exec", namespace, "cat", "/proc/net/snmp"],
                          capture_output=True, text=True, check=True).stdout
    rows = [line.split()[1:] for line in text.splitlines() if line.startswith("Tcp:")]
    return dict(zip(rows[0], (int(v) for v in rows[1])))


def command(client, checker, lists, work, args):
    """(argv, output files or None for standard output) of one run of client."""
    conc, extra = CLIENTS[client]
    if extra is not None:
        return ([checker, lists["tarnwick"], "--all", "--dry-run",
                 "--timeout", str(args.timeout)] + extra, None)
    curl = ["curl", "--parallel", "--silent", "--write-out", "%{http_code} %{url}\\n",
            "--max-time", str(args.timeout)]
    if client == "curl 64":
        return curl + ["--parallel-max", str(conc), "--config", lists["curl"]], None
    outputs, parts = [], []
    for k, config in enumerate(lists["split"]):
        out = os.path.join(work, f"split-{k}.out")
        outputs.append(out)
        parts.append(subprocess.list2cmdline(curl + ["--parallel-max", "64", "--config", config])
                     + f" > {shlex.quote(out)} &")
    return ["sh", "-c", " ".join(parts) + " wait"], outputs


def run_once(client, checker, lists, work, args):
    cmd, outputs = command(client, checker, lists, work, args)
    time_file = os.path.join(work, "time.txt")
    env = dict(os.environ, HOME=lists["home"], XDG_CONFIG_HOME=lists["home"],
               XDG_DATA_HOME=lists["home"])
    server, sender = tcp_counters(SERVER_NS), tcp_counters(CLIENT_NS)
    start = time.monotonic()
    proc = subprocess.run(["/usr/bin/time", "-v", "-o", time_file, "timeout", str(args.cutoff),
                           "ip", "netns", "exec", CLIENT_NS] + cmd,
                          capture_output=True, text=True, env=env)
    wall = time.monotonic() - start
    server_after, sender_after = tcp_counters(SERVER_NS), tcp_counters(CLIENT_NS)
    rss_kb, cpu = parse_time_v(time_file)
    stdout = proc.stdout
    if outputs:
        stdout = "".join(open(o, encoding="utf-8").read() for o in outputs)
    if client.startswith("tarnwick"):
        seen, bad, _ = verdicts_tarnwick(stdout)
    else:
        seen, bad = verdicts_curl(stdout)
    urls = set(lists["urls"])
    return {"wall": wall, "cpu": cpu, "rss_mb": rss_kb / 1024,
            "conns": server_after["PassiveOpens"] - server["PassiveOpens"],
            "retrans": sender_after["RetransSegs"] - sender["RetransSegs"],
            "missing": len(urls - seen),
            "wrong": sum(1 for u in urls & seen if (u in bad) != (u in lists["bad"])),
            "cut": proc.returncode == 124, "exit": proc.returncode}


def row(client, name, n, runs, rtt_ms, load):
    conc = CLIENTS[client][0]
    wall = statistics.median(r["wall"] for r in runs)
    limit = n * rtt_ms / 1000 / conc
    worst = max(runs, key=lambda r: (r["missing"], r["wrong"]))
    verdicts = ("right" if worst["missing"] == 0 and worst["wrong"] == 0 else
                f"{worst['wrong']} wrong, {worst['missing']} missing (exit {worst['exit']})")
    return {
        "client": name, "URLs": f"{n:,}", "C": conc,
        "wall s": f"{wall:.2f}" + (" (cut)" if any(r["cut"] for r in runs) else ""),
        "limit s": f"{limit:.2f}", "ratio": f"{wall / limit:.3f}",
        "CPU s": f"{statistics.median(r['cpu'] for r in runs):.2f}",
        "peak MB": f"{max(r['rss_mb'] for r in runs):.1f}",
        "conns": int(statistics.median(r["conns"] for r in runs)),
        "retrans": max(r["retrans"] for r in runs),
        "verdicts": verdicts, "load": f"{load:.1f}",
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tarnwick", required=True, help="the tarnwick-check to measure")
    parser.add_argument("--label", default="this build", help="names the build in the tables")
    parser.add_argument("--before", help="another tarnwick-check, run in the same rounds")
    parser.add_argument("--before-label", default="before", help="names --before")
    parser.add_argument("--sizes", default="20000,100000", help="URL counts, comma-separated")
    parser.add_argument("--clients", default=",".join(CLIENTS),
                        help="comma-separated, of: " + ", ".join(CLIENTS))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=10, help="each client's wait, s")
    parser.add_argument("--cutoff", type=float, default=300, help="a client run's limit, s")
    parser.add_argument("--work-dir", default=None)
    args = parser.parse_args()
    clients = args.clients.split(",")
    for client in clients:
        if client not in CLIENTS:
            parser.error(f"no client {client}")
    try:
        hosts, rtt_ms = int(farm_setting("hosts")), float(farm_setting("rtt"))
        measured = farm_setting("measured_rtt_ms")
    except OSError:
        sys.exit("the latency farm is not up (bench/latency_farm.sh up)")
    farm = SimpleNamespace(bases=[f"http://198.18.1.{i}" for i in range(1, hosts + 1)])
    print(f"{os.cpu_count()} cores; latency farm: {hosts} hosts, {rtt_ms:g} ms round trip set, "
          f"{measured} ms measured idle; tarnwick-check: {args.label} ({args.tarnwick})"
          + (f", {args.before_label} ({args.before})" if args.before else "") + "; "
          f"{subprocess.run(['curl', '--version'], capture_output=True, text=True).stdout.splitlines()[0]}")
    # (client, tarnwick-check to run or None, its name in the table)
    runners = []
    for client in clients:
        if CLIENTS[client][1] is None:
            runners.append((client, None, client))
            continue
        if args.before:
            runners.append((client, args.before, f"{client} ({args.before_label})"))
        runners.append((client, args.tarnwick,
                        f"{client} ({args.label})" if args.before else client))
    rows = []
    for n in (int(s) for s in args.sizes.split(",")):
        with tempfile.TemporaryDirectory(prefix=f"wire-{n}-", dir=args.work_dir) as work:
            lists = prepare(f"wire-{n}", {"tls": False, "urls": n}, farm, work, 0, 80)
            runs = {name: [] for _, _, name in runners}
            loads = {}
            for _ in range(args.runs):
                for client, checker, name in runners:
                    loads.setdefault(name, os.getloadavg()[0])
                    runs[name].append(run_once(client, checker, lists, work, args))
                    last = runs[name][-1]
                    print(f"{name} {n}: {last['wall']:.2f} s, {last['cpu']:.2f} s CPU, "
                          f"{last['conns']} conns, {last['retrans']} retrans",
                          file=sys.stderr, flush=True)
            rows += [row(c, name, n, runs[name], rtt_ms, loads[name]) for c, _, name in runners]
    print(table(rows), flush=True)


if __name__ == "__main__":
    main()
