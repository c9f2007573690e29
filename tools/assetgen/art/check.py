#!/usr/bin/python3
"""Checks the generated assets: every sheet frame inside its texture, the language
files (124 CR LF lines of printable Latin-1), the font covering every character of
every language and every code 386-560, and every text fitting where it is shown.

With --sheets DIR it also writes contact sheets of every frame and a screen of each
language's texts drawn with the bitmap font, for a person to look at.

    /usr/bin/python3 tools/assetgen/art/check.py --assets assets [--sheets /tmp]
"""
import argparse
import os
import re
import sys

import numpy as np
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import langfiles  # noqa: E402
import font as fontgen  # noqa: E402

SHEETS = ["BlasterSheet", "EnemySheet", "Achievements", "screenwipe"]
SCALE = 2

# Korean and Chinese built-in lists: id -> glyph code (or None for a plain text).
KO_CODES = {1: 428, 2: 426, 3: 420, 4: 398, 5: 392, 6: 452, 7: 624, 8: 625, 9: 451, 10: 396, 11: 549, 12: 551, 13: 550,
            14: 552, 15: 397, 16: 553, 35: 442, 36: 403, 37: 393, 38: 413, 39: 404, 41: 444, 42: 444,
            43: 450, 44: 559, 45: 406, 46: 433, 48: 433, 49: 456, 51: 411, 52: 459, 53: 419, 54: 407,
            55: 425, 56: 422, 57: 432, 61: 440, 62: 455, 63: 401, 64: 412, 66: 403, 67: 458, 68: 460,
            69: 427, 70: 423, 72: 395, 73: 416, 74: 424, 75: 453, 76: 405, 77: 415, 78: 417, 79: 548,
            80: 414, 81: 400, 82: 418, 83: 454, 84: 399, 85: 394, 86: 431, 87: 422, 88: 421, 92: 390,
            93: 388, 94: 391, 95: 408, 96: 409, 97: 410, 98: 458, 99: 460, 100: 427, 101: 423, 102: 414,
            103: 394, 104: 389, 105: 429, 106: 461, 107: 386, 108: 387, 109: 445, 110: 446, 111: 447,
            112: 448, 113: 449, 114: 434, 115: 435, 116: 436, 117: 437, 118: 438, 119: 439, 120: 441,
            121: 398, 122: 430, 123: 457, 124: 461}
ZH_CODES = {1: 512, 2: 500, 3: 494, 4: 474, 5: 468, 6: 532, 7: 546, 8: 623, 9: 531, 10: 472, 11: 554, 12: 555,
            13: 557, 14: 556, 15: 473, 16: 558, 35: 523, 36: 478, 37: 469, 38: 487, 39: 479, 41: 524,
            42: 524, 43: 530, 44: 560, 45: 545, 46: 514, 48: 514, 49: 540, 51: 485, 52: 543, 53: 493,
            54: 481, 55: 499, 56: 496, 57: 505, 61: 521, 62: 535, 63: 477, 64: 486, 66: 478, 67: 542,
            68: 544, 69: 501, 70: 497, 72: 471, 73: 490, 74: 498, 75: 533, 76: 480, 77: 489, 78: 491,
            79: 547, 80: 488, 81: 476, 82: 492, 83: 534, 84: 475, 85: 470, 86: 504, 87: 496, 88: 495,
            92: 466, 93: 464, 94: 467, 95: 482, 96: 483, 97: 484, 98: 542, 99: 544, 100: 501, 101: 497,
            102: 488, 103: 470, 104: 465, 105: 513, 106: 502, 107: 462, 108: 463, 109: 525, 110: 526,
            111: 527, 112: 528, 113: 529, 114: 515, 115: 516, 116: 517, 117: 518, 118: 519, 119: 520,
            120: 522, 121: 474, 122: 503, 123: 541, 124: 502}

# Widest a text may be, in unscaled points, for where it is shown (scale and room).
def _limits():
    lim = {}
    def put(ids, w):
        for i in ids:
            lim[i] = w
    put([1, 2, 3, 4], 222)            # main-menu pill at scale 0.6
    put([5, 6, 56, 57, 86, 87, 124], 190)  # pill buttons at scale 0.7
    put([7, 8], 100)                  # slider captions left of the groove, scale 1
    put([9], 440)
    put(list(range(10, 35)) + [122, 123], 540)  # credits at scale 0.8
    put([35, 37], 420)                # tutorial 1, scale 0.5 around x = 116
    put([36], 190)                    # scale 0.5 around x = 54
    put([38], 106)                    # left edge at 426, scale 0.5
    put([39, 40], 176)                # around x = 432, scale 0.5
    put([41], 190)
    put([42], 200)
    put([43], 280)
    put([44], 440)
    put([45], 280)
    put([46, 58, 59, 60], 96)         # the big translucent label at scale 5
    put([47, 48], 210)                # tutorial 3 at scale 1 around x = 115
    put([49, 50], 290)                # around x = 402 at scale 0.5
    put([51, 55], 440)
    put([52, 53], 300)
    put([54], 220)
    put([61], 104)                    # over the tag counter at x = w - 40, scale 0.7
    put([62, 89], 112)                # corner hints centred at x = 60
    put([63], 600)
    put([64], 400)
    put([65], 560)
    put([66], 160)
    put([67, 68, 69, 70, 71, 80, 85], 300)
    put([72], 230)
    put([73, 74, 75, 76, 77], 260)    # followed by " x99"
    put([78], 300)
    put([79], 150)
    put([81, 82, 83, 84], 235)        # grow to scale 2
    put([88], 300)
    put([90, 91], 400)
    put(list(range(92, 122)), 218)    # achievement banner at scale 0.9
    return lim

