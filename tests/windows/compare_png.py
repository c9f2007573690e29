#!/usr/bin/env python3
"""Compares two screenshots (8-bit RGB or RGBA PNGs, as the game writes them)
pixel by pixel, on their colour channels:

    compare_png.py A.png B.png [--tolerance N] [--allow PERCENT]

Prints the largest difference of a channel, how many pixels differ at all
and how many by more than N (default 3, what the renderer tests allow a
channel), and where those lie. Exits 0 when no more than PERCENT of the
pixels (default 0) are beyond N, 1 when more are, 2 when the pictures
cannot be compared."""
import argparse
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA, not interlaced")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, step, rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--tolerance", type=int, default=3)
    parser.add_argument("--allow", type=float, default=0.0)
    args = parser.parse_args()
    tolerance = args.tolerance
    try:
        a, b = read_png(args.a), read_png(args.b)
    except (OSError, ValueError, TypeError, zlib.error) as error:
        print(f"compare: {error}")
        return 2
    if a[:2] != b[:2]:
        print(f"compare: the pictures are {a[0]}x{a[1]} and {b[0]}x{b[1]}")
        return 2
    width, height = a[:2]
    largest, differing, beyond = 0, 0, 0
    box = [width, height, -1, -1]
    for y in range(height):
        ra, rb = a[3][y], b[3][y]
        if ra == rb and a[2] == b[2]:
            continue
        for x in range(width):
            worst = max(abs(ra[x * a[2] + c] - rb[x * b[2] + c]) for c in range(3))
            if worst:
                differing += 1
                largest = max(largest, worst)
                if worst > tolerance:
                    beyond += 1
                    box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    where = f", within x {box[0]}-{box[2]}, y {box[1]}-{box[3]}" if beyond else ""
    print(f"compare: {width}x{height}: {differing} pixels differ ({100.0 * differing / (width * height):.2f} %), "
          f"the largest difference of a channel is {largest}, {beyond} pixels "
          f"({100.0 * beyond / (width * height):.2f} %) by more than {tolerance}{where}")
    return 1 if beyond > args.allow / 100.0 * width * height else 0


if __name__ == "__main__":
    sys.exit(main())
