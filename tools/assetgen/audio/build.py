"""The arrangement every in-game track shares: seven layers, each adding to the one below.

0 drums · 1 bass · 2 chords or pad, with the accents on beats 12 and 28 · 3 lead motif ·
4 counter-melody or arpeggio · 5 boss layer (heavier drums, distorted bass, a siren) ·
6 fills into the accents and the loop start, risers, extra percussion.
"""
import instruments as ins
from arrange import arpeggio, bassline, chords, drums, melody, roll
from dsp import chain, hp_resp, lp_resp
from theory import parse_melody, parse_progression, voice_progression

ACCENT_BEATS = (12, 28)

LEVELS = {"kick": -15.0, "snare": -21.0, "clap": -22.5, "hat": -30.5, "ohat": -31.5, "perc": -30.0,
          "bass": -17.0, "pad": -22.5, "stabs": -22.0, "lead": -20.0, "counter": -23.5,
          "boss_drums": -22.0, "boss_bass": -24.0, "siren": -24.5, "extra": -31.0}


def build(song, P):
    kit = P["kit"](song)
    prog = parse_progression(P["prog"])

    # 0: drums
    for d in P["drums"]:
        name, key, pattern = d[0], d[1], d[2]
        o = dict(d[3]) if len(d) > 3 else {}
        st = song.stem(name, 0, o.pop("level", LEVELS.get(name, -26.0)), reverb=o.pop("reverb", 0.0),
                       eq=o.pop("eq", None), drv=o.pop("drv", 0.0))
        drums(song, st, kit[key], pattern, kick=(name == "kick"), **o)

    # 1: bass
    b = P["bass"]
    st = song.stem("bass", 1, b.get("level", LEVELS["bass"]), duck=b.get("duck", 0.4),
                   eq=b.get("eq"), reverb=b.get("reverb", 0.0), drv=b.get("drv", 0.0))
    if "fn" in b:
        b["fn"](song, st, prog)
    elif "melody" in b:
        melody(song, st, b["voice"], parse_melody(b["melody"], b["key"], song.scale),
               legato=b.get("legato", 0.9), glide=b.get("glide", False))
    else:
        bassline(song, st, b["voice"], prog, b["pattern"], lo=b["lo"], vary=b.get("vary"),
                 legato=b.get("legato", 0.9), glide=b.get("glide", False))

    # 2: chords and the accents
    c = P["chords"]
    voiced = voice_progression(prog, c.get("lo", 52), c.get("hi", 76), c.get("size", 4),
                               c.get("center", 64))
    st = song.stem("chords", 2, c.get("level", LEVELS["pad"]), duck=c.get("duck", 0.5),
                   reverb=c.get("reverb", 0.3), echo=c.get("echo"),
                   eq=c.get("eq", lp_resp(5000, 1)), width=c.get("width"))
    if c.get("arp"):
        arpeggio(song, st, c["voice"], voiced, gate=1.0, pan_sweep=0.0, **c["arp"])
    else:
        chords(song, st, c["voice"], voiced, c.get("rhythm"), gate=c.get("gate", 0.97),
               spread=c.get("spread", 0.0), strum=c.get("strum", 0.0))
    accents(song, kit, voiced, P["stab"], P.get("stab_octave", 0))

    # 3: lead
    l = P["lead"]
    st = song.stem("lead", 3, l.get("level", LEVELS["lead"]), duck=l.get("duck", 0.15),
                   reverb=l.get("reverb", 0.25), echo=l.get("echo", (0.75, 0.3, 0.22)),
                   eq=l.get("eq"), drv=l.get("drv", 0.0))
    lead_notes = parse_melody(l["bars"], song.key + l.get("octave", 0) * 12, song.scale)
    melody(song, st, l["voice"], lead_notes, legato=l.get("legato", 0.9), glide=l.get("glide", False),
           accent_beats=ACCENT_BEATS)

    # 4: counter-melody or arpeggio
    k = P["counter"]
    st = song.stem("counter", 4, k.get("level", LEVELS["counter"]), duck=k.get("duck", 0.3),
                   reverb=k.get("reverb", 0.25), echo=k.get("echo"), eq=k.get("eq"))
    if k["kind"] == "arp":
        av = voice_progression(prog, k.get("lo", 57), k.get("hi", 76), k.get("size", 3),
                               k.get("center", 64))
        arpeggio(song, st, k["voice"], av, rate=k.get("rate", 4), seq=k.get("seq", (0, 1, 2, 3)),
                 octaves=k.get("octaves", 2), gate=k.get("gate", 0.6), pan_sweep=k.get("pan", 0.35),
                 skip=k.get("skip"))
    elif k["kind"] == "melody":
        notes = parse_melody(k["bars"], song.key + k.get("octave", 0) * 12, song.scale)
        melody(song, st, k["voice"], notes, legato=k.get("legato", 0.85), glide=k.get("glide", False))
    elif k["kind"] == "canon":
        notes = [(bt + k["delay"], d, m) for bt, d, m in lead_notes]
        notes = harmonise(notes, song, k.get("steps", -2))
        melody(song, st, k["voice"], notes, legato=k.get("legato", 0.8))
    else:
        k["fn"](song, st, prog, voiced, kit)

    # 5: boss
    boss(song, kit, prog, P)

    # 6: fills, risers, extra percussion
    fills(song, kit, P)
    for extra in P.get("extras", []):
        extra(song, kit, prog, voiced)
    return song