LIMITS = _limits()


# ---------------------------------------------------------------- font
class BMFont:
    def __init__(self, path):
        self.chars = {}
        self.dir = os.path.dirname(path)
        with open(path, encoding="utf-8") as fh:
            for line in fh:
                tag, _, rest = line.partition(" ")
                kv = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', rest))
                kv = {k: v.strip('"') for k, v in kv.items()}
                if tag == "common":
                    self.line_height = int(kv["lineHeight"])
                    self.base = int(kv["base"])
                    self.scale_w, self.scale_h = int(kv["scaleW"]), int(kv["scaleH"])
                elif tag == "page":
                    self.page_file = kv["file"]
                elif tag == "char":
                    self.chars[int(kv["id"])] = {k: int(v) for k, v in kv.items()}
        self.page = None

    def width(self, text):
        """Width in texture pixels of one line (sum of advances)."""
        return sum(self.chars[ord(c)]["xadvance"] for c in text if ord(c) in self.chars)

    def load_page(self):
        if self.page is None:
            self.page = Image.open(os.path.join(self.dir, self.page_file)).convert("RGBA")
        return self.page

    def render(self, text, colour=(255, 255, 255)):
        page = self.load_page()
        w = max(1, self.width(text))
        img = Image.new("RGBA", (w + 8, self.line_height), (0, 0, 0, 0))
        x = 0
        for ch in text:
            g = self.chars.get(ord(ch))
            if g is None:
                continue
            if g["width"] and g["height"]:
                crop = page.crop((g["x"], g["y"], g["x"] + g["width"], g["y"] + g["height"]))
                arr = np.asarray(crop, np.float32)
                arr[..., 0] *= colour[0] / 255
                arr[..., 1] *= colour[1] / 255
                arr[..., 2] *= colour[2] / 255
                crop = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGBA")
                img.alpha_composite(crop, (max(0, x + g["xoffset"]), max(0, g["yoffset"])))
            x += g["xadvance"]
        return img


# ---------------------------------------------------------------- checks
def parse_frames(path):
    text = open(path, encoding="utf-8").read()
    frames = dict(re.findall(r"<key>([^<]+\.png)</key>\s*<dict>\s*<key>frame</key>\s*<string>([^<]+)</string>", text))
    size = re.search(r"<key>size</key>\s*<string>\{(\d+),(\d+)\}</string>", text)
    tex = re.search(r"<key>textureFileName</key>\s*<string>([^<]+)</string>", text).group(1)
    out = {}
    for name, rect in frames.items():
        x, y, w, h = map(int, re.findall(r"-?\d+", rect))
        out[name] = (x, y, w, h)
    return out, (int(size.group(1)), int(size.group(2))), tex


def check_sheets(assets, errors):
    sheets = {}
    for base in SHEETS:
        plist = os.path.join(assets, base + ".plist")
        if not os.path.exists(plist):
            errors.append("missing %s.plist" % base)
            continue
        frames, size, tex = parse_frames(plist)
        img = Image.open(os.path.join(assets, tex))
        if img.size != size:
            errors.append("%s: plist size %s but texture is %s" % (base, size, img.size))
        boxes = []
        for name, (x, y, w, h) in frames.items():
            if x < 2 or y < 2 or x + w + 2 > img.size[0] or y + h + 2 > img.size[1] or w <= 0 or h <= 0:
                errors.append("%s: frame %s %s lies outside %s (with its 2 px padding)" % (base, name, (x, y, w, h), img.size))
            boxes.append((x - 2, y - 2, x + w + 2, y + h + 2, name))
        # frames (with padding) must not overlap each other's pixels
        boxes.sort()
        for i, a in enumerate(boxes):
            for b in boxes[i + 1:]:
                if b[0] >= a[2] - 2:
                    break
                if a[0] + 2 < b[2] - 2 and b[0] + 2 < a[2] - 2 and a[1] + 2 < b[3] - 2 and b[1] + 2 < a[3] - 2:
                    errors.append("%s: frames %s and %s overlap" % (base, a[4], b[4]))
        sheets[base] = (frames, img)
    return sheets


