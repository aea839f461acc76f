#!/usr/bin/env python3
"""A farm of slow HTTP or HTTPS servers on loopback for the link checker benchmarks.

Each of --servers servers (127.0.0.2, 127.0.0.3, ..., 127.0.1.1, ... on one port, or --servers
ports on 127.0.0.1 when those addresses cannot be bound) answers every request after
--latency-ms: 404 for paths under /gone/, 200 for everything else, with a tiny text body (none
for HEAD). robots.txt answers at once. Connections are kept open as real servers keep them:
HTTP/1.1 keep-alive, at most --keepalive-requests answers on one connection and closed after
--keepalive-timeout idle seconds (by default 1,000, nginx's, and 5 s, Apache's).

With --tls the servers speak HTTPS with a certificate from a private CA that the farm makes at
start (openssl; ECDSA P-256, every server's address in its subjectAltName); the CA's
certificate is written to --ca-file for the clients to trust.

A control server on 127.0.0.1 (plain HTTP) serves /lists/NAME.html (links to the URLs of
NAME.txt in --lists-dir, one a line, for checkers that take a page), /stats and /reset.
/stats counts since the last reset: requests, connections accepted (in all and at most on one
server), the most connections and requests in flight seen at once, and the seconds from the
reset to the first and to the last answer. The servers run in --workers processes. The farm
stops by itself after --lifetime seconds; on start it writes the servers' base URLs, one a
line, to --hosts-file.
"""
import argparse
import asyncio
import errno
import html
import json
import multiprocessing as mp
import os
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time


class Counters:
    """Per-server counts in shared memory: each server lives in one worker process, so its
    slots have one writer; the farm-wide in-flight count is guarded by its lock."""

    def __init__(self, count):
        self.count = count
        self.requests = mp.Array("q", count, lock=False)
        self.conns = mp.Array("q", count, lock=False)
        self.inflight = mp.Array("q", count, lock=False)
        self.max_conns = mp.Array("q", count, lock=False)
        self.max_inflight = mp.Array("q", count, lock=False)
        self.accepted = mp.Array("q", count, lock=False)
        # Per server: the time of its first and of its last answer since the reset (0: none).
        self.first_answer = mp.Array("d", count, lock=False)
        self.last_answer = mp.Array("d", count, lock=False)
        self.total = mp.Array("q", 2)  # in flight now, most at once
        self.reset_at = mp.Value("d", time.time(), lock=False)

    def reset(self):
        for i in range(self.count):
            self.requests[i] = 0
            self.accepted[i] = 0
            self.first_answer[i] = 0.0
            self.last_answer[i] = 0.0
            self.max_conns[i] = self.conns[i]
            self.max_inflight[i] = self.inflight[i]
        with self.total.get_lock():
            self.total[1] = self.total[0]
        self.reset_at.value = time.time()

    def answered(self, index):
        now = time.time()
        if not self.first_answer[index]:
            self.first_answer[index] = now
        self.last_answer[index] = now

    def add_inflight(self, delta):
        with self.total.get_lock():
            self.total[0] += delta
            self.total[1] = max(self.total[1], self.total[0])

    def as_json(self):
        firsts = [t for t in self.first_answer if t]
        lasts = [t for t in self.last_answer if t]
        since = self.reset_at.value
        return json.dumps({
            "requests": sum(self.requests),
            "accepted": sum(self.accepted),
            "max_accepted_per_host": max(self.accepted),
            "max_conns_per_host": max(self.max_conns),
            "max_inflight_per_host": max(self.max_inflight),
            "max_total_inflight": self.total[1],
            "first_answer_s": round(min(firsts) - since, 4) if firsts else None,
            "last_answer_s": round(max(lasts) - since, 4) if lasts else None,
        })


async def read_request(reader, idle_timeout=None):
    """Returns (method, path, keep_alive) or None at the end of the connection (or after
    idle_timeout seconds without a request)."""
    try:
        head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), idle_timeout)
    except (asyncio.IncompleteReadError, asyncio.LimitOverrunError, asyncio.TimeoutError,
            ConnectionError, ssl.SSLError):
        return None
    lines = head.decode("latin-1").split("\r\n")
    parts = lines[0].split(" ")
    if len(parts) < 3:
        return None
    method, path, version = parts[0], parts[1], parts[2]
    headers = {}
    for line in lines[1:]:
        if ":" in line:
            key, value = line.split(":", 1)
            headers[key.strip().lower()] = value.strip().lower()
    length = int(headers.get("content-length", "0") or "0")
    if length:
        await reader.readexactly(length)
    connection = headers.get("connection", "")
    keep_alive = connection != "close" and (version == "HTTP/1.1" or connection == "keep-alive")
    return method, path, keep_alive


