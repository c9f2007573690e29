"""Plain images: backgrounds, screens, HUD, buttons, flags, slider parts, the title,
the tutorial pictures and the screen wipe."""
import math

import cairo
import numpy as np

import gfx
import sprites
from gfx import (WHITE, CYAN, draw, glow, over, stack, rgba, poly, hexcol, lerp_col, blur, recolour,
                 paste_center, Rng)

SW, SH = 480, 320
BUTTON_W, BUTTON_H = 152, 40     # pill 144 x 32 inside a 4-point glow margin
OF_W, OF_H = 64, 40
FLAG_W, FLAG_H = 112, 76        # three to a row, 16 points clear of the window's edges
GROOVE_W, GROOVE_H = 200, 14
THUMB = 24
PAUSE_SIZE = 24                  # centred 20 points in from the corner: 8 points clear
TITLE_W, TITLE_H = 340, 76


# ---------------------------------------------------------------- backgrounds
def _stars(w, h, seed, count, wrap_y=False, bright=1.0):
    rng = Rng(seed)
    stars = [(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0, 1) ** 3, rng.uniform(0.3, 1.0)) for _ in range(count)]

    def fn(ctx):
        for x, y, s, a in stars:
            r = 0.35 + 1.1 * s
            for dy in ((-h, 0, h) if wrap_y else (0,)):
                ctx.arc(x, y + dy, r, 0, 2 * math.pi)
                rgba(ctx, (0.85 + 0.15 * s, 0.92, 1.0, a * bright))
                ctx.fill()
    img = draw(w, h, fn)
    return glow(img, 0.8, 0.9, wrap_y=wrap_y)


def _nebula(w, h, seed, colours, count=5, wrap_y=False):
    rng = Rng(seed)
    blobs = [(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(60, 160), rng.choice(colours), rng.uniform(0.08, 0.18)) for _ in range(count)]

    def fn(ctx):
        for x, y, r, col, a in blobs:
            for dy in ((-h, 0, h) if wrap_y else (0,)):
                ctx.arc(x, y + dy, r, 0, 2 * math.pi)
                ctx.set_source(gfx.radial(ctx, x, y + dy, r, [(0, (col[0], col[1], col[2], a)), (1, (col[0], col[1], col[2], 0))]))
                ctx.fill()
    return draw(w, h, fn)


def space_bg(w=SW, h=SH, seed="space", grid=True, tint=None):
    def base(ctx):
        g = cairo.LinearGradient(0, 0, 0, h)
        top, bottom = gfx.BG_DEEP, gfx.BG_BLUE
        if tint:
            bottom = lerp_col(bottom, tint, 0.25)
        g.add_color_stop_rgba(0, *top)
        g.add_color_stop_rgba(1, *bottom)
        ctx.set_source(g)
        ctx.paint()
    img = draw(w, h, base)
    img = over(img, _nebula(w, h, seed + "-neb", [hexcol("3D7BFF"), hexcol("C040FF"), hexcol("3FE0FF")] if not tint else [tint, hexcol("C040FF")]))
    if grid:
        def grid_fn(ctx):
            # a floor grid in perspective across the lower part
            horizon = h * 0.52
            rgba(ctx, CYAN, 0.16)
            ctx.set_line_width(0.6)
            for i in range(-12, 13):
                ctx.move_to(w / 2 + i * 12, horizon)
                ctx.line_to(w / 2 + i * 70, h)
                ctx.stroke()
            y = horizon
            step = 4.0
            while y < h:
                ctx.move_to(0, y)
                ctx.line_to(w, y)
                ctx.stroke()
                y += step
                step *= 1.35
        gl = draw(w, h, grid_fn)
        fade = np.clip((np.arange(gl.shape[0]) / gl.shape[0] - 0.5) * 3, 0, 1)[:, None, None]
        img = over(img, glow(gl * fade, 0.8, 0.8))
    img = over(img, _stars(w, h, seed + "-stars", int(w * h / 420)))
    return img


def tile_image():
    """Background tile, 480 x 640 points, wraps vertically; light so the game's tint shows."""
    w, h = SW, 2 * SH

    def base(ctx):
        rgba(ctx, hexcol("2A3A66"))
        ctx.paint()
    img = draw(w, h, base)
    img = over(img, blur(_nebula(w, h, "tile-neb", [hexcol("8090B0"), hexcol("B0B8D0")], 7, wrap_y=True), 4, wrap_y=True))

    def grid_fn(ctx):
        rgba(ctx, (0.8, 0.87, 1.0, 0.5))
        ctx.set_line_width(0.7)
        for x in range(0, w + 1, 40):
            ctx.move_to(x, 0)
            ctx.line_to(x, h)
            ctx.stroke()
        # rows sit between the tile's edges, so top and bottom meet on plain ground
        for y in range(20, h, 40):
            ctx.move_to(0, y)
            ctx.line_to(w, y)
            ctx.stroke()
        rgba(ctx, (0.9, 0.95, 1.0, 0.35))
        for x in range(0, w + 1, 40):
            for y in range(20, h, 40):
                ctx.arc(x, y, 1.0, 0, 2 * math.pi)
                ctx.fill()
    img = over(img, glow(draw(w, h, grid_fn), 0.8, 0.7, wrap_y=True))
    img = over(img, _stars(w, h, "tile-stars", 520, wrap_y=True))
    img[..., 3] = 1.0
    return gfx.clamp(img)