def expected_frames():
    need = {"BlasterSheet": [], "EnemySheet": [], "Achievements": [], "screenwipe": []}
    b = need["BlasterSheet"]
    for i in range(5):
        b += ["Blaster_Idle_%d.png" % i, "Blaster_Down1_Idle_%d.png" % i, "Blaster_Down2_Idle_%d.png" % i,
              "Blaster_Down2_Trans_%d.png" % i, "COLLISION_ANIMATION_%d.png" % i, "SPHERE_LIGHTNING_%d.png" % i]
    b += ["SHIELD_ANIMATION_0_%d.png" % i for i in range(10)]
    b += ["BLASTER_EXPL_%d.png" % i for i in range(22)]
    b += ["SPHERE_%d_10x10.png" % i for i in range(4)]
    b += ["BLASTER_BULLET_ORANGE.png", "DART_PICKUP_1.png", "BULLETS_PICKUP_1.png", "LASER_PICKUP_1.png",
          "SPREAD_PICKUP_1.png", "MULTISPHERE_PICKUP_1.png"]
    e = need["EnemySheet"]
    for fam in ("Blue", "Green", "Yellow", "Red"):
        for lvl, suf in zip(range(1, 5), "abcd"):
            base = "32x32%s_%d_%s" % (fam, lvl, suf)
            e.append(base + "_0.png")
            e += [base + "_Tagged_%d.png" % i for i in range(5)]
    e.append("WHITE_8X8_ENMY_BULLET.png")
    need["Achievements"] = ["ACH_%d.png" % i for i in range(1, 31)] + ["ACH_INGAME_.png"]
    need["screenwipe"] = ["GAMEOVER_ANIM_480x20%d.png" % i for i in range(20)]
    return need


PLAIN_IMAGES = ["TILE_1.png", "IN_GAME_HUD_EMPTY.png", "IN_GAME_PAUSE_GRAPHIC.png", "IN_GAME_PAUSE_PANEL.png", "BLACK_SCREEN.png",
                "Pause.png", "Button_Off.png", "Button_On.png", "FocusRing.png", "ReplaySign.png", "DashButton_Off.png", "DashButton_On.png", "Default.png", "LOADING_SCREEN.png",
                "FE_UPDATE.png", "TITLE_GRAPHIC.png", "OPENFEINT_IDLE.png", "OPENFEINT_PRESSED.png",
                "Flag_British.png", "Flag_French.png", "Flag_Italian.png", "Flag_German.png", "Flag_Spanish.png",
                "Flag_Korean.png", "Flag_China.png", "GAME_OVER_SCREEN_1_1.png", "TUTORIAL_GRAPHIC_3_1.png",
                "TUTORIAL_GRAPHIC_3_2.png", "TUTORIAL_GRAPHIC_3_3.png", "slidergroove.png", "sliderthumb.png",
                "sliderthumbsel.png", "fps_images.png", "fire4x4.png"]
POINT_SIZES = {"TILE_1.png": (480, 640), "IN_GAME_HUD_EMPTY.png": (480, 320), "IN_GAME_PAUSE_GRAPHIC.png": (480, 320),
               "BLACK_SCREEN.png": (480, 320), "Default.png": (480, 320), "LOADING_SCREEN.png": (480, 320),
               "FE_UPDATE.png": (480, 320), "GAME_OVER_SCREEN_1_1.png": (480, 320),
               "TUTORIAL_GRAPHIC_3_1.png": (480, 320), "TUTORIAL_GRAPHIC_3_2.png": (480, 320),
               "TUTORIAL_GRAPHIC_3_3.png": (480, 320), "ReplaySign.png": (12, 12),
               "DashButton_Off.png": (40, 20), "DashButton_On.png": (40, 20)}


def check_language_files(assets, errors):
    texts = {}
    for lang, name in langfiles.LANGS:
        path = os.path.join(assets, name)
        if not os.path.exists(path):
            errors.append("missing %s" % name)
            continue
        data = open(path, "rb").read()
        if not data.endswith(b"\r\n"):
            errors.append("%s: does not end in CR LF" % name)
        lines = data.split(b"\n")
        if lines[-1] == b"":
            lines = lines[:-1]
        if len(lines) != 124:
            errors.append("%s: %d lines, expected 124" % (name, len(lines)))
        out = []
        for k, line in enumerate(lines, start=1):
            if not line.endswith(b"\r"):
                errors.append("%s: line %d does not end in CR LF" % (name, k))
            body = line[:-1]
            if b"\r" in body:
                errors.append("%s: line %d holds a stray CR" % (name, k))
            for byte in body:
                if byte < 32 or 127 <= byte < 160:
                    errors.append("%s: line %d holds the control byte %d" % (name, k, byte))
            if len(body) > 256:
                errors.append("%s: line %d is longer than 256 characters" % (name, k))
            out.append(body.decode("latin-1"))
        texts[lang] = out
    return texts


FORMAT_RE = re.compile(r"%[-+ #0]*\d*(?:\.\d+)?(?:ll|l|h)?[diouxXeEfgGcsp%]")


