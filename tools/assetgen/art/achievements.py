"""Achievement icons ("ACH_1.png" .. "ACH_30.png") and the in-game banner."""
import math

import cairo

import gfx
import sprites
from gfx import WHITE, draw, glow, over, rgba, poly, hexcol, lerp_col

ICON = 32
BANNER_W, BANNER_H = 326, 44   # icon at x - 136, text at x - 20, points at x + 105

GOLD = hexcol("FFD25A")
CHAIN_COL = gfx.YELLOW
SMASH_COL = hexcol("FF6A3D")
TIME_COL = hexcol("6AA8FF")
SOCIAL_COL = gfx.CYAN

# (frame, rim colour, emblem, label): one per row of the achievement table
ICONS = [
    ("ACH_1.png", GOLD, "coin", "1M"), ("ACH_2.png", GOLD, "coin", "1B"), ("ACH_3.png", GOLD, "coin", "1T"),
    ("ACH_4.png", GOLD, "stack", "20T"), ("ACH_5.png", GOLD, "stack", "40T"), ("ACH_6.png", GOLD, "stack", "100T"),
    ("ACH_7.png", gfx.MAGENTA, "pickup:dart", ""), ("ACH_8.png", gfx.MAGENTA, "pickup:bullets", ""),
    ("ACH_9.png", gfx.MAGENTA, "pickup:laser", ""), ("ACH_10.png", gfx.MAGENTA, "pickup:spread", ""),
    ("ACH_11.png", gfx.MAGENTA, "pickup:ghost", ""), ("ACH_12.png", gfx.GREEN, "bug", ""),
    ("ACH_13.png", gfx.MAGENTA, "all", "5"), ("ACH_14.png", SOCIAL_COL, "trophy", ""),
    ("ACH_15.png", SOCIAL_COL, "share", ""), ("ACH_16.png", TIME_COL, "clock:15", "15"),
    ("ACH_17.png", TIME_COL, "clock:30", "30"),
    ("ACH_18.png", CHAIN_COL, "chain", "100"), ("ACH_19.png", CHAIN_COL, "chain", "200"),
    ("ACH_20.png", CHAIN_COL, "chain", "300"), ("ACH_21.png", CHAIN_COL, "chain", "400"),
    ("ACH_22.png", CHAIN_COL, "chain", "500"),
    ("ACH_23.png", SMASH_COL, "burst", "1K"), ("ACH_24.png", SMASH_COL, "burst", "2K"),
    ("ACH_25.png", SMASH_COL, "burst", "5K"), ("ACH_26.png", SMASH_COL, "burst", "10K"),
    ("ACH_27.png", SMASH_COL, "burst", "15K"), ("ACH_28.png", SMASH_COL, "burst", "20K"),
    ("ACH_29.png", gfx.RED, "single", "1"), ("ACH_30.png", WHITE, "credits", ""),
]


def _label(img, text, colour, cy, size=9.0):
    if not text:
        return img
    t, _ = gfx.text_image(text, size, colour, stroke_pt=1.2, stroke_colour=(0.02, 0.03, 0.08, 1))
    t = gfx.crop_to_content(t)
    max_w = gfx.px(ICON - 6)
    if t.shape[1] > max_w:
        t = gfx.resize(t, max_w / t.shape[1])
    return gfx.paste_center(img, t, ICON / 2, cy)


