#!/usr/bin/env python3
"""The online service as it runs: quovana-server processes on 127.0.0.1, on
SQLite or on a PostgreSQL this script starts in a temporary folder, sent
replays the game records here and cheating ones made from them.

    service_test.py --db sqlite|postgres --server PATH --game PATH --forge PATH --work DIR

Exits 0 when every case holds, 1 otherwise, 77 when PostgreSQL cannot be
started here. Every server it starts listens on 127.0.0.1 on a port the
system picks, and is stopped at the end.
"""
import argparse
import http.client
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

ARGS = None
FAILURES = []
PROCESSES = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        FAILURES.append(what)
    return condition


# --- HTTP


class Client:
    def __init__(self, port, token=None, source=None):
        self.port, self.token, self.source = port, token, source

    def call(self, method, path, body=None, headers=None, raw=False):
        h = dict(headers or {})
        if self.token:
            h["Authorization"] = "Bearer " + self.token
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
            h.setdefault("Content-Type", "application/json")
        elif isinstance(body, str):
            body = body.encode()
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30,
                                       source_address=(self.source, 0) if self.source else None)
        try:
            try:
                c.request(method, path, body=body, headers=h)
            except (BrokenPipeError, ConnectionResetError):
                pass  # answered before the body was all sent (413): the answer is still there to read
            r = c.getresponse()
            data = r.read()
            out = data if raw else (json.loads(data) if data and r.getheader("Content-Type", "").startswith(
                "application/json") else data.decode("utf-8", "replace"))
            return r.status, out, {k.lower(): v for k, v in r.getheaders()}
        finally:
            c.close()

    def get(self, path, **kw):
        return self.call("GET", path, **kw)

    def post(self, path, body=None, **kw):
        return self.call("POST", path, body, **kw)


def new_player(port, name=None):
    status, body, _ = Client(port).post("/v1/players", {"name": name} if name else None)
    assert status == 201, (status, body)
    return body["id"], Client(port, body["token"])


def submit(client, data, key=None):
    headers = {"Content-Type": "application/octet-stream"}
    if key:
        headers["Idempotency-Key"] = key
    return client.post("/v1/scores", data, headers=headers)


