"""Signal primitives: oscillators, envelopes, filters, effects, and a wrapping canvas.

Everything is float64 at 44.1 kHz. Static processing of a loop is done in the frequency
domain over the loop length, which gives the steady-state (wrapped) result directly:
reverb and echo tails that run past the loop end land on its start.
"""
import math

import numpy as np

SR = 44100


def hz(midi):
    return 440.0 * 2.0 ** ((midi - 69.0) / 12.0)


def secs(n):
    return int(round(n * SR))


# ---------------------------------------------------------------- oscillators

def _freq_array(freq, n):
    if np.ndim(freq) == 0:
        return np.full(n, float(freq))
    f = np.asarray(freq, dtype=float)
    if len(f) < n:
        f = np.concatenate([f, np.full(n - len(f), f[-1] if len(f) else 0.0)])
    return f[:n]


def phase(freq, n, ph0=0.0):
    """Phase in cycles [0, 1) for a constant or per-sample frequency."""
    if np.ndim(freq) == 0:
        return (ph0 + np.arange(n) * (float(freq) / SR)) % 1.0
    inc = _freq_array(freq, n) / SR
    p = np.cumsum(inc)
    p -= inc[0]
    p += ph0
    return p % 1.0


def _blep(t, dt):
    """PolyBLEP residual of a unit step at phase 0."""
    out = np.zeros_like(t)
    m = t < dt
    x = t[m] / dt[m]
    out[m] = x + x - x * x - 1.0
    m = t > 1.0 - dt
    x = (t[m] - 1.0) / dt[m]
    out[m] = x * x + x + x + 1.0
    return out


def saw(freq, n, ph0=0.0):
    f = _freq_array(freq, n)
    t = phase(f, n, ph0)
    dt = np.clip(np.abs(f) / SR, 1e-9, 0.5)
    return 2.0 * t - 1.0 - _blep(t, dt)


def pulse(freq, n, width=0.5, ph0=0.0):
    f = _freq_array(freq, n)
    t = phase(f, n, ph0)
    dt = np.clip(np.abs(f) / SR, 1e-9, 0.5)
    w = np.broadcast_to(np.asarray(width, dtype=float), (n,))
    y = np.where(t < w, 1.0, -1.0)
    y += _blep(t, dt)
    y -= _blep((t - w) % 1.0, dt)
    return y - (2.0 * w - 1.0)


def tri(freq, n, ph0=0.0):
    t = phase(freq, n, ph0 + 0.25)
    return 4.0 * np.abs(t - 0.5) - 1.0


def sine(freq, n, ph0=0.0):
    return np.sin(2.0 * np.pi * phase(freq, n, ph0))


def osc(kind, freq, n, ph0=0.0, width=0.5):
    if kind == "saw":
        return saw(freq, n, ph0)
    if kind == "square":
        return pulse(freq, n, 0.5, ph0)
    if kind == "pulse":
        return pulse(freq, n, width, ph0)
    if kind == "tri":
        return tri(freq, n, ph0)
    if kind == "sine":
        return sine(freq, n, ph0)
    raise ValueError(kind)


def lfsr_noise(n, period, rng, short=False):
    """1-bit noise held for `period` samples, like an 8-bit sound chip's noise channel."""
    period = max(1, int(period))
    steps = n // period + 2
    if short:
        pattern = np.where(rng.random(93) < 0.5, 1.0, -1.0)
        bits = np.resize(pattern, steps)
    else:
        bits = np.where(rng.random(steps) < 0.5, 1.0, -1.0)
    return np.repeat(bits, period)[:n]


# ---------------------------------------------------------------- envelopes

def tvec(n):
    return np.arange(n) / SR


def adsr(n, gate, a=0.005, d=0.1, s=0.7, r=0.1):
    """Linear attack, exponential decay to sustain, exponential release after `gate` samples."""
    t = tvec(n)
    a = max(a, 0.0015)
    d = max(d, 1e-4)
    r = max(r, 1e-3)
    env = np.where(t < a, t / a, s + (1.0 - s) * np.exp(-(np.maximum(t - a, 0)) / d))
    g = gate / SR
    vg = g / a if g < a else s + (1.0 - s) * math.exp(-(g - a) / d)
    rel = t >= g
    env[rel] = vg * np.exp(-(t[rel] - g) / r)
    return fade_out(env, 0.003)