# The front end's panel: 8 points in from every edge of the window, so what
# keeps the screens' 16 points of margin sits 8 points inside its rim.
PANEL_X0, PANEL_Y0, PANEL_X1, PANEL_Y1 = 8, 8, SW - 8, SH - 8


def dark_panel(img=None, x0=PANEL_X0, y0=PANEL_Y0, x1=PANEL_X1, y1=PANEL_Y1, r=14):
    """The UI panel: #0E1A3A at 85 % with a 2-point cyan rim, on a transparent picture
    (or over `img`), so the drifting field behind the screen shows around and through it."""
    def fill(ctx):
        gfx.rounded_rect(ctx, x0, y0, x1 - x0, y1 - y0, r)
        rgba(ctx, gfx.PANEL)
        ctx.fill()

    def lines(ctx):
        # faint scan lines inside, a screen's texture that never competes with text
        gfx.rounded_rect(ctx, x0, y0, x1 - x0, y1 - y0, r)
        ctx.clip()
        rgba(ctx, CYAN, 0.035)
        ctx.set_line_width(1.0)
        y = y0 + 3
        while y < y1:
            ctx.move_to(x0, y)
            ctx.line_to(x1, y)
            ctx.stroke()
            y += 4
        ctx.reset_clip()

    def rim_fn(ctx):
        gfx.rounded_rect(ctx, x0, y0, x1 - x0, y1 - y0, r)
        rgba(ctx, CYAN)
        ctx.set_line_width(2.0)
        ctx.stroke()
    panel = over(draw(SW, SH, fill), draw(SW, SH, lines))
    panel = over(panel, glow(draw(SW, SH, rim_fn), 1.2, 1.1))
    return panel if img is None else over(img, panel)


def light_panel(img, rim=CYAN, fill_top=hexcol("EEF6FF"), fill_bottom=hexcol("C6DCF2"), y0=58, y1=312, x0=12, x1=468):
    """The pale panel the black labels of the front end sit on."""
    def fn(ctx):
        gfx.rounded_rect(ctx, x0, y0, x1 - x0, y1 - y0, 16)
        g = cairo.LinearGradient(0, y0, 0, y1)
        g.add_color_stop_rgba(0, fill_top[0], fill_top[1], fill_top[2], 0.95)
        g.add_color_stop_rgba(1, fill_bottom[0], fill_bottom[1], fill_bottom[2], 0.95)
        ctx.set_source(g)
        ctx.fill()

    def lines(ctx):
        gfx.rounded_rect(ctx, x0, y0, x1 - x0, y1 - y0, 16)
        ctx.clip()
        rgba(ctx, lerp_col(rim, WHITE, 0.4), 0.18)
        ctx.set_line_width(1.0)
        for i in range(-40, 60):
            x = i * 14
            ctx.move_to(x, y0)
            ctx.line_to(x + (y1 - y0) * 0.5, y1)
            ctx.stroke()
        ctx.reset_clip()

    def rim_fn(ctx):
        gfx.rounded_rect(ctx, x0, y0, x1 - x0, y1 - y0, 16)
        rgba(ctx, rim)
        ctx.set_line_width(2.0)
        ctx.stroke()
    panel = draw(SW, SH, fn)
    panel = over(panel, draw(SW, SH, lines))
    img = over(img, recolour(blur(panel, 3.0), (0, 0, 0)) * 0.5)
    img = over(img, panel)
    img = over(img, glow(draw(SW, SH, rim_fn), 1.5, 1.6))
    return img


# ---------------------------------------------------------------- title
def _neon_text(s, size_pt, core=WHITE, glow_col=CYAN, tracking=2.0):
    t, _ = gfx.text_image(s, size_pt, core, tracking_pt=tracking)
    t = gfx.crop_to_content(t)
    pad = gfx.px(10)
    t = np.pad(t, ((pad, pad), (pad, pad), (0, 0)))
    edge = recolour(t, glow_col)
    out = over(blur(edge, 4.0) * 1.2, blur(edge, 1.2) * 1.5)
    # the tube: a coloured rim with a white-hot centre
    inner = blur(t, 0.6)
    rim = np.clip(t - inner * 0.7, 0, 1)
    out = over(out, recolour(t, lerp_col(glow_col, WHITE, 0.35)))
    out = over(out, recolour(inner, WHITE) * 0.9)
    return gfx.clamp(out + recolour(rim, glow_col) * 0.2)


def title_logo(size_pt=52):
    return _neon_text("QUOVANA", size_pt, tracking=5.0)


def title_graphic():
    def plate(ctx):
        gfx.rounded_rect(ctx, 6, 6, TITLE_W - 12, TITLE_H - 12, 18)
        g = cairo.LinearGradient(0, 6, 0, TITLE_H - 6)
        g.add_color_stop_rgba(0, 0.07, 0.13, 0.3, 0.95)
        g.add_color_stop_rgba(1, 0.03, 0.05, 0.14, 0.95)
        ctx.set_source(g)
        ctx.fill_preserve()
        rgba(ctx, CYAN)
        ctx.set_line_width(2.0)
        ctx.stroke()
        # equaliser ticks either side: a music game
        rgba(ctx, gfx.MAGENTA, 0.9)
        for side in (-1, 1):
            for i, hgt in enumerate((8, 14, 20, 12, 6)):
                x = TITLE_W / 2 + side * (138 - i * 5)
                ctx.rectangle(x - 1.3, TITLE_H / 2 - hgt / 2, 2.6, hgt)
                ctx.fill()
    img = glow(draw(TITLE_W, TITLE_H, plate), 1.6, 1.0, colour=CYAN)
    logo = title_logo(44)
    return gfx.clamp(paste_center(img, logo, TITLE_W / 2, TITLE_H / 2 + 1))


