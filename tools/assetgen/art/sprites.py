"""In-game sprites: the Blaster and its effects, the ball, bolts, bullets, pick-ups
and the sixteen enemy looks. Every function returns one frame as an image; sizes
are in points and the frame names are the ones the game looks up."""
import math

import cairo
import numpy as np

import gfx
from gfx import (CYAN, WHITE, AMBER, WARN_RED, BALL_RIM, MAGENTA, draw, glow, over, stack,
                 recolour, blur, rgba, poly, lerp_col, hexcol, Rng)

BLASTER_W, BLASTER_H = 80, 40      # hull box = top quarter; hit circle radius 8 at the centre
GLOW_W, GLOW_H = 100, 52
SHIELD_W, SHIELD_H = 104, 60
EXPL_SIZE = 128
BALL_SIZE = 10
LIGHTNING_SIZE = 36
BOLT_W, BOLT_H = 6, 16
BULLET_SIZE = 8
PICKUP_SIZE = 16
ENEMY_SIZE = 32

NAVY = hexcol("0E1A3A")
NAVY_LIGHT = hexcol("1F3C7A")


# ---------------------------------------------------------------- the Blaster
def _hull_path(ctx, broken=False):
    ctx.move_to(3, 15)
    ctx.curve_to(10, 9, 24, 4.5, 40, 4)
    ctx.curve_to(56, 4.5, 70, 9, 77 if not broken else 71, 15 if not broken else 11.5)
    if broken:  # the right wing tip is shot away
        ctx.line_to(73, 14.5)
        ctx.line_to(70, 17.5)
    else:
        ctx.line_to(75, 17.5)
    ctx.line_to(60, 21)
    ctx.line_to(55, 27)
    ctx.line_to(47, 29.5)
    ctx.line_to(33, 29.5)
    ctx.line_to(25, 27)
    ctx.line_to(20, 21)
    ctx.line_to(5, 17.5)
    ctx.close_path()


def _hull_line(ctx, broken=False):
    ctx.move_to(4, 14.5)
    ctx.curve_to(10, 9, 24, 4.5, 40, 4)
    ctx.curve_to(56, 4.5, 70, 9, 76 if not broken else 71, 14.5 if not broken else 11.5)


CRACKS = [
    [(30, 8), (32.5, 12), (31, 15), (34, 19)],
    [(52, 8.5), (50, 12), (53, 15.5)],
    [(16, 12), (19, 15), (17.5, 18)],
    [(62, 12), (64.5, 15), (63, 18.5)],
    [(42, 22), (44, 25), (41.5, 28)],
    [(24, 9.5), (27, 13)],
]