def response(status, reason, body, content_type, head, keep_alive, keep_alive_header=""):
    lines = [
        f"HTTP/1.1 {status} {reason}",
        f"Content-Type: {content_type}",
        f"Content-Length: {len(body)}",
        "Connection: " + ("keep-alive" if keep_alive else "close"),
    ]
    if keep_alive and keep_alive_header:
        lines.append("Keep-Alive: " + keep_alive_header)
    lines += ["", ""]
    return "\r\n".join(lines).encode("latin-1") + (b"" if head else body)


def make_slow_handler(index, counters, latency, keepalive, page=(b"ok\n", "text/plain")):
    max_requests, idle_timeout = keepalive
    page_body, page_type = page
    keep_alive_header = f"timeout={idle_timeout:g}, max={max_requests}"

    async def handle(reader, writer):
        counters.accepted[index] += 1
        counters.conns[index] += 1
        counters.max_conns[index] = max(counters.max_conns[index], counters.conns[index])
        served = 0
        try:
            while True:
                request = await read_request(reader, idle_timeout)
                if request is None:
                    break
                method, path, keep_alive = request
                served += 1
                keep_alive = keep_alive and served < max_requests
                head = method == "HEAD"
                if path == "/robots.txt":
                    writer.write(response(200, "OK", b"User-agent: *\nAllow: /\n",
                                          "text/plain", head, keep_alive, keep_alive_header))
                else:
                    counters.requests[index] += 1
                    counters.inflight[index] += 1
                    counters.add_inflight(1)
                    counters.max_inflight[index] = max(counters.max_inflight[index],
                                                       counters.inflight[index])
                    try:
                        await asyncio.sleep(latency)
                    finally:
                        counters.inflight[index] -= 1
                        counters.add_inflight(-1)
                    if path.startswith("/gone/"):
                        writer.write(response(404, "Not Found", b"gone\n", "text/plain", head,
                                              keep_alive, keep_alive_header))
                    else:
                        writer.write(response(200, "OK", page_body, page_type, head,
                                              keep_alive, keep_alive_header))
                    counters.answered(index)
                await writer.drain()
                if not keep_alive:
                    break
        except (ConnectionError, ssl.SSLError):
            pass
        finally:
            counters.conns[index] -= 1
            writer.close()
    return handle


def make_control_handler(counters, lists_dir):
    async def handle(reader, writer):
        try:
            request = await read_request(reader)
            if request is None:
                return
            method, path, _ = request
            name = path[len("/lists/"):-len(".html")] if path.startswith("/lists/") else ""
            if name and path.endswith(".html") and name.replace("-", "").isalnum():
                with open(os.path.join(lists_dir, name + ".txt"), encoding="utf-8") as f:
                    urls = [line.strip() for line in f if line.strip()]
                body = "<!DOCTYPE html><html><head><title>links</title></head><body>\n"
                body += "".join(f'<a href="{html.escape(u)}">{html.escape(u)}</a><br>\n'
                                for u in urls)
                body += "</body></html>\n"
                writer.write(response(200, "OK", body.encode("utf-8"), "text/html",
                                      method == "HEAD", False))
            elif path == "/stats":
                writer.write(response(200, "OK", counters.as_json().encode(),
                                      "application/json", False, False))
            elif path == "/reset":
                counters.reset()
                writer.write(response(200, "OK", b"reset\n", "text/plain", False, False))
            else:
                writer.write(response(404, "Not Found", b"", "text/plain", False, False))
            await writer.drain()
        except ConnectionError:
            pass
        finally:
            writer.close()
    return handle


def can_bind(host, port):
    with socket.socket() as probe:
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            probe.bind((host, port))
            return True
        except OSError as error:
            if error.errno == errno.EADDRINUSE:
                # Another farm (or anything else) has the port: say so rather than fall back
                # onto ports of 127.0.0.1 that may be just as busy.
                sys.exit(f"loopback farm: {host}:{port} is in use; give another --port")
            return False


def loopback_address(i):
    """The i-th farm address: 127.0.0.2, ..., 127.0.0.254, 127.0.1.1, ... (no .0, no .255)."""
    third, fourth = divmod(i + 1, 254)
    return f"127.0.{third}.{fourth + 1}"


def addresses(args):
    """(host, port) of each server: 127.0.0.2, 127.0.0.3, ... on one port where loopback
    takes those addresses, else one port each on 127.0.0.1."""
    if can_bind("127.0.0.2", args.port):
        return [(loopback_address(i), args.port) for i in range(args.servers)]
    return [("127.0.0.1", args.port + 1 + i) for i in range(args.servers)]


