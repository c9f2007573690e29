#!/usr/bin/env python3
"""Figures for the online service, side by side: one quovana-server process on
SQLite against one api and three worker processes on PostgreSQL. Prints a
Markdown table; asserts nothing.

    bench/server_bench.py BUILD_DIR [--burst N] [--threads N]

Board reads per second and p99 at 8 and 100 connections; submissions
accepted per second; verification throughput (game seconds per verifier CPU
second) and the verifier's share of the workers' CPU; the queue wait p99
under a burst of N (default 1000) submissions.
"""
import argparse
import os
import re
import subprocess
import sys
import time
import types

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "server"))
import service_test as st  # noqa: E402  (its processes, PostgreSQL and replay tools)

NO_LIMITS = ["--rate-address", "0", "--rate-token", "0", "--threads", "8"]


def cpu_seconds(pid):
    """A process's own user and system time (not its children's)."""
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def metric(port, name):
    text = st.Client(port).get("/metrics")[1]
    m = re.search(rf"^{name} ([0-9.e+]+)$", text, re.M)
    return float(m.group(1)) if m else 0.0


def load(port, connections, seconds, *rest):
    out = subprocess.run([LOAD, str(port), str(connections), str(seconds)] + list(rest), capture_output=True,
                         text=True, check=True).stdout.split()
    return dict(zip(out[0::2], out[1::2]))


def run(kind, burst):
    pg = st.Postgres() if kind == "postgres" else None
    db = pg.uri if pg else os.path.join(st.ARGS.work, f"bench-{time.time_ns()}.sqlite")
    figures = {}
    try:
        # A board of 300 players, made with a verifier that agrees with every claim.
        agree = st.script("agreeing-verifier", f"""#!/bin/sh
case "$1" in --version) echo "quovana 0.1.0"; exit 0;; esac
score=$({st.ARGS.forge} "$3" - --show-score -)
echo "replay: score $score, tags 1, best chain 1; 1 frames, 0.1 s of play in 0.01 s"
echo "replay: verified: the result is the recorded one"
""")
        seeder = st.Server(db, *NO_LIMITS, "--workers", "4", verifier=agree)
        for i in range(300):
            _, client = st.new_player(seeder.port, f"P{i}")
            st.submit(client, st.forge(st.forge(BASE, "--start-time", 1000 + i), "--score", 1000 + 37 * i))
        while metric(seeder.port, "quovana_queue_depth") > 0:
            time.sleep(0.2)
        seeder.stop()

        if pg:
            api = st.Server(db, *NO_LIMITS, role="api")
            workers = [st.Server(db, "--workers", "2", role="worker") for _ in range(3)]
        else:
            api = st.Server(db, *NO_LIMITS, "--workers", "6")
            workers = [api]
        port = api.port
        for c in (8, 100):
            r = load(port, c, 4, "GET", "/v1/boards/all?limit=50")
            figures[f"board reads/s, {c} connections"] = r["per_second"]
            figures[f"board read p99 ms, {c} connections"] = r["p99_ms"]

        # The burst: distinct honest replays (the same game, started at another time).
        _, client = st.new_player(port, "Burst")
        files = []
        for i in range(burst):
            path = os.path.join(st.ARGS.work, f"burst-{kind}-{i}.qovr")
            open(path, "wb").write(st.forge(BASE, "--start-time", 5000000 + i))
            files.append(path)
        before = {w.process.pid: (cpu_seconds(w.process.pid), child_cpu_seconds(w.process.pid)) for w in workers}
        begin = time.time()
        r = load(port, 8, 120, "POST", "/v1/scores", client.token, *files)
        figures["submissions accepted/s"] = r["per_second"]
        while metric(port, "quovana_queue_depth") > 0:
            time.sleep(0.5)
        drained = time.time() - begin
        time.sleep(0.5)
        own = sum(cpu_seconds(w.process.pid) - before[w.process.pid][0] for w in workers)
        verifier_cpu = sum(child_cpu_seconds(w.process.pid) - before[w.process.pid][1] for w in workers)
        logs = "".join(w.text() for w in workers)
        verified = len(re.findall(r": verified \d+;", logs))
        game = GAME_SECONDS * verified
        waits = sorted(float(x) for x in re.findall(r"; ([0-9.]+) s in the queue", logs))[-burst:]
        for path in files:
            os.remove(path)
        figures["verdicts (verified)"] = f"{len(waits)} ({verified}) in {drained:.1f} s"
        figures["queue wait p99 s"] = f"{waits[int(0.99 * len(waits)) - 1]:.2f}" if waits else "-"
        figures["game s verified per verifier CPU s"] = f"{game / verifier_cpu:.0f}" if verifier_cpu else "-"
        figures["verifier share of worker CPU"] = (f"{100 * verifier_cpu / (verifier_cpu + own):.1f} %"
                                                   if verifier_cpu else "-")
        for w in workers:
            w.stop()
        api.stop()
    finally:
        if pg:
            pg.close()
    return figures


def child_cpu_seconds(pid):
    """The CPU time of a process's children that it has waited for (the verifiers)."""
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[13]) + int(fields[14])) / os.sysconf("SC_CLK_TCK")


def main():
    global LOAD, BASE, GAME_SECONDS
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--burst", type=int, default=1000)
    parser.add_argument("--threads", type=int, default=16, help="HTTP threads of the api process")
    args = parser.parse_args()
    NO_LIMITS[-1] = str(args.threads)
    build = os.path.abspath(args.build)
    work = os.path.join(build, "bench-server")
    st.ARGS = types.SimpleNamespace(server=f"{build}/quovana-server", game=f"{build}/quovana",
                                    forge=f"{build}/tests/server/replay-forge", work=work)
    LOAD = f"{build}/bench/server_load"
    subprocess.run(["rm", "-rf", work])
    os.makedirs(work)
    BASE = st.record_replays(os.path.join(work, "recorded"), 1, 5)[0]
    out = subprocess.run([st.ARGS.game, "--headless", "--replay", os.path.join(work, "recorded", "replays",
                                                                                 os.listdir(os.path.join(
                                                                                     work, "recorded", "replays"))[0]),
                          "--verify", "--data-dir", os.path.join(work, "v")], capture_output=True, text=True,
                         env=dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")).stdout
    GAME_SECONDS = float(re.search(r"([0-9.]+) s of play", out).group(1))
    results = {}
    try:
        for kind in ("sqlite", "postgres"):
            results[kind] = run(kind, args.burst)
    finally:
        for p in st.PROCESSES:
            if p.poll() is None:
                p.kill()
    print(f"| figure ({os.cpu_count()} cores; a {GAME_SECONDS:.1f} s game, burst {args.burst}) "
          "| SQLite, one process (6 verifier threads) | PostgreSQL, 1 api + 3 workers (2 threads each) |")
    print("| --- | --- | --- |")
    for key in results["sqlite"]:
        print(f"| {key} | {results['sqlite'][key]} | {results['postgres'].get(key, '-')} |")


if __name__ == "__main__":
    main()