# ---------------------------------------------------------------- screens
def _place(img, sprite, x, y_game, mode="over"):
    """Place a sprite centred at a game position (origin bottom left)."""
    return paste_center(img, sprite, x, SH - y_game, mode)


def splash():
    img = dark_panel()
    ring = draw(SW, SH, lambda ctx: _orbit(ctx, SW / 2, 132, 190, 44))
    img = over(img, glow(ring, 1.5, 1.5, colour=gfx.MAGENTA))
    img = paste_center(img, title_logo(64), SW / 2, 128)
    blaster = gfx.resize(sprites.blaster_frame("idle", 2), 1.4)
    img = _place(img, blaster, SW / 2, 70)
    img = _place(img, gfx.resize(sprites.ball_frame(2), 1.4), SW / 2, 107)
    for i, (fam, _) in enumerate(sprites.FAMILIES):
        e = sprites.enemy_frame(fam, i + 1)
        img = _place(img, e, 60 + i * 120, 280 - (i % 2) * 10)
    return gfx.clamp(img)


def _orbit(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, math.pi * 0.05, math.pi * 0.95)
    ctx.restore()
    ctx.set_line_width(1.6)
    rgba(ctx, hexcol("E090FF"), 0.9)
    ctx.stroke()


def loading_screen():
    img = dark_panel()
    img = paste_center(img, title_logo(48), SW / 2, 110)

    def ring(ctx):
        for i in range(16):
            a = -math.pi / 2 + i * 2 * math.pi / 16
            r = 2.2 if i % 4 else 3.2
            ctx.arc(SW / 2 + math.cos(a) * 30, 205 + math.sin(a) * 30, r, 0, 2 * math.pi)
            rgba(ctx, CYAN, 0.35 + 0.65 * (i / 15.0))
            ctx.fill()
    img = over(img, glow(draw(SW, SH, ring), 1.2, 1.5))
    for i, (fam, _) in enumerate(sprites.FAMILIES):
        img = _place(img, sprites.enemy_frame(fam, 4), SW / 2 - 150 + i * 100, 270)
    return gfx.clamp(img)


def fe_update():
    return gfx.clamp(dark_panel())


def game_over_screen():
    img = dark_panel()

    def band(ctx):
        # a warning-red band under the title: the game has ended
        for y in (58, 102):
            ctx.move_to(PANEL_X0 + 40, y)
            ctx.line_to(PANEL_X1 - 40, y)
        rgba(ctx, gfx.hexcol("FF3030"), 0.55)
        ctx.set_line_width(1.0)
        ctx.stroke()
    img = over(img, glow(draw(SW, SH, band), 1.0, 0.8, colour=gfx.hexcol("FF3030")))
    return gfx.clamp(img)


def hud_frame():
    """Translucent frame over the whole field; white so the game can tint it."""
    def fn(ctx):
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        rgba(ctx, WHITE, 0.55)
        ctx.set_line_width(1.2)
        gfx.rounded_rect(ctx, 4, 4, SW - 8, SH - 8, 12)
        ctx.stroke()
        rgba(ctx, WHITE, 0.95)
        ctx.set_line_width(2.0)
        L = 26
        for (x, y, dx, dy) in ((4, 4, 1, 1), (SW - 4, 4, -1, 1), (4, SH - 4, 1, -1), (SW - 4, SH - 4, -1, -1)):
            ctx.move_to(x + dx * L, y + dy * 1.5)
            ctx.line_to(x + dx * 8, y + dy * 1.5)
            ctx.curve_to(x + dx * 3, y + dy * 1.5, x + dx * 1.5, y + dy * 3, x + dx * 1.5, y + dy * 8)
            ctx.line_to(x + dx * 1.5, y + dy * L)
            ctx.stroke()
        # side rails with ticks
        rgba(ctx, WHITE, 0.4)
        ctx.set_line_width(1.0)
        for x in (9, SW - 9):
            for i in range(8):
                y = 70 + i * 26
                ctx.move_to(x - 2, y)
                ctx.line_to(x + 2, y)
                ctx.stroke()
        # a soft cradle under the score at the bottom centre
        rgba(ctx, WHITE, 0.6)
        ctx.set_line_width(1.4)
        ctx.move_to(SW / 2 - 110, SH - 4)
        ctx.curve_to(SW / 2 - 95, SH - 22, SW / 2 + 95, SH - 22, SW / 2 + 110, SH - 4)
        ctx.stroke()
    img = draw(SW, SH, fn)
    return gfx.clamp(glow(img, 2.0, 1.0))


def pause_graphic():
    # The dim over the whole field; the panel is its own picture, drawn at
    # full strength over it (the dim is shown at half opacity).
    def fn(ctx):
        rgba(ctx, (0.02, 0.03, 0.08, 0.85))
        ctx.paint()
        rgba(ctx, (0.25, 0.88, 1.0, 0.06))
        ctx.set_line_width(2)
        for y in range(0, SH, 6):
            ctx.move_to(0, y)
            ctx.line_to(SW, y)
            ctx.stroke()
    return gfx.clamp(draw(SW, SH, fn))


PAUSE_PANEL_W, PAUSE_PANEL_H, PAUSE_PANEL_GLOW = 240, 200, 8


