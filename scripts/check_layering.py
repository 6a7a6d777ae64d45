#!/usr/bin/env python3
"""Checks that every game source includes only folders below its own.

From the ground up: platform/, data/, backend/, shell/, then the feature folders, which stand
side by side. Tests, benches and app/ sit on top and may include anything.

Includes that ran against the order before the check existed are listed, one
"file -> header" a line, in scripts/layering_exceptions.txt. A new one fails the check, and so
does a listed one that is gone, so the list only shrinks as the folders are set right.

Usage: check_layering.py SOURCE_ROOT [EXCEPTIONS_FILE]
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


def listed(path):
    if not path or not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as text:
        return {line.strip() for line in text if line.strip() and not line.startswith("#")}


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    root = sys.argv[1]
    exceptions_file = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "scripts", "layering_exceptions.txt")
    found = violations(root)
    known = listed(exceptions_file)
    new = sorted(found - known)
    gone = sorted(known - found)
    for line in new:
        print(f"layering: {line} includes a folder above its own")
    for line in gone:
        print(f"layering: {line} is set right; take it off {os.path.basename(exceptions_file)}")
    if new or gone:
        return 1
    print(f"layering: every include follows the order ({len(known)} older ones still listed)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
