"""The eleven in-game tracks: tempo, key, progression, groove and sounds of each.

Melody bars use the notation of theory.py (scale degrees of the track's key / beats).
"""
import numpy as np

import instruments as ins
from arrange import F, S, Song, chords, wide
from build import base_kit, build
from dsp import bp_resp, lp_resp
from theory import chord_at, place_pc

TEMPOS = [148, 145, 142, 160, 155, 160, 145, 160, 85, 85, 85]

# ---------------------------------------------------------------- shared voices

def supersaw(voices=5, spread=20, a=0.25, d=1.5, s=0.8, r=0.5, extra=()):
    return wide(S({"osc": [("saw", 0, 1.0)] + list(extra), "voices": voices, "spread": spread,
                   "a": a, "d": d, "s": s, "r": r}))


def saw_stab(cut=900, env=6000, fdecay=0.18, voices=3, spread=14, osc="saw"):
    return S({"osc": [(osc, 0, 1.0)], "voices": voices, "spread": spread, "cut": cut, "env": env,
              "fdecay": fdecay, "q": 0.9, "a": 0.002, "d": 0.35, "s": 0.25, "r": 0.35})


def pluck(cut=700, env=4500, fdecay=0.09, q=1.3, osc=(("saw", 0, 0.7), ("square", 0, 0.4)), r=0.08):
    return S({"osc": list(osc), "cut": cut, "env": env, "fdecay": fdecay, "q": q, "a": 0.001,
              "d": 0.14, "s": 0.0, "r": r})


def bell(ratio=3.5, index=2.5, decay=0.9):
    return F(ins.fm, ratio=ratio, index=index, idecay=0.25, decay=decay, r=0.4)


def v808(freq, gate_s, rng, vel=1.0, freq_to=None):
    return ins.bass808(freq, gate_s, rng, vel, freq_to=freq_to, drv=2.2, decay=1.8)


# ---------------------------------------------------------------- 1: synthwave drive

def t1(song):
    def kit(s):
        k = base_kit(s, kick={"f0": 165, "f1": 50, "decay": 0.3, "click": 0.3, "drv": 1.6},
                     snare={"tone": 180, "noise_decay": 0.2, "lo": 700, "hi": 8000})
        r = s.rng("gate")
        n = len(k["snare"])
        tail = np.zeros(n)
        m = int(0.24 * 44100)
        nz = r.standard_normal(m)
        tail[:m] = nz * np.linspace(0.5, 0.35, m)
        tail[m - 200:m] *= np.linspace(1, 0, 200)
        from dsp import fft_filter
        tail = fft_filter(tail, bp_resp(900, 5000, 2))
        k["snare"] = k["snare"] + 0.3 * tail / np.abs(tail).max()
        return k

    P = {
        "kit": kit,
        "prog": ["Am", "F", "C", "G", "Am", "F", "G", "E"],
        "drums": [
            ("kick", "kick", "X...X...X...X...", {"vary": {7: "X...X...X...X.x."}}),
            ("snare", "snare", "....X.......X...", {"reverb": 0.25}),
            ("hat", "hat", "x-x-x-x-x-x-x-x-", {"pan": 0.2}),
            ("ohat", "ohat", "..x...x...x...x.", {"pan": -0.2}),
        ],
        "bass": {"voice": S({"osc": [("saw", 0, 1.0), ("pulse", 0, 0.5, 0.3)], "cut": 260,
                             "env": 2300, "fdecay": 0.08, "q": 1.1, "a": 0.002, "d": 0.2, "s": 0.7,
                             "r": 0.04}),
                 "pattern": "R-ROR-ROR-ROR-RO", "lo": 33, "duck": 0.45},
        "chords": {"voice": supersaw(), "lo": 52, "hi": 74, "duck": 0.6, "reverb": 0.3,
                   "eq": lp_resp(3800, 1)},
        "stab": saw_stab(),
        "lead": {"voice": S({"osc": [("saw", 0, 0.7), ("square", 0, 0.45)], "voices": 2, "spread": 9,
                             "cut": 1400, "env": 3200, "fdecay": 0.25, "q": 0.9, "key": 0.5,
                             "a": 0.01, "d": 0.3, "s": 0.7, "r": 0.15, "vib": 18, "vib_delay": 0.25}),
                 "bars": ["4/1.5 3/.5 2/1 4/1", "5/1.5 4/.5 2/1 0/1", "2/1.5 1/.5 2/1 4/1", "6/3 r/.5 4/.5",
                          "4/1.5 3/.5 2/1 4/1", "5/1.5 7/.5 5/1 4/1", "3/1 4/1 6/1 8/1", "#6/3 r/1"],
                 "echo": (0.75, 0.35, 0.28)},
        "counter": {"kind": "arp", "voice": pluck(), "rate": 4, "seq": (0, 1, 2, 3, 4, 5), "octaves": 2,
                    "lo": 57, "hi": 72, "echo": (0.5, 0.3, 0.25), "gate": 0.5},
        "boss": {"siren_semis": 0},
        "extra_perc": ("shaker", "x-x-x-x-x-x-x-x-"),
        "riser_tone": 220.0,
    }
    return build(song, P)


# ---------------------------------------------------------------- 2: arpeggiated trance

