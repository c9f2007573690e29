"""Sound effects, menu sounds, the menu music and the announcer voices.

Levels: music layers peak near -3 dBFS and their loudest layer measures about MUSIC_LOUDNESS
(see check.py, which measures the real files). Effects play at the default effects volume 0.35
(-9.1 dB), so they are made loud enough to land just above the music there; menu sounds are
softer; nothing peaks above -1 dBFS.
"""
import math
import os
import subprocess
import tempfile
import wave

import numpy as np

import instruments as ins
from dsp import (SR, circ_conv, drive, fade_out, fft_filter, hp_resp, hz,
                 limiter, lp_resp, peak_resp, perc, pulse, reverb_ir, saw, secs, sine,
                 svf, tvec)
from loudness import short_max
from tracks import KEYS

MUSIC_LOUDNESS = -15.9       # K-weighted level of a loudest layer, measured on the real files
EFFECT_VOLUME_DB = 20 * math.log10(0.35)
# Asked for: just above the music at 0.35. Clean peaks cap how far a short sound can get in
# broadband loudness, so effects go as far as MAX_LIMIT_DB of limiting allows, and are voiced
# to stand above the music in their own band (check.py measures both).
EFFECT_TARGET = MUSIC_LOUDNESS + 2.5 - EFFECT_VOLUME_DB
MENU_TARGET = EFFECT_TARGET - 7.0
VOICE_TARGET = EFFECT_TARGET + 0.5
PEAK = 0.89                  # -1 dBFS


MAX_LIMIT_DB = 10.0
TAG_MAX_LIMIT_DB = 4.0


def level(x, target, peak=PEAK, max_limit=None):
    """Bring an effect to a short-term loudness target. Peaks above the ceiling go through the
    limiter, but never more than MAX_LIMIT_DB of it: past that the effect stays quieter."""
    x = np.atleast_2d(x).astype(float)
    if x.shape[0] == 1:
        x = np.vstack([x[0], x[0]])
    x = x / max(1e-9, float(np.abs(x).max()))
    lim = MAX_LIMIT_DB if max_limit is None else max_limit
    g = 10 ** ((target - short_max(x)) / 20.0)
    g = min(g, peak * 10 ** (lim / 20.0))
    for _ in range(8):
        y, red = limiter(x * g, peak)
        miss = target - short_max(y)
        if abs(miss) < 0.1 or red >= lim - 0.05 and miss > 0:
            break
        g *= 10 ** (miss / 20.0)
        g = min(g, peak * 10 ** (lim / 20.0))
    y, red = limiter(x * g, peak)
    # drop the inaudible end of the reverb tail (below -70 dB of the peak)
    loud = np.nonzero(np.abs(y).max(axis=0) > peak * 10 ** (-70 / 20.0))[0]
    if len(loud):
        y = y[:, :min(y.shape[1], loud[-1] + secs(0.02))]
    return fade_out_2d(y, 0.02)


def fade_out_2d(x, seconds):
    m = min(x.shape[1], secs(seconds))
    x = x.copy()
    x[:, -m:] *= np.linspace(1.0, 0.0, m)[None, :]
    return x


def small_room(x, seed, rt60=0.6, wet=0.2, width=1.0):
    x = np.atleast_2d(x)
    if x.shape[0] == 1:
        x = np.vstack([x[0], x[0]])
    ir = reverb_ir(rt60 * 1.6, rt60, seed, predelay=0.008, damp=6000.0, width=width)
    pad = np.zeros((2, x.shape[1] + ir.shape[1]))
    pad[:, :x.shape[1]] = x
    return pad + wet * circ_conv(pad, ir)


# ---------------------------------------------------------------- in-game, per track

def tonic_pc(track):
    return KEYS[track - 1] % 12


