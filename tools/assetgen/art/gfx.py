"""Drawing helpers shared by every asset builder.

Images are numpy float32 arrays (height, width, 4) holding premultiplied RGBA in
0..1, measured in texture pixels. Shapes are drawn with cairo in points (one point
is SCALE pixels), so every builder thinks in the game's 480 x 320 units.
Straight alpha is only produced when a PNG is written.
"""
import math
import zlib

import cairo
import numpy as np
from PIL import Image, ImageFont, ImageDraw

SCALE = 2  # texture pixels per point

FONT_LATIN = "/usr/share/fonts/opentype/dosis/Dosis-ExtraBold.otf"
FONT_KOREAN = "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf"
FONT_CHINESE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# Palette (sRGB, 0..1)
def hexcol(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)

BG_DEEP = hexcol("05070F")
BG_BLUE = hexcol("0B1330")
CYAN = hexcol("3FE0FF")
WHITE = (1.0, 1.0, 1.0, 1.0)
BALL_RIM = hexcol("9FF3FF")
BLUE = hexcol("3D7BFF")
GREEN = hexcol("38F27A")
YELLOW = hexcol("FFE23D")
RED = hexcol("FF4B3D")
GREY = hexcol("A6A6A6")
MAGENTA = hexcol("C040FF")
WARN_RED = hexcol("FF3030")
AMBER = hexcol("FFB020")
PANEL = hexcol("0E1A3A", 0.85)
ORANGE = hexcol("FF8A1E")


def px(points):
    return int(round(points * SCALE))


