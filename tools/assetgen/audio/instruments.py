"""Drum sounds and synthesiser voices, each a function returning a mono (or stereo) array."""
import math

import numpy as np

from dsp import (SR, adsr, bp_resp, crush, drive, fade_out, fft_filter, hp_resp, lfsr_noise,
                 lp_resp, osc, perc, pulse, saw, secs, sine, svf, tvec)

# ---------------------------------------------------------------- drums


def kick(rng, f0=150.0, f1=48.0, pdecay=0.04, decay=0.32, click=0.4, drv=1.5, length=0.55,
         sub=0.0):
    n = secs(length)
    t = tvec(n)
    f = f1 + (f0 - f1) * np.exp(-t / pdecay)
    body = np.sin(2 * np.pi * np.cumsum(f) / SR)
    y = body * perc(n, decay, 0.0005)
    if sub:
        y += sub * np.sin(2 * np.pi * f1 * t) * perc(n, decay * 2.0, 0.004)
    if click:
        c = fft_filter(rng.standard_normal(n), bp_resp(1500, 9000, 1)) * perc(n, 0.004, 0.0003)
        y += click * c / (np.abs(c).max() + 1e-9)
    y = drive(y, drv)
    return fade_out(y / (np.abs(y).max() + 1e-9), 0.01)


def snare(rng, tone=190.0, tone_decay=0.07, noise_decay=0.16, lo=900.0, hi=6500.0, mix=0.65,
          length=0.45, drv=1.2):
    n = secs(length)
    t = tvec(n)
    f = tone * (1.0 + 0.35 * np.exp(-t / 0.01))
    body = (np.sin(2 * np.pi * np.cumsum(f) / SR) + 0.45 * np.sin(2 * np.pi * np.cumsum(f * 1.62) / SR))
    body *= perc(n, tone_decay, 0.0008)
    nz = fft_filter(rng.standard_normal(n), bp_resp(lo, hi, 2)) * perc(n, noise_decay, 0.0008)
    nz /= np.abs(nz).max() + 1e-9
    y = (1 - mix) * body / 1.45 + mix * nz
    y = drive(y, drv)
    return fade_out(y / (np.abs(y).max() + 1e-9), 0.01)


def clap(rng, decay=0.18, lo=800.0, hi=5000.0, bursts=4, spacing=0.011, length=0.5):
    n = secs(length)
    t = tvec(n)
    nz = fft_filter(rng.standard_normal(n), bp_resp(lo, hi, 2))
    env = np.zeros(n)
    for b in range(bursts):
        s = secs(b * spacing)
        seg = np.exp(-(t[: n - s]) / 0.006)
        env[s:] = np.maximum(env[s:], seg * (0.8 + 0.2 * b / bursts))
    s = secs((bursts - 1) * spacing)
    env[s:] = np.maximum(env[s:], np.exp(-t[: n - s] / decay) * 0.7)
    env[:secs(0.0005)] *= np.linspace(0, 1, secs(0.0005))
    y = nz * env
    return fade_out(y / (np.abs(y).max() + 1e-9), 0.01)


_HAT_RATIOS = np.array([1.0, 1.4471, 1.617, 1.9265, 2.5028, 2.6637])


def hat(rng, decay=0.045, base=420.0, metal=0.7, cut=7000.0, length=None, top=12000.0):
    length = length or max(0.08, decay * 7)
    n = secs(length)
    m = sum(pulse(base * r, n, 0.5, rng.random()) for r in _HAT_RATIOS) / 6.0
    nz = rng.standard_normal(n) * 0.5
    y = metal * m + (1 - metal) * nz
    y = fft_filter(y, lambda f: hp_resp(cut, 3)(f) * lp_resp(top, 2)(f))
    y = y * perc(n, decay, 0.0006)
    return fade_out(y / (np.abs(y).max() + 1e-9), 0.005)


