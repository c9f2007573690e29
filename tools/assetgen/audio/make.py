#!/usr/bin/python3
"""Make every sound the game plays: 77 music layers, effects, menu music and voices.

    /usr/bin/python3 tools/assetgen/audio/make.py --out assets [--jobs N] [--only NAME...]

Deterministic: seeded noise, fixed Ogg serial numbers, no time stamps. Same bytes every run.
"""
import argparse
import multiprocessing
import os
import subprocess
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

QUALITY = "3"


DECODED_PEAK = 0.92           # -0.7 dBFS: headroom for the codec's overshoot


def decoded_peak(path):
    p = subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", "-", path],
                       capture_output=True, check=True)
    return float(np.abs(np.frombuffer(p.stdout, "<i2")).max()) / 32768.0


def encode(path, x, quality=QUALITY):
    """Write a stereo float signal as 16-bit Ogg Vorbis with a serial derived from the name;
    if the decoded result would come too close to full scale, turn it down and encode again."""
    if x.ndim == 1:
        x = np.vstack([x, x])
    peak = float(np.abs(x).max())
    if peak > 0.999:
        raise ValueError("%s would clip (peak %.3f)" % (path, peak))
    serial = zlib.crc32(os.path.basename(path).encode()) & 0x7FFFFFFF
    tmp = path + ".part"
    for _ in range(8):
        pcm = np.round(x.T * 32767.0).astype("<i2").tobytes()
        subprocess.run(["oggenc", "-Q", "-r", "-B", "16", "-C", "2", "-R", "44100",
                        "--raw-endianness", "0", "-q", quality, "--serial", str(serial), "-o", tmp, "-"],
                       input=pcm, check=True)
        dp = decoded_peak(tmp)
        if dp <= DECODED_PEAK:
            break
        # a clamped decode hides how far over it went: back off harder then
        x = x * (0.8 if dp >= 0.999 else DECODED_PEAK * 0.98 / dp)
    os.replace(tmp, path)


def job_track(out, number):
    from tracks import make_song
    song = make_song(number)
    names = []
    for layer, mix in enumerate(song.layers()):
        name = "T%d_Layer%d.ogg" % (number, layer)
        encode(os.path.join(out, name), mix)
        names.append(name)
    return names


def job_effects(out, group):
    import effects
    names = []
    for name, sig in effects.GROUPS[group]():
        encode(os.path.join(out, name), sig)
        names.append(name)
    return names


def run_job(args):
    kind, out, arg = args
    t = time.time()
    np.seterr(all="ignore")
    names = job_track(out, arg) if kind == "track" else job_effects(out, arg)
    return kind, arg, names, time.time() - t


def all_jobs(out):
    # longest first: the three 85 bpm tracks have the longest loops
    tracks = [9, 10, 11, 1, 2, 3, 4, 5, 6, 7, 8]
    import effects
    groups = sorted(effects.GROUPS, key=lambda g: g != "menu_music")
    return [("effects", out, groups[0])] + [("track", out, t) for t in tracks] + \
        [("effects", out, g) for g in groups[1:]]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    ap.add_argument("--out", required=True, help="asset folder to write into")
    ap.add_argument("--jobs", type=int, default=max(1, os.cpu_count() or 1))
    ap.add_argument("--only", nargs="*", help="job names: T1..T11 or an effects group")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    jobs = all_jobs(a.out)
    if a.only:
        want = set(a.only)
        known = {("T%d" % j[2] if j[0] == "track" else j[2]) for j in jobs}
        if want - known:
            ap.error("unknown job(s) %s; known: %s" % (", ".join(sorted(want - known)),
                                                      ", ".join(sorted(known))))
        jobs = [j for j in jobs if ("T%d" % j[2] if j[0] == "track" else j[2]) in want]
    t0 = time.time()
    with multiprocessing.Pool(min(a.jobs, len(jobs))) as pool:
        for kind, arg, names, dt in pool.imap_unordered(run_job, jobs):
            label = "T%d" % arg if kind == "track" else arg
            print("%-10s %5.1fs  %d files" % (label, dt, len(names)), flush=True)
    print("done in %.1fs" % (time.time() - t0))


if __name__ == "__main__":
    main()