def blaster_frame(state, k, trans=None):
    """state: 'idle', 'down1', 'down2'; k: frame index; trans: 0..4 for the transition frames."""
    W, H = BLASTER_W, BLASTER_H
    rng = Rng("blaster-%s-%d-%s" % (state, k, trans))
    if trans is not None:
        t = trans / 4.0
        hull_col = lerp_col(CYAN, AMBER, min(1, t * 2)) if t <= 0.5 else lerp_col(AMBER, WARN_RED, (t - 0.5) * 2)
        n_cracks = [0, 1, 2, 4, 5][trans]
        broken = trans >= 3
        flash = [0.15, 0.55, 0.8, 0.5, 0.2][trans]
        flames = (6 - 2.5 * t, 6 - 3 * t)
        sparks = [0, 2, 4, 3, 2][trans]
    elif state == "idle":
        hull_col, n_cracks, broken, flash, sparks = CYAN, 0, False, 0.0, 0
        pulse = [0.0, 0.5, 1.0, 0.6, 0.2][k]
        flames = (5 + 2.5 * pulse, 5 + 2.5 * pulse)
    elif state == "down1":
        hull_col, n_cracks, broken, flash, sparks = AMBER, 2, False, 0.0, 0
        flames = ([2.0, 4.5, 1.0, 3.5, 2.5][k], 5.5)   # the left engine sputters
    else:
        hull_col, n_cracks, broken, flash = WARN_RED, 5, True, 0.0
        flames = ([1.5, 3.0, 0.5, 2.5, 1.0][k], [2.5, 1.0, 3.0, 0.8, 2.0][k])
        sparks = 3

    def body(ctx):
        g = cairo.LinearGradient(0, 4, 0, 30)
        g.add_color_stop_rgba(0, *NAVY_LIGHT)
        g.add_color_stop_rgba(1, *NAVY)
        _hull_path(ctx, broken)
        ctx.set_source(g)
        ctx.fill_preserve()
        rgba(ctx, hull_col, 0.55)
        ctx.set_line_width(0.8)
        ctx.stroke()
        # wing panels
        rgba(ctx, hull_col, 0.35)
        ctx.set_line_width(0.7)
        for x0, x1 in ((10, 24), (56, 70 if not broken else 66)):
            ctx.move_to(x0, 16)
            ctx.line_to(x1, 19.5 if x0 < 40 else 16)
            ctx.stroke()
        # reactor core ring around the hit circle
        ctx.arc(40, 20, 5.5, 0, 2 * math.pi)
        rgba(ctx, NAVY)
        ctx.fill_preserve()
        rgba(ctx, hull_col, 0.9)
        ctx.set_line_width(1.0)
        ctx.stroke()
        # engine nozzles
        for x in (34, 46):
            gfx.rounded_rect(ctx, x - 3, 26.5, 6, 4, 1.2)
            rgba(ctx, hexcol("2A4470"))
            ctx.fill()

    def cracks(ctx):
        for path in CRACKS[:n_cracks]:
            poly(ctx, path, close=False)
            ctx.set_line_width(0.9)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            rgba(ctx, hexcol("FFD9A0"))
            ctx.stroke()

    def bright(ctx):
        # the hull line: cyan (or the damage colour) with a white core
        _hull_line(ctx, broken)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_width(2.4)
        rgba(ctx, hull_col)
        ctx.stroke()
        _hull_line(ctx, broken)
        ctx.set_line_width(0.9)
        rgba(ctx, WHITE)
        ctx.stroke()
        # cockpit
        ctx.save()
        ctx.translate(40, 9.5)
        ctx.scale(6, 2.6)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source(gfx.radial(ctx, 40, 9.5, 6, [(0, WHITE), (0.6, hull_col), (1, lerp_col(hull_col, NAVY, 0.5))]))
        ctx.fill()
        # reactor heart
        ctx.arc(40, 20, 2.6, 0, 2 * math.pi)
        ctx.set_source(gfx.radial(ctx, 40, 20, 2.6, [(0, WHITE), (1, hull_col)]))
        ctx.fill()

    def flame(ctx):
        for x, L in zip((34, 46), flames):
            if L <= 0.2:
                continue
            ctx.move_to(x - 2.4, 30)
            ctx.curve_to(x - 2, 30 + L * 0.6, x - 0.6, 30 + L, x, 30 + L + 1)
            ctx.curve_to(x + 0.6, 30 + L, x + 2, 30 + L * 0.6, x + 2.4, 30)
            ctx.close_path()
            g = cairo.LinearGradient(0, 30, 0, 31 + L)
            g.add_color_stop_rgba(0, *WHITE)
            g.add_color_stop_rgba(0.4, *lerp_col(hull_col, WHITE, 0.3))
            g.add_color_stop_rgba(1, hull_col[0], hull_col[1], hull_col[2], 0)
            ctx.set_source(g)
            ctx.fill()

    def spark(ctx):
        for _ in range(sparks):
            x, y = rng.uniform(14, 66), rng.uniform(6, 24)
            r = rng.uniform(0.6, 1.2)
            ctx.arc(x, y, r, 0, 2 * math.pi)
            rgba(ctx, hexcol("FFF2B0"))
            ctx.fill()
            for _ in range(2):
                a = rng.uniform(0, 2 * math.pi)
                ctx.move_to(x, y)
                ctx.line_to(x + math.cos(a) * 2.5, y + math.sin(a) * 2.5)
                ctx.set_line_width(0.5)
                ctx.stroke()

    b = draw(W, H, body)
    c = draw(W, H, cracks)
    l = draw(W, H, bright)
    f = draw(W, H, flame)
    s = draw(W, H, spark)
    img = over(b, glow(c, 0.6, 1.2))
    img = over(img, glow(l, 1.2, 1.6))
    img = over(glow(f, 1.4, 1.4), img)
    img = over(img, glow(s, 0.8, 1.5))
    if flash > 0:
        mask = draw(W, H, lambda ctx: (_hull_path(ctx, broken), rgba(ctx, WHITE), ctx.fill()))
        img = over(img, glow(mask, 1.0, 1.0) * flash)
    return gfx.clamp(img)


