#!/usr/bin/env python3
"""Draws the web app's icons (a donut on the game's pink) into src/app/web/page/: icon-192.png, icon-512.png."""
import math
import struct
import zlib
from pathlib import Path

BACKGROUND = (255, 208, 255)
DOUGH = (226, 178, 120)
FROSTING = (245, 120, 175)
SPRINKLES = [(255, 255, 255), (120, 200, 255), (255, 230, 90)]


def colour_at(x, y, size):
    cx = cy = size / 2
    r = math.hypot(x - cx, y - cy) / size
    if r > 0.40 or r < 0.13:
        return BACKGROUND
    if r > 0.36 or r < 0.16:
        return DOUGH
    angle = math.atan2(y - cy, x - cx)
    # A ring of short sprinkles on the frosting.
    for i in range(14):
        a = i * 2 * math.pi / 14 + (0.3 if i % 2 else 0.0)
        rr = 0.22 if i % 2 else 0.30
        sx, sy = cx + math.cos(a) * rr * size, cy + math.sin(a) * rr * size
        if math.hypot(x - sx, y - sy) < size * 0.018:
            return SPRINKLES[i % len(SPRINKLES)]
    return FROSTING if math.sin(angle * 9 + r * 40) > -0.95 else DOUGH


def png(size):
    rows = b"".join(b"\0" + bytes(c for x in range(size) for c in colour_at(x + 0.5, y + 0.5, size))
                    for y in range(size))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    folder = Path(__file__).resolve().parent.parent / "src/app/web/page"
    for size in (192, 512):
        (folder / f"icon-{size}.png").write_bytes(png(size))