def t2(song):
    def kit(s):
        return base_kit(s, kick={"f0": 180, "f1": 47, "decay": 0.28, "click": 0.5, "drv": 1.8},
                        clap={"decay": 0.22}, ohat={"decay": 0.16, "base": 450})

    P = {
        "kit": kit,
        "prog": ["F#m", "D", "A", "E", "F#m", "D", "Bm", "C#"],
        "drums": [
            ("kick", "kick", "X...X...X...X...", {"vary": {3: "X...X...X...X..x"}}),
            ("clap", "clap", "....X.......X...", {"reverb": 0.3}),
            ("hat", "hat", "-x-x-x-x-x-x-x-x", {"pan": -0.15}),
            ("ohat", "ohat", "..X...X...X...X.", {"pan": 0.15}),
        ],
        "bass": {"voice": S({"osc": [("saw", 0, 1.0)], "cut": 320, "env": 1600, "fdecay": 0.06, "q": 1.0,
                             "a": 0.001, "d": 0.1, "s": 0.5, "r": 0.03}),
                 "pattern": ".RRR.RRR.RRR.RRR", "lo": 30, "duck": 0.35, "legato": 0.7},
        "chords": {"voice": supersaw(7, 25, a=0.4, r=0.8), "lo": 54, "hi": 78, "duck": 0.55,
                   "reverb": 0.4, "eq": lp_resp(5000, 1)},
        "stab": saw_stab(cut=1400, env=7000),
        "lead": {"voice": S({"osc": [("saw", 0, 1.0)], "voices": 5, "spread": 16, "cut": 2200,
                             "env": 2500, "fdecay": 0.2, "q": 0.8, "a": 0.003, "d": 0.25, "s": 0.6,
                             "r": 0.12}),
                 "bars": ["4/.75 7/.75 9/.5 7/.75 4/.75 2/.5", "5/.75 7/.75 9/.5 7/.75 5/.75 2/.5",
                          "2/.75 4/.75 6/.5 9/.75 6/.75 4/.5", "8/2 7/1 6/1",
                          "4/.75 7/.75 9/.5 7/.75 4/.75 2/.5", "5/.75 7/.75 9/.5 10/.75 9/.75 7/.5",
                          "3/.75 5/.75 7/.5 10/.75 7/.75 5/.5", "8/2 #6/1 4/1"],
                 "echo": (0.75, 0.4, 0.3), "reverb": 0.35, "legato": 0.8},
        "counter": {"kind": "arp", "voice": pluck(cut=900, env=6000, fdecay=0.06, q=1.6), "rate": 4,
                    "seq": (0, 2, 1, 3, 2, 4, 3, 5), "octaves": 2, "lo": 61, "hi": 78,
                    "echo": (0.75, 0.35, 0.3), "gate": 0.45, "pan": 0.5},
        "boss": {"siren_semis": 7, "siren_period": 2},
        "extra_perc": ("ride", "x.x.x.x.x.x.x.x."),
        "riser_tone": 185.0,
    }
    return build(song, P)


# ---------------------------------------------------------------- 3: electro funk

def t3(song):
    def kit(s):
        return base_kit(s, kick={"f0": 130, "f1": 52, "pdecay": 0.05, "decay": 0.38, "click": 0.2,
                                 "drv": 1.3}, clap={"decay": 0.14, "lo": 1000})

    P = {
        "kit": kit,
        "prog": ["Dm7", "G7", "Dm7", "Am7", "Dm7", "G7", "Bbmaj7", "A7"],
        "drums": [
            ("kick", "kick", "X......X..X.....", {"vary": {3: "X......X..X..x..", 7: "X......X..X..x.x"}}),
            ("clap", "clap", "....X.......X...", {"reverb": 0.2}),
            ("hat", "hat", "xoxoxoxoxoxoxoxo", {"swing": 0.16, "pan": 0.25}),
            ("perc", "cowbell", ".......x.x....x.", {"swing": 0.16, "pan": -0.3}),
        ],
        "bass": {"voice": S({"osc": [("square", 0, 0.8), ("saw", 0, 0.5)], "cut": 300, "env": 2600,
                             "fdecay": 0.05, "q": 1.4, "a": 0.001, "d": 0.12, "s": 0.5, "r": 0.03}),
                 "pattern": "R..rO.R..R.5O.r.", "lo": 33, "duck": 0.3, "legato": 0.75,
                 "vary": {3: "R..rO.R..R.5O.N.", 7: "R..rO.R.O.5.O.N."}},
        "chords": {"voice": S({"osc": [("pulse", 0, 1.0, 0.2)], "cut": 1200, "env": 4000, "fdecay": 0.06,
                               "q": 1.0, "a": 0.001, "d": 0.12, "s": 0.3, "r": 0.05}),
                   "rhythm": "..x.x..x..x.x..x", "gate": 0.4, "lo": 55, "hi": 74, "duck": 0.2,
                   "reverb": 0.2, "spread": 0.4, "level": -23.0},
        "stab": saw_stab(cut=1200, env=5000, fdecay=0.12),
        "lead": {"voice": S({"osc": [("saw", 0, 1.0), ("square", 12, 0.2)], "cut": 700, "env": 1800,
                             "fdecay": 0.3, "q": 3.0, "fmode": "bp", "a": 0.01, "d": 0.2, "s": 0.8,
                             "r": 0.08, "vib": 25, "vib_delay": 0.15}),
                 "bars": ["r/.5 4/.5 6/.5 7/.25 6/.25 4/1 2/1", "r/.5 3/.5 5/.5 6/.5 5/1 3/1",
                          "r/.5 4/.5 6/.5 7/.5 9/1 7/1", "8/2 7/.5 6/.5 4/1",
                          "r/.5 4/.5 6/.5 7/.25 6/.25 4/1 2/1", "r/.5 5/.5 6/.5 8/.5 7/1 5/1",
                          "r/.5 4/.5 b5/.5 7/.5 9/1 7/1", "#6/2 4/1 1/1"],
                 "glide": True, "legato": 0.75, "echo": (0.5, 0.25, 0.2), "level": -19.0},
        "counter": {"kind": "arp", "voice": bell(ratio=2.0, index=1.8, decay=0.4), "rate": 4,
                    "seq": (0, 2, 1, 3, 2, 1), "octaves": 2, "lo": 62, "hi": 79,
                    "skip": lambda k: k % 8 in (1, 4), "gate": 0.5, "echo": (0.75, 0.3, 0.2)},
        "boss": {"siren_semis": 0, "siren_period": 4},
        "extra_perc": ("shaker", "-x-x-x-x-x-x-x-x"),
    }
    return build(song, P)