# ---------------------------------------------------------------- cairo canvas
class Canvas:
    """A cairo surface sized in points; ctx draws in points."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.pw, self.ph = px(w), px(h)
        self.surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.pw, self.ph)
        self.ctx = cairo.Context(self.surf)
        self.ctx.scale(SCALE, SCALE)
        self.ctx.set_antialias(cairo.ANTIALIAS_BEST)

    def array(self):
        self.surf.flush()
        stride = self.surf.get_stride()
        buf = np.ndarray((self.ph, stride // 4, 4), np.uint8, self.surf.get_data())
        bgra = buf[:, : self.pw, :]
        return bgra[..., [2, 1, 0, 3]].astype(np.float32) / 255.0


def draw(w, h, fn):
    """Run fn(ctx) on a fresh canvas of w x h points and return the image."""
    c = Canvas(w, h)
    fn(c.ctx)
    return c.array()


def blank(w, h):
    return np.zeros((px(h), px(w), 4), np.float32)


def blank_px(pw, ph):
    return np.zeros((ph, pw, 4), np.float32)


# ---------------------------------------------------------------- compositing
def over(dst, src):
    """src over dst (both premultiplied)."""
    return src + dst * (1.0 - src[..., 3:4])


def add(dst, src):
    """Additive light: colour adds, alpha combines like 'over'."""
    out = dst.copy()
    out[..., :3] = np.minimum(dst[..., :3] + src[..., :3], 1.0)
    out[..., 3] = np.minimum(1.0, dst[..., 3] + src[..., 3] * (1.0 - dst[..., 3]))
    out[..., 3] = np.maximum(out[..., 3], out[..., :3].max(axis=2))
    return out


def stack(*layers):
    out = layers[0]
    for layer in layers[1:]:
        out = over(out, layer)
    return out


def scale_alpha(img, k):
    return img * k


def tint(img, rgb):
    out = img.copy()
    out[..., 0] *= rgb[0]
    out[..., 1] *= rgb[1]
    out[..., 2] *= rgb[2]
    return out


def recolour(img, rgb):
    """Replace colour by rgb, keep alpha (premultiplied)."""
    out = np.empty_like(img)
    a = img[..., 3]
    out[..., 0] = rgb[0] * a
    out[..., 1] = rgb[1] * a
    out[..., 2] = rgb[2] * a
    out[..., 3] = a
    return out


def desaturate(img, amount, target_grey=None):
    """Blend each pixel toward its luminance (amount 0..1)."""
    lum = img[..., 0] * 0.3 + img[..., 1] * 0.59 + img[..., 2] * 0.11
    out = img.copy()
    for i in range(3):
        g = lum if target_grey is None else img[..., 3] * target_grey
        out[..., i] = img[..., i] * (1 - amount) + g * amount
    return out


def _gauss_kernel(sigma):
    r = max(1, int(math.ceil(sigma * 3)))
    x = np.arange(-r, r + 1, dtype=np.float32)
    k = np.exp(-(x * x) / (2 * sigma * sigma))
    return k / k.sum(), r


def blur(img, sigma_pt, wrap_y=False, wrap_x=False):
    """Gaussian blur, sigma in points. Premultiplied, so no dark fringes."""
    sigma = sigma_pt * SCALE
    if sigma <= 0.01:
        return img.copy()
    k, r = _gauss_kernel(sigma)
    out = img
    for axis, wrap in ((0, wrap_y), (1, wrap_x)):
        pad = [(0, 0)] * 3
        pad[axis] = (r, r)
        p = np.pad(out, pad, mode="wrap" if wrap else "constant")
        acc = np.zeros_like(out)
        n = out.shape[axis]
        for i, kv in enumerate(k):
            if axis == 0:
                acc += kv * p[i : i + n]
            else:
                acc += kv * p[:, i : i + n]
        out = acc
    return out


def glow(img, sigma=2.0, gain=1.0, colour=None, wrap_y=False):
    """Soft outer glow: a blurred copy under the shape."""
    g = blur(img if colour is None else recolour(img, colour), sigma, wrap_y=wrap_y)
    g = np.clip(g * gain, 0, 1)
    g[..., 3] = np.clip(g[..., 3], 0, 1)
    return over(g, img)


def glow_only(img, sigma=2.0, gain=1.0, colour=None):
    g = blur(img if colour is None else recolour(img, colour), sigma)
    return np.clip(g * gain, 0, 1)


def clamp(img):
    out = np.clip(img, 0.0, 1.0)
    a = out[..., 3:4]
    out[..., :3] = np.minimum(out[..., :3], a)
    return out


def paste(dst, src, x_pt, y_pt):
    """Composite src over dst with its top-left at (x, y) points (may clip)."""
    x, y = px(x_pt), px(y_pt)
    return paste_px(dst, src, x, y)


def paste_px(dst, src, x, y, mode="over"):
    dst = dst.copy()
    h, w = src.shape[:2]
    H, W = dst.shape[:2]
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(W, x + w), min(H, y + h)
    if x0 >= x1 or y0 >= y1:
        return dst
    s = src[y0 - y : y1 - y, x0 - x : x1 - x]
    d = dst[y0:y1, x0:x1]
    dst[y0:y1, x0:x1] = over(d, s) if mode == "over" else add(d, s)
    return dst


def paste_center(dst, src, cx_pt, cy_pt, mode="over"):
    h, w = src.shape[:2]
    return paste_px(dst, src, px(cx_pt) - w // 2, px(cy_pt) - h // 2, mode)


def resize(img, factor):
    """Resample a premultiplied image by factor (LANCZOS on each channel)."""
    h, w = img.shape[:2]
    nw, nh = max(1, int(round(w * factor))), max(1, int(round(h * factor)))
    chans = []
    for i in range(4):
        im = Image.fromarray(img[..., i].astype(np.float32), mode="F")
        chans.append(np.asarray(im.resize((nw, nh), Image.LANCZOS), np.float32))
    return clamp(np.stack(chans, axis=2))


# ---------------------------------------------------------------- output
def to_rgba8(img):
    img = clamp(img)
    a = img[..., 3]
    rgb = np.zeros_like(img[..., :3])
    nz = a > 1e-6
    rgb[nz] = img[..., :3][nz] / a[nz][:, None]
    out = np.zeros(img.shape, np.uint8)
    out[..., :3] = np.clip(np.rint(rgb * 255), 0, 255).astype(np.uint8)
    out[..., 3] = np.clip(np.rint(a * 255), 0, 255).astype(np.uint8)
    out[out[..., 3] == 0] = 0  # fully clear pixels hold no stray colour
    return out


def save_png(img, path, opaque=False):
    """Straight-alpha RGBA PNG without time stamps or text chunks."""
    rgba = to_rgba8(img)
    if opaque:
        rgba[..., 3] = 255
    Image.fromarray(rgba, "RGBA").save(path, format="PNG", optimize=False, compress_level=9)


# ---------------------------------------------------------------- cairo helpers
def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def rgba(ctx, c, a=None):
    if a is None:
        ctx.set_source_rgba(*c)
    else:
        ctx.set_source_rgba(c[0], c[1], c[2], a)


def lerp(a, b, t):
    return a + (b - a) * t


def lerp_col(c1, c2, t):
    return tuple(lerp(c1[i], c2[i], t) for i in range(4))


def radial(ctx, cx, cy, r, stops):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    for off, c in stops:
        g.add_color_stop_rgba(off, *c)
    return g


# ---------------------------------------------------------------- deterministic randomness
class Rng:
    """Small deterministic generator (seeded by a text), independent of Python's hash seed."""

    def __init__(self, seed):
        self.state = zlib.crc32(str(seed).encode("utf-8")) or 1
        self.rs = np.random.RandomState(self.state & 0x7FFFFFFF)

    def uniform(self, a=0.0, b=1.0):
        return float(self.rs.uniform(a, b))

    def randint(self, a, b):
        return int(self.rs.randint(a, b + 1))

    def choice(self, seq):
        return seq[self.randint(0, len(seq) - 1)]