def collision_glow(k):
    """The health glow under the hull; white, the game tints it by health."""
    p = 0.5 + 0.5 * math.sin(2 * math.pi * k / 5.0)

    def fn(ctx):
        ctx.save()
        ctx.translate(GLOW_W / 2, GLOW_H / 2 + 2)
        ctx.scale(1.0, 0.42)
        r = 34 + 4 * p
        ctx.arc(0, 0, r, 0, 2 * math.pi)
        ctx.set_source(gfx.radial(ctx, 0, 0, r, [(0, (1, 1, 1, 0.55 + 0.25 * p)), (0.55, (1, 1, 1, 0.25 + 0.1 * p)), (1, (1, 1, 1, 0))]))
        ctx.fill()
        ctx.restore()
    return blur(draw(GLOW_W, GLOW_H, fn), 2.5)


def shield_frame(k):
    a0 = 2 * math.pi * k / 10.0

    def inner(ctx):
        ctx.save()
        ctx.translate(SHIELD_W / 2, SHIELD_H / 2)
        ctx.scale(46, 24)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source(gfx.radial(ctx, SHIELD_W / 2, SHIELD_H / 2, 46, [(0, (0.25, 0.88, 1, 0.04)), (0.8, (0.25, 0.88, 1, 0.14)), (1, (0.6, 0.95, 1, 0.3))]))
        ctx.fill()
        # faint hexagon lattice clipped to the bubble
        ctx.save()
        ctx.translate(SHIELD_W / 2, SHIELD_H / 2)
        ctx.scale(46, 24)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.clip()
        rgba(ctx, CYAN, 0.16)
        ctx.set_line_width(0.5)
        s = 6.0
        for row in range(-1, 12):
            for col in range(-1, 20):
                cx = col * s * 1.5
                cy = row * s * 1.732 + (col % 2) * s * 0.866
                for i in range(6):
                    a = i * math.pi / 3
                    x, y = cx + s * 0.55 * math.cos(a), cy + s * 0.55 * math.sin(a)
                    (ctx.move_to if i == 0 else ctx.line_to)(x, y)
                ctx.close_path()
                ctx.stroke()
        ctx.reset_clip()

    def rim(ctx):
        ctx.save()
        ctx.translate(SHIELD_W / 2, SHIELD_H / 2)
        ctx.scale(46, 24)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        rgba(ctx, CYAN, 0.7)
        ctx.set_line_width(1.2)
        ctx.stroke()
        # the bright arc that runs round the rim
        for off, width, alpha in ((0, 0.9, 1.0), (math.pi, 0.6, 0.6)):
            ctx.save()
            ctx.translate(SHIELD_W / 2, SHIELD_H / 2)
            ctx.scale(46, 24)
            ctx.arc(0, 0, 1, a0 + off, a0 + off + width)
            ctx.restore()
            ctx.set_line_width(2.0)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            rgba(ctx, WHITE, alpha)
            ctx.stroke()
    return gfx.clamp(over(draw(SHIELD_W, SHIELD_H, inner), glow(draw(SHIELD_W, SHIELD_H, rim), 1.5, 1.6)))


