#!/usr/bin/python3
"""Counts pixels of exact colours in an xwd screenshot (ZPixmap, 24 or 32 bits per pixel).

screen_colours.py SHOT.xwd RRGGBB... prints one count per colour, in the order given.
"""
import struct
import sys
from collections import Counter


def pixels(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask, ncolours = fields[14], fields[15], fields[16], fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit("screen_colours.py: not a 24- or 32-bit ZPixmap screenshot")
    start = header_size + 12 * ncolours
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [(red_mask, shift(red_mask)), (green_mask, shift(green_mask)), (blue_mask, shift(blue_mask))]
    counts = Counter()
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        counts.update(row[i:i + step] for i in range(0, len(row), step))
    result = Counter()
    for raw, n in counts.items():
        value = int.from_bytes(raw, order)
        r, g, b = ((value & m) >> s for m, s in shifts)
        result[(r << 16) | (g << 8) | b] += n
    return result


def main():
    counts = pixels(sys.argv[1])
    print(" ".join(str(counts[int(colour, 16)]) for colour in sys.argv[2:]))


if __name__ == "__main__":
    main()
