#!/usr/bin/env python3
# tools/png_pixels: compares the pixels of two PNG files (8-bit RGB or RGBA, not interlaced, as
# the host's screenshots are), whatever their compression. Exit status 0 when every pixel is the
# same; otherwise says how many differ, and where the first is, and exits 1.
#   python3 tools/png_pixels.py a.png b.png
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is read here")
    channels = 3 if color == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[i] = (row[i] + guess) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, channels, rows


def main():
    a, b = (read_png(path) for path in sys.argv[1:3])
    if a[:3] != b[:3]:
        print(f"sizes differ: {a[0]}x{a[1]}x{a[2]} and {b[0]}x{b[1]}x{b[2]}")
        return 1
    width, _, channels, _ = a
    differing, first = 0, None
    for y, (row_a, row_b) in enumerate(zip(a[3], b[3])):
        if row_a == row_b:
            continue
        for x in range(width):
            if row_a[x * channels:(x + 1) * channels] != row_b[x * channels:(x + 1) * channels]:
                differing += 1
                first = first or (x, y, row_a[x * channels:(x + 1) * channels].hex(),
                                  row_b[x * channels:(x + 1) * channels].hex())
    if differing:
        print(f"{differing} pixels differ, the first at {first[0]},{first[1]}: "
              f"{first[2]} and {first[3]}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