def pause_panel():
    W, H, G = PAUSE_PANEL_W, PAUSE_PANEL_H, PAUSE_PANEL_GLOW

    def fn(ctx):
        gfx.rounded_rect(ctx, G, G, W, H, 18)
        rgba(ctx, gfx.PANEL)
        ctx.fill_preserve()
        rgba(ctx, CYAN)
        ctx.set_line_width(2)
        ctx.stroke()
    return gfx.clamp(glow(draw(W + 2 * G, H + 2 * G, fn), 1.5, 0.6, colour=CYAN))


def black_screen():
    img = gfx.blank(SW, SH)
    img[..., 3] = 1.0
    return img


def pause_button():
    S = PAUSE_SIZE

    def fn(ctx):
        ctx.arc(S / 2, S / 2, 10, 0, 2 * math.pi)
        rgba(ctx, gfx.PANEL)
        ctx.fill_preserve()
        rgba(ctx, CYAN)
        ctx.set_line_width(2)
        ctx.stroke()
        rgba(ctx, WHITE)
        for x in (S / 2 - 4, S / 2 + 1.5):
            gfx.rounded_rect(ctx, x, S / 2 - 5, 2.5, 10, 1)
            ctx.fill()
    return gfx.clamp(glow(draw(S, S, fn), 1.0, 1.0, colour=CYAN))


FOCUS_MARGIN = 6  # points the keyboard's focus ring reaches beyond a button


def focus_ring():
    """The keyboard's focus ring: drawn round the chosen button, just outside
    its pill, smooth as the pill itself (the game stretches it to other items)."""
    M = FOCUS_MARGIN
    W, H = BUTTON_W + 2 * M, BUTTON_H + 2 * M

    def fn(ctx):
        # the pill lies 4 points inside the button's picture
        h = BUTTON_H - 8 + 5
        gfx.rounded_rect(ctx, M + 1.5, M + 1.5, BUTTON_W - 8 + 5, h, h / 2)
        rgba(ctx, WHITE)
        ctx.set_line_width(1.4)
        ctx.stroke()
    return gfx.clamp(glow(draw(W, H, fn), 1.6, 1.8, colour=CYAN))


DASH_BUTTON_W, DASH_BUTTON_H = 40, 20  # points; drawn in three slices, 8-point ends


def dash_button(on):
    """The online dashboard's buttons and tabs: a dark rounded key with a cyan
    rim (bright when focused), in the panel's colours; the game stretches its
    middle to each button's width and keeps its ends round."""
    W, H = DASH_BUTTON_W, DASH_BUTTON_H

    def fn(ctx):
        gfx.rounded_rect(ctx, 1, 1, W - 2, H - 2, 7)
        rgba(ctx, hexcol("2878AA") if on else hexcol("1A2E60"))
        ctx.fill_preserve()
        rgba(ctx, CYAN if on else hexcol("3C6A9C"))
        ctx.set_line_width(1.4 if on else 1.0)
        ctx.stroke()
    return gfx.clamp(draw(W, H, fn))


REPLAY_SIGN = 12  # points square


def replay_sign():
    """The play sign on the high scores' replay buttons: a dark triangle with
    rounded corners, dark as every caption on the light pill face."""
    S = REPLAY_SIGN

    def fn(ctx):
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        poly(ctx, [(S * 0.28, S * 0.14), (S * 0.86, S * 0.5), (S * 0.28, S * 0.86)])
        rgba(ctx, (0.0, 0.0, 0.0))
        ctx.fill_preserve()
        ctx.set_line_width(1.6)
        ctx.stroke()
    return gfx.clamp(draw(S, S, fn))


def button(on):
    W, H = BUTTON_W, BUTTON_H

    def fn(ctx):
        gfx.rounded_rect(ctx, 4, 4, W - 8, H - 8, (H - 8) / 2)
        g = cairo.LinearGradient(0, 4, 0, H - 4)
        if on:
            g.add_color_stop_rgba(0, 1, 1, 1, 1)
            g.add_color_stop_rgba(1, *hexcol("A8EEFF"))
        else:
            g.add_color_stop_rgba(0, *hexcol("D8E4F0"))
            g.add_color_stop_rgba(1, *hexcol("9DB2CA"))
        ctx.set_source(g)
        ctx.fill_preserve()
        rgba(ctx, CYAN if on else hexcol("4A7FA6"))
        ctx.set_line_width(2.2 if on else 1.6)
        ctx.stroke()
        # a gloss band across the top half
        gfx.rounded_rect(ctx, 12, 7, W - 24, (H - 8) / 2 - 4, 6)
        rgba(ctx, WHITE, 0.35 if on else 0.22)
        ctx.fill()
    img = draw(W, H, fn)
    if on:
        img = glow(img, 1.6, 1.6, colour=CYAN)
    return gfx.clamp(img)


def openfeint_button(pressed):
    W, H = OF_W, OF_H

    def fn(ctx):
        gfx.rounded_rect(ctx, 4, 4, W - 8, H - 8, (H - 8) / 2)
        rgba(ctx, hexcol("16306A") if pressed else hexcol("0E1A3A"), 0.95)
        ctx.fill_preserve()
        rgba(ctx, CYAN if pressed else hexcol("3FA8D0"))
        ctx.set_line_width(2.0)
        ctx.stroke()
        # trophy: the dashboard of scores and achievements
        gold = hexcol("FFE680") if pressed else hexcol("FFD25A")
        rgba(ctx, gold)
        cx, top = W / 2, 9
        poly(ctx, [(cx - 8, top), (cx + 8, top), (cx + 7, top + 8), (cx + 3, top + 12), (cx - 3, top + 12), (cx - 7, top + 8)])
        ctx.fill()
        ctx.set_line_width(1.4)
        for sgn in (-1, 1):
            ctx.arc(cx + sgn * 8.5, top + 4, 3, 0, 2 * math.pi)
            ctx.stroke()
        ctx.rectangle(cx - 1.8, top + 12, 3.6, 4)
        ctx.fill()
        gfx.rounded_rect(ctx, cx - 6, top + 16, 12, 3.5, 1)
        ctx.fill()
        gfx.star_path(ctx, cx, top + 5, 3.2, 1.4)
        rgba(ctx, WHITE)
        ctx.fill()
        for sgn in (-1, 1):
            gfx.star_path(ctx, cx + sgn * 19, H / 2, 3.0, 1.3)
            rgba(ctx, CYAN, 0.9)
            ctx.fill()
    img = draw(W, H, fn)
    return gfx.clamp(glow(img, 1.4, 1.4 if pressed else 0.7, colour=CYAN))


