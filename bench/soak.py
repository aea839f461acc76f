#!/usr/bin/env python3
"""Soak run of tarnwick-check against a loopback farm (driven by bench/soak.sh).

The farm: --servers HTTP servers on 127.0.0.2, 127.0.0.3, ... (distinct hosts, so that the
per-host limit spreads the probes), one thread, asyncio. Paths decide answers:
  /ok/N         200 at once                                  -> Good
  /slow/N       200 after --slow-ms (below the timeout)      -> Good
  /fail500/N    500 at once                                  -> Bad
  /failreset/N  the connection reset before any answer       -> Bad (after its one retry)
A list of --probes links, 5% slow and 5% failing (half 500, half reset), spread over the
servers, is checked by one tarnwick-check run with --format json, whose output comes only
once the run is over. Its stdout is a 4 KiB pipe, so the process stops inside that output,
all probes done, until it is read: that is where its descriptors are counted "after". The
same is done first for a short run of --baseline-probes links, whose count is "before": a
leak grows with the number of probes, so the two must match. Memory and descriptors are
also sampled every 50 ms. Everything is bounded: the farm stops after --lifetime seconds
and a run that takes longer than --run-timeout is killed.
"""
import argparse
import asyncio
import fcntl
import json
import os
import select
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

F_SETPIPE_SZ = 1031


class Farm:
    def __init__(self, servers, slow_ms, lifetime):
        self.slow_ms = slow_ms
        self.lifetime = lifetime
        self.requests = {}
        self.open_connections = 0
        self.max_open_connections = 0
        self.origins = []
        self._ready = threading.Event()
        self._servers = servers
        self._lock = threading.Lock()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        if not self._ready.wait(10):
            raise RuntimeError("the farm did not start")

    def _count(self, kind):
        with self._lock:
            self.requests[kind] = self.requests.get(kind, 0) + 1

    async def _serve(self, reader, writer):
        with self._lock:
            self.open_connections += 1
            self.max_open_connections = max(self.max_open_connections, self.open_connections)
        try:
            while True:
                head = await reader.readuntil(b"\r\n\r\n")
                path = head.split(b" ", 2)[1].decode("latin-1") if b" " in head else "/"
                kind = path.split("/")[1] if path.count("/") >= 2 else "other"
                self._count(kind)
                if kind == "slow":
                    await asyncio.sleep(self.slow_ms / 1000)
                if kind == "failreset":
                    sock = writer.get_extra_info("socket")
                    sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                    writer.transport.abort()
                    return
                status = b"500 Internal Server Error" if kind == "fail500" else b"200 OK"
                writer.write(b"HTTP/1.1 " + status + b"\r\nContent-Length: 2\r\n\r\nok")
                await writer.drain()
        except (asyncio.IncompleteReadError, ConnectionError, asyncio.LimitOverrunError):
            pass
        finally:
            with self._lock:
                self.open_connections -= 1
            writer.close()

    async def _main(self):
        servers = []
        for n in range(self._servers):
            host = f"127.0.0.{2 + n}"
            server = await asyncio.start_server(self._serve, host, 0, backlog=512)
            servers.append(server)
            self.origins.append(f"http://{host}:{server.sockets[0].getsockname()[1]}")
        self._ready.set()
        await asyncio.sleep(self.lifetime)
        for server in servers:
            server.close()

    def _run(self):
        asyncio.run(self._main())

    def snapshot(self):
        with self._lock:
            return dict(self.requests), self.open_connections, self.max_open_connections


def make_list(farm, count, path):
    """Writes a list of `count` ticked links; answers the verdict each should get, by URL."""
    expected = {}
    with open(path, "w", newline="") as out:
        for i in range(count):
            slot = i % 200
            kind = ("slow" if slot < 10 else "fail500" if slot < 15 else
                    "failreset" if slot < 20 else "ok")
            url = f"{farm.origins[i % len(farm.origins)]}/{kind}/{i}"
            expected[url] = "Good" if kind in ("ok", "slow") else "Bad"
            out.write(f" 1 | 5 | {url}\r\n")
    return expected


def proc_status(pid):
    values = {}
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                key, _, value = line.partition(":")
                values[key] = value.strip()
    except OSError:
        pass
    return values


def descriptors(pid):
    kinds = {}
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                target = os.readlink(f"/proc/{pid}/fd/{fd}")
            except OSError:
                continue
            kind = target.split(":")[0] if ":" in target and not target.startswith("/") else "file"
            kinds[kind] = kinds.get(kind, 0) + 1
    except OSError:
        pass
    return kinds


