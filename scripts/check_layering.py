#!/usr/bin/env python3
"""Checks that every game source includes only folders below its own.

From the ground up: platform/, data/, backend/, shell/, then the feature folders, which stand
side by side. Tests, benches and app/ sit on top and may include anything.

Usage: check_layering.py SOURCE_ROOT
"""
import os
import re
import sys

LAYERS = [
    ["platform"],
    ["data"],
    ["backend"],
    ["shell"],
    ["entry", "hub", "player", "social", "battle", "world", "progression", "pvp", "guild", "exams", "economy"],
]
LEVEL = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def violations(root):
    found = set()
    for folder, level in LEVEL.items():
        for base, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(base, name)
                source = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as text:
                    for line in text:
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        header = match.group(1)
                        target = header.split("/", 1)[0]
                        if "/" in header and LEVEL.get(target, -1) > level:
                            found.add(f"{source} -> {header}")
    return found


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    found = sorted(violations(sys.argv[1]))
    for line in found:
        print(f"layering: {line} includes a folder above its own")
    if found:
        return 1
    print("layering: every include follows the order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