# ---------------------------------------------------------------- flags
def _flag_content(ctx, name, x, y, w, h):
    def band_v(cols):
        for i, c in enumerate(cols):
            ctx.rectangle(x + i * w / 3, y, w / 3 + 0.2, h)
            rgba(ctx, hexcol(c))
            ctx.fill()

    def band_h(cols, weights):
        tot = float(sum(weights))
        yy = y
        for c, wt in zip(cols, weights):
            ctx.rectangle(x, yy, w, h * wt / tot + 0.2)
            rgba(ctx, hexcol(c))
            ctx.fill()
            yy += h * wt / tot
    if name == "French":
        band_v(["0055A4", "FFFFFF", "EF4135"])
    elif name == "Italian":
        band_v(["009246", "FFFFFF", "CE2B37"])
    elif name == "German":
        band_h(["000000", "DD0000", "FFCE00"], [1, 1, 1])
    elif name == "Spanish":
        band_h(["AA151B", "F1BF00", "AA151B"], [1, 2, 1])
    elif name == "China":
        ctx.rectangle(x, y, w, h)
        rgba(ctx, hexcol("EE1C25"))
        ctx.fill()
        u = h / 20.0
        rgba(ctx, hexcol("FFFF00"))
        gfx.star_path(ctx, x + 5 * u, y + 5 * u, 3 * u, 1.15 * u)
        ctx.fill()
        for sx, sy in ((10, 2), (12, 4), (12, 7), (10, 9)):
            a = math.atan2(5 - sy, 5 - sx)  # each small star points at the big one
            gfx.star_path(ctx, x + sx * u, y + sy * u, u, 0.38 * u, rot=a)
            ctx.fill()
    elif name == "British":
        ctx.save()
        ctx.rectangle(x, y, w, h)
        ctx.clip()
        rgba(ctx, hexcol("012169"))
        ctx.paint()
        diag = math.hypot(w, h)
        ctx.set_line_width(h / 5.0)
        rgba(ctx, WHITE)
        ctx.move_to(x, y)
        ctx.line_to(x + w, y + h)
        ctx.move_to(x + w, y)
        ctx.line_to(x, y + h)
        ctx.stroke()
        # red diagonals, offset anticlockwise
        ctx.set_line_width(h / 15.0)
        rgba(ctx, hexcol("C8102E"))
        off = h / 30.0
        nx, ny = -h / diag, w / diag
        for (x0, y0, x1, y1), s in (((x, y, x + w / 2, y + h / 2), 1), ((x + w / 2, y + h / 2, x + w, y + h), -1),
                                    ((x + w, y, x + w / 2, y + h / 2), 1), ((x + w / 2, y + h / 2, x, y + h), -1)):
            dx, dy = (x1 - x0), (y1 - y0)
            L = math.hypot(dx, dy)
            px_, py_ = -dy / L * off * s, dx / L * off * s
            ctx.move_to(x0 + px_, y0 + py_)
            ctx.line_to(x1 + px_, y1 + py_)
            ctx.stroke()
        rgba(ctx, WHITE)
        ctx.rectangle(x + w / 2 - h / 6, y, h / 3, h)
        ctx.rectangle(x, y + h / 2 - h / 6, w, h / 3)
        ctx.fill()
        rgba(ctx, hexcol("C8102E"))
        ctx.rectangle(x + w / 2 - h / 10, y, h / 5, h)
        ctx.rectangle(x, y + h / 2 - h / 10, w, h / 5)
        ctx.fill()
        ctx.restore()
    elif name == "Korean":
        ctx.rectangle(x, y, w, h)
        rgba(ctx, WHITE)
        ctx.fill()
        cx, cy = x + w / 2, y + h / 2
        r = h / 4.0
        tilt = math.atan2(2, 3)
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(tilt)
        # red upper half, blue lower half, with the two small swirls
        ctx.arc(0, 0, r, math.pi, 2 * math.pi)
        rgba(ctx, hexcol("CD2E3A"))
        ctx.fill()
        ctx.arc(0, 0, r, 0, math.pi)
        rgba(ctx, hexcol("0047A0"))
        ctx.fill()
        ctx.arc(-r / 2, 0, r / 2, 0, 2 * math.pi)
        rgba(ctx, hexcol("CD2E3A"))
        ctx.fill()
        ctx.arc(r / 2, 0, r / 2, 0, 2 * math.pi)
        rgba(ctx, hexcol("0047A0"))
        ctx.fill()
        ctx.restore()
        # trigrams: geon (top left), gon (bottom left), gam (top right), ri (bottom right)
        bar_l, bar_h, gap = r * 1.0, r / 6.0, r / 12.0
        trig = {"geon": [1, 1, 1], "gon": [0, 0, 0], "gam": [0, 1, 0], "ri": [1, 0, 1]}
        d = r * 1.75
        for name_t, ang in (("geon", math.pi + tilt), ("ri", math.pi - tilt), ("gam", -tilt), ("gon", tilt)):
            ang_pos = {"geon": math.pi + tilt, "ri": math.pi - tilt, "gam": -tilt, "gon": tilt}[name_t]
            tx, ty = cx + math.cos(ang_pos) * d, cy + math.sin(ang_pos) * d
            ctx.save()
            ctx.translate(tx, ty)
            ctx.rotate(ang_pos + math.pi / 2)
            rgba(ctx, hexcol("000000"))
            for i, solid in enumerate(trig[name_t]):
                yy = (i - 1) * (bar_h + gap) - bar_h / 2
                if solid:
                    ctx.rectangle(-bar_l / 2, yy, bar_l, bar_h)
                else:
                    ctx.rectangle(-bar_l / 2, yy, bar_l / 2 - gap / 2, bar_h)
                    ctx.rectangle(gap / 2, yy, bar_l / 2 - gap / 2, bar_h)
                ctx.fill()
            ctx.restore()