def explosion_frame(k, n=22):
    S = EXPL_SIZE
    c = S / 2
    t = k / (n - 1.0)
    rng = Rng("blaster-explosion")
    debris = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.55, 1.0), rng.uniform(0.8, 1.6)) for _ in range(18)]
    smoke = [(rng.uniform(0, 2 * math.pi), rng.uniform(4, 22), rng.uniform(8, 16)) for _ in range(9)]
    blobs = [(0.0, 0.0, 1.0)] + [(math.cos(a) * 0.8, math.sin(a) * 0.6, rng.uniform(0.55, 0.8))
                                 for a in (rng.uniform(0, 6.3) for _ in range(5))]

    def smoke_fn(ctx):
        if t < 0.25:
            return
        a = min(1, (t - 0.25) * 4) * (1 - t) * 0.55 + 0.12 * t
        for ang, dist, r in smoke:
            d = dist * (0.6 + t)
            x, y = c + math.cos(ang) * d, c + math.sin(ang) * d - 6 * t
            rr = r * (0.7 + t)
            ctx.arc(x, y, rr, 0, 2 * math.pi)
            ctx.set_source(gfx.radial(ctx, x, y, rr, [(0, (0.16, 0.1, 0.14, a)), (1, (0.1, 0.06, 0.1, 0))]))
            ctx.fill()

    def fire_fn(ctx):
        # fireball: a few overlapping blobs so it does not read as a disc
        grow = 1 - (1 - min(1, t * 2.8)) ** 2
        A = 1.0 if t < 0.18 else max(0.0, 1 - (t - 0.18) / 0.42)
        if A > 0:
            heat = max(0.0, 1 - t * 1.7)
            for bx, by, br in blobs:
                R = (6 + 26 * grow) * br
                x, y = c + bx * grow * 24, c + by * grow * 24 - 4 * t
                inner = lerp_col((1, 0.6, 0.2, A), (1, 1, 1, A), heat)
                ctx.arc(x, y, R, 0, 2 * math.pi)
                ctx.set_source(gfx.radial(ctx, x, y, R, [
                    (0, inner),
                    (0.35, lerp_col((1, 0.35, 0.1, A), (1, 0.93, 0.55, A), heat)),
                    (0.7, (0.95, 0.3 * heat + 0.12, 0.08, A * 0.7)),
                    (1, (0.6, 0.05, 0.1, 0))]))
                ctx.fill()
        # shock ring
        ring_r = 10 + 80 * t ** 0.5
        ring_a = max(0.0, 1 - t * 2.2) ** 1.3
        if ring_a > 0.02:
            ctx.arc(c, c, ring_r, 0, 2 * math.pi)
            ctx.set_line_width(1.6 * (1 - t) + 0.4)
            rgba(ctx, (0.75, 0.95, 1, ring_a))
            ctx.stroke()
        # debris streaks and embers
        for ang, speed, size in debris:
            d = min(60, 8 + 80 * speed * t ** 0.6)
            x, y = c + math.cos(ang) * d, c + math.sin(ang) * d
            ea = max(0.0, 1 - t * 0.9)
            col = lerp_col((1, 0.95, 0.6, ea), (1, 0.3, 0.1, ea), t)
            tail = 10 * (1 - t) + 1.5
            ctx.move_to(x, y)
            ctx.line_to(x - math.cos(ang) * tail, y - math.sin(ang) * tail)
            ctx.set_line_width(size * (1.2 - 0.6 * t))
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            rgba(ctx, col)
            ctx.stroke()
        # last embers glow on at the centre
        ctx.arc(c, c, 5, 0, 2 * math.pi)
        ctx.set_source(gfx.radial(ctx, c, c, 5, [(0, (1, 0.5, 0.2, 0.5 * t)), (1, (1, 0.2, 0.1, 0))]))
        ctx.fill()

    smoke = draw(S, S, smoke_fn)
    fire = draw(S, S, fire_fn)
    return gfx.clamp(over(smoke, glow(fire, 2.0, 1.3)))


# ---------------------------------------------------------------- ball, bolts, bullets
def ball_frame(k):
    p = [0.0, 0.5, 1.0, 0.5][k]

    def fn(ctx):
        ctx.arc(5, 5, 4.6, 0, 2 * math.pi)
        ctx.set_source(gfx.radial(ctx, 5, 5, 4.6, [(0, WHITE), (0.55, WHITE), (0.75, BALL_RIM), (1, (0.62, 0.95, 1, 0.0))]))
        ctx.fill()
        ctx.arc(5, 5, 3.0 + 0.4 * p, 0, 2 * math.pi)
        rgba(ctx, WHITE)
        ctx.fill()
    return gfx.clamp(glow(draw(BALL_SIZE, BALL_SIZE, fn), 0.7, 0.8 + 0.5 * p))


def lightning_frame(k):
    S = LIGHTNING_SIZE
    rng = Rng("lightning-%d" % k)

    def fn(ctx):
        n = 3 + k % 2
        base = rng.uniform(0, 2 * math.pi)
        for i in range(n):
            a = base + i * 2 * math.pi / n + rng.uniform(-0.4, 0.4)
            r0, r1 = 5.5, rng.uniform(12.5, 16)
            pts = []
            steps = 6
            for s in range(steps + 1):
                r = r0 + (r1 - r0) * s / steps
                aa = a + (rng.uniform(-0.35, 0.35) if 0 < s < steps else 0)
                pts.append((S / 2 + math.cos(aa) * r, S / 2 + math.sin(aa) * r))
            poly(ctx, pts, close=False)
            ctx.set_line_width(1.0)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            rgba(ctx, WHITE, 0.95)
            ctx.stroke()
            # a small fork
            j = rng.randint(2, 4)
            fx, fy = pts[j]
            fa = a + rng.choice([-0.9, 0.9])
            ctx.move_to(fx, fy)
            ctx.line_to(fx + math.cos(fa) * 4, fy + math.sin(fa) * 4)
            ctx.set_line_width(0.6)
            ctx.stroke()
    return gfx.clamp(glow(draw(S, S, fn), 1.0, 2.0, colour=CYAN))


