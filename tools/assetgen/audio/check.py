#!/usr/bin/python3
"""Check the generated sounds by decoding them with oggdec.

    /usr/bin/python3 tools/assetgen/audio/check.py --dir assets [--selftest]

Every file exists, decodes, is 44.1 kHz stereo; each music layer is exactly
round(32 * 60 / bpm * 44100) frames (within one); each loop joins cleanly; the layers of a
track grow in loudness; nothing clips; music peaks near -3 dBFS; effects at the default 0.35
effects volume sit just above the music; the smash accent on beats 12 and 28 stands at least
ACCENT_MIN_DB over a normal beat from layer 2 up (measure.accent_db); the Blaster's destruction
has its body above 80 Hz (at least BODY_MIN of its energy, measure.spectrum_body).

Loop-join bounds, per channel, with x the decoded loop of N frames:
  step:  |x[N-1] - x[0]| <= 4 * rms(first differences of x[N-64:] and x[:64]) + 0.004
         (the step across the join is no larger than the signal's own steps next to it)
  gap:   rms(x[N-882:]) >= 0.1 * median over bar starts b of rms of the 882 frames before b
         (no drop-out before the join)
  burst: rms of first differences over 441 frames centred on the join
         <= 2 * max of the same measure centred on the other bar starts (no click energy)
"""
import argparse
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

from loudness import integrated, k_weight, short_max  # noqa: E402
from measure import accent_db, spectrum_body  # noqa: E402

TEMPOS = [148, 145, 142, 160, 155, 160, 145, 160, 85, 85, 85]
EFFECT_VOLUME_DB = 20 * np.log10(0.35)
ACCENT_MIN_DB = 6.0
BODY_MIN = 0.8
DESTRUCTION = "QOV_blaster_BLAST_v3.ogg"

EFFECTS = ["Explosion.ogg", "QOV_blaster_BLAST_v3.ogg"] + \
    ["T%d_%s.ogg" % (t, k) for t in range(1, 12) for k in ("Tag", "Explosion")]
MENU = ["QOV_MENU_SLIDE.ogg", "QOV_MENU_BACK.ogg", "QOV_MENU_OPTIONS.ogg", "QOV_MENU_CREDITS.ogg",
        "QOV_MENU_TUTORIAL.ogg", "QOV_MENU_ENDLESSMODE.ogg"]
VOICES = ["Zapper_voc.ogg", "Mox-Zapper_voc.ogg", "Phaser_voc.ogg", "Master-Blaster_voc.ogg",
          "Ghost_Blaster_voc.ogg", "Bug-Blaster_voc.ogg"]
MUSIC = ["main_menu_v1.ogg"]


def layer_names():
    return ["T%d_Layer%d.ogg" % (t, l) for t in range(1, 12) for l in range(7)]


def expected_frames(bpm):
    return int(round(32 * 60.0 / bpm * 44100))


def header(path):
    """Channels and rate from the Vorbis identification header."""
    with open(path, "rb") as f:
        data = f.read(256)
    i = data.find(b"\x01vorbis")
    if i < 0:
        return None
    _, ch, rate = struct.unpack("<IBI", data[i + 7:i + 16])
    return ch, rate


def decode(path):
    p = subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", "-", path],
                       capture_output=True)
    if p.returncode != 0 or not p.stdout:
        return None
    return np.frombuffer(p.stdout, "<i2").reshape(-1, 2).T.astype(np.float64) / 32768.0


def _rms(x):
    return float(np.sqrt(np.mean(x * x))) if len(x) else 0.0