FLAGS = ["British", "French", "Italian", "German", "Spanish", "Korean", "China"]


def flag(name):
    W, H = FLAG_W, FLAG_H
    x, y, w, h = 6, 6, W - 12, H - 12

    def fn(ctx):
        ctx.save()
        gfx.rounded_rect(ctx, x, y, w, h, 7)
        ctx.clip()
        _flag_content(ctx, name, x, y, w, h)
        # a soft gloss
        g = cairo.LinearGradient(0, y, 0, y + h)
        g.add_color_stop_rgba(0, 1, 1, 1, 0.22)
        g.add_color_stop_rgba(0.45, 1, 1, 1, 0.0)
        g.add_color_stop_rgba(1, 0, 0, 0, 0.12)
        ctx.set_source(g)
        ctx.paint()
        ctx.restore()

    def rim(ctx):
        gfx.rounded_rect(ctx, x, y, w, h, 7)
        rgba(ctx, CYAN)
        ctx.set_line_width(2.0)
        ctx.stroke()
    img = draw(W, H, fn)
    return gfx.clamp(over(img, glow(draw(W, H, rim), 1.5, 1.4)))


# ---------------------------------------------------------------- slider
def groove():
    W, H = GROOVE_W, GROOVE_H

    def fn(ctx):
        gfx.rounded_rect(ctx, 1.5, 3, W - 3, H - 6, (H - 6) / 2)
        rgba(ctx, hexcol("0E1A3A"), 0.95)
        ctx.fill_preserve()
        rgba(ctx, CYAN)
        ctx.set_line_width(1.5)
        ctx.stroke()
        rgba(ctx, CYAN, 0.45)
        for i in range(11):
            xx = 6 + i * (W - 12) / 10.0
            ctx.arc(xx, H / 2, 0.9, 0, 2 * math.pi)
            ctx.fill()
    return gfx.clamp(glow(draw(W, H, fn), 0.8, 1.0))


def thumb(selected):
    S = THUMB

    def fn(ctx):
        ctx.arc(S / 2, S / 2, 8.5, 0, 2 * math.pi)
        ctx.set_source(gfx.radial(ctx, S / 2 - 2, S / 2 - 3, 11, [(0, WHITE), (1, hexcol("9FE8FF") if not selected else hexcol("E0A8FF"))]))
        ctx.fill_preserve()
        rgba(ctx, CYAN if not selected else gfx.MAGENTA)
        ctx.set_line_width(2.0)
        ctx.stroke()
        ctx.arc(S / 2, S / 2, 2.5, 0, 2 * math.pi)
        rgba(ctx, hexcol("0E1A3A"), 0.8)
        ctx.fill()
    return gfx.clamp(glow(draw(S, S, fn), 1.2, 1.0 if not selected else 2.0))


