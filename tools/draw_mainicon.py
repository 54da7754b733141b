#!/usr/bin/env python3
"""Draws the application icon MAINICON: a HID device (a mouse) on a test bench,
wired to a measuring box. 32 x 32 pixels, at most 16 colours, written as XPM.

Run from the repository root: tools/draw_mainicon.py > app/resources/mainicon.xpm
"""

SIZE = 32

PALETTE = {
    " ": "None",
    "k": "#000000",  # outlines
    "d": "#404040",  # cable, wheel
    "g": "#808080",  # mouse shadow side
    "l": "#C0C0C0",  # mouse body
    "w": "#FFFFFF",  # highlights
    "B": "#603000",  # bench, dark wood
    "b": "#A05818",  # bench, wood
    "t": "#E0A060",  # bench, lit edge
    "N": "#000080",  # instrument, dark blue
    "n": "#3060C0",  # instrument, blue
    "s": "#004000",  # instrument screen
    "G": "#00FF00",  # trace on the screen
    "r": "#FF0000",  # power lamp
    "y": "#FFFF00",  # plug contacts
}

pixels = [[" "] * SIZE for _ in range(SIZE)]


def fill(x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            pixels[y][x] = colour


def put(x, y, colour):
    pixels[y][x] = colour


# The bench: a top with a lit edge, two legs and a stretcher.
fill(0, 22, 31, 24, "b")
fill(0, 22, 31, 22, "t")
fill(0, 24, 31, 24, "B")
for left in (2, 26):
    fill(left, 25, left + 3, 31, "b")
    fill(left + 3, 25, left + 3, 31, "B")
fill(6, 28, 25, 29, "B")

# The device under test: a mouse, seen from above, standing on the bench.
for y in range(8, 22):
    half = {8: 2, 9: 4, 10: 5, 20: 5, 21: 3}.get(y, 6)
    fill(11 - half, y, 11 + half, y, "l")
    put(11 - half, y, "k")
    put(11 + half, y, "k")
    if half > 2:
        fill(11 + half - 2, y, 11 + half - 1, y, "g")
fill(9, 8, 13, 8, "k")
fill(8, 21, 14, 21, "k")
fill(6, 14, 16, 14, "k")        # the buttons end here
fill(11, 9, 11, 13, "k")        # between the two buttons
fill(11, 10, 11, 12, "d")       # the wheel
put(8, 11, "w")
put(8, 12, "w")

# The cable from the mouse up and over to the measuring box.
fill(11, 3, 11, 7, "d")
fill(11, 3, 24, 3, "d")
fill(24, 3, 24, 9, "d")
fill(23, 10, 25, 10, "y")       # the plug

# The measuring box with its screen, trace and lamp.
fill(19, 11, 30, 21, "n")
fill(19, 11, 30, 11, "N")
fill(19, 21, 30, 21, "N")
fill(19, 11, 19, 21, "N")
fill(30, 11, 30, 21, "N")
fill(21, 13, 28, 18, "s")
for x, y in ((21, 16), (22, 16), (23, 14), (24, 14), (25, 17), (26, 17), (27, 15), (28, 15)):
    put(x, y, "G")
put(29, 20, "r")


def main():
    used = sorted({c for row in pixels for c in row})
    print("/* XPM */")
    print("static const char *const mainicon[] = {")
    print(f'"{SIZE} {SIZE} {len(used)} 1",')
    for c in used:
        print(f'"{c} c {PALETTE[c]}",')
    for i, row in enumerate(pixels):
        end = "," if i < SIZE - 1 else ""
        print(f'"{"".join(row)}"{end}')
    print("};")


if __name__ == "__main__":
    main()