def run_checker(checker, list_path, args):
    command = [checker, "--all", "--format", "json", "--parallel", str(args.parallel),
               "--per-host", str(args.per_host), "--timeout", str(args.timeout), list_path]
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, F_SETPIPE_SZ, 4096)
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=write_end, stderr=subprocess.PIPE)
    os.close(write_end)
    peak_rss = peak_fds = peak_threads = 0
    deadline = start + args.run_timeout
    while True:
        ready, _, _ = select.select([read_end], [], [], 0.05)
        if ready:
            break
        status = proc_status(process.pid)
        peak_rss = max(peak_rss, int(status.get("VmRSS", "0 kB").split()[0]))
        peak_threads = max(peak_threads, int(status.get("Threads", "0")))
        peak_fds = max(peak_fds, sum(descriptors(process.pid).values()))
        if process.poll() is not None:
            break
        if time.monotonic() > deadline:
            process.kill()
            process.wait()
            raise RuntimeError(f"the run took longer than {args.run_timeout} s and was killed")
    run_seconds = time.monotonic() - start
    # The run is over and its output waits in the pipe: count what the process holds now.
    time.sleep(0.2)
    at_end = descriptors(process.pid)
    status = proc_status(process.pid)
    chunks = []
    while True:
        chunk = os.read(read_end, 65536)
        if not chunk:
            break
        chunks.append(chunk)
    os.close(read_end)
    _, stderr = process.communicate(timeout=60)
    return {
        "exit": process.returncode,
        "seconds": run_seconds,
        "results": json.loads(b"".join(chunks) or b"[]"),
        "stderr": stderr.decode(errors="replace").strip(),
        "fds_at_end": at_end,
        "peak_fds": peak_fds,
        "peak_rss_kb": max(peak_rss, int(status.get("VmHWM", "0 kB").split()[0])),
        "peak_threads": peak_threads,
    }


def check(farm, checker, count, args, folder, name):
    list_path = os.path.join(folder, f"{name}.txt")
    expected = make_list(farm, count, list_path)
    run = run_checker(checker, list_path, args)
    verdicts = {r["url"]: r["status"] for r in run["results"]}
    run["count"] = count
    run["with_verdict"] = sum(1 for url in expected if verdicts.get(url) in ("Good", "Bad"))
    run["wrong"] = sorted(url for url in expected if verdicts.get(url) != expected[url])
    run["good"] = sum(1 for v in verdicts.values() if v == "Good")
    run["bad"] = sum(1 for v in verdicts.values() if v == "Bad")
    return run


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("checker")
    parser.add_argument("--probes", type=int, default=20000)
    parser.add_argument("--baseline-probes", type=int, default=200)
    parser.add_argument("--servers", type=int, default=20, help="at most 250")
    parser.add_argument("--parallel", type=int, default=64)
    parser.add_argument("--per-host", type=int, default=4)
    parser.add_argument("--timeout", type=int, default=3, help="seconds per probe")
    parser.add_argument("--slow-ms", type=int, default=1500)
    parser.add_argument("--run-timeout", type=int, default=600)
    parser.add_argument("--lifetime", type=int, default=1200, help="seconds the farm lives")
    args = parser.parse_args()

    farm = Farm(args.servers, args.slow_ms, args.lifetime)
    with tempfile.TemporaryDirectory(prefix="tarnwick-soak-") as folder:
        before = check(farm, args.checker, args.baseline_probes, args, folder, "baseline")
        soak = check(farm, args.checker, args.probes, args, folder, "soak")
    requests, still_open, max_open = farm.snapshot()

    def fds(kinds):
        return f"{sum(kinds.values())} ({', '.join(f'{k} {v}' for k, v in sorted(kinds.items()))})"

    print(f"soak: {soak['count']} probes over {args.servers} loopback servers, 5% slow "
          f"({args.slow_ms} ms), 5% failing (half 500, half reset); parallel {args.parallel}, "
          f"per host {args.per_host}, timeout {args.timeout} s")
    print(f"  wall time            {soak['seconds']:.1f} s ({soak['count'] / soak['seconds']:.0f} probes/s)")
    print(f"  verdicts             {soak['with_verdict']} of {soak['count']} "
          f"(Good {soak['good']}, Bad {soak['bad']}), {len(soak['wrong'])} not as expected")
    print(f"  exit status          {soak['exit']} (1: some links are Bad)")
    print(f"  peak memory (RSS)    {soak['peak_rss_kb'] / 1024:.1f} MiB "
          f"(after {before['count']} probes: {before['peak_rss_kb'] / 1024:.1f} MiB)")
    print(f"  descriptors at end   after {before['count']} probes: {fds(before['fds_at_end'])}; "
          f"after {soak['count']}: {fds(soak['fds_at_end'])}")
    print(f"  descriptors at peak  {soak['peak_fds']}; threads at peak {soak['peak_threads']}")
    print(f"  farm                 requests (both runs, retries included) {sum(requests.values())} {dict(sorted(requests.items()))}; "
          f"most connections at once {max_open}; still open {still_open}")
    for url in soak["wrong"][:10]:
        print(f"  unexpected verdict: {url}")
    leak = sum(soak["fds_at_end"].values()) != sum(before["fds_at_end"].values())
    ok = (soak["with_verdict"] == soak["count"] and not soak["wrong"] and not leak
          and soak["exit"] == 1 and before["with_verdict"] == before["count"])
    print("soak: PASS" if ok else "soak: FAIL")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