def check_texts(texts, fnt, errors, warnings):
    for lang, lines in texts.items():
        for k, t in enumerate(lines, start=1):
            for ch in t:
                if ord(ch) not in fnt.chars:
                    errors.append("font has no glyph for %r (text %d, %s)" % (ch, k, lang))
            # Texts are format strings for some labels: no stray directives anywhere.
            if "%" in t:
                errors.append("text %d (%s) holds a %% sign: %r" % (k, lang, t))
            if k in LIMITS:
                w = fnt.width(t) / SCALE
                if w > LIMITS[k]:
                    errors.append("text %d (%s) is %.0f pt wide, room for %d: %r" % (k, lang, w, LIMITS[k], t))
            if t != t.strip():
                warnings.append("text %d (%s) has surrounding spaces: %r" % (k, lang, t))
    # fixed texts
    for lang, lines in texts.items():
        if len(lines) >= 91:
            if lines[89] != "6" or lines[90] != "7432714874":
                errors.append("%s: texts 90 and 91 must be '6' and '7432714874'" % lang)
            for i, want in ((47, "3..2..1.."), (58, "...3..."), (59, "...2..."), (60, "...1...")):
                if lines[i - 1] != want:
                    warnings.append("%s: text %d is %r, the countdown reads %r" % (lang, i, lines[i - 1], want))


def check_sibling_faces(assets, fnt, errors):
    """The dark face has the base face's cells; the large face every metric times one
    whole factor, so a label measures the same whichever face it draws from."""
    dark = BMFont(os.path.join(assets, fontgen.DARK_NAME + ".fnt"))
    if dark.chars != fnt.chars or dark.line_height != fnt.line_height:
        errors.append("%s does not have the cells of MoxaOnePage.fnt" % fontgen.DARK_NAME)
    large = BMFont(os.path.join(assets, fontgen.LARGE_NAME + ".fnt"))
    k = large.line_height // fnt.line_height
    if large.line_height != k * fnt.line_height or large.base != k * fnt.base:
        errors.append("%s: line height and base are not a whole multiple of the base face's" % fontgen.LARGE_NAME)
    for c, g in large.chars.items():
        if c not in fnt.chars or g["xadvance"] != k * fnt.chars[c]["xadvance"]:
            errors.append("%s: glyph %d does not advance %d times the base face's" % (fontgen.LARGE_NAME, c, k))
        if g["x"] + g["width"] > large.scale_w or g["y"] + g["height"] > large.scale_h:
            errors.append("%s: glyph %d lies outside its page" % (fontgen.LARGE_NAME, c))
    for code in "0123456789+,SMASH!":
        if ord(code) not in large.chars:
            errors.append("%s has no glyph for %r" % (fontgen.LARGE_NAME, code))


def check_cjk(fnt, errors):
    rows = fontgen.load_cjk(os.path.join(HERE, "..", "text", "cjk.tsv"))
    for code in range(386, 561):
        if code not in fnt.chars or fnt.chars[code]["width"] == 0:
            errors.append("font has no pre-drawn glyph for code %d" % code)
        if code not in rows:
            errors.append("cjk.tsv has no phrase for code %d" % code)
    for table, lang in ((KO_CODES, "ko"), (ZH_CODES, "zh")):
        for tid, code in table.items():
            row = rows.get(code)
            if row is None:
                continue
            if row[0] != lang:
                errors.append("code %d is listed as %s, the %s list uses it" % (code, row[0], lang))
            ids = [int(x) for x in row[1].split()] if row[1] != "-" else []
            if tid not in ids:
                errors.append("code %d: cjk.tsv does not name id %d" % (code, tid))
            w = fnt.chars[code]["xadvance"] / SCALE if code in fnt.chars else 0
            if tid in LIMITS and w > LIMITS[tid] * 1.05:
                errors.append("text %d (%s, code %d) is %.0f pt wide, room for %d" % (tid, lang, code, w, LIMITS[tid]))
    # plain-text entries of the lists must be drawable too
    for s in ("BGM", "SFX", "NULL", "3..2..1..", "...3...", "...2...", "...1...", "6", "7432714874"):
        for ch in s:
            if ord(ch) not in fnt.chars:
                errors.append("font has no glyph for %r" % ch)