def join_metrics(x, bar_starts):
    """(step, step bound, gap ratio, burst ratio) over both channels, worst of each."""
    w = 441
    per = []
    for c in x:
        step = abs(c[-1] - c[0])
        local = np.concatenate([np.diff(c[-64:]), np.diff(c[:64])])
        bound = 4.0 * _rms(local) + 0.004
        pre = [_rms(c[b - 2 * w:b]) for b in bar_starts]
        gap = _rms(c[-2 * w:]) / max(1e-9, float(np.median(pre)))
        across = _rms(np.diff(np.concatenate([c[-(w // 2):], c[:w // 2]])))
        inner = [_rms(np.diff(c[b - w // 2:b + w // 2])) for b in bar_starts]
        per.append((step, bound, gap, across / max(1e-9, max(inner))))
    step, bound = max(((p[0], p[1]) for p in per), key=lambda sb: sb[0] / sb[1])
    return step, bound, min(p[2] for p in per), max(p[3] for p in per)


def join_ok(m):
    step, bound, gap, burst = m
    return step <= bound and gap >= 0.1 and burst <= 2.0


def bar_starts(n_frames, bpm):
    spb = 60.0 / bpm * 44100
    return [int(round(b * 4 * spb)) for b in range(1, 8)]


BAND_EDGES = [62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000]


def band_levels(x, window=None):
    """K-weighted level per octave band: the mean (window None) or the loudest window."""
    y = k_weight(x)
    n = y.shape[1]
    f = np.fft.rfftfreq(n, 1 / 44100.0)
    spec = np.fft.rfft(y, axis=-1)
    out = []
    for lo, hi in zip(BAND_EDGES, BAND_EDGES[1:]):
        z = np.fft.irfft(spec * ((f >= lo) & (f < hi)), n, axis=-1)
        e = (z * z).sum(axis=0)
        if window:
            w = int(window * 44100)
            if n > w:
                c = np.concatenate([[0.0], np.cumsum(e)])
                e = (c[w:] - c[:-w]) / w
            out.append(10 * np.log10(float(e.max()) + 1e-15))
        else:
            out.append(10 * np.log10(float(e.mean()) + 1e-15))
    return np.array(out)


def db(v):
    return 20 * np.log10(max(v, 1e-12))


def selftest():
    """The join checks must pass a wrapped loop and fail the classic faults."""
    sr = 44100
    bpm = 148
    n = expected_frames(bpm)
    rng = np.random.default_rng(1)
    spb = 60.0 / bpm * sr
    good = np.zeros(n)
    cut = np.zeros(n)
    for beat in range(0, 32, 2):
        p = int(round(beat * spb))
        m = int(spb * 3)
        k = np.arange(m)
        note = 0.3 * np.sin(2 * np.pi * 110 * k / sr + 0.7) * np.exp(-k / sr) * np.minimum(1, k / 40.0)
        idx = p + k
        good[idx % n] += note                      # tail wrapped onto the start
        keep = idx < n
        cut[idx[keep]] += note[keep]               # tail thrown away at the loop end
    good += 0.002 * rng.standard_normal(n)
    cut += 0.002 * rng.standard_normal(n)
    gap = good.copy()
    gap[-3000:] = 0.0
    click = good.copy()
    click[-1] += 0.4
    starts = bar_starts(n, bpm)
    results = {name: join_ok(join_metrics(np.vstack([s, s]), starts))
               for name, s in (("wrapped", good), ("cut tail", cut), ("gap", gap), ("click", click))}
    print("selftest:", ", ".join("%s %s" % (k, "passes" if v else "fails") for k, v in results.items()))
    joins = results["wrapped"] and not results["cut tail"] and not results["gap"] and not results["click"]
    # the accent measure: a hit per beat, twice as loud (+6 dB) on beats 12 and 28
    hits = np.zeros(n)
    for beat in range(32):
        p = int(round(beat * spb))
        k = np.arange(int(spb))
        hits[p + k] += (2.0 if beat in (12, 28) else 1.0) * 0.2 * rng.standard_normal(len(k)) * np.exp(-k / 2000.0)
    flat = 0.05 * rng.standard_normal(n)
    accented, plain = accent_db(np.vstack([hits, hits]), bpm), accent_db(np.vstack([flat, flat]), bpm)
    t = np.arange(sr) / sr
    low, body = spectrum_body(np.sin(2 * np.pi * 40 * t))[1], spectrum_body(np.sin(2 * np.pi * 200 * t))[1]
    print("selftest: accent %+.1f dB (wants +6), none %+.1f dB; energy above 80 Hz: 40 Hz tone %.2f, "
          "200 Hz tone %.2f" % (accented, plain, low, body))
    measures = abs(accented - 6.0) < 0.5 and abs(plain) < 0.5 and low < 0.05 and body > 0.95
    return joins and measures


def main():
    ap = argparse.ArgumentParser(description="check the generated sounds")
    ap.add_argument("--dir", required=True)
    ap.add_argument("--selftest", action="store_true", help="also prove the join checks catch faults")
    a = ap.parse_args()
    failures = []

    def fail(msg):
        failures.append(msg)
        print("FAIL", msg)

    if a.selftest and not selftest():
        fail("selftest: the join, accent or spectrum checks do not tell good sounds from bad ones")

    decoded = {}
    for name in layer_names() + EFFECTS + MENU + VOICES + MUSIC:
        path = os.path.join(a.dir, name)
        if not os.path.isfile(path):
            fail("%s missing" % name)
            continue
        h = header(path)
        if h != (2, 44100):
            fail("%s is %s, not 44.1 kHz stereo" % (name, h))
        x = decode(path)
        if x is None:
            fail("%s does not decode" % name)
            continue
        peak = float(np.abs(x).max())
        if peak >= 32767 / 32768.0:
            fail("%s clips (peak %.4f)" % (name, peak))
        decoded[name] = x

    print("%-6s %9s %7s %7s  %s" % ("track", "frames", "peak", "L6 lufs", "layer rms dB 0..6 | worst join step/bound gap burst"))
    music_levels = {}
    accent_rows = {}
    for t in range(1, 12):
        want = expected_frames(TEMPOS[t - 1])
        rms_db = []
        worst = None
        peaks = []
        for l in range(7):
            name = "T%d_Layer%d.ogg" % (t, l)
            x = decoded.get(name)
            if x is None:
                continue
            if abs(x.shape[1] - want) > 1:
                fail("%s has %d frames, wants %d" % (name, x.shape[1], want))
            m = join_metrics(x, bar_starts(x.shape[1], TEMPOS[t - 1]))
            if not join_ok(m):
                fail("%s loop join: step %.4f (bound %.4f) gap %.2f burst %.2f" % ((name,) + m))
            if worst is None or m[0] / m[1] > worst[0] / worst[1]:
                worst = m
            rms_db.append(db(_rms(x.ravel())))
            peaks.append(db(float(np.abs(x).max())))
            if l > 0 and len(rms_db) >= 2 and rms_db[-1] < rms_db[-2]:
                fail("%s (%.2f dB) is quieter than layer %d (%.2f dB)" % (name, rms_db[-1], l - 1, rms_db[-2]))
        if len(rms_db) != 7:
            continue
        top = max(peaks)
        if not -4.5 <= top <= -1.5:
            fail("T%d peaks at %.1f dBFS, wants about -3" % (t, top))
        music_levels[t] = integrated(decoded["T%d_Layer6.ogg" % t])
        accents = [accent_db(decoded["T%d_Layer%d.ogg" % (t, l)], TEMPOS[t - 1]) for l in range(2, 7)]
        accent_rows[t] = accents
        if min(accents) < ACCENT_MIN_DB:
            fail("T%d: the accent on beats 12 and 28 is only %+.1f dB over a normal beat (layer %d)" % (
                t, min(accents), 2 + accents.index(min(accents))))
        print("T%-5d %9d %6.1f %7.1f  %s | %.4f/%.4f %.2f %.2f" % (
            t, want, top, music_levels[t], " ".join("%5.1f" % v for v in rms_db), *worst))

    if accent_rows:
        print("accent of beats 12 and 28 over a normal beat, layers 2..6 (dB)")
        for t, row in accent_rows.items():
            print("  T%-4d %s" % (t, " ".join("%+5.1f" % v for v in row)))

    if DESTRUCTION in decoded:
        centroid, body = spectrum_body(decoded[DESTRUCTION])
        print("%s: spectral centroid %.0f Hz, %.0f %% of its energy above 80 Hz" % (
            DESTRUCTION, centroid, 100 * body))
        if body < BODY_MIN:
            fail("%s has only %.0f %% of its energy above 80 Hz" % (DESTRUCTION, 100 * body))

    if "main_menu_v1.ogg" in decoded:
        x = decoded["main_menu_v1.ogg"]
        secs_ = x.shape[1] / 44100
        pk = db(float(np.abs(x).max()))
        tail = _rms(x[:, -4410:].ravel())
        print("main_menu_v1.ogg: %.1f s, peak %.1f dBFS, %.1f LUFS, last 0.1 s rms %.1f dB" % (
            secs_, pk, integrated(x), db(tail)))
        if not 60 <= secs_ <= 95:
            fail("main_menu_v1.ogg is %.1f s long" % secs_)
        if not -4.5 <= pk <= -1.5:
            fail("main_menu_v1.ogg peaks at %.1f dBFS" % pk)
        if db(tail) > -50:
            fail("main_menu_v1.ogg does not end (last 0.1 s at %.1f dB)" % db(tail))

    if music_levels:
        # An effect at the default volume 0.35 must rise above the music where it sounds: in
        # its strongest octave band it is 1..15 dB over the loudest layer's level in that band.
        print("effects at 0.35 against the loudest layer: in-band prominence, broadband loudness")
        music_bands = {t: band_levels(decoded["T%d_Layer6.ogg" % t]) for t in music_levels}
        for name in EFFECTS + VOICES:
            x = decoded.get(name)
            if x is None:
                continue
            tracks = [int(name[1:name.index("_")])] if name.startswith("T") and name[1].isdigit() \
                else list(music_levels)
            eb = band_levels(x, 0.2) + EFFECT_VOLUME_DB
            prom = [float((eb - music_bands[t]).max()) for t in tracks]
            broad = [short_max(x) + EFFECT_VOLUME_DB - music_levels[t] for t in tracks]
            pk = db(float(np.abs(x).max()))
            print("  %-26s band %+5.1f .. %+5.1f dB  broadband %+5.1f .. %+5.1f dB  peak %5.1f dBFS  %.2f s" % (
                name, min(prom), max(prom), min(broad), max(broad), pk, x.shape[1] / 44100))
            if min(prom) < 1.0 or max(prom) > 15.0:
                fail("%s is %+.1f .. %+.1f dB against the music in its band at 0.35" % (name, min(prom), max(prom)))
            if pk > -0.5:
                fail("%s peaks at %.1f dBFS" % (name, pk))
        for name in MENU:
            x = decoded.get(name)
            if x is None:
                continue
            pk = db(float(np.abs(x).max()))
            print("  %-26s broadband %+5.1f dB  peak %5.1f dBFS  %.2f s (menu sound: softer)" % (
                name, short_max(x) + EFFECT_VOLUME_DB - np.median(list(music_levels.values())),
                pk, x.shape[1] / 44100))
            if x.shape[1] / 44100 > 1.5:
                fail("%s is not quick" % name)
            if pk > -0.5:
                fail("%s peaks at %.1f dBFS" % (name, pk))

    total = sum(os.path.getsize(os.path.join(a.dir, n)) for n in layer_names() + EFFECTS + MENU + VOICES + MUSIC
                if os.path.isfile(os.path.join(a.dir, n)))
    print("total audio size: %.1f MB" % (total / 1e6))
    if failures:
        print("%d problem(s)" % len(failures))
        return 1
    print("all sounds pass")
    return 0


if __name__ == "__main__":
    sys.exit(main())
