#!/usr/bin/env python3
"""Peak memory and wall time of tarnwick-check over a big list with one link ticked.

Writes a list file of --entries entries (about 100 bytes a line, statuses mixed, none ticked
but one in the middle that points at a loopback server answering 200), then runs
`tarnwick-check --quiet LIST` --runs times under /usr/bin/time -v, each on a fresh copy of the
file. Each run must end with exit code 0 and leave the file byte for byte as it was but for
the ticked line's status, which becomes Good. Prints each run and the median: wall time, peak
resident memory, and that peak as a multiple of the file's size.

The server listens on 127.0.0.1 only and stops when the script ends, or after --lifetime
seconds at the latest; each checker run is cut off after 120 s.

Usage: bench/big_list_check.py [--checker build/bench/bin/tarnwick-check] [--entries N]
                               [--runs N] [--line-ends crlf|lf] [--windows-1252] [--keep DIR]
"""
import argparse
import http.server
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading

WORDS = ["news", "blog", "docs", "shop", "archive", "media", "static", "api", "about",
         "contact", "2024", "release", "notes", "index", "users", "project", "wiki", "forum",
         "assets", "images", "help", "search", "view", "tags"]
TLDS = [".com", ".org", ".net", ".de", ".io", ".co.uk", ".fr", ".info"]


class Ok(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"ok\n"
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_HEAD(self):
        self.send_response(200)
        self.send_header("Content-Length", "3")
        self.end_headers()

    def log_message(self, *args):
        pass


def make_list(entries, ticked_url, line_end, windows1252, seed=20261222):
    """The file's bytes and the index of the ticked line."""
    rng = random.Random(seed)
    hosts = []
    for h in range(5000):
        host = ("www." if h % 3 == 0 else "") + WORDS[h % 24] + WORDS[(h // 24) % 24]
        hosts.append(host + str(h // 576) + TLDS[h % 8])
    ticked = entries // 2
    lines = []
    for i in range(entries):
        if i == ticked:
            lines.append(" 1 | 5 | " + ticked_url)
            continue
        length = rng.randint(20, 120)
        path = ""
        while len(path) < length:
            path += "/" + rng.choice(WORDS) + ("-" + rng.choice(WORDS) if rng.random() < 0.3
                                               else str(rng.randint(0, 99999)))
        url = rng.choice(("http://", "https://")) + rng.choice(hosts) + path[:length]
        if windows1252 and i % 10 == 0:
            url += "/caf\u00e9"
        status = rng.choices((3, 4, 5), weights=(50, 20, 30))[0]
        lines.append(" 0 | %d | %s" % (status, url))
    end = "\r\n" if line_end == "crlf" else "\n"
    return (end.join(lines) + end).encode("cp1252" if windows1252 else "ascii"), ticked


def expected_after(original, line_end, windows1252, ticked):
    """What the writer leaves: UTF-8, every line with CR LF, the ticked one Good."""
    text = original.decode("cp1252" if windows1252 else "ascii")
    if line_end == "lf":
        text = text.replace("\n", "\r\n")
    lines = text.encode("utf-8").split(b"\r\n")
    lines[ticked] = lines[ticked].replace(b" 1 | 5 | ", b" 1 | 3 | ", 1)
    return b"\r\n".join(lines)


def run_once(checker, path, env):
    proc = subprocess.run(["/usr/bin/time", "-v", checker, "--quiet", "--timeout", "10", path],
                          capture_output=True, text=True, env=env, timeout=120)
    err = proc.stderr
    peak_kb = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", err).group(1))
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): ([\d:.]+)", err).group(1)
    seconds = 0.0
    for part in wall.split(":"):
        seconds = seconds * 60 + float(part)
    user = float(re.search(r"User time \(seconds\): ([\d.]+)", err).group(1))
    system = float(re.search(r"System time \(seconds\): ([\d.]+)", err).group(1))
    return proc.returncode, seconds, peak_kb / 1024.0, user + system, proc.stdout.strip()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--checker", default=os.path.join(root, "build/bench/bin/tarnwick-check"))
    parser.add_argument("--entries", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--line-ends", choices=("crlf", "lf"), default="crlf")
    parser.add_argument("--windows-1252", action="store_true",
                        help="one URL in ten with an e-acute in Windows-1252")
    parser.add_argument("--lifetime", type=int, default=900)
    parser.add_argument("--keep", help="folder for the list files (default: a temporary one)")
    args = parser.parse_args()
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("needs /usr/bin/time (Debian package: time)")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Ok)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    stopper = threading.Timer(args.lifetime, server.shutdown)
    stopper.daemon = True
    stopper.start()
    url = "http://127.0.0.1:%d/ok" % server.server_address[1]

    folder = args.keep or tempfile.mkdtemp(prefix="tarnwick-big-list-")
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_DATA_HOME=os.path.join(folder, "data"))
    try:
        original, ticked = make_list(args.entries, url, args.line_ends, args.windows_1252)
        expected = expected_after(original, args.line_ends, args.windows_1252, ticked)
        pristine = os.path.join(folder, "pristine.txt")
        with open(pristine, "wb") as f:
            f.write(original)
        size_mb = len(original) / 1048576.0
        print("checker %s" % args.checker)
        print("list: %d entries, %.1f MB (%s line ends, %s), one ticked: %s"
              % (args.entries, size_mb, args.line_ends,
                 "Windows-1252" if args.windows_1252 else "ASCII", url))
        walls, peaks, cpus = [], [], []
        for k in range(args.runs):
            work = os.path.join(folder, "list.txt")
            shutil.copyfile(pristine, work)
            code, wall, peak, cpu, out = run_once(args.checker, work, env)
            with open(work, "rb") as f:
                same = f.read() == expected
            print("run %d: exit %d, wall %.3f s, CPU %.3f s, peak %.1f MB = %.2f x the file, "
                  "file written back %s; %s"
                  % (k + 1, code, wall, cpu, peak, peak / size_mb,
                     "as expected" if same else "WRONG", out))
            if code != 0 or not same:
                sys.exit("run %d failed" % (k + 1))
            walls.append(wall)
            peaks.append(peak)
            cpus.append(cpu)
        print("median: wall %.3f s, CPU %.3f s, peak %.1f MB = %.2f x the file (%.1f bytes "
              "per entry)" % (statistics.median(walls), statistics.median(cpus),
                              statistics.median(peaks), statistics.median(peaks) / size_mb,
                              statistics.median(peaks) * 1048576.0 / args.entries))
    finally:
        server.shutdown()
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
