#!/usr/bin/env python3
"""Turns the application icon's XPM (app/resources/mainicon.xpm, drawn by
tools/draw_mainicon.py) into the Windows icon file that the executable carries
as its MAINICON resource: one image, 16 colours (4 bits per pixel), with the
XPM's "None" pixels transparent through the icon's mask.

    xpm_to_ico.py ICON.xpm OUTPUT.ico
"""

import re
import struct
import sys


def read_xpm(path):
    with open(path, encoding="ascii") as xpm:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', xpm.read())
    width, height, colour_count, chars = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + colour_count]:
        key, spec = line[:chars], line[chars:].split()
        value = spec[spec.index("c") + 1]
        colours[key] = None if value.lower() == "none" else int(value.lstrip("#"), 16)
    rows = strings[1 + colour_count:1 + colour_count + height]
    pixels = [[colours[row[x * chars:(x + 1) * chars]] for x in range(width)] for row in rows]
    return width, height, pixels


def ico_bytes(width, height, pixels):
    palette = sorted({p for row in pixels for p in row if p is not None})
    if len(palette) > 16:
        raise ValueError(f"{len(palette)} colours: a 16-colour icon holds at most 16")
    palette += [0] * (16 - len(palette))
    index = {colour: i for i, colour in enumerate(palette)}

    colour_rows = []
    mask_rows = []
    # A bitmap's rows go from the bottom up.
    for row in reversed(pixels):
        nibbles = [0 if p is None else index[p] for p in row]
        colour_rows.append(bytes((nibbles[x] << 4) | nibbles[x + 1] for x in range(0, width, 2)))
        bits = "".join("1" if p is None else "0" for p in row)
        bits += "0" * (-len(bits) % 32)
        mask_rows.append(int(bits, 2).to_bytes(len(bits) // 8, "big"))
    colour_data = b"".join(r + b"\0" * (-len(r) % 4) for r in colour_rows)
    mask_data = b"".join(mask_rows)

    # BITMAPINFOHEADER: the height counts the colour image and the mask.
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0,
                         len(colour_data) + len(mask_data), 0, 0, 16, 0)
    rgbquads = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0)
                        for c in palette)
    image = header + rgbquads + colour_data + mask_data
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    width, height, pixels = read_xpm(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        out.write(ico_bytes(width, height, pixels))


if __name__ == "__main__":
    main()