# ---------------------------------------------------------------- 4: drum and bass

def t4(song):
    def kit(s):
        return base_kit(s, kick={"f0": 200, "f1": 55, "pdecay": 0.025, "decay": 0.22, "click": 0.6,
                                 "drv": 2.0},
                        snare={"tone": 210, "tone_decay": 0.05, "noise_decay": 0.13, "lo": 1400,
                               "mix": 0.7})

    reese = S({"osc": [("saw", 0, 1.0), ("saw", 0.12, 1.0), ("saw", -0.1, 0.8)], "cut": 700,
               "env": 300, "fdecay": 0.5, "q": 1.2, "a": 0.01, "d": 0.5, "s": 0.9, "r": 0.08,
               "sub": 0.0})
    P = {
        "kit": kit,
        "prog": ["Em9", "Cmaj7", "Am7", "B7", "Em9", "Cmaj7", "G D/F#", "B7"],
        "drums": [
            ("kick", "kick", "X.........X.....", {"vary": {3: "X.........X..X..", 7: "X.X.......X..X.."}}),
            ("snare", "snare", "....X.......X...", {"reverb": 0.15}),
            ("ghost", "snare", "..o....o.o....o.", {"level": -27.0}),
            ("hat", "hat", "x.x.x.x.x.x.x.x.", {"pan": 0.2}),
            ("shk", "shaker", "-x-x-x-x-x-x-x-x", {"level": -31.0, "pan": -0.2}),
        ],
        "bass": {"voice": reese, "pattern": "R-------R-----O-", "lo": 28, "duck": 0.3, "glide": True,
                 "legato": 1.0},
        "chords": {"voice": supersaw(4, 12, a=0.6, d=2.0, s=0.9, r=1.0), "lo": 55, "hi": 79,
                   "duck": 0.25, "reverb": 0.6, "eq": lp_resp(2200, 1)},
        "stab": saw_stab(cut=700, env=4000),
        "lead": {"voice": bell(ratio=3.5, index=2.8, decay=1.0),
                 "bars": ["4/1.5 6/1 7/1.5", "6/1.5 4/1 2/1.5", "3/1.5 5/1 7/.5 6/1", "#6/3 r/1",
                          "4/1.5 6/1 7/1.5", "9/1.5 7/1 6/1.5", "6/1.5 4/1 1/1.5", "#6/2 1/1 r/1"],
                 "echo": (0.75, 0.45, 0.35), "reverb": 0.45},
        "counter": {"kind": "arp", "voice": F(ins.piano, bright=0.6, decay=0.8), "rate": 2,
                    "seq": (0, 1, 2, 3, 4, 3, 2, 1), "octaves": 2, "size": 4, "lo": 52, "hi": 72,
                    "gate": 0.9, "reverb": 0.5, "pan": 0.3},
        "boss": {"siren_semis": 7, "siren_period": 8, "siren_octave": 1.0,
                 "kick": "X.........X....."},
        "extra_perc": ("ride", "..x...x...x...x."),
        "riser_tone": 165.0,
    }
    return build(song, P)


# ---------------------------------------------------------------- 5: chiptune rush

