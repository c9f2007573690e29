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