def tag(track):
    """A bright short pluck on the key's tonic (C6..B6) with a glassy FM ping two octaves up,
    pitched where the music is thin so it reads above it."""
    r = np.random.default_rng(5000 + track)
    f0 = hz(84 + tonic_pc(track))
    n = secs(0.24)           # gone within about 0.1 s: a chain on the quarter beat stays notes, not a buzz
    if track == 5:
        y = pulse(f0, n, 0.25) * perc(n, 0.04)
        y[: secs(0.025)] = pulse(f0 * 2, secs(0.025), 0.25) * perc(secs(0.025), 0.04)
        y += 0.3 * pulse(f0 * 4, n, 0.5) * perc(n, 0.03)
    else:
        style = {4: "bell", 9: "bell", 10: "bell"}.get(track, "pluck")
        if style == "bell":
            y = ins.fm(f0, 0.04, r, ratio=3.0, index=2.6, idecay=0.05, decay=0.07, r=0.05)[:n]
        else:
            y = ins.synth(f0, 0.04, {"osc": [("saw", 0, 0.8), ("square", 12, 0.35)], "cut": 2500,
                                     "env": 12000, "fdecay": 0.04, "q": 1.2, "a": 0.001, "d": 0.035,
                                     "s": 0.0, "r": 0.04}, r)[:n]
        y = np.pad(y, (0, max(0, n - len(y))))
        y = y / (np.abs(y).max() + 1e-9)
        ping = ins.fm(f0 * 4, 0.02, r, ratio=1.41, index=1.2, idecay=0.02, decay=0.04, r=0.03)[:n]
        y[:len(ping)] += 0.45 * ping
    y = fade_out(y, 0.02)
    # little limiting: a pluck squashed flat sustains, and a fast chain of them buzzes
    return level(small_room(y, 77 + track, 0.35, 0.12), EFFECT_TARGET, max_limit=TAG_MAX_LIMIT_DB)


def smash(track):
    """Noise burst with a thump pitched on the tonic: the tagged ships going up on the beat."""
    r = np.random.default_rng(6000 + track)
    pc = tonic_pc(track)
    f_thump = hz(36 + (pc - 0) % 12)               # tonic between C2 and B2
    n = secs(1.1)
    t = tvec(n)
    f = f_thump * (1 + 3.0 * np.exp(-t / 0.03))
    thump = np.sin(2 * np.pi * np.cumsum(f) / SR) * perc(n, 0.22, 0.001)
    nz = r.standard_normal(n)
    cut = 200 + 6000 * np.exp(-t / 0.12)
    burst = svf(nz, cut, 0.8) * perc(n, 0.3, 0.001)
    burst /= np.abs(burst).max()
    crackle = np.zeros(n)
    for _ in range(40):
        p = int(r.integers(secs(0.02), secs(0.7)))
        ln = secs(0.004)
        crackle[p:p + ln] += r.standard_normal(ln) * math.exp(-p / secs(0.3))
    tone = (sine(f_thump * 4, n) + 0.6 * sine(f_thump * 6, n)) * perc(n, 0.15, 0.002)
    if track == 5:
        burst = ins.crush(burst, 4)
        tone = pulse(f_thump * 4, n, 0.5) * perc(n, 0.12, 0.002) * 0.6
    y = drive(0.9 * thump + 0.7 * burst + 0.25 * crackle + 0.25 * tone, 1.5)
    y = fade_out(y, 0.2)
    return level(small_room(y, 99 + track, 0.9, 0.25), EFFECT_TARGET)


# ---------------------------------------------------------------- game-wide

def explosion():
    r = np.random.default_rng(7001)
    n = secs(1.5)
    t = tvec(n)
    f = 48 * (1 + 2.5 * np.exp(-t / 0.05))
    thump = np.sin(2 * np.pi * np.cumsum(f) / SR) * perc(n, 0.3, 0.001)
    cut = 150 + 7000 * np.exp(-t / 0.15)
    body = svf(r.standard_normal(n), cut, 0.7) * perc(n, 0.45, 0.002)
    body /= np.abs(body).max()
    crackle = np.zeros(n)
    for _ in range(70):
        p = int(r.integers(secs(0.03), secs(1.0)))
        ln = secs(0.003)
        crackle[p:p + ln] += r.standard_normal(ln) * math.exp(-p / secs(0.4))
    y = drive(thump + 0.8 * body + 0.3 * crackle, 1.8)
    return level(small_room(fade_out(y, 0.3), 7002, 1.0, 0.25), EFFECT_TARGET)