def cymbal(rng, decay=1.4, base=380.0, cut=4500.0, length=None):
    length = length or min(4.0, decay * 5)
    n = secs(length)
    m = sum(pulse(base * r * 1.03, n, 0.5, rng.random()) for r in _HAT_RATIOS) / 6.0
    nz = rng.standard_normal(n) * 0.6
    y = fft_filter(0.45 * m + 0.55 * nz, lambda f: hp_resp(cut, 2)(f) * lp_resp(11000, 2)(f))
    t = tvec(n)
    env = 0.35 * np.exp(-t / 0.06) + 0.65 * np.exp(-t / decay)
    env[:secs(0.002)] *= np.linspace(0, 1, secs(0.002))
    y = y * env
    return fade_out(y / (np.abs(y).max() + 1e-9), 0.05)


def tom(rng, f=110.0, decay=0.28, length=0.6):
    n = secs(length)
    t = tvec(n)
    fr = f * (1.0 + 0.6 * np.exp(-t / 0.03)) * (1 - 0.15 * t / length)
    y = np.sin(2 * np.pi * np.cumsum(fr) / SR) * perc(n, decay, 0.0008)
    nz = fft_filter(rng.standard_normal(n), bp_resp(300, 3000, 1)) * perc(n, 0.02, 0.0005)
    y = drive(y + 0.25 * nz / (np.abs(nz).max() + 1e-9), 1.4)
    return fade_out(y / (np.abs(y).max() + 1e-9), 0.01)


def rim(rng, f=820.0, decay=0.03):
    n = secs(0.12)
    t = tvec(n)
    y = np.sin(2 * np.pi * f * t) * perc(n, decay, 0.0003)
    y += 0.5 * fft_filter(rng.standard_normal(n), bp_resp(2000, 8000, 1)) * perc(n, 0.006, 0.0002)
    return fade_out(y / (np.abs(y).max() + 1e-9), 0.005)


def cowbell(rng, decay=0.12):
    n = secs(0.5)
    y = pulse(587.0, n, 0.5) + pulse(845.0, n, 0.5)
    y = fft_filter(y, bp_resp(500, 3000, 2)) * perc(n, decay, 0.0005)
    return fade_out(y / (np.abs(y).max() + 1e-9), 0.005)


def shaker(rng, decay=0.05):
    n = secs(0.15)
    t = tvec(n)
    nz = fft_filter(rng.standard_normal(n), bp_resp(4000, 9000, 2))
    env = np.minimum(1.0, t / 0.012) * np.exp(-t / decay)
    return fade_out(nz * env / (np.abs(nz * env).max() + 1e-9), 0.005)


def chip_kick(rng, f0=400.0, f1=45.0, decay=0.12):
    n = secs(0.25)
    t = tvec(n)
    f = f1 + (f0 - f1) * np.exp(-t / 0.025)
    y = pulse(f, n, 0.5) * perc(n, decay, 0.0005)
    y = crush(y, 4)
    return fade_out(y, 0.004)


def chip_noise(rng, period=3, decay=0.08, length=0.3, short=False):
    n = secs(length)
    y = lfsr_noise(n, period, rng, short) * perc(n, decay, 0.0005)
    steps = np.round(np.abs(y) * 15) / 15 * np.sign(y)
    return fade_out(steps, 0.004)


def impact(rng, f0=90.0, f1=32.0, decay=1.2, length=3.0):
    """Sub drop with a noise burst: the hit under the smash."""
    n = secs(length)
    t = tvec(n)
    f = f1 + (f0 - f1) * np.exp(-t / 0.25)
    boom = np.sin(2 * np.pi * np.cumsum(f) / SR) * perc(n, decay, 0.002)
    nz = fft_filter(rng.standard_normal(n), lp_resp(2500, 2)) * perc(n, 0.18, 0.001)
    y = drive(boom + 0.45 * nz / (np.abs(nz).max() + 1e-9), 1.8)
    return fade_out(y / (np.abs(y).max() + 1e-9), 0.1)


def riser(rng, seconds, f_lo=300.0, f_hi=9000.0, tone=None):
    """Noise swept upward, loudest at the end; `tone` adds a rising saw from that pitch."""
    n = secs(seconds)
    x = np.linspace(0.0, 1.0, n)
    out = []
    for _ in range(2):
        fc = f_lo * (f_hi / f_lo) ** (x ** 1.5)
        y = svf(rng.standard_normal(n), fc, 2.5, "bp")
        if tone is not None:
            fr = tone * 2.0 ** (2.0 * x ** 2)
            y = y + 0.25 * svf(saw(fr, n, rng.random()), fc * 1.5, 0.8)
        out.append(y)
    y = np.array(out)
    y *= (x ** 2)[None, :]
    y /= np.abs(y).max() + 1e-9
    y[:, -secs(0.004):] *= np.linspace(1, 0, secs(0.004))
    return y


