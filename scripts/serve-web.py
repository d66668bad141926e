#!/usr/bin/env python3
"""Serves the web build (build-web/) over HTTP: serve-web.py [--host H] [--port P] [DIR]."""
import argparse
import functools
import http.server
import socket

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
port = server.server_address[1]
if args.host in ("0.0.0.0", ""):
    # Open to the network: the addresses a phone nearby can use.
    names = sorted({a for a in socket.gethostbyname_ex(socket.gethostname())[2] if not a.startswith("127.")})
    hosts = names or ["<this machine's address>"]
else:
    hosts = ["localhost" if args.host == "127.0.0.1" else args.host]
for host in hosts:
    print(f"Top Corner on http://{host}:{port}/  (Ctrl-C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