def blaster_destroyed():
    """The player's ship gone: a long, low blast with a power-down sweep and a rumbling tail.
    Low, but with its body above 80 Hz (a boom settling on E2 with its octave, the rumble and
    the sweep no lower), so small speakers carry it; what lies below is filtered off."""
    r = np.random.default_rng(7101)
    n = secs(4.2)
    t = tvec(n)
    f = 82 + 150 * np.exp(-t / 0.12)
    ph = 2 * np.pi * np.cumsum(f) / SR
    boom = (np.sin(ph) + 0.5 * np.sin(2 * ph)) * perc(n, 1.0, 0.002)
    rumble = svf(r.standard_normal(n), 200 + 1100 * np.exp(-t / 0.4), 0.9) * perc(n, 1.4, 0.003)
    rumble /= np.abs(rumble).max()
    sweep_f = 520 * np.exp(-t / 0.9) + 90
    sweep = svf(saw(sweep_f, n) + 0.6 * saw(sweep_f * 1.01, n), 1400 * np.exp(-t / 1.2) + 200, 1.5)
    sweep *= np.clip(t / 0.05, 0, 1) * np.exp(-t / 1.3)
    crackle = np.zeros(n)
    for _ in range(120):
        p = int(r.integers(secs(0.05), secs(3.0)))
        ln = secs(0.004)
        crackle[p:p + ln] += r.standard_normal(ln) * math.exp(-p / secs(0.9))
    crackle = fft_filter(crackle, lp_resp(3000, 1))
    y = drive(boom + 0.8 * rumble + 0.45 * sweep + 0.3 * crackle, 2.0)
    # padded, so the filter's ringing ahead of the first hit wraps into silence, not the tail
    y = fft_filter(np.pad(fade_out(y, 0.8), (0, secs(0.4))), hp_resp(75, 4))[:n]
    return level(small_room(y, 7102, 1.6, 0.3), EFFECT_TARGET - 2.0)


# ---------------------------------------------------------------- menus

def chime(notes, gap, length, r, bright=0.5):
    n = secs(length)
    out = np.zeros(n)
    for i, m in enumerate(notes):
        s = secs(i * gap)
        v = ins.fm(hz(m), 0.04, r, ratio=2.0, index=0.8 + bright, idecay=0.05, decay=0.18, r=0.15)
        v = v[: n - s]
        out[s:s + len(v)] += v * (0.9 ** i)
    return fade_out(out, 0.02)


def menu_slide():
    r = np.random.default_rng(7201)
    n = secs(0.26)
    t = tvec(n)
    x = t / t[-1]
    fc = 700 * (4.0 ** x)
    y = svf(r.standard_normal(n), fc, 1.6, "bp") * np.sin(np.pi * np.clip(x * 1.2, 0, 1)) ** 2
    return level(small_room(y, 7202, 0.3, 0.12), MENU_TARGET - 2.0)


def menu_sound(notes, gap, seed, bright=0.4, length=0.35, room=0.3, boost=0.0):
    r = np.random.default_rng(seed)
    y = chime(notes, gap, length, r, bright)
    return level(small_room(y, seed + 1, room, 0.18), MENU_TARGET + boost)


def endless_mode():
    r = np.random.default_rng(7301)
    y = chime([69, 76, 81, 88], 0.06, 0.7, r, 0.9)
    n = len(y)
    t = tvec(n)
    sw = svf(r.standard_normal(n), 2000 + 6000 * np.clip(t / 0.4, 0, 1), 2.0, "bp")
    y = y + 0.08 * sw * np.exp(-t / 0.15) * np.clip(t / 0.05, 0, 1)
    return level(small_room(y, 7302, 0.5, 0.22), MENU_TARGET + 1.5)


# ---------------------------------------------------------------- voices

VOICE_LINES = [("Zapper_voc.ogg", "Zapper"), ("Mox-Zapper_voc.ogg", "Mox Zapper"),
               ("Phaser_voc.ogg", "Phaser"), ("Master-Blaster_voc.ogg", "Master Blaster"),
               ("Ghost_Blaster_voc.ogg", "Ghost Blaster"), ("Bug-Blaster_voc.ogg", "Bug Blaster")]