def perc(n, decay, attack=0.001):
    t = tvec(n)
    env = np.exp(-t / decay)
    na = max(1, secs(attack))
    env[:na] *= np.linspace(0.0, 1.0, na, endpoint=False)
    return fade_out(env, 0.003)


def fade_out(x, seconds):
    m = min(len(x), max(1, secs(seconds)))
    x = x.copy()
    x[-m:] *= np.linspace(1.0, 0.0, m)
    return x


def fade_in(x, seconds):
    m = min(x.shape[-1], max(1, secs(seconds)))
    x = x.copy()
    x[..., :m] *= np.linspace(0.0, 1.0, m)
    return x


# ---------------------------------------------------------------- filters

def svf(x, fc, q=0.707, mode="lp"):
    """Topology-preserving state-variable filter with per-sample cutoff."""
    n = len(x)
    fcv = np.clip(np.broadcast_to(np.asarray(fc, dtype=float), (n,)), 15.0, SR * 0.45)
    g = np.tan(np.pi * fcv / SR)
    k = 1.0 / max(q, 0.05)
    a1 = 1.0 / (1.0 + g * (g + k))
    a2 = g * a1
    xs = x.tolist()
    a1s = a1.tolist()
    a2s = a2.tolist()
    gs = g.tolist()
    out = [0.0] * n
    ic1 = 0.0
    ic2 = 0.0
    if mode == "lp":
        for i in range(n):
            v3 = xs[i] - ic2
            v1 = a1s[i] * ic1 + a2s[i] * v3
            v2 = ic2 + gs[i] * v1
            ic1 = 2.0 * v1 - ic1
            ic2 = 2.0 * v2 - ic2
            out[i] = v2
    elif mode == "bp":
        for i in range(n):
            v3 = xs[i] - ic2
            v1 = a1s[i] * ic1 + a2s[i] * v3
            v2 = ic2 + gs[i] * v1
            ic1 = 2.0 * v1 - ic1
            ic2 = 2.0 * v2 - ic2
            out[i] = v1
    else:
        for i in range(n):
            x0 = xs[i]
            v3 = x0 - ic2
            v1 = a1s[i] * ic1 + a2s[i] * v3
            v2 = ic2 + gs[i] * v1
            ic1 = 2.0 * v1 - ic1
            ic2 = 2.0 * v2 - ic2
            out[i] = x0 - k * v1 - v2
    return np.array(out)


def fft_filter(x, response):
    """Zero-phase filtering of a periodic signal: response(freqs_hz) -> gain per bin."""
    n = x.shape[-1]
    spec = np.fft.rfft(x, axis=-1)
    f = np.fft.rfftfreq(n, 1.0 / SR)
    return np.fft.irfft(spec * response(f), n, axis=-1)


def lp_resp(fc, order=2):
    return lambda f: 1.0 / np.sqrt(1.0 + (f / fc) ** (2 * order))


def hp_resp(fc, order=2):
    return lambda f: 1.0 / np.sqrt(1.0 + (fc / np.maximum(f, 1e-3)) ** (2 * order))


def bp_resp(lo, hi, order=2):
    a = lp_resp(hi, order)
    b = hp_resp(lo, order)
    return lambda f: a(f) * b(f)


def shelf_resp(fc, gain_db, high=True):
    g = 10 ** (gain_db / 20.0)

    def r(f):
        w = (f / fc) ** 2 if high else (fc / np.maximum(f, 1e-3)) ** 2
        return 1.0 + (g - 1.0) * w / (1.0 + w)
    return r


def peak_resp(fc, gain_db, width_oct=1.0):
    g = 10 ** (gain_db / 20.0)

    def r(f):
        d = np.log2(np.maximum(f, 1e-3) / fc) / (width_oct / 2.0)
        return 1.0 + (g - 1.0) * np.exp(-d * d)
    return r


