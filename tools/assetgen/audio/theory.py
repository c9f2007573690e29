"""Keys, chords, voicings and the small text notations the track definitions are written in.

Melody bars are written as "deg/dur deg/dur ...": deg is a scale degree of the key (0 is the
tonic, 7 the octave above, negative below), optionally prefixed by '#' or 'b'; dur is in
beats; "r/dur" is a rest.
"""
import itertools

NOTE_PC = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

SCALES = {
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "major": [0, 2, 4, 5, 7, 9, 11],
}

QUALITIES = {
    "": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "m7": [0, 3, 7, 10],
    "maj7": [0, 4, 7, 11], "m9": [0, 3, 7, 10, 14], "maj9": [0, 4, 7, 11, 14],
    "sus4": [0, 5, 7], "sus2": [0, 2, 7], "add9": [0, 4, 7, 14], "madd9": [0, 3, 7, 14],
    "5": [0, 7], "dim": [0, 3, 6], "7sus4": [0, 5, 7, 10], "m6": [0, 3, 7, 9], "6": [0, 4, 7, 9],
}


def pitch_class(name):
    pc = NOTE_PC[name[0]]
    for ch in name[1:]:
        pc += 1 if ch == "#" else -1 if ch == "b" else 0
    return pc % 12


class Chord:
    def __init__(self, sym):
        self.sym = sym
        main, _, bass = sym.partition("/")
        i = 1
        while i < len(main) and main[i] in "#b":
            i += 1
        self.root = pitch_class(main[:i])
        self.quality = main[i:]
        self.intervals = QUALITIES[self.quality]
        self.bass = pitch_class(bass) if bass else self.root

    def pcs(self):
        return [(self.root + iv) % 12 for iv in self.intervals]

    def third(self):
        for iv in self.intervals:
            if iv in (3, 4):
                return iv
        return self.intervals[1] if len(self.intervals) > 1 else 7

    def seventh(self):
        for iv in self.intervals:
            if iv in (10, 11):
                return iv
        return 10 if 3 in self.intervals else 12


def place_pc(pc, lo):
    """Lowest MIDI note with pitch class pc at or above lo."""
    return lo + (pc - lo) % 12


def parse_progression(bars):
    """bars: list of strings, each one or more chord symbols sharing the bar equally.
    Returns a list of (start_beat, dur_beats, Chord)."""
    out = []
    for b, s in enumerate(bars):
        syms = s.split()
        d = 4.0 / len(syms)
        for j, sym in enumerate(syms):
            out.append((b * 4.0 + j * d, d, Chord(sym)))
    return out


def chord_at(prog, beat):
    total = prog[-1][0] + prog[-1][1]
    beat %= total
    for start, dur, ch in prog:
        if start <= beat < start + dur:
            return ch
    return prog[-1][2]


def next_chord(prog, beat):
    total = prog[-1][0] + prog[-1][1]
    beat %= total
    for i, (start, dur, ch) in enumerate(prog):
        if start <= beat < start + dur:
            return prog[(i + 1) % len(prog)][2]
    return prog[0][2]


def voicings(chord, lo, hi, size):
    pcs = chord.pcs()
    if len(pcs) > size:
        # drop the fifth first, keeping colour tones
        five = (chord.root + 7) % 12
        pcs = [p for p in pcs if p != five] if five in pcs and len(pcs) - 1 >= size else pcs[:size]
    cands = []
    for base in range(lo, hi):
        for perm in itertools.permutations(pcs):
            notes = []
            cur = base - 1
            for p in perm:
                cur = place_pc(p, cur + 1)
                notes.append(cur)
            while len(notes) < size:
                notes.append(notes[len(notes) - len(pcs)] + 12)
            if notes[0] == base and notes[-1] <= hi and notes[-1] - notes[0] <= 14 + 12 * (size > 4):
                cands.append(tuple(notes))
    return sorted(set(cands))


def voice_progression(prog, lo=52, hi=76, size=4, center=64):
    prev = None
    out = []
    for start, dur, ch in prog:
        cands = voicings(ch, lo, hi, size)
        if prev is None:
            best = min(cands, key=lambda v: abs(sum(v) / len(v) - center))
        else:
            best = min(cands, key=lambda v: sum(abs(a - b) for a, b in zip(v, prev))
                       + 0.3 * abs(sum(v) / len(v) - center))
        out.append((start, dur, ch, list(best)))
        prev = best
    return out


def degree(key_midi, scale, token):
    acc = 0
    while token and token[0] in "#b":
        acc += 1 if token[0] == "#" else -1
        token = token[1:]
    d = int(token)
    octv, idx = divmod(d, 7)
    return key_midi + SCALES[scale][idx] + 12 * octv + acc


def parse_melody(bars, key_midi, scale, start_beat=0.0):
    """Returns a list of (beat, dur, midi) from bar strings of the melody notation."""
    notes = []
    for b, s in enumerate(bars):
        pos = start_beat + b * 4.0
        for tok in s.split():
            deg, dur = tok.split("/")
            dur = float(dur)
            if deg != "r":
                notes.append((pos, dur, degree(key_midi, scale, deg)))
            pos += dur
    return notes