def make_certificates(places, folder, ca_file):
    """A private CA and one server certificate for every farm address, made with openssl.
    Returns (certificate chain, key) of the servers; the CA's certificate goes to ca_file."""
    def openssl(*arguments):
        subprocess.run(["openssl", *arguments], check=True, capture_output=True)

    ca_key, ca_cert = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr = os.path.join(folder, "server.key"), os.path.join(folder, "server.csr")
    cert, ext = os.path.join(folder, "server.pem"), os.path.join(folder, "server.ext")
    curve = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *curve, "-keyout", ca_key, "-out", ca_cert, "-days", "2",
            "-subj", "/CN=Tarnwick loopback farm CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", *curve, "-keyout", key, "-out", csr, "-subj", "/CN=loopback farm")
    names = sorted({host for host, _ in places}) + ["127.0.0.1"]
    with open(ext, "w", encoding="utf-8") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=serverAuth\nsubjectAltName=DNS:localhost,"
                + ",".join(f"IP:{n}" for n in dict.fromkeys(names)) + "\n")
    openssl("x509", "-req", "-in", csr, "-CA", ca_cert, "-CAkey", ca_key, "-CAcreateserial",
            "-out", cert, "-days", "2", "-extfile", ext)
    with open(ca_cert, "rb") as src, open(ca_file, "wb") as dst:
        dst.write(src.read())
    return cert, key


def server_tls_context(chain):
    if chain is None:
        return None
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(*chain)
    return context


def worker(indexes, places, counters, latency, keepalive, chain, ready, deadline, page):
    """Serves the servers `indexes` until the parent ends it or the deadline passes."""
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    tls = server_tls_context(chain)

    async def serve():
        servers = []
        for i in indexes:
            host, port = places[i]
            servers.append(await asyncio.start_server(
                make_slow_handler(i, counters, latency, keepalive, page), host, port,
                backlog=4096,
                reuse_address=True, ssl=tls))
        ready.release()
        await asyncio.sleep(max(0.0, deadline - time.time()))

    asyncio.run(serve())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--servers", type=int, default=50)
    parser.add_argument("--workers", type=int, default=10)
    parser.add_argument("--port", type=int, default=18080)
    parser.add_argument("--control-port", type=int, default=18079)
    parser.add_argument("--latency-ms", type=float, default=50)
    parser.add_argument("--lifetime", type=float, default=900)
    parser.add_argument("--lists-dir", default=".")
    parser.add_argument("--hosts-file", required=True)
    parser.add_argument("--keepalive-requests", type=int, default=1000)
    parser.add_argument("--keepalive-timeout", type=float, default=5)
    parser.add_argument("--tls", action="store_true", help="serve HTTPS (a private CA)")
    parser.add_argument("--ca-file", help="where --tls writes the CA's certificate")
    parser.add_argument("--page", help="a file whose bytes every good URL answers with "
                        "(default: \"ok\" and a newline)")
    parser.add_argument("--page-type", default="text/plain", help="the Content-Type of --page")
    args = parser.parse_args()
    if args.tls and not args.ca_file:
        parser.error("--tls needs --ca-file")

    deadline = time.time() + args.lifetime
    counters = Counters(args.servers)
    places = addresses(args)
    keepalive = (max(1, args.keepalive_requests), args.keepalive_timeout)
    page = (b"ok\n", "text/plain")
    if args.page:
        with open(args.page, "rb") as f:
            page = (f.read(), args.page_type)
    certificates = tempfile.TemporaryDirectory(prefix="farm-tls-")
    chain = make_certificates(places, certificates.name, args.ca_file) if args.tls else None
    # Several processes, so that the farm answers far faster than any checker asks.
    workers = max(1, min(args.workers, args.servers))
    ready = mp.Semaphore(0)
    processes = []
    for w in range(workers):
        indexes = list(range(w, args.servers, workers))
        process = mp.Process(target=worker, daemon=True,
                             args=(indexes, places, counters, args.latency_ms / 1000,
                                   keepalive, chain, ready, deadline, page))
        process.start()
        processes.append(process)
    for _ in processes:
        if not ready.acquire(timeout=10):
            sys.exit("loopback farm: a worker did not start")
    asyncio.run(control(args, counters, places, deadline))
    for process in processes:
        process.terminate()
        process.join(5)
    certificates.cleanup()


async def control(args, counters, places, deadline):
    server = await asyncio.start_server(make_control_handler(counters, args.lists_dir),
                                        "127.0.0.1", args.control_port, reuse_address=True)
    with open(args.hosts_file, "w", encoding="utf-8") as f:
        scheme = "https" if args.tls else "http"
        f.write("".join(f"{scheme}://{host}:{port}\n" for host, port in places))
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    try:
        await asyncio.wait_for(stop.wait(), timeout=max(0.0, deadline - time.time()))
    except asyncio.TimeoutError:
        print("loopback farm: lifetime over, stopping", file=sys.stderr)
    server.close()


if __name__ == "__main__":
    main()
