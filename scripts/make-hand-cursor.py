#!/usr/bin/env python3
"""Draws the hand pointer and writes it as a Windows cursor file (32 x 32, 32-bit colour with
an AND mask, hot spot at the tip of the pointing finger).

    scripts/make-hand-cursor.py resources/side/HAND-M.CUR
"""
import struct
import sys

# '#' outline, '.' fill, ' ' transparent. The index finger points up; its tip is the hot spot.
PICTURE = """
      ##
     #..#
     #..#
     #..#
     #..#
     #..###
     #..#..###
     #..#..#..##
  ## #..#..#..#.#
 #..##........#.#
 #...#..........#
  #..#..........#
  #.............#
   #............#
   #...........#
    #..........#
    #.........#
     #........#
     #........#
     ##########
"""
HOT_SPOT = (6, 0)
SIZE = 32

rows = PICTURE.strip("\n").split("\n")
# Any leading blanks of the first row belong to the drawing.
rows = [row.ljust(SIZE)[:SIZE] for row in rows] + [" " * SIZE] * (SIZE - len(rows))

colours = {"#": (0, 0, 0, 255), ".": (255, 255, 255, 255), " ": (0, 0, 0, 0)}

# Bitmaps are stored bottom-up: BGRA pixels, then a 1-bit AND mask padded to 32-bit rows.
pixels = bytearray()
mask = bytearray()
for row in reversed(rows):
    bits = 0
    for x, ch in enumerate(row):
        r, g, b, a = colours[ch]
        pixels += bytes((b, g, r, a))
        if ch == " ":
            bits |= 1 << (SIZE - 1 - x)
    mask += struct.pack(">I", bits)

header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask),
                     0, 0, 0, 0)
image = header + pixels + mask
directory = struct.pack("<HHH", 0, 2, 1)
entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, HOT_SPOT[0], HOT_SPOT[1], len(image),
                    6 + 16)

with open(sys.argv[1], "wb") as out:
    out.write(directory + entry + image)