def harmonise(notes, song, steps):
    """Shift each note by `steps` scale degrees (a diatonic third below for -2)."""
    from theory import SCALES
    sc = SCALES[song.scale]
    out = []
    for bt, d, m in notes:
        rel = (m - song.key) % 12
        octv = (m - song.key) // 12
        idx = min(range(7), key=lambda i: abs(sc[i] - rel))
        j = idx + steps
        o2, j2 = divmod(j, 7)
        out.append((bt, d, song.key + 12 * (octv + o2) + sc[j2] + (rel - sc[idx])))
    return out


def accents(song, kit, voiced, stab_voice, stab_octave):
    """Beats 12 and 28, where the smash lands: crash, a chord stab with its root below, and a
    big reverberant snare hit."""
    crash = song.stem("crash", 2, -4.5, mode="peak", reverb=0.15)
    stab = song.stem("stab", 2, -4.0, mode="peak", reverb=0.35, echo=(0.75, 0.28, 0.22),
                     eq=hp_resp(70, 2))
    hit = song.stem("accent_hit", 2, -5.0, mode="peak", reverb=0.6)
    for b in ACCENT_BEATS:
        crash.hit(kit["crash"], b, 1.0, -0.25)
        crash.hit(kit["crash2"], b, 0.8, 0.25)
        notes = next(v for v in voiced if v[0] <= b < v[0] + v[1])[3]
        for m in notes:
            stab.note(stab_voice, b, 1.0, m + 12 * stab_octave, 1.0, gate=1.0)
        stab.note(stab_voice, b, 1.0, notes[0] - 12 + 12 * stab_octave, 0.9, gate=1.0)
        hit.hit(kit["snare"], b, 1.0)
        hit.hit(kit["clap"], b, 0.7)


def boss(song, kit, prog, P):
    bo = P["boss"]
    half = P.get("half_time", False)
    # heavier drums: a distorted kick double, claps layered on the backbeat, driving toms
    bd = song.stem("boss_drums", 5, bo.get("drums_level", LEVELS["boss_drums"]), drv=2.5,
                   reverb=0.1, eq=hp_resp(35, 2))
    drums(song, bd, kit["kick"], bo.get("kick", "X...X...X...X..." if not half else "X.....X...X..x.."),
          human=0.0)
    drums(song, bd, kit["clap"], "........X......." if half else "....X.......X...", human=0.002)
    drums(song, bd, kit["tom_lo"], bo.get("toms", "..x...x...x...xx" if not half else "..x..x....x..x.x"),
          velscale=0.6)
    # distorted bass an octave up
    b = P["bass"]
    bb = song.stem("boss_bass", 5, bo.get("bass_level", LEVELS["boss_bass"]), duck=0.45, drv=3.0,
                   eq=chain(hp_resp(120, 2), lp_resp(4500, 2)))
    if "fn" in b:
        b["fn"](song, bb, prog, octave=12)
    elif "melody" in b:
        voice = bo.get("bass_voice", b["voice"])
        melody(song, bb, voice, parse_melody(b["melody"], b["key"] + 12, song.scale), legato=0.8)
    else:
        voice = bo.get("bass_voice", b["voice"])
        bassline(song, bb, voice, prog, b["pattern"], lo=b["lo"] + 12, vary=b.get("vary"),
                 legato=0.8)
    # the siren: wails up and down, breaking off before each smash
    sr = song.stem("siren", 5, bo.get("siren_level", LEVELS["siren"]), reverb=0.3,
                   echo=(bo.get("siren_echo", 0.75), 0.35, 0.25), duck=0.2)
    per = song.sec(bo.get("siren_period", 4))
    base = song.key + bo.get("siren_semis", 0)
    for start in (0, 16):
        sig = ins.siren(440.0 * 2 ** ((base - 69) / 12), song.sec(11.5), sr.rng, per,
                        octave=bo.get("siren_octave", 7 / 12), kind=bo.get("siren_osc", "saw"),
                        cut=bo.get("siren_cut", 2600.0))
        sr.hit(sig, start)
    boom = song.stem("impact", 5, -11.0, mode="peak")
    for b_ in ACCENT_BEATS:
        boom.hit(kit["impact"], b_)


