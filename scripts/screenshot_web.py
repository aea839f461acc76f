#!/usr/bin/env python3
"""A stand-in for the web in the screenshots: an HTTP proxy on loopback that answers every site
itself, as real sites answer (pages, a missing page, a page that says it is gone, a bot wall, a
login redirect, a move to the home page, a server error). `--list` prints the list file."""
import http.server
import sys

PAGES = {
    "http://www.example.org/": (200, "<title>Example Domain</title>"),
    "http://docs.example.org/guide/install": (200, "<title>Installing</title>"),
    "http://news.example.org/2019/old-story": (404, "<title>Not Found</title>"),
    "http://shop.example.com/item/42": (200, "<title>Page not found</title><h1>Sorry</h1>"),
    "http://wiki.example.com/Main_Page": (200, "<title>Main Page</title>"),
    "http://forum.example.org/thread/7": (403, "<title>Just a moment...</title>"),
    "http://intranet.example.com/reports": (500, "<title>Error</title>"),
    "http://old.example.net/archive": (410, "<title>Gone</title>"),
    "http://blog.example.net/2012/05/post": (301, "http://blog.example.net/"),
    "http://blog.example.net/": (200, "<title>Blog</title>"),
    "http://account.example.com/settings": (302, "http://account.example.com/login?next=/settings"),
    "http://account.example.com/login?next=/settings": (200, "<title>Sign in</title><form><input type=password></form>"),
    "http://mirror.example.org/releases/": (200, "<title>Releases</title>"),
}
LISTED = [u for u in PAGES if u not in ("http://blog.example.net/",
                                        "http://account.example.com/login?next=/settings")]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        status, body = PAGES.get(self.path, (404, "<title>Not Found</title>"))
        if status in (301, 302):
            self.send_response(status)
            self.send_header("Location", body)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        data = ("<!doctype html><html><head>%s</head><body></body></html>" % body).encode()
        self.send_response(status)
        if status == 403:
            self.send_header("cf-mitigated", "challenge")
            self.send_header("Server", "cloudflare")
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


if __name__ == "__main__":
    if sys.argv[1] == "--list":
        for url in LISTED:
            # The list file's own lines: " SELECTED | STATUS | URL", all ticked, Unknown.
            sys.stdout.write(" 1 | 5 | %s\r\n" % url)
        sys.exit(0)
    http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