def chain(*responses):
    def r(f):
        out = np.ones_like(f)
        for resp in responses:
            out = out * resp(f)
        return out
    return r


# ---------------------------------------------------------------- shaping

def drive(x, amount):
    """Soft saturation that keeps unit peaks near unity."""
    if amount <= 0:
        return x
    return np.tanh(amount * x) / math.tanh(amount)


def crush(x, bits):
    q = 2.0 ** (bits - 1)
    return np.round(x * q) / q


def soft_clip(x, knee=0.5, ceiling=0.707):
    a = np.abs(x)
    over = a > knee
    room = ceiling - knee
    y = x.copy()
    y[over] = np.sign(x[over]) * (knee + room * np.tanh((a[over] - knee) / room))
    return y


def limiter(x, ceiling=0.85, release=0.06, lookahead=0.0015):
    """Peak limiter: the gain falls ahead of each peak and recovers smoothly, so the waveform
    keeps its shape (no flat tops for the codec to ring on). Returns (signal, max reduction dB)."""
    x = np.atleast_2d(x)
    a = np.abs(x).max(axis=0)
    req = np.minimum(1.0, ceiling / np.maximum(a, 1e-9))
    la = max(1, secs(lookahead))
    padded = np.concatenate([np.ones(la), req, np.ones(la)])
    win = np.lib.stride_tricks.sliding_window_view(padded, 2 * la + 1)
    need = win.min(axis=1)
    rel = math.exp(-1.0 / (release * SR))
    g = 1.0
    out = []
    for v in need.tolist():
        g = v if v < g else v + (g - v) * rel
        out.append(g)
    g = np.array(out)
    k = np.ones(la) / la
    g = np.minimum(np.convolve(np.pad(g, (la // 2, la - 1 - la // 2), mode="edge"), k, mode="valid"), need)
    return x * g[None, :], -20.0 * math.log10(max(float(g.min()), 1e-9))


# ---------------------------------------------------------------- space

def reverb_ir(seconds, rt60, seed, predelay=0.012, damp=5000.0, width=1.0):
    """Stereo impulse response: decorrelated noise decaying faster in the highs."""
    n = secs(seconds)
    r = np.random.default_rng(seed)
    t = tvec(n)
    chans = []
    for _ in range(2):
        noise = r.standard_normal(n)
        lo = fft_filter(noise, lp_resp(damp, 1))
        hi = noise - lo
        ir = lo * np.exp(-6.9 * t / rt60) + hi * np.exp(-6.9 * t / (rt60 * 0.35))
        ir *= np.minimum(1.0, t / 0.008)
        pd = secs(predelay)
        ir = np.concatenate([np.zeros(pd), ir])[:n]
        chans.append(ir)
    ir = np.array(chans)
    mid = (ir[0] + ir[1]) / 2
    side = (ir[0] - ir[1]) / 2 * width
    ir = np.array([mid + side, mid - side])
    ir /= math.sqrt(np.sum(ir ** 2) / 2.0)
    return ir


def next_fast(n):
    """Smallest 2^a 3^b 5^c at or above n (sizes the FFT handles quickly)."""
    best = 1 << max(0, (n - 1).bit_length())
    p5 = 1
    while p5 < best:
        p35 = p5
        while p35 < best:
            m = p35
            while m < n:
                m *= 2
            best = min(best, m)
            p35 *= 3
        p5 *= 5
    return best


def circ_conv(x, h):
    """Circular convolution over the length of x (the loop), at a fast FFT size.
    x: (2, N) or (N,); h: (2, L) or (L,), L may exceed N."""
    n = x.shape[-1]
    if h.shape[-1] > n:
        folded = np.zeros(h.shape[:-1] + (n,))
        for s in range(0, h.shape[-1], n):
            seg = h[..., s:s + n]
            folded[..., :seg.shape[-1]] += seg
        h = folded
    m = next_fast(n + h.shape[-1])
    y = np.fft.irfft(np.fft.rfft(x, m, axis=-1) * np.fft.rfft(h, m, axis=-1), m, axis=-1)
    out = y[..., :n].copy()
    tail = y[..., n:]
    for s in range(0, tail.shape[-1], n):
        seg = tail[..., s:s + n]
        out[..., :seg.shape[-1]] += seg
    return out


def fir_filter(x, response, taps=16384):
    """Zero-phase filtering of a loop by a windowed FIR made from a magnitude response."""
    f = np.fft.rfftfreq(taps, 1.0 / SR)
    h = np.fft.irfft(response(f), taps)
    h = np.roll(h, taps // 2) * np.hanning(taps)
    y = circ_conv(x, h)
    return np.roll(y, -(taps // 2), axis=-1)


def convolve_periodic(x, ir):
    return circ_conv(x, ir)


def echo_ir(delay_s, feedback, wet, damp=3500.0, pingpong=True, tol=1e-4):
    """Impulse response of a damped feedback echo (stereo; ping-pong alternates sides)."""
    d = delay_s * SR
    count = 1 if feedback <= 0 else int(math.ceil(math.log(tol) / math.log(feedback))) + 2
    length = int(d * (count + 1)) + 256
    m = next_fast(length)
    k = np.arange(m // 2 + 1)
    f = k * SR / m
    w = np.exp(-2j * np.pi * k * d / m) / (1.0 + 1j * f / damp)
    if pingpong:
        den = 1.0 - feedback * feedback * w * w
        spec = np.array([wet * w / den, wet * feedback * w * w / den])
    else:
        spec = np.array([wet * w / (1.0 - feedback * w)] * 2)
    return np.fft.irfft(spec, m, axis=-1)[:, :length]


def echo_periodic(x, delay_s, feedback, wet, damp=3500.0, pingpong=True):
    h = echo_ir(delay_s, feedback, wet, damp, pingpong)
    src = np.vstack([(x[0] + x[1]) * 0.5] * 2) if pingpong else x
    return x + circ_conv(src, h)


def pan_gains(pan):
    th = (pan + 1.0) * math.pi / 4.0
    return math.cos(th) * math.sqrt(2.0), math.sin(th) * math.sqrt(2.0)


def to_stereo(sig, pan=0.0):
    if sig.ndim == 2:
        if pan == 0.0:
            return sig
        gl, gr = pan_gains(pan)
        return np.vstack([sig[0] * gl, sig[1] * gr])
    gl, gr = pan_gains(pan)
    return np.vstack([sig * gl, sig * gr])


class Canvas:
    """A stereo buffer; with loop=True anything placed past the end wraps onto the start."""

    def __init__(self, n, loop=True):
        self.n = n
        self.loop = loop
        self.buf = np.zeros((2, n))

    def add(self, sig, pos, gain=1.0, pan=0.0, combine=None):
        s = to_stereo(sig, pan) * gain
        m = s.shape[1]
        if self.loop:
            p = pos % self.n
            off = 0
            while off < m:
                c = min(m - off, self.n - p)
                if combine is None:
                    self.buf[:, p:p + c] += s[:, off:off + c]
                else:
                    self.buf[:, p:p + c] = combine(self.buf[:, p:p + c], s[:, off:off + c])
                off += c
                p = 0
        else:
            a, b = pos, pos + m
            sa = 0
            if a < 0:
                sa, a = -a, 0
            b = min(b, self.n)
            if b > a:
                self.buf[:, a:b] += s[:, sa:sa + b - a]


def duck_curve(n, positions, depth, release, attack=0.003, loop=True):
    """Gain curve that dips at every position (sidechain pumping)."""
    c = Canvas(n, loop)
    na = max(1, secs(attack))
    t = tvec(secs(release * 7))
    shape = np.concatenate([np.linspace(0.0, 1.0, na, endpoint=False), np.exp(-t / release)])
    for p in positions:
        c.add(shape, p - na, combine=np.maximum)
    return 1.0 - depth * c.buf[0]


def rms(x):
    return float(np.sqrt(np.mean(np.square(x)))) if x.size else 0.0


def db(x):
    return 20.0 * math.log10(max(x, 1e-12))


def undb(d):
    return 10.0 ** (d / 20.0)