def t5(song):
    def kit(s):
        k = base_kit(s)
        r = s.rng("chip")
        k["kick"] = ins.chip_kick(r)
        k["snare"] = ins.chip_noise(r, period=2, decay=0.09)
        k["clap"] = ins.chip_noise(r, period=3, decay=0.12)
        k["hat"] = ins.chip_noise(r, period=1, decay=0.025, length=0.1, short=True)
        k["ohat"] = ins.chip_noise(r, period=1, decay=0.1, short=True)
        k["crash"] = ins.chip_noise(r, period=1, decay=0.6, length=2.0)
        k["crash2"] = ins.chip_noise(r, period=2, decay=0.5, length=2.0)
        k["tom_hi"] = ins.chip_kick(r, f0=800, f1=220, decay=0.1)
        k["tom_mid"] = ins.chip_kick(r, f0=600, f1=160, decay=0.1)
        k["tom_lo"] = ins.chip_kick(r, f0=400, f1=110, decay=0.1)
        return k

    chip_lead = S({"osc": [("pulse", 0, 1.0, 0.25)], "a": 0.002, "d": 0.1, "s": 0.8, "r": 0.03,
                   "vib": 22, "vib_rate": 6.0, "vib_delay": 0.12})
    P = {
        "kit": kit,
        "prog": ["Cm", "Ab", "Bb", "G", "Cm", "Ab", "Fm Bb", "G"],
        "drums": [
            ("kick", "kick", "X.....X.X.......", {"human": 0.0}),
            ("snare", "snare", "....X.......X...", {"human": 0.0, "vary": {7: "....X.......X.XX"}}),
            ("hat", "hat", "x.x.x.x.x.x.x.x.", {"human": 0.0}),
        ],
        "bass": {"voice": S({"osc": [("tri", 0, 1.0)], "a": 0.002, "d": 0.1, "s": 0.9, "r": 0.02}),
                 "pattern": "R-O-5-O-R-O-5-O-", "lo": 36, "duck": 0.0, "legato": 0.85,
                 "level": -15.5},
        "chords": {"voice": S({"osc": [("pulse", 0, 1.0, 0.125)], "a": 0.001, "d": 0.1, "s": 0.9, "r": 0.01}),
                   "arp": {"rate": 8, "seq": (0, 1, 2), "octaves": 1}, "lo": 60, "hi": 76, "size": 3,
                   "duck": 0.0, "reverb": 0.05, "eq": None, "level": -25.0},
        "stab": S({"osc": [("pulse", 0, 1.0, 0.25)], "a": 0.001, "d": 0.3, "s": 0.3, "r": 0.2}),
        "stab_octave": 1,
        "lead": {"voice": chip_lead,
                 "bars": ["7/.5 6/.25 7/.25 4/.5 2/.5 4/.5 7/.5 9/1",
                          "5/.5 4/.25 5/.25 7/.5 9/.5 7/.5 5/.5 2/1",
                          "6/.5 5/.25 6/.25 8/.5 6/.5 4/.5 3/.5 1/1",
                          "#6/2 4/.5 #6/.5 8/.5 11/.5",
                          "7/.5 6/.25 7/.25 4/.5 2/.5 4/.5 7/.5 9/1",
                          "5/.5 7/.5 9/.5 12/.5 11/1 9/1",
                          "3/.5 5/.5 7/1 6/.5 8/.5 10/1",
                          "#6/1.5 4/.5 #6/.5 8/.5 11/1"],
                 "echo": None, "reverb": 0.08, "legato": 0.85, "level": -20.5, "duck": 0.0},
        "counter": {"kind": "canon", "voice": S({"osc": [("pulse", 0, 1.0, 0.5)], "a": 0.002, "d": 0.1,
                                                 "s": 0.7, "r": 0.03}),
                    "delay": 0.5, "steps": -9, "level": -25.5, "reverb": 0.05, "duck": 0.0},
        "boss": {"siren_semis": -12, "siren_period": 1, "siren_osc": "square", "siren_octave": 0.5,
                 "siren_cut": 5000.0,
                 "bass_voice": S({"osc": [("pulse", 0, 1.0, 0.25)], "a": 0.002, "d": 0.1, "s": 0.9,
                                  "r": 0.02})},
        "extra_perc": ("ohat", "..x...x...x...x."),
        "riser_tone": 260.0,
    }
    return build(song, P)


# ---------------------------------------------------------------- 6: breakbeat

def t6(song):
    def kit(s):
        return base_kit(s, kick={"f0": 140, "f1": 52, "pdecay": 0.04, "decay": 0.3, "click": 0.35,
                                 "drv": 2.2},
                        snare={"tone": 200, "noise_decay": 0.18, "mix": 0.6, "drv": 2.0})

    P = {
        "kit": kit,
        "prog": ["Gm", "Eb", "Bb", "F", "Gm", "Eb", "Cm", "D"],
        "drums": [
            ("kick", "kick", "X.X.......XX....", {"vary": {3: "X.X.......X..X..", 7: "X.X.......X..X.X"},
                                                 "swing": 0.08, "drv": 1.5}),
            ("snare", "snare", "....X..o.o..X..o", {"swing": 0.08, "reverb": 0.2, "drv": 1.5}),
            ("hat", "ride", "x.x.x.x.x.x.x.x.", {"swing": 0.08, "level": -28.0, "pan": 0.25}),
            ("ohat", "hat", "..x...x...x..xx.", {"swing": 0.08, "pan": -0.2}),
        ],
        "bass": {"voice": S({"osc": [("saw", 0, 0.8), ("pulse", 0, 0.5, 0.3)], "cut": 350, "env": 1500,
                             "fdecay": 0.12, "q": 1.5, "a": 0.002, "d": 0.25, "s": 0.6, "r": 0.05,
                             "drv": 1.5}),
                 "pattern": "R-..R-.R..R-O-R.", "lo": 31, "duck": 0.25},
        "chords": {"voice": F(ins.organ), "rhythm": "X-..x...X-..x.x.", "gate": 0.8, "lo": 55, "hi": 74,
                   "duck": 0.3, "reverb": 0.25, "level": -23.0},
        "stab": saw_stab(cut=600, env=5000, fdecay=0.2),
        "lead": {"voice": S({"osc": [("saw", 0, 1.0), ("saw", 0.08, 0.7)], "cut": 500, "env": 2400,
                             "fdecay": 0.15, "q": 1.0, "a": 0.03, "d": 0.3, "s": 0.7, "r": 0.1,
                             "vib": 12}),
                 "bars": ["4/.5 4/.5 2/.5 4/1 r/.5 3/.5 2/.5", "5/.5 5/.5 4/.5 2/1 r/.5 0/1",
                          "2/.5 2/.5 4/.5 6/1 r/.5 5/.5 4/.5", "8/2.5 6/.5 4/1",
                          "4/.5 4/.5 2/.5 4/1 r/.5 3/.5 2/.5", "5/.5 7/.5 9/.5 7/1 r/.5 5/1",
                          "3/.5 5/.5 7/.5 6/1 r/.5 5/.5 3/.5", "#6/2 8/1 r/1"],
                 "echo": (0.5, 0.25, 0.2), "legato": 0.8},
        "counter": {"kind": "arp", "voice": pluck(cut=500, env=3500, osc=(("square", 0, 1.0),)), "rate": 4,
                    "seq": (5, 4, 3, 2, 1, 0), "octaves": 2, "lo": 62, "hi": 79,
                    "echo": (0.75, 0.3, 0.2), "gate": 0.5},
        "boss": {"siren_semis": 0, "siren_period": 2, "siren_octave": 1.0},
        "extra_perc": ("shaker", "x-x-x-x-x-x-x-x-"),
    }
    return build(song, P)


