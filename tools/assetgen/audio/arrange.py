"""Songs made of stems: patterns are placed on beat positions, stems are processed, levelled
and summed into the seven cumulative layers."""
import zlib

import numpy as np

from dsp import (SR, Canvas, convolve_periodic, drive, duck_curve, echo_periodic,
                 fir_filter, hp_resp, hz, limiter, reverb_ir, rms, shelf_resp, soft_clip, undb)
from instruments import synth
from measure import accent_db
from theory import chord_at, next_chord, place_pc


# The smash accents on beats 12 and 28 (build.accents and the boss layer's impact), and how far
# they stand over a normal beat at least.
ACCENT_STEMS = ("crash", "stab", "accent_hit", "impact")
ACCENT_DB = 6.8
ACCENT_PEAK = 1.4            # the accent bus's ceiling, against the fullest layer's peak
ACCENT_RELEASE = 0.015      # quick: the accent's tail comes up, its attack stays put


def S(preset):
    """A voice callable from a synth preset."""
    def v(freq, gate_s, rng, vel=1.0, freq_to=None):
        return synth(freq, gate_s, preset, rng, vel, freq_to)
    return v


def F(fn, **kw):
    """A voice callable from an instrument function with fixed keyword arguments."""
    def v(freq, gate_s, rng, vel=1.0, freq_to=None):
        return fn(freq, gate_s, rng, vel=vel, **kw)
    return v


def wide(voice):
    """Render a voice twice with independent phases: one per channel."""
    def v(freq, gate_s, rng, vel=1.0, freq_to=None):
        a = voice(freq, gate_s, rng, vel, freq_to)
        b = voice(freq, gate_s, rng, vel, freq_to)
        m = min(len(a), len(b))
        return np.vstack([a[:m], b[:m]])
    return v


class Stem:
    def __init__(self, song, name, layer, level, mode, duck, reverb, echo, eq, drv, width):
        self.song = song
        self.name = name
        self.layer = layer
        self.level = level
        self.mode = mode
        self.duck = duck
        self.reverb = reverb
        self.echo = echo
        self.eq = eq
        self.drv = drv
        self.width = width
        self.canvas = Canvas(song.n, song.loop)
        self.rng = song.rng(name)

    def hit(self, sample, beat, vel=1.0, pan=0.0):
        self.canvas.add(sample, self.song.at(beat), vel, pan)

    def note(self, voice, beat, dur, midi, vel=1.0, pan=0.0, to_midi=None, gate=0.92):
        g = max(0.02, self.song.sec(dur) * gate)
        sig = voice(hz(midi), g, self.rng, vel, hz(to_midi) if to_midi is not None else None)
        self.canvas.add(sig, self.song.at(beat), 1.0, pan)

    def finish(self):
        x = self.canvas.buf
        if self.eq is not None:
            x = fir_filter(x, self.eq)
        if self.drv:
            pk = np.abs(x).max() + 1e-12
            x = drive(x / pk, self.drv) * pk
        if self.width is not None:
            mid = (x[0] + x[1]) / 2
            side = (x[0] - x[1]) / 2 * self.width
            x = np.array([mid + side, mid - side])
        if self.echo:
            x = self.song.echo(x, *self.echo)
        if self.reverb:
            x = x + self.reverb * self.song.reverb(x)
        level = rms(x) if self.mode == "rms" else float(np.abs(x).max())
        if level > 0:
            x = x * (undb(self.level) / level)
        if self.duck:
            x = x * self.song.duck_gain(self.duck)[None, :]
        return x


