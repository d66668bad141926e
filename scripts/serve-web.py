#!/usr/bin/env python3
"""Serves the web build (build-web/) over HTTP: serve-web.py [--host H] [--port P] [DIR]."""
import argparse
import functools
import http.server

parser = argparse.ArgumentParser(description=__doc__)
parser.add_argument("--host", default="127.0.0.1", help="0.0.0.0 lets a phone on the same network in")
parser.add_argument("--port", type=int, default=8080, help="0 picks a free one")
parser.add_argument("dir", nargs="?", default="build-web")
args = parser.parse_args()


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".html": "text/html; charset=utf-8",
    }

    def end_headers(self):
        # A new build shows at the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


server = http.server.ThreadingHTTPServer((args.host, args.port), functools.partial(Handler, directory=args.dir))
host, port = server.server_address[:2]
shown = "localhost" if args.host in ("127.0.0.1", "localhost") else host
print(f"Top Corner on http://{shown}:{port}/  (Ctrl-C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
