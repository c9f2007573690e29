"""Perceived level, close to the broadcast K-weighted loudness: a high-pass at 38 Hz and a
+4 dB shelf above 1.7 kHz, then mean square over both channels (LUFS-like dB)."""
import math

import numpy as np

from dsp import SR, hp_resp, shelf_resp


def k_weight(x):
    x = np.atleast_2d(x)
    n = x.shape[-1]
    f = np.fft.rfftfreq(n, 1.0 / SR)
    resp = hp_resp(38.0, 2)(f) * shelf_resp(1700.0, 4.0)(f)
    return np.fft.irfft(np.fft.rfft(x, axis=-1) * resp, n, axis=-1)


def _lufs(ms):
    return -0.691 + 10.0 * math.log10(max(ms, 1e-12))


def integrated(x):
    """Whole-signal loudness (for music loops)."""
    y = k_weight(x)
    return _lufs(float(np.sum(np.mean(y * y, axis=-1))) * 2.0 / max(1, y.shape[0]))


def short_max(x, window=0.2):
    """Loudest window of `window` seconds (for short effects)."""
    y = k_weight(x)
    e = np.sum(y * y, axis=0) * 2.0 / y.shape[0]
    w = max(1, int(window * SR))
    if len(e) < w:
        e = np.concatenate([e, np.zeros(w - len(e))])
    c = np.concatenate([[0.0], np.cumsum(e)])
    means = (c[w:] - c[:-w]) / w
    return _lufs(float(means.max()))
