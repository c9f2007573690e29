"""The program's icon for desktops: the Blaster under a glowing ball on a
rounded deep-space square. 128 x 128 points, so 256 x 256 pixels."""
import math

import gfx
import sprites

SIZE = 128


def icon():
    def ground(ctx):
        gfx.rounded_rect(ctx, 4, 4, SIZE - 8, SIZE - 8, 24)
        ctx.set_source(gfx.radial(ctx, SIZE * 0.5, SIZE * 0.35, SIZE * 0.75,
                                  [(0.0, gfx.hexcol("1A2A5C")), (1.0, gfx.hexcol("05070F"))]))
        ctx.fill_preserve()
        ctx.set_line_width(3)
        gfx.rgba(ctx, gfx.hexcol("3FE0FF"))
        ctx.stroke()

    img = gfx.draw(SIZE, SIZE, ground)
    blaster = gfx.resize(sprites.blaster_frame("idle", 0), 1.2)
    img = gfx.paste_center(img, blaster, SIZE * 0.5, SIZE * 0.68)
    # Room around the ball for its glow to spread.
    ball = gfx.paste_center(gfx.blank(48, 48), gfx.resize(sprites.ball_frame(0), 2.4), 24, 24)
    img = gfx.paste_center(img, gfx.glow(ball, sigma=4.0, gain=1.6, colour=gfx.hexcol("9FF3FF")),
                           SIZE * 0.5, SIZE * 0.36, mode="add")
    return img
