#!/usr/bin/env python3
"""Draws the desktop icons from the window icon's design (tools/draw_mainicon.py):
a scalable SVG and PNGs at the hicolor theme's usual sizes, under
packaging/icons/hicolor/.

Run from the repository root: tools/draw_desktop_icons.py
"""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import draw_mainicon  # noqa: E402  (the design: its palette and pixels)

ICON_NAME = "io.github.hidbench.hidbench"
PNG_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
OUT_DIR = os.path.join("packaging", "icons", "hicolor")

SIZE = draw_mainicon.SIZE
PIXELS = draw_mainicon.pixels
PALETTE = draw_mainicon.PALETTE


def rgba(code):
    colour = PALETTE[code]
    if colour == "None":
        return (0, 0, 0, 0)
    return (int(colour[1:3], 16), int(colour[3:5], 16), int(colour[5:7], 16), 255)


def svg():
    """One rectangle per horizontal run of one colour, edges kept crisp, so
    that the vector icon is the very same picture at any size."""
    rects = []
    for y, row in enumerate(PIXELS):
        x = 0
        while x < SIZE:
            code = row[x]
            end = x
            while end + 1 < SIZE and row[end + 1] == code:
                end += 1
            if PALETTE[code] != "None":
                rects.append(f'  <rect x="{x}" y="{y}" width="{end - x + 1}" height="1" '
                             f'fill="{PALETTE[code]}"/>')
            x = end + 1
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}" shape-rendering="crispEdges">\n'
            + "\n".join(rects) + "\n</svg>\n")


def resample(size):
    """Area-averages the design onto a size x size grid (premultiplied alpha),
    so that whole-number enlargements stay pixel-sharp and reductions keep
    every detail's share of colour."""
    scale = SIZE / size
    source = [[rgba(c) for c in row] for row in PIXELS]
    out = []
    for dy in range(size):
        y0, y1 = dy * scale, (dy + 1) * scale
        row = []
        for dx in range(size):
            x0, x1 = dx * scale, (dx + 1) * scale
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(int(y0), min(SIZE, int(-(-y1 // 1)))):
                wy = min(y1, sy + 1) - max(y0, sy)
                if wy <= 0:
                    continue
                for sx in range(int(x0), min(SIZE, int(-(-x1 // 1)))):
                    wx = min(x1, sx + 1) - max(x0, sx)
                    if wx <= 0:
                        continue
                    r, g, b, a = source[sy][sx]
                    w = wx * wy * a / 255
                    acc[0] += r * w
                    acc[1] += g * w
                    acc[2] += b * w
                    acc[3] += wx * wy * a
            area = scale * scale
            alpha = acc[3] / area
            coverage = alpha / 255 * area
            if coverage > 0:
                pixel = tuple(round(c / coverage) for c in acc[:3]) + (round(alpha),)
            else:
                pixel = (0, 0, 0, 0)
            row.append(pixel)
        out.append(row)
    return out


def png(rows):
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "w" if isinstance(data, str) else "wb"
    with open(path, mode) as f:
        f.write(data)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else OUT_DIR
    write(os.path.join(out_dir, "scalable", "apps", ICON_NAME + ".svg"), svg())
    for size in PNG_SIZES:
        write(os.path.join(out_dir, f"{size}x{size}", "apps", ICON_NAME + ".png"),
              png(resample(size)))


if __name__ == "__main__":
    main()
