#!/usr/bin/env python3
"""Makes the demo game's pictures and sounds in data/demo/ from nothing but arithmetic.

Run it from anywhere: python3 tools/make_assets.py. The outputs are committed; they are small and
the same on every run, so a change to this script shows up as a change to them.
"""
import math
import os
import struct
import wave
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "demo")


def write_png(path, width, height, pixel):
    """An 8-bit RGBA PNG; pixel(x, y) gives (r, g, b, a) in 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def write_wav(path, samples, rate=22050):
    """16-bit mono; samples in -1..1."""
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def clamp_byte(v):
    return max(0, min(255, int(round(v))))


def orb(x, y, size=64):
    """A glowing orb: a soft halo, a bright core and a thin ring."""
    c = (size - 1) / 2
    d = math.hypot(x - c, y - c) / c
    halo = max(0.0, 1 - d) ** 2
    core = max(0.0, 1 - d / 0.35) ** 0.7
    ring = math.exp(-((d - 0.7) / 0.05) ** 2)
    a = min(1.0, halo + core + 0.8 * ring)
    r = 0.55 + 0.45 * core
    g = 0.75 + 0.25 * core
    b = 1.0
    return (clamp_byte(255 * r), clamp_byte(255 * g), clamp_byte(255 * b), clamp_byte(255 * a))


def tile(x, y, size=32):
    """A tile of the floor: a flat slate with a lit top-left edge and a dark seam. Flat areas
    keep screenshots of the demo small."""
    if x == size - 1 or y == size - 1:
        v = (22, 24, 36)
    elif x == 0 or y == 0:
        v = (70, 76, 104)
    elif (x // 8 + y // 8) % 2 == 0:
        v = (44, 48, 68)
    else:
        v = (48, 52, 74)
    return v + (255,)


def blip(rate=22050, seconds=0.12):
    """A short rising chirp with a quick fade: the sound of a key press."""
    n = int(rate * seconds)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        freq = 440 + 660 * t
        phase += 2 * math.pi * freq / rate
        envelope = min(1.0, i / 60) * (1 - t) ** 2
        out.append(0.6 * envelope * math.sin(phase))
    return out


def hum(rate=22050, seconds=0.5):
    """A soft chord that loops without a click: each partial completes whole cycles."""
    n = int(rate * seconds)
    partials = [(110, 0.35), (164, 0.2), (220, 0.15), (330, 0.05)]  # Hz multiples of 2
    return [sum(a * math.sin(2 * math.pi * f * i / rate) for f, a in partials) for i in range(n)]


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "orb.png"), 64, 64, orb)
    write_png(os.path.join(OUT, "tile.png"), 32, 32, tile)
    write_wav(os.path.join(OUT, "blip.wav"), blip())
    write_wav(os.path.join(OUT, "hum.wav"), hum())


if __name__ == "__main__":
    main()
