#!/usr/bin/env python3
"""Draws the launcher's background picture (content/pictures/launcher_bg.png) with nothing
but the standard library, so the art can be regenerated anywhere."""
import math
import random
import struct
import sys
import zlib

W, H = 960, 540


def png(path, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def ridge(x, seed, base, amp):
    v = 0.0
    for k, (f, a) in enumerate(((0.004, 1.0), (0.011, 0.45), (0.027, 0.2), (0.061, 0.08))):
        v += a * math.sin(x * f + seed * (k + 1.7))
    return base - amp * v


def main(out):
    random.seed(7)
    sky_top, sky_mid, sky_low = (18, 14, 40), (92, 34, 70), (236, 120, 64)
    sun_x, sun_y, sun_r = 640, 300, 95
    layers = [  # (seed, base y, amplitude, colour)
        (1.3, 330, 60, (70, 30, 62)),
        (2.9, 380, 45, (44, 20, 44)),
        (4.1, 440, 35, (24, 12, 26)),
    ]
    pixels = [[0] * (W * 3) for _ in range(H)]
    for y in range(H):
        t = y / H
        c = lerp(sky_top, sky_mid, t / 0.45) if t < 0.45 else lerp(sky_mid, sky_low, min(1, (t - 0.45) / 0.3))
        row = pixels[y]
        for x in range(W):
            r, g, b = c
            d = math.hypot(x - sun_x, y - sun_y)
            if d < sun_r:
                r, g, b = lerp((250, 92, 60), (255, 200, 120), max(0, (sun_y - y) / sun_r * 0.5 + 0.3))
            elif d < sun_r * 2.4:
                glow = (1 - (d - sun_r) / (sun_r * 1.4)) ** 2 * 0.55
                r, g, b = lerp((r, g, b), (255, 150, 90), glow)
            for seed, base, amp, col in layers:
                if y > ridge(x, seed, base, amp):
                    haze = max(0.0, 1 - (y - ridge(x, seed, base, amp)) / 160) * 0.25
                    r, g, b = lerp(col, (r, g, b), haze)
            row[x * 3:x * 3 + 3] = (int(r), int(g), int(b))
    # A pagoda on the nearest ridge.
    px, py = 250, int(ridge(250, 4.1, 440, 35)) + 6
    dark = (16, 8, 18)
    for tier in range(5):
        w = 70 - tier * 11
        top = py - 26 * (tier + 1)
        for y in range(top, top + 26):
            roof = y < top + 8
            half = w // 2 + (int((top + 8 - y) * 1.6) if roof else -6)
            for x in range(px - half, px + half):
                if 0 <= x < W and 0 <= y < H:
                    pixels[y][x * 3:x * 3 + 3] = dark
    for y in range(py - 26 * 5 - 28, py - 26 * 5):
        for x in range(px - 2, px + 2):
            pixels[y][x * 3:x * 3 + 3] = dark
    # Petals drifting across the sky.
    for _ in range(140):
        x, y = random.randrange(W), random.randrange(H - 120)
        for dy in range(-1, 2):
            for dx in range(-2, 3):
                if abs(dx) + abs(dy) <= 2 and 0 <= x + dx < W:
                    pixels[y + dy][(x + dx) * 3:(x + dx) * 3 + 3] = (250, 178, 196)
    png(out, pixels)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "content/pictures/launcher_bg.png")