# ---------------------------------------------------------------- 7: acid

ACID_A = ["0A", "0", "12", "0", ".", "0", "3~", "5", "0A", ".", "7", "0", "12A", "0", "10~", "12",
          "0A", "0", "12~", "10", ".", "7", "0", "3A", "0", "5", ".", "7A", "0", "12", "10~", "7"]
ACID_B = ["12A", ".", "0", "12", "0", "15~", "12", ".", "10", "12A", ".", "7", "12", ".", "19~", "12",
          "12A", "7", ".", "12", "10", ".", "15A", "12", ".", "7", "12", ".", "10A~", "12", ".", "15"]


def acid_line(song, stem, prog, tokens, lo, osc="saw", base=220.0, sweep=1100.0, q=5.5):
    """A 303-style line: accents open the filter, '~' slides into the next step."""
    sd = 0.25
    steps = int(song.beats / sd)
    for i in range(steps):
        tok = tokens[i % len(tokens)]
        if tok == ".":
            continue
        beat = i * sd
        acc = "A" in tok
        slide = "~" in tok
        semis = int(tok.replace("A", "").replace("~", ""))
        root = place_pc(chord_at(prog, beat).root, lo)
        m = root + semis
        lfo = 0.5 - 0.5 * np.cos(2 * np.pi * (beat - 4) / 16)
        p = {"osc": [(osc, 0, 1.0)], "cut": base + sweep * lfo, "env": (2600 if acc else 1200) * (0.5 + lfo),
             "fdecay": 0.12 if acc else 0.18, "q": q, "a": 0.001, "d": 0.2, "s": 0.6, "r": 0.02,
             "drv": 1.8}
        to = None
        if slide:
            nxt = tokens[(i + 1) % len(tokens)]
            if nxt != ".":
                to = root + int(nxt.replace("A", "").replace("~", ""))
        stem.note(S(p), beat, sd * (1.0 if slide else 0.6), m, 1.0 if acc else 0.7, to_midi=to,
                  gate=1.0)


def t7(song):
    def kit(s):
        return base_kit(s, kick={"f0": 170, "f1": 48, "decay": 0.33, "click": 0.45, "drv": 2.0},
                        clap={"decay": 0.16}, ohat={"decay": 0.18})

    P = {
        "kit": kit,
        "prog": ["Bbm", "Bbm", "Gb", "Ab", "Bbm", "Bbm", "Gb", "F"],
        "drums": [
            ("kick", "kick", "X...X...X...X...", {}),
            ("clap", "clap", "....X.......X...", {"reverb": 0.2}),
            ("hat", "hat", "xoxoxoxoxoxoxoxo", {"pan": 0.2}),
            ("ohat", "ohat", "..x...x...x...x.", {"pan": -0.2}),
            ("perc", "rim", "...x..x....x..x.", {"pan": 0.35}),
        ],
        "bass": {"fn": lambda song, st, prog, octave=0: acid_line(song, st, prog, ACID_A, 34 + octave),
                 "duck": 0.3},
        "chords": {"voice": supersaw(5, 15, a=0.8, d=2.0, s=0.9, r=1.0), "lo": 53, "hi": 72, "duck": 0.5,
                   "reverb": 0.45, "eq": lp_resp(1500, 1), "level": -24.0},
        "stab": saw_stab(cut=800, env=5000, fdecay=0.25),
        "lead": {"voice": S({"osc": [("square", 0, 1.0), ("saw", 12, 0.25)], "cut": 1800, "env": 2000,
                             "fdecay": 0.15, "q": 1.0, "a": 0.004, "d": 0.2, "s": 0.6, "r": 0.1}),
                 "bars": ["4/1 r/.5 4/.5 2/.5 4/.5 r/.5 6/.5", "7/1 6/.5 4/.5 r/1 2/1",
                          "5/1 r/.5 5/.5 4/.5 2/.5 r/.5 0/.5", "6/2 4/1 6/1",
                          "4/1 r/.5 4/.5 2/.5 4/.5 r/.5 6/.5", "7/1 9/.5 7/.5 r/1 6/1",
                          "5/1 r/.5 7/.5 9/.5 7/.5 r/.5 5/.5", "#6/2 8/2"],
                 "echo": (0.75, 0.4, 0.3), "legato": 0.7},
        "counter": {"kind": "fn", "fn": lambda song, st, prog, voiced, kit:
                    acid_line(song, st, prog, ACID_B, 46, osc="square", base=400.0, sweep=1800.0, q=4.0),
                    "echo": (0.75, 0.3, 0.25), "level": -25.0},
        "boss": {"siren_semis": 0, "siren_period": 4, "siren_octave": 1.0},
        "extra_perc": ("shaker", "x-x-x-x-x-x-x-x-"),
        "riser_tone": 233.0,
    }
    return build(song, P)


