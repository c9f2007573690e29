#!/usr/bin/env python3
"""The Windows build's games on a real quovana-server (scripts/windows --check
runs it), read from the game's data folder and the service's API:

    service_check.py queued DATA
        exit 0 when DATA's service queue keeps a score that was not sent;
    service_check.py verified DATA URL SECONDS
        waits (at most SECONDS) until every score in DATA's queue has been
        sent and the service at URL has verified its submission, re-playing
        the replay to the same score; exit 0 then, 1 if not in time.

One line per score on standard output either way."""
import json
import sys
import time
import urllib.error
import urllib.request


def scores(data):
    try:
        with open(data + "/service-queue.json", encoding="utf-8") as f:
            entries = json.load(f)["entries"]
    except (OSError, ValueError, KeyError):
        return []
    return [e for e in entries if e.get("kind") == "score"]


def submission(url, ident):
    try:
        with urllib.request.urlopen(f"{url}/v1/submissions/{ident}", timeout=10) as r:
            return json.load(r)
    except (urllib.error.URLError, ValueError, OSError):
        return {}


def main():
    what, data = sys.argv[1], sys.argv[2]
    if what == "queued":
        waiting = [e for e in scores(data) if e.get("state") == "queued" and not e.get("submission")]
        for e in waiting:
            print(f"service: score {e.get('score')} kept in the queue, not sent")
        return 0 if waiting else 1
    url, seconds = sys.argv[3], float(sys.argv[4])
    end = time.time() + seconds
    while True:
        entries = scores(data)
        states = []
        for e in entries:
            answer = submission(url, e["submission"]) if e.get("submission") else {}
            states.append((e, answer))
        done = entries and all(a.get("state") == "verified" and a.get("score") == e.get("score") for e, a in states)
        if done or time.time() > end:
            for e, a in states:
                print(f"service: score {e.get('score')} ({e.get('state')}): submission {e.get('submission', '-')} "
                      f"{a.get('state', 'unknown')}, re-played to {a.get('score', '-')}"
                      + (f" ({a['reason']})" if a.get("reason") else ""))
            return 0 if done else 1
        time.sleep(0.5)


if __name__ == "__main__":
    sys.exit(main())
