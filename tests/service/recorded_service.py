#!/usr/bin/env python3
"""Recorded answers of the online service on 127.0.0.1 (a free port, printed
on the first line): enough for the game's dashboard to have something to
show in screenshots, and, with --delay MS, a service that answers slowly
for the frame-time bench. Not the service: nothing is verified or kept.
A few paths outside the API serve the transports' own checks
(tests/service/TransportCases.cpp): /echo, /big, /slow, /retry, /redirect;
--tls CERT KEY serves https."""
import argparse
import json
import ssl
import sys
import time
from urllib.parse import parse_qs, urlsplit
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

NAMES = ["NOVA", "Kestrel", "jun-ho", "Lumen", "ZAPPER", "Mireille", "Ostara", "Quill", "Brakka", "Ysolde",
         "Tamsin", "Oriel"]


def row(rank, score, player=None, name=None):
    player = player or "p%d" % rank
    return {"rank": rank, "player": player, "name": name or NAMES[(rank - 1) % len(NAMES)], "score": score,
            "submission": "s%d" % rank, "replay": "/v1/replays/s%d" % rank, "at": "2027-01-04T05:00:00Z"}


def board(name):
    scale = {"day": 1, "week": 3, "all": 9}[name]
    rows = [row(k, (13 - k) * 411_237 * scale) for k in range(1, 11)]
    return {"board": name, "total": 40 * scale, "rows": rows}


def around(name):
    scale = {"day": 1, "week": 3, "all": 9}[name]
    me = {"day": 4, "week": 12, "all": 27}[name]
    rows = []
    for k in range(me - 3, me + 4):
        rows.append(row(k, (60 - k) * 97_113 * scale, "me" if k == me else None, "ACE PILOT" if k == me else None))
    return {"board": name, "total": 40 * scale, "rank": me, "rows": rows}


SUBMISSIONS = {"submissions": [
    {"submission": "s91", "player": "me", "state": "pending", "claimed": 2_412_900, "received": "2027-01-04T06:01:00Z"},
    {"submission": "s90", "player": "me", "state": "verified", "claimed": 8_220_113, "score": 8_220_113,
     "received": "2027-01-04T05:40:00Z", "rank": {"all": 27, "week": 12, "day": 4}},
    {"submission": "s88", "player": "me", "state": "rejected", "claimed": 99_000_000,
     "reason": "the replay ends with 1,204,331, not 99,000,000", "received": "2027-01-04T05:10:00Z"},
]}

RATES = {"players": 120, "achievements": [
    {"id": str(i), "unlocked": (i * 37) % 120, "rate": ((i * 37) % 120) / 120.0}
    for i in [788232, 797432, 797472] + list(range(797492, 797762, 10))]}


class Handler(BaseHTTPRequestHandler):
    delay = 0.0

    def log_message(self, *args):
        pass

    def send(self, status, body):
        time.sleep(self.delay)
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def read_body(self):
        return self.rfile.read(int(self.headers.get("Content-Length") or 0))

    def send_bytes(self, status, data, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def transport_check(self):
        """The transports' checks; False for any other path."""
        url = urlsplit(self.path)
        query = {k: v[0] for k, v in parse_qs(url.query).items()}
        if url.path == "/echo":
            # What arrived: the method, one header and the body as sent.
            head = "%s\n%s\n" % (self.command, self.headers.get("X-Quovana-Check", ""))
            self.send_bytes(200, head.encode() + self.read_body())
        elif url.path == "/big":
            self.send_bytes(200, b"q" * int(query.get("bytes", "0")))
        elif url.path == "/slow":
            time.sleep(int(query.get("ms", "0")) / 1000.0)
            try:
                self.send_bytes(200, b"late")
            except (BrokenPipeError, ConnectionResetError):
                pass  # the client gave up waiting, as it should
        elif url.path == "/retry":
            self.send_bytes(429, b'{"error": "rate_limited"}', [("Retry-After", "7")])
        elif url.path == "/redirect":
            self.send_bytes(302, b"", [("Location", "/v1/players/me")])
        else:
            return False
        return True

    def do_GET(self):
        if self.transport_check():
            return
        path = self.path.split("?")[0]
        parts = path.strip("/").split("/")
        if path == "/v1/players/me":
            return self.send(200, {"id": "me", "name": "ACE PILOT", "created": "2027-01-01T00:00:00Z"})
        if path == "/v1/players/me/submissions":
            return self.send(200, SUBMISSIONS)
        if path == "/v1/achievements":
            return self.send(200, RATES)
        if len(parts) == 3 and parts[:2] == ["v1", "boards"] and parts[2] in ("day", "week", "all"):
            return self.send(200, board(parts[2]))
        if len(parts) == 4 and parts[:2] == ["v1", "boards"] and parts[3] == "me":
            return self.send(200, around(parts[2]))
        self.send(404, {"error": "not_found", "message": "no such thing"})

    def do_POST(self):
        if self.transport_check():
            return
        self.read_body()
        if self.path == "/v1/players":
            return self.send(201, {"id": "me", "token": "0" * 64, "name": "ACE PILOT"})
        if self.path == "/v1/scores":
            return self.send(202, {"submission": "s92", "state": "pending"})
        if self.path == "/v1/achievements":
            return self.send(200, {"accepted": 0})
        self.send(404, {"error": "not_found", "message": "no such thing"})

    def do_DELETE(self):
        if not self.transport_check():
            self.send(404, {"error": "not_found", "message": "no such thing"})

    def do_PUT(self):
        if self.transport_check():
            return
        body = json.loads(self.read_body() or b"{}")
        self.send(200, {"id": "me", "name": body.get("name", "")})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--delay", type=float, default=0, help="milliseconds before every answer")
    parser.add_argument("--seconds", type=float, default=600, help="stops by itself after this long")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"), help="serve https with this certificate")
    args = parser.parse_args()
    Handler.delay = args.delay / 1000.0
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*args.tls)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.timeout = 0.5
    end = time.time() + args.seconds
    while time.time() < end:
        server.handle_request()


if __name__ == "__main__":
    sys.exit(main())
