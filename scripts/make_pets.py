#!/usr/bin/python3
"""Draws the battle figures of the pets (idle and attack frames) with pycairo, in the style of
make_figures.py, into content/pictures/battle/pets/. Run with /usr/bin/python3 and commit what
it writes."""
import math

from make_figures import OUTLINE, PICTURES, canvas, capsule, ellipse, fill_stroke, poly, save, shade, smooth

SIZE = 160
OUT = PICTURES / "battle" / "pets"


def fox(ctx, frame):
    fur = (0.90, 0.42, 0.16)
    light = (0.98, 0.90, 0.80)
    lunge = 10 if frame == "attack" else 0
    ctx.save()
    ctx.translate(lunge, 0)
    # Tail behind, with its pale tip.
    smooth(ctx, [(104, 112), (138, 96), (152, 60), (132, 70), (112, 96)])
    fill_stroke(ctx, fur, top=shade(fur, 1.2))
    ellipse(ctx, 146, 64, 9, 8)
    fill_stroke(ctx, light)
    for x in (62, 96):
        capsule(ctx, (x, 118), (x, 148), 10, shade(fur, 0.75))
    ellipse(ctx, 80, 112, 34, 20)
    fill_stroke(ctx, fur, top=shade(fur, 1.25))
    for x in (54, 88):
        capsule(ctx, (x, 122), (x - 3, 150), 11, fur)
    # Head with pointed ears and a pale muzzle.
    ctx.save()
    ctx.translate(44, 88)
    ctx.rotate(math.radians(-8 if frame == "attack" else 0))
    for ex in (-6, 12):
        poly(ctx, [(ex - 8, -10), (ex, -34), (ex + 8, -10)])
        fill_stroke(ctx, shade(fur, 0.85))
    poly(ctx, [(-30, 10), (-8, -16), (22, -12), (24, 12), (0, 22), (-30, 16)])
    fill_stroke(ctx, fur, top=shade(fur, 1.2))
    poly(ctx, [(-30, 12), (-8, 8), (0, 20), (-28, 17)])
    fill_stroke(ctx, light, lw=2)
    ellipse(ctx, -30, 12, 4, 3)
    ctx.set_source_rgb(*OUTLINE)
    ctx.fill()
    ellipse(ctx, -4, -2, 3.5, 3)
    ctx.set_source_rgb(0.15, 0.10, 0.05)
    ctx.fill()
    ctx.restore()
    ctx.restore()


def hawk(ctx, frame):
    feather = (0.36, 0.38, 0.52)
    chest = (0.86, 0.84, 0.78)
    spread = frame == "attack"
    # Far wing, body, near wing, head.
    wing_up = -40 if spread else -10
    poly(ctx, [(84, 76), (128, 40 + wing_up), (150, 60 + wing_up // 2), (110, 90)])
    fill_stroke(ctx, shade(feather, 0.75))
    ellipse(ctx, 84, 96, 30, 22, angle=-0.3)
    fill_stroke(ctx, feather, top=shade(feather, 1.3))
    ellipse(ctx, 72, 104, 16, 14)
    fill_stroke(ctx, chest, lw=2)
    poly(ctx, [(104, 104), (144, 118), (138, 128), (100, 114)])
    fill_stroke(ctx, shade(feather, 0.8))
    poly(ctx, [(78, 84), (112, 52 + wing_up // 2), (124, 70 + wing_up // 3), (98, 100)])
    fill_stroke(ctx, feather, top=shade(feather, 1.4))
    for x in (70, 86):
        capsule(ctx, (x, 116), (x - 2, 140), 5, (0.85, 0.70, 0.25), lw=2)
    ellipse(ctx, 56, 70, 16, 14)
    fill_stroke(ctx, feather, top=shade(feather, 1.3))
    poly(ctx, [(42, 66), (26, 74), (42, 78)])
    fill_stroke(ctx, (0.95, 0.78, 0.25), lw=2)
    ellipse(ctx, 50, 66, 3, 3)
    ctx.set_source_rgb(0.95, 0.85, 0.20)
    ctx.fill()
    if spread:
        # Sparks off the wing tips.
        ctx.set_source_rgb(0.98, 0.95, 0.55)
        ctx.set_line_width(3)
        for x, y in ((132, 10), (150, 24), (120, 20)):
            ctx.move_to(x, y)
            ctx.line_to(x + 8, y - 10)
            ctx.stroke()


def main():
    # Every frame a fighter figure has; the pets play idle and attack, the others keep the set whole.
    for name, draw in (("pet_ember_fox", fox), ("pet_storm_hawk", hawk)):
        for frame in ("idle", "attack", "cast", "hit", "fall"):
            surface, ctx = canvas(SIZE, SIZE)
            # Drawn facing west, saved facing east as the west side's figures do.
            ctx.translate(SIZE, 0)
            ctx.scale(-1, 1)
            if frame == "hit":
                ctx.translate(8, 0)
            elif frame == "fall":
                ctx.translate(SIZE / 2, SIZE * 0.9)
                ctx.rotate(math.radians(-80))
                ctx.translate(-SIZE / 2, -SIZE * 0.9)
            draw(ctx, "attack" if frame == "attack" else "idle")
            save(surface, OUT / f"{name}_{frame}.png")


if __name__ == "__main__":
    main()
