"""Sprite-sheet packing and property-list writing (sheet packers' "format 2")."""
import numpy as np

from gfx import blank_px, save_png

PAD = 2  # transparent pixels kept around every frame


def shelf_pack(sizes, width):
    """Place rectangles (name -> (w, h) px) on shelves; returns name -> (x, y) and the height.

    Frames go tallest first, ties by name, so the layout is the same on every run.
    """
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    pos = {}
    x, y, shelf_h = PAD, PAD, 0
    for name in order:
        w, h = sizes[name]
        if w + 2 * PAD > width:
            raise ValueError("frame %s (%d px) is wider than the sheet" % (name, w))
        if x + w + PAD > width:
            x, y = PAD, y + shelf_h + 2 * PAD
            shelf_h = 0
        pos[name] = (x, y)
        x += w + 2 * PAD
        shelf_h = max(shelf_h, h)
    return pos, y + shelf_h + PAD


def pack_sheet(frames, width=2048):
    """frames: name -> image. Returns (sheet image, name -> (x, y, w, h))."""
    sizes = {n: (im.shape[1], im.shape[0]) for n, im in frames.items()}
    pos, height = shelf_pack(sizes, width)
    # Trim the width to what is used, keeping it even.
    used_w = max(pos[n][0] + sizes[n][0] for n in frames) + PAD
    used_w += used_w % 2
    height += height % 2
    sheet = blank_px(used_w, height)
    rects = {}
    for n, im in frames.items():
        x, y = pos[n]
        h, w = im.shape[:2]
        sheet[y : y + h, x : x + w] = im
        rects[n] = (x, y, w, h)
    return sheet, rects


def plist_frames(rects, texture_name, size):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        '<plist version="1.0">',
        "<dict>",
        "    <key>frames</key>",
        "    <dict>",
    ]
    for name in sorted(rects):
        x, y, w, h = rects[name]
        lines += [
            "        <key>%s</key>" % name,
            "        <dict>",
            "            <key>frame</key>",
            "            <string>{{%d,%d},{%d,%d}}</string>" % (x, y, w, h),
            "            <key>offset</key>",
            "            <string>{0,0}</string>",
            "            <key>rotated</key>",
            "            <false/>",
            "            <key>sourceColorRect</key>",
            "            <string>{{0,0},{%d,%d}}</string>" % (w, h),
            "            <key>sourceSize</key>",
            "            <string>{%d,%d}</string>" % (w, h),
            "        </dict>",
        ]
    lines += [
        "    </dict>",
        "    <key>metadata</key>",
        "    <dict>",
        "        <key>format</key>",
        "        <integer>2</integer>",
        "        <key>size</key>",
        "        <string>{%d,%d}</string>" % size,
        "        <key>textureFileName</key>",
        "        <string>%s</string>" % texture_name,
        "    </dict>",
        "</dict>",
        "</plist>",
        "",
    ]
    return "\n".join(lines)


def write_sheet(frames, out_dir, base, width=2048):
    sheet, rects = pack_sheet(frames, width)
    png = base + ".png"
    save_png(sheet, "%s/%s" % (out_dir, png))
    with open("%s/%s.plist" % (out_dir, base), "w", encoding="utf-8", newline="\n") as f:
        f.write(plist_frames(rects, png, (sheet.shape[1], sheet.shape[0])))
    return rects, (sheet.shape[1], sheet.shape[0])


def plist_value(v, indent):
    sp = "    " * indent
    if isinstance(v, bool):
        return ["%s<%s/>" % (sp, "true" if v else "false")]
    if isinstance(v, int):
        return ["%s<integer>%d</integer>" % (sp, v)]
    if isinstance(v, float):
        return ["%s<real>%s</real>" % (sp, repr(round(v, 6)))]
    if isinstance(v, str):
        return ["%s<string>%s</string>" % (sp, v)]
    if isinstance(v, dict):
        out = ["%s<dict>" % sp]
        for k in sorted(v):
            out.append("%s    <key>%s</key>" % (sp, k))
            out += plist_value(v[k], indent + 1)
        out.append("%s</dict>" % sp)
        return out
    raise TypeError(type(v))


def write_plist_dict(d, path):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        '<plist version="1.0">',
    ]
    lines += plist_value(d, 0)
    lines += ["</plist>", ""]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))