class Song:
    def __init__(self, number, bpm, key, scale, seed, beats=32, loop=True, rt60=1.8,
                 ir_seconds=3.0, duck_release=0.12, length_beats=None):
        self.number = number
        self.bpm = bpm
        self.key = key          # MIDI number of the tonic in the lead's octave
        self.scale = scale
        self.seed = seed
        self.beats = beats
        self.loop = loop
        self.spb = 60.0 / bpm * SR
        self.n = int(round(beats * 60.0 / bpm * SR)) if length_beats is None else \
            int(round(length_beats * 60.0 / bpm * SR))
        self.stems = []
        self.kicks = []
        self.duck_release = duck_release
        self._ir = None
        self._rt60 = rt60
        self._ir_seconds = ir_seconds
        self._duck = {}

    # -- time
    def at(self, beat):
        return int(round(beat * self.spb))

    def sec(self, beats):
        return beats * 60.0 / self.bpm

    def rng(self, tag):
        return np.random.default_rng([self.seed, zlib.crc32(tag.encode())])

    # -- shared effects
    def reverb(self, x):
        if self._ir is None:
            self._ir = reverb_ir(self._ir_seconds, self._rt60, self.seed + 7)
        return convolve_periodic(x, self._ir)

    def echo(self, x, beats, feedback, wet, damp=3500.0, pingpong=True):
        return echo_periodic(x, self.sec(beats), feedback, wet, damp, pingpong)

    def duck_gain(self, depth):
        if depth not in self._duck:
            self._duck[depth] = duck_curve(self.n, self.kicks, depth, self.duck_release,
                                           loop=self.loop)
        return self._duck[depth]

    # -- stems
    def stem(self, name, layer, level=-20.0, mode="rms", duck=0.0, reverb=0.0, echo=None, eq=None,
             drv=0.0, width=None):
        s = Stem(self, name, layer, level, mode, duck, reverb, echo, eq, drv, width)
        self.stems.append(s)
        return s

    def render_stems(self):
        return [(s.layer, s.name, s.finish()) for s in self.stems]

    def layers(self, count=7, peak=0.66):
        """The cumulative layer mixes, sharing one master gain so the build-up is real. The
        accent stems are raised as far as it takes for beats 12 and 28 to stand ACCENT_DB over
        a normal beat in every layer that has them (measured as measure.accent_db does)."""
        done = self.render_stems()
        base, acc = [], []
        b_acc = np.zeros((2, self.n))
        a_acc = np.zeros((2, self.n))
        for layer in range(count):
            for lay, name, x in done:
                if lay != layer:
                    continue
                if name in ACCENT_STEMS:
                    a_acc = a_acc + x
                else:
                    b_acc = b_acc + x
            base.append(b_acc.copy())
            acc.append(a_acc.copy())
        # a gentle tilt: no rumble, a little less fizz at the very top
        eq = lambda f: hp_resp(24.0, 2)(f) * shelf_resp(9000.0, -3.0)(f)
        base = [fir_filter(m, eq) for m in base]
        acc = [fir_filter(m, eq) for m in acc]
        return self.master(base, acc, peak)

    def master(self, base, acc, peak):
        """Sums each layer with its accents and masters all of them with one gain, taken from
        the fullest layer; the clipper only rounds off rare peaks. The accent stems are raised
        until beats 12 and 28 stand ACCENT_DB over a normal beat in the weakest layer that has
        them, as the finished layers measure (never lowered), and limited to ACCENT_PEAK times
        the peak of the fullest layer without them: the smash gets louder for longer rather
        than a spike that would turn the whole track down."""
        layers = [i for i, a in enumerate(acc) if np.abs(a).max() > 0]
        ceiling = ACCENT_PEAK * float(np.percentile(np.abs(base[-1]), 99.995))

        def finished(g):
            out, last, done = [], None, None
            for i, (b, a) in enumerate(zip(base, acc)):
                if i in layers and g != 1.0:
                    if last is None or not np.array_equal(a, last):  # layers 2-4 share theirs
                        last, done = a, limiter(a * g, ceiling, release=ACCENT_RELEASE)[0]
                    a = done
                out.append(b + a)
            ref = float(np.percentile(np.abs(out[-1]), 99.995))
            gain = peak / max(ref, 1e-9)
            return [soft_clip(m * gain, knee=0.58, ceiling=0.68) for m in out]

        g = 1.0
        mixes = finished(g)
        if not self.loop or self.beats != 32 or not layers:
            return mixes
        for _ in range(10):
            worst = min(accent_db(mixes[i], self.bpm) for i in layers)
            if worst >= ACCENT_DB:
                break
            g *= 10 ** ((ACCENT_DB - worst + 0.3) / 20.0)
            mixes = finished(g)
        return mixes


# ---------------------------------------------------------------- pattern helpers

VEL = {"X": 1.0, "x": 0.72, "o": 0.38, "-": 0.22}


def drums(song, stem, sample, pattern, bars=range(8), swing=0.0, human=0.004, vary=None,
          pan=0.0, kick=False, velscale=1.0):
    """pattern: one string per bar (any number of steps); vary: {bar: pattern}."""
    vary = vary or {}
    r = stem.rng
    for b in bars:
        pat = vary.get(b, pattern)
        steps = len(pat)
        sd = 4.0 / steps
        for i, ch in enumerate(pat):
            if ch not in VEL:
                continue
            beat = b * 4.0 + i * sd
            if steps == 16 and i % 2 == 1:
                beat += swing * sd
            jitter = (r.random() - 0.5) * 2 * human if human else 0.0
            beat_j = beat + jitter * song.bpm / 60.0 if i > 0 or b > 0 else beat
            v = VEL[ch] * velscale * (1.0 + (r.random() - 0.5) * 0.1 if human else 1.0)
            stem.hit(sample, beat_j, v, pan)
            if kick:
                song.kicks.append(song.at(beat))