def _emblem(ctx, kind, col):
    c = ICON / 2
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    if kind == "coin":
        ctx.arc(c, 11.5, 6.5, 0, 2 * math.pi)
        ctx.set_source(gfx.radial(ctx, c - 2, 9.5, 8, [(0, hexcol("FFF3C0")), (1, GOLD)]))
        ctx.fill()
        gfx.star_path(ctx, c, 11.8, 4.2, 1.8)
        rgba(ctx, hexcol("B07A10"))
        ctx.fill()
    elif kind == "stack":
        for i, y in enumerate((15.0, 12.0, 9.0)):
            ctx.save()
            ctx.translate(c, y)
            ctx.scale(7, 2.4)
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
            rgba(ctx, lerp_col(GOLD, WHITE, 0.15 * i))
            ctx.fill_preserve()
            rgba(ctx, hexcol("8A5A08"))
            ctx.set_line_width(0.7)
            ctx.stroke()
    elif kind.startswith("pickup:"):
        gfx.rounded_rect(ctx, 7, 7, 18, 18, 4)
        ctx.set_source(gfx.radial(ctx, c, c - 2, 13, [(0, hexcol("E59BFF")), (0.6, gfx.MAGENTA), (1, hexcol("6A1AA0"))]))
        ctx.fill()
        sprites.pickup_icon(ctx, kind.split(":")[1], c, c, 11)
    elif kind == "bug":
        ctx.save()
        ctx.translate(c, c + 1)
        rgba(ctx, col)
        ctx.set_line_width(1.2)
        for sgn in (-1, 1):
            for dy in (-3, 0, 3):
                ctx.move_to(sgn * 3, dy)
                ctx.line_to(sgn * 8, dy + (dy * 0.4) - 1)
                ctx.stroke()
            ctx.move_to(sgn * 1.5, -6)
            ctx.line_to(sgn * 4, -10)
            ctx.stroke()
        ctx.save()
        ctx.scale(4.5, 6.5)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.fill()
        rgba(ctx, hexcol("0E1A3A"))
        ctx.move_to(0, -6.5)
        ctx.line_to(0, 6.5)
        ctx.set_line_width(0.9)
        ctx.stroke()
        # a lightning bolt: the bug gets blasted
        poly(ctx, [(6.5, -9), (2.5, -1.5), (5.5, -1.5), (2.0, 6.5), (9.5, -3.0), (6.0, -3.0), (9.0, -9)])
        rgba(ctx, WHITE)
        ctx.fill()
        ctx.restore()
    elif kind == "all":
        kinds = ["dart", "bullets", "laser", "spread", "ghost"]
        for i, k in enumerate(kinds):
            a = -math.pi / 2 + i * 2 * math.pi / 5
            x, y = c + math.cos(a) * 9, c + math.sin(a) * 9
            gfx.rounded_rect(ctx, x - 4.2, y - 4.2, 8.4, 8.4, 2)
            rgba(ctx, gfx.MAGENTA)
            ctx.fill()
            sprites.pickup_icon(ctx, k, x, y, 5.5)
    elif kind == "trophy":
        rgba(ctx, GOLD)
        poly(ctx, [(9.5, 7), (22.5, 7), (21.5, 14), (18, 18), (14, 18), (10.5, 14)])
        ctx.fill()
        ctx.set_line_width(1.3)
        for sgn in (-1, 1):
            ctx.arc(c + sgn * 7.5, 10.5, 2.8, 0, 2 * math.pi)
            ctx.stroke()
        ctx.rectangle(14.5, 18, 3, 4)
        ctx.fill()
        gfx.rounded_rect(ctx, 10.5, 22, 11, 3.2, 1)
        ctx.fill()
        gfx.star_path(ctx, c, 11.5, 3, 1.3)
        rgba(ctx, WHITE)
        ctx.fill()
    elif kind == "share":
        rgba(ctx, col)
        ctx.set_line_width(1.6)
        pts = [(10, c), (21, 9.5), (21, 22.5)]
        ctx.move_to(*pts[1])
        ctx.line_to(*pts[0])
        ctx.line_to(*pts[2])
        ctx.stroke()
        for x, y in pts:
            ctx.arc(x, y, 3.2, 0, 2 * math.pi)
            rgba(ctx, WHITE)
            ctx.fill()
    elif kind.startswith("clock:"):
        minutes = int(kind.split(":")[1])
        ctx.arc(c, c, 9.5, 0, 2 * math.pi)
        rgba(ctx, hexcol("13265A"))
        ctx.fill_preserve()
        rgba(ctx, col)
        ctx.set_line_width(1.4)
        ctx.stroke()
        # the elapsed part of the hour
        ctx.move_to(c, c)
        ctx.arc(c, c, 8, -math.pi / 2, -math.pi / 2 + 2 * math.pi * minutes / 60)
        ctx.close_path()
        rgba(ctx, col, 0.55)
        ctx.fill()
        for i in range(12):
            a = i * math.pi / 6
            ctx.move_to(c + math.cos(a) * 7.5, c + math.sin(a) * 7.5)
            ctx.line_to(c + math.cos(a) * 9, c + math.sin(a) * 9)
            rgba(ctx, WHITE, 0.8)
            ctx.set_line_width(0.6)
            ctx.stroke()
    elif kind == "chain":
        rgba(ctx, col)
        ctx.set_line_width(1.6)
        for i, (x, y) in enumerate(((9.5, 14), (16, 10.5), (22.5, 14))):
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(0.5 if i != 1 else -0.3)
            gfx.rounded_rect(ctx, -4.5, -2.6, 9, 5.2, 2.6)
            ctx.restore()
            ctx.stroke()
    elif kind == "burst":
        gfx.star_path(ctx, c, 12, 10, 4.5, n=8, rot=0.2)
        ctx.set_source(gfx.radial(ctx, c, 12, 10, [(0, WHITE), (0.4, hexcol("FFE080")), (1, col)]))
        ctx.fill()
    elif kind == "single":
        ctx.save()
        ctx.translate(c - 10, c - 12)
        ctx.scale(20 / 32, 20 / 32)
        # a lone enemy under a burst
        gfx.star_path(ctx, 16, 16, 16, 8, n=10, rot=0.1)
        rgba(ctx, hexcol("FF8A5A"), 0.55)
        ctx.fill()
        sprites._core_path(ctx, "Red")
        rgba(ctx, gfx.RED)
        ctx.fill()
        ctx.arc(16, 17.5, 3, 0, 2 * math.pi)
        rgba(ctx, WHITE)
        ctx.fill()
        ctx.restore()
    elif kind == "credits":
        gfx.rounded_rect(ctx, 9, 6, 14, 20, 2)
        rgba(ctx, hexcol("DDEBFF"))
        ctx.fill()
        rgba(ctx, hexcol("3A5A90"))
        ctx.set_line_width(1.1)
        for i, w in enumerate((9, 7, 8, 6, 8)):
            ctx.move_to(c - w / 2, 9.5 + i * 3.4)
            ctx.line_to(c + w / 2, 9.5 + i * 3.4)
            ctx.stroke()
        gfx.star_path(ctx, 22, 22, 5, 2.2)
        rgba(ctx, GOLD)
        ctx.fill()