def fills(song, kit, P):
    half = P.get("half_time", False)
    f = song.stem("fills", 6, -8.0, mode="peak", reverb=0.15)
    snare = kit.get("fill_snare", kit["snare"])
    for end in ACCENT_BEATS:
        if half:
            roll(f, snare, end - 2, end - 1, 4, 0.25, 0.6)
            roll(f, snare, end - 1, end, 8, 0.5, 1.0)
        else:
            roll(f, snare, end - 2, end - 1, 4, 0.3, 0.65)
            roll(f, snare, end - 1, end, 8, 0.55, 1.0)
    # tom run down into the loop start
    toms = ("tom_hi", "tom_hi", "tom_mid", "tom_mid", "tom_lo", "tom_lo", "tom_lo", "tom_lo")
    rate = 4 if not half else 4
    for i, t in enumerate(toms):
        f.hit(kit[t], 30 + i / rate, 0.6 + 0.05 * i, (0.5 - i / 8))
    f.hit(kit["kick"], 31.75, 0.6)
    # risers into the smashes and a reversed cymbal into the loop start
    rs = song.stem("riser", 6, -10.5, mode="peak")
    for end in ACCENT_BEATS:
        length = 4 if not half else 4
        rs.hit(ins.riser(rs.rng, song.sec(length), tone=P.get("riser_tone")), end - length)
    rev = kit["crash"][::-1][-int(song.sec(2) * 44100):]
    rs.hit(rev * 0.5, 32 - len(rev) / song.spb)
    ex = P.get("extra_perc")
    if ex:
        st = song.stem("extra_perc", 6, LEVELS["extra"], eq=hp_resp(300, 2))
        drums(song, st, kit[ex[0]], ex[1], human=0.003)


def base_kit(song, kick=None, snare=None, clap=None, hat=None, ohat=None, crash=None, tom=None):
    """The shared kit; each track overrides the pieces that give it its sound."""
    r = song.rng("kit")
    key_pc = song.key % 12
    k = {
        "kick": ins.kick(r, **(kick or {})),
        "snare": ins.snare(r, **(snare or {})),
        "clap": ins.clap(r, **(clap or {})),
        "hat": ins.hat(r, **(hat or {"decay": 0.04})),
        "ohat": ins.hat(r, **(ohat or {"decay": 0.22})),
        "crash": ins.cymbal(r, **(crash or {})),
        "crash2": ins.cymbal(r, **dict(crash or {}, base=410.0)),
        "impact": ins.impact(r, decay=0.7, f0=95.0, f1=440.0 * 2 ** ((28 + (key_pc - 4) % 12 - 69) / 12)),
        "ride": ins.hat(r, decay=0.5, base=520.0, metal=0.7, cut=5000.0),
        "shaker": ins.shaker(r),
        "rim": ins.rim(r),
        "cowbell": ins.cowbell(r),
    }
    t = tom or {}
    k["tom_hi"] = ins.tom(r, f=t.get("hi", 180.0))
    k["tom_mid"] = ins.tom(r, f=t.get("mid", 130.0))
    k["tom_lo"] = ins.tom(r, f=t.get("lo", 90.0))
    return k
