"""The bitmap font "MoxaOnePage.fnt": Latin-1 glyphs plus one pre-drawn glyph per
Korean or Chinese phrase (codes 386-560 and 623-625 for the game's texts, 561-622 for the online
dashboard's), white with a dark outline baked in.

Two sibling faces share its layout, so a label measures the same whichever it
draws from:
- "MoxaOnePage_Dark.fnt": the same cells without the dark outline, for dark
  captions on light buttons (the outline would fill their counters in);
- "MoxaOnePage_Large.fnt": LARGE_SCALE times the size with every metric an
  exact multiple, for large texts (SMASH!, payouts, titles), holding only the
  glyphs those texts use."""
import numpy as np
from PIL import Image, ImageDraw

import gfx
from pack import shelf_pack

FACE = "Dosis ExtraBold"
EM_PX = 50          # Latin em size in texture pixels (25 points)
CJK_EM_PX = 45      # Hangul and Han about as tall as the Latin digits beside them
LINE_HEIGHT = 60    # 30 points
BASE = 48
STROKE_PX = 3       # dark outline
CJK_STROKE_PX = 2   # round the widened fill: as far out as the Latin outline goes
# Hangul and Han faces are lighter than Dosis ExtraBold: their fill is
# widened by this much so a line of mixed script reads in one weight.
CJK_EMBOLDEN_PX = 1
TRACKING_PX = 1     # keeps neighbouring outlines off the fill
OUTLINE = (5, 7, 15)
OUTLINE_ALPHA = 0.72  # black captions keep their shape; white ones still read on light ground
PAGE_W = 2048
PAGE_NAME = "MoxaOnePage.png"
DARK_NAME = "MoxaOnePage_Dark"
LARGE_NAME = "MoxaOnePage_Large"
# The game draws large texts at up to five times the label size (the
# countdown and SMASH!); the large face holds that at 2x.
LARGE_SCALE = 5
# Text ids shown large in play and at the end of a game: countdown and
# SMASH!, power-up names, in-game messages and payouts, the game-over title.
LARGE_IDS = {46, 48, 51} | set(range(58, 61)) | set(range(67, 86))
# Korean and Chinese phrases are wide: at five times the size only those of
# SMASH!, the game-over title and the power-up names fit a page of sensible
# memory; the in-game messages in those languages draw from the base face.
LARGE_CJK_IDS = {46, 48, 51, 67, 68, 69, 70, 80}

# The em dash marks an empty high-score row.
LATIN = list(range(32, 127)) + list(range(160, 256)) + [0x2014]
DIGITS = [ord(c) for c in "0123456789"]


def _render(text, path, size, index=0, stroke=STROKE_PX, embolden=0):
    """Return (rgba uint8 image, left, top) with the glyph origin at (0, baseline).
    `embolden` widens the fill by that many pixels, the outline goes round it."""
    f = gfx.font(path, size, index)
    l, t, r, b = f.getbbox(text, anchor="ls", stroke_width=stroke + embolden)
    w, h = max(1, r - l), max(1, b - t)
    fill = Image.new("L", (w, h), 0)
    strk = Image.new("L", (w, h), 0)
    ImageDraw.Draw(fill).text((-l, -t), text, font=f, fill=255, anchor="ls",
                              stroke_width=embolden, stroke_fill=255)
    ImageDraw.Draw(strk).text((-l, -t), text, font=f, fill=255, anchor="ls",
                              stroke_width=stroke + embolden, stroke_fill=255)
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
    # The same cell with the fill alone: white, so the label's colour tints it.
    plain = np.zeros((h, w, 4), np.uint8)
    plain[..., :3] = 255
    plain[..., 3] = np.clip(np.rint(fa * 255), 0, 255).astype(np.uint8)
    plain[plain[..., 3] == 0] = 0
    return img, l, t, f.getlength(text), plain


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


