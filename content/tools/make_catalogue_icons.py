#!/usr/bin/env python3
"""Draws the placeholder icons every catalogue picture reference names (standard library only).

Scans content/catalogues/*.json for texts starting with "pictures/catalogue/" and writes a
small PNG for each that is missing: a rounded tile tinted by the element or kind the name
suggests, with a simple mark per folder. Run again after adding entries; existing files are
kept unless --force is given.
"""
import hashlib
import json
import pathlib
import struct
import sys
import zlib

SIZE = 32
CONTENT = pathlib.Path(__file__).resolve().parent.parent
PREFIX = "pictures/catalogue/"

TINTS = {
    "fire": (226, 88, 34), "ember": (226, 88, 34), "ash": (150, 90, 70), "cinder": (200, 70, 40), "kiln": (210, 100, 40),
    "pyre": (240, 120, 30), "water": (40, 120, 220), "tide": (40, 120, 220), "river": (60, 140, 210), "mist": (150, 180, 220),
    "lightning": (240, 210, 60), "storm": (200, 190, 60), "spark": (250, 220, 80), "thunder": (230, 200, 50),
    "earth": (140, 100, 60), "stone": (130, 120, 110), "clay": (170, 110, 70), "granite": (120, 120, 120),
    "wind": (110, 200, 140), "gale": (110, 200, 140), "zephyr": (140, 220, 170), "gust": (120, 210, 150),
    "genjutsu": (150, 90, 200), "taijutsu": (200, 150, 90), "gold": (240, 200, 60), "token": (90, 200, 240),
}
MARKS = {"weapons": "diagonal", "jutsu": "ring", "pets": "dot", "materials": "diamond", "ranks": "chevron",
         "elements": "ring", "consumables": "dot", "clothing": "bar", "back": "bar", "accessories": "diamond",
         "hair": "arc", "hair_portrait": "arc", "portraits": "arc", "bosses": "chevron", "enemies": "chevron",
         "talents": "ring"}


def tint(name):
    for key, colour in TINTS.items():
        if key in name:
            return colour
    digest = hashlib.md5(name.encode()).digest()
    return (60 + digest[0] % 160, 60 + digest[1] % 160, 60 + digest[2] % 160)


def inside_mark(mark, x, y):
    c = SIZE / 2 - 0.5
    dx, dy = x - c, y - c
    if mark == "diagonal":
        return abs(dx + dy) < 2.5 and abs(dx) < 11
    if mark == "ring":
        return 6 < (dx * dx + dy * dy) ** 0.5 < 10
    if mark == "dot":
        return dx * dx + dy * dy < 40
    if mark == "diamond":
        return abs(dx) + abs(dy) < 9
    if mark == "chevron":
        return abs(dy - abs(dx) * 0.8 + 2) < 2.5 and abs(dx) < 10
    if mark == "bar":
        return abs(dy) < 3 and abs(dx) < 10
    if mark == "arc":
        return dy < 0 and 7 < (dx * dx + dy * dy) ** 0.5 < 11
    return abs(dx) < 3 and abs(dy) < 3


def pixels(reference):
    parts = reference[len(PREFIX):].split("/")
    folder, name = parts[0], parts[-1]
    r, g, b = tint(name.lower())
    mark = MARKS.get(folder, "square")
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            corner = min(x, SIZE - 1 - x) + min(y, SIZE - 1 - y)
            if corner < 3:
                row += bytes((0, 0, 0, 0))
            elif min(x, y, SIZE - 1 - x, SIZE - 1 - y) < 2:
                row += bytes((r // 2, g // 2, b // 2, 255))
            elif inside_mark(mark, x, y):
                row += bytes((250, 250, 240, 255))
            else:
                row += bytes((r, g, b, 255))
        rows.append(bytes(row))
    return b"".join(rows)


def png(raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def references(value):
    if isinstance(value, str):
        if value.startswith(PREFIX):
            yield value
    elif isinstance(value, list):
        for item in value:
            yield from references(item)
    elif isinstance(value, dict):
        for item in value.values():
            yield from references(item)


def main():
    force = "--force" in sys.argv
    wanted = set()
    for path in sorted((CONTENT / "catalogues").glob("*.json")):
        wanted.update(references(json.loads(path.read_text())))
    written = 0
    for reference in sorted(wanted):
        target = CONTENT / reference
        if target.exists() and not force:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(png(pixels(reference)))
        written += 1
    print(f"{len(wanted)} pictures referenced, {written} written")


if __name__ == "__main__":
    main()