# ---------------------------------------------------------------- tonal voices

def _vib_curve(n, depth_cents, rate, delay):
    if not depth_cents:
        return np.ones(n)
    t = tvec(n)
    ramp = np.clip((t - delay) / 0.25, 0.0, 1.0)
    return 2.0 ** (depth_cents * ramp * np.sin(2 * np.pi * rate * t) / 1200.0)


def synth(freq, gate_s, p, rng, vel=1.0, freq_to=None, glide=0.06):
    """A subtractive voice. `p` is a preset dict (see presets in the track definitions).

    Keys: osc list of (kind, semitones, level[, width]); voices/spread for unison; sub;
    cut, env (cutoff added at the peak, Hz), fdecay, q, key (keytracking 0..1); a, d, s, r;
    vib (cents), vib_rate, vib_delay; drv; noise."""
    r = p.get("r", 0.1)
    gate = secs(gate_s)
    n = gate + secs(r * 4.6 + 0.01)          # release tail down to -40 dB, then a fade
    f = np.full(n, float(freq))
    if freq_to is not None and freq_to != freq:
        t = tvec(n)
        g0 = gate_s - glide
        w = np.clip((t - g0) / glide, 0.0, 1.0) if g0 > 0 else np.clip(t / glide, 0.0, 1.0)
        f = freq * (freq_to / freq) ** w
    if p.get("glide_in"):
        gi, semis = p["glide_in"]
        t = tvec(n)
        f = f * 2.0 ** (semis * np.clip(1 - t / gi, 0, 1) / 12.0)
    f = f * _vib_curve(n, p.get("vib", 0), p.get("vib_rate", 5.5), p.get("vib_delay", 0.2))
    y = np.zeros(n)
    voices = p.get("voices", 1)
    spread = p.get("spread", 0.0)
    for kind, semis, level, *rest in p.get("osc", [("saw", 0, 1.0)]):
        width = rest[0] if rest else 0.5
        for v in range(voices):
            det = 0.0 if voices == 1 else spread * (2.0 * v / (voices - 1) - 1.0)
            fv = f * 2.0 ** ((semis * 100 + det) / 1200.0)
            y += level * osc(kind, fv, n, rng.random() if voices > 1 or p.get("free_phase") else 0.0,
                             width) / math.sqrt(voices)
    if p.get("sub"):
        y += p["sub"] * sine(f / 2.0, n)
    if p.get("noise"):
        y += p["noise"] * rng.standard_normal(n) * 0.3
    cut = p.get("cut")
    if cut:
        env_amt = p.get("env", 0.0) * (0.6 + 0.4 * vel)
        fc = cut * (freq / 261.6) ** p.get("key", 0.0) + env_amt * np.exp(-tvec(n) / p.get("fdecay", 0.2))
        y = svf(y, np.clip(fc, 30, 18000), p.get("q", 0.7), p.get("fmode", "lp"))
    if p.get("drv"):
        y = drive(y, p["drv"])
    amp = adsr(n, gate, p.get("a", 0.005), p.get("d", 0.2), p.get("s", 0.7), r)
    return y * amp * vel


def fm(freq, gate_s, rng, vel=1.0, ratio=3.5, index=3.0, idecay=0.3, decay=0.8, a=0.002, r=0.3,
       ratio2=None, index2=0.0):
    n = secs(gate_s) + secs(r * 6)
    t = tvec(n)
    idx = index * (0.3 + 0.7 * np.exp(-t / idecay)) * vel
    mod = np.sin(2 * np.pi * freq * ratio * t)
    if ratio2:
        mod = mod + index2 * np.sin(2 * np.pi * freq * ratio2 * t)
    y = np.sin(2 * np.pi * freq * t + idx * mod)
    env = adsr(n, secs(gate_s), a, decay, 0.0, r)
    return y * env * vel