def _glyphs(cjk_rows, scale, codes=None):
    """code -> (outlined img, plain img, xoffset, yoffset, xadvance) at `scale` times
    the base size. Advances and offsets of a scaled face are the base face's times
    `scale`, so text lays out the same in points."""
    glyphs = {}
    lf = gfx.font(gfx.FONT_LATIN, EM_PX)
    digit_adv = max(lf.getlength(chr(c)) for c in DIGITS)
    for code in LATIN:
        if codes is not None and code not in codes:
            continue
        ch = chr(code)
        adv = lf.getlength(ch)
        if ch.isspace() or code in (32, 160):
            glyphs[code] = (None, None, 0, 0, (int(round(adv)) + TRACKING_PX) * scale)
            continue
        img, l, t, _big_adv, plain = _render(ch, gfx.FONT_LATIN, EM_PX * scale, stroke=STROKE_PX * scale)
        xoff = l
        if code in DIGITS:
            # Monospaced digits: every digit takes the widest digit's advance, centred.
            xoff = l + int(round((digit_adv - adv) * scale / 2))
            adv = digit_adv
        glyphs[code] = (img, plain, xoff, BASE * scale + t, (int(round(adv)) + TRACKING_PX) * scale)
    for code in sorted(cjk_rows):
        if codes is not None and code not in codes:
            continue
        lang, _ids, phrase = cjk_rows[code]
        path = gfx.FONT_KOREAN if lang == "ko" else gfx.FONT_CHINESE
        img, l, t, adv, plain = _render(phrase, path, CJK_EM_PX * scale, stroke=CJK_STROKE_PX * scale,
                                        embolden=CJK_EMBOLDEN_PX * scale)
        # The advance of the base face, scaled, so both faces measure alike.
        base_adv = gfx.font(path, CJK_EM_PX).getlength(phrase)
        glyphs[code] = (img, plain, l, BASE * scale + t,
                        (int(round(base_adv)) + 2 * CJK_EMBOLDEN_PX + TRACKING_PX) * scale)
    return glyphs


def _write_face(out_dir, name, glyphs, scale, which, positions=None):
    """Writes NAME.fnt and NAME.png from glyph images `which` (0 outlined, 1 plain).
    With `positions` the page reuses that layout (a face of the same cells)."""
    if positions is None:
        sizes = {c: (g[0].shape[1], g[0].shape[0]) for c, g in glyphs.items() if g[0] is not None}
        positions = shelf_pack(sizes, PAGE_W)
    pos, height = positions
    height = (height + 3) // 4 * 4
    page = np.zeros((height, PAGE_W, 4), np.uint8)
    for c, (x, y) in pos.items():
        img = glyphs[c][which]
        page[y : y + img.shape[0], x : x + img.shape[1]] = img
    page_file = "%s.png" % name
    Image.fromarray(page, "RGBA").save("%s/%s" % (out_dir, page_file), format="PNG", compress_level=9)
    lines = [
        'info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        'padding=0,0,0,0 spacing=2,2 outline=%d' % (FACE, EM_PX * scale, STROKE_PX * scale if which == 0 else 0),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0"
        % (LINE_HEIGHT * scale, BASE * scale, PAGE_W, height),
        'page id=0 file="%s"' % page_file,
        "chars count=%d" % len(glyphs),
    ]
    for c in sorted(glyphs):
        img, _plain, xoff, yoff, adv = glyphs[c]
        if img is None:
            x = y = w = h = 0
        else:
            x, y = pos[c]
            h, w = img.shape[:2]
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                     % (c, x, y, w, h, xoff, yoff, adv))
    lines.append("kernings count=0")
    with open("%s/%s.fnt" % (out_dir, name), "w", encoding="utf-8", newline="\n") as fh:
        fh.write("\n".join(lines) + "\n")
    return (pos, height)


def large_codes(cjk_rows, texts):
    """The characters of the texts shown large in every language, the digits and
    signs of payouts and scores, and the Korean and Chinese phrases of those texts.
    A label whose text needs anything else draws from the base face."""
    codes = {ord(c) for c in " \u00a00123456789+-,.!?:"}
    for tid in LARGE_IDS:
        for lang, text in texts[tid].items():
            if lang != "role":
                codes.update(ord(c) for c in text)
    for code, (_lang, ids, _phrase) in cjk_rows.items():
        if any(i.isdigit() and int(i) in LARGE_CJK_IDS for i in ids.split()):
            codes.add(code)
    return codes


def build(out_dir, cjk_rows, texts):
    glyphs = _glyphs(cjk_rows, 1)
    layout = _write_face(out_dir, PAGE_NAME[:-4], glyphs, 1, 0)
    _write_face(out_dir, DARK_NAME, glyphs, 1, 1, layout)
    large = _glyphs(cjk_rows, LARGE_SCALE, large_codes(cjk_rows, texts))
    _write_face(out_dir, LARGE_NAME, large, LARGE_SCALE, 0)
    return layout[1]