# ---------------------------------------------------------------- text
_font_cache = {}


def font(path, size_px, index=0):
    key = (path, size_px, index)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, size_px, index=index)
    return _font_cache[key]


def text_image(s, size_pt, colour=WHITE, path=FONT_LATIN, stroke_pt=0.0, stroke_colour=(0, 0, 0, 1), tracking_pt=0.0):
    """Render a line of text; returns (image, baseline_y_px). Colours in 0..1."""
    f = font(path, px(size_pt))
    sw = px(stroke_pt)
    tr = px(tracking_pt)
    widths = [f.getlength(ch) for ch in s]
    total = sum(widths) + tr * max(0, len(s) - 1)
    asc, desc = f.getmetrics()
    pad = sw + 4
    W = int(math.ceil(total)) + 2 * pad
    H = asc + desc + 2 * pad
    fill = Image.new("L", (W, H), 0)
    strk = Image.new("L", (W, H), 0)
    df, ds = ImageDraw.Draw(fill), ImageDraw.Draw(strk)
    x = pad
    for ch, w in zip(s, widths):
        df.text((x, pad + asc), ch, font=f, fill=255, anchor="ls")
        if sw:
            ds.text((x, pad + asc), ch, font=f, fill=255, anchor="ls", stroke_width=sw, stroke_fill=255)
        x += w + tr
    fa = np.asarray(fill, np.float32) / 255.0
    out = np.zeros((H, W, 4), np.float32)
    if sw:
        sa = np.maximum(np.asarray(strk, np.float32) / 255.0, fa)
        for i in range(3):
            out[..., i] = stroke_colour[i] * stroke_colour[3] * sa * (1 - fa) + colour[i] * colour[3] * fa
        out[..., 3] = sa * stroke_colour[3] * (1 - fa) + fa * colour[3]
    else:
        for i in range(3):
            out[..., i] = colour[i] * colour[3] * fa
        out[..., 3] = fa * colour[3]
    return out, pad + asc


def text_mask(s, size_pt, path=FONT_LATIN, tracking_pt=0.0):
    img, base = text_image(s, size_pt, WHITE, path, 0, tracking_pt=tracking_pt)
    return img, base


def crop_to_content(img, margin_px=0):
    a = img[..., 3]
    ys, xs = np.nonzero(a > 1e-4)
    if len(xs) == 0:
        return img[:1, :1]
    y0, y1 = max(0, ys.min() - margin_px), min(img.shape[0], ys.max() + 1 + margin_px)
    x0, x1 = max(0, xs.min() - margin_px), min(img.shape[1], xs.max() + 1 + margin_px)
    return img[y0:y1, x0:x1]


def fit_center(img, w_pt, h_pt):
    """Centre img on a w x h point canvas (clipping if larger)."""
    out = blank(w_pt, h_pt)
    h, w = img.shape[:2]
    return paste_px(out, img, (out.shape[1] - w) // 2, (out.shape[0] - h) // 2)