def speak(text):
    """espeak-ng at a low pitch, read back and doubled to 44.1 kHz."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "v.wav")
        subprocess.run(["espeak-ng", "-v", "en-us", "-p", "18", "-s", "125", "-a", "150", "-g", "2",
                        "-w", path, text], check=True, stdout=subprocess.DEVNULL)
        with wave.open(path) as w:
            rate = w.getframerate()
            raw = w.readframes(w.getnframes())
            ch = w.getnchannels()
    x = np.frombuffer(raw, "<i2").astype(float) / 32768.0
    if ch > 1:
        x = x.reshape(-1, ch).mean(axis=1)
    # trim leading and trailing silence
    nz = np.nonzero(np.abs(x) > 0.003)[0]
    if len(nz):
        x = x[max(0, nz[0] - 200): nz[-1] + 400]
    if rate != SR:
        n_out = int(round(len(x) * SR / rate))
        spec = np.fft.rfft(x)
        out = np.zeros(n_out // 2 + 1, dtype=complex)
        m = min(len(spec), len(out))
        out[:m] = spec[:m]
        x = np.fft.irfft(out, n_out) * (n_out / len(x))
    return x


def compress(x, threshold=0.25, ratio=4.0, attack=0.004, release=0.08):
    """A feed-forward compressor with a one-pole envelope follower."""
    a_att = math.exp(-1.0 / (attack * SR))
    a_rel = math.exp(-1.0 / (release * SR))
    env = 0.0
    out = []
    for v in np.abs(x).tolist():
        env = a_att * env + (1 - a_att) * v if v > env else a_rel * env + (1 - a_rel) * v
        out.append(env)
    env = np.array(out)
    gain = np.where(env > threshold, (threshold / np.maximum(env, 1e-9)) ** (1 - 1 / ratio), 1.0)
    return x * gain


def announcer(text, seed):
    x = speak(text)
    x = x / (np.abs(x).max() + 1e-9)
    # body and presence, no mud
    x = fft_filter(x, lambda f: hp_resp(110, 2)(f) * peak_resp(220, 2.5, 1.2)(f)
                   * peak_resp(600, -2.5, 1.0)(f) * peak_resp(3200, 4.0, 1.5)(f)
                   * peak_resp(5500, 6.0, 1.2)(f) * lp_resp(10000, 2)(f))
    # a faint ring modulation and an octave-down shadow for the arcade-machine edge
    t = tvec(len(x))
    x = 0.85 * x + 0.15 * x * np.sin(2 * np.pi * 55 * t)
    x = compress(x / (np.abs(x).max() + 1e-9), 0.12, 6.0, 0.003, 0.06)
    x = drive(x / (np.abs(x).max() + 1e-9), 1.3)
    pad = np.concatenate([np.zeros(secs(0.01)), x, np.zeros(secs(0.05))])
    y = small_room(pad, seed, 0.9, 0.22, width=0.8)
    slap = np.zeros_like(y)
    d = secs(0.085)
    slap[:, d:] = y[:, :-d] * 0.18
    y = y + slap
    return level(y, VOICE_TARGET, max_limit=13.0)


# ---------------------------------------------------------------- groups for make.py

def _track_fx():
    out = []
    for t in range(1, 12):
        out.append(("T%d_Tag.ogg" % t, tag(t)))
        out.append(("T%d_Explosion.ogg" % t, smash(t)))
    return out


def _game_fx():
    return [("Explosion.ogg", explosion()), ("QOV_blaster_BLAST_v3.ogg", blaster_destroyed())]


def _menu_fx():
    return [
        ("QOV_MENU_SLIDE.ogg", menu_slide()),
        ("QOV_MENU_BACK.ogg", menu_sound([79, 74], 0.07, 7401, 0.2, 0.3)),
        ("QOV_MENU_OPTIONS.ogg", menu_sound([74, 79], 0.07, 7411, 0.3, 0.3)),
        ("QOV_MENU_CREDITS.ogg", menu_sound([72, 76, 79], 0.07, 7421, 0.35, 0.4)),
        ("QOV_MENU_TUTORIAL.ogg", menu_sound([76, 81], 0.08, 7431, 0.3, 0.35)),
        ("QOV_MENU_ENDLESSMODE.ogg", endless_mode()),
    ]


def _menu_music():
    import menu_music
    return [("main_menu_v1.ogg", menu_music.render())]


def _voices():
    return [(name, announcer(text, 7500 + i)) for i, (name, text) in enumerate(VOICE_LINES)]


GROUPS = {"track_fx": _track_fx, "game_fx": _game_fx, "menu_fx": _menu_fx, "menu_music": _menu_music,
          "voices": _voices}