def bolt_frame():
    def fn(ctx):
        gfx.rounded_rect(ctx, 1.8, 2.0, 2.4, 12.0, 1.2)
        g = cairo.LinearGradient(0, 2, 0, 14)
        g.add_color_stop_rgba(0, 1, 1, 1, 1)
        g.add_color_stop_rgba(0.5, 1, 0.95, 0.6, 1)
        g.add_color_stop_rgba(1, 1, 0.6, 0.15, 1)
        ctx.set_source(g)
        ctx.fill()
    return gfx.clamp(glow(draw(BOLT_W, BOLT_H, fn), 0.9, 1.8, colour=gfx.ORANGE))


def enemy_bullet_frame():
    def fn(ctx):
        ctx.arc(4, 4, 2.2, 0, 2 * math.pi)
        rgba(ctx, WHITE)
        ctx.fill()
        ctx.arc(4, 4, 3.0, 0, 2 * math.pi)
        rgba(ctx, hexcol("FF5A7A"), 0.9)
        ctx.set_line_width(0.8)
        ctx.stroke()
    return gfx.clamp(glow(draw(BULLET_SIZE, BULLET_SIZE, fn), 0.6, 1.4, colour=hexcol("FF3050")))


# ---------------------------------------------------------------- pick-ups
def pickup_icon(ctx, kind, cx, cy, s):
    """White icon of a power-up, about s points across, centred at (cx, cy)."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(s / 10.0, s / 10.0)
    rgba(ctx, WHITE)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    if kind == "dart":          # one dart: the Zapper
        poly(ctx, [(0, -5), (3, -1), (1, -1), (1, 5), (-1, 5), (-1, -1), (-3, -1)])
        ctx.fill()
    elif kind == "bullets":     # twin darts: the rapid Mox Zapper
        for dx in (-2.6, 2.6):
            poly(ctx, [(dx, -5), (dx + 2.2, -1.6), (dx + 0.8, -1.6), (dx + 0.8, 5), (dx - 0.8, 5), (dx - 0.8, -1.6), (dx - 2.2, -1.6)])
            ctx.fill()
    elif kind == "laser":       # a straight beam: the Phaser
        gfx.rounded_rect(ctx, -1.3, -5.2, 2.6, 10.4, 1.3)
        ctx.fill()
        ctx.set_line_width(0.9)
        for dx in (-3.6, 3.6):
            ctx.move_to(dx, -3.5)
            ctx.line_to(dx, 3.5)
            ctx.stroke()
    elif kind == "spread":      # three rays fanning out: the Master Blaster
        ctx.set_line_width(1.8)
        for a in (-0.62, 0.0, 0.62):
            ctx.move_to(0, 4.5)
            ctx.line_to(math.sin(a) * 9.5, 4.5 - math.cos(a) * 9.5)
            ctx.stroke()
        ctx.arc(0, 4.5, 1.6, 0, 2 * math.pi)
        ctx.fill()
    elif kind == "ghost":       # a ship with its ghost: the Ghost Blaster
        ctx.set_line_width(0.9)
        poly(ctx, [(-5, -0.5), (-1.5, -3.5), (4.5, -3.5), (7, -0.5)], close=True)
        ctx.set_dash([1.2, 0.9])
        ctx.stroke()
        ctx.set_dash([])
        poly(ctx, [(-6.5, 4), (-3, 0.5), (3, 0.5), (6.5, 4)])
        ctx.fill()
    ctx.restore()


PICKUPS = [("DART_PICKUP_1.png", "dart"), ("BULLETS_PICKUP_1.png", "bullets"), ("LASER_PICKUP_1.png", "laser"),
           ("SPREAD_PICKUP_1.png", "spread"), ("MULTISPHERE_PICKUP_1.png", "ghost")]


def pickup_frame(kind):
    S = PICKUP_SIZE

    def plate(ctx):
        gfx.rounded_rect(ctx, 1.6, 1.6, S - 3.2, S - 3.2, 3.2)
        ctx.set_source(gfx.radial(ctx, S / 2, S / 2 - 2, S * 0.7, [(0, hexcol("E59BFF")), (0.6, MAGENTA), (1, hexcol("6A1AA0"))]))
        ctx.fill_preserve()
        rgba(ctx, hexcol("F2D0FF"))
        ctx.set_line_width(0.8)
        ctx.stroke()

    def icon(ctx):
        pickup_icon(ctx, kind, S / 2, S / 2, 9.5)
    img = glow(draw(S, S, plate), 0.8, 1.2)
    ic = draw(S, S, icon)
    shadow = recolour(blur(ic, 0.5), (0.2, 0.0, 0.35))
    return gfx.clamp(stack(img, shadow, ic))


# ---------------------------------------------------------------- enemies
FAMILIES = [("Blue", gfx.BLUE), ("Green", gfx.GREEN), ("Yellow", gfx.YELLOW), ("Red", gfx.RED)]
LEVEL_SUFFIX = {1: "a", 2: "b", 3: "c", 4: "d"}


def enemy_base_names():
    return ["32x32%s_%d_%s" % (fam, lvl, LEVEL_SUFFIX[lvl]) for fam, _ in FAMILIES for lvl in range(1, 5)]


def _core_path(ctx, family):
    if family == "Blue":        # round beetle
        ctx.arc(16, 16, 7.2, 0, 2 * math.pi)
    elif family == "Green":     # long diamond
        poly(ctx, [(16, 7), (22.5, 15), (16, 25.5), (9.5, 15)])
    elif family == "Yellow":    # hexagon
        pts = [(16 + 7.8 * math.cos(math.pi / 6 + i * math.pi / 3), 16 + 7.8 * math.sin(math.pi / 6 + i * math.pi / 3)) for i in range(6)]
        poly(ctx, pts)
    else:                       # pointed shield, nose down toward the player
        poly(ctx, [(9, 9), (23, 9), (23.5, 16), (16, 25.5), (8.5, 16)])


def _wings(ctx, family):
    for sgn in (-1, 1):
        def X(x):
            return 16 + sgn * (x - 16)
        if family in ("Blue", "Yellow"):
            pts = [(X(10), 12.5), (X(3.5), 7), (X(2), 14), (X(4.5), 19.5), (X(10), 18)]
        else:
            pts = [(X(10.5), 13), (X(2.5), 10), (X(3), 16.5), (X(6), 21), (X(10.5), 18.5)]
        poly(ctx, pts)


def _spikes(ctx):
    for sgn in (-1, 1):
        def X(x):
            return 16 + sgn * (x - 16)
        poly(ctx, [(X(3.5), 8.2), (X(1.0), 3.5), (X(5.2), 7.3)])       # wing-tip horns
        poly(ctx, [(X(4.0), 19.0), (X(2.6), 25.0), (X(6.0), 20.2)])     # lower barbs
        poly(ctx, [(X(12.2), 22.5), (X(11.0), 29.0), (X(14.0), 23.8)])  # mandible spikes


def _crown(ctx):
    poly(ctx, [(10.5, 8.2), (11.0, 2.8), (13.6, 5.8), (16.0, 1.2), (18.4, 5.8), (21.0, 2.8), (21.5, 8.2)])


EDGE = (0.02, 0.03, 0.07)  # the enemies' dark edge, the background's darkest


def enemy_frame(family, level, tagged=None):
    """tagged: None for the normal look, 0..4 for the tagged animation."""
    col = dict(FAMILIES)[family]
    dark = lerp_col(col, NAVY, 0.72)
    S = ENEMY_SIZE

    def parts(ctx):
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        if level >= 2:
            _wings(ctx, family)
            g = cairo.LinearGradient(0, 8, 0, 22)
            g.add_color_stop_rgba(0, *lerp_col(col, NAVY, 0.35))
            g.add_color_stop_rgba(1, *dark)
            ctx.set_source(g)
            ctx.fill_preserve()
            rgba(ctx, col)
            ctx.set_line_width(1.0)
            ctx.stroke()
        if level >= 3:
            _spikes(ctx)
            rgba(ctx, lerp_col(col, WHITE, 0.35))
            ctx.fill()
        if level >= 4:
            _crown(ctx)
            rgba(ctx, lerp_col(col, WHITE, 0.2))
            ctx.fill_preserve()
            rgba(ctx, WHITE, 0.9)
            ctx.set_line_width(0.6)
            ctx.stroke()
            for x, y in ((11.0, 2.8), (16.0, 1.2), (21.0, 2.8)):
                ctx.arc(x, y + 0.4, 1.0, 0, 2 * math.pi)
                rgba(ctx, WHITE)
                ctx.fill()
        # the core
        _core_path(ctx, family)
        ctx.set_source(gfx.radial(ctx, 16, 13, 10, [(0, lerp_col(col, WHITE, 0.25)), (0.55, col), (1, dark)]))
        ctx.fill_preserve()
        rgba(ctx, lerp_col(col, WHITE, 0.55))
        ctx.set_line_width(1.1)
        ctx.stroke()
        # mandibles
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_width(1.3)
        rgba(ctx, lerp_col(col, WHITE, 0.4))
        for sgn in (-1, 1):
            ctx.move_to(16 + sgn * 3.0, 22.5)
            ctx.curve_to(16 + sgn * 4.2, 25.0, 16 + sgn * 2.8, 27.0, 16 + sgn * 1.4, 27.5)
            ctx.stroke()

    def eye(ctx):
        ctx.arc(16, 17.5, 2.6, 0, 2 * math.pi)
        ctx.set_source(gfx.radial(ctx, 16, 17.5, 2.6, [(0, WHITE), (0.6, WHITE), (1, lerp_col(col, WHITE, 0.5))]))
        ctx.fill()
        for sgn in (-1, 1):     # two small sensor lights
            ctx.arc(16 + sgn * 3.6, 12.5, 0.9, 0, 2 * math.pi)
            rgba(ctx, lerp_col(col, WHITE, 0.7))
            ctx.fill()

    body = draw(S, S, parts)
    lights = draw(S, S, eye)
    # A thin dark edge just outside the hull, over the glow: where ships
    # crowd, the one drawn on top keeps its outline instead of melting into
    # its neighbours' light.
    edge_alpha = np.clip(gfx.blur(body, 0.45)[..., 3:4] * 2.4, 0.0, 1.0) * 0.85
    edge = np.concatenate([np.array(EDGE, np.float32) * edge_alpha, edge_alpha], axis=2)
    img = over(over(over(gfx.glow_only(body, 1.1, 0.9), edge), body), glow(lights, 0.8, 1.4))
    if tagged is None:
        return gfx.clamp(img)

    k = tagged
    rng = Rng("cracks-%s-%d" % (family, level))
    cracks = []
    for i in range(5):
        a = rng.uniform(0, 2 * math.pi)
        x, y = 16 + math.cos(a) * 1.5, 16 + math.sin(a) * 1.5
        pts = [(x, y)]
        for _ in range(3):
            a += rng.uniform(-0.7, 0.7)
            step = rng.uniform(2.5, 3.6)
            x, y = x + math.cos(a) * step, y + math.sin(a) * step
            pts.append((x, y))
        cracks.append(pts)
    desat = [0.3, 0.5, 0.7, 0.88, 1.0][k]
    flash = [0.55, 0.0, 0.35, 0.0, 0.1][k]
    dim = [1.0, 0.85, 0.95, 0.8, 0.9][k]
    img = gfx.desaturate(img, desat)
    # pull toward the tagged grey
    grey = gfx.GREY
    g = img.copy()
    for i in range(3):
        g[..., i] = img[..., i] * (1 - 0.5 * desat) + img[..., 3] * grey[i] * 0.5 * desat
    img = g * dim
    img[..., 3] = g[..., 3]

    def crack_fn(ctx):
        for pts in cracks[: k + 1]:
            poly(ctx, pts, close=False)
            ctx.set_line_width(0.9)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            rgba(ctx, WHITE if k < 3 else hexcol("E8E8E8"))
            ctx.stroke()
    cr = draw(S, S, crack_fn)
    # cracks only show on the ship itself
    cr = cr * img[..., 3:4]
    img = over(img, glow(cr, 0.6, 1.0 if k < 3 else 0.6))
    if flash > 0:
        img = over(img, recolour(img, (1, 1, 1)) * flash)
    return gfx.clamp(img)