def icon_frame(rim, emblem, label):
    def plate(ctx):
        ctx.arc(ICON / 2, ICON / 2, 14.2, 0, 2 * math.pi)
        ctx.set_source(gfx.radial(ctx, ICON / 2, ICON / 2 - 4, 18, [(0, hexcol("1E3A78")), (1, hexcol("0A1230"))]))
        ctx.fill_preserve()
        rgba(ctx, rim)
        ctx.set_line_width(1.6)
        ctx.stroke()
    img = glow(draw(ICON, ICON, plate), 0.8, 1.0, colour=rim)
    em = draw(ICON, ICON, lambda ctx: _emblem(ctx, emblem, rim))
    img = over(img, glow(em, 0.5, 0.6))
    label_y = 23.5 if emblem in ("coin", "stack", "burst", "chain", "single") else 16
    if emblem.startswith("clock"):
        label = ""
    if emblem == "all":
        label_y = 16.5
    img = _label(img, label, WHITE, label_y, 10.0 if len(label) <= 2 else 8.5)
    if emblem.startswith("clock"):
        img = _label(img, emblem.split(":")[1], WHITE, 16.5, 9.0)
    return gfx.clamp(img)


def icons():
    return {name: icon_frame(rim, emblem, label) for name, rim, emblem, label in ICONS}


def banner_frame():
    W, H = BANNER_W, BANNER_H
    cx = W / 2

    def fn(ctx):
        gfx.rounded_rect(ctx, 3, 3, W - 6, H - 6, (H - 6) / 2)
        g = cairo.LinearGradient(0, 3, 0, H - 3)
        g.add_color_stop_rgba(0, 0.09, 0.17, 0.36, 0.92)
        g.add_color_stop_rgba(1, 0.04, 0.07, 0.18, 0.92)
        ctx.set_source(g)
        ctx.fill_preserve()
        rgba(ctx, gfx.CYAN)
        ctx.set_line_width(2.0)
        ctx.stroke()
        # icon socket (icon centre at x - 136)
        ctx.arc(cx - 136, H / 2, 17, 0, 2 * math.pi)
        rgba(ctx, (0.02, 0.04, 0.12, 0.9))
        ctx.fill_preserve()
        rgba(ctx, gfx.CYAN, 0.8)
        ctx.set_line_width(1.2)
        ctx.stroke()
        # points well (points label at x + 105) and a star beside it
        gfx.rounded_rect(ctx, cx + 79, 9, 52, H - 18, (H - 18) / 2)
        rgba(ctx, (0.02, 0.04, 0.12, 0.85))
        ctx.fill_preserve()
        rgba(ctx, GOLD, 0.8)
        ctx.set_line_width(1.0)
        ctx.stroke()
        gfx.star_path(ctx, cx + 146, H / 2, 6.5, 2.8)
        rgba(ctx, GOLD)
        ctx.fill()
    return gfx.clamp(glow(draw(W, H, fn), 1.2, 0.9, colour=gfx.CYAN))