def roll(stem, sample, start, end, rate=4, v0=0.3, v1=1.0, pan=0.0):
    """A crescendo of hits `rate` per beat from start to end (exclusive)."""
    count = int(round((end - start) * rate))
    for i in range(count):
        x = i / max(1, count - 1)
        stem.hit(sample, start + i / rate, v0 + (v1 - v0) * x, pan)


def bassline(song, stem, voice, prog, patterns, lo=33, vary=None, legato=0.9, glide=False,
             ghost_gate=0.35):
    """patterns: a string (or one per bar) of steps: R root, O octave, 5 fifth, 3 third,
    7 seventh, L octave below, N next chord's root, lowercase for short ghost notes,
    '-' holds the previous note, '.' rests."""
    vary = vary or {}
    bars = song.beats // 4
    events = []
    for b in range(bars):
        pat = vary.get(b, patterns[b] if isinstance(patterns, list) else patterns)
        steps = len(pat)
        sd = 4.0 / steps
        i = 0
        while i < steps:
            ch = pat[i]
            if ch in "-.":
                i += 1
                continue
            j = i + 1
            while j < steps and pat[j] == "-":
                j += 1
            beat = b * 4.0 + i * sd
            c = chord_at(prog, beat)
            root = place_pc(c.bass, lo)
            up = ch.upper()
            m = {"R": root, "O": root + 12, "5": root + 7, "3": root + c.third(),
                 "7": root + c.seventh(), "L": root - 12, "4": root + 5,
                 "N": place_pc(next_chord(prog, beat).bass, lo)}.get(up, root)
            vel = 0.55 if ch.islower() else 1.0
            dur = (j - i) * sd
            events.append([beat, dur * (ghost_gate if ch.islower() else legato), m, vel])
            i = j
    for k, (beat, dur, m, vel) in enumerate(events):
        to = None
        if glide and k + 1 < len(events):
            nb = events[k + 1]
            if abs(nb[0] - (beat + dur / legato)) < 1e-6 and nb[2] != m:
                to = nb[2]
        stem.note(voice, beat, dur, m, vel, to_midi=to, gate=1.0)


def chords(song, stem, voice, voiced, rhythm=None, gate=0.95, vel=1.0, spread=0.0, strum=0.0):
    """Sustained chords (rhythm None) or stabs on a step pattern per bar."""
    for start, dur, ch, notes in voiced:
        if rhythm is None:
            hits = [(start, dur, 1.0)]
        else:
            hits = []
            steps = len(rhythm)
            sd = 4.0 / steps
            b0 = int(start // 4)
            for i, c in enumerate(rhythm):
                beat = b0 * 4.0 + i * sd
                if c in VEL and start <= beat < start + dur:
                    j = i + 1
                    while j < steps and rhythm[j] == "-":
                        j += 1
                    hits.append((beat, (j - i) * sd, VEL[c]))
        for beat, d, v in hits:
            for k, m in enumerate(notes):
                pan = spread * (2.0 * k / max(1, len(notes) - 1) - 1.0)
                stem.note(voice, beat + k * strum, d, m, vel * v, pan, gate=gate)


def melody(song, stem, voice, notes, vel=1.0, legato=0.92, glide=False, accent_beats=(),
           transpose=0, pan=0.0):
    for k, (beat, dur, m) in enumerate(notes):
        to = None
        if glide and k + 1 < len(notes):
            nb = notes[k + 1]
            if abs(nb[0] - (beat + dur)) < 1e-6:
                to = nb[2] + transpose
        v = vel * (1.08 if any(abs(beat - a) < 1e-6 for a in accent_beats) else 1.0)
        stem.note(voice, beat, dur, m + transpose, v, pan, to_midi=to, gate=legato if to is None else 1.0)


def arpeggio(song, stem, voice, voiced, rate=4, seq=(0, 1, 2, 3), octaves=1, gate=0.7, vel=1.0,
             accent_every=4, pan_sweep=0.0, skip=None):
    """Chord tones in the order `seq` (indices into the voicing extended by octaves)."""
    step = 0
    for start, dur, ch, notes in voiced:
        tones = sorted(notes)
        ext = [t + 12 * o for o in range(octaves) for t in tones]
        count = int(round(dur * rate))
        for i in range(count):
            beat = start + i / rate
            k = int(round(beat * rate))
            if skip and skip(k):
                step += 1
                continue
            m = ext[seq[step % len(seq)] % len(ext)]
            v = vel * (1.0 if k % accent_every == 0 else 0.72)
            pan = pan_sweep * np.sin(2 * np.pi * k / (rate * 8)) if pan_sweep else 0.0
            stem.note(voice, beat, 1.0 / rate, m, v, pan, gate=gate)
            step += 1
