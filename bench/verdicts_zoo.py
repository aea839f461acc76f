#!/usr/bin/env python3
"""Wall time and verdicts of tarnwick-check on a small zoo of site behaviours a browser user
meets: pages that hang, rate limits in every form of Retry-After, bot walls, a page sent home,
a connection dropped before its answer. One loopback server (127.0.0.1, a free port) serves
the zoo and stops by itself after --lifetime seconds; every client run is cut off after
--cutoff seconds. Give one or more builds of tarnwick-check to set them side by side:

  bench/verdicts_zoo.py --timeout 5 LABEL=PATH [LABEL=PATH ...]
"""
import argparse
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

# path: the answers of the 1st, 2nd, ... request (the last repeats); an answer is
# (status, headers) or "hang" (no answer for a minute) or "close" (closed unanswered).
ZOO = {
    "/ok": [(200, {})],
    "/missing": [(404, {})],
    "/hang-1": ["hang"],
    "/hang-2": ["hang"],
    "/retry-after-1s": [(429, {"Retry-After": "1s"}), (200, {})],
    "/retry-after-1": [(429, {"Retry-After": "1"}), (200, {})],
    "/429-twice": [(429, {}), (429, {}), (200, {})],
    "/503-once": [(503, {}), (200, {})],
    "/retry-after-600": [(429, {"Retry-After": "600"}), (200, {})],
    "/cloudflare": [(403, {"Server": "cloudflare", "cf-mitigated": "challenge"})],
    "/cloudflare-503": [(503, {"Server": "cloudflare", "cf-mitigated": "challenge"}),
                        (200, {})],
    "/linkedin": [(999, {})],
    "/old/page": [(301, {"Location": "/"})],
    "/": [(200, {})],
    "/dropped": ["close", (200, {})],
}


class Zoo(http.server.BaseHTTPRequestHandler):
    counts = {}
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?")[0]
        with Zoo.lock:
            n = Zoo.counts.get(path, 0)
            Zoo.counts[path] = n + 1
        answers = ZOO.get(path, [(404, {})])
        answer = answers[min(n, len(answers) - 1)]
        if answer == "hang":
            time.sleep(60)
            return
        if answer == "close":
            self.close_connection = True
            self.connection.close()
            return
        status, headers = answer
        body = b"zoo"
        self.send_response(status, "Zoo")
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def run_client(label, path, base, timeout, cutoff):
    Zoo.counts.clear()
    with tempfile.TemporaryDirectory() as home:
        lst = os.path.join(home, "zoo.txt")
        with open(lst, "w", newline="") as f:
            for p in ZOO:
                f.write(" 1 | 5 | %s%s\r\n" % (base, p))
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
        started = time.monotonic()
        done = subprocess.run([path, "--all", "--dry-run", "--format", "json", "--timeout",
                               str(timeout), lst], env=env, capture_output=True, timeout=cutoff)
        wall = time.monotonic() - started
    results = json.loads(done.stdout or b"[]")
    return wall, results, dict(Zoo.counts), done.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("clients", nargs="+", help="LABEL=PATH of a tarnwick-check")
    parser.add_argument("--timeout", type=float, default=5)
    parser.add_argument("--lifetime", type=float, default=300)
    parser.add_argument("--cutoff", type=float, default=120)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Zoo)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    threading.Timer(args.lifetime, server.shutdown).start()
    base = "http://127.0.0.1:%d" % server.server_address[1]
    rows = {}
    print("| client | wall s | bad | requests | exit |")
    print("|---|---|---|---|---|")
    for client in args.clients:
        label, path = client.split("=", 1)
        wall, results, counts, code = run_client(label, path, base, args.timeout, args.cutoff)
        bad = sum(1 for r in results if r["status"] == "Bad")
        print("| %s | %.2f | %d of %d | %d | %d |" % (label, wall, bad, len(results),
                                                    sum(counts.values()), code))
        rows[label] = {r["url"][len(base):]: (r, counts.get(r["url"][len(base):], 0))
                       for r in results}
    labels = list(rows)
    print()
    print("| path | " + " | ".join(labels) + " |")
    print("|---|" + "---|" * len(labels))
    for p in ZOO:
        cells = []
        for label in labels:
            r, n = rows[label].get(p, ({"status": "-", "reason": "", "kind": ""}, 0))
            kind = (" [%s]" % r["kind"]) if r.get("kind") else ""
            cells.append("%s, %d req: %s%s" % (r["status"], n, r["reason"], kind))
        print("| %s | %s |" % (p, " | ".join(cells)))
    server.shutdown()
    os._exit(0)


if __name__ == "__main__":
    sys.exit(main())
