"""Measures of the mix shared by check.py and scripts/mixcheck.

Accent: the smash lands on beats 12 and 28 of each 32-beat loop, so those beats must stand out.
A beat's level is the K-weighted mean square of the loop over that whole beat, both channels,
in dB; the accent is the mean level of beats 12 and 28 less the median level of the other 30
beats (a fill or a riser into the accent counts among the others, as a listener hears it).

Body: the Blaster's destruction must carry on small speakers, which give little below about
80 Hz. Its spectral centroid and the share of its energy above 80 Hz say where it sits.
"""
import numpy as np

from loudness import k_weight

SR = 44100
ACCENT_BEATS = (12, 28)
BODY_HZ = 80.0


def beat_levels(x, bpm, beats=32):
    """K-weighted level in dB of each beat of a loop (channels by rows)."""
    y = k_weight(np.atleast_2d(x))
    e = (y * y).mean(axis=0)
    spb = 60.0 / bpm * SR
    out = []
    for b in range(beats):
        lo, hi = int(round(b * spb)), min(len(e), int(round((b + 1) * spb)))
        out.append(10 * np.log10(float(e[lo:hi].mean()) + 1e-15) if hi > lo else -150.0)
    return np.array(out)


def accent_db(x, bpm):
    """dB by which beats 12 and 28 stand above a normal beat of the loop."""
    lv = beat_levels(x, bpm)
    accent = 10 * np.log10(np.mean([10 ** (lv[b] / 10) for b in ACCENT_BEATS]))
    others = [lv[b] for b in range(len(lv)) if b not in ACCENT_BEATS]
    return float(accent - np.median(others))


def spectrum_body(x):
    """(spectral centroid in Hz, share of the energy above BODY_HZ) of a sound."""
    m = np.atleast_2d(x).mean(axis=0)
    p = np.abs(np.fft.rfft(m)) ** 2
    f = np.fft.rfftfreq(len(m), 1.0 / SR)
    total = float(p.sum()) + 1e-30
    return float((f * p).sum() / total), float(p[f >= BODY_HZ].sum() / total)


def tag_chain(tag, interval, count=40, max_copies=None, older_db=0.0, volume=0.35):
    """A long chain: the tag sound started every `interval` seconds, as the game's players
    sound it (at most max_copies at once, the oldest halted, each older copy turned down by
    older_db whenever a new one starts). Returns (peak dBFS, envelope depth dB): the depth is
    the 90th over the 10th percentile of the 5 ms RMS envelope once the chain is under way;
    a chain that has become one continuous buzz has little depth left."""
    tag = np.atleast_2d(tag).mean(axis=0) * volume
    step = int(round(interval * SR))
    out = np.zeros(step * count + len(tag))
    voices = []                                   # [start, gain]
    for k in range(count):
        start = k * step
        voices = [v for v in voices if v[0] + len(tag) > start]
        if max_copies is not None and len(voices) >= max_copies:
            voices.pop(0)
        for v in voices:
            v[1] *= 10 ** (older_db / 20.0)
        voices.append([start, 1.0])
        nxt = start + step
        for v0, g in voices:                      # what sounds until the next start
            seg = tag[start - v0:nxt - v0]
            out[start:start + len(seg)] += g * seg
    peak = float(np.abs(out).max())
    w = int(0.005 * SR)
    body = out[step * 4:step * count]
    env = np.sqrt((body[: len(body) // w * w].reshape(-1, w) ** 2).mean(axis=1))
    lo, hi = np.percentile(env, 10), np.percentile(env, 90)
    return 20 * np.log10(max(peak, 1e-12)), float(20 * np.log10(max(hi, 1e-12) / max(lo, 1e-12)))