# ---------------------------------------------------------------- 8: hardcore sprint

def t8(song):
    def kit(s):
        return base_kit(s, kick={"f0": 280, "f1": 54, "pdecay": 0.05, "decay": 0.3, "click": 0.5,
                                 "drv": 5.0},
                        clap={"decay": 0.2}, ohat={"decay": 0.14, "base": 460})

    P = {
        "kit": kit,
        "prog": ["C#m", "A", "E", "B", "C#m", "A", "F#m", "G#"],
        "drums": [
            ("kick", "kick", "X...X...X...X...", {"vary": {7: "X...X...X...XXXX"}}),
            ("clap", "clap", "....X.......X...", {"reverb": 0.25}),
            ("hat", "hat", "x-x-x-x-x-x-x-x-", {"pan": 0.2}),
            ("ohat", "ohat", "..X...X...X...X.", {"pan": -0.2}),
        ],
        "bass": {"voice": S({"osc": [("saw", 0, 1.0), ("saw", 0.1, 0.8)], "cut": 500, "env": 2500,
                             "fdecay": 0.07, "q": 1.2, "a": 0.001, "d": 0.1, "s": 0.7, "r": 0.03,
                             "drv": 2.5}),
                 "pattern": "..R-..R-..R-..R-", "lo": 37, "duck": 0.2},
        "chords": {"voice": F(ins.piano, bright=1.0, decay=0.9), "rhythm": "X..X..X...X..X..", "gate": 0.8,
                   "lo": 56, "hi": 76, "duck": 0.35, "reverb": 0.3, "level": -22.0},
        "stab": saw_stab(cut=1500, env=7000, voices=5, spread=22),
        "lead": {"voice": S({"osc": [("saw", 0, 1.0)], "voices": 7, "spread": 30, "cut": 2500,
                             "env": 3000, "fdecay": 0.12, "q": 0.8, "a": 0.002, "d": 0.15, "s": 0.7,
                             "r": 0.08}),
                 "bars": ["7/.5 6/.5 7/.5 4/.5 7/.5 6/.5 7/.5 9/.5",
                          "9/.5 7/.5 9/.5 5/.5 9/.5 7/.5 9/.5 11/.5",
                          "9/.5 8/.5 9/.5 6/.5 9/.5 8/.5 9/.5 11/.5", "8/2 10/1 8/1",
                          "7/.5 6/.5 7/.5 4/.5 7/.5 6/.5 7/.5 9/.5",
                          "9/.5 7/.5 9/.5 12/.5 11/.5 9/.5 7/.5 5/.5",
                          "10/.5 9/.5 10/.5 7/.5 10/.5 9/.5 10/.5 12/.5", "#6/2 8/1 #6/1"],
                 "echo": (0.75, 0.3, 0.25), "legato": 0.8, "octave": 0},
        "counter": {"kind": "arp", "voice": F(ins.piano, bright=1.0, decay=0.5), "rate": 4,
                    "seq": (0, 1, 2, 3, 4, 5, 4, 3), "octaves": 2, "lo": 61, "hi": 80, "gate": 0.6,
                    "reverb": 0.2},
        "boss": {"siren_semis": 0, "siren_period": 2, "siren_octave": 1.0, "kick": "X.X.X.X.X.X.X.X."},
        "extra_perc": ("ride", "x.x.x.x.x.x.x.x."),
        "riser_tone": 277.0,
    }
    return build(song, P)


# ---------------------------------------------------------------- 9: half-time dub