def check_images(assets, errors):
    for name in PLAIN_IMAGES:
        path = os.path.join(assets, name)
        if not os.path.exists(path):
            errors.append("missing %s" % name)
            continue
        im = Image.open(path)
        if im.mode != "RGBA":
            errors.append("%s is %s, not RGBA" % (name, im.mode))
        if im.size[0] % 2 or im.size[1] % 2:
            errors.append("%s is %s pixels: not a whole number of points" % (name, im.size))
        if name in POINT_SIZES:
            want = tuple(v * SCALE for v in POINT_SIZES[name])
            if im.size != want:
                errors.append("%s is %s pixels, expected %s" % (name, im.size, want))
    tile_path = os.path.join(assets, "TILE_1.png")
    tile = np.asarray(Image.open(tile_path).convert("RGBA"), np.float32) if os.path.exists(tile_path) else np.zeros((2, 2, 4))
    seam = np.abs(tile[0] - tile[-1]).mean()
    inner = np.abs(tile[1:] - tile[:-1]).mean()
    if seam > 3 * inner + 2:
        errors.append("TILE_1.png does not wrap vertically (seam %.2f against %.2f inside)" % (seam, inner))
    for name in ("BallEffectTest.plist", "BeatBlast.plist"):
        path = os.path.join(assets, name)
        if not os.path.exists(path):
            errors.append("missing %s" % name)
            continue
        text = open(path, encoding="utf-8").read()
        tex = re.search(r"<key>textureFileName</key>\s*<string>([^<]+)</string>", text)
        if not tex or not os.path.exists(os.path.join(assets, tex.group(1))):
            errors.append("%s names a texture that is not there" % name)


