"""The main-menu piece: about 75 s, played once. Intro, groove, theme, breakdown, finale and a
final chord that rings out. It quotes the first track's motif so the menu leads into the game."""
import numpy as np

import instruments as ins
from arrange import F, S, Song, arpeggio, bassline, chords, drums, melody, wide
from build import base_kit
from dsp import lp_resp, secs
from theory import parse_melody, parse_progression, voice_progression

BPM = 110
CYCLE = ["Am", "F", "C", "G", "Am", "F", "G", "E"]
PROG = (["Am", "F", "C", "G"] + CYCLE + CYCLE + ["F", "G", "Am", "Am"] + CYCLE + ["Am", "Am", "Am"])
INTRO, GROOVE, THEME, BREAK, FINALE, END = 0, 4, 12, 20, 24, 32
BARS = len(PROG)
THEME_BARS = ["4/1.5 3/.5 2/1 4/1", "5/1.5 4/.5 2/1 0/1", "2/1.5 1/.5 2/1 4/1", "6/3 r/.5 4/.5",
              "4/1.5 3/.5 2/1 4/1", "5/1.5 7/.5 5/1 4/1", "3/1 4/1 6/1 8/1", "#6/3 r/1"]


def render():
    song = Song(0, BPM, 69, "minor", seed=900, beats=BARS * 4, loop=False, rt60=2.2,
                length_beats=BARS * 4 + 6)
    prog = parse_progression(PROG)
    kit = base_kit(song, kick={"f0": 140, "f1": 48, "decay": 0.35, "click": 0.2},
                   snare={"tone": 185, "noise_decay": 0.22})
    drum_bars = list(range(GROOVE, BREAK)) + list(range(FINALE, END))
    k = song.stem("kick", 0, -16.0)
    drums(song, k, kit["kick"], "X.......X.......", bars=drum_bars, kick=True,
          vary={THEME + 7: "X.......X.....x.", FINALE + 7: "X.......X...x.x."})
    s = song.stem("snare", 0, -22.0, reverb=0.35)
    drums(song, s, kit["snare"], "....X.......X...", bars=drum_bars)
    h = song.stem("hat", 0, -31.0)
    drums(song, h, kit["hat"], "x.x.x.x.x.x.x.x.", bars=list(range(GROOVE, END)))
    cr = song.stem("crash", 0, -12.0, mode="peak", reverb=0.2)
    for b in (GROOVE, THEME, FINALE, END):
        cr.hit(kit["crash"], b * 4)

    silent = "." * 16
    b = song.stem("bass", 1, -17.5, duck=0.35)
    vary = {i: silent for i in range(BARS) if i < GROOVE or BREAK <= i < FINALE or i > END}
    vary[END] = "R---------------"
    bassline(song, b, S({"osc": [("saw", 0, 1.0)], "cut": 240, "env": 1500, "fdecay": 0.1, "q": 1.0,
                         "a": 0.003, "d": 0.25, "s": 0.7, "r": 0.1}),
             prog, "R-------R---O-R-", lo=33, vary=vary)

    voiced = voice_progression(prog, 52, 74, 4, 63)
    pad = song.stem("pad", 2, -21.0, reverb=0.45, duck=0.3, eq=lp_resp(3200, 1))
    pad_voiced = [v for v in voiced if v[0] < END * 4]
    chords(song, pad, wide(S({"osc": [("saw", 0, 1.0)], "voices": 4, "spread": 16, "a": 0.6, "d": 2.0,
                              "s": 0.85, "r": 0.7})), pad_voiced)
    final = song.stem("final", 2, -16.0, reverb=0.6)
    last = [v for v in voiced if v[0] == END * 4][0]
    for m in last[3] + [last[3][0] + 12, 71]:
        final.note(wide(S({"osc": [("saw", 0, 1.0)], "voices": 5, "spread": 18, "a": 0.01, "d": 3.0,
                           "s": 0.5, "r": 2.5, "cut": 900, "env": 4000, "fdecay": 0.6, "q": 0.8})),
                   END * 4, 8, m, 0.8)
    final.note(S({"osc": [("saw", 0, 1.0)], "cut": 300, "env": 800, "fdecay": 0.5, "a": 0.005, "d": 1.0,
                  "s": 0.6, "r": 1.5}), END * 4, 8, 33, 1.0)

    arp = song.stem("arp", 2, -25.0, reverb=0.35, echo=(0.75, 0.35, 0.3))
    av = voice_progression(prog, 57, 72, 3, 64)
    av = [v for v in av if v[0] < END * 4]
    arpeggio(song, arp, S({"osc": [("saw", 0, 0.7), ("square", 0, 0.4)], "cut": 600, "env": 3500,
                           "fdecay": 0.08, "q": 1.2, "a": 0.001, "d": 0.14, "s": 0.0, "r": 0.1}),
             av, rate=4, seq=(0, 1, 2, 3, 4, 5), octaves=2, gate=0.5, pan_sweep=0.4)
    # the arpeggio opens up through the intro
    x = np.clip(np.arange(song.n) / song.at(GROOVE * 4), 0.25, 1.0)
    arp.canvas.buf *= x[None, :]

    lead = song.stem("lead", 3, -19.5, reverb=0.3, echo=(0.75, 0.35, 0.28))
    voice = S({"osc": [("saw", 0, 0.7), ("square", 0, 0.45)], "voices": 2, "spread": 9, "cut": 1300,
               "env": 3000, "fdecay": 0.25, "q": 0.9, "key": 0.5, "a": 0.01, "d": 0.3, "s": 0.7,
               "r": 0.2, "vib": 18, "vib_delay": 0.25})
    melody(song, lead, voice, parse_melody(THEME_BARS, 69, "minor", THEME * 4))
    melody(song, lead, voice, parse_melody(["4/4", "6/4", "7/3 r/1", "r/4"], 69, "minor", BREAK * 4),
           vel=0.8)
    melody(song, lead, voice, parse_melody(THEME_BARS[:7] + ["#6/4"], 69, "minor", FINALE * 4))
    melody(song, lead, voice, parse_melody(["7/8"], 69, "minor", END * 4), vel=0.9)

    counter = song.stem("counter", 4, -24.0, reverb=0.4, echo=(1.5, 0.3, 0.25))
    melody(song, counter, F(ins.fm, ratio=3.5, index=2.0, idecay=0.25, decay=0.9, r=0.4),
           parse_melody(["2/2 4/2", "0/2 2/2", "-1/2 2/2", "1/4", "2/2 4/2", "0/2 2/2", "1/2 3/2", "1/4"],
                        81, "minor", FINALE * 4))

    mixes = song.layers(count=5, peak=0.75)
    y = mixes[-1]
    # the end: let the last chord ring, then fade the final half second to silence
    end = song.at(BARS * 4 + 4)
    y = y[:, :end]
    m = secs(1.5)
    y[:, -m:] *= np.linspace(1.0, 0.0, m)[None, :] ** 2
    return y