def t9(song):
    def kit(s):
        k = base_kit(s, kick={"f0": 110, "f1": 45, "pdecay": 0.06, "decay": 0.45, "click": 0.1, "drv": 1.2},
                     snare={"tone": 230, "noise_decay": 0.12, "mix": 0.5, "lo": 1500})
        k["snare"] = k["snare"] * 0.8 + 0.6 * np.pad(k["rim"], (0, len(k["snare"]) - len(k["rim"])))
        k["fill_snare"] = k["rim"]
        return k

    skank = S({"osc": [("pulse", 0, 1.0, 0.3), ("saw", 0, 0.5)], "cut": 1800, "env": 2000, "fdecay": 0.05,
               "q": 0.8, "fmode": "lp", "a": 0.001, "d": 0.08, "s": 0.2, "r": 0.05})
    melodica = S({"osc": [("square", 0, 0.7), ("saw", 0, 0.4)], "cut": 1600, "env": 600, "fdecay": 0.3,
                  "q": 1.5, "fmode": "bp", "a": 0.04, "d": 0.3, "s": 0.85, "r": 0.12, "vib": 15,
                  "vib_rate": 5.0, "noise": 0.05})

    def bubble(song, st, prog, voiced, kit):
        from theory import voice_progression
        v = voice_progression(prog, 48, 64, 3, 56)
        chords(song, st, F(ins.organ, bars=(0.4, 1.0, 0.5, 0.2, 0.1, 0.0), click=0.25), v,
               ".x.x.x.x.x.x.x.x", gate=0.5, vel=0.8)

    P = {
        "kit": kit,
        "half_time": True,
        "prog": ["Fm", "Eb", "Db", "C", "Fm", "Eb", "Bbm", "C"],
        "drums": [
            ("kick", "kick", "X.........x.....", {}),
            ("snare", "snare", "........X.......", {"reverb": 0.35, "vary": {3: "........X.....o.",
                                                                              7: "........X...o.o."}}),
            ("hat", "hat", "x.x-x.x-x.x-x.x-", {"swing": 0.12, "pan": 0.3}),
        ],
        "bass": {"voice": S({"osc": [("sine", 0, 1.0), ("tri", 0, 0.4)], "a": 0.006, "d": 0.3, "s": 0.85,
                             "r": 0.06, "cut": 500, "q": 0.7}),
                 "melody": ["0/1.5 0/.5 r/.5 2/.5 4/.5 3/.5", "-1/1.5 -1/.5 r/.5 1/.5 3/.5 1/.5",
                            "-2/1.5 -2/.5 r/.5 0/.5 2/.5 0/.5", "-3/1.5 -3/.5 r/.5 #-1/.5 1/.5 -3/.5",
                            "0/1.5 0/.5 r/.5 2/.5 4/.5 3/.5", "-1/1.5 -1/.5 r/.5 1/.5 3/.5 1/.5",
                            "-4/1.5 -4/.5 r/.5 -2/.5 0/.5 -2/.5", "-3/1.5 -3/.5 r/.5 #-1/.5 1/.5 #-1/.5"],
                 "key": 41, "duck": 0.15, "legato": 0.85, "level": -15.5},
        "chords": {"voice": skank, "rhythm": "....x.......x...", "gate": 0.3, "lo": 58, "hi": 76,
                   "size": 3, "duck": 0.0, "reverb": 0.3, "echo": (0.75, 0.5, 0.45), "level": -23.0},
        "stab": saw_stab(cut=600, env=3000, fdecay=0.3),
        "lead": {"voice": melodica,
                 "bars": ["4/1 5/.5 4/.5 2/1 0/1", "6/1.5 4/.5 3/1 1/1", "5/1 4/.5 2/.5 0/1 2/1",
                          "8/2 #6/1 4/1", "4/1 5/.5 4/.5 2/1 0/1", "6/1.5 8/.5 9/1 8/1",
                          "10/1 9/.5 8/.5 7/1 5/1", "#6/2 4/2"],
                 "echo": (1.5, 0.35, 0.25), "reverb": 0.4, "legato": 0.85},
        "counter": {"kind": "fn", "fn": bubble, "level": -25.0, "reverb": 0.15, "duck": 0.0},
        "boss": {"siren_semis": 0, "siren_period": 2, "siren_octave": 1.0, "siren_osc": "tri",
                 "siren_echo": 0.75, "siren_cut": 3000.0, "kick": "X...X...X...X..."},
        "extra_perc": ("shaker", "x-x-x-x-x-x-x-x-"),
        "riser_tone": 175.0,
    }
    return build(song, P)


# ---------------------------------------------------------------- 10: half-time trap

def t10(song):
    def kit(s):
        return base_kit(s, kick={"f0": 130, "f1": 48, "pdecay": 0.03, "decay": 0.35, "click": 0.35,
                                 "drv": 1.8},
                        clap={"decay": 0.2, "bursts": 5}, hat={"decay": 0.028, "base": 470})

    roll_a = "x.x.x.x.x.x.x.x.x.x.x.x.xxxxxxx."
    roll_b = "x.x.x.x.x.xxx.x.x.x.x.x.xxxxxxxx"
    choir = wide(S({"osc": [("saw", 0, 1.0)], "voices": 3, "spread": 10, "cut": 900, "q": 2.5,
                    "fmode": "bp", "a": 0.5, "d": 1.0, "s": 0.9, "r": 0.8, "vib": 8}))
    P = {
        "kit": kit,
        "half_time": True,
        "prog": ["Ebm", "Cb", "Gb", "Bb", "Ebm", "Cb", "Abm", "Bb"],
        "drums": [
            ("kick", "kick", "X.........X.....", {"vary": {1: "X......X..X.....", 5: "X......X..X....."}}),
            ("clap", "clap", "........X.......", {"reverb": 0.25, "level": -19.5}),
            ("hat", "hat", "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.",
             {"vary": {1: roll_a, 3: roll_b, 5: roll_a, 7: roll_b}, "pan": 0.15}),
            ("ohat", "ohat", "..............x.", {"pan": -0.25}),
        ],
        "bass": {"voice": v808, "pattern": "R-------..R-R---", "lo": 27, "glide": True, "legato": 1.0,
                 "duck": 0.0, "vary": {3: "R-----R-R---O---", 7: "R-----R-R---O-R-"}, "level": -14.5},
        "chords": {"voice": choir, "lo": 55, "hi": 74, "duck": 0.2, "reverb": 0.5, "eq": lp_resp(3000, 1),
                   "level": -24.0},
        "stab": saw_stab(cut=700, env=3500, fdecay=0.3),
        "lead": {"voice": bell(ratio=4.0, index=1.6, decay=0.7),
                 "bars": ["7/.75 6/.75 4/.5 2/.75 4/.75 6/.5", "7/.75 5/.75 2/.5 0/.75 2/.75 5/.5",
                          "9/.75 6/.75 4/.5 2/.75 4/.75 6/.5", "#6/2 4/1 r/1",
                          "7/.75 6/.75 4/.5 2/.75 4/.75 6/.5", "9/.75 7/.75 5/.5 7/.75 9/.75 12/.5",
                          "10/.75 8/.75 7/.5 5/.75 7/.75 3/.5", "#6/2 8/1 #6/1"],
                 "echo": (0.75, 0.35, 0.25), "reverb": 0.4},
        "counter": {"kind": "arp", "voice": F(ins.flute), "rate": 3, "seq": (0, 1, 2, 3, 2, 1),
                    "octaves": 2, "lo": 63, "hi": 80, "gate": 0.8, "reverb": 0.4,
                    "skip": lambda k: k % 12 >= 9},
        "boss": {"siren_semis": 0, "siren_period": 4, "siren_octave": 1.0,
                 "bass_voice": lambda f, g, r, v=1.0, ft=None: ins.bass808(f, g, r, v, freq_to=ft, drv=6.0)},
        "extra_perc": ("rim", "......x.....x..x"),
        "riser_tone": 155.0,
    }
    return build(song, P)


