"""The bitmap font "MoxaOnePage.fnt": Latin-1 glyphs plus one pre-drawn glyph per
Korean or Chinese phrase (codes 386-560), white with a dark outline baked in."""
import numpy as np
from PIL import Image, ImageDraw

import gfx
from pack import shelf_pack

FACE = "Dosis ExtraBold"
EM_PX = 50          # Latin em size in texture pixels (25 points)
CJK_EM_PX = 43      # Hangul and Han sit a little smaller so they match the Latin cap height
LINE_HEIGHT = 60    # 30 points
BASE = 48
STROKE_PX = 3       # dark outline
CJK_STROKE_PX = 2   # dense Hangul and Han strokes keep their counters open with a thinner one
TRACKING_PX = 1     # keeps neighbouring outlines off the fill
OUTLINE = (5, 7, 15)
OUTLINE_ALPHA = 0.72  # black captions keep their shape; white ones still read on light ground
PAGE_W = 2048
PAGE_NAME = "MoxaOnePage.png"

LATIN = list(range(32, 127)) + list(range(160, 256))
DIGITS = [ord(c) for c in "0123456789"]


def _render(text, path, size, index=0, stroke=STROKE_PX):
    """Return (rgba uint8 image, left, top) with the glyph origin at (0, baseline)."""
    f = gfx.font(path, size, index)
    l, t, r, b = f.getbbox(text, anchor="ls", stroke_width=stroke)
    w, h = max(1, r - l), max(1, b - t)
    fill = Image.new("L", (w, h), 0)
    strk = Image.new("L", (w, h), 0)
    ImageDraw.Draw(fill).text((-l, -t), text, font=f, fill=255, anchor="ls")
    ImageDraw.Draw(strk).text((-l, -t), text, font=f, fill=255, anchor="ls",
                              stroke_width=stroke, stroke_fill=255)
    fa = np.asarray(fill, np.float32) / 255.0
    sa = np.maximum(np.asarray(strk, np.float32) / 255.0, fa)
    # Straight-alpha colour: white where the fill is, the outline colour elsewhere.
    rgba = np.zeros((h, w, 4), np.float32)
    cover = np.where(sa > 0, fa / np.maximum(sa, 1e-6), 0)
    for i in range(3):
        rgba[..., i] = cover * 255 + (1 - cover) * OUTLINE[i]
    rgba[..., 3] = (fa + (sa - fa) * OUTLINE_ALPHA) * 255
    img = np.clip(np.rint(rgba), 0, 255).astype(np.uint8)
    img[img[..., 3] == 0] = 0
    return img, l, t, f.getlength(text)


def load_cjk(path):
    rows = {}
    with open(path, encoding="utf-8") as fh:
        next(fh)
        for line in fh:
            line = line.rstrip("\n")
            if not line:
                continue
            code, lang, ids, phrase = line.split("\t")
            rows[int(code)] = (lang, ids, phrase)
    return rows


def build(out_dir, cjk_rows):
    glyphs = {}  # code -> (img uint8, xoffset, yoffset, xadvance)
    lf = gfx.font(gfx.FONT_LATIN, EM_PX)
    digit_adv = max(lf.getlength(chr(c)) for c in DIGITS)
    for code in LATIN:
        ch = chr(code)
        adv = lf.getlength(ch)
        if ch.isspace() or code in (32, 160):
            glyphs[code] = (None, 0, 0, int(round(adv)) + TRACKING_PX)
            continue
        img, l, t, adv = _render(ch, gfx.FONT_LATIN, EM_PX)
        xoff = l
        if code in DIGITS:
            # Monospaced digits: every digit takes the widest digit's advance, centred.
            xoff = l + int(round((digit_adv - adv) / 2))
            adv = digit_adv
        glyphs[code] = (img, xoff, BASE + t, int(round(adv)) + TRACKING_PX)
    for code in sorted(cjk_rows):
        lang, _ids, phrase = cjk_rows[code]
        path = gfx.FONT_KOREAN if lang == "ko" else gfx.FONT_CHINESE
        img, l, t, adv = _render(phrase, path, CJK_EM_PX, stroke=CJK_STROKE_PX)
        glyphs[code] = (img, l, BASE + t, int(round(adv)) + TRACKING_PX)

    sizes = {c: (g[0].shape[1], g[0].shape[0]) for c, g in glyphs.items() if g[0] is not None}
    pos, height = shelf_pack(sizes, PAGE_W)
    height = (height + 3) // 4 * 4
    page = np.zeros((height, PAGE_W, 4), np.uint8)
    for c, (x, y) in pos.items():
        img = glyphs[c][0]
        page[y : y + img.shape[0], x : x + img.shape[1]] = img
    Image.fromarray(page, "RGBA").save("%s/%s" % (out_dir, PAGE_NAME), format="PNG", compress_level=9)

    lines = [
        'info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        'padding=0,0,0,0 spacing=2,2 outline=%d' % (FACE, EM_PX, STROKE_PX),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (LINE_HEIGHT, BASE, PAGE_W, height),
        'page id=0 file="%s"' % PAGE_NAME,
        "chars count=%d" % len(glyphs),
    ]
    for c in sorted(glyphs):
        img, xoff, yoff, adv = glyphs[c]
        if img is None:
            x = y = w = h = 0
        else:
            x, y = pos[c]
            h, w = img.shape[:2]
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                     % (c, x, y, w, h, xoff, yoff, adv))
    lines.append("kernings count=0")
    with open("%s/MoxaOnePage.fnt" % out_dir, "w", encoding="utf-8", newline="\n") as fh:
        fh.write("\n".join(lines) + "\n")
    return height
