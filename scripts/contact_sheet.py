#!/usr/bin/python3
"""One PNG grid of a robot run's screenshots, in step order, each captioned with its name.

    contact_sheet.py SHOTS_DIR SHEET.png [TITLE]

The robot names each picture "<step>-[r<round>-]<action>-<target>.png" (and
"<step>-FAILED.png" for the step a run ended on); the sheet keeps that order, numbers
first, so a reader follows the road from the first step to the last at a glance. Steps
the robot reported a fault at are listed in SHOTS_DIR/faults.txt (one "step N: ..." a
line) and framed in red.
"""
import math
import os
import re
import sys

import cairo

THUMB_W, THUMB_H = 320, 180
CAPTION_H = 34
COLUMNS = 6
MARGIN = 10
TITLE_H = 44


def order_key(name):
    step = re.match(r"(\d+)-(?:r(\d+)-)?", name)
    if not step:
        return (math.inf, 0, name)
    return (int(step.group(1)), int(step.group(2) or 0), name)


def faulted_steps(shots):
    path = os.path.join(shots, "faults.txt")
    steps = set()
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = re.match(r"step (\d+)", line)
                if m:
                    steps.add(int(m.group(1)))
    return steps


def caption_lines(ctx, text, width):
    """The caption cut into at most two lines that fit the thumbnail's width."""
    lines, current = [], ""
    for ch in text:
        if ctx.text_extents(current + ch).x_advance > width and current:
            lines.append(current)
            current = ""
            if len(lines) == 2:
                break
        current += ch
    if len(lines) < 2 and current:
        lines.append(current)
    return lines


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    shots, sheet = argv[1], argv[2]
    title = argv[3] if len(argv) > 3 else os.path.basename(os.path.normpath(shots))
    names = sorted((n for n in os.listdir(shots) if n.endswith(".png")), key=order_key)
    faulted = faulted_steps(shots)
    rows = max(1, math.ceil(len(names) / COLUMNS))
    cell_w, cell_h = THUMB_W + MARGIN, THUMB_H + CAPTION_H + MARGIN
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, MARGIN + COLUMNS * cell_w, TITLE_H + MARGIN + rows * cell_h)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(0.12, 0.12, 0.14)
    ctx.paint()
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(22)
    ctx.set_source_rgb(0.95, 0.8, 0.3)
    ctx.move_to(MARGIN, 30)
    ctx.show_text("%s: %d screenshots" % (title, len(names)))
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(12)
    for i, name in enumerate(names):
        x = MARGIN + (i % COLUMNS) * cell_w
        y = TITLE_H + MARGIN + (i // COLUMNS) * cell_h
        try:
            picture = cairo.ImageSurface.create_from_png(os.path.join(shots, name))
        except (cairo.Error, MemoryError) as e:
            print("%s: %s" % (name, e), file=sys.stderr)
            continue
        scale = min(THUMB_W / picture.get_width(), THUMB_H / picture.get_height())
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(scale, scale)
        ctx.set_source_surface(picture, 0, 0)
        ctx.paint()
        ctx.restore()
        step = order_key(name)[0]
        bad = "FAILED" in name or step in faulted
        if bad:
            ctx.set_source_rgb(0.9, 0.15, 0.15)
            ctx.set_line_width(4)
            ctx.rectangle(x + 2, y + 2, THUMB_W - 4, THUMB_H - 4)
            ctx.stroke()
        ctx.set_source_rgb(1, 0.55, 0.55) if bad else ctx.set_source_rgb(0.88, 0.88, 0.9)
        for n, line in enumerate(caption_lines(ctx, name[:-4], THUMB_W)):
            ctx.move_to(x, y + THUMB_H + 14 + n * 14)
            ctx.show_text(line)
    surface.write_to_png(sheet)
    print("contact sheet of %d screenshots: %s" % (len(names), sheet))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