# ---------------------------------------------------------------- pictures for people
def contact_sheets(sheets, out_dir):
    paths = []
    for base, (frames, img) in sheets.items():
        img = img.convert("RGBA")
        names = sorted(frames)
        cell_w = max(frames[n][2] for n in names) + 16
        cell_h = max(frames[n][3] for n in names) + 26
        cols = max(1, min(len(names), 1800 // cell_w))
        rows = (len(names) + cols - 1) // cols
        sheet = Image.new("RGBA", (cols * cell_w, rows * cell_h), (8, 12, 30, 255))
        d = ImageDraw.Draw(sheet)
        for i, n in enumerate(names):
            x, y, w, h = frames[n]
            cx, cy = (i % cols) * cell_w, (i // cols) * cell_h
            d.rectangle([cx + 2, cy + 2, cx + cell_w - 3, cy + cell_h - 15], outline=(40, 60, 90, 255))
            sheet.alpha_composite(img.crop((x, y, x + w, y + h)), (cx + (cell_w - w) // 2, cy + 8))
            d.text((cx + 4, cy + cell_h - 14), n.replace(".png", "")[:cell_w // 6], fill=(200, 210, 230, 255))
        p = os.path.join(out_dir, "contact_%s.png" % base)
        sheet.save(p)
        paths.append(p)
    return paths


PLAIN_CJK = {8: "SFX", 40: "", 47: "3..2..1..", 50: "", 58: "...3...", 59: "...2...", 60: "...1...",
             89: "", 90: "6", 91: "7432714874"}
for _i in list(range(17, 28)) + [33, 34, 65, 71]:
    PLAIN_CJK[_i] = "NULL"


def cjk_lists(texts):
    """The built-in Korean and Chinese lists as the game fills them (credit lines as in English)."""
    out = {}
    for lang, table in (("ko", KO_CODES), ("zh", ZH_CODES)):
        lines = []
        for i in range(1, 125):
            if i in table:
                lines.append(chr(table[i]))
            elif i == 7:
                lines.append("BGM")
            elif i in PLAIN_CJK:
                lines.append(PLAIN_CJK[i])
            else:
                lines.append(texts["en"][i - 1] if "en" in texts else "")
        out[lang] = lines
    return out


def language_screens(texts, fnt, out_dir):
    paths = []
    all_langs = dict(texts)
    all_langs.update(cjk_lists(texts))
    for lang, lines in all_langs.items():
        col_w, row_h, cols = 980, 34, 2
        per_col = 62
        sheet = Image.new("RGBA", (col_w * cols, row_h * per_col + 10), (8, 12, 30, 255))
        d = ImageDraw.Draw(sheet)
        for k, t in enumerate(lines, start=1):
            cx = ((k - 1) // per_col) * col_w
            cy = ((k - 1) % per_col) * row_h + 4
            d.text((cx + 4, cy + 10), "%3d" % k, fill=(150, 160, 190, 255))
            img = fnt.render(t)
            img = img.resize((max(1, img.size[0] // 2), img.size[1] // 2), Image.LANCZOS)
            limit = LIMITS.get(k)
            if limit:
                d.line([(cx + 34 + limit, cy), (cx + 34 + limit, cy + row_h - 4)], fill=(255, 60, 60, 255))
            sheet.alpha_composite(img.crop((0, 0, min(img.size[0], col_w - 40), img.size[1])), (cx + 34, cy))
        p = os.path.join(out_dir, "lang_%s.png" % lang)
        sheet.save(p)
        paths.append(p)
    return paths


class Mock:
    """A 960 x 640 picture of a screen laid out as the game lays it out (origin bottom left)."""

    def __init__(self, assets, fnt, frames):
        self.assets, self.fnt, self.frames = assets, fnt, frames
        self.img = Image.new("RGBA", (480 * SCALE, 320 * SCALE), (0, 0, 0, 255))

    def _source(self, name):
        for base, (fr, tex) in self.frames.items():
            if name in fr:
                x, y, w, h = fr[name]
                return tex.convert("RGBA").crop((x, y, x + w, y + h))
        return Image.open(os.path.join(self.assets, name)).convert("RGBA")

    def sprite(self, name, x, y, scale=1.0, scale_y=None, opacity=255, colour=None):
        im = self._source(name)
        sy = scale if scale_y is None else scale_y
        if scale != 1.0 or sy != 1.0:
            im = im.resize((max(1, int(im.width * scale)), max(1, int(im.height * sy))), Image.LANCZOS)
        arr = np.asarray(im, np.float32)
        if colour:
            for i in range(3):
                arr[..., i] *= colour[i] / 255.0
        arr[..., 3] *= opacity / 255.0
        im = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGBA")
        self._paste_clip(im, x, y)

    def _paste_clip(self, im, x, y):
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(im, (int(x * SCALE - im.width / 2), int((320 - y) * SCALE - im.height / 2)))
        self.img.alpha_composite(layer)

    def label(self, text, x, y, scale=1.0, colour=(255, 255, 255), opacity=255, anchor_x=0.5):
        if not text:
            return
        im = self.fnt.render(text, colour)
        w = self.fnt.width(text)
        im = im.crop((0, 0, max(1, w), im.height))
        im = im.resize((max(1, int(im.width * scale)), max(1, int(im.height * scale))), Image.LANCZOS)
        arr = np.asarray(im, np.float32)
        arr[..., 3] *= opacity / 255.0
        im = Image.fromarray(arr.astype(np.uint8), "RGBA")
        self._paste_clip_anchor(im, x, y, anchor_x)

    def _paste_clip_anchor(self, im, x, y, anchor_x):
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(im, (int(x * SCALE - im.width * anchor_x), int((320 - y) * SCALE - im.height / 2)))
        self.img.alpha_composite(layer)

    def save(self, path):
        self.img.save(path)
        return path


def mockups(assets, texts, fnt, sheets, out_dir, lang="en"):
    T = lambda i: texts[lang][i - 1]  # noqa: E731
    W, H = 480, 320
    out = []
    black = (0, 0, 0)
    # main menu, entrance done
    m = Mock(assets, fnt, sheets)
    m.sprite("FE_UPDATE.png", W / 2, H / 2)
    m.sprite("TITLE_GRAPHIC.png", W / 2, H - 60)
    for tid, (x, y) in zip((1, 2, 3, 4), ((W / 2 - 80, 170), (W / 2 + 80, 170), (W / 2 - 80, 120), (W / 2 + 80, 120))):
        m.sprite("Button_On.png" if tid == 1 else "Button_Off.png", x, y)
        m.label(T(tid), x, y, 0.6, black)
    m.sprite("OPENFEINT_IDLE.png", W / 2, 70)
    out.append(m.save(os.path.join(out_dir, "mock_%s_mainmenu.png" % lang)))
    # options
    m = Mock(assets, fnt, sheets)
    m.sprite("FE_UPDATE.png", W / 2, H / 2)
    m.sprite("TITLE_GRAPHIC.png", W / 2, H - 60)
    for tid, y, v in ((7, 180, 1.0), (8, 140, 0.35)):
        m.sprite("slidergroove.png", W / 2, y)
        m.sprite("sliderthumb.png" if tid == 7 else "sliderthumbsel.png", W / 2 + v * 200 - 100, y)
        m.label(T(tid), W / 2 - 150, y, 1.0, black)
    for tid, x in ((5, W / 2 + 80), (6, W / 2 - 80)):
        m.sprite("Button_Off.png", x, 40)
        m.label(T(tid), x, 40, 0.7, black)
    out.append(m.save(os.path.join(out_dir, "mock_%s_options.png" % lang)))
    # game over, slides done
    m = Mock(assets, fnt, sheets)
    m.sprite("GAME_OVER_SCREEN_1_1.png", W / 2, H / 2)
    m.label(T(51), W / 2, H - 80, 1, black)
    m.label("%s %u" % (T(52), 1234), W / 2, H - 120, 1, black)
    m.label("%s %d" % (T(53), 87), W / 2, H - 160, 1, black)
    m.label("%s %s" % (T(54), "12,345,678,901"), W / 2, H - 200, 1, black)
    m.label(T(55), W / 2, H - 240, 1, (255, 127, 0))
    for tid, x in ((124, W / 2 - 160), (57, W / 2), (56, W / 2 + 160)):
        m.sprite("Button_Off.png", x, H - 280)
        m.label(T(tid), x, H - 280, 0.7, black)
    out.append(m.save(os.path.join(out_dir, "mock_%s_gameover.png" % lang)))
    # high scores
    m = Mock(assets, fnt, sheets)
    m.sprite("FE_UPDATE.png", W / 2, H / 2)
    m.label(T(3), W / 2, H - 40, 1, (255, 0, 0))
    for k, s in enumerate(("98,765,432", "7,654,321", "543,210", "43,210", "1,000"), start=1):
        m.label("%d. %s" % (k, s), W / 2, H - 40 * (k + 1), 1.1 if k == 2 else 1, (255, 127, 0) if k == 2 else black)
    m.label(T(9), W / 2, 40, 1, black)
    out.append(m.save(os.path.join(out_dir, "mock_%s_highscores.png" % lang)))
    # credits pages 1 and 6
    for page, lines in ((1, [(10, 139), (11, 167), (12, 194), (13, 221), (14, 248), (16, 275), (9, 302)]),
                        (6, [(122, 139), (123, 286)])):
        m = Mock(assets, fnt, sheets)
        m.sprite("FE_UPDATE.png", W / 2, H / 2)
        for tid, d in lines:
            m.label(T(tid), W / 2, H - d, 0.8, (100, 100, 100) if tid == 9 else black)
        m.sprite("TITLE_GRAPHIC.png", W / 2, H - 60)
        out.append(m.save(os.path.join(out_dir, "mock_%s_credits%d.png" % (lang, page))))
    # language selection
    m = Mock(assets, fnt, sheets)
    m.sprite("FE_UPDATE.png", W / 2, H / 2)
    for name, (x, y) in (("British", (75, 265)), ("French", (W / 2, 265)), ("Italian", (W - 75, 265)),
                         ("German", (W / 2, 160)), ("Spanish", (75, 55)), ("Korean", (W / 2, 55)), ("China", (W - 75, 55))):
        m.sprite("Flag_%s.png" % name, x, y)
    out.append(m.save(os.path.join(out_dir, "mock_language.png")))
    # tutorial pages with their captions
    yellow = (255, 255, 0)
    pages = {
        1: [(35, 116, 75, 0.5, None, 255), (37, 116, 187, 0.5, None, 255), (36, 54, 168, 0.5, None, 255),
            (36, 181, 168, 0.5, None, 255), (38, "L426", 127, 0.5, None, 255), (39, 432, 246, 0.5, None, 255),
            (40, 432, 260, 0.5, None, 255)],
        2: [(41, 60, 84, 0.5, None, 255), (41, 152, 122, 0.5, None, 255), (41, 65, 162, 0.5, None, 255),
            (44, "R237", 189, 0.5, None, 255), (43, "R400", 152, 0.5, None, 255), (45, 326, 191, 0.5, yellow, 200),
            (45, 326, 205, 0.35, yellow, 125), (45, 326, 212, 0.2, yellow, 50), (90, 442, 153, 0.6, yellow, 255)],
        3: [(47, 115, 114, 1, None, 255), (48, 115, 136, 1, None, 255), (91, 115, 169, 0.4, None, 255),
            (49, 402, 125, 0.5, None, 255), (50, 402, 137, 0.5, None, 255), (41, 50, 96, 0.25, None, 255),
            (41, 31, 84, 0.25, None, 255), (41, 65, 74, 0.25, None, 255), (41, 111, 72, 0.25, None, 255),
            (41, 155, 78, 0.25, None, 255), (41, 197, 77, 0.25, None, 255), (41, 191, 99, 0.25, None, 255)],
    }
    for k, caps in pages.items():
        m = Mock(assets, fnt, sheets)
        m.sprite("TUTORIAL_GRAPHIC_3_%d.png" % k, W / 2, H / 2)
        for tid, x, d, sc, col, op in caps:
            t = T(tid)
            if isinstance(x, str):
                edge = float(x[1:])
                half = fnt.width(t) / SCALE * sc * 0.5
                x = edge + half if x[0] == "L" else edge - half
            m.label(t, x, H - d, sc, col or (255, 255, 255), op)
        out.append(m.save(os.path.join(out_dir, "mock_%s_tutorial%d.png" % (lang, k))))
    # a game in progress, with the banner and the pause menu over it
    m = Mock(assets, fnt, sheets)
    m.sprite("TILE_1.png", W / 2, H, opacity=96, colour=(0, 0, 255))
    m.sprite("TILE_1.png", W / 2, 3 * H, opacity=96, colour=(0, 0, 255))
    m.sprite("IN_GAME_HUD_EMPTY.png", W / 2, H / 2, colour=(128, 128, 255))
    import random
    rnd = random.Random(3)
    for i in range(40):
        base = ["32x32Blue_1_a", "32x32Blue_2_b", "32x32Green_3_c", "32x32Red_4_d"][i % 4]
        frame = base + ("_Tagged_4.png" if i % 7 == 0 else "_0.png")
        m.sprite(frame, rnd.uniform(60, 420), rnd.uniform(180, 300), colour=(166, 166, 166) if i % 7 == 0 else None)
    m.sprite("32x32Yellow_4_d_0.png", 380, 150, scale=2.0)
    m.sprite("COLLISION_ANIMATION_0.png", 240, 80, colour=(128, 128, 255))
    m.sprite("Blaster_Idle_0.png", 240, 80)
    m.sprite("SPHERE_LIGHTNING_0.png", 250, 160)
    m.sprite("SPHERE_0_10x10.png", 250, 160)
    m.sprite("Blaster_Idle_0.png", 300, 80, opacity=128)
    m.sprite("SHIELD_ANIMATION_0_0.png", 300, 80, opacity=128)
    for x, y in ((226, 120), (254, 130), (236, 150)):
        m.sprite("BLASTER_BULLET_ORANGE.png", x, y)
    m.sprite("WHITE_8X8_ENMY_BULLET.png", 140, 150)
    m.sprite("LASER_PICKUP_1.png", 170, 120)
    for i, n in enumerate(("DART_PICKUP_1.png", "BULLETS_PICKUP_1.png", "LASER_PICKUP_1.png", "SPREAD_PICKUP_1.png", "MULTISPHERE_PICKUP_1.png")):
        m.sprite(n, 100 + 16 * i, 16)
    m.label("1,234,567", W / 2, 40, 1.5, opacity=160)
    m.label(T(61), W - 40, 60, 0.7, opacity=160)
    m.label("321", W - 40, 40, 1.0, opacity=160)
    m.label("x12", W - 30, H - 15, 1.0, (255, 255, 0))
    m.label(T(62), 60, 50, 1.0, (255, 0, 0), 160)
    m.label(T(89), 60, 36, 1.0, (255, 0, 0), 160)
    m.label(T(46), W / 2, H / 2 + 10, 5.0, opacity=96)
    m.label(T(42), 150, 250, 0.9, (255, 255, 0))
    m.sprite("Pause.png", 20, H - 20)
    m.sprite("ACH_INGAME_.png", 163, 40)
    m.sprite("ACH_18.png", 163 - 136, 40)
    m.label(T(109), 163 - 20, 40, 0.9)
    m.label("5", 163 + 105, 40)
    out.append(m.save(os.path.join(out_dir, "mock_%s_game.png" % lang)))
    m.sprite("IN_GAME_PAUSE_GRAPHIC.png", W / 2, H / 2, opacity=128)
    m.sprite("IN_GAME_PAUSE_PANEL.png", W / 2, 208)
    m.label(T(64), W / 2, H - 32, 1.0)
    for tid, y in ((86, 200), (87, 140)):
        m.sprite("Button_Off.png", W / 2, y)
        m.label(T(tid), W / 2, y, 0.7, black)
    out.append(m.save(os.path.join(out_dir, "mock_%s_pause.png" % lang)))
    # the longest achievement text of the language on the banner
    m = Mock(assets, fnt, sheets)
    m.sprite("TILE_1.png", W / 2, H, opacity=96)
    longest = max(range(92, 122), key=lambda i: fnt.width(T(i)))
    for row, tid in enumerate((longest, 92, 103)):
        y = 260 - row * 60
        m.sprite("ACH_INGAME_.png", 163, y)
        m.sprite("ACH_%d.png" % (tid - 91), 163 - 136, y)
        m.label(T(tid), 163 - 20, y, 0.9)
        m.label("100", 163 + 105, y)
    m.sprite("Default.png", W / 2 + 130, 60, scale=0.45)
    out.append(m.save(os.path.join(out_dir, "mock_%s_banner.png" % lang)))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default="assets")
    ap.add_argument("--sheets", help="directory for contact sheets and language screens")
    args = ap.parse_args()
    errors, warnings = [], []
    sheets = check_sheets(args.assets, errors)
    need = expected_frames()
    for base, names in need.items():
        have = sheets.get(base, ({}, None))[0]
        for n in names:
            if n not in have:
                errors.append("%s: no frame %s" % (base, n))
    check_images(args.assets, errors)
    texts = check_language_files(args.assets, errors)
    fnt = BMFont(os.path.join(args.assets, "MoxaOnePage.fnt"))
    for c in list(range(32, 127)) + list(range(160, 256)):
        if c not in fnt.chars:
            errors.append("font has no glyph for code %d" % c)
    for c, g in fnt.chars.items():
        if g["x"] + g["width"] > fnt.scale_w or g["y"] + g["height"] > fnt.scale_h:
            errors.append("glyph %d lies outside the font page" % c)
    check_texts(texts, fnt, errors, warnings)
    check_cjk(fnt, errors)
    check_sibling_faces(args.assets, fnt, errors)
    if args.sheets:
        os.makedirs(args.sheets, exist_ok=True)
        paths = contact_sheets(sheets, args.sheets) + language_screens(texts, fnt, args.sheets)
        every = dict(texts)
        every.update(cjk_lists(texts))
        for lang in every:
            paths += mockups(args.assets, every, fnt, sheets, args.sheets, lang)
        for p in paths:
            print("wrote", p)
    for w in warnings:
        print("warning:", w)
    for e in errors:
        print("error:", e)
    print("%d checks failed, %d warnings" % (len(errors), len(warnings)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