# ---------------------------------------------------------------- small textures
def fps_images():
    """Character map for a frame counter: '.', '/', '0'..'9' in 12 x 32 point cells."""
    chars = "./0123456789"
    img = gfx.blank(12 * len(chars), 32)
    for i, ch in enumerate(chars):
        t, _ = gfx.text_image(ch, 20, WHITE, stroke_pt=1.0, stroke_colour=(0.02, 0.03, 0.06, 1))
        t = gfx.crop_to_content(t)
        img = gfx.paste_px(img, t, gfx.px(i * 12 + 6) - t.shape[1] // 2, gfx.px(16) - t.shape[0] // 2)
    return gfx.clamp(img)


def fire_texture():
    def fn(ctx):
        ctx.arc(8, 8, 8, 0, 2 * math.pi)
        ctx.set_source(gfx.radial(ctx, 8, 8, 8, [(0, (1, 1, 1, 1)), (0.35, (1, 1, 1, 0.7)), (1, (1, 1, 1, 0))]))
        ctx.fill()
    return gfx.clamp(draw(16, 16, fn))


# ---------------------------------------------------------------- screen wipe
def wipe_frame(i, n=20, slats=12):
    W, H = SW, 20
    p = (i + 1) / float(n)
    sw = W / float(slats)

    def fn(ctx):
        for j in range(slats):
            q = min(1.0, max(0.0, (p - j / 30.0) * 1.6))
            if q <= 0:
                continue
            x0 = j * sw
            fill_w = sw * q
            ctx.rectangle(x0, 0, fill_w, H)
            g = cairo.LinearGradient(0, 0, 0, H)
            g.add_color_stop_rgba(0, 1, 1, 1, 0.55)
            g.add_color_stop_rgba(0.5, 1, 1, 1, 0.9)
            g.add_color_stop_rgba(1, 1, 1, 1, 0.55)
            ctx.set_source(g)
            ctx.fill()
            if q < 1:
                ctx.rectangle(x0 + fill_w - 2.5, 0, 2.5, H)
                rgba(ctx, WHITE)
                ctx.fill()
    return gfx.clamp(draw(W, H, fn))


# ---------------------------------------------------------------- tutorial pictures
def _frame_dots(img, page):
    def fn(ctx):
        for i in range(3):
            ctx.arc(SW / 2 - 14 + i * 14, SH - 18, 3.2 if i == page else 2.4, 0, 2 * math.pi)
            rgba(ctx, CYAN if i == page else (0.5, 0.6, 0.8, 0.6))
            ctx.fill()
    return over(img, glow(draw(SW, SH, fn), 1.0, 1.0))


def _arrow(ctx, x0, y0, x1, y1, head=5.0, dashed=False):
    if dashed:
        ctx.set_dash([3, 2.5])
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    ctx.stroke()
    ctx.set_dash([])
    a = math.atan2(y1 - y0, x1 - x0)
    poly(ctx, [(x1 + math.cos(a) * 1.5, y1 + math.sin(a) * 1.5),
               (x1 - math.cos(a - 0.5) * head, y1 - math.sin(a - 0.5) * head),
               (x1 - math.cos(a + 0.5) * head, y1 - math.sin(a + 0.5) * head)])
    ctx.fill()


def _g(y):
    """Game y (origin bottom) to picture y."""
    return SH - y


def _bg_dim():
    return dark_panel()


def tutorial_1():
    img = _bg_dim()
    # the Blaster with the ball riding on it
    img = _place(img, sprites.collision_glow(2) * np.array([0.5, 0.5, 1.0, 0.8], np.float32), 116, 162)
    img = _place(img, sprites.blaster_frame("idle", 2), 116, 162)

    def marks(ctx):
        ctx.set_line_width(2.0)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        rgba(ctx, CYAN)
        _arrow(ctx, 76, _g(140), 28, _g(140), 6)       # drag left (caption 36 at x 54)
        _arrow(ctx, 156, _g(140), 206, _g(140), 6)     # drag right (caption 36 at x 181)
        # launch path up to the caption 35
        rgba(ctx, WHITE, 0.85)
        ctx.set_line_width(1.4)
        _arrow(ctx, 116, _g(196), 116, _g(230), 5, dashed=True)
        # double-tap rings beside the ball
        for r in (4, 7.5):
            ctx.arc(146, _g(200), r, 0, 2 * math.pi)
            rgba(ctx, CYAN, 0.9 if r < 5 else 0.5)
            ctx.set_line_width(1.2)
            ctx.stroke()
        # enemy fire falling toward the bottom right (captions 39, 40)
        rgba(ctx, hexcol("FF5A7A"), 0.6)
        ctx.set_line_width(1.0)
        _arrow(ctx, 398, _g(172), 424, _g(92), 4, dashed=True)
    img = over(img, glow(draw(SW, SH, marks), 1.0, 1.3))
    img = _place(img, sprites.ball_frame(2), 116, 187)
    img = _place(img, gfx.resize(sprites.ball_frame(2), 0.8), 116, 232)
    # enemies to the left of caption 38 (left edge 426, y 193)
    formation = [("Blue", 1, 300, 262), ("Green", 2, 345, 262), ("Yellow", 3, 390, 262),
                 ("Red", 4, 322, 222), ("Blue", 2, 367, 222), ("Green", 3, 405, 222),
                 ("Yellow", 1, 345, 185), ("Red", 2, 398, 182)]
    for fam, lvl, x, y in formation:
        img = _place(img, sprites.enemy_frame(fam, lvl), x, y)
    bullet = sprites.enemy_bullet_frame()
    for x, y in ((405, 150), (412, 124), (419, 100)):
        img = _place(img, bullet, x, y)
    return gfx.clamp(_frame_dots(img, 0))


def tutorial_2():
    img = _bg_dim()
    tagged = [("Blue", 2, 60, 220), ("Green", 3, 152, 182), ("Yellow", 2, 65, 142)]

    def path(ctx):
        rgba(ctx, WHITE, 0.55)
        ctx.set_line_width(1.2)
        ctx.set_dash([3, 3])
        pts = [(270, _g(106)), (65, _g(142)), (152, _g(182)), (60, _g(220)), (190, _g(268)), (262, _g(126))]
        poly(ctx, pts, close=False)
        ctx.stroke()
        ctx.set_dash([])
        # caption 44 (right edge 237, y 131) points at the ball coming home
        rgba(ctx, CYAN)
        ctx.set_line_width(1.6)
        _arrow(ctx, 241, _g(131), 258, _g(124), 4.5)
        # chain counter chip behind captions 43 and 90
        # 16 points in from the panel's rim, as every screen keeps its margin
        gfx.rounded_rect(ctx, 346, _g(184), 110, 32, 12)
        rgba(ctx, gfx.PANEL)
        ctx.fill_preserve()
        rgba(ctx, CYAN)
        ctx.set_line_width(1.6)
        ctx.stroke()
        rgba(ctx, gfx.YELLOW)
        ctx.set_line_width(1.8)
        cx, cy = 421, _g(168)
        ctx.move_to(cx - 3.5, cy - 3.5)
        ctx.line_to(cx + 3.5, cy + 3.5)
        ctx.move_to(cx + 3.5, cy - 3.5)
        ctx.line_to(cx - 3.5, cy + 3.5)
        ctx.stroke()
    img = over(img, glow(draw(SW, SH, path), 0.8, 1.0))
    for fam, lvl, x, y in tagged:
        img = _place(img, sprites.enemy_frame(fam, lvl, 4), x, y)
    # untagged enemies still flying
    for fam, lvl, x, y in (("Red", 1, 250, 250), ("Blue", 3, 330, 262), ("Green", 1, 420, 240), ("Yellow", 4, 290, 205)):
        img = _place(img, sprites.enemy_frame(fam, lvl), x, y)
    img = _place(img, sprites.collision_glow(1) * np.array([0.5, 0.5, 1.0, 0.8], np.float32), 280, 80)
    img = _place(img, sprites.blaster_frame("idle", 1), 280, 80)
    img = _place(img, sprites.ball_frame(1), 264, 124)
    img = _place(img, sprites.lightning_frame(1), 264, 124)
    return gfx.clamp(_frame_dots(img, 1))


def tutorial_3():
    img = _bg_dim()
    # The captions' places (game points): a "Tagged!" at scale 0.25 over
    # each ship. Each ship sits just under its label, the label on its head
    # as the game's label starts on the ship; small enough that no ship runs
    # under a neighbour's label, and with no burst behind it (the labels are
    # white and must read). The smash itself is the beat ring's.
    labels = [(50, 224), (31, 236), (65, 246), (111, 248), (155, 242), (197, 243), (191, 221)]
    fams = ["Blue", "Green", "Yellow", "Red", "Blue", "Green", "Yellow"]
    small = 0.6
    # a faint warm glow under each: waiting for the smash
    def halos(ctx):
        for x, y in labels:
            cx, cy = x, _g(y - 7)
            ctx.arc(cx, cy, 12, 0, 2 * math.pi)
            ctx.set_source(gfx.radial(ctx, cx, cy, 12, [(0, (1, 0.7, 0.3, 0.45)), (1, (1, 0.45, 0.15, 0))]))
            ctx.fill()
    img = gfx.add(img, draw(SW, SH, halos))
    for i, ((x, y), fam) in enumerate(zip(labels, fams)):
        e = gfx.resize(sprites.enemy_frame(fam, 1 + i % 4, 4), small)
        img = _place(img, e, x, y - 7)

    def fixtures(ctx):
        # score chip behind caption 91, the smash's payout: a plus before the
        # number (centred at x 115, 58 points wide at its scale) says so
        gfx.rounded_rect(ctx, 62, _g(160), 106, 18, 9)
        rgba(ctx, gfx.PANEL)
        ctx.fill_preserve()
        rgba(ctx, CYAN)
        ctx.set_line_width(1.4)
        ctx.stroke()
        px, py, arm = 80.5, 169, 3.4  # picture points, as the caption's d
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        for width, colour in ((4.4, (0.02, 0.03, 0.08, 1.0)), (2.0, (1, 1, 1, 1))):
            ctx.move_to(px - arm, py)
            ctx.line_to(px + arm, py)
            ctx.move_to(px, py - arm)
            ctx.line_to(px, py + arm)
            rgba(ctx, colour[:3], colour[3])
            ctx.set_line_width(width)
            ctx.stroke()
        ctx.set_line_cap(cairo.LINE_CAP_BUTT)
        # the 32-beat loop: smashes land on beats 12 and 28
        cx, cy, r = 402, _g(252), 36
        for i in range(32):
            a = -math.pi / 2 + i * 2 * math.pi / 32
            x, y = cx + math.cos(a) * r, cy + math.sin(a) * r
            if i in (12, 28):
                gfx.star_path(ctx, x, y, 6.5, 2.8, n=8)
                rgba(ctx, hexcol("FFD060"))
            elif i in (9, 10, 11, 25, 26, 27):
                ctx.arc(x, y, 2.4, 0, 2 * math.pi)
                rgba(ctx, gfx.AMBER)
            else:
                ctx.arc(x, y, 1.8 if i % 4 else 2.4, 0, 2 * math.pi)
                rgba(ctx, CYAN, 0.8 if i % 4 == 0 else 0.5)
            ctx.fill()
        # a hand sweeping to beat 12
        a = -math.pi / 2 + 11.4 * 2 * math.pi / 32
        ctx.move_to(cx, cy)
        ctx.line_to(cx + math.cos(a) * (r - 7), cy + math.sin(a) * (r - 7))
        rgba(ctx, WHITE, 0.9)
        ctx.set_line_width(1.6)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
        ctx.arc(cx, cy, 3, 0, 2 * math.pi)
        ctx.fill()
        # the smash blast around the Blaster
        for rr, al in ((26, 0.8), (38, 0.45), (50, 0.2)):
            ctx.save()
            ctx.translate(300, _g(70))
            ctx.scale(1.0, 0.5)
            ctx.arc(0, 0, rr, 0, 2 * math.pi)
            ctx.restore()
            rgba(ctx, hexcol("E090FF"), al)
            ctx.set_line_width(1.6)
            ctx.stroke()
    img = over(img, glow(draw(SW, SH, fixtures), 1.0, 1.3))
    img = _place(img, sprites.blaster_frame("idle", 3), 300, 70)
    img = _place(img, sprites.ball_frame(0), 300, 95)
    return gfx.clamp(_frame_dots(img, 2))