# ---------------------------------------------------------------- 11: half-time anthem

def t11(song):
    def kit(s):
        return base_kit(s, kick={"f0": 150, "f1": 46, "decay": 0.42, "click": 0.3, "drv": 1.5},
                        snare={"tone": 175, "noise_decay": 0.25, "mix": 0.6},
                        tom={"hi": 150, "mid": 110, "lo": 75})

    strings = supersaw(5, 14, a=0.5, d=2.0, s=0.9, r=0.9)
    P = {
        "kit": kit,
        "half_time": True,
        "prog": ["Ab", "Eb/G", "Fm", "Db", "Ab", "Eb/G", "Fm Db", "Eb"],
        "drums": [
            ("kick", "kick", "X.....X...X.....", {"vary": {3: "X.....X...X...x.", 7: "X.....X...X..xx."}}),
            ("snare", "snare", "........X.......", {"reverb": 0.5}),
            ("hat", "hat", "x.x.x.x.x.x.x.x.", {"pan": 0.2}),
            ("perc", "tom_lo", "..........x..x..", {"level": -27.0, "pan": -0.3}),
        ],
        "bass": {"voice": S({"osc": [("saw", 0, 0.8), ("sine", 0, 0.6)], "cut": 400, "env": 900,
                             "fdecay": 0.2, "q": 0.9, "a": 0.005, "d": 0.4, "s": 0.8, "r": 0.08}),
                 "pattern": "R-------R---O-R-", "lo": 32, "duck": 0.3},
        "chords": {"voice": strings, "lo": 56, "hi": 77, "duck": 0.35, "reverb": 0.55,
                   "eq": lp_resp(4500, 1), "level": -21.5},
        "stab": saw_stab(cut=1000, env=6000, voices=5, spread=20),
        "lead": {"voice": S({"osc": [("saw", 0, 1.0), ("saw", 12, 0.3)], "voices": 3, "spread": 12,
                             "cut": 1800, "env": 2500, "fdecay": 0.3, "q": 0.8, "a": 0.02, "d": 0.4,
                             "s": 0.8, "r": 0.25, "vib": 16, "vib_delay": 0.3}),
                 "bars": ["4/1 4/.5 5/.5 4/1 2/1", "1/1 1/.5 2/.5 1/1 -1/1", "0/1 0/.5 1/.5 2/1 4/1",
                          "5/3 4/.5 3/.5", "4/1 4/.5 5/.5 7/1 9/1", "8/1 7/.5 8/.5 6/1 4/1",
                          "5/1 7/1 8/1 7/1", "6/2.5 4/.5 6/1"],
                 "echo": (0.75, 0.3, 0.22), "reverb": 0.45},
        "counter": {"kind": "melody", "voice": F(ins.flute),
                    "bars": ["2/2 4/2", "1/2 -1/2", "0/2 2/2", "3/4", "2/2 4/2", "6/2 4/2", "5/2 3/2", "4/4"],
                    "octave": 1, "legato": 0.95, "reverb": 0.5, "echo": (1.5, 0.3, 0.2)},
        "boss": {"siren_semis": 0, "siren_period": 4, "siren_octave": 1.0},
        "extra_perc": ("ride", "x.x.x.x.x.x.x.x."),
        "riser_tone": 207.0,
    }
    return build(song, P)


TRACKS = [t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11]
KEYS = [69, 66, 62, 64, 72, 67, 70, 61, 65, 63, 68]
SCALE = ["minor", "minor", "dorian", "minor", "minor", "minor", "minor", "minor", "minor", "minor",
         "major"]


def make_song(number):
    i = number - 1
    song = Song(number, TEMPOS[i], KEYS[i], SCALE[i], seed=1000 + number)
    return TRACKS[i](song)
