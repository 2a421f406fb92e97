#!/usr/bin/env python3
"""Draws the picture shown while an entry is carried through the files list and writes it as a
Windows icon file (32 x 32, 32-bit colour with an AND mask). As a pointer its hot spot is the
middle of the picture, where the two arrow heads meet the carried line.

    scripts/make-drag-icon.py resources/side/drag.ico
"""
import struct
import sys

# '#' outline, '.' arrow fill, 'o' the carried line, ' ' transparent.
PICTURE = """
               ##
              #..#
             #....#
            #......#
           #........#
          #####..#####
              #..#
              #..#
              #..#
              #..#
     ######################
     #oooooooooooooooooooo#
     #oooooooooooooooooooo#
     #oooooooooooooooooooo#
     #oooooooooooooooooooo#
     ######################
              #..#
              #..#
              #..#
              #..#
          #####..#####
           #........#
            #......#
             #....#
              #..#
               ##
"""

COLOURS = {  # blue, green, red, alpha
    "#": (0x20, 0x20, 0x20, 0xFF),
    ".": (0xFF, 0xFF, 0xFF, 0xFF),
    "o": (0xD0, 0x78, 0x1E, 0xFF),
}
SIZE = 32


def pixels():
    rows = PICTURE.strip("\n").split("\n")
    top = (SIZE - len(rows)) // 2
    grid = [[" "] * SIZE for _ in range(SIZE)]
    for y, row in enumerate(rows):
        for x, mark in enumerate(row):
            grid[top + y][x] = mark
    return grid


def icon_bytes():
    grid = pixels()
    colour = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # a device-independent bitmap is stored bottom-up
        bits = 0
        for x in range(SIZE):
            mark = grid[y][x]
            colour += bytes(COLOURS.get(mark, (0, 0, 0, 0)))
            bits = (bits << 1) | (1 if mark == " " else 0)
        mask += struct.pack(">I", bits)  # 32 bits: one row, already 4-byte aligned
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as out:
        out.write(icon_bytes())