def organ(freq, gate_s, rng, vel=1.0, bars=(0.6, 1.0, 0.7, 0.35, 0.25, 0.15), click=0.15, r=0.08):
    n = secs(gate_s) + secs(r * 6)
    t = tvec(n)
    mult = (0.5, 1.0, 2.0, 3.0, 4.0, 6.0)
    y = np.zeros(n)
    for m, lvl in zip(mult, bars):
        if freq * m < SR * 0.45:
            y += lvl * np.sin(2 * np.pi * freq * m * t + rng.random() * 6.28)
    y *= 1.0 + 0.12 * np.sin(2 * np.pi * 6.2 * t)
    if click:
        c = fft_filter(rng.standard_normal(n), bp_resp(1000, 6000, 1)) * perc(n, 0.004, 0.0003)
        y += click * c / (np.abs(c).max() + 1e-9) * 2.0
    env = adsr(n, secs(gate_s), 0.004, 0.1, 0.85, r)
    return y * env * vel / 2.0


def piano(freq, gate_s, rng, vel=1.0, bright=1.0, decay=1.2, r=0.25):
    n = secs(gate_s) + secs(r * 6)
    t = tvec(n)
    y = np.zeros(n)
    b = 0.0004
    for k in range(1, 13):
        fk = freq * k * math.sqrt(1 + b * k * k)
        if fk > SR * 0.45:
            break
        amp = (1.0 / k ** (1.3 - 0.35 * bright)) * vel ** (0.3 * k / 4)
        dk = decay / (1 + 0.35 * k)
        for detune in (-0.6, 0.6):
            y += amp * np.sin(2 * np.pi * fk * 2 ** (detune / 1200) * t + rng.random() * 6.28) * np.exp(-t / dk)
    ham = fft_filter(rng.standard_normal(n), bp_resp(freq * 2, 8000, 1)) * perc(n, 0.008, 0.0004)
    y = y / 4.0 + 0.3 * ham / (np.abs(ham).max() + 1e-9)
    env = adsr(n, secs(gate_s), 0.001, 10.0, 1.0, r)
    return y * env * vel


def bass808(freq, gate_s, rng, vel=1.0, freq_to=None, glide=0.08, drv=2.0, decay=1.6, punch=1.0):
    n = secs(gate_s) + secs(0.08)
    t = tvec(n)
    f = np.full(n, float(freq))
    if freq_to:
        g0 = max(0.0, gate_s - glide)
        w = np.clip((t - g0) / glide, 0.0, 1.0)
        f = freq * (freq_to / freq) ** w
    f = f * (1.0 + punch * 1.5 * np.exp(-t / 0.012))
    y = np.sin(2 * np.pi * np.cumsum(f) / SR)
    y = drive(y, drv)
    env = np.exp(-t / decay)
    env[:secs(0.001)] *= np.linspace(0, 1, secs(0.001))
    g = secs(gate_s)
    env[g:] *= np.exp(-(t[g:] - t[g]) / 0.015)
    return fade_out(y * env * vel, 0.004)


def flute(freq, gate_s, rng, vel=1.0, r=0.12):
    n = secs(gate_s) + secs(r * 6)
    f = freq * _vib_curve(n, 18, 5.0, 0.15)
    y = sine(f, n) + 0.15 * sine(f * 2, n) + 0.05 * sine(f * 3, n)
    br = fft_filter(rng.standard_normal(n), bp_resp(freq, freq * 4, 1))
    y += 0.12 * br / (np.abs(br).max() + 1e-9)
    env = adsr(n, secs(gate_s), 0.04, 0.2, 0.8, r)
    return y * env * vel


def siren(freq, gate_s, rng, period, octave=1.0, kind="saw", cut=2500.0, drv=2.0, vel=1.0):
    """A line that wails up and down between freq and freq * 2**octave."""
    n = secs(gate_s) + secs(0.2)
    t = tvec(n)
    shape = 0.5 - 0.5 * np.cos(2 * np.pi * t / period)
    f = freq * 2.0 ** (octave * shape) * (1 + 0.004 * np.sin(2 * np.pi * 6 * t))
    y = osc(kind, f, n) + 0.5 * osc(kind, f * 1.005, n, 0.3)
    y = svf(y, cut, 1.2)
    y = drive(y, drv)
    env = adsr(n, secs(gate_s), 0.08, 0.5, 0.9, 0.04)
    return y * env * vel