def wait_verdict(port, submission, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        try:
            status, body, _ = Client(port).get("/v1/submissions/" + submission)
            if status == 200 and body["state"] != "pending":
                return body
        except OSError:
            pass
        time.sleep(0.1)
    return None


# --- processes


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Server:
    """One quovana-server process; its log goes to a file in the work folder."""
    count = 0

    def __init__(self, db, *extra, role="all", verifier=None, env=None):
        Server.count += 1
        self.name = f"server{Server.count}"
        folder = os.path.join(ARGS.work, self.name)
        os.makedirs(folder, exist_ok=True)
        self.port_file = os.path.join(folder, "port")
        self.log_path = os.path.join(folder, "log")
        command = [ARGS.server, "--listen", "127.0.0.1:0", "--port-file", self.port_file, "--role", role,
                   "--db", db, "--verifier", verifier or ARGS.game] + list(extra)
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(command, stdout=self.log, stderr=self.log, env=env)
        PROCESSES.append(self.process)
        self.port = None
        if role != "worker":
            end = time.time() + 20
            while not os.path.exists(self.port_file):
                if self.process.poll() is not None or time.time() > end:
                    raise RuntimeError(f"{self.name} did not start: " + open(self.log_path).read())
                time.sleep(0.02)
            self.port = int(open(self.port_file).read())

    def stop(self, sig=signal.SIGTERM):
        if self.process.poll() is None:
            self.process.send_signal(sig)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def text(self):
        self.log.flush()
        return open(self.log_path).read()


class Postgres:
    """A private PostgreSQL 15: initdb into a temporary folder (as the postgres
    user when run as root, since initdb refuses root), its own port and
    socket folder, stopped and removed at the end."""

    def __init__(self):
        self.bin = "/usr/lib/postgresql/15/bin"
        self.folder = tempfile.mkdtemp(prefix="quovana-pg.")
        os.chmod(self.folder, 0o755)
        self.data = os.path.join(self.folder, "data")
        self.sockets = os.path.join(self.folder, "sockets")
        os.mkdir(self.sockets)
        self.as_user = []
        if os.getuid() == 0:
            self.as_user = ["runuser", "-u", "postgres", "--"]
            shutil.chown(self.folder, "postgres")
            shutil.chown(self.sockets, "postgres")
        self.port = free_port()
        self.run("initdb", "-D", self.data, "-A", "trust", "-U", "quovana", "--no-sync", "-E", "UTF8")
        self.start()
        self.uri = f"postgresql://quovana@127.0.0.1:{self.port}/postgres"

    def run(self, tool, *args):
        subprocess.run(self.as_user + [os.path.join(self.bin, tool)] + list(args), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start(self):
        self.run("pg_ctl", "-D", self.data, "-w", "-l", os.path.join(self.folder, "log"), "-o",
                 f"-p {self.port} -k {self.sockets} -c listen_addresses=127.0.0.1 -c fsync=off "
                 f"-c max_connections=200", "start")

    def restart(self):
        self.run("pg_ctl", "-D", self.data, "-w", "-m", "fast", "restart")

    def close(self):
        try:
            self.run("pg_ctl", "-D", self.data, "-w", "-m", "immediate", "stop")
        except subprocess.CalledProcessError:
            pass
        shutil.rmtree(self.folder, ignore_errors=True)


# --- replays


def record_replays(folder, games, seed):
    """Honest replays: the build's bot plays short games and keeps each."""
    env = dict(os.environ, QUOVANA_KEEP_ALL_REPLAYS="1", SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    subprocess.run([ARGS.game, "--headless", "--autoplay", "--give-up", "--games", str(games), "--seed", str(seed),
                    "--data-dir", folder], check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    replays = os.path.join(folder, "replays")
    names = sorted(os.listdir(replays))
    return [open(os.path.join(replays, n), "rb").read() for n in names]


def forge(data, what, value):
    source = os.path.join(ARGS.work, "forge-in.qovr")
    target = os.path.join(ARGS.work, "forge-out.qovr")
    open(source, "wb").write(data)
    subprocess.run([ARGS.forge, source, target, what, str(value)], check=True)
    return open(target, "rb").read()


def claimed(data):
    source = os.path.join(ARGS.work, "forge-in.qovr")
    open(source, "wb").write(data)
    return int(subprocess.run([ARGS.forge, source, "-", "--show-score", "-"], check=True,
                              capture_output=True, text=True).stdout)


def script(name, text):
    path = os.path.join(ARGS.work, name)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)
    return path


# --- cases


def api_cases(db, honest):
    server = Server(db, "--workers", "2", "--rate-address", "0", "--rate-token", "0",
                    "--web-url", "https://play.example/quovana/")
    port = server.port
    anon = Client(port)
    print(f"-- the API ({server.name})")

    status, body, _ = anon.post("/v1/players", {"name": "  Zoë  "})
    check(status == 201 and body["name"] == "Zoë" and len(body["token"]) == 64 and body["id"],
          "a player is made with a trimmed name and a 64-digit token")
    alice_id, alice = body["id"], Client(port, body["token"])
    status, body, _ = anon.post("/v1/players")
    check(status == 201 and body["name"] == "Player " + body["id"][:4], "a player made with no name is Player ID4")
    bob_id, bob = body["id"], Client(port, body["token"])

    names = [("Ada", 200), ("Łukasz O'Brien", 200), ("田中", 200), ("a" * 16, 200), ("a" * 17, 400), ("", 400),
             ("   ", 400), ("two  spaces", 400), ("evil\u202eman", 400), ("tab\there", 400), ("<b>x</b>", 400),
             ("zero\u200bwidth", 400), ("✓", 400), ("Jose\u0301", 200), ("हिन्दी", 200), ("น้ำ", 200),
             ("\u0301abc", 400), ("a -\u0301", 400), ("١٢٣", 200), ("\ue000", 400), ("😀", 400)]
    results = [(n, bob.call("PUT", "/v1/players/me", {"name": n})[0]) for n, _ in names]
    check(all(got == want for (n, want), (_, got) in zip(names, results)), f"names allowed and refused: {results}")
    bob.call("PUT", "/v1/players/me", {"name": "Bob"})
    status, body, _ = alice.get("/v1/players/me")
    check(status == 200 and body["id"] == alice_id and body["created"].endswith("Z"), "GET /v1/players/me")

    # Every way of not being someone answers the same 401.
    forged = ["", "Bearer", "Bearer " + "0" * 64, "Bearer " + alice.token.upper(), "Bearer " + alice.token[:-1],
              "Basic " + alice.token, "Bearer " + alice.token + " "]
    answers = set()
    for value in forged:
        status, body, _ = anon.get("/v1/players/me", headers={"Authorization": value} if value else {})
        answers.add((status, json.dumps(body, sort_keys=True)))
    check(answers == {(401, json.dumps({"error": "unauthorized", "message": body["message"]}, sort_keys=True))},
          "missing, malformed and forged tokens get one 401")
    status, _, _ = submit(Client(port, "f" * 64), honest[0])
    check(status == 401, "a score sent with a forged token is 401")

    # An honest game, verified by re-simulation.
    status, body, _ = submit(alice, honest[0], key="game-1")
    check(status == 202 and body["state"] == "pending", "an honest replay is accepted as pending")
    first = body["submission"]
    verdict = wait_verdict(port, first)
    score = claimed(honest[0])
    check(verdict and verdict["state"] == "verified" and verdict["score"] == score and verdict["claimed"] == score
          and verdict["rank"] == {"all": 1, "week": 1, "day": 1}, f"it is verified at its score, rank 1: {verdict}")
    status, body, _ = submit(alice, honest[0], key="game-1")
    check(status == 200 and body["submission"] == first and body["state"] == "verified",
          "the same Idempotency-Key again answers the first submission")

    # The cheating table: each refused with the answer it deserves.
    print("-- cheating")
    cases = [
        ("a trailer's score raised, checksum mended", forge(honest[1], "--score", claimed(honest[1]) * 10),
         "rejected"),
        ("its last frames cut", forge(honest[1], "--cut", 120), "rejected"),
        ("a replay of another version", forge(honest[1], "--version", "9.9.9"), "unverifiable"),
        ("a replay of another physics build", forge(honest[1], "--physics", "000000000000"), "unverifiable"),
    ]
    for what, data, want in cases:
        status, body, _ = submit(alice, data)
        verdict = wait_verdict(port, body["submission"]) if status == 202 else None
        check(verdict and verdict["state"] == want and verdict.get("reason") and "score" not in verdict,
              f"{what}: {want} ({verdict and verdict.get('reason')})")
    status, body, _ = submit(alice, forge(honest[1], "--version", "9.9.9"))
    verdict = wait_verdict(port, body["submission"])
    check("9.9.9" in verdict["reason"] and "0.1.0" in verdict["reason"], "unverifiable names both versions")
    status, body, _ = submit(alice, honest[0])
    check(status == 200 and body["submission"] == first, "the same replay twice: the first submission, no new job")
    status, body, _ = submit(bob, honest[0])
    check(status == 409 and body["error"] == "duplicate_replay", "another player's replay re-sent: 409")
    damaged = bytearray(honest[1])
    damaged[len(damaged) // 2] ^= 0x40
    for what, data in [("a damaged replay", bytes(damaged)), ("a replay cut short", honest[1][:-9]),
                       ("not a replay", b"hello"), ("an empty body", b"")]:
        status, body, _ = submit(alice, data)
        check(status == 400 and body["error"] == "not_a_replay", f"{what}: 400 not_a_replay")
    status, body, _ = submit(alice, b"QOVR" + b"\0" * (1 << 20))
    check(status == 413 and body["error"] == "too_large", "a body over 1 MiB: 413")
    for what, text in [("malformed JSON", "{\"name\": "), ("JSON that is not an object", "[1]"),
                       ("a name that is not a string", "{\"name\": 5}")]:
        status, body, _ = alice.call("PUT", "/v1/players/me", text, headers={"Content-Type": "application/json"})
        check(status == 400 and body["error"] in ("bad_json", "bad_name"), f"{what}: 400 {body.get('error')}")
    status, body, _ = alice.post("/v1/achievements", "{\"unlocks\": [\"797632\"")
    check(status == 400 and body["error"] == "bad_json", "malformed achievements JSON: 400 bad_json")
    status, _, _ = alice.call("PUT", "/v1/players/me", "{\"name\": \"" + "x" * 20000 + "\"}")
    check(status == 413, "a JSON body over 16 KiB: 413")

    # Boards and ranks.
    print("-- boards")
    status, body, _ = bob.post("/v1/scores", honest[2], headers={"Content-Type": "application/octet-stream"})
    bob_verdict = wait_verdict(port, body["submission"])
    check(bob_verdict["state"] == "verified", "Bob's game is verified")
    time.sleep(1.1)  # past the board cache's second
    for period in ("all", "week", "day"):
        status, body, _ = anon.get(f"/v1/boards/{period}?limit=10")
        players = [r["player"] for r in body["rows"]]
        scores = [r["score"] for r in body["rows"]]
        check(status == 200 and body["total"] == 2 and sorted(players) == sorted([alice_id, bob_id])
              and scores == sorted(scores, reverse=True) and [r["rank"] for r in body["rows"]] == [1, 2],
              f"board {period}: one row per player, best first")
    status, body, _ = anon.get("/v1/boards/all?offset=1&limit=1")
    check(body["total"] == 2 and len(body["rows"]) == 1 and body["rows"][0]["rank"] == 2, "offset and limit")
    for query in ("limit=0", "limit=101", "offset=-1", "limit=x"):
        check(anon.get("/v1/boards/all?" + query)[0] == 400, f"board ?{query}: 400")
    status, body, _ = bob.get("/v1/boards/all/me?around=0")
    check(status == 200 and body["rank"] in (1, 2) and len(body["rows"]) == 1 and body["rows"][0]["player"] == bob_id,
          "a player's rank with no neighbours")
    status, body, _ = bob.get("/v1/boards/all/me?around=5")
    check(len(body["rows"]) == 2, "a player's rank with neighbours")
    _, nobody = new_player(port)
    status, body, _ = nobody.get("/v1/boards/day/me")
    check(status == 200 and body["rank"] is None and body["rows"] == [], "no row: rank null")
    status, body, _ = anon.get("/v1/players/" + alice_id)
    check(status == 200 and body["best"]["all"]["submission"] == first and body["best"]["day"]["score"] == score,
          "a player's best rows")
    row = anon.get("/v1/boards/all")[1]["rows"][0]
    status, data, headers = anon.get(row["replay"], raw=True)
    check(status == 200 and headers["content-type"] == "application/octet-stream" and data in honest,
          "a board row's replay is the file sent")
    rejected = alice.get("/v1/players/me/submissions?limit=100")[1]["submissions"]
    check(len(rejected) == 5 and rejected[-1]["submission"] == first, "a player's submissions, newest first")
    refused = [s for s in rejected if s["state"] == "rejected"][0]
    check(anon.get("/v1/replays/" + refused["submission"])[0] == 404, "a rejected submission's replay is not served")
    check(anon.get("/v1/submissions/nosuch")[0] == 404 and anon.get("/v1/players/nosuch")[0] == 404,
          "unknown ids: 404")
    check(anon.get("/v1/submissions/..%2F..%2Fetc%2Fpasswd")[0] == 404, "an id that is a path: 404")

    # Achievements.
    print("-- achievements")
    status, body, _ = alice.post("/v1/achievements", {"unlocks": ["797632"],
                                                      "progress": [{"id": "797492", "percent": 40}]})
    check(status == 200 and body["accepted"] == 2, "an achievement report is accepted")
    alice.post("/v1/achievements", {"progress": [{"id": "797492", "percent": 10}, {"id": "797632", "percent": 5}]})
    alice.post("/v1/achievements", {"unlocks": ["797632"]})
    status, body, _ = alice.get("/v1/players/me/achievements")
    got = {a["id"]: (a["percent"], a["unlocked"]) for a in body["achievements"]}
    check(got == {"797632": (100, True), "797492": (40, False)}, f"progress only grows, an unlock stays: {got}")
    for bad in ({"unlocks": ["123"]}, {"progress": [{"id": "797492", "percent": 101}]},
                {"progress": [{"id": "797492"}]}, {"unlocks": "797632"}):
        check(alice.post("/v1/achievements", bad)[0] == 400, f"achievements {json.dumps(bad)}: 400")
    status, body, _ = anon.get("/v1/achievements")
    rates = {a["id"]: a for a in body["achievements"]}
    check(status == 200 and len(rates) == 30 and rates["797632"]["unlocked"] == 1
          and abs(rates["797632"]["rate"] - 1 / body["players"]) < 1e-9 and rates["788232"]["rate"] == 0,
          "global unlock rates for all thirty")

    # Pages.
    print("-- pages")
    alice.call("PUT", "/v1/players/me", {"name": "Al & <i>"})  # refused: < and > are not allowed
    status, html, headers = anon.get("/")
    check(status == 200 and headers["content-type"].startswith("text/html") and "Zoë" in html
          and "viewport" in html, "the all-time board page")
    status, html, _ = anon.get("/scores/" + first)
    replay_url = f"http%3A%2F%2F127.0.0.1%3A{port}%2Fv1%2Freplays%2F{first}"
    check(status == 200 and f"https://play.example/quovana/?replay={replay_url}" in html,
          "a verified score's page links the browser build with ?replay=")
    check(anon.get("/scores/" + refused["submission"])[0] == 404, "no page for a rejected score")
    alice.call("PUT", "/v1/players/me", {"name": "Tom & Jerry's"})
    status, html, _ = anon.get("/players/" + alice_id)
    check(status == 200 and "Tom &amp; Jerry&#39;s" in html and "Tom & Jerry" not in html, "names are escaped")

    # Service.
    status, text, _ = anon.get("/metrics")
    check(status == 200 and "quovana_requests_total{route=\"scores\",status=\"202\"}" in text
          and "quovana_queue_depth 0" in text and "quovana_submissions{state=\"verified\"} 2" in text
          and "quovana_request_seconds_bucket" in text, "metrics: requests, queue depth, verdicts")
    check(anon.get("/healthz")[:2] == (200, "ok\n"), "healthz")
    check(alice.token not in server.text(), "no token in the log")

    # Deleting an account takes everything of it.
    status, _, _ = alice.call("DELETE", "/v1/players/me")
    check(status == 204, "DELETE /v1/players/me: 204")
    time.sleep(0.1)
    check(alice.get("/v1/players/me")[0] == 401, "the deleted player's token stops working")
    check(anon.get("/v1/submissions/" + first)[0] == 404 and anon.get("/v1/replays/" + first)[0] == 404,
          "its submissions and replays go")
    board = anon.get("/v1/boards/all")[1]
    check([r["player"] for r in board["rows"]] == [bob_id], "its board rows go")
    check(anon.get("/v1/achievements")[1]["achievements"][17]["unlocked"] == 0, "its achievements go")
    status, body, _ = submit(bob, honest[0])
    check(status == 202, "its replay may be sent again by another player")
    server.stop()


def board_cases(db):
    """Ties and one best row per player, with a stand-in verifier that agrees
    with whatever a replay claims (the real one is tested above)."""
    agree = script("agreeing-verifier", f"""#!/bin/sh
case "$1" in --version) exec {ARGS.game} --version;; esac
score=$({ARGS.forge} "$3" - --show-score -)
echo "replay: score $score, tags 1, best chain 1; 1 frames, 0.1 s of play in 0.01 s"
echo "replay: verified: the result is the recorded one"
""")
    server = Server(db, "--workers", "1", "--rate-address", "0", "--rate-token", "0", "--board-cache", "0",
                    verifier=agree)
    port = server.port
    print(f"-- ties and best rows ({server.name})")
    base = HONEST[0]

    def game(client, score, distinct):
        data = forge(forge(base, "--cut", distinct), "--score", score)  # distinct bytes, the claimed score
        status, body, _ = submit(client, data)
        assert status == 202, (status, body)
        verdict = wait_verdict(port, body["submission"])
        assert verdict["state"] == "verified", verdict
        return body["submission"]

    first_id, first = new_player(port, "First")
    second_id, second = new_player(port, "Second")
    third_id, third = new_player(port, "Third")
    a = game(first, 5000, 1)
    b = game(second, 5000, 2)
    game(first, 4000, 3)
    game(third, 7000, 4)
    c = game(third, 7000, 5)
    rows = Client(port).get("/v1/boards/all")[1]["rows"]
    check([(r["player"], r["score"]) for r in rows] == [(third_id, 7000), (first_id, 5000), (second_id, 5000)],
          "one best row per player; ties go to the earlier game")
    check(rows[1]["submission"] == a and rows[2]["submission"] == b and rows[0]["submission"] != c,
          "a player's tie with itself keeps the earlier game")
    server.stop()


def http_cases(db):
    server = Server(db, "--workers", "0", "--threads", "2", "--per-address-connections", "64",
                    "--rate-address", "20,20", "--rate-token", "5,5", "--cors-origin", "https://play.example")
    port = server.port
    print(f"-- the HTTP layer ({server.name})")

    # 200 slow clients (from other loopback addresses, 50 each) send a
    # request a byte now and then; others are still served at once.
    slow = []
    for i in range(200):
        s = socket.socket()
        s.bind((f"127.0.0.{2 + i // 50}", 0))
        s.connect(("127.0.0.1", port))
        s.sendall(b"GET /v1/boards/all HTTP/1.1\r\nHost: x\r\n")
        slow.append(s)
    stop = threading.Event()

    def trickle():
        while not stop.is_set():
            for s in slow:
                try:
                    s.send(b"X")
                except OSError:
                    pass
            stop.wait(1.0)

    t = threading.Thread(target=trickle)
    t.start()
    served = 0
    begin = time.time()
    for i in range(10):
        status, _, _ = Client(port, source="127.0.0.9").get("/healthz")
        served += status == 200
    stop.set()
    t.join()
    check(served == 10, f"200 slow clients held open: others served ({time.time() - begin:.2f} s for 10)")
    for s in slow:
        s.close()

    # 413 comes before the body is sent.
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"POST /v1/scores HTTP/1.1\r\nHost: x\r\nContent-Type: application/octet-stream\r\n"
              b"Content-Length: 2000000\r\nAuthorization: Bearer " + b"a" * 64 + b"\r\n\r\n")
    s.settimeout(5)
    try:
        head = s.recv(4096)
    except socket.timeout:
        head = b""
    s.close()
    check(head.startswith(b"HTTP/1.1 413"), "an oversize body gets 413 before it is sent")
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"POST /v1/players HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
              b"4000\r\n" + b"{" * 0x4000 + b"\r\n" + b"10\r\n" + b" " * 16 + b"\r\n0\r\n\r\n")
    s.settimeout(5)
    head = s.recv(4096)
    s.close()
    check(head.startswith(b"HTTP/1.1 413"), "a chunked body over the limit gets 413")

    # Rates: per address, then per token from many addresses.
    statuses, retry = [], None
    for i in range(30):
        status, _, headers = Client(port, source="127.0.1.1").get("/healthz")
        statuses.append(status)
        retry = retry or headers.get("retry-after")
    check(20 <= statuses.count(200) <= 22 and statuses[-1] == 429 and retry and int(retry) >= 1,
          f"per address: 20 served, then 429 with Retry-After {retry}")
    check(Client(port, source="127.0.1.2").get("/healthz")[0] == 200, "another address is still served")
    token = "b" * 64
    statuses = [Client(port, token, source=f"127.0.2.{i + 1}").get("/v1/players/me")[0] for i in range(8)]
    check(statuses[:5] == [401] * 5 and statuses[-1] == 429 and set(statuses) == {401, 429}, f"per token across addresses: {statuses}")

    # CORS for the configured origin only.
    _, _, headers = Client(port, source="127.0.3.1").get("/v1/boards/all", headers={"Origin": "https://play.example"})
    check(headers.get("access-control-allow-origin") == "https://play.example", "CORS: the configured origin")
    _, _, headers = Client(port, source="127.0.3.1").get("/v1/boards/all", headers={"Origin": "https://evil.example"})
    check("access-control-allow-origin" not in headers, "CORS: no header for another origin")
    status, _, headers = Client(port, source="127.0.3.1").call(
        "OPTIONS", "/v1/scores", headers={"Origin": "https://play.example", "Access-Control-Request-Method": "POST"})
    check(status == 204 and "Authorization" in headers.get("access-control-allow-headers", ""), "CORS preflight")
    server.stop()


def tls_case(db):
    """HTTPS in the server itself, with a certificate made for the test."""
    import ssl
    cert, key = os.path.join(ARGS.work, "cert.pem"), os.path.join(ARGS.work, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    server = Server(db, "--workers", "0", "--tls-cert", cert, "--tls-key", key)
    print(f"-- TLS ({server.name})")
    context = ssl.create_default_context(cafile=cert)
    c = http.client.HTTPSConnection("127.0.0.1", server.port, context=context, timeout=10)
    c.request("GET", "/healthz")
    r = c.getresponse()
    check(r.status == 200 and r.read() == b"ok\n", "HTTPS with the configured certificate")
    c.close()
    try:
        status = Client(server.port).get("/healthz")[0]
    except (OSError, http.client.HTTPException):
        status = None
    check(status != 200, "plain HTTP is not served on the HTTPS port")
    server.stop()


def proxy_case(db):
    """Behind a trusted proxy the limits go by the address it forwards; from
    anyone else X-Forwarded-For is ignored."""
    server = Server(db, "--workers", "0", "--rate-address", "3,3", "--trusted-proxy", "127.0.0.1")
    print(f"-- behind a proxy ({server.name})")

    def statuses(source, forwarded, n):
        return [Client(server.port, source=source).get("/healthz", headers={"X-Forwarded-For": forwarded})[0]
                for _ in range(n)]

    check(statuses("127.0.0.1", "203.0.113.7, 10.0.0.1", 4) == [200, 200, 200, 429],
          "a forwarded client is limited by its own address")
    check(statuses("127.0.0.1", "10.0.0.2", 1) == [200], "another forwarded client is served")
    check(statuses("127.0.6.1", "10.0.0.3", 4)[-1] == 429 and statuses("127.0.6.1", "10.0.0.4", 1) == [429],
          "X-Forwarded-For from an untrusted address changes nothing")
    server.stop()


def worker_killed_case(db, honest):
    """A worker dies holding a job: the lease runs out, another worker takes
    it, and the verdict and board row arrive once."""
    slow = script("slow-verifier", f"""#!/bin/sh
case "$1" in --version) exec {ARGS.game} --version;; esac
sleep 3
exec {ARGS.game} "$@"
""")
    api = Server(db, "--rate-address", "0", "--rate-token", "0", "--board-cache", "0", role="api")
    print(f"-- a worker killed mid-job ({api.name})")
    doomed = Server(db, "--lease", "4", "--workers", "1", role="worker", verifier=slow)
    pid, client = new_player(api.port)
    status, body, _ = submit(client, honest[3])
    submission = body["submission"]
    end = time.time() + 10
    while "verifying" not in doomed.text() and time.time() < end:
        time.sleep(0.05)
    time.sleep(1.0)  # inside the slow verifier now
    doomed.stop(signal.SIGKILL)
    check(Client(api.port).get("/v1/submissions/" + submission)[1]["state"] == "pending",
          "the job is still pending when its worker dies")
    rescuer = Server(db, "--lease", "30", "--workers", "1", role="worker")
    verdict = wait_verdict(api.port, submission, 60)
    check(verdict and verdict["state"] == "verified", "another worker takes the job when the lease runs out")
    time.sleep(4)  # the dead worker's verifier would have finished by now
    rows = [r for r in Client(api.port).get("/v1/boards/all")[1]["rows"] if r["player"] == pid]
    verdicts = rescuer.text().count(f"submission {submission}: ") + doomed.text().count(f"submission {submission}: ")
    check(len(rows) == 1 and verdicts == 1, f"one verdict ({verdicts}) and one board row ({len(rows)})")
    for s in (rescuer, api):
        s.stop()


def verifier_missing_case(db, honest):
    """The verifier cannot be run for a while (gone in an upgrade): the job
    waits, untried, and is verified once it can be run again."""
    path = script("vanishing-verifier", f"#!/bin/sh\nexec {ARGS.game} \"$@\"\n")
    server = Server(db, "--workers", "1", "--rate-address", "0", "--rate-token", "0", verifier=path)
    print(f"-- the verifier missing for a while ({server.name})")
    os.rename(path, path + ".away")
    _, client = new_player(server.port)
    status, body, _ = submit(client, forge(honest[2], "--start-time", 77))
    time.sleep(7)  # several tries, each a fault of the machine
    state = Client(server.port).get("/v1/submissions/" + body["submission"])[1]["state"]
    os.rename(path + ".away", path)
    verdict = wait_verdict(server.port, body["submission"], 30)
    check(state == "pending" and verdict and verdict["state"] == "verified",
          f"the job waits ({state}), then is verified ({verdict and verdict['state']})")
    server.stop()


def postgres_restart_case(pg, honest):
    """PostgreSQL restarts while submissions and reads go on: the server
    reconnects, every accepted submission gets its verdict, none twice."""
    server = Server(pg.uri, "--workers", "2", "--rate-address", "0", "--rate-token", "0")
    port = server.port
    print(f"-- PostgreSQL restarted under load ({server.name})")
    _, client = new_player(port)
    accepted, errors, stop = [], [], threading.Event()

    def load(n):
        i = 0
        while not stop.is_set():
            i += 1
            data = forge_cache[(n * 1000 + i) % len(forge_cache)]
            try:
                status, body, _ = submit(client, data, key=f"k{n}-{i}")
                if status in (200, 202):
                    accepted.append(body["submission"])
                elif status != 503:
                    errors.append(status)
                Client(port).get("/v1/boards/all")
            except OSError:
                pass
            time.sleep(0.02)

    forge_cache = [forge(honest[0], "--version", f"0.1.0-load{i}") for i in range(40)]
    threads = [threading.Thread(target=load, args=(n,)) for n in range(3)]
    for t in threads:
        t.start()
    time.sleep(1.0)
    pg.restart()
    time.sleep(1.5)
    stop.set()
    for t in threads:
        t.join()
    ids = set(accepted)
    settled = [wait_verdict(port, s, 60) for s in ids]
    check(not errors and ids and all(v and v["state"] == "unverifiable" for v in settled),
          f"{len(ids)} submissions accepted around the restart, every one settled (errors: {errors[:5]})")
    text = server.text()
    doubled = [s for s in ids if text.count(f"submission {s}: ") != 1]
    check(not doubled, f"no verdict given twice ({len(doubled)})")
    check("trying again" in text, "the server reconnected after the restart")
    server.stop()


def disk_full_case(honest):
    """The SQLite file's disk fills up: writes get a clear 503, reads go on,
    nothing is corrupted, and writes work again when space returns."""
    mount = os.path.join(ARGS.work, "small-disk")
    os.makedirs(mount, exist_ok=True)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=3m", "tmpfs", mount],
                      stderr=subprocess.DEVNULL).returncode != 0:
        print("skip the disk-full case: cannot mount a small tmpfs here")
        return
    try:
        db = os.path.join(mount, "quovana.sqlite")
        server = Server(db, "--workers", "0", "--rate-address", "0", "--rate-token", "0")
        port = server.port
        print(f"-- the SQLite disk full ({server.name})")
        _, client = new_player(port)
        st = os.statvfs(mount)
        filler = os.path.join(mount, "filler")
        with open(filler, "wb") as f:
            try:
                f.write(b"\0" * max(0, st.f_bavail * st.f_frsize - 64 * 1024))
            except OSError:
                pass
        statuses, accepted = [], []
        for i in range(200):
            status, body, headers = submit(client, forge_big(i))
            statuses.append((status, body.get("error") if isinstance(body, dict) else None, headers.get("retry-after")))
            if status == 202:
                accepted.append(body["submission"])
            if status == 503:
                break
        last = statuses[-1]
        check(last[0] == 503 and last[1] == "unavailable" and last[2], f"a full disk: 503 unavailable ({len(statuses)} sent)")
        check(Client(port).get("/v1/boards/all")[0] == 200 and Client(port).get("/healthz")[0] == 200,
              "reads go on while the disk is full")
        os.remove(filler)
        status, body, _ = submit(client, forge(honest[0], "--version", "0.1.0-after"))
        check(status == 202, "writes work again when space returns")
        check(all(Client(port).get("/v1/submissions/" + s)[0] == 200 for s in accepted + [body["submission"]]),
              "every accepted submission is still there")
        server.stop()
        result = subprocess.run(["sqlite3", db, "PRAGMA integrity_check"], capture_output=True, text=True)
        check(result.stdout.strip() == "ok", f"the database is whole: {result.stdout.strip() or result.stderr}")
    finally:
        subprocess.run(["umount", "-l", mount])


def forge_big(i):
    """A distinct replay of some size (the disk fills faster)."""
    return forge(HONEST[0], "--version", f"0.1.0-{'x' * 200}-{i}")


HONEST = []


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--db", choices=["sqlite", "postgres"], required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--forge", required=True)
    parser.add_argument("--work", required=True)
    ARGS = parser.parse_args()
    shutil.rmtree(ARGS.work, ignore_errors=True)
    os.makedirs(ARGS.work)
    pg = None
    if ARGS.db == "postgres":
        try:
            pg = Postgres()
        except (OSError, subprocess.CalledProcessError) as e:
            print(f"cannot start PostgreSQL here: {e}")
            return 77

    def database(name):
        if pg:
            return pg.uri
        return os.path.join(ARGS.work, name + ".sqlite")

    try:
        HONEST.extend(record_replays(os.path.join(ARGS.work, "recorded"), 4, 21))
        check(len(HONEST) == 4 and len({claimed(r) for r in HONEST}) == 4, "four games recorded")
        api_cases(database("api"), HONEST)
        if pg:  # one database: the next cases start from an empty one
            pg_reset(pg)
        board_cases(database("boards"))
        if pg:
            pg_reset(pg)
        http_cases(database("http"))
        tls_case(database("http"))
        proxy_case(database("http"))
        worker_killed_case(database("killed"), HONEST)
        verifier_missing_case(database("missing"), HONEST)
        if pg:
            postgres_restart_case(pg, HONEST)
        else:
            disk_full_case(HONEST)
    finally:
        for p in PROCESSES:
            if p.poll() is None:
                p.kill()
                p.wait()
        if pg:
            pg.close()
    print(f"{len(FAILURES)} failed" if FAILURES else "all passed")
    return 1 if FAILURES else 0


def pg_reset(pg):
    subprocess.run(pg.as_user + ["/usr/lib/postgresql/15/bin/psql", "-h", "127.0.0.1", "-p", str(pg.port), "-U",
                                 "quovana", "-d", "postgres", "-q", "-c",
                                 "DROP SCHEMA public CASCADE; CREATE SCHEMA public;"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    sys.exit(main())
