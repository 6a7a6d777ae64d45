#!/usr/bin/python3
"""Draws the figure pictures of the game with pycairo (Debian package python3-cairo).

Writes, under content/pictures/:
  figures/        the standing figure's layers, all on one 256x384 canvas with the feet at the
                  same place so they stack exactly: bodies and heads in skin colours, clothing
                  and hair in light greys (the screen multiplies the chosen colour into them),
                  weapons and back items in their own colours; head-and-shoulders portraits;
                  parts.json, which tells the screens which layer and tint each catalogue item
                  wears (by its swfName, with its id for screens shown before the catalogue).
  battle/bodies/  the player's battle figure, one sprite library per clothing set (body, head
                  and clothing layers), and battle/gear/ the worn hair, weapon and back layers,
                  all in the frames idle, attack, cast, hit and fall; content/battle/gear.json
                  names the layer each catalogue item wears.
  battle/fighters/ the enemies, one figure per kind of creature or fighter, in the same frames;
                  content/battle/figures.json names what each figure may be called and drops.
  battle/backgrounds/ the battle field backdrops.
  battle/jutsu/   the pictures of the placed jutsu objects (three frames each), and
                  content/battle/jutsu_visuals.json, their object templates: placement,
                  states and the keyframes the battle listens for, plus the casters' jutsu
                  animations; icons of the special class jutsu under catalogue/jutsu/.
  catalogue/hair_portrait/ the status portrait's hair, in its own colours, and
  catalogue/portraits/you.png, the player's side of a dialogue.
  catalogue/bosses/, catalogue/allies/ the hunting house's bosses and the tavern's mercenaries.
  catalogue/misc/node_*.png, the node map's icons of a route's places; the rewards' and
                  currencies' icons and the padlock of what is still locked.
  catalogue/weapons/, clothing/, hair/, back/, accessories/, consumables/, materials/,
  portraits/      the items', drops' and dialogue people's icons; battle/smoke_puff.png.
  exams/          the Jounin exam's hand seals (hand_seals/) and the barrier puzzle's tokens,
                  barriers (named by their token count) and empty slot (kekkai/); the fruit
                  slicing trial's fruit, bomb, hearts (named "full" and "empty", which the
                  trial reads) and backdrop (fruit/); the healing trial's ward, bed, remedies and
                  patients, waiting, healed and died (heal/); the weapon weights trial's plate,
                  verdicts and backdrop (weights/).
  exams/minigames/ the minigames' hearts, the shooting gallery's dummies in their states and
                  its skies, and the runner's figure in its animations, its obstacles, layers,
                  skies and goal building.

Run with the system interpreter (the package installs for it): /usr/bin/python3 scripts/make_figures.py
Everything is drawn from code, so running it again gives the same files.
"""
import json
import math
import pathlib

import cairo

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
PICTURES = CONTENT / "pictures"
W, H = 256, 384
FRAMES = ("idle", "attack", "cast", "hit", "fall")
# The enemy lists of the catalogue are kept by ninja rank.
RANKS = ("genin", "chunin", "jounin", "specialjounin", "ninjatutor")

OUTLINE = (0.16, 0.13, 0.13)
SKIN = (0.96, 0.80, 0.66)
SKIN_SHADE = (0.86, 0.66, 0.52)


# ---------------------------------------------------------------- drawing helpers

def canvas(w=W, h=H):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return surface, ctx


def save(surface, path):
    path.parent.mkdir(parents=True, exist_ok=True)
    surface.write_to_png(str(path))


def grey(v, a=1.0):
    return (v, v, v, a)


def shade(colour, f):
    return tuple(min(1.0, c * f) for c in colour[:3])


def fill_stroke(ctx, fill, lw=3.0, outline=OUTLINE, top=None):
    """Fills the current path (with a top-to-bottom shade when top is given) and outlines it."""
    if top is not None:
        x0, y0, x1, y1 = ctx.fill_extents()
        g = cairo.LinearGradient(x0, y0, x1, y1)
        g.add_color_stop_rgb(0, *top[:3])
        g.add_color_stop_rgb(1, *fill[:3])
        ctx.set_source(g)
    else:
        ctx.set_source_rgba(*fill) if len(fill) == 4 else ctx.set_source_rgb(*fill)
    ctx.fill_preserve()
    ctx.set_source_rgb(*outline)
    ctx.set_line_width(lw)
    ctx.stroke()


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def smooth(ctx, pts):
    """A closed curve through the points (Catmull-Rom turned into Bezier pieces)."""
    n = len(pts)
    ctx.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        ctx.curve_to(*c1, *c2, *p2)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def capsule(ctx, a, b, width, fill, top=None, lw=3.0):
    """A limb: a thick round-ended segment, outlined."""
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(*a)
    ctx.line_to(*b)
    ctx.set_line_width(width + lw * 2)
    ctx.set_source_rgb(*OUTLINE)
    ctx.stroke()
    ctx.move_to(*a)
    ctx.line_to(*b)
    ctx.set_line_width(width)
    ctx.set_source_rgb(*(top or fill)[:3])
    ctx.stroke()
    # A darker band on one side gives the limb some roundness.
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy) or 1
    nx, ny = -dy / length * width * 0.28, dx / length * width * 0.28
    ctx.move_to(a[0] + nx, a[1] + ny)
    ctx.line_to(b[0] + nx, b[1] + ny)
    ctx.set_line_width(width * 0.38)
    ctx.set_source_rgb(*shade(fill, 0.9))
    ctx.stroke()


def limb_quad(a, b, wa, wb):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy) or 1
    nx, ny = -dy / length, dx / length
    return [(a[0] + nx * wa, a[1] + ny * wa), (b[0] + nx * wb, b[1] + ny * wb),
            (b[0] - nx * wb, b[1] - ny * wb), (a[0] - nx * wa, a[1] - ny * wa)]


def along(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


# ---------------------------------------------------------------- the skeleton

class Pose:
    """Angles in degrees from straight down, positive towards +x; 'front' is the viewer's left
    arm and leg (the figure's right side, the weapon hand)."""

    def __init__(self, **kw):
        self.lean = 0.0           # upper body around the hips
        self.head_tilt = 0.0
        self.front_arm = (-14, -6)
        self.back_arm = (14, 6)
        self.front_leg = (-5, -2)
        self.back_leg = (5, 2)
        self.shift = (0.0, 0.0)   # the whole figure
        self.turn = 0.0           # the whole figure around the feet (falling)
        self.weapon_angle = None  # the blade's direction; the forearm's when None
        self.squash = 1.0
        for k, v in kw.items():
            setattr(self, k, v)


STAND = Pose()


def rot(p, centre, deg):
    a = math.radians(deg)
    x, y = p[0] - centre[0], p[1] - centre[1]
    return (centre[0] + x * math.cos(a) - y * math.sin(a), centre[1] + x * math.sin(a) + y * math.cos(a))


def down(p, deg, length):
    a = math.radians(deg)
    return (p[0] + math.sin(a) * length, p[1] + math.cos(a) * length)


def skeleton(pose, female=False):
    hip_y = 246
    hips = (128, hip_y)
    s = {}
    s["hips"] = hips
    half = 30 if female else 27
    s["hip_front"] = (128 - 14, hip_y)
    s["hip_back"] = (128 + 14, hip_y)
    for side, (a1, a2), hp in (("front", pose.front_leg, s["hip_front"]), ("back", pose.back_leg, s["hip_back"])):
        knee = down(hp, a1, 64)
        ankle = down(knee, a2, 56)
        s[side + "_knee"], s[side + "_ankle"] = knee, ankle
    # Upper body, leaning around the hips.
    def up(p):
        return rot(p, hips, -pose.lean)
    sh = 33 if not female else 29
    s["neck"] = up((128, 120))
    s["chest"] = up((128, 150))
    s["waist"] = up((128, 226))
    s["shoulder_front"] = up((128 - sh, 138))
    s["shoulder_back"] = up((128 + sh, 138))
    s["head"] = up((128, 76))
    s["torso"] = [up((128 - sh - 5, 130)), up((128 + sh + 5, 130)), up((128 + (19 if female else 22), 222)),
                  (128 + half, hip_y + 4), (128 - half, hip_y + 4), up((128 - (19 if female else 22), 222))]
    for side, (a1, a2) in (("front", pose.front_arm), ("back", pose.back_arm)):
        shoulder = s["shoulder_" + side]
        elbow = down(shoulder, a1 + pose.lean * 0.5, 60)
        hand = down(elbow, a2 + pose.lean * 0.5, 56)
        s[side + "_elbow"], s[side + "_hand"] = elbow, hand
    s["female"] = female
    s["pose"] = pose
    return s


def posed(ctx, pose):
    """Applies the figure-wide part of a pose (shift, fall) to the context."""
    ctx.translate(*pose.shift)
    if pose.turn:
        # Lying down: the feet stay near one edge and the figure shrinks to fit the canvas.
        ctx.translate(240 if pose.turn < 0 else 16, 366)
        ctx.rotate(math.radians(pose.turn))
        ctx.scale(0.64, 0.64)
        ctx.translate(-128, -372)
    if pose.squash != 1.0:
        ctx.translate(128, 372)
        ctx.scale(1.0, pose.squash)
        ctx.translate(-128, -372)


# ---------------------------------------------------------------- body and head

def draw_body(ctx, s):
    skin, dark = SKIN, SKIN_SHADE
    # Back arm first, then legs, torso, neck, front arm.
    capsule(ctx, s["shoulder_back"], s["back_elbow"], 20, skin)
    capsule(ctx, s["back_elbow"], s["back_hand"], 17, skin)
    for side in ("back", "front"):
        hp = s["hip_" + side]
        capsule(ctx, hp, s[side + "_knee"], 26, skin)
        capsule(ctx, s[side + "_knee"], s[side + "_ankle"], 21, skin)
    poly(ctx, s["torso"])
    fill_stroke(ctx, skin, top=shade(skin, 1.03))
    capsule(ctx, s["neck"], along(s["neck"], s["chest"], 0.3), 20, dark)
    capsule(ctx, s["shoulder_front"], s["front_elbow"], 20, skin)
    capsule(ctx, s["front_elbow"], s["front_hand"], 17, skin)
    for side in ("back", "front"):
        hx, hy = s[side + "_hand"]
        ellipse(ctx, hx, hy, 10, 11)
        fill_stroke(ctx, skin)
        ax, ay = s[side + "_ankle"]
        out = -1 if side == "front" else 1
        ellipse(ctx, ax + out * 6, ay + 6, 16, 8)
        fill_stroke(ctx, dark)


def draw_head(ctx, s, female):
    hx, hy = s["head"]
    ctx.save()
    ctx.translate(hx, hy)
    ctx.rotate(math.radians(s["pose"].head_tilt))
    # Ears, then the face.
    for side in (-1, 1):
        ellipse(ctx, side * 38, 6, 8, 12)
        fill_stroke(ctx, SKIN_SHADE)
    if female:
        smooth(ctx, [(-37, -10), (-30, -38), (0, -46), (30, -38), (37, -10), (30, 24), (12, 42), (0, 44), (-12, 42), (-30, 24)])
    else:
        smooth(ctx, [(-39, -10), (-32, -40), (0, -47), (32, -40), (39, -10), (34, 22), (16, 40), (0, 43), (-16, 40), (-34, 22)])
    fill_stroke(ctx, SKIN, top=shade(SKIN, 1.04))
    # Eyes.
    for side in (-1, 1):
        ex = side * 15
        ellipse(ctx, ex, 6, 8.5 if female else 7.5, 9 if female else 7.5)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill_preserve()
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
        ellipse(ctx, ex + side * -1.5, 7, 5, 6 if female else 5.5)
        ctx.set_source_rgb(0.22, 0.16, 0.12)
        ctx.fill()
        ellipse(ctx, ex + side * -1.5 - 1.5, 4.5, 1.8, 1.8)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()
        # Brows (and a lash on the outer corner of a female face).
        ctx.set_source_rgb(0.25, 0.18, 0.14)
        ctx.set_line_width(3 if not female else 2.2)
        ctx.move_to(ex - 9, -8 + (side * -1 if not female else 0))
        ctx.line_to(ex + 9, -8 + (side * 1 if not female else 0) - (1 if female else 0))
        ctx.stroke()
        if female:
            ctx.set_line_width(2.4)
            ctx.move_to(ex + side * 7, -1)
            ctx.line_to(ex + side * 12, -4)
            ctx.stroke()
    # Nose and mouth.
    ctx.set_source_rgb(*SKIN_SHADE)
    ctx.set_line_width(2.5)
    ctx.move_to(0, 13)
    ctx.line_to(-2, 20)
    ctx.stroke()
    ctx.set_source_rgb(0.55, 0.25, 0.22)
    ctx.set_line_width(2.5)
    ctx.move_to(-7, 29)
    ctx.curve_to(-3, 32, 3, 32, 7, 29)
    ctx.stroke()
    if female:
        for side in (-1, 1):
            ellipse(ctx, side * 22, 20, 6, 3.5)
            ctx.set_source_rgba(0.95, 0.55, 0.55, 0.45)
            ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- clothing (light greys)

CLOTH = grey(0.95)
CLOTH_TOP = grey(1.0)
CLOTH_DARK = grey(0.62)
TRIM = grey(0.40)

# Each style: sleeve reach along the arm, trousers or skirt or robe, and extras.
CLOTHING_STYLES = {
    "uniform": {"sleeve": 0.55, "legs": "trousers", "hem": 0.0, "belt": True, "collar": "v"},
    "uniform_female": {"sleeve": 0.5, "legs": "skirt", "hem": 0.0, "belt": True, "collar": "v"},
    "vest": {"sleeve": 1.0, "legs": "trousers", "hem": 0.0, "belt": True, "collar": "high", "vest": True},
    "coat": {"sleeve": 1.0, "legs": "trousers", "hem": 0.75, "belt": False, "collar": "high", "open": True},
    "robe": {"sleeve": 1.0, "legs": "robe", "hem": 0.9, "belt": True, "collar": "wrap", "wide_sleeve": True},
    "garb": {"sleeve": 1.0, "legs": "trousers", "hem": 0.0, "belt": True, "collar": "scarf", "wraps": True},
}


def sleeve(ctx, s, side, reach, wide):
    shoulder, elbow, hand = s["shoulder_" + side], s[side + "_elbow"], s[side + "_hand"]
    capsule(ctx, shoulder, elbow if reach >= 0.5 else along(shoulder, elbow, reach * 2), 28 if not wide else 32,
            CLOTH, top=CLOTH_TOP)
    if reach > 0.5:
        end = along(elbow, hand, (reach - 0.5) * 2 * 0.8)
        if wide:
            poly(ctx, limb_quad(elbow, end, 15, 22))
            fill_stroke(ctx, CLOTH, top=CLOTH_TOP)
        else:
            capsule(ctx, elbow, end, 24, CLOTH, top=CLOTH_TOP)
            ctx.move_to(*limb_quad(elbow, end, 12, 12)[1])
            ctx.line_to(*limb_quad(elbow, end, 12, 12)[2])
            ctx.set_source_rgb(*TRIM[:3])
            ctx.set_line_width(3)
            ctx.stroke()


def draw_clothing(ctx, s, style):
    st = CLOTHING_STYLES[style]
    female = s["female"]
    sleeve(ctx, s, "back", st["sleeve"], st.get("wide_sleeve"))
    legs = st["legs"]
    if legs == "trousers":
        for side in ("back", "front"):
            hp = s["hip_" + side]
            knee, ankle = s[side + "_knee"], s[side + "_ankle"]
            capsule(ctx, hp, knee, 34, CLOTH, top=CLOTH_TOP)
            capsule(ctx, knee, along(knee, ankle, 0.72), 29, CLOTH, top=CLOTH_TOP)
            # Shin wraps above the sandals.
            a, b = along(knee, ankle, 0.62), along(knee, ankle, 0.9)
            capsule(ctx, a, b, 23, CLOTH_DARK)
    elif legs == "skirt":
        for side in ("back", "front"):
            knee, ankle = s[side + "_knee"], s[side + "_ankle"]
            a, b = along(knee, ankle, 0.55), along(knee, ankle, 0.9)
            capsule(ctx, a, b, 23, CLOTH_DARK)
    hips = s["hips"]
    kf, kb = s["front_knee"], s["back_knee"]
    if legs == "skirt":
        poly(ctx, [(hips[0] - 32, hips[1] - 10), (hips[0] + 32, hips[1] - 10), (kb[0] + 24, kb[1] - 14),
                   (kf[0] - 24, kf[1] - 14)])
        fill_stroke(ctx, CLOTH, top=CLOTH_TOP)
        for t in (0.33, 0.66):
            ctx.move_to(hips[0] - 32 + 64 * t, hips[1] - 4)
            ctx.line_to(kf[0] - 24 + (kb[0] - kf[0] + 48) * t, kf[1] - 16)
            ctx.set_source_rgb(*CLOTH_DARK[:3])
            ctx.set_line_width(2)
            ctx.stroke()
    # The torso, with a hem that may reach down over the legs.
    torso = list(s["torso"])
    if st["hem"] > 0:
        fa, ba = s["front_ankle"], s["back_ankle"]
        reach = st["hem"]
        fl = along(hips, fa, reach)
        bl = along(hips, ba, reach)
        flare = 46 if legs == "robe" else 40
        torso = torso[:3] + [(bl[0] + flare, bl[1]), (fl[0] - flare, fl[1])] + torso[5:]
    else:
        torso[3] = (torso[3][0] + 3, torso[3][1] + 6)
        torso[4] = (torso[4][0] - 3, torso[4][1] + 6)
    poly(ctx, torso)
    fill_stroke(ctx, CLOTH, top=CLOTH_TOP)
    neck, chest, waist = s["neck"], s["chest"], s["waist"]
    collar = st["collar"]
    ctx.set_source_rgb(*TRIM[:3])
    if collar == "v":
        poly(ctx, [(neck[0] - 16, neck[1] + 10), (chest[0], chest[1] + 14), (neck[0] + 16, neck[1] + 10)], close=False)
        ctx.set_line_width(4)
        ctx.stroke()
    elif collar == "wrap":
        poly(ctx, [(neck[0] - 18, neck[1] + 8), (waist[0] + 16, waist[1] - 6)], close=False)
        ctx.set_line_width(6)
        ctx.stroke()
        poly(ctx, [(neck[0] + 18, neck[1] + 8), (chest[0] + 6, chest[1] + 30)], close=False)
        ctx.set_line_width(6)
        ctx.stroke()
    elif collar == "high":
        poly(ctx, limb_quad(along(neck, chest, 0.1), along(neck, chest, 0.5), 20, 24))
        fill_stroke(ctx, CLOTH_DARK)
    elif collar == "scarf":
        poly(ctx, limb_quad(along(neck, chest, 0.0), along(neck, chest, 0.45), 22, 26))
        fill_stroke(ctx, CLOTH_DARK)
        back = s["shoulder_back"]
        poly(ctx, [(back[0] - 4, back[1] - 6), (back[0] + 30, back[1] + 30), (back[0] + 18, back[1] + 40),
                   (back[0] - 10, back[1] + 6)])
        fill_stroke(ctx, CLOTH_DARK)
    if st.get("vest"):
        for side in (-1, 1):
            top = (chest[0] + side * 8, chest[1] - 12)
            poly(ctx, [top, (top[0] + side * 26, top[1] + 2), (waist[0] + side * 24, waist[1] - 4),
                       (waist[0] + side * 6, waist[1] - 4)])
            fill_stroke(ctx, CLOTH_DARK, lw=2.5)
            for k in (0.35, 0.65):
                pocket = along(top, (waist[0] + side * 15, waist[1]), k)
                ctx.rectangle(pocket[0] - 8 + side * 4, pocket[1] - 7, 16, 14)
                fill_stroke(ctx, grey(0.75), lw=2)
    if st.get("open"):
        ctx.move_to(*along(neck, chest, 0.5))
        ctx.line_to(*along(hips, along(s["front_ankle"], s["back_ankle"], 0.5), st["hem"]))
        ctx.set_source_rgb(*TRIM[:3])
        ctx.set_line_width(3)
        ctx.stroke()
    if st.get("wraps"):
        for t in (0.3, 0.55):
            a = along(s["shoulder_front"], s["front_elbow"], 1.0)
            b = along(s["front_elbow"], s["front_hand"], t + 0.2)
            capsule(ctx, along(a, b, t), along(a, b, t + 0.1), 22, CLOTH_DARK)
    if st["belt"]:
        wl = along(waist, hips, 0.35)
        half = 27 if not female else 24
        poly(ctx, [(wl[0] - half, wl[1] - 7), (wl[0] + half, wl[1] - 7), (wl[0] + half + 1, wl[1] + 7),
                   (wl[0] - half - 1, wl[1] + 7)])
        fill_stroke(ctx, TRIM, lw=2.5)
        if collar == "wrap":
            poly(ctx, [(wl[0] + 10, wl[1]), (wl[0] + 22, wl[1] + 34), (wl[0] + 30, wl[1] + 30)])
            fill_stroke(ctx, TRIM, lw=2.5)
    sleeve(ctx, s, "front", st["sleeve"], st.get("wide_sleeve"))


# ---------------------------------------------------------------- hair (light greys)

HAIR = grey(0.92)
HAIR_TOP = grey(1.0)
HAIR_LINE = grey(0.6)


def hair_cap(ctx, fringe="straight"):
    """The hair over the top of the head, in head coordinates."""
    pts = [(-43, 8), (-44, -22), (-30, -48), (0, -56), (30, -48), (44, -22), (43, 8)]
    if fringe == "spiky":
        pts += [(36, -8), (28, -20), (20, -6), (10, -22), (0, -8), (-10, -22), (-20, -6), (-28, -20), (-36, -8)]
    elif fringe == "side":
        pts += [(38, -14), (20, -24), (0, -22), (-16, -14), (-30, -2), (-38, 0)]
    else:
        pts += [(36, -14), (22, -18), (10, -12), (0, -18), (-10, -12), (-22, -18), (-36, -14)]
    smooth(ctx, pts) if fringe == "round" else poly(ctx, pts)
    fill_stroke(ctx, HAIR, top=HAIR_TOP)
    ctx.set_source_rgb(*HAIR_LINE[:3])
    ctx.set_line_width(2)
    for x in (-20, 0, 20):
        ctx.move_to(x * 0.6, -50)
        ctx.curve_to(x * 0.8, -40, x, -30, x * 1.1, -20)
        ctx.stroke()


def draw_hair(ctx, s, style):
    hx, hy = s["head"]
    ctx.save()
    ctx.translate(hx, hy)
    ctx.rotate(math.radians(s["pose"].head_tilt))
    if style == "short_crop":
        hair_cap(ctx, "straight")
    elif style == "wind_tossed_spikes":
        spikes = []
        for i, (ang, length) in enumerate([(-100, 60), (-70, 78), (-45, 84), (-20, 88), (5, 86), (30, 82), (55, 76),
                                            (80, 66), (100, 56)]):
            a = math.radians(ang - 90)
            b0 = math.radians(ang - 90 - 12)
            b1 = math.radians(ang - 90 + 12)
            spikes.append((math.cos(b0) * 40, math.sin(b0) * 40 - 6))
            spikes.append((math.cos(a) * length, math.sin(a) * length - 6))
            spikes.append((math.cos(b1) * 40, math.sin(b1) * 40 - 6))
        poly(ctx, [(-42, 6)] + spikes + [(42, 6), (34, -10), (24, -22), (14, -8), (4, -24), (-8, -10), (-20, -24),
                                        (-30, -8)])
        fill_stroke(ctx, HAIR, top=HAIR_TOP)
    elif style == "long_braid":
        # The braid falls over the back shoulder.
        segs = [(40, 10), (48, 40), (52, 70), (54, 100), (54, 128)]
        for a, b in zip(segs, segs[1:]):
            ellipse(ctx, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 12, 17, 0.15)
            fill_stroke(ctx, HAIR, top=HAIR_TOP, lw=2.5)
        ellipse(ctx, 54, 138, 6, 5)
        fill_stroke(ctx, TRIM, lw=2)
        poly(ctx, [(50, 142), (58, 142), (62, 162), (46, 162)])
        fill_stroke(ctx, HAIR, lw=2.5)
        hair_cap(ctx, "side")
    elif style == "twin_tails":
        for side in (-1, 1):
            poly(ctx, [(side * 36, -30), (side * 62, -18), (side * 74, 20), (side * 70, 70), (side * 58, 100),
                       (side * 54, 60), (side * 50, 20), (side * 40, -4)])
            fill_stroke(ctx, HAIR, top=HAIR_TOP)
            ellipse(ctx, side * 40, -30, 8, 8)
            fill_stroke(ctx, TRIM, lw=2)
        hair_cap(ctx, "straight")
    elif style == "topknot":
        ellipse(ctx, 0, -66, 18, 16)
        fill_stroke(ctx, HAIR, top=HAIR_TOP)
        ctx.rectangle(-10, -54, 20, 8)
        fill_stroke(ctx, TRIM, lw=2)
        hair_cap(ctx, "round")
    ctx.restore()


# ---------------------------------------------------------------- weapons (own colours)

STEEL = (0.80, 0.84, 0.88)
STEEL_DARK = (0.50, 0.55, 0.62)
WOOD = (0.55, 0.36, 0.20)
WRAP = (0.25, 0.22, 0.30)
GOLD = (0.88, 0.70, 0.25)


def blade(ctx, length, width, tip=18, curve=0.0, colour=STEEL):
    pts = [(-width / 2, 0), (-width / 2 + curve * 0.5, -length + tip), (curve, -length), (width / 2 + curve, -length + tip * 1.2),
           (width / 2, 0)]
    poly(ctx, pts)
    fill_stroke(ctx, colour, top=shade(colour, 1.15), lw=2.5)
    ctx.move_to(0, -4)
    ctx.line_to(curve * 0.7, -length + tip)
    ctx.set_source_rgb(*STEEL_DARK)
    ctx.set_line_width(1.5)
    ctx.stroke()


def grip(ctx, length, width=9, colour=WRAP):
    ctx.rectangle(-width / 2, 0, width, length)
    fill_stroke(ctx, colour, lw=2.5)
    ctx.set_source_rgb(*shade(colour, 1.6))
    ctx.set_line_width(1.5)
    for y in range(4, int(length), 7):
        ctx.move_to(-width / 2, y)
        ctx.line_to(width / 2, y + 4)
        ctx.stroke()


def weapon_shape(ctx, kind):
    """Draws a weapon with the grip at the origin and the business end towards -y."""
    if kind == "kunai":
        grip(ctx, 22, 8)
        ellipse(ctx, 0, 30, 6, 6)
        fill_stroke(ctx, STEEL_DARK, lw=2.5)
        ctx.set_source_rgb(0.1, 0.1, 0.1)
        ellipse(ctx, 0, 30, 2.5, 2.5)
        ctx.fill()
        poly(ctx, [(-11, 0), (0, -46), (11, 0), (0, -6)])
        fill_stroke(ctx, STEEL, top=shade(STEEL, 1.15), lw=2.5)
    elif kind == "tanto":
        grip(ctx, 30)
        ctx.rectangle(-11, -4, 22, 6)
        fill_stroke(ctx, GOLD, lw=2)
        blade(ctx, 62, 11, tip=16, curve=3)
    elif kind == "katana":
        grip(ctx, 44)
        ellipse(ctx, 0, -2, 14, 5)
        fill_stroke(ctx, GOLD, lw=2)
        blade(ctx, 140, 11, tip=22, curve=10)
    elif kind == "sabre":
        grip(ctx, 30)
        ctx.move_to(-10, 0)
        ctx.curve_to(-18, 14, -12, 30, 0, 32)
        ctx.set_source_rgb(*GOLD)
        ctx.set_line_width(4)
        ctx.stroke()
        blade(ctx, 100, 15, tip=30, curve=16)
    elif kind == "staff":
        ctx.rectangle(-5, -150, 10, 210)
        fill_stroke(ctx, WOOD, top=shade(WOOD, 1.3), lw=2.5)
        for y in (-150, 54):
            ctx.rectangle(-7, y, 14, 10)
            fill_stroke(ctx, GOLD, lw=2)
    elif kind == "spear":
        ctx.rectangle(-4, -120, 8, 180)
        fill_stroke(ctx, WOOD, top=shade(WOOD, 1.3), lw=2.5)
        ctx.save()
        ctx.translate(0, -118)
        blade(ctx, 46, 16, tip=24)
        ctx.restore()
        ctx.rectangle(-7, -122, 14, 8)
        fill_stroke(ctx, WRAP, lw=2)
    elif kind == "axe":
        ctx.rectangle(-4, -70, 8, 100)
        fill_stroke(ctx, WOOD, top=shade(WOOD, 1.3), lw=2.5)
        ctx.move_to(2, -68)
        ctx.curve_to(40, -84, 46, -40, 40, -30)
        ctx.curve_to(30, -40, 14, -44, 2, -40)
        ctx.close_path()
        fill_stroke(ctx, STEEL, top=shade(STEEL, 1.15), lw=2.5)
    elif kind == "hammer":
        ctx.rectangle(-4, -70, 8, 104)
        fill_stroke(ctx, WOOD, top=shade(WOOD, 1.3), lw=2.5)
        ctx.rectangle(-24, -96, 48, 32)
        fill_stroke(ctx, (0.52, 0.50, 0.48), top=(0.70, 0.68, 0.66), lw=2.5)
        ctx.rectangle(-24, -84, 48, 6)
        ctx.set_source_rgb(*WRAP)
        ctx.fill()
    elif kind == "fan":
        ctx.move_to(0, 10)
        ctx.arc(0, 10, 70, math.radians(-150), math.radians(-30))
        ctx.close_path()
        fill_stroke(ctx, (0.93, 0.90, 0.85), top=(1, 1, 1), lw=2.5)
        for a in range(-150, -29, 20):
            ctx.move_to(0, 10)
            ctx.line_to(math.cos(math.radians(a)) * 70, 10 + math.sin(math.radians(a)) * 70)
            ctx.set_source_rgb(*WOOD)
            ctx.set_line_width(2)
            ctx.stroke()
        ctx.arc(0, 10, 70, math.radians(-150), math.radians(-30))
        ctx.set_source_rgb(0.35, 0.55, 0.80)
        ctx.set_line_width(6)
        ctx.stroke()
    elif kind == "claws":
        ctx.rectangle(-12, -4, 24, 16)
        fill_stroke(ctx, WRAP, lw=2.5)
        for x in (-9, 0, 9):
            poly(ctx, [(x - 3, -4), (x + 4, -40), (x + 3, -4)])
            fill_stroke(ctx, STEEL, lw=2)
    elif kind == "knuckles":
        for x in (-12, -4, 4, 12):
            ellipse(ctx, x, -4, 5, 6)
            fill_stroke(ctx, (0.55, 0.52, 0.48), lw=2)
        ctx.rectangle(-16, 0, 32, 8)
        fill_stroke(ctx, (0.45, 0.42, 0.40), lw=2)
    elif kind == "chakram":
        ctx.arc(0, -34, 34, 0, 2 * math.pi)
        ctx.arc_negative(0, -34, 24, 2 * math.pi, 0)
        fill_stroke(ctx, STEEL, top=shade(STEEL, 1.15), lw=2.5)
        ctx.rectangle(-6, -6, 12, 12)
        fill_stroke(ctx, WRAP, lw=2)
    elif kind == "sickle":
        grip(ctx, 40, 9, WOOD)
        ctx.move_to(-4, -2)
        ctx.curve_to(-6, -40, 30, -64, 60, -48)
        ctx.curve_to(30, -44, 10, -30, 4, -2)
        ctx.close_path()
        fill_stroke(ctx, STEEL, top=shade(STEEL, 1.15), lw=2.5)
    elif kind == "chain":
        grip(ctx, 20, 8, WOOD)
        for i in range(7):
            ellipse(ctx, math.sin(i * 0.8) * 10, -8 - i * 12, 5, 7)
            ctx.set_source_rgb(*STEEL_DARK)
            ctx.set_line_width(3)
            ctx.stroke()
        ctx.save()
        ctx.translate(math.sin(7 * 0.8) * 10, -90)
        poly(ctx, [(-8, 0), (0, -22), (8, 0), (0, 4)])
        fill_stroke(ctx, (0.95, 0.55, 0.25), lw=2)
        ctx.restore()
    elif kind == "tonfa":
        ctx.rectangle(-6, -80, 12, 110)
        fill_stroke(ctx, WOOD, top=shade(WOOD, 1.3), lw=2.5)
        ctx.rectangle(-6, -4, 24, 10)
        fill_stroke(ctx, WOOD, lw=2.5)
    elif kind == "needles":
        for dx in (-8, 0, 8):
            ctx.move_to(dx * 0.3, 6)
            ctx.line_to(dx * 2, -40)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(4.5)
            ctx.stroke()
            ctx.move_to(dx * 0.3, 6)
            ctx.line_to(dx * 2, -40)
            ctx.set_source_rgb(*STEEL)
            ctx.set_line_width(2)
            ctx.stroke()
    elif kind == "hook":
        grip(ctx, 30)
        ctx.rectangle(-4, -100, 8, 100)
        fill_stroke(ctx, STEEL, lw=2.5)
        ctx.arc(14, -100, 14, math.pi, 2 * math.pi)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(9)
        ctx.stroke()
        ctx.arc(14, -100, 14, math.pi, 2 * math.pi)
        ctx.set_source_rgb(*STEEL)
        ctx.set_line_width(5)
        ctx.stroke()


WEAPON_KINDS = [
    ("kunai", "kunai"), ("needle", "needles"), ("tanto", "tanto"), ("katana", "katana"), ("sabre", "sabre"),
    ("reed_blade", "katana"), ("oath_blade", "katana"), ("hook", "hook"), ("sickle", "sickle"), ("chain", "chain"),
    ("hatchet", "axe"), ("axe", "axe"), ("mallet", "hammer"), ("maul", "hammer"), ("cudgel", "hammer"),
    ("staff", "staff"), ("glaive", "spear"), ("spear", "spear"), ("fan", "fan"), ("claws", "claws"),
    ("knuckles", "knuckles"), ("chakram", "chakram"), ("tonfa", "tonfa"),
]
# How each kind is held: the blade's angle from straight up, relative to the forearm.
HOLD = {"kunai": 160, "needles": 170, "tanto": 150, "katana": 150, "sabre": 150, "staff": 0, "spear": -10,
        "axe": 200, "hammer": 190, "fan": 190, "claws": 180, "knuckles": 180, "chakram": 180, "sickle": 200,
        "chain": 190, "tonfa": 180, "hook": 160}


def weapon_kind(swf):
    for key, kind in WEAPON_KINDS:
        if key in swf:
            return kind
    return "kunai"


def draw_weapon(ctx, s, kind):
    hand, elbow = s["front_hand"], s["front_elbow"]
    pose = s["pose"]
    forearm = math.degrees(math.atan2(hand[0] - elbow[0], -(hand[1] - elbow[1])))
    angle = pose.weapon_angle if pose.weapon_angle is not None else forearm + HOLD[kind]
    ctx.save()
    ctx.translate(*hand)
    ctx.rotate(math.radians(angle))
    weapon_shape(ctx, kind)
    ctx.restore()
    # The fingers close over the grip.
    ellipse(ctx, hand[0], hand[1], 8, 6, math.radians(forearm))
    fill_stroke(ctx, SKIN, lw=2)


# ---------------------------------------------------------------- back items (own colours)

def draw_back(ctx, kind):
    ctx.save()
    if kind == "scroll_case":
        ctx.translate(128, 190)
        ctx.rotate(math.radians(-28))
        ctx.rectangle(-16, -110, 32, 200)
        fill_stroke(ctx, (0.55, 0.18, 0.16), top=(0.75, 0.28, 0.22))
        for y in (-110, 80):
            ctx.rectangle(-19, y, 38, 12)
            fill_stroke(ctx, GOLD, lw=2)
    elif kind == "kite":
        ctx.translate(128, 150)
        poly(ctx, [(0, -110), (80, -10), (0, 60), (-80, -10)])
        fill_stroke(ctx, (0.35, 0.70, 0.55), top=(0.55, 0.88, 0.70))
        ctx.move_to(0, -110)
        ctx.line_to(0, 60)
        ctx.move_to(-80, -10)
        ctx.line_to(80, -10)
        ctx.set_source_rgb(*WOOD)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.move_to(0, 60)
        ctx.curve_to(30, 90, -30, 120, 10, 160)
        ctx.set_source_rgb(0.9, 0.3, 0.3)
        ctx.stroke()
    elif kind == "gourd":
        ctx.translate(168, 170)
        ctx.rotate(math.radians(12))
        ellipse(ctx, 0, 30, 34, 40)
        fill_stroke(ctx, (0.82, 0.60, 0.28), top=(0.95, 0.78, 0.40))
        ellipse(ctx, 0, -26, 22, 24)
        fill_stroke(ctx, (0.82, 0.60, 0.28), top=(0.95, 0.78, 0.40))
        ctx.rectangle(-20, -6, 40, 8)
        fill_stroke(ctx, (0.75, 0.20, 0.18), lw=2)
        ellipse(ctx, 0, 30, 12, 14)
        ctx.set_source_rgba(1.0, 0.9, 0.4, 0.8)
        ctx.fill()
    elif kind == "shield":
        ctx.translate(128, 180)
        ellipse(ctx, 0, 0, 78, 86)
        fill_stroke(ctx, (0.38, 0.50, 0.36), top=(0.55, 0.68, 0.48))
        for r in (60, 36):
            ellipse(ctx, 0, 0, r, r * 1.1)
            ctx.set_source_rgb(0.25, 0.35, 0.24)
            ctx.set_line_width(3)
            ctx.stroke()
        for a in range(0, 360, 60):
            ctx.move_to(0, 0)
            ctx.line_to(math.cos(math.radians(a)) * 78, math.sin(math.radians(a)) * 86)
            ctx.stroke()
    ctx.restore()


BACK_KINDS = [("scroll", "scroll_case"), ("kite", "kite"), ("gourd", "gourd"), ("shield", "shield")]


def back_kind(swf):
    for key, kind in BACK_KINDS:
        if key in swf:
            return kind
    return "scroll_case"


# ---------------------------------------------------------------- the catalogue's items

def catalogue(name):
    return json.loads((CONTENT / "catalogues" / name).read_text())["entries"]


def clothing_style(item):
    swf = item["swfName"]
    if "uniform" in swf:
        return "uniform_female" if item.get("isFemale") else "uniform"
    for key, style in (("vest", "vest"), ("coat", "coat"), ("robe", "robe"), ("garb", "garb")):
        if key in swf:
            return style
    return "uniform"


# The colour an item's grey layer takes, by the words of its name.
CLOTH_COLOURS = [("academy", "#8C93A3"), ("riverstone", "#4F7FA8"), ("storm", "#5B5F8F"), ("ember", "#B9473A"),
                 ("dusk", "#4C6B3C"), ("leaf", "#4C6B3C"), ("chunin", "#5E7A4A"), ("jounin", "#3E4E6B"),
                 ("division", "#7A2E3B")]


def clothing_colour(item):
    for key, colour in CLOTH_COLOURS:
        if key in item["swfName"]:
            return colour
    return "#9098A8"


HAIR_SAMPLE = (0.28, 0.22, 0.20)


def hair_style(item):
    return item["swfName"].removeprefix("hair_")


# ---------------------------------------------------------------- writing

def layer(draw, pose=STAND, female=False, size=(W, H)):
    surface, ctx = canvas(*size)
    ctx.save()
    posed(ctx, pose)
    draw(ctx, skeleton(pose, female))
    ctx.restore()
    return surface


def tinted_copy(surface, colour):
    """The layer multiplied by a colour, as the screen draws it (for portraits and sheets)."""
    w, h = surface.get_width(), surface.get_height()
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(out)
    ctx.set_source_surface(surface)
    ctx.paint()
    ctx.set_operator(cairo.OPERATOR_MULTIPLY)
    ctx.set_source_rgb(*colour)
    ctx.paint()
    ctx.set_operator(cairo.OPERATOR_DEST_IN)
    ctx.set_source_surface(surface)
    ctx.paint()
    return out


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))


def write_figures():
    out = PICTURES / "figures"
    for female in (False, True):
        g = "female" if female else "male"
        save(layer(draw_body, female=female), out / f"body_{g}.png")
        save(layer(lambda c, s: draw_head(c, s, female), female=female), out / f"head_{g}.png")
    for style in CLOTHING_STYLES:
        female = style.endswith("_female")
        save(layer(lambda c, s: draw_clothing(c, s, style), female=female), out / f"clothing_{style}.png")
    hairs = [hair_style(h) for h in catalogue("hairs.json")]
    for style in hairs:
        save(layer(lambda c, s: draw_hair(c, s, style)), out / f"hair_{style}.png")
    kinds = sorted({k for _, k in WEAPON_KINDS})
    for kind in kinds:
        save(layer(lambda c, s: draw_weapon(c, s, kind)), out / f"weapon_{kind}.png")
    for _, kind in BACK_KINDS:
        save(layer(lambda c, s: draw_back(c, kind)), out / f"back_{kind}.png")

    parts = {"skin": "#FFFFFF", "body": {"male": "pictures/figures/body_male.png", "female": "pictures/figures/body_female.png"},
             "head": {"male": "pictures/figures/head_male.png", "female": "pictures/figures/head_female.png"},
             "portrait": {"male": "pictures/figures/portrait_male.png", "female": "pictures/figures/portrait_female.png"},
             "clothing": {}, "hair": {}, "weapons": {}, "back": {}}
    for item in catalogue("clothing.json"):
        parts["clothing"][item["swfName"]] = {"picture": f"pictures/figures/clothing_{clothing_style(item)}.png",
                                              "tint": clothing_colour(item), "id": item["id"],
                                              "isFemale": bool(item.get("isFemale"))}
    for item in catalogue("hairs.json"):
        parts["hair"][item["swfName"]] = {"picture": f"pictures/figures/hair_{hair_style(item)}.png", "id": item["id"]}
    for item in catalogue("weapons.json"):
        parts["weapons"][item["swfName"]] = {"picture": f"pictures/figures/weapon_{weapon_kind(item['swfName'])}.png",
                                             "id": item["id"]}
    for item in catalogue("back_items.json"):
        parts["back"][item["swfName"]] = {"picture": f"pictures/figures/back_{back_kind(item['swfName'])}.png",
                                          "id": item["id"]}
    (out / "parts.json").write_text(json.dumps(parts, indent=1, sort_keys=True) + "\n")
    return hairs


def write_portraits(hairs):
    """Head and shoulders at twice the size: body, the academy uniform in its colour, the head."""
    out = PICTURES / "figures"
    for female in (False, True):
        g = "female" if female else "male"
        style = "uniform_female" if female else "uniform"
        surface, ctx = canvas(256, 256)
        ctx.translate(128, 150)
        ctx.scale(1.9, 1.9)
        ctx.translate(-128, -96)
        s = skeleton(STAND, female)
        draw_body(ctx, s)
        cloth = layer(lambda c, sk: draw_clothing(c, sk, style), female=female)
        ctx.set_source_surface(tinted_copy(cloth, hex_rgb("#8C93A3")))
        ctx.paint()
        draw_head(ctx, s, female)
        save(surface, out / f"portrait_{g}.png")
        if not female:
            # The player's side of a dialogue: the same portrait with short dark hair.
            ctx.push_group()
            draw_hair(ctx, s, "short_crop")
            hair = ctx.pop_group()
            ctx.set_source(hair)
            ctx.paint()
            ctx.set_operator(cairo.OPERATOR_MULTIPLY)
            ctx.set_source_rgb(*HAIR_SAMPLE)
            ctx.mask(hair)
            save(surface, PICTURES / "catalogue" / "portraits" / "you.png")
    # The status portrait's hair: drawn on the same head and canvas as the portrait, so that it
    # covers the portrait exactly, in a natural colour (that portrait does not tint).
    for style in hairs:
        full, ctx = canvas(256, 256)
        ctx.translate(128, 150)
        ctx.scale(1.9, 1.9)
        ctx.translate(-128, -96)
        ctx.push_group()
        draw_hair(ctx, skeleton(STAND), style)
        grey_hair = ctx.pop_group()
        ctx.set_source(grey_hair)
        ctx.paint()
        ctx.set_operator(cairo.OPERATOR_MULTIPLY)
        ctx.set_source_rgb(*HAIR_SAMPLE)
        ctx.mask(grey_hair)
        save(full, PICTURES / "catalogue" / "hair_portrait" / f"{style}.png")


# ---------------------------------------------------------------- battle: the player

PLAYER_POSES = {
    "idle": Pose(front_arm=(-30, -70), back_arm=(20, 40), front_leg=(-14, -4), back_leg=(12, 4), lean=4),
    "attack": Pose(front_arm=(-62, -76), back_arm=(24, 50), front_leg=(-28, -10), back_leg=(22, 10), lean=-12,
                   shift=(6, 0), weapon_angle=-80),
    # A hand seal in front of the chest.
    "cast": Pose(front_arm=(-25, 119), back_arm=(25, -119), front_leg=(-10, -4), back_leg=(10, 4), weapon_angle=180),
    "hit": Pose(front_arm=(20, 10), back_arm=(40, 30), front_leg=(-8, 10), back_leg=(10, 16), lean=18, head_tilt=14,
                shift=(16, 0)),
    "fall": Pose(front_arm=(-40, -20), back_arm=(30, 10), front_leg=(-6, 0), back_leg=(6, 4), lean=10, turn=-82),
}
# The battle figure's canvas: as tall as the standing figure's, and wide enough for a spear held
# out or a blade in a lunge; the figure stands in its middle. content/battle/fighters.json
# gives the player's fighters a box of this shape, so the pictures are not stretched.
BATTLE_W = 480


def inside(surface, name):
    """Refuses a picture whose ink runs off its canvas: the battle would show it cut."""
    w, h = surface.get_width(), surface.get_height()
    data, stride = surface.get_data(), surface.get_stride()
    edges = [(x, y) for x in (0, w - 1) for y in range(h)] + [(x, 0) for x in range(w)]
    if any(data[y * stride + x * 4 + 3] > 24 for x, y in edges):
        raise SystemExit(f"{name}: the picture runs off its canvas")
    return surface


def battle_layer(draw, pose, female=False):
    """One layer of the player's battle figure. The player faces east on the battle field:
    drawn mirrored, so the weapon hand leads; a little smaller than the standing figure. Every
    layer shares this canvas, so they stack exactly."""
    surface, ctx = canvas(BATTLE_W, H)
    ctx.translate((BATTLE_W - W) / 2, 0)
    ctx.translate(W, 0)
    ctx.scale(-1, 1)
    ctx.translate(128, 372)
    ctx.scale(0.86, 0.86)
    ctx.translate(-128, -372)
    posed(ctx, pose)
    draw(ctx, skeleton(pose, female))
    return inside(surface, "battle layer")


def leaning_back(kind):
    """A back item follows the upper body's lean around the hips."""
    def draw(ctx, s):
        hx, hy = s["hips"]
        ctx.save()
        ctx.translate(hx, hy)
        ctx.rotate(math.radians(-s["pose"].lean))
        ctx.translate(-hx, -hy)
        draw_back(ctx, kind)
        ctx.restore()
    return draw


def clothing_sets():
    """The clothing sets of the resources catalogue: each a folder of the battle figure's
    body, head and clothing pictures for the clothing ids it holds."""
    for entry in catalogue("resources.json"):
        if entry["id"] == "clothingSets":
            return entry["values"]
    raise SystemExit("resources.json has no clothingSets")


def library_of(sets, item_id):
    for clothing_set in sets:
        if clothing_set["minId"] <= item_id <= clothing_set["maxId"]:
            return clothing_set["spriteLibraryAsset"]
    raise SystemExit(f"clothing {item_id} is in no clothing set")


GEAR = "pictures/battle/gear"
# The hair layer's colour when the save names none it can read.
HAIR_DEFAULT_TINT = "#3A2C26"


def write_player_fighter():
    """The player's battle figure as a sprite library: a body, a head and a clothing layer per
    clothing set (folder: category, label, frame), and one layer per hair style, weapon kind
    and back item kind. content/battle/gear.json names the layer each catalogue item's object
    template wears. Clothing is drawn in its own colours; hair in light greys that the save's
    hair colour multiplies."""
    sets = clothing_sets()
    clothing = catalogue("clothing.json")
    for frame, pose in PLAYER_POSES.items():
        for clothing_set in sets:
            lib = PICTURES.parent / clothing_set["spriteLibraryAsset"]
            for female, label in ((False, "head_m"), (True, "head_f")):
                save(battle_layer(lambda c, s: draw_head(c, s, female), pose, female), lib / "head" / f"{label}_{frame}.png")
        for item in clothing:
            lib = PICTURES.parent / library_of(sets, item["id"])
            female = bool(item.get("isFemale"))
            save(battle_layer(draw_body, pose, female), lib / "body" / f"{item['id']}_{frame}.png")
            cloth = battle_layer(lambda c, s: draw_clothing(c, s, clothing_style(item)), pose, female)
            save(tinted_copy(cloth, hex_rgb(clothing_colour(item))), lib / "clothing" / f"{item['id']}_{frame}.png")
        for item in catalogue("hairs.json"):
            style = hair_style(item)
            save(battle_layer(lambda c, s: draw_hair(c, s, style), pose), PICTURES.parent / GEAR / f"hair_{style}_{frame}.png")
        for kind in sorted({k for _, k in WEAPON_KINDS}):
            save(battle_layer(lambda c, s: draw_weapon(c, s, kind), pose), PICTURES.parent / GEAR / f"weapon_{kind}_{frame}.png")
        for _, kind in BACK_KINDS:
            save(battle_layer(leaning_back(kind), pose), PICTURES.parent / GEAR / f"back_{kind}_{frame}.png")
    gear = {"hair": [], "weapons": [], "back": []}
    for item in catalogue("hairs.json"):
        gear["hair"].append({"template": item["assetRef"], "figure": f"{GEAR}/hair_{hair_style(item)}",
                             "tint": HAIR_DEFAULT_TINT})
    for item in catalogue("weapons.json"):
        gear["weapons"].append({"template": item["assetRef"], "figure": f"{GEAR}/weapon_{weapon_kind(item['swfName'])}"})
    for item in catalogue("back_items.json"):
        gear["back"].append({"template": item["assetRef"], "figure": f"{GEAR}/back_{back_kind(item['swfName'])}"})
    (CONTENT / "battle" / "gear.json").write_text(json.dumps(gear, indent=1) + "\n")


# ---------------------------------------------------------------- battle: enemies

E = 256


def enemy_frame(draw, frame, colour_hit=(1.0, 0.35, 0.30)):
    """Draws an enemy (facing west, feet at y=240) in one of the frames."""
    surface, ctx = canvas(E, E)
    ctx.save()
    if frame == "attack":
        ctx.translate(-22, 0)
        ctx.translate(128, 240)
        ctx.rotate(math.radians(-8))
        ctx.translate(-128, -240)
    elif frame == "hit":
        ctx.translate(14, 0)
        ctx.translate(128, 240)
        ctx.rotate(math.radians(10))
        ctx.translate(-128, -240)
    elif frame == "fall":
        # Knocked over backwards, the feet at the east edge.
        ctx.translate(236, 238)
        ctx.rotate(math.radians(-84))
        ctx.scale(0.8, 0.8)
        ctx.translate(-128, -240)
    elif frame == "cast":
        ctx.translate(0, -6)
    ctx.push_group()
    draw(ctx, frame)
    body = ctx.pop_group()
    if frame == "cast":
        # Rings rather than a smooth glow keep the picture small.
        for radius in (118, 90, 62):
            ctx.arc(128, 150, radius, 0, 2 * math.pi)
            ctx.set_source_rgba(0.55, 0.80, 1.0, 0.16)
            ctx.fill()
    ctx.set_source(body)
    ctx.paint()
    if frame == "hit":
        ctx.set_source_rgba(*colour_hit, 0.45)
        ctx.mask(body)
    ctx.restore()
    if frame == "attack":
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.set_line_width(6)
        ctx.arc(60, 140, 56, math.radians(120), math.radians(230))
        ctx.stroke()
    if frame == "cast":
        for a in range(0, 360, 45):
            x, y = 40 + math.cos(math.radians(a)) * 18, 110 + math.sin(math.radians(a)) * 18
            ctx.arc(x, y, 4, 0, 2 * math.pi)
            ctx.set_source_rgba(0.75, 0.92, 1.0, 0.9)
            ctx.fill()
    return surface


def wolf(ctx, frame, fur=(0.55, 0.56, 0.60)):
    dark = shade(fur, 0.7)
    open_jaw = frame in ("attack", "hit")
    # Legs behind the body, then body, tail, head.
    for x in (150, 196):
        capsule(ctx, (x + 8, 170), (x + 12, 238), 15, dark)
    ctx.move_to(196, 160)
    ctx.curve_to(232, 140, 246, 120, 240, 100)
    ctx.set_line_width(16)
    ctx.set_source_rgb(*OUTLINE)
    ctx.stroke()
    ctx.move_to(196, 160)
    ctx.curve_to(232, 140, 246, 120, 240, 100)
    ctx.set_line_width(10)
    ctx.set_source_rgb(*fur)
    ctx.stroke()
    ellipse(ctx, 160, 168, 60, 32)
    fill_stroke(ctx, fur, top=shade(fur, 1.2))
    for x in (112, 150):
        capsule(ctx, (x, 180), (x - 6, 238), 16, fur)
    ctx.save()
    ctx.translate(96, 138)
    ctx.rotate(math.radians(-10 if frame == "attack" else 0))
    poly(ctx, [(-4, -34), (6, -60), (18, -30)])
    fill_stroke(ctx, dark)
    poly(ctx, [(-50, 6 if not open_jaw else 0), (-20, -28), (20, -26), (26, 10), (-10, 22), (-52, 14)])
    fill_stroke(ctx, fur, top=shade(fur, 1.2))
    if open_jaw:
        poly(ctx, [(-48, 12), (-10, 20), (-40, 30)])
        fill_stroke(ctx, (0.7, 0.2, 0.2))
    ellipse(ctx, -52, 6, 6, 5)
    ctx.set_source_rgb(*OUTLINE)
    ctx.fill()
    ellipse(ctx, -14, -8, 5, 4)
    ctx.set_source_rgb(0.95, 0.80, 0.20)
    ctx.fill()
    ctx.restore()


def boar(ctx, frame):
    fur = (0.45, 0.32, 0.24)
    for x in (120, 150, 190, 210):
        capsule(ctx, (x, 190), (x - 2, 238), 18, shade(fur, 0.8))
    smooth(ctx, [(70, 170), (100, 120), (160, 108), (220, 130), (230, 180), (200, 210), (110, 210)])
    fill_stroke(ctx, fur, top=shade(fur, 1.3))
    for x in range(110, 210, 16):
        poly(ctx, [(x, 118), (x + 8, 100), (x + 14, 116)])
        fill_stroke(ctx, shade(fur, 0.6), lw=2)
    ellipse(ctx, 66, 172, 22, 18)
    fill_stroke(ctx, (0.75, 0.55, 0.50))
    for y in (166, 178):
        ellipse(ctx, 58, y, 3, 3)
        ctx.set_source_rgb(*OUTLINE)
        ctx.fill()
    poly(ctx, [(76, 186), (60, 150), (84, 180)])
    fill_stroke(ctx, (0.96, 0.94, 0.86), lw=2)
    ellipse(ctx, 96, 150, 5, 5)
    ctx.set_source_rgb(0.9, 0.2, 0.1)
    ctx.fill()


def humanoid(ctx, frame, cloth, hair, weapon, hat=None, mask=False, scale=0.66):
    """A person on the enemy side, drawn with the figure's own parts, facing west."""
    poses = {"idle": Pose(front_arm=(-30, -70), back_arm=(20, 40), front_leg=(-14, -4), back_leg=(12, 4)),
             "attack": Pose(front_arm=(-100, -110), back_arm=(30, 60), front_leg=(-28, -10), back_leg=(22, 10), lean=-14),
             "cast": Pose(front_arm=(-140, -160), back_arm=(140, 160)),
             "hit": Pose(front_arm=(20, 10), back_arm=(40, 30), lean=18, head_tilt=14),
             "fall": Pose(front_arm=(-40, -20), back_arm=(30, 10))}
    pose = poses[frame]
    s = skeleton(pose)
    ctx.save()
    ctx.translate(128, 240)
    ctx.scale(scale, scale)
    ctx.translate(-128, -372)
    draw_body(ctx, s)
    ctx.push_group()
    draw_clothing(ctx, s, cloth[0])
    g = ctx.pop_group()
    ctx.set_source(g)
    ctx.paint()
    ctx.set_operator(cairo.OPERATOR_MULTIPLY)
    ctx.set_source_rgb(*cloth[1])
    ctx.mask(g)
    ctx.set_operator(cairo.OPERATOR_OVER)
    draw_head(ctx, s, False)
    if mask:
        hx, hy = s["head"]
        poly(ctx, [(hx - 40, hy + 10), (hx + 40, hy + 10), (hx + 30, hy + 40), (hx, hy + 46), (hx - 30, hy + 40)])
        fill_stroke(ctx, shade(cloth[1], 0.6))
    ctx.push_group()
    draw_hair(ctx, s, hair)
    g = ctx.pop_group()
    ctx.set_source(g)
    ctx.paint()
    ctx.set_operator(cairo.OPERATOR_MULTIPLY)
    ctx.set_source_rgb(0.25, 0.18, 0.14)
    ctx.mask(g)
    ctx.set_operator(cairo.OPERATOR_OVER)
    if hat:
        hx, hy = s["head"]
        poly(ctx, [(hx - 70, hy - 20), (hx, hy - 70), (hx + 70, hy - 20)])
        fill_stroke(ctx, hat, top=shade(hat, 1.2))
    draw_weapon(ctx, s, weapon)
    ctx.restore()


def golem(ctx, frame, stone=(0.55, 0.52, 0.48)):
    dark = shade(stone, 0.75)
    for x in (100, 160):
        ctx.rectangle(x, 180, 34, 60)
        fill_stroke(ctx, dark, top=stone)
    smooth(ctx, [(72, 110), (128, 74), (190, 110), (196, 180), (128, 196), (64, 180)])
    fill_stroke(ctx, stone, top=shade(stone, 1.25))
    for (a, b) in (((90, 120), (120, 150)), ((150, 100), (170, 160))):
        ctx.move_to(*a)
        ctx.line_to(*b)
        ctx.set_source_rgb(*dark)
        ctx.set_line_width(3)
        ctx.stroke()
    reach = -40 if frame == "attack" else 0
    for side, x in ((-1, 64), (1, 192)):
        ex = x + side * 20 + (reach if side < 0 else 0)
        ctx.rectangle(ex - 18, 110, 36, 90)
        fill_stroke(ctx, stone, top=shade(stone, 1.25))
        ellipse(ctx, ex, 206, 24, 18)
        fill_stroke(ctx, dark)
    ctx.rectangle(104, 40, 52, 44)
    fill_stroke(ctx, stone, top=shade(stone, 1.25))
    for x in (116, 140):
        ctx.rectangle(x, 56, 10, 8)
        ctx.set_source_rgb(0.4, 0.95, 1.0) if frame != "fall" else ctx.set_source_rgb(0.2, 0.2, 0.2)
        ctx.fill()
    ellipse(ctx, 128, 140, 12, 12)
    ctx.set_source_rgb(0.4, 0.95, 1.0)
    ctx.fill()


def wraith(ctx, frame, glow=(0.55, 0.85, 0.90)):
    body = (0.30, 0.34, 0.44)
    poly(ctx, [(128, 40), (180, 90), (200, 200), (180, 186), (166, 236), (146, 200), (128, 240), (110, 200), (90, 236),
               (76, 186), (56, 200), (76, 90)])
    fill_stroke(ctx, body, top=shade(body, 1.5))
    ellipse(ctx, 118, 86, 34, 32)
    fill_stroke(ctx, (0.12, 0.12, 0.18))
    for x in (104, 126):
        ellipse(ctx, x, 86, 6, 8)
        ctx.set_source_rgb(*glow)
        ctx.fill()
    ctx.move_to(90, 130)
    ctx.curve_to(60, 140, 44, 120, 30, 130 if frame != "attack" else 110)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(14)
    ctx.stroke()
    ctx.move_to(90, 130)
    ctx.curve_to(60, 140, 44, 120, 30, 130 if frame != "attack" else 110)
    ctx.set_source_rgb(*shade(body, 1.4))
    ctx.set_line_width(8)
    ctx.stroke()
    ellipse(ctx, 26, 128 if frame != "attack" else 108, 14, 14)
    ctx.set_source_rgba(1.0, 0.9, 0.5, 0.9)
    ctx.fill()


def serpent(ctx, frame, scales=(0.30, 0.52, 0.36)):
    pts = [(230, 230), (200, 236), (150, 228), (120, 200), (130, 160), (160, 130), (150, 96), (110, 76)]
    for i, (a, b) in enumerate(zip(pts, pts[1:])):
        capsule(ctx, a, b, 44 - i * 3, scales)
    for a in pts[1:-1]:
        ellipse(ctx, a[0], a[1], 8, 6)
        ctx.set_source_rgb(*shade(scales, 1.4))
        ctx.fill()
    ctx.save()
    ctx.translate(96, 72)
    ctx.rotate(math.radians(-14 if frame == "attack" else 0))
    poly(ctx, [(24, -20), (-26, -16), (-58, 2), (-30, 16), (24, 20)])
    fill_stroke(ctx, scales, top=shade(scales, 1.3))
    ellipse(ctx, -8, -8, 6, 5)
    ctx.set_source_rgb(0.95, 0.85, 0.2)
    ctx.fill()
    ctx.move_to(-58, 2)
    ctx.line_to(-76, 0)
    ctx.line_to(-82, -6)
    ctx.move_to(-76, 0)
    ctx.line_to(-82, 6)
    ctx.set_source_rgb(0.8, 0.1, 0.2)
    ctx.set_line_width(2.5)
    ctx.stroke()
    for x in (10, 22):
        poly(ctx, [(x, -18), (x + 8, -42), (x + 12, -18)])
        fill_stroke(ctx, (0.85, 0.82, 0.70), lw=2)
    ctx.restore()


def oni(ctx, frame, skin=(0.75, 0.25, 0.22)):
    dark = shade(skin, 0.7)
    for x in (100, 156):
        capsule(ctx, (x, 170), (x, 236), 30, dark)
    ctx.rectangle(86, 160, 84, 30)
    fill_stroke(ctx, (0.90, 0.82, 0.40))
    smooth(ctx, [(70, 100), (128, 80), (186, 100), (176, 168), (128, 176), (80, 168)])
    fill_stroke(ctx, skin, top=shade(skin, 1.25))
    club = -50 if frame == "attack" else 0
    capsule(ctx, (80, 104), (52, 150), 26, skin)
    capsule(ctx, (176, 104), (204, 150), 26, skin)
    ctx.save()
    ctx.translate(52, 152)
    ctx.rotate(math.radians(-30 + club))
    ctx.rectangle(-8, -100, 16, 110)
    fill_stroke(ctx, (0.35, 0.30, 0.28), top=(0.5, 0.45, 0.4))
    for y in (-90, -60, -30):
        ellipse(ctx, 10, y, 4, 4)
        fill_stroke(ctx, STEEL, lw=1.5)
    ctx.restore()
    ellipse(ctx, 128, 62, 36, 34)
    fill_stroke(ctx, skin, top=shade(skin, 1.25))
    for side in (-1, 1):
        poly(ctx, [(128 + side * 18, 34), (128 + side * 30, 4), (128 + side * 30, 38)])
        fill_stroke(ctx, (0.95, 0.92, 0.80), lw=2)
    for x in (114, 140):
        ellipse(ctx, x, 58, 6, 5)
        ctx.set_source_rgb(1, 0.95, 0.4)
        ctx.fill()
    poly(ctx, [(110, 78), (146, 78), (140, 86), (116, 86)])
    fill_stroke(ctx, (0.95, 0.95, 0.9), lw=2)


def monk(ctx, frame):
    humanoid(ctx, frame, ("robe", (0.45, 0.40, 0.55)), "topknot", "staff", mask=True, scale=0.7)


def medic(ctx, frame):
    humanoid(ctx, frame, ("robe", (0.86, 0.90, 0.94)), "long_braid", "needles")


def lantern_keeper(ctx, frame):
    humanoid(ctx, frame, ("garb", (0.78, 0.52, 0.30)), "topknot", "staff")


# The enemy figures by what they show, with the words of the names a fighter drawn with one
# may carry and the creature parts (materials) only it leaves behind. Written beside the
# pictures as battle/figures.json, which the content checks hold the fighters to.
ENEMIES = {
    "wolf": (lambda c, f: wolf(c, f), "a grey wolf", ["Wolf", "Lurker"], ["white_fur"]),
    "boar": (lambda c, f: boar(c, f), "a tusked boar", ["Boar"], ["boar_bristle"]),
    "bandit": (lambda c, f: humanoid(c, f, ("vest", (0.35, 0.45, 0.55)), "wind_tossed_spikes", "sickle", hat=(0.75, 0.62, 0.35)),
               "a bandit in a straw hat", ["Bandit", "Raider", "Scout"], []),
    "ronin": (lambda c, f: humanoid(c, f, ("garb", (0.55, 0.45, 0.35)), "short_crop", "kunai", mask=True),
              "a masked ronin", ["Ronin", "Blade", "Wanderer"], []),
    "golem": (lambda c, f: golem(c, f), "a stone golem", ["Golem", "Warden", "Sentinel", "Guardian", "Titan"], []),
    "wraith": (lambda c, f: wraith(c, f), "a pale wraith", ["Wraith", "Stalker", "Shade"], []),
    "serpent": (lambda c, f: serpent(c, f), "a coiled serpent", ["Wyrm", "Serpent", "Tyrant"], []),
    "oni": (lambda c, f: oni(c, f), "a horned oni", ["Oni"], []),
    "monk": (lambda c, f: monk(c, f), "a masked monk", ["Monk", "Sage", "Herald"], []),
    "medic": (lambda c, f: medic(c, f), "a medic in a white robe", ["Clinic", "Medic"], []),
    "lantern_keeper": (lambda c, f: lantern_keeper(c, f), "a lantern keeper", ["Lantern"], []),
}


def write_enemies():
    out = PICTURES / "battle" / "fighters"
    figures = []
    for creature, (draw, shows, names, parts) in ENEMIES.items():
        for frame in FRAMES:
            save(enemy_frame(draw, frame), out / f"enemy_{creature}_{frame}.png")
        figures.append({"figure": f"pictures/battle/fighters/enemy_{creature}", "shows": shows, "names": names,
                        "parts": parts})
    (CONTENT / "battle" / "figures.json").write_text(json.dumps({"figures": figures}, indent=1) + "\n")


# ---------------------------------------------------------------- battle: backgrounds

BW, BH = 960, 540


def bands(ctx, y0, y1, top, bottom, steps=6):
    for i in range(steps):
        t = i / (steps - 1)
        ctx.rectangle(0, y0 + (y1 - y0) * i / steps, BW, (y1 - y0) / steps + 1)
        ctx.set_source_rgb(*[a + (b - a) * t for a, b in zip(top, bottom)])
        ctx.fill()


def tree(ctx, x, base, height, colour):
    ctx.rectangle(x - height * 0.04, base - height * 0.35, height * 0.08, height * 0.35)
    ctx.set_source_rgb(*shade(colour, 0.45))
    ctx.fill()
    for i in range(3):
        w = height * (0.34 - i * 0.08)
        y = base - height * (0.25 + i * 0.24)
        poly(ctx, [(x - w, y), (x, y - height * 0.4), (x + w, y)])
        ctx.set_source_rgb(*shade(colour, 1 + i * 0.08))
        ctx.fill()


def background_forest():
    surface, ctx = canvas(BW, BH)
    bands(ctx, 0, 330, (0.55, 0.75, 0.90), (0.85, 0.92, 0.88))
    for i, x in enumerate(range(-40, BW + 80, 70)):
        tree(ctx, x + (i % 3) * 13, 330, 220 + (i * 37) % 60, (0.42, 0.58, 0.48))
    bands(ctx, 330, BH, (0.45, 0.62, 0.32), (0.32, 0.46, 0.24), 5)
    for i, x in enumerate(range(-20, BW + 80, 150)):
        tree(ctx, x + (i % 2) * 40, 350, 270, (0.18, 0.38, 0.24))
    ellipse(ctx, BW / 2, 450, 380, 50)
    ctx.set_source_rgba(0.55, 0.45, 0.30, 0.55)
    ctx.fill()
    return surface


def background_river():
    surface, ctx = canvas(BW, BH)
    bands(ctx, 0, 260, (0.60, 0.78, 0.95), (0.90, 0.94, 0.96))
    poly(ctx, [(0, 260), (140, 170), (300, 230), (480, 150), (680, 240), (820, 180), (BW, 240), (BW, 280), (0, 280)])
    ctx.set_source_rgb(0.55, 0.65, 0.72)
    ctx.fill()
    bands(ctx, 270, 360, (0.40, 0.62, 0.30), (0.36, 0.56, 0.28), 3)
    poly(ctx, [(0, 330), (BW, 300), (BW, 400), (0, 420)])
    ctx.set_source_rgb(0.25, 0.52, 0.72)
    ctx.fill()
    for i in range(14):
        x, y = (i * 131) % BW, 330 + (i * 37) % 70
        ctx.move_to(x, y)
        ctx.line_to(x + 60, y - 2)
        ctx.set_source_rgba(0.85, 0.95, 1.0, 0.7)
        ctx.set_line_width(3)
        ctx.stroke()
    bands(ctx, 400, BH, (0.62, 0.58, 0.45), (0.50, 0.46, 0.36), 4)
    for i in range(9):
        ellipse(ctx, 60 + i * 110, 430 + (i * 29) % 60, 26, 12)
        ctx.set_source_rgb(0.55, 0.53, 0.50)
        ctx.fill()
    return surface


def background_village_gate():
    surface, ctx = canvas(BW, BH)
    bands(ctx, 0, 320, (0.95, 0.70, 0.50), (0.98, 0.88, 0.70))
    for x in range(0, BW, 120):
        tree(ctx, x + 40, 320, 160, (0.40, 0.50, 0.40))
    ctx.rectangle(0, 230, BW, 90)
    ctx.set_source_rgb(0.62, 0.48, 0.34)
    ctx.fill()
    ctx.rectangle(0, 222, BW, 12)
    ctx.set_source_rgb(0.32, 0.28, 0.30)
    ctx.fill()
    for x in range(0, BW, 48):
        ctx.rectangle(x, 234, 4, 86)
        ctx.set_source_rgb(0.50, 0.38, 0.26)
        ctx.fill()
    red = (0.72, 0.18, 0.14)
    for x in (340, 600):
        ctx.rectangle(x, 110, 26, 230)
        ctx.set_source_rgb(*red)
        ctx.fill()
    poly(ctx, [(290, 100), (676, 100), (700, 82), (266, 82)])
    ctx.set_source_rgb(0.22, 0.18, 0.18)
    ctx.fill()
    ctx.rectangle(310, 134, 346, 18)
    ctx.set_source_rgb(*red)
    ctx.fill()
    ctx.rectangle(450, 104, 66, 46)
    ctx.set_source_rgb(0.92, 0.86, 0.70)
    ctx.fill()
    bands(ctx, 320, BH, (0.70, 0.60, 0.42), (0.56, 0.46, 0.32), 5)
    poly(ctx, [(420, 320), (546, 320), (760, BH), (200, BH)])
    ctx.set_source_rgba(0.82, 0.74, 0.56, 0.8)
    ctx.fill()
    return surface


# ---------------------------------------------------------------- village: the square

def house(ctx, x, base, w, h, wall, roof):
    ctx.rectangle(x - w / 2, base - h, w, h)
    ctx.set_source_rgb(*wall)
    ctx.fill()
    poly(ctx, [(x - w / 2 - 18, base - h + 4), (x, base - h - w * 0.42), (x + w / 2 + 18, base - h + 4)])
    ctx.set_source_rgb(*roof)
    ctx.fill()
    for i in range(2):
        ctx.rectangle(x - w / 2 + 14 + i * (w - 46), base - h * 0.7, 18, 16)
        ctx.set_source_rgb(0.98, 0.86, 0.55)
        ctx.fill()
    ctx.rectangle(x - 11, base - h * 0.45, 22, h * 0.45)
    ctx.set_source_rgb(*shade(wall, 0.55))
    ctx.fill()


def background_village_square():
    surface, ctx = canvas(BW, BH)
    bands(ctx, 0, 300, (0.50, 0.70, 0.90), (0.96, 0.84, 0.66))
    # Mountains behind the village, then the Kage's tower in the middle.
    poly(ctx, [(0, 250), (120, 150), (230, 230), (380, 120), (520, 220), (690, 130), (820, 210), (BW, 160),
               (BW, 300), (0, 300)])
    ctx.set_source_rgb(0.58, 0.62, 0.70)
    ctx.fill()
    for x in range(-20, BW + 60, 90):
        tree(ctx, x, 300, 120 + (x * 7) % 40, (0.36, 0.52, 0.40))
    ctx.rectangle(430, 120, 100, 190)
    ctx.set_source_rgb(0.78, 0.36, 0.26)
    ctx.fill()
    poly(ctx, [(400, 128), (480, 66), (560, 128)])
    ctx.set_source_rgb(0.26, 0.20, 0.22)
    ctx.fill()
    ellipse(ctx, 480, 170, 26, 26)
    ctx.set_source_rgb(0.96, 0.88, 0.66)
    ctx.fill()
    bands(ctx, 300, BH, (0.74, 0.64, 0.46), (0.58, 0.48, 0.34), 5)
    for x, h, wall, roof in ((90, 110, (0.86, 0.78, 0.62), (0.42, 0.24, 0.20)),
                             (250, 90, (0.80, 0.72, 0.58), (0.30, 0.32, 0.40)),
                             (700, 100, (0.84, 0.76, 0.60), (0.45, 0.26, 0.22)),
                             (870, 120, (0.78, 0.70, 0.56), (0.30, 0.30, 0.36))):
        house(ctx, x, 330, 130, h, wall, roof)
    ellipse(ctx, BW / 2, 450, 330, 70)
    ctx.set_source_rgba(0.86, 0.78, 0.60, 0.8)
    ctx.fill()
    for i in range(10):
        ellipse(ctx, 40 + i * 98, 360 + (i * 53) % 150, 18, 8)
        ctx.set_source_rgba(0.50, 0.42, 0.32, 0.7)
        ctx.fill()
    return surface


def write_village():
    save(background_village_square(), PICTURES / "village" / "village_square.png")


# The tower's halls: one stone hall, lit and tinted differently on each of its six levels.
TOWER_HALLS = [
    ("tower_hall_ember", (0.36, 0.22, 0.18), (1.00, 0.62, 0.28)),
    ("tower_hall_jade", (0.18, 0.30, 0.26), (0.55, 0.95, 0.70)),
    ("tower_hall_dusk", (0.26, 0.20, 0.34), (0.85, 0.62, 1.00)),
    ("tower_hall_frost", (0.22, 0.28, 0.36), (0.70, 0.88, 1.00)),
    ("tower_hall_sand", (0.38, 0.32, 0.22), (1.00, 0.86, 0.50)),
    ("tower_hall_blood", (0.30, 0.12, 0.14), (1.00, 0.40, 0.35)),
]


def background_tower_hall(stone, light):
    surface, ctx = canvas(BW, BH)
    bands(ctx, 0, 360, shade(stone, 0.55), shade(stone, 1.0))
    # Pillars with their lanterns between them.
    for i, x in enumerate(range(60, BW, 210)):
        ctx.rectangle(x - 34, 40, 68, 330)
        ctx.set_source_rgb(*shade(stone, 1.35))
        ctx.fill()
        ctx.rectangle(x - 46, 30, 92, 26)
        ctx.set_source_rgb(*shade(stone, 1.6))
        ctx.fill()
        if i < 4:
            lx = x + 105
            g = cairo.RadialGradient(lx, 150, 0, lx, 150, 110)
            g.add_color_stop_rgba(0, *light, 0.55)
            g.add_color_stop_rgba(1, *light, 0)
            ctx.set_source(g)
            ctx.arc(lx, 150, 110, 0, 2 * math.pi)
            ctx.fill()
            ellipse(ctx, lx, 150, 20, 28)
            ctx.set_source_rgb(*light)
            ctx.fill()
    # A banner over the middle and the tiled floor.
    poly(ctx, [(BW / 2 - 60, 0), (BW / 2 + 60, 0), (BW / 2 + 60, 200), (BW / 2, 240), (BW / 2 - 60, 200)])
    ctx.set_source_rgb(*shade(light, 0.6))
    ctx.fill()
    bands(ctx, 360, BH, shade(stone, 1.2), shade(stone, 0.7), 5)
    for k in range(9):
        y = 360 + k * k * 2.6
        ctx.rectangle(0, y, BW, 2)
        ctx.set_source_rgba(0, 0, 0, 0.25)
        ctx.fill()
    for x in range(-400, BW + 400, 120):
        ctx.move_to(BW / 2 + (x - BW / 2) * 0.35, 360)
        ctx.line_to(x, BH)
        ctx.set_source_rgba(0, 0, 0, 0.22)
        ctx.set_line_width(2)
        ctx.stroke()
    return surface


def write_tower_backgrounds():
    out = PICTURES / "battle" / "backgrounds"
    for name, stone, light in TOWER_HALLS:
        save(background_tower_hall(stone, light), out / f"{name}.png")


def write_backgrounds():
    out = PICTURES / "battle" / "backgrounds"
    save(background_forest(), out / "forest.png")
    save(background_river(), out / "river.png")
    save(background_village_gate(), out / "village_gate.png")
    write_tower_backgrounds()


# ---------------------------------------------------------------- jutsu objects

ELEMENT_COLOURS = {
    "fire": ((1.00, 0.85, 0.30), (0.95, 0.35, 0.10)),
    "water": ((0.70, 0.90, 1.00), (0.15, 0.45, 0.90)),
    "lightning": ((1.00, 1.00, 0.75), (0.55, 0.55, 1.00)),
    "earth": ((0.85, 0.72, 0.50), (0.45, 0.32, 0.20)),
    "wind": ((0.90, 1.00, 0.90), (0.45, 0.80, 0.55)),
    "genjutsu": ((0.95, 0.75, 1.00), (0.50, 0.20, 0.70)),
    "taijutsu": ((1.00, 0.95, 0.85), (0.80, 0.55, 0.30)),
}


def glow(ctx, cx, cy, r, inner, outer, alpha=1.0):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    g.add_color_stop_rgba(0, *inner, alpha)
    g.add_color_stop_rgba(0.55, *outer, alpha * 0.85)
    g.add_color_stop_rgba(1, *outer, 0)
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()


def jutsu_frame(school, k, size=128):
    """One of three frames of a school's object; k shifts the flicker."""
    surface, ctx = canvas(size, size)
    inner, outer = ELEMENT_COLOURS.get(school, ELEMENT_COLOURS["genjutsu"])
    c = size / 2
    r = size * (0.34 + 0.04 * k)
    glow(ctx, c, c, r, inner, outer)
    ctx.set_line_width(4)
    if school == "fire":
        for i in range(5):
            a = i * 2 * math.pi / 5 + k * 0.4
            ctx.move_to(c + math.cos(a) * r * 0.3, c + math.sin(a) * r * 0.3)
            ctx.line_to(c + math.cos(a + 0.3) * r * 1.1, c + math.sin(a + 0.3) * r * 1.1 - 8)
        ctx.set_source_rgba(*outer, 0.9)
        ctx.stroke()
    elif school == "water":
        for i in range(3):
            ctx.arc(c, c, r * (0.4 + 0.2 * i) + 3 * k, 0, 2 * math.pi)
            ctx.set_source_rgba(*inner, 0.7 - 0.2 * i)
            ctx.stroke()
    elif school == "lightning":
        pts = [(c - r, c - r * 0.2), (c - r * 0.3, c - r * 0.1 + 6 * k), (c - r * 0.1, c - r * 0.6),
               (c + r * 0.3, c + r * 0.1 - 6 * k), (c + r * 0.1, c + r * 0.4), (c + r, c + r * 0.2)]
        poly(ctx, pts, close=False)
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.set_line_width(6)
        ctx.stroke()
    elif school == "earth":
        for i in range(4):
            a = i * math.pi / 2 + k * 0.3
            x, y = c + math.cos(a) * r * 0.5, c + math.sin(a) * r * 0.5
            poly(ctx, [(x - 12, y + 10), (x - 4, y - 14), (x + 12, y - 6), (x + 10, y + 12)])
            fill_stroke(ctx, shade(outer, 1.2), lw=2.5)
    elif school == "wind":
        for i in range(3):
            ctx.arc(c, c, r * (0.3 + 0.25 * i), k + i, k + i + math.pi * 1.2)
            ctx.set_source_rgba(*inner, 0.85)
            ctx.stroke()
    elif school == "taijutsu":
        for i in range(6):
            a = i * math.pi / 3 + k * 0.2
            ctx.move_to(c + math.cos(a) * r * 0.2, c + math.sin(a) * r * 0.2)
            ctx.line_to(c + math.cos(a) * r, c + math.sin(a) * r)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.stroke()
    else:
        ellipse(ctx, c, c, r * 0.7, r * 0.35)
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.fill()
        ctx.arc(c, c, r * (0.22 + 0.04 * k), 0, 2 * math.pi)
        ctx.set_source_rgba(*outer, 1)
        ctx.fill()
    return surface


def guardian_frame(school, k, size=128):
    """One of three frames of a Titan form: a towering armoured spirit in its element's light,
    raising its blade over three frames (k), drawn half see-through over a glow."""
    surface, ctx = canvas(size, size)
    inner, outer = ELEMENT_COLOURS.get(school, ELEMENT_COLOURS["genjutsu"])
    c = size / 2
    glow(ctx, c, size * 0.55, size * (0.46 + 0.02 * k), inner, outer, alpha=0.55)
    body = (*shade(outer, 1.1), 0.82)
    rim = (*inner, 0.95)
    # Flame-like lower body that fades into the glow.
    poly(ctx, [(c - 30, size * 0.50), (c + 30, size * 0.50), (c + 20, size * 0.80), (c + 8, size * 0.94),
               (c, size * 0.84), (c - 8, size * 0.94), (c - 20, size * 0.80)])
    ctx.set_source_rgba(*body)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rim)
    ctx.set_line_width(2.5)
    ctx.stroke()
    # Shoulder plates and chest.
    poly(ctx, [(c - 42, size * 0.36), (c - 16, size * 0.28), (c + 16, size * 0.28), (c + 42, size * 0.36),
               (c + 30, size * 0.52), (c - 30, size * 0.52)])
    ctx.set_source_rgba(*body)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rim)
    ctx.stroke()
    # Horned helmet with two bright eyes.
    ellipse(ctx, c, size * 0.22, 13, 15)
    ctx.set_source_rgba(*body)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rim)
    ctx.stroke()
    for side in (-1, 1):
        poly(ctx, [(c + side * 9, size * 0.14), (c + side * 24, size * 0.02), (c + side * 14, size * 0.16)])
        ctx.set_source_rgba(*rim)
        ctx.fill()
        ellipse(ctx, c + side * 5, size * 0.22, 3, 2)
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.fill()
    # The sword arm: the blade swings from raised (k = 0) to struck down (k = 2).
    angle = math.radians(-60 + 50 * k)
    hx, hy = c + 30, size * 0.40
    ctx.move_to(c + 22, size * 0.36)
    ctx.line_to(hx, hy)
    ctx.set_source_rgba(*body)
    ctx.set_line_width(12)
    ctx.stroke()
    tip = (hx + math.cos(angle) * 40, hy + math.sin(angle) * 40)
    ctx.move_to(hx, hy)
    ctx.line_to(*tip)
    ctx.set_source_rgba(*inner, 0.95)
    ctx.set_line_width(7)
    ctx.stroke()
    ctx.move_to(hx, hy)
    ctx.line_to(*tip)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(2.5)
    ctx.stroke()
    return surface


def titan_mode_icon(size=32):
    """The effect bar's Titan Mode mark: a horned guardian helmet in gold on deep violet."""
    surface, ctx = canvas(size, size)
    ctx.rectangle(1, 1, size - 2, size - 2)
    ctx.set_source_rgb(0.26, 0.12, 0.38)
    ctx.fill_preserve()
    ctx.set_source_rgb(0.12, 0.06, 0.18)
    ctx.set_line_width(2)
    ctx.stroke()
    c = size / 2
    gold = (0.98, 0.80, 0.30)
    for side in (-1, 1):
        poly(ctx, [(c + side * 4, 11), (c + side * 12, 4), (c + side * 8, 13)])
        ctx.set_source_rgb(*gold)
        ctx.fill()
    ellipse(ctx, c, 17, 8, 9)
    ctx.set_source_rgb(*gold)
    ctx.fill()
    ctx.rectangle(c - 6, 15, 12, 3)
    ctx.set_source_rgb(0.26, 0.12, 0.38)
    ctx.fill()
    poly(ctx, [(c - 10, 27), (c + 10, 27), (c + 7, 23), (c - 7, 23)])
    ctx.set_source_rgb(*shade(gold, 0.8))
    ctx.fill()
    return surface


def write_titan_mode_icon():
    save(titan_mode_icon(), PICTURES / "catalogue" / "effects" / "titanmode.png")


def caster_animations():
    """The caster's side of a cast: the clip named by a jutsu's animationName, with the
    frame of the fighter it shows and the keyframes the fighter answers."""
    return {
        "cast": {"frame": "cast", "length": 0.8, "events": [{"time": 0.3, "function": "SpawnJutsu"}]},
        "cast_charge": {"frame": "cast", "length": 1.2,
                        "events": [{"time": 0.2, "function": "SpawnJutsu"},
                                   {"time": 0.9, "function": "NextJutsuState"}]},
        "cast_channel": {"frame": "cast", "length": 1.8,
                         "events": [{"time": 0.2, "function": "SpawnJutsu"},
                                    {"time": 0.8, "function": "NextJutsuState"},
                                    {"time": 1.4, "function": "NextJutsuState"}]},
        "kick": {"frame": "attack", "length": 0.7, "events": [{"time": 0.35, "function": "InflictTaijutsuDamage"}]},
        "flurry": {"frame": "attack", "length": 0.9, "events": [{"time": 0.5, "function": "InflictTaijutsuDamage"}]},
        "guardian_slash": {"frame": "cast", "length": 1.0, "events": [{"time": 0.3, "function": "SpawnJutsu"}]},
        "guardian_wave": {"frame": "cast", "length": 1.0, "events": [{"time": 0.3, "function": "SpawnJutsu"}]},
    }


def jutsu_visual(jutsu, pictures):
    """The object template of one jutsu: how it is placed and its states, whose keyframes
    hit (InflictDamage), apply the effects of a jutsu without damage (AddEffects 1) and end
    the object (Destroy) after the caster's animation has moved it to its last state."""
    school = jutsu["id"].split("-")[0]
    frames = [f"pictures/battle/jutsu/{pictures}_{k}.png" for k in range(3)]
    damage = jutsu.get("maxDamage", 0) > 0
    anim = jutsu.get("animationName", "cast")
    steps = {"cast": 1, "cast_charge": 2, "cast_channel": 3}.get(anim, 1)
    hit = {"time": 0.4, "function": "InflictDamage"} if damage else \
        {"time": 0.5, "function": "AddEffects", "intParameter": 1}
    end = {"time": 0.8, "function": "Destroy"}
    v = {"template": jutsu["assetRef"], "jutsu": jutsu["id"], "noFlip": False, "width": 1.6, "height": 1.6,
         "sprite": frames[0]}
    if school == "taijutsu":
        # The caster's own animation lands the blow on the loaded asset: nothing is placed.
        v.update({"placement": "none", "states": []})
        return v
    if not damage:
        v.update({"placement": "stick", "stick": {"stickTo": "Hip", "offset": [0, 0.4],
                                                  "forceIdentityRotation": True, "destroyOnDisable": False},
                  "randomSprite": {"sprites": frames, "frequency": 0.12, "randomFrequency": True,
                                   "randomFrequencyDelay": 0.2}})
    elif jutsu.get("isDamageAoe") or steps == 3:
        v.update({"placement": "spawn", "spawn": {"offset": [0, 0.6], "spawnToSelf": False, "forceMidSpawn": True},
                  "width": 3.2, "height": 3.2})
    elif steps == 2:
        v.update({"placement": "spawn", "spawn": {"offset": [0, 0.9], "spawnToSelf": False, "forceMidSpawn": False}})
    else:
        v.update({"placement": "move", "move": {"startOffset": [0.2, 0], "offset": [0, 1.1], "dur": 0.35,
                                                "destroyOnFinish": False}})
    waiting = [{"name": f"State{i + 1}", "length": 0.36, "loop": True,
                "frames": [{"time": 0.12 * k, "sprite": frames[(k + i) % 3]} for k in range(3)], "events": []}
               for i in range(steps - 1)]
    last = {"name": f"State{steps}", "length": 0.8, "loop": False,
            "frames": [{"time": 0.0, "sprite": frames[0]}, {"time": 0.3, "sprite": frames[1]},
                       {"time": 0.6, "sprite": frames[2]}], "events": [hit, end]}
    v["states"] = waiting + [last]
    return v


def write_text_icons():
    """The icons beside floating battle texts: crit star, effective arrow up, weak arrow down,
    drawn white so the text's tint colours them."""
    out = PICTURES / "battle" / "texts"
    size = 64
    c = size / 2
    surface, ctx = canvas(size, size)
    pts = []
    for i in range(10):
        r = 28 if i % 2 == 0 else 12
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    poly(ctx, pts)
    fill_stroke(ctx, (1, 1, 1), lw=3)
    save(surface, out / "icon_crit.png")
    for name, up in (("icon_effective", True), ("icon_weak", False)):
        surface, ctx = canvas(size, size)
        s = -1 if up else 1
        poly(ctx, [(c, c + s * 28), (c + 24, c - s * 2), (c + 10, c - s * 2), (c + 10, c - s * 28),
                   (c - 10, c - s * 28), (c - 10, c - s * 2), (c - 24, c - s * 2)])
        fill_stroke(ctx, (1, 1, 1), lw=3)
        save(surface, out / f"{name}.png")


# The jutsu the promotion exams teach, drawn as their school's frame.
EXAM_JUTSU_ICONS = {"genjutsu-437": 1, "taijutsu-710": 2}


def write_jutsu_visuals():
    catalogue_path = CONTENT / "catalogues" / "jutsu.json"
    entries = json.loads(catalogue_path.read_text())["entries"]
    jutsus = [e for e in entries if e.get("kind") == "Jutsu"]
    jutsus += [e["jutsu"] for e in entries if e.get("kind") == "Susanoo"]
    # The divisions' special class jutsu live in the resource lists.
    resources = json.loads((CONTENT / "catalogues" / "resources.json").read_text())["entries"]
    for r in resources:
        if r.get("id") == "divisions":
            jutsus += [v["jutsu"] for v in r["values"]]
    out = PICTURES / "battle" / "jutsu"
    visuals = []
    for j in jutsus:
        school = j["id"].split("-")[0]
        if j.get("susanooType") == "Active":
            school = "fire" if "ember" in j["assetRef"] else "water"
        pictures = j["id"].replace("-", "_")
        frame = guardian_frame if j.get("susanooType") == "Active" else jutsu_frame
        for k in range(3):
            save(frame(school, k), out / f"{pictures}_{k}.png")
        visuals.append(jutsu_visual(j, pictures))
        if j["id"] in ("genjutsu-2001", "genjutsu-2002", "genjutsu-2003", "genjutsu-2004"):
            save(jutsu_frame("genjutsu", int(j["id"][-1])), PICTURES / "catalogue" / "jutsu" / f"{pictures}.png")
        if j["id"] in EXAM_JUTSU_ICONS:
            save(jutsu_frame(school, EXAM_JUTSU_ICONS[j["id"]]), PICTURES / "catalogue" / "jutsu" / f"{pictures}.png")
    doc = {"visuals": visuals, "casterAnimations": caster_animations()}
    (CONTENT / "battle" / "jutsu_visuals.json").write_text(json.dumps(doc, indent=1) + "\n")


def write_target_pointer():
    """The pointer over the aimed fighter: a downward arrow drawn white with a dark rim, so
    the pointer's tint colours it."""
    size = 96
    surface, ctx = canvas(size, size)
    poly(ctx, [(14, 18), (82, 18), (48, 84)])
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill_preserve()
    ctx.set_line_width(6)
    ctx.set_source_rgba(0.16, 0.13, 0.13, 1)
    ctx.stroke()
    save(surface, PICTURES / "battle" / "target_pointer.png")


# ---------------------------------------------------------------- catalogue: hunts and mercenaries

# The catalogue's pictures of the hunting house's bosses, the tavern's mercenaries and the
# challenges' enemies are the idle frame of the fighter they stand for, tinted as the battle
# tints it (catalogue picture, the fighter's template).
FIGHTER_PICTURES = (
    ("bosses/marsh_wyrm", "objects/bosses/marsh_wyrm"),
    ("bosses/hollow_monk", "objects/bosses/hollow_monk"),
    ("bosses/elder_golem", "objects/bosses/elder_golem"),
    ("bosses/crimson_oni", "objects/bosses/crimson_oni"),
    ("allies/kaseth", "objects/allies/ronin_kaseth"),
    ("allies/yuvenne", "objects/allies/medic_yuvenne"),
    ("allies/tobren", "objects/allies/lantern_tobren"),
    ("enemies/terrace_boar", "objects/enemies/terrace_boar"),
    ("enemies/river_bandit", "objects/enemies/river_bandit"),
    ("enemies/lighthouse_wraith", "objects/enemies/lighthouse_wraith"),
)


def write_hunt_pictures():
    out = PICTURES / "catalogue"
    fighters = {f["template"]: f for f in json.loads((CONTENT / "battle" / "fighters.json").read_text())["fighters"]}
    for name, template in FIGHTER_PICTURES:
        fighter = fighters[template]
        creature = fighter["figure"].removeprefix("pictures/battle/fighters/enemy_")
        surface = enemy_frame(ENEMIES[creature][0], "idle")
        if fighter.get("tint", "#FFFFFF").upper() != "#FFFFFF":
            surface = tinted_copy(surface, hex_rgb(fighter["tint"]))
        if name.startswith("bosses/"):
            save(surface, out / f"{name}_icon.png")
            save(surface, out / f"{name}_full.png")
        else:
            save(surface, out / f"{name}.png")


def write_map_nodes():
    """The node map's icons: the pagoda at the start of a route, a camp tent, a minor enemy
    (a red oni mask), a shrine gate and a treasure chest, on round badges."""
    out = PICTURES / "catalogue" / "misc"
    size = 128

    def badge(ctx, colour):
        ellipse(ctx, 64, 64, 58, 58)
        fill_stroke(ctx, colour, lw=5)

    surface, ctx = canvas(size, size)
    badge(ctx, (0.86, 0.78, 0.58))
    for i, (w, y) in enumerate(((92, 52), (74, 74), (56, 96))):
        poly(ctx, [(64 - w / 2, y), (64 + w / 2, y), (64 + w / 2 - 12, y - 14), (64 - w / 2 + 12, y - 14)])
        fill_stroke(ctx, (0.72, 0.18, 0.14), lw=3)
        ctx.rectangle(64 - w / 2 + 16, y, w - 32, 10 if i < 2 else 12)
        fill_stroke(ctx, (0.30, 0.22, 0.18), lw=2)
    poly(ctx, [(64, 20), (70, 38), (58, 38)])
    fill_stroke(ctx, (0.96, 0.76, 0.26), lw=2)
    save(surface, out / "node_pagoda.png")

    surface, ctx = canvas(size, size)
    badge(ctx, (0.50, 0.66, 0.42))
    poly(ctx, [(64, 24), (108, 96), (20, 96)])
    fill_stroke(ctx, (0.86, 0.62, 0.30), lw=4)
    poly(ctx, [(64, 48), (80, 96), (48, 96)])
    fill_stroke(ctx, (0.30, 0.20, 0.14), lw=3)
    save(surface, out / "node_tent.png")

    surface, ctx = canvas(size, size)
    badge(ctx, (0.36, 0.34, 0.40))
    ellipse(ctx, 64, 68, 36, 40)
    fill_stroke(ctx, (0.80, 0.22, 0.18), lw=4)
    for x in (50, 78):
        poly(ctx, [(x - 10, 58), (x + 10, 58), (x, 68)])
        fill_stroke(ctx, (0.98, 0.90, 0.40), lw=2)
    poly(ctx, [(40, 34), (46, 16), (52, 32)])
    fill_stroke(ctx, (0.95, 0.93, 0.88), lw=2)
    poly(ctx, [(76, 32), (82, 16), (88, 34)])
    fill_stroke(ctx, (0.95, 0.93, 0.88), lw=2)
    ctx.rectangle(48, 86, 32, 8)
    fill_stroke(ctx, (0.95, 0.93, 0.88), lw=2)
    save(surface, out / "node_enemy.png")

    surface, ctx = canvas(size, size)
    badge(ctx, (0.62, 0.74, 0.86))
    ctx.rectangle(22, 30, 84, 12)
    fill_stroke(ctx, (0.84, 0.20, 0.14), lw=3)
    ctx.rectangle(30, 50, 68, 9)
    fill_stroke(ctx, (0.84, 0.20, 0.14), lw=3)
    for x in (38, 82):
        ctx.rectangle(x - 5, 42, 10, 62)
        fill_stroke(ctx, (0.84, 0.20, 0.14), lw=3)
    save(surface, out / "node_shrine.png")

    surface, ctx = canvas(size, size)
    badge(ctx, (0.40, 0.30, 0.50))
    ctx.rectangle(26, 58, 76, 42)
    fill_stroke(ctx, (0.62, 0.40, 0.20), lw=4)
    poly(ctx, [(26, 58), (102, 58), (96, 36), (32, 36)])
    fill_stroke(ctx, (0.72, 0.48, 0.24), lw=4)
    ctx.rectangle(58, 52, 12, 16)
    fill_stroke(ctx, (0.96, 0.76, 0.26), lw=2)
    save(surface, out / "node_chest.png")


# ---------------------------------------------------------------- catalogue: item, drop and portrait icons

ICON = 128
# The badge behind an icon, by the catalogue folder it serves (items, drops, people).
BADGES = {"weapons": (0.30, 0.32, 0.40), "clothing": (0.36, 0.30, 0.40), "hair": (0.62, 0.74, 0.82),
          "back": (0.34, 0.40, 0.32), "accessories": (0.42, 0.30, 0.34), "consumables": (0.28, 0.38, 0.44),
          "materials": (0.40, 0.34, 0.28), "portraits": (0.62, 0.70, 0.78), "scenes": (0.50, 0.62, 0.74),
          "rewards": (0.30, 0.28, 0.34)}
WEAPON_BADGES = [BADGES["weapons"], (0.52, 0.22, 0.20), (0.20, 0.44, 0.28), (0.56, 0.44, 0.14)]


def ink_box(surface):
    """The bounding box of the picture's visible pixels."""
    w, h = surface.get_width(), surface.get_height()
    data = surface.get_data()
    stride = surface.get_stride()
    xs, ys = [], []
    for y in range(0, h, 2):
        row = y * stride
        for x in range(0, w, 2):
            if data[row + x * 4 + 3] > 24:
                xs.append(x)
                ys.append(y)
    if not xs:
        return 0, 0, w, h
    return min(xs), min(ys), max(xs) + 2, max(ys) + 2


def icon_from(surface, folder, margin=14, square=False, badge=None):
    """The picture fitted into a round badge of its folder's colour (or of `badge`)."""
    out, ctx = canvas(ICON, ICON)
    if square:
        ctx.rectangle(4, 4, ICON - 8, ICON - 8)
    else:
        ellipse(ctx, ICON / 2, ICON / 2, ICON / 2 - 4, ICON / 2 - 4)
    colour = badge or BADGES[folder]
    fill_stroke(ctx, colour, lw=4, top=shade(colour, 1.25))
    x0, y0, x1, y1 = ink_box(surface)
    scale = min((ICON - 2 * margin) / (x1 - x0), (ICON - 2 * margin) / (y1 - y0))
    ctx.translate(ICON / 2, ICON / 2)
    ctx.scale(scale, scale)
    ctx.translate(-(x0 + x1) / 2, -(y0 + y1) / 2)
    ctx.set_source_surface(surface)
    ctx.paint()
    return out


def drawn(draw, w=256, h=256):
    surface, ctx = canvas(w, h)
    draw(ctx)
    return surface


def icon_name(item):
    return pathlib.PurePosixPath(item["icon"]).name


def bottle(ctx, liquid, shape="round"):
    if shape == "round":
        ellipse(ctx, 128, 160, 70, 70)
    elif shape == "tall":
        smooth(ctx, [(88, 90), (168, 90), (178, 220), (78, 220)])
    else:
        smooth(ctx, [(70, 120), (186, 120), (170, 220), (86, 220)])
    fill_stroke(ctx, (0.86, 0.92, 0.96), lw=5, top=(0.96, 0.98, 1.0))
    ellipse(ctx, 128, 178 if shape == "round" else 186, 56, 40)
    ctx.set_source_rgba(*liquid, 0.95)
    ctx.fill()
    ctx.rectangle(106, 52, 44, 44)
    fill_stroke(ctx, (0.86, 0.92, 0.96), lw=5)
    ctx.rectangle(100, 34, 56, 24)
    fill_stroke(ctx, WOOD, lw=4)
    ellipse(ctx, 100, 140, 10, 22, math.radians(20))
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.fill()


def consumable_picture(item):
    name = item["swfName"] if "swfName" in item else icon_name(item)
    def draw(ctx):
        if "salve" in name:
            ellipse(ctx, 128, 170, 90, 44)
            fill_stroke(ctx, (0.80, 0.62, 0.40), lw=5)
            ctx.rectangle(38, 110, 180, 60)
            fill_stroke(ctx, (0.86, 0.70, 0.46), lw=5)
            ellipse(ctx, 128, 110, 90, 36)
            fill_stroke(ctx, (0.55, 0.85, 0.55), lw=5, top=(0.75, 0.95, 0.70))
            poly(ctx, [(118, 104), (138, 104), (138, 84), (118, 84)])
            fill_stroke(ctx, (0.95, 0.25, 0.25), lw=3)
        elif "tea" in name:
            smooth(ctx, [(50, 110), (206, 110), (184, 214), (72, 214)])
            fill_stroke(ctx, (0.92, 0.90, 0.84), lw=5)
            ellipse(ctx, 128, 110, 78, 20)
            fill_stroke(ctx, (0.45, 0.72, 0.95), lw=4)
            for x in (100, 128, 156):
                ctx.move_to(x, 86)
                ctx.curve_to(x - 14, 66, x + 14, 50, x, 28)
                ctx.set_source_rgba(1, 1, 1, 0.8)
                ctx.set_line_width(6)
                ctx.stroke()
        elif "broth" in name:
            ellipse(ctx, 128, 150, 100, 64)
            fill_stroke(ctx, (0.72, 0.22, 0.18), lw=5)
            ellipse(ctx, 128, 128, 100, 34)
            fill_stroke(ctx, (0.90, 0.66, 0.30), lw=5)
            for x, y in ((96, 124), (140, 120), (160, 134)):
                ellipse(ctx, x, y, 12, 8)
                fill_stroke(ctx, (0.45, 0.70, 0.30), lw=2)
            for x in (80, 180):
                ctx.move_to(x, 40)
                ctx.line_to(x + 30, 140)
                ctx.set_source_rgb(*WOOD)
                ctx.set_line_width(8)
                ctx.stroke()
        elif "biscuit" in name:
            ctx.save()
            ctx.translate(128, 140)
            ctx.rotate(math.radians(-20))
            for x in (-62, 62):
                for y in (-26, 26):
                    ellipse(ctx, x, y, 34, 34)
                    fill_stroke(ctx, (0.86, 0.62, 0.34), lw=5)
            ctx.rectangle(-62, -30, 124, 60)
            ctx.set_source_rgb(0.86, 0.62, 0.34)
            ctx.fill()
            ctx.move_to(-62, -30)
            ctx.line_to(62, -30)
            ctx.move_to(-62, 30)
            ctx.line_to(62, 30)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(5)
            ctx.stroke()
            ctx.restore()
        elif "tonic" in name:
            bottle(ctx, (0.85, 0.85, 0.95), "tall")
        elif "elixir" in name:
            bottle(ctx, (0.30, 0.55, 0.95), "round")
        else:
            bottle(ctx, (0.90, 0.25, 0.30), "flask")
    return drawn(draw)


def accessory_picture(item):
    name = icon_name(item)
    def draw(ctx):
        if "ring" in name:
            ellipse(ctx, 128, 140, 70, 70)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(30)
            ctx.stroke_preserve()
            ctx.set_source_rgb(0.55, 0.40, 0.26)
            ctx.set_line_width(22)
            ctx.stroke()
            ellipse(ctx, 128, 68, 22, 22)
            fill_stroke(ctx, (0.40, 0.75, 0.45), lw=4)
        elif "bracelet" in name:
            for i in range(12):
                a = math.radians(i * 30)
                ellipse(ctx, 128 + math.cos(a) * 72, 128 + math.sin(a) * 72, 14, 14)
                fill_stroke(ctx, (0.86, 0.88, 0.96), lw=3)
            ellipse(ctx, 128, 200, 22, 22)
            fill_stroke(ctx, (0.96, 0.94, 0.70), lw=4)
        elif "anklet" in name:
            ellipse(ctx, 128, 110, 80, 40)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(14)
            ctx.stroke_preserve()
            ctx.set_source_rgb(0.80, 0.50, 0.30)
            ctx.set_line_width(8)
            ctx.stroke()
            for x in (90, 128, 166):
                ellipse(ctx, x, 168, 20, 20)
                fill_stroke(ctx, GOLD, lw=4)
                ctx.move_to(x - 8, 174)
                ctx.line_to(x + 8, 174)
                ctx.set_source_rgb(*OUTLINE)
                ctx.stroke()
        else:
            ctx.save()
            ctx.translate(128, 128)
            ctx.rotate(math.radians(-35))
            ctx.rectangle(-18, -100, 36, 200)
            fill_stroke(ctx, (0.62, 0.72, 0.40), lw=5, top=(0.78, 0.86, 0.52))
            for y in (-60, -20, 20, 60):
                ellipse(ctx, 0, y, 7, 7)
                ctx.set_source_rgb(*OUTLINE)
                ctx.fill()
            ctx.restore()
            ctx.move_to(70, 70)
            ctx.curve_to(40, 120, 60, 170, 40, 220)
            ctx.set_source_rgb(0.85, 0.25, 0.25)
            ctx.set_line_width(6)
            ctx.stroke()
    return drawn(draw)


SCROLL_COLOURS = {"fire": (0.88, 0.34, 0.20), "water": (0.22, 0.50, 0.88), "earth": (0.58, 0.42, 0.24),
                  "lightning": (0.92, 0.82, 0.25), "wind": (0.40, 0.78, 0.52), "taijutsu": (0.86, 0.58, 0.30),
                  "genjutsu": (0.60, 0.38, 0.80)}


def material_picture(item):
    mid = item["id"]
    def draw(ctx):
        if mid.startswith("scroll_"):
            colour = SCROLL_COLOURS.get(mid.removeprefix("scroll_"), (0.7, 0.7, 0.7))
            ctx.save()
            ctx.translate(128, 128)
            ctx.rotate(math.radians(-30))
            ctx.rectangle(-40, -90, 80, 180)
            fill_stroke(ctx, (0.95, 0.90, 0.76), lw=5)
            ctx.rectangle(-40, -30, 80, 60)
            fill_stroke(ctx, colour, lw=4)
            for y in (-96, 96):
                ellipse(ctx, 0, y, 52, 16)
                fill_stroke(ctx, WOOD, lw=5)
            ctx.restore()
        elif mid.startswith("magatama"):
            ellipse(ctx, 116, 110, 62, 62)
            fill_stroke(ctx, (0.80, 0.14, 0.20), lw=6, top=(0.95, 0.30, 0.32))
            poly(ctx, [(60, 120), (178, 112), (150, 210), (90, 200)])
            ctx.set_source_rgb(0.80, 0.14, 0.20)
            ctx.fill()
            ctx.move_to(150, 210)
            ctx.curve_to(110, 220, 60, 180, 60, 120)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(6)
            ctx.stroke()
            ellipse(ctx, 116, 104, 16, 16)
            ctx.set_source_rgb(0.2, 0.05, 0.05)
            ctx.fill()
        elif mid == "white_fur":
            smooth(ctx, [(40, 150), (70, 90), (128, 70), (190, 84), (220, 150), (180, 200), (90, 206)])
            fill_stroke(ctx, (0.93, 0.93, 0.95), lw=5, top=(1, 1, 1))
            for x in range(70, 200, 22):
                ctx.move_to(x, 120)
                ctx.curve_to(x + 6, 140, x - 6, 160, x + 4, 180)
                ctx.set_source_rgb(0.72, 0.74, 0.80)
                ctx.set_line_width(4)
                ctx.stroke()
        elif mid == "boar_bristle":
            ctx.rectangle(70, 150, 116, 40)
            fill_stroke(ctx, (0.85, 0.25, 0.22), lw=5)
            for i in range(9):
                x = 78 + i * 13
                ctx.move_to(x, 152)
                ctx.line_to(x - 20 + i * 5, 40)
                ctx.set_source_rgb(*OUTLINE)
                ctx.set_line_width(9)
                ctx.stroke_preserve()
                ctx.set_source_rgb(0.45, 0.32, 0.24)
                ctx.set_line_width(5)
                ctx.stroke()
        elif mid.startswith("ore_"):
            poly(ctx, [(60, 180), (80, 100), (140, 60), (200, 110), (210, 190), (130, 214)])
            fill_stroke(ctx, (0.42, 0.36, 0.34), lw=6, top=(0.56, 0.50, 0.46))
            for pts in ([(100, 120), (130, 96), (140, 140)], [(150, 160), (186, 130), (180, 180)]):
                poly(ctx, pts)
                fill_stroke(ctx, (0.98, 0.46, 0.18), lw=3)
        elif mid == "ninja_gan":
            ellipse(ctx, 128, 128, 96, 56)
            fill_stroke(ctx, (0.96, 0.94, 0.90), lw=6)
            ellipse(ctx, 128, 128, 44, 44)
            fill_stroke(ctx, (0.70, 0.12, 0.14), lw=4)
            for a in (0, 120, 240):
                ellipse(ctx, 128 + math.cos(math.radians(a)) * 24, 128 + math.sin(math.radians(a)) * 24, 7, 7)
                ctx.set_source_rgb(0.1, 0.05, 0.05)
                ctx.fill()
        else:
            for a in range(0, 360, 72):
                ctx.save()
                ctx.translate(128, 128)
                ctx.rotate(math.radians(a))
                ellipse(ctx, 0, -50, 32, 52)
                fill_stroke(ctx, (0.98, 0.70, 0.40), lw=5, top=(1.0, 0.86, 0.60))
                ctx.restore()
            ellipse(ctx, 128, 128, 22, 22)
            fill_stroke(ctx, (1.0, 0.92, 0.45), lw=4)
    return drawn(draw)


# The people who speak in dialogues: male or female, hair style and colour, clothing colour.
PORTRAIT_PEOPLE = {
    "instructor_haruvel": (False, "topknot", (0.55, 0.55, 0.58), "#4F7FA8"),
    "ferrywoman_oskeli": (True, "long_braid", (0.50, 0.28, 0.16), "#4C6B3C"),
    "keeper_mirrun": (False, "short_crop", (0.82, 0.82, 0.80), "#B9473A"),
}


def person_portrait(female, hair, hair_colour, cloth_hex, extra=None):
    """Head and shoulders as the status portrait draws them, in the person's own colours."""
    surface, ctx = canvas(256, 256)
    ctx.translate(128, 150)
    ctx.scale(1.9, 1.9)
    ctx.translate(-128, -96)
    s = skeleton(STAND, female)
    draw_body(ctx, s)
    style = "uniform_female" if female else "uniform"
    cloth = layer(lambda c, sk: draw_clothing(c, sk, style), female=female)
    ctx.set_source_surface(tinted_copy(cloth, hex_rgb(cloth_hex)))
    ctx.paint()
    draw_head(ctx, s, female)
    ctx.push_group()
    draw_hair(ctx, s, hair)
    grey_hair = ctx.pop_group()
    ctx.set_source(grey_hair)
    ctx.paint()
    ctx.set_operator(cairo.OPERATOR_MULTIPLY)
    ctx.set_source_rgb(*hair_colour)
    ctx.mask(grey_hair)
    ctx.set_operator(cairo.OPERATOR_OVER)
    if extra:
        extra(ctx, s)
    return surface


def bandit_extras(ctx, s):
    hx, hy = s["head"]
    poly(ctx, [(hx - 40, hy + 10), (hx + 40, hy + 10), (hx + 30, hy + 40), (hx, hy + 46), (hx - 30, hy + 40)])
    fill_stroke(ctx, (0.30, 0.26, 0.24))
    poly(ctx, [(hx - 70, hy - 20), (hx, hy - 70), (hx + 70, hy - 20)])
    fill_stroke(ctx, (0.75, 0.62, 0.35), top=(0.88, 0.76, 0.45))


def write_catalogue_icons():
    """The catalogue's item icons (weapons, clothing, hair, back items, accessories,
    consumables), drop icons (materials) and the dialogue portraits, drawn from the figure's own
    parts where it has them."""
    out = PICTURES / "catalogue"
    # Weapons of one kind share a shape; each after the first gets a badge of its own colour,
    # so no two weapon icons look alike (the weights trial tells them apart by sight).
    of_kind = {}
    for item in catalogue("weapons.json"):
        kind = weapon_kind(item["swfName"])
        n = of_kind.get(kind, 0)
        of_kind[kind] = n + 1
        def draw(ctx, kind=kind):
            ctx.translate(128, 200)
            ctx.rotate(math.radians(40))
            weapon_shape(ctx, kind)
        badge = WEAPON_BADGES[n % len(WEAPON_BADGES)]
        save(icon_from(drawn(draw, 384, 384), "weapons", badge=badge), out / "weapons" / icon_name(item))
    for item in catalogue("clothing.json"):
        female = bool(item.get("isFemale"))
        cloth = layer(lambda c, s: draw_clothing(c, s, clothing_style(item)), female=female)
        save(icon_from(tinted_copy(cloth, hex_rgb(clothing_colour(item))), "clothing"), out / "clothing" / icon_name(item))
    for item in catalogue("hairs.json"):
        style = hair_style(item)
        face = person_portrait(False, style, HAIR_SAMPLE, "#8C93A3")
        save(icon_from(face, "hair", margin=8), out / "hair" / icon_name(item))
    for item in catalogue("back_items.json"):
        kind = back_kind(item["swfName"])
        save(icon_from(layer(lambda c, s: draw_back(c, kind)), "back"), out / "back" / icon_name(item))
    for item in catalogue("accessories.json"):
        save(icon_from(accessory_picture(item), "accessories"), out / "accessories" / icon_name(item))
    for item in catalogue("consumables.json"):
        save(icon_from(consumable_picture(item), "consumables"), out / "consumables" / icon_name(item))
    for item in catalogue("materials.json"):
        save(icon_from(material_picture(item), "materials"), out / "materials" / icon_name(item))
    for name, (female, hair, colour, cloth) in PORTRAIT_PEOPLE.items():
        save(icon_from(person_portrait(female, hair, colour, cloth), "portraits", margin=6, square=True),
             out / "portraits" / f"{name}.png")
    # The padlock of what is not open yet (grades, places, slots).
    surface, ctx = canvas(ICON, ICON)
    ctx.arc(64, 56, 26, math.pi, 2 * math.pi)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(18)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*STEEL)
    ctx.set_line_width(10)
    ctx.stroke()
    ctx.rectangle(26, 56, 76, 60)
    fill_stroke(ctx, GOLD, lw=5, top=shade(GOLD, 1.2))
    ellipse(ctx, 64, 80, 9, 9)
    ctx.set_source_rgb(*OUTLINE)
    ctx.fill()
    ctx.rectangle(60, 84, 8, 18)
    ctx.fill()
    save(surface, out / "misc" / "lock.png")
    grell = person_portrait(False, "wind_tossed_spikes", (0.20, 0.16, 0.14), "#7A2E3B", bandit_extras)
    save(icon_from(grell, "portraits", margin=6, square=True), out / "portraits" / "bandit_chief_grell.png")


def coin(ctx, cx, cy, r, metal, mark=None):
    """A coin seen face on: rim, face and the mark stamped in it."""
    ellipse(ctx, cx, cy, r, r)
    fill_stroke(ctx, shade(metal, 0.8), lw=6)
    ellipse(ctx, cx, cy, r * 0.78, r * 0.78)
    fill_stroke(ctx, metal, lw=3, top=shade(metal, 1.25))
    if mark:
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(r / 80, r / 80)
        mark(ctx, shade(metal, 0.55))
        ctx.restore()


def star(ctx, cx, cy, outer, inner, points=5, turn=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(ctx, pts)


def letters(ctx, text, cx, cy, size, colour):
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    x0, y0, w, h, _, _ = ctx.text_extents(text)
    ctx.move_to(cx - w / 2 - x0, cy - h / 2 - y0)
    ctx.text_path(text)
    ctx.set_source_rgb(*colour)
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(4)
    ctx.stroke()


def bolt(ctx, scale=1.0):
    poly(ctx, [(x * scale, y * scale) for x, y in
               ((12, -80), (-40, 8), (-4, 8), (-16, 80), (40, -12), (4, -12), (20, -80))])


def reward_picture(name):
    def draw(ctx):
        if name == "gold":
            for i, y in enumerate((200, 176, 152)):
                ellipse(ctx, 128, y, 76, 26)
                fill_stroke(ctx, shade(GOLD, 0.85), lw=5, top=GOLD)
            coin(ctx, 128, 104, 62, GOLD, lambda c, ink: (letters(c, "G", 0, 0, 90, ink)))
        elif name == "gold_reward":
            smooth(ctx, [(128, 70), (196, 120), (210, 200), (128, 226), (46, 200), (60, 120)])
            fill_stroke(ctx, (0.62, 0.44, 0.26), lw=6, top=(0.74, 0.56, 0.34))
            poly(ctx, [(96, 72), (128, 48), (160, 72), (128, 86)])
            fill_stroke(ctx, (0.62, 0.44, 0.26), lw=5)
            ctx.move_to(92, 86)
            ctx.line_to(164, 86)
            ctx.set_source_rgb(0.80, 0.16, 0.18)
            ctx.set_line_width(10)
            ctx.stroke()
            coin(ctx, 150, 176, 40, GOLD, lambda c, ink: letters(c, "G", 0, 0, 90, ink))
            coin(ctx, 98, 186, 32, GOLD)
        elif name == "token":
            pts = [(128 + 92 * math.cos(math.pi / 6 + i * math.pi / 3), 128 + 92 * math.sin(math.pi / 6 + i * math.pi / 3))
                   for i in range(6)]
            poly(ctx, pts)
            fill_stroke(ctx, (0.30, 0.32, 0.72), lw=6, top=(0.48, 0.52, 0.92))
            poly(ctx, [(128, 62), (172, 128), (128, 194), (84, 128)])
            fill_stroke(ctx, (0.62, 0.86, 0.98), lw=4, top=(0.90, 0.98, 1.0))
        elif name == "xp":
            star(ctx, 128, 132, 104, 46)
            fill_stroke(ctx, (0.36, 0.72, 0.30), lw=6, top=(0.60, 0.88, 0.46))
            letters(ctx, "XP", 128, 140, 56, (0.96, 0.98, 0.90))
        elif name in ("tp", "tp_small"):
            smooth(ctx, [(128, 30), (188, 120), (170, 206), (128, 226), (86, 206), (68, 120)])
            fill_stroke(ctx, (0.56, 0.30, 0.72), lw=6, top=(0.78, 0.54, 0.92))
            smooth(ctx, [(128, 96), (156, 150), (128, 196), (100, 150)])
            ctx.set_source_rgba(1.0, 0.92, 1.0, 0.55)
            ctx.fill()
            letters(ctx, "TP", 128, 168, 50, (0.98, 0.94, 1.0))
        elif name == "stamina":
            ctx.translate(128, 128)
            bolt(ctx, 1.3)
            fill_stroke(ctx, (0.98, 0.80, 0.20), lw=7, top=(1.0, 0.94, 0.56))
        elif name == "scroll":
            ctx.translate(128, 128)
            ctx.rotate(math.radians(-30))
            ctx.rectangle(-40, -90, 80, 180)
            fill_stroke(ctx, (0.95, 0.90, 0.76), lw=5)
            for y in (-40, -10, 20, 50):
                ctx.move_to(-24, y)
                ctx.line_to(24, y)
            ctx.set_source_rgb(0.45, 0.38, 0.30)
            ctx.set_line_width(4)
            ctx.stroke()
            for y in (-96, 96):
                ellipse(ctx, 0, y, 52, 16)
                fill_stroke(ctx, WOOD, lw=5)
        elif name == "pvp_coin":
            def blades(c, ink):
                for a in (-45, 45):
                    c.save()
                    c.rotate(math.radians(a))
                    c.rectangle(-6, -56, 12, 84)
                    c.set_source_rgb(*ink)
                    c.fill()
                    c.rectangle(-20, 24, 40, 8)
                    c.fill()
                    c.restore()
            coin(ctx, 128, 128, 100, (0.78, 0.80, 0.86), blades)
        elif name == "guild_coin":
            def banner(c, ink):
                poly(c, [(-36, -50), (36, -50), (36, 30), (0, 56), (-36, 30)])
                c.set_source_rgb(*ink)
                c.fill()
            coin(ctx, 128, 128, 100, (0.80, 0.52, 0.30), banner)
        elif name == "event_coin":
            def flower(c, ink):
                for i in range(5):
                    a = i * 2 * math.pi / 5
                    ellipse(c, 30 * math.cos(a), 30 * math.sin(a), 24, 24)
                c.set_source_rgb(*ink)
                c.fill()
            coin(ctx, 128, 128, 100, (0.92, 0.56, 0.70), flower)
        elif name == "reward_roll":
            ctx.translate(128, 128)
            ctx.rotate(math.radians(-12))
            ctx.rectangle(-80, -80, 160, 160)
            fill_stroke(ctx, (0.96, 0.94, 0.90), lw=7, top=(1.0, 1.0, 1.0))
            for x, y in ((-40, -40), (40, -40), (0, 0), (-40, 40), (40, 40)):
                ellipse(ctx, x, y, 15, 15)
                ctx.set_source_rgb(0.80, 0.16, 0.18)
                ctx.fill()
        elif name == "halloween_candy":
            for side in (-1, 1):
                poly(ctx, [(128 + side * 50, 128), (128 + side * 110, 80), (128 + side * 100, 128), (128 + side * 110, 176)])
                fill_stroke(ctx, (0.30, 0.22, 0.30), lw=5)
            ellipse(ctx, 128, 128, 64, 52)
            fill_stroke(ctx, (0.96, 0.52, 0.14), lw=6, top=(1.0, 0.72, 0.32))
            for x in (104, 128, 152):
                ctx.move_to(x, 86)
                ctx.line_to(x - 12, 170)
            ctx.set_source_rgba(0.30, 0.22, 0.30, 0.6)
            ctx.set_line_width(6)
            ctx.stroke()
        elif name == "winter_candy":
            ctx.move_to(150, 230)
            ctx.line_to(150, 90)
            ctx.arc_negative(110, 90, 40, 0, math.pi)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(34)
            ctx.stroke_preserve()
            ctx.set_source_rgb(0.98, 0.96, 0.94)
            ctx.set_line_width(24)
            ctx.stroke_preserve()
            ctx.set_source_rgb(0.86, 0.14, 0.18)
            ctx.set_line_cap(cairo.LINE_CAP_BUTT)
            ctx.set_dash([20, 22])
            ctx.stroke()
            ctx.set_dash([])
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        elif name == "spring_egg":
            smooth(ctx, [(128, 36), (190, 110), (196, 176), (128, 226), (60, 176), (66, 110)])
            fill_stroke(ctx, (0.70, 0.88, 0.72), lw=6, top=(0.90, 0.98, 0.88))
            ctx.save()
            smooth(ctx, [(128, 36), (190, 110), (196, 176), (128, 226), (60, 176), (66, 110)])
            ctx.clip()
            for y, colour in ((112, (0.94, 0.54, 0.66)), (168, (0.52, 0.66, 0.94))):
                ctx.move_to(40, y)
                for x in range(40, 240, 24):
                    ctx.line_to(x + 12, y - 14)
                    ctx.line_to(x + 24, y)
                ctx.set_source_rgb(*colour)
                ctx.set_line_width(12)
                ctx.stroke()
            ctx.restore()
        elif name == "rose":
            ctx.move_to(128, 140)
            ctx.curve_to(120, 180, 140, 200, 128, 236)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(14)
            ctx.stroke_preserve()
            ctx.set_source_rgb(0.30, 0.56, 0.28)
            ctx.set_line_width(8)
            ctx.stroke()
            ellipse(ctx, 160, 190, 26, 12, math.radians(-30))
            fill_stroke(ctx, (0.36, 0.64, 0.32), lw=4)
            # Petals in rings, each ring turned against the one below it.
            for ring, (r, colour) in enumerate(((64, (0.72, 0.10, 0.16)), (44, (0.84, 0.18, 0.24)), (24, (0.94, 0.30, 0.34)))):
                turn = ring * math.pi / 5
                smooth(ctx, [(128 + r * (1.0 if i % 2 else 0.72) * math.cos(turn + i * math.pi / 5),
                              100 + r * (1.0 if i % 2 else 0.72) * math.sin(turn + i * math.pi / 5)) for i in range(10)])
                fill_stroke(ctx, colour, lw=4)
        elif name == "susanoo_fragment":
            glow(ctx, 128, 128, 110, (0.70, 0.50, 0.96), (0.40, 0.20, 0.80), alpha=0.5)
            poly(ctx, [(128, 24), (176, 110), (150, 232), (96, 200), (84, 96)])
            fill_stroke(ctx, (0.52, 0.30, 0.86), lw=6, top=(0.82, 0.68, 1.0))
            poly(ctx, [(128, 24), (140, 120), (150, 232)], close=False)
            ctx.set_source_rgba(1, 1, 1, 0.6)
            ctx.set_line_width(4)
            ctx.stroke()
        elif name == "crystal":
            glow(ctx, 128, 128, 110, (0.60, 0.90, 0.98), (0.20, 0.60, 0.80), alpha=0.45)
            poly(ctx, [(128, 30), (184, 96), (164, 218), (92, 218), (72, 96)])
            fill_stroke(ctx, (0.24, 0.66, 0.82), lw=6, top=(0.70, 0.94, 1.0))
            poly(ctx, [(72, 96), (128, 118), (184, 96)], close=False)
            poly(ctx, [(128, 118), (128, 218)], close=False)
            ctx.set_source_rgba(1, 1, 1, 0.6)
            ctx.set_line_width(4)
            ctx.stroke()
        elif name == "ginkotsu_pelt":
            smooth(ctx, [(60, 70), (128, 50), (196, 70), (214, 150), (184, 214), (128, 200), (72, 214), (42, 150)])
            fill_stroke(ctx, (0.74, 0.74, 0.78), lw=6, top=(0.92, 0.92, 0.95))
            for x in (92, 128, 164):
                ctx.move_to(x, 92)
                ctx.line_to(x - 10, 170)
                ctx.set_source_rgba(0.45, 0.45, 0.52, 0.7)
                ctx.set_line_width(5)
                ctx.stroke()
        elif name == "name_color":
            # Drawn pale, so the tint of the colour it stands for shows true.
            ctx.translate(128, 128)
            ctx.rotate(math.radians(-35))
            ctx.rectangle(-16, -10, 32, 110)
            fill_stroke(ctx, (0.72, 0.72, 0.74), lw=6, top=(0.90, 0.90, 0.92))
            poly(ctx, [(-22, -10), (22, -10), (18, -40), (-18, -40)])
            fill_stroke(ctx, (0.80, 0.80, 0.82), lw=5)
            smooth(ctx, [(0, -104), (22, -70), (18, -40), (-18, -40), (-22, -70)])
            fill_stroke(ctx, (0.96, 0.96, 0.96), lw=6, top=(1.0, 1.0, 1.0))
        elif name == "callout":
            smooth(ctx, [(40, 70), (128, 40), (216, 70), (226, 130), (190, 178), (128, 188), (96, 186), (70, 176)])
            fill_stroke(ctx, (0.94, 0.92, 0.86), lw=6, top=(1.0, 1.0, 0.98))
            poly(ctx, [(84, 172), (56, 228), (122, 184)])
            fill_stroke(ctx, (0.94, 0.92, 0.86), lw=6)
            letters(ctx, "!", 128, 128, 96, (0.82, 0.16, 0.18))
        else:
            raise KeyError(name)
    return drawn(draw)


REWARD_ICONS = ("gold", "gold_reward", "token", "xp", "tp", "tp_small", "stamina", "scroll", "pvp_coin", "guild_coin",
                "event_coin", "reward_roll", "halloween_candy", "winter_candy", "spring_egg", "rose", "susanoo_fragment",
                "crystal", "ginkotsu_pelt", "name_color", "callout")


def write_reward_icons():
    """The rewards' and currencies' icons (gold, tokens, XP, event drops), in the drops' badges."""
    out = PICTURES / "catalogue" / "misc"
    for name in REWARD_ICONS:
        save(icon_from(reward_picture(name), "rewards", margin=18), out / f"{name}.png")


def write_smoke_puff():
    """The puff a used battle item leaves: soft grey clouds, drawn once."""
    surface, ctx = canvas(128, 128)
    for x, y, r in ((64, 70, 34), (40, 60, 24), (88, 58, 26), (52, 88, 22), (80, 90, 24), (64, 44, 22)):
        ellipse(ctx, x, y, r, r)
        ctx.set_source_rgba(0.92, 0.92, 0.94, 0.85)
        ctx.fill_preserve()
        ctx.set_source_rgba(0.55, 0.55, 0.60, 0.6)
        ctx.set_line_width(3)
        ctx.stroke()
    save(surface, PICTURES / "battle" / "smoke_puff.png")


def write_scenes():
    """The dialogues' supporting pictures, drawn at the size of the dialogue's picture box."""
    w, h = 640, 360
    out = PICTURES / "catalogue" / "scenes"

    def sky(ctx, top, bottom):
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgb(0, *top)
        g.add_color_stop_rgb(1, *bottom)
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(g)
        ctx.fill()

    surface, ctx = canvas(w, h)
    sky(ctx, (0.56, 0.74, 0.90), (0.94, 0.88, 0.72))
    poly(ctx, [(0, 150), (120, 80), (250, 130), (380, 60), (520, 120), (640, 90), (640, 360), (0, 360)])
    fill_stroke(ctx, (0.42, 0.56, 0.46), lw=3)
    # Terraces step down the hill: each a band of paddy water under a green bank.
    for i in range(7):
        y = 150 + i * 30
        sway = 18 * math.sin(i * 1.3)
        poly(ctx, [(0, y + sway), (160, y - 10), (330, y + 8 + sway), (480, y - 6), (640, y + 10),
                   (640, y + 30), (0, y + 30)])
        fill_stroke(ctx, (0.30 + 0.03 * i, 0.58 - 0.02 * i, 0.26), lw=3)
        ctx.rectangle(0, y + 18, w, 6)
        ctx.set_source_rgba(0.70, 0.84, 0.92, 0.55)
        ctx.fill()
    # Hoof marks across the lower bank: what the patrol is looking for.
    for x, y in ((210, 318), (250, 330), (292, 316), (334, 328), (376, 314)):
        ellipse(ctx, x, y, 7, 4)
        ctx.set_source_rgb(*OUTLINE)
        ctx.fill()
    save(surface, out / "rice_terraces.png")

    surface, ctx = canvas(w, h)
    sky(ctx, (0.12, 0.16, 0.32), (0.52, 0.40, 0.46))
    ctx.rectangle(0, 250, w, 110)
    ctx.set_source_rgb(0.14, 0.24, 0.38)
    ctx.fill()
    for i in range(6):
        ctx.move_to(40 + i * 100, 280 + (i % 2) * 30)
        ctx.rel_line_to(50, 0)
        ctx.set_source_rgba(0.80, 0.86, 0.96, 0.5)
        ctx.set_line_width(3)
        ctx.stroke()
    poly(ctx, [(380, 360), (420, 240), (520, 210), (640, 230), (640, 360)])
    fill_stroke(ctx, (0.30, 0.28, 0.30), lw=3)
    # The light's beam, then the tower over it.
    poly(ctx, [(486, 92), (120, 40), (120, 150)])
    ctx.set_source_rgba(1.0, 0.92, 0.60, 0.28)
    ctx.fill()
    poly(ctx, [(466, 220), (474, 100), (498, 100), (506, 220)])
    fill_stroke(ctx, (0.88, 0.86, 0.82), lw=3)
    for y in (130, 170):
        ctx.rectangle(470, y, 32, 12)
        ctx.set_source_rgb(0.72, 0.20, 0.18)
        ctx.fill()
    ctx.rectangle(468, 78, 36, 22)
    fill_stroke(ctx, (1.0, 0.88, 0.46), lw=3)
    poly(ctx, [(462, 78), (486, 58), (510, 78)])
    fill_stroke(ctx, (0.34, 0.30, 0.32), lw=3)
    save(surface, out / "old_lighthouse.png")


# ---------------------------------------------------------------- Jounin exam memory stages

# The hand-seal test's seals: the tile colour, which fingers of each hand stand up (index to
# little finger, then the thumb), the hands' tilt and the mark under them. No two share all
# four, so a player can tell every seal apart at a glance.
HAND_SEALS = (
    ("flame", (0.86, 0.32, 0.18), "11000", -14, "triangle"),
    ("river", (0.22, 0.50, 0.86), "01110", 0, "wave"),
    ("mountain", (0.44, 0.36, 0.28), "10001", 10, "peak"),
    ("gale", (0.40, 0.74, 0.62), "11110", -24, "swirl"),
    ("thunder", (0.56, 0.36, 0.82), "10000", 18, "bolt"),
    ("moon", (0.30, 0.32, 0.58), "00001", -6, "crescent"),
    ("sun", (0.94, 0.70, 0.20), "11111", 0, "disc"),
    ("grove", (0.30, 0.60, 0.28), "01100", 24, "leaf"),
    ("stone", (0.52, 0.54, 0.58), "00000", 6, "square"),
    ("cloud", (0.62, 0.70, 0.82), "00110", -18, "cloud"),
    ("blade", (0.68, 0.20, 0.30), "10010", 30, "diamond"),
    ("lotus", (0.86, 0.46, 0.66), "01001", -30, "petals"),
)


def seal_mark(ctx, kind, cx, cy, r, colour):
    """A small white-edged sign that names the seal beside its hands."""
    if kind == "triangle":
        poly(ctx, [(cx, cy - r), (cx + r, cy + r * 0.8), (cx - r, cy + r * 0.8)])
    elif kind == "wave":
        ctx.move_to(cx - r, cy)
        ctx.curve_to(cx - r / 2, cy - r, cx, cy + r, cx + r, cy - r * 0.2)
        ctx.line_to(cx + r, cy + r * 0.5)
        ctx.curve_to(cx, cy + r * 1.4, cx - r / 2, cy, cx - r, cy + r * 0.6)
        ctx.close_path()
    elif kind == "peak":
        poly(ctx, [(cx - r, cy + r * 0.7), (cx - r * 0.3, cy - r), (cx + r * 0.1, cy - r * 0.2), (cx + r * 0.5, cy - r * 0.7),
                   (cx + r, cy + r * 0.7)])
    elif kind == "swirl":
        ctx.arc(cx, cy, r, 0, 1.6 * math.pi)
        ctx.arc_negative(cx + r * 0.3, cy - r * 0.1, r * 0.45, 1.6 * math.pi, 0)
        ctx.close_path()
    elif kind == "bolt":
        ctx.save()
        ctx.translate(cx, cy)
        bolt(ctx, r / 80)
        ctx.restore()
    elif kind == "crescent":
        ctx.arc(cx, cy, r, 0.3 * math.pi, 1.7 * math.pi)
        ctx.arc_negative(cx + r * 0.45, cy, r * 0.75, 1.6 * math.pi, 0.4 * math.pi)
        ctx.close_path()
    elif kind == "disc":
        ellipse(ctx, cx, cy, r, r)
    elif kind == "leaf":
        ctx.move_to(cx - r, cy + r * 0.6)
        ctx.curve_to(cx - r, cy - r, cx + r * 0.4, cy - r, cx + r, cy - r)
        ctx.curve_to(cx + r, cy + r * 0.2, cx, cy + r, cx - r, cy + r * 0.6)
        ctx.close_path()
    elif kind == "square":
        ctx.rectangle(cx - r * 0.8, cy - r * 0.8, r * 1.6, r * 1.6)
    elif kind == "cloud":
        for dx, dy, rr in ((-0.5, 0.2, 0.5), (0.0, -0.2, 0.6), (0.5, 0.2, 0.5)):
            ctx.new_sub_path()
            ctx.arc(cx + dx * r, cy + dy * r, rr * r, 0, 2 * math.pi)
    elif kind == "diamond":
        poly(ctx, [(cx, cy - r), (cx + r * 0.6, cy), (cx, cy + r), (cx - r * 0.6, cy)])
    elif kind == "petals":
        for k in range(5):
            a = -math.pi / 2 + k * 2 * math.pi / 5
            ctx.new_sub_path()
            ellipse(ctx, cx + math.cos(a) * r * 0.5, cy + math.sin(a) * r * 0.5, r * 0.45, r * 0.25, a)
    else:
        raise KeyError(kind)
    fill_stroke(ctx, colour, lw=3)


def seal_hand(ctx, side, fingers, tilt):
    """One hand of a seal, palm towards the viewer, drawn about the tile's centre line."""
    ctx.save()
    ctx.translate(128 + side * 34, 150)
    ctx.rotate(math.radians(tilt) * side)
    ctx.scale(side, 1)
    # Fingers first, so the palm's outline lies over their roots.
    for k, x in enumerate((-22, -8, 6, 20)):
        length = 70 if fingers[k] == "1" else 24
        capsule(ctx, (x * -1, -20), (x * -1 - side * 0, -20 - length), 14, SKIN, lw=3)
    thumb_up = fingers[4] == "1"
    capsule(ctx, (-30, 10), (-52, -30) if thumb_up else (-40, 4), 15, SKIN, lw=3)
    ctx.move_to(-32, -24)
    ctx.line_to(32, -24)
    ctx.curve_to(38, 20, 30, 50, 0, 56)
    ctx.curve_to(-30, 50, -38, 20, -32, -24)
    ctx.close_path()
    fill_stroke(ctx, SKIN, lw=3, top=shade(SKIN, 1.05))
    ctx.restore()


def hand_seal_picture(colour, fingers, tilt, mark):
    surface, ctx = canvas(256, 256)
    ctx.rectangle(10, 10, 236, 236)
    fill_stroke(ctx, shade(colour, 0.7), lw=5, top=colour)
    seal_hand(ctx, -1, fingers, tilt)
    seal_hand(ctx, 1, fingers[::-1][1:] + fingers[4], -tilt)
    seal_mark(ctx, mark, 128, 220, 18, (0.98, 0.96, 0.90))
    return surface


def token_picture(name):
    surface, ctx = canvas(128, 128)
    ellipse(ctx, 64, 64, 58, 58)
    fill_stroke(ctx, (0.14, 0.13, 0.20), lw=4, top=(0.24, 0.22, 0.32))
    if name == "sun":
        for k in range(8):
            a = k * math.pi / 4
            capsule(ctx, (64 + math.cos(a) * 26, 64 + math.sin(a) * 26), (64 + math.cos(a) * 44, 64 + math.sin(a) * 44),
                    7, (1.0, 0.80, 0.20), lw=2)
        ellipse(ctx, 64, 64, 22, 22)
        fill_stroke(ctx, (1.0, 0.78, 0.18), lw=3, top=(1.0, 0.92, 0.50))
    elif name == "moon":
        ctx.arc(64, 64, 36, 0.35 * math.pi, 1.65 * math.pi)
        ctx.arc_negative(80, 60, 28, 1.55 * math.pi, 0.45 * math.pi)
        ctx.close_path()
        fill_stroke(ctx, (0.78, 0.84, 0.98), lw=3)
    elif name == "star":
        star(ctx, 64, 66, 40, 17)
        fill_stroke(ctx, (0.98, 0.86, 0.30), lw=3, top=(1.0, 0.95, 0.62))
    elif name == "flame":
        ctx.move_to(64, 20)
        ctx.curve_to(94, 52, 96, 78, 84, 94)
        ctx.curve_to(74, 106, 54, 106, 44, 94)
        ctx.curve_to(30, 76, 40, 52, 64, 20)
        ctx.close_path()
        fill_stroke(ctx, (0.94, 0.36, 0.14), lw=3, top=(1.0, 0.70, 0.24))
    elif name == "wave":
        for k, y in enumerate((48, 66, 84)):
            ctx.move_to(26, y)
            ctx.curve_to(44, y - 16, 56, y + 16, 74, y)
            ctx.curve_to(86, y - 12, 96, y + 8, 102, y)
            ctx.set_line_width(9)
            ctx.set_source_rgb(*OUTLINE)
            ctx.stroke_preserve()
            ctx.set_line_width(5)
            ctx.set_source_rgb(0.30 + 0.1 * k, 0.62 + 0.08 * k, 0.96)
            ctx.stroke()
    elif name == "leaf":
        ctx.move_to(30, 96)
        ctx.curve_to(30, 40, 70, 26, 100, 26)
        ctx.curve_to(100, 60, 84, 98, 30, 96)
        ctx.close_path()
        fill_stroke(ctx, (0.30, 0.70, 0.30), lw=3, top=(0.50, 0.86, 0.40))
        ctx.move_to(34, 92)
        ctx.line_to(90, 36)
        ctx.set_source_rgb(0.18, 0.42, 0.18)
        ctx.set_line_width(3)
        ctx.stroke()
    elif name == "stone":
        poly(ctx, [(36, 80), (44, 46), (70, 32), (94, 48), (98, 80), (70, 96)])
        fill_stroke(ctx, (0.60, 0.60, 0.64), lw=3, top=(0.78, 0.78, 0.82))
    elif name == "bolt":
        ctx.save()
        ctx.translate(64, 64)
        bolt(ctx, 0.5)
        ctx.restore()
        fill_stroke(ctx, (0.72, 0.52, 1.0), lw=3, top=(0.88, 0.78, 1.0))
    else:
        raise KeyError(name)
    return surface


KEKKAI_TOKENS = ("sun", "moon", "star", "flame", "wave", "leaf", "stone", "bolt")


def barrier_picture(count):
    """A sealed dome: one ring of light and one seal mark for every token of its code."""
    surface, ctx = canvas(256, 256)
    hue = {2: (0.40, 0.78, 1.0), 3: (0.50, 1.0, 0.70), 4: (1.0, 0.78, 0.36), 5: (1.0, 0.40, 0.50)}[count]
    glow(ctx, 128, 128, 124, shade(hue, 1.2), hue, alpha=0.55)
    for k in range(count):
        r = 104 - k * 16
        ctx.new_path()
        ellipse(ctx, 128, 128, r, r)
        ctx.set_source_rgba(*hue, 0.9)
        ctx.set_line_width(5)
        ctx.stroke()
    for k in range(count):
        a = -math.pi / 2 + k * 2 * math.pi / count
        ctx.new_path()
        star(ctx, 128 + math.cos(a) * 104, 128 + math.sin(a) * 104, 16, 7)
        fill_stroke(ctx, (0.98, 0.96, 0.90), lw=3)
    ctx.new_path()
    poly(ctx, [(128 + math.cos(-math.pi / 2 + k * math.pi / 3) * 34, 128 + math.sin(-math.pi / 2 + k * math.pi / 3) * 34)
               for k in range(6)])
    fill_stroke(ctx, shade(hue, 0.55), lw=4, top=hue)
    letters(ctx, str(count), 128, 130, 40, (0.98, 0.96, 0.90))
    return surface


def empty_slot_picture():
    surface, ctx = canvas(128, 128)
    ctx.rectangle(8, 8, 112, 112)
    ctx.set_source_rgba(0.10, 0.10, 0.16, 0.85)
    ctx.fill_preserve()
    ctx.set_dash([10, 8])
    ctx.set_line_width(4)
    ctx.set_source_rgb(0.66, 0.62, 0.58)
    ctx.stroke()
    ctx.set_dash([])
    return surface


def write_exam_memory_pictures():
    """The Jounin exam's hand seals and the barrier puzzle's tokens, barriers and empty slot."""
    for name, colour, fingers, tilt, mark in HAND_SEALS:
        save(hand_seal_picture(colour, fingers, tilt, mark), PICTURES / "exams" / "hand_seals" / f"{name}.png")
    out = PICTURES / "exams" / "kekkai"
    for name in KEKKAI_TOKENS:
        save(token_picture(name), out / "tokens" / f"{name}.png")
    for count in (2, 3, 4, 5):
        save(barrier_picture(count), out / f"barrier_{count}.png")
    save(empty_slot_picture(), out / "empty_slot.png")
def write_exam_posters():
    """The exam summary's posters, one per kind of test, and the still of the exam's clip."""
    w, h = 720, 420
    out = PICTURES / "exams"

    def backdrop(ctx, top, bottom):
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgb(0, *top)
        g.add_color_stop_rgb(1, *bottom)
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(g)
        ctx.fill()
        # The exam hall's floor and its two banners frame every poster alike.
        ctx.rectangle(0, h - 80, w, 80)
        ctx.set_source_rgba(0.10, 0.08, 0.10, 0.55)
        ctx.fill()
        for x in (40, w - 100):
            poly(ctx, [(x, 30), (x + 60, 30), (x + 60, 230), (x + 30, 205), (x, 230)])
            fill_stroke(ctx, (0.72, 0.20, 0.18), lw=3)

    def blade(ctx, angle):
        ctx.save()
        ctx.translate(w / 2, h / 2 - 10)
        ctx.rotate(angle)
        poly(ctx, [(-8, -150), (0, -172), (8, -150), (8, 80), (-8, 80)])
        fill_stroke(ctx, (0.86, 0.88, 0.92), lw=3)
        ctx.rectangle(-24, 80, 48, 12)
        fill_stroke(ctx, (0.30, 0.26, 0.24), lw=3)
        ctx.rectangle(-7, 92, 14, 50)
        fill_stroke(ctx, (0.45, 0.18, 0.16), lw=3)
        ctx.restore()

    surface, ctx = canvas(w, h)
    backdrop(ctx, (0.45, 0.16, 0.14), (0.95, 0.62, 0.30))
    blade(ctx, 0.6)
    blade(ctx, -0.6)
    save(surface, out / "battle.png")

    surface, ctx = canvas(w, h)
    backdrop(ctx, (0.22, 0.30, 0.40), (0.82, 0.80, 0.70))
    ctx.rectangle(w / 2 - 170, 90, 340, 230)
    fill_stroke(ctx, (0.96, 0.92, 0.80), lw=4)
    for x in (w / 2 - 190, w / 2 + 170):
        ctx.rectangle(x, 76, 20, 258)
        fill_stroke(ctx, (0.50, 0.32, 0.20), lw=3)
    for i in range(6):
        ctx.move_to(w / 2 - 130, 125 + i * 32)
        ctx.rel_line_to(200 + 60 * ((i * 7) % 3) / 2, 0)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(5)
        ctx.stroke()
    save(surface, out / "written.png")

    surface, ctx = canvas(w, h)
    backdrop(ctx, (0.16, 0.22, 0.30), (0.55, 0.70, 0.78))
    for i, (x, y) in enumerate(((w / 2 - 150, 170), (w / 2, 140), (w / 2 + 150, 170))):
        ellipse(ctx, x, y, 56, 70)
        fill_stroke(ctx, (0.96, 0.80, 0.64), lw=3)
        ctx.rectangle(x - 40, y + 40, 80, 70)
        fill_stroke(ctx, (0.26, 0.30, 0.46), lw=3)
        ctx.arc(x, y - 6, 12 + 4 * i, 0, 2 * math.pi)
        ctx.set_source_rgba(0.55, 0.85, 1.0, 0.8)
        ctx.fill()
    save(surface, out / "seals.png")

    surface, ctx = canvas(w, h)
    backdrop(ctx, (0.18, 0.10, 0.28), (0.60, 0.46, 0.80))
    for i in range(4):
        ctx.rectangle(w / 2 - 190 + i * 100, 130, 80, 150)
        fill_stroke(ctx, (0.40 + 0.12 * i, 0.30, 0.70 - 0.1 * i), lw=4)
        ctx.arc(w / 2 - 150 + i * 100, 205, 18, 0, 2 * math.pi)
        fill_stroke(ctx, (1.0, 0.90, 0.50), lw=3)
    save(surface, out / "puzzle.png")

    surface, ctx = canvas(w, h)
    backdrop(ctx, (0.14, 0.32, 0.22), (0.70, 0.86, 0.56))
    for r, colour in ((130, (0.96, 0.94, 0.90)), (95, (0.80, 0.22, 0.18)), (60, (0.96, 0.94, 0.90)),
                      (28, (0.80, 0.22, 0.18))):
        ctx.arc(w / 2, h / 2 - 10, r, 0, 2 * math.pi)
        fill_stroke(ctx, colour, lw=3)
    save(surface, out / "minigame.png")

    for name, top, bottom in (("video", (0.08, 0.08, 0.12), (0.40, 0.30, 0.36)),
                              ("stage6b_still", (0.30, 0.12, 0.10), (0.10, 0.06, 0.08))):
        surface, ctx = canvas(w, h)
        backdrop(ctx, top, bottom)
        ctx.rectangle(w / 2 - 200, 90, 400, 230)
        fill_stroke(ctx, (0.12, 0.12, 0.14), lw=4)
        for i in range(7):
            for y in (100, 296):
                ctx.rectangle(w / 2 - 186 + i * 56, y, 24, 14)
                ctx.set_source_rgb(0.90, 0.88, 0.84)
                ctx.fill()
        poly(ctx, [(w / 2 - 40, 150), (w / 2 + 60, 205), (w / 2 - 40, 260)])
        fill_stroke(ctx, (0.96, 0.76, 0.26), lw=3)
        save(surface, out / f"{name}.png")


# ---------------------------------------------------------------- exams: the skill minigames

RUNNER_POSES = {
    "idle": PLAYER_POSES["idle"],
    "run_1": Pose(front_arm=(40, -60), back_arm=(-50, -100), front_leg=(-50, -10), back_leg=(40, 90), lean=-16),
    "run_2": Pose(front_arm=(-50, -100), back_arm=(40, -60), front_leg=(40, 90), back_leg=(-50, -10), lean=-16),
    "jump": Pose(front_arm=(-120, -150), back_arm=(60, 20), front_leg=(-80, 10), back_leg=(-20, 60), lean=-10,
                 shift=(0, -10)),
    "slide": Pose(front_arm=(-60, -90), back_arm=(30, 60), front_leg=(-70, -80), back_leg=(-50, -70), lean=20,
                  turn=58),
    "attack": PLAYER_POSES["attack"],
}


def runner_figure(pose):
    """The runner in one pose, facing east: body, clothing, head, hair and blade in one picture."""
    surface, ctx = canvas(BATTLE_W, H)
    ctx.translate((BATTLE_W - W) / 2, 0)
    ctx.translate(W, 0)
    ctx.scale(-1, 1)
    posed(ctx, pose)
    s = skeleton(pose)
    draw_body(ctx, s)
    for draw, colour in ((lambda: draw_clothing(ctx, s, "vest"), (0.36, 0.45, 0.30)), (lambda: draw_head(ctx, s, False), None),
                         (lambda: draw_hair(ctx, s, "short_crop"), (0.24, 0.17, 0.14))):
        ctx.push_group()
        draw()
        g = ctx.pop_group()
        ctx.set_source(g)
        ctx.paint()
        if colour:
            ctx.set_operator(cairo.OPERATOR_MULTIPLY)
            ctx.set_source_rgb(*colour)
            ctx.mask(g)
            ctx.set_operator(cairo.OPERATOR_OVER)
    draw_weapon(ctx, s, "katana")
    return surface


def heart_picture(full):
    surface, ctx = canvas(128, 112)
    ctx.move_to(64, 104)
    ctx.curve_to(10, 66, 0, 30, 26, 14)
    ctx.curve_to(44, 4, 60, 16, 64, 30)
    ctx.curve_to(68, 16, 84, 4, 102, 14)
    ctx.curve_to(128, 30, 118, 66, 64, 104)
    ctx.close_path()
    fill_stroke(ctx, (0.88, 0.18, 0.22) if full else (0.30, 0.26, 0.30), lw=5,
                top=(1.0, 0.45, 0.45) if full else (0.40, 0.36, 0.40))
    return surface


def dummy_picture(bomb, state):
    """A straw training dummy on its post (a black-wrapped one carries a bomb), 160 x 240."""
    surface, ctx = canvas(160, 240)
    straw, wrap = (0.86, 0.72, 0.42), (0.22, 0.20, 0.24)
    body = wrap if bomb else straw
    ctx.save()
    if state == "pop":
        ctx.translate(80, 236)
        ctx.scale(1.0, 0.7)
        ctx.translate(-80, -236)
    elif state == "hit":
        ctx.translate(80, 236)
        ctx.rotate(math.radians(14))
        ctx.translate(-80, -236)
    elif state == "fold":
        ctx.translate(80, 236)
        ctx.scale(1.0, 0.35)
        ctx.translate(-80, -236)
    ctx.rectangle(74, 150, 12, 88)
    fill_stroke(ctx, (0.45, 0.30, 0.18), lw=2)
    poly(ctx, [(24, 88), (136, 88), (128, 104), (32, 104)])
    fill_stroke(ctx, body, lw=3)
    ellipse(ctx, 80, 118, 36, 46)
    fill_stroke(ctx, body, lw=3, top=shade(body, 1.2))
    ctx.arc(80, 46, 28, 0, 2 * math.pi)
    fill_stroke(ctx, body, lw=3, top=shade(body, 1.2))
    if bomb:
        ctx.arc(80, 122, 20, 0, 2 * math.pi)
        fill_stroke(ctx, (0.08, 0.08, 0.10), lw=3)
        ctx.move_to(90, 106)
        ctx.curve_to(100, 96, 108, 100, 112, 90)
        ctx.set_source_rgb(0.85, 0.60, 0.30)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.arc(112, 88, 5, 0, 2 * math.pi)
        ctx.set_source_rgb(1.0, 0.40, 0.10)
        ctx.fill()
    else:
        for r, colour in ((22, (0.96, 0.94, 0.90)), (15, (0.80, 0.22, 0.18)), (8, (0.96, 0.94, 0.90))):
            ctx.arc(80, 120, r, 0, 2 * math.pi)
            fill_stroke(ctx, colour, lw=2)
    if state == "hit":
        for a, b in (((60, 30), (100, 60)), ((100, 30), (60, 60))):
            ctx.move_to(*a)
            ctx.line_to(*b)
        ctx.set_source_rgb(0.30, 0.10, 0.08)
        ctx.set_line_width(5)
        ctx.stroke()
    ctx.restore()
    if state == "explode":
        burst(ctx, 80, 110, 76)
    return surface


def burst(ctx, cx, cy, r):
    pts = []
    for i in range(16):
        a = math.radians(i * 22.5)
        rr = r if i % 2 == 0 else r * 0.55
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    poly(ctx, pts)
    fill_stroke(ctx, (1.0, 0.55, 0.12), lw=3, top=(1.0, 0.90, 0.40))
    ctx.arc(cx, cy, r * 0.35, 0, 2 * math.pi)
    ctx.set_source_rgb(1.0, 0.95, 0.70)
    ctx.fill()


def sky_picture(top, bottom, ground=None, sun=None, w=960, h=540):
    surface, ctx = canvas(w, h)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, *top)
    g.add_color_stop_rgb(1, *bottom)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    if sun:
        ctx.arc(*sun[:3], 0, 2 * math.pi)
        ctx.set_source_rgb(*sun[3])
        ctx.fill()
    if ground:
        # The gallery's yard: two terraces the dummies stand on, and a fence between them.
        for y0, colour in ((300, ground), (420, shade(ground, 0.85))):
            ctx.rectangle(0, y0, w, h - y0)
            ctx.set_source_rgb(*colour)
            ctx.fill()
        for x in range(0, w, 48):
            ctx.rectangle(x + 18, 262, 10, 40)
            ctx.set_source_rgb(0.45, 0.30, 0.18)
            ctx.fill()
        ctx.rectangle(0, 270, w, 8)
        ctx.fill()
    return surface


def strip_picture(kind, w=960):
    """A layer of the runner's scrolling scenery whose two ends meet, so tiles join seamlessly."""
    h = {"clouds": 150, "mountains": 210, "ground": 120}[kind]
    surface, ctx = canvas(w, h)
    if kind == "clouds":
        # Kept clear of both ends, so no cloud is cut where two tiles meet.
        for x, y, r in ((120, 70, 40), (170, 60, 50), (220, 76, 36), (560, 50, 34), (610, 44, 44), (660, 56, 30),
                        (840, 90, 28), (880, 84, 36)):
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, 0.85)
            ctx.fill()
    elif kind == "mountains":
        peaks = [(0, 120), (140, 40), (260, 110), (400, 20), (540, 100), (690, 50), (820, 120), (960, 120)]
        # Filled to the bottom edge, and only the ridge outlined: a tile's ends meet at the same
        # height with no edge drawn between them.
        poly(ctx, [(0, h)] + peaks + [(w, h)])
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgb(0, 0.55, 0.62, 0.75)
        g.add_color_stop_rgb(1, 0.36, 0.42, 0.55)
        ctx.set_source(g)
        ctx.fill()
        poly(ctx, peaks, close=False)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
    else:
        ctx.rectangle(0, 0, w, 24)
        ctx.set_source_rgb(0.36, 0.58, 0.28)
        ctx.fill()
        ctx.rectangle(0, 24, w, h - 24)
        ctx.set_source_rgb(0.52, 0.38, 0.24)
        ctx.fill()
        for x in range(0, w, 80):
            ctx.rectangle(x + 10, 50 + (x // 80 % 3) * 18, 30, 8)
            ctx.set_source_rgb(0.42, 0.30, 0.18)
            ctx.fill()
    return surface


def building_picture():
    """The goal: a watchtower gate with its banner, 440 x 520."""
    surface, ctx = canvas(440, 520)
    wood, roof = (0.55, 0.36, 0.22), (0.62, 0.16, 0.14)
    for x in (60, 340):
        ctx.rectangle(x, 140, 40, 380)
        fill_stroke(ctx, wood, lw=3)
    ctx.rectangle(40, 130, 360, 40)
    fill_stroke(ctx, wood, lw=3)
    poly(ctx, [(10, 136), (220, 30), (430, 136)])
    fill_stroke(ctx, roof, lw=4, top=shade(roof, 1.3))
    ctx.rectangle(150, 190, 140, 180)
    fill_stroke(ctx, (0.94, 0.90, 0.80), lw=3)
    ctx.arc(220, 280, 40, 0, 2 * math.pi)
    fill_stroke(ctx, (0.80, 0.22, 0.18), lw=3)
    return surface


def pole_picture():
    surface, ctx = canvas(80, 200)
    ctx.rectangle(26, 8, 28, 190)
    fill_stroke(ctx, (0.58, 0.40, 0.24), lw=3, top=(0.72, 0.52, 0.32))
    for y in (40, 100, 160):
        ctx.rectangle(22, y, 36, 10)
        fill_stroke(ctx, (0.30, 0.22, 0.16), lw=2)
    return surface


def bomb_picture():
    surface, ctx = canvas(110, 110)
    ctx.arc(52, 62, 40, 0, 2 * math.pi)
    fill_stroke(ctx, (0.10, 0.10, 0.12), lw=3, top=(0.35, 0.35, 0.40))
    ctx.rectangle(44, 14, 18, 12)
    fill_stroke(ctx, (0.40, 0.40, 0.45), lw=2)
    ctx.move_to(53, 14)
    ctx.curve_to(60, 4, 74, 10, 84, 6)
    ctx.set_source_rgb(0.85, 0.60, 0.30)
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.arc(88, 6, 5, 0, 2 * math.pi)
    ctx.set_source_rgb(1.0, 0.45, 0.10)
    ctx.fill()
    return surface


def explosion_picture():
    surface, ctx = canvas(220, 220)
    burst(ctx, 110, 110, 100)
    return surface


def runner_ninja(ctx, frame):
    humanoid(ctx, frame, ("garb", (0.22, 0.22, 0.28)), "short_crop", "katana", mask=True)


def write_exam_minigame_pictures():
    """The skill minigames' hearts, the shooting gallery and the runner."""
    out = PICTURES / "exams" / "minigames"
    save(heart_picture(True), out / "heart_full.png")
    save(heart_picture(False), out / "heart_empty.png")
    for bomb in (False, True):
        kind = "dummy_bomb" if bomb else "dummy_normal"
        save(dummy_picture(bomb, "stand"), out / f"{kind}.png")
        for state in ("pop", "hit", "explode", "fold"):
            save(dummy_picture(bomb, state), out / f"{kind}_{state}.png")
    gallery = (((0.45, 0.70, 0.95), (0.85, 0.92, 0.98), (0.46, 0.66, 0.32), (800, 90, 46, (1.0, 0.92, 0.55))),
               ((0.55, 0.35, 0.55), (0.98, 0.70, 0.45), (0.40, 0.52, 0.28), (620, 210, 56, (1.0, 0.62, 0.30))),
               ((0.05, 0.06, 0.16), (0.20, 0.22, 0.40), (0.22, 0.30, 0.22), (760, 80, 36, (0.92, 0.92, 0.86))))
    for i, (top, bottom, ground, sun) in enumerate(gallery, 1):
        save(sky_picture(top, bottom, ground, sun), out / f"fps_sky_{i}.png")
        save(sky_picture(top, bottom, None, sun), out / f"runner_sky_{i}.png")
    for kind in ("clouds", "mountains", "ground"):
        save(strip_picture(kind), out / f"runner_{kind}.png")
    save(building_picture(), out / "runner_building.png")
    save(pole_picture(), out / "runner_pole.png")
    save(bomb_picture(), out / "runner_bomb.png")
    save(explosion_picture(), out / "runner_explosion.png")
    for frame, name in (("idle", "runner_ninja"), ("attack", "runner_ninja_attack"), ("fall", "runner_ninja_die")):
        save(enemy_frame(runner_ninja, frame), out / f"{name}.png")
    for name, pose in RUNNER_POSES.items():
        save(runner_figure(pose), out / f"runner_{name}.png")
def write_fruit_slicing_pictures():
    """The fruit slicing trial's thrown fruit and bomb and its backdrop."""
    out = PICTURES / "exams" / "fruit"
    size = 128

    def fruit(body, top, leaf, mark):
        surface, ctx = canvas(size, size)
        ellipse(ctx, 64, 70, 50, 48)
        fill_stroke(ctx, body, lw=4, top=top)
        mark(ctx)
        # A leaf and a stem on every fruit, so the kinds read as fruit at a glance.
        ctx.new_path()
        ctx.move_to(64, 26)
        ctx.line_to(66, 12)
        ctx.set_source_rgb(0.36, 0.24, 0.14)
        ctx.set_line_width(5)
        ctx.stroke()
        ellipse(ctx, 80, 18, 16, 7, -0.4)
        fill_stroke(ctx, leaf, lw=3)
        ellipse(ctx, 46, 52, 12, 7, -0.7)
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.fill()
        return surface

    def cleft(ctx):
        ctx.new_path()
        ctx.move_to(64, 26)
        ctx.curve_to(52, 60, 56, 96, 66, 116)
        ctx.set_source_rgba(0.62, 0.22, 0.20, 0.7)
        ctx.set_line_width(4)
        ctx.stroke()

    def stripes(ctx):
        for k in (-30, -10, 10, 30):
            ctx.new_path()
            ctx.move_to(64 + k * 0.4, 24)
            ctx.curve_to(64 + k * 1.6, 50, 64 + k * 1.6, 92, 64 + k * 0.4, 116)
            ctx.set_source_rgba(0.10, 0.34, 0.14, 0.8)
            ctx.set_line_width(5)
            ctx.stroke()

    def calyx(ctx):
        for k in range(4):
            a = k * math.pi / 2 + math.pi / 4
            ctx.new_path()
            ellipse(ctx, 64 + math.cos(a) * 10, 28 + math.sin(a) * 6, 12, 5, a)
            fill_stroke(ctx, (0.34, 0.46, 0.18), lw=2)

    save(fruit((0.98, 0.58, 0.48), (1.0, 0.82, 0.62), (0.36, 0.62, 0.26), cleft), out / "peach.png")
    save(fruit((0.36, 0.70, 0.30), (0.62, 0.88, 0.46), (0.30, 0.52, 0.20), stripes), out / "melon.png")
    save(fruit((0.96, 0.46, 0.10), (1.0, 0.70, 0.30), (0.34, 0.46, 0.18), calyx), out / "persimmon.png")

    surface, ctx = canvas(size, size)
    ellipse(ctx, 62, 72, 46, 46)
    fill_stroke(ctx, (0.12, 0.12, 0.16), lw=4, top=(0.36, 0.36, 0.44))
    ctx.rectangle(50, 18, 24, 14)
    fill_stroke(ctx, (0.40, 0.38, 0.36), lw=3)
    ctx.new_path()
    ctx.move_to(62, 18)
    ctx.curve_to(66, 4, 84, 10, 92, 12)
    ctx.set_source_rgb(0.55, 0.42, 0.26)
    ctx.set_line_width(4)
    ctx.stroke()
    glow(ctx, 96, 12, 14, (1.0, 0.95, 0.60), (1.0, 0.45, 0.10))
    ctx.new_path()
    ellipse(ctx, 46, 54, 10, 6, -0.7)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()
    letters(ctx, "!", 62, 78, 44, (0.96, 0.30, 0.22))
    save(surface, out / "bomb.png")

    # The backdrop: a training yard at dusk, paper screens and a plank floor.
    w, h = 960, 540
    surface, ctx = canvas(w, h)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 0.14, 0.12, 0.26)
    g.add_color_stop_rgb(0.7, 0.52, 0.30, 0.34)
    g.add_color_stop_rgb(1, 0.70, 0.44, 0.30)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    glow(ctx, w * 0.72, 120, 70, (1.0, 0.95, 0.80), (0.95, 0.70, 0.50), alpha=0.8)
    for i in range(6):
        x = 30 + i * 155
        ctx.rectangle(x, 150, 130, 230)
        ctx.set_source_rgba(0.94, 0.88, 0.74, 0.28)
        ctx.fill_preserve()
        ctx.set_source_rgba(0.28, 0.18, 0.12, 0.8)
        ctx.set_line_width(6)
        ctx.stroke()
        for k in (1, 2):
            ctx.move_to(x + k * 130 / 3, 150)
            ctx.rel_line_to(0, 230)
            ctx.move_to(x, 150 + k * 230 / 3)
            ctx.rel_line_to(130, 0)
        ctx.set_line_width(3)
        ctx.stroke()
    ctx.rectangle(0, 380, w, h - 380)
    ctx.set_source_rgb(0.34, 0.22, 0.14)
    ctx.fill()
    for k in range(7):
        ctx.move_to(0, 392 + k * 22)
        ctx.rel_line_to(w, 0)
        ctx.set_source_rgba(0.18, 0.10, 0.06, 0.6)
        ctx.set_line_width(2)
        ctx.stroke()
    save(surface, out / "backdrop.png")


def write_skill_trial_pictures():
    """The chakra build-up's magatama and backdrop, the body figures' poses and the weapon
    selection's boxes, weapons and end pictures."""
    # -- magatama: a comma-shaped bead in three colours, and the faint empty cell
    out = PICTURES / "exams" / "chakra"
    size = 128

    def magatama(body, top):
        surface, ctx = canvas(size, size)
        ctx.new_path()
        ctx.arc(58, 54, 34, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.move_to(92, 54)
        ctx.curve_to(96, 92, 70, 116, 36, 112)
        ctx.curve_to(58, 100, 66, 86, 60, 88)
        ctx.close_path()
        fill_stroke(ctx, body, lw=4, top=top)
        ellipse(ctx, 58, 50, 11, 11)
        ctx.set_source_rgba(0.10, 0.08, 0.10, 0.85)
        ctx.fill()
        ellipse(ctx, 44, 36, 9, 5, -0.6)
        ctx.set_source_rgba(1, 1, 1, 0.5)
        ctx.fill()
        return surface

    save(magatama((0.86, 0.10, 0.14), (1.0, 0.46, 0.44)), out / "red.png")
    save(magatama((0.16, 0.36, 0.86), (0.50, 0.70, 1.0)), out / "blue.png")
    save(magatama((0.94, 0.52, 0.08), (1.0, 0.78, 0.36)), out / "orange.png")
    surface, ctx = canvas(size, size)
    ellipse(ctx, 64, 64, 44, 44)
    ctx.set_source_rgba(1, 1, 1, 0.06)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.16)
    ctx.set_line_width(3)
    ctx.stroke()
    save(surface, out / "empty.png")
    w, h = 960, 540
    surface, ctx = canvas(w, h)
    g = cairo.RadialGradient(w / 2, h * 0.55, 40, w / 2, h * 0.55, w * 0.7)
    g.add_color_stop_rgb(0, 0.20, 0.26, 0.44)
    g.add_color_stop_rgb(1, 0.05, 0.05, 0.12)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    for k in range(7):
        ellipse(ctx, w / 2, h * 0.55, 120 + k * 70, 60 + k * 34)
        ctx.set_source_rgba(0.55, 0.75, 1.0, 0.10 - k * 0.012)
        ctx.set_line_width(3)
        ctx.stroke()
    save(surface, out / "backdrop.png")

    # -- body figures: one figure in eight poses, drawn from its joints
    out = PICTURES / "exams" / "body"
    poses = {
        # head, neck, hip, (left hand, right hand), (left foot, right foot), elbows, knees
        "stance": ((64, 30), (64, 50), (64, 100), ((38, 96), (90, 96)), ((48, 148), (80, 148)), ((44, 74), (84, 74)), ((54, 124), (74, 124))),
        "kick": ((54, 32), (58, 52), (62, 100), ((28, 62), (96, 80)), ((52, 148), (118, 84)), ((40, 56), (80, 68)), ((58, 124), (92, 92))),
        "punch": ((60, 30), (62, 50), (62, 100), ((116, 50), (40, 70)), ((40, 148), (88, 148)), ((90, 50), (44, 56)), ((48, 124), (80, 124))),
        "leap": ((64, 22), (64, 42), (64, 88), ((24, 14), (104, 14)), ((36, 128), (96, 124)), ((40, 30), (88, 30)), ((44, 110), (84, 106))),
        "guard": ((64, 32), (64, 52), (64, 102), ((58, 36), (74, 40)), ((40, 148), (90, 148)), ((40, 60), (92, 62)), ((48, 126), (82, 126))),
        "bow": ((96, 60), (82, 62), (58, 100), ((98, 96), (104, 92)), ((52, 148), (70, 148)), ((90, 80), (94, 78)), ((54, 124), (66, 124))),
        "crouch": ((64, 64), (64, 82), (64, 118), ((28, 114), (100, 114)), ((34, 148), (94, 148)), ((40, 100), (90, 100)), ((34, 126), (96, 126))),
        "reach": ((64, 32), (64, 52), (64, 100), ((40, 6), (88, 6)), ((56, 148), (74, 148)), ((48, 28), (82, 28)), ((58, 124), (70, 124))),
    }
    for name, (head, neck, hip, hands, feet, elbows, knees) in poses.items():
        surface, ctx = canvas(128, 156)
        limb = (0.20, 0.18, 0.24)
        for a, b, c in ((neck, elbows[0], hands[0]), (neck, elbows[1], hands[1]),
                        (hip, knees[0], feet[0]), (hip, knees[1], feet[1])):
            ctx.new_path()
            ctx.move_to(*a)
            ctx.line_to(*b)
            ctx.line_to(*c)
            ctx.set_source_rgb(0.96, 0.92, 0.84)
            ctx.set_line_width(13)
            ctx.stroke_preserve()
            ctx.set_source_rgb(*limb)
            ctx.set_line_width(8)
            ctx.stroke()
        ctx.new_path()
        ctx.move_to(*neck)
        ctx.line_to(*hip)
        ctx.set_source_rgb(0.96, 0.92, 0.84)
        ctx.set_line_width(20)
        ctx.stroke_preserve()
        ctx.set_source_rgb(0.30, 0.22, 0.44)
        ctx.set_line_width(14)
        ctx.stroke()
        ctx.new_path()
        ellipse(ctx, head[0], head[1], 13, 13)
        fill_stroke(ctx, SKIN, lw=3, top=(1.0, 0.90, 0.80))
        save(surface, out / f"figure_{name}.png")

    # -- weapon selection: a lidded box, its open look, nine weapons and the end pictures
    out = PICTURES / "exams" / "weapons"
    wood, wood_top = (0.52, 0.32, 0.16), (0.74, 0.52, 0.30)
    surface, ctx = canvas(size, size)
    ctx.rectangle(14, 40, 100, 76)
    fill_stroke(ctx, wood, lw=4, top=wood_top)
    ctx.rectangle(8, 26, 112, 24)
    fill_stroke(ctx, shade(wood, 0.8), lw=4, top=wood_top)
    ctx.rectangle(56, 44, 16, 20)
    fill_stroke(ctx, (0.86, 0.72, 0.30), lw=3)
    save(surface, out / "box.png")
    surface, ctx = canvas(size, size)
    ctx.rectangle(14, 40, 100, 76)
    fill_stroke(ctx, shade(wood, 0.6), lw=4)
    ctx.rectangle(22, 46, 84, 62)
    ctx.set_source_rgb(0.94, 0.88, 0.72)
    ctx.fill()
    save(surface, out / "box_open.png")

    steel, steel_top = (0.62, 0.66, 0.72), (0.92, 0.94, 0.98)
    grip = (0.24, 0.16, 0.30)

    def blade(ctx, pts):
        ctx.new_path()
        poly(ctx, pts)
        fill_stroke(ctx, steel, lw=3, top=steel_top)

    def handle(ctx, a, b, width=10, colour=grip):
        ctx.new_path()
        ctx.move_to(*a)
        ctx.line_to(*b)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(width + 4)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*colour)
        ctx.set_line_width(width)
        ctx.stroke()

    def ring(ctx, cx, cy, r):
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(4)
        ctx.stroke()

    def kunai(ctx):
        handle(ctx, (30, 98), (56, 72))
        ring(ctx, 24, 104, 8)
        blade(ctx, [(54, 66), (104, 22), (62, 76), (50, 72)])

    def shuriken(ctx):
        pts = []
        for k in range(8):
            a = k * math.pi / 4
            r = 48 if k % 2 == 0 else 14
            pts.append((64 + math.cos(a) * r, 64 + math.sin(a) * r))
        blade(ctx, pts)
        ring(ctx, 64, 64, 7)

    def katana(ctx):
        handle(ctx, (18, 110), (40, 88))
        ctx.new_path()
        ellipse(ctx, 42, 86, 10, 4, -0.8)
        fill_stroke(ctx, (0.86, 0.72, 0.30), lw=2)
        blade(ctx, [(44, 80), (112, 10), (116, 14), (50, 86)])

    def kusarigama(ctx):
        handle(ctx, (30, 110), (30, 60))
        blade(ctx, [(24, 60), (88, 40), (108, 58), (84, 52), (34, 68)])
        for k in range(5):
            ring(ctx, 44 + k * 14, 110 - k * 4, 5)

    def tanto(ctx):
        handle(ctx, (34, 100), (52, 82))
        blade(ctx, [(50, 78), (92, 38), (96, 42), (56, 84)])

    def bo(ctx):
        handle(ctx, (18, 112), (110, 16), width=12, colour=(0.62, 0.42, 0.20))

    def tessen(ctx):
        ctx.new_path()
        ctx.move_to(64, 106)
        ctx.arc(64, 106, 72, math.pi * 1.18, math.pi * 1.82)
        ctx.close_path()
        fill_stroke(ctx, (0.80, 0.16, 0.18), lw=3, top=(1.0, 0.48, 0.40))
        for k in range(6):
            a = math.pi * (1.18 + k * 0.128)
            ctx.new_path()
            ctx.move_to(64, 106)
            ctx.line_to(64 + math.cos(a) * 70, 106 + math.sin(a) * 70)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(2)
            ctx.stroke()

    def kama(ctx):
        handle(ctx, (44, 112), (64, 40), colour=(0.62, 0.42, 0.20))
        blade(ctx, [(58, 38), (108, 30), (96, 46), (66, 50)])

    def sai(ctx):
        handle(ctx, (64, 114), (64, 84))
        blade(ctx, [(60, 84), (62, 12), (66, 12), (68, 84)])
        blade(ctx, [(40, 62), (48, 84), (80, 84), (88, 62), (76, 78), (52, 78)])

    for name, draw in (("kunai", kunai), ("shuriken", shuriken), ("katana", katana), ("kusarigama", kusarigama),
                       ("tanto", tanto), ("bo", bo), ("tessen", tessen), ("kama", kama), ("sai", sai)):
        surface, ctx = canvas(size, size)
        draw(ctx)
        save(surface, out / f"{name}.png")

    for name, text, colour in (("success", "PASSED", (0.96, 0.80, 0.30)), ("failed", "FAILED", (0.90, 0.26, 0.24))):
        surface, ctx = canvas(600, 300)
        ctx.new_path()
        ctx.rectangle(20, 60, 560, 180)
        fill_stroke(ctx, (0.12, 0.10, 0.14), lw=6, outline=colour)
        letters(ctx, text, 300, 150, 96, colour)
        save(surface, out / f"{name}.png")


def write_healing_pictures():
    """The healing trial's ward, bed, remedies and patients in their three looks."""
    out = PICTURES / "exams" / "heal"
    size = 128

    def remedy(draw):
        surface, ctx = canvas(size, size)
        draw(ctx)
        return surface

    def herb(ctx):
        for k, (dx, angle) in enumerate(((-18, -0.5), (0, 0), (18, 0.5))):
            ellipse(ctx, 64 + dx, 54 - (8 if k == 1 else 0), 14, 34, angle)
            fill_stroke(ctx, (0.30, 0.66, 0.28), lw=3, top=(0.56, 0.86, 0.44))
        ctx.new_path()
        ctx.move_to(64, 116)
        ctx.line_to(64, 60)
        ctx.set_source_rgb(0.22, 0.42, 0.16)
        ctx.set_line_width(5)
        ctx.stroke()

    def bandage(ctx):
        ctx.save()
        ctx.translate(64, 64)
        ctx.rotate(-0.6)
        ctx.rectangle(-48, -18, 96, 36)
        fill_stroke(ctx, (0.96, 0.90, 0.78), lw=4, top=(1.0, 0.98, 0.92))
        ctx.rectangle(-14, -18, 28, 36)
        fill_stroke(ctx, (0.86, 0.76, 0.62), lw=3)
        for x in (-6, 6):
            for y in (-8, 0, 8):
                ellipse(ctx, x, y, 2, 2)
                ctx.set_source_rgb(0.62, 0.50, 0.40)
                ctx.fill()
        ctx.restore()

    def tonic(ctx):
        ctx.rectangle(52, 14, 24, 22)
        fill_stroke(ctx, (0.56, 0.38, 0.22), lw=3)
        ellipse(ctx, 64, 80, 38, 36)
        fill_stroke(ctx, (0.30, 0.52, 0.92), lw=4, top=(0.62, 0.80, 1.0))
        ctx.rectangle(56, 34, 16, 14)
        fill_stroke(ctx, (0.62, 0.78, 0.96), lw=3)
        ellipse(ctx, 50, 70, 8, 12, -0.4)
        ctx.set_source_rgba(1, 1, 1, 0.5)
        ctx.fill()

    for name, draw in (("compress", herb), ("bandage", bandage), ("antidote", tonic)):
        save(remedy(draw), out / f"icon_{name}.png")

    def patient(robe, hair, look):
        surface, ctx = canvas(220, 150)
        # Lying on the bed: a pillowed head on the left, the body under a blanket.
        ellipse(ctx, 150, 96, 62, 30)
        fill_stroke(ctx, robe, lw=4, top=tuple(min(1.0, c + 0.2) for c in robe))
        ellipse(ctx, 58, 84, 30, 28)
        skin = (0.96, 0.82, 0.66) if look != "died" else (0.74, 0.74, 0.78)
        fill_stroke(ctx, skin, lw=4)
        ellipse(ctx, 50, 66, 30, 14, -0.2)
        fill_stroke(ctx, hair, lw=3)
        ctx.set_source_rgb(0.18, 0.12, 0.10)
        ctx.set_line_width(3)
        if look == "waiting":
            # Eyes shut tight and a fever's flush.
            for x in (50, 68):
                ctx.move_to(x - 5, 84)
                ctx.line_to(x + 5, 84)
            ctx.stroke()
            ellipse(ctx, 60, 96, 6, 3)
            ctx.set_source_rgba(0.92, 0.30, 0.28, 0.6)
            ctx.fill()
        elif look == "healed":
            for x in (50, 68):
                ctx.arc(x, 84, 5, math.pi, 2 * math.pi)
                ctx.new_sub_path()
            ctx.stroke()
            ctx.arc(59, 94, 8, 0.2, math.pi - 0.2)
            ctx.stroke()
            glow(ctx, 178, 40, 16, (0.80, 1.0, 0.80), (0.30, 0.80, 0.40))
        else:
            for x in (50, 68):
                ctx.move_to(x - 5, 79)
                ctx.line_to(x + 5, 89)
                ctx.move_to(x + 5, 79)
                ctx.line_to(x - 5, 89)
            ctx.stroke()
        return surface

    for name, robe, hair in (("villager", (0.62, 0.46, 0.30), (0.30, 0.20, 0.12)),
                             ("genin", (0.28, 0.40, 0.62), (0.12, 0.12, 0.16))):
        save(patient(robe, hair, "waiting"), out / f"patient_{name}.png")
        save(patient(robe, hair, "healed"), out / f"patient_{name}_healed.png")
        save(patient(robe, hair, "died"), out / f"patient_{name}_died.png")

    surface, ctx = canvas(280, 120)
    ctx.rectangle(10, 40, 260, 50)
    fill_stroke(ctx, (0.92, 0.92, 0.90), lw=4, top=(1.0, 1.0, 1.0))
    ctx.rectangle(10, 82, 260, 14)
    fill_stroke(ctx, (0.46, 0.30, 0.18), lw=3)
    for x in (16, 254):
        ctx.rectangle(x, 94, 10, 24)
        fill_stroke(ctx, (0.40, 0.26, 0.16), lw=3)
    ellipse(ctx, 54, 44, 36, 14)
    fill_stroke(ctx, (0.98, 0.98, 0.96), lw=3)
    save(surface, out / "bed.png")

    # The ward: pale plaster, a window of daylight and a tiled floor.
    w, h = 960, 540
    surface, ctx = canvas(w, h)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 0.78, 0.82, 0.78)
    g.add_color_stop_rgb(0.62, 0.64, 0.70, 0.66)
    g.add_color_stop_rgb(1, 0.50, 0.52, 0.48)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    for x in (140, 620):
        ctx.rectangle(x, 70, 200, 150)
        ctx.set_source_rgba(0.86, 0.94, 1.0, 0.9)
        ctx.fill_preserve()
        ctx.set_source_rgb(0.42, 0.30, 0.20)
        ctx.set_line_width(8)
        ctx.stroke()
        ctx.move_to(x + 100, 70)
        ctx.rel_line_to(0, 150)
        ctx.set_line_width(5)
        ctx.stroke()
    ctx.rectangle(0, 330, w, h - 330)
    ctx.set_source_rgb(0.58, 0.56, 0.50)
    ctx.fill()
    for k in range(12):
        ctx.move_to(k * 80, 330)
        ctx.line_to(k * 80 - 60, h)
    for k in range(5):
        ctx.move_to(0, 350 + k * 40)
        ctx.rel_line_to(w, 0)
    ctx.set_source_rgba(0.36, 0.34, 0.30, 0.5)
    ctx.set_line_width(2)
    ctx.stroke()
    save(surface, out / "ward.png")


def write_weapon_weight_pictures():
    """The weapon weights trial's plates, its two verdicts and its backdrop."""
    out = PICTURES / "exams" / "weights"
    surface, ctx = canvas(460, 340)
    ellipse(ctx, 230, 250, 210, 62)
    fill_stroke(ctx, (0.70, 0.56, 0.30), lw=5, top=(0.92, 0.80, 0.50))
    ellipse(ctx, 230, 240, 180, 44)
    ctx.set_source_rgba(0.40, 0.28, 0.14, 0.35)
    ctx.fill()
    save(surface, out / "plate.png")

    size = 200
    surface, ctx = canvas(size, size)
    ellipse(ctx, 100, 100, 86, 86)
    fill_stroke(ctx, (0.20, 0.66, 0.30), lw=6, top=(0.46, 0.88, 0.50))
    ctx.new_path()
    ctx.move_to(54, 104)
    ctx.line_to(88, 138)
    ctx.line_to(148, 66)
    ctx.set_source_rgb(1, 1, 1)
    ctx.set_line_width(18)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()
    save(surface, out / "correct.png")
    surface, ctx = canvas(size, size)
    ellipse(ctx, 100, 100, 86, 86)
    fill_stroke(ctx, (0.82, 0.18, 0.16), lw=6, top=(1.0, 0.44, 0.40))
    ctx.new_path()
    for a, b in (((62, 62), (138, 138)), ((138, 62), (62, 138))):
        ctx.move_to(*a)
        ctx.line_to(*b)
    ctx.set_source_rgb(1, 1, 1)
    ctx.set_line_width(18)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    save(surface, out / "wrong.png")

    # The armoury: racks on a dark wall above a stone floor.
    w, h = 960, 540
    surface, ctx = canvas(w, h)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 0.16, 0.14, 0.18)
    g.add_color_stop_rgb(0.7, 0.30, 0.24, 0.22)
    g.add_color_stop_rgb(1, 0.40, 0.36, 0.32)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    for x in (60, 740):
        ctx.rectangle(x, 60, 160, 12)
        ctx.rectangle(x, 150, 160, 12)
        ctx.set_source_rgb(0.42, 0.28, 0.16)
        ctx.fill()
        for k in range(5):
            ctx.move_to(x + 16 + k * 32, 40)
            ctx.rel_line_to(0, 140)
        ctx.set_source_rgba(0.74, 0.76, 0.80, 0.7)
        ctx.set_line_width(4)
        ctx.stroke()
    ctx.rectangle(0, 400, w, h - 400)
    ctx.set_source_rgb(0.30, 0.28, 0.26)
    ctx.fill()
    save(surface, out / "backdrop.png")


def write_gacha_pictures():
    """The egg machine's eggs, open and closed, and the wishing tree with its paper wishes."""
    out = PICTURES / "economy"
    surface, ctx = canvas(200, 240)
    ellipse(ctx, 100, 130, 84, 104)
    fill_stroke(ctx, (0.90, 0.84, 0.68), lw=5, top=(1.0, 0.97, 0.88))
    for y, colour in ((112, (0.86, 0.38, 0.30)), (150, (0.30, 0.56, 0.82))):
        ctx.rectangle(22, y, 156, 12)
        ctx.set_source_rgba(*colour, 0.85)
        ctx.fill()
    save(surface, out / "egg.png")
    surface, ctx = canvas(200, 240)
    ctx.new_path()
    ctx.move_to(18, 130)
    for k in range(9):
        ctx.line_to(18 + k * 20.5, 112 if k % 2 else 134)
    ctx.line_to(182, 130)
    ctx.curve_to(182, 250, 18, 250, 18, 130)
    fill_stroke(ctx, (0.90, 0.84, 0.68), lw=5, top=(1.0, 0.97, 0.88))
    save(surface, out / "egg_open.png")

    w, h = 480, 520
    surface, ctx = canvas(w, h)
    ctx.new_path()
    ctx.move_to(208, 500)
    ctx.curve_to(220, 400, 200, 330, 226, 250)
    ctx.line_to(256, 250)
    ctx.curve_to(272, 330, 262, 400, 280, 500)
    ctx.close_path()
    fill_stroke(ctx, (0.40, 0.26, 0.16), lw=5, top=(0.56, 0.38, 0.22))
    for cx, cy, r in ((240, 170, 150), (130, 230, 95), (350, 230, 95), (180, 110, 90), (310, 110, 90)):
        ellipse(ctx, cx, cy, r, r * 0.78)
        fill_stroke(ctx, (0.20, 0.46, 0.30), lw=4, top=(0.42, 0.72, 0.44))
    for k, (x, y) in enumerate(((120, 250), (190, 200), (260, 270), (330, 210), (390, 260), (230, 120), (300, 150))):
        ctx.move_to(x, y - 40)
        ctx.line_to(x, y)
        ctx.set_source_rgb(0.95, 0.92, 0.80)
        ctx.set_line_width(2)
        ctx.stroke()
        ctx.rectangle(x - 10, y, 20, 42)
        colour = ((0.92, 0.40, 0.40), (0.98, 0.82, 0.34), (0.60, 0.52, 0.94))[k % 3]
        ctx.set_source_rgb(*colour)
        ctx.fill()
    save(surface, out / "wishing_tree.png")
def write_free_reward_pictures():
    """The roulette's wheel emblem and the login calendar's check mark."""
    out = PICTURES / "economy"
    surface, ctx = canvas(ICON, ICON)
    colours = ((0.85, 0.23, 0.16), (0.96, 0.76, 0.26), (0.22, 0.72, 1.0), (0.42, 0.70, 0.40))
    for i in range(8):
        a0, a1 = i * math.pi / 4, (i + 1) * math.pi / 4
        ctx.move_to(64, 64)
        ctx.arc(64, 64, 56, a0, a1)
        ctx.close_path()
        fill_stroke(ctx, colours[i % 4], lw=3)
    ellipse(ctx, 64, 64, 12, 12)
    fill_stroke(ctx, (0.96, 0.93, 0.88), lw=3)
    poly(ctx, [(54, 2), (74, 2), (64, 22)])
    fill_stroke(ctx, (0.96, 0.93, 0.88), lw=3)
    save(surface, out / "roulette_wheel.png")

    surface, ctx = canvas(64, 64)
    ellipse(ctx, 32, 32, 28, 28)
    fill_stroke(ctx, GOLD, lw=3)
    ctx.move_to(18, 33)
    ctx.line_to(28, 44)
    ctx.line_to(47, 21)
    ctx.set_source_rgb(0.07, 0.06, 0.09)
    ctx.set_line_width(7)
    ctx.stroke()
    save(surface, out / "check_mark.png")


def write_guild_pictures():
    """A village of the guild's world map: three houses with their roofs behind a fence."""
    out = PICTURES / "guild"
    w, h = 320, 240
    surface, ctx = canvas(w, h)
    ellipse(ctx, 160, 214, 150, 22)
    fill_stroke(ctx, (0.42, 0.60, 0.32), lw=3, top=(0.56, 0.74, 0.40))
    for x, y, bw, bh, roof in ((40, 120, 90, 80, (0.70, 0.28, 0.22)), (180, 110, 100, 90, (0.30, 0.38, 0.62)),
                               (112, 90, 96, 110, (0.62, 0.44, 0.20))):
        ctx.rectangle(x, y, bw, bh)
        fill_stroke(ctx, (0.86, 0.76, 0.58), lw=4, top=(0.96, 0.88, 0.70))
        ctx.new_path()
        ctx.move_to(x - 14, y + 4)
        ctx.line_to(x + bw / 2, y - 46)
        ctx.line_to(x + bw + 14, y + 4)
        ctx.close_path()
        fill_stroke(ctx, roof, lw=4)
        ctx.rectangle(x + bw / 2 - 12, y + bh - 36, 24, 36)
        fill_stroke(ctx, (0.36, 0.24, 0.16), lw=3)
    for k in range(12):
        x = 20 + k * 25
        ctx.rectangle(x, 196, 8, 30)
        fill_stroke(ctx, (0.52, 0.36, 0.22), lw=2)
    ctx.rectangle(16, 204, 292, 6)
    fill_stroke(ctx, (0.52, 0.36, 0.22), lw=2)
    save(surface, out / "village.png")


def write_guild_dungeon_pictures():
    """The dungeon map's cave mouths, one per tier: wider, darker and more crystal-studded."""
    out = PICTURES / "guild" / "dungeons"
    rocks = ((0.52, 0.46, 0.40), (0.40, 0.36, 0.42), (0.30, 0.24, 0.34))
    gems = ((0.44, 0.80, 0.96), (0.62, 0.52, 0.98), (0.96, 0.40, 0.62))
    for tier in (1, 2, 3):
        surface, ctx = canvas(200, 160)
        rock = rocks[tier - 1]
        ctx.new_path()
        ctx.move_to(10, 150)
        ctx.curve_to(20, 40, 70, 10, 100, 12)
        ctx.curve_to(130, 10, 180, 40, 190, 150)
        ctx.close_path()
        fill_stroke(ctx, rock, lw=5, top=tuple(min(c + 0.18, 1.0) for c in rock))
        mouth = 34 + 8 * tier
        ctx.new_path()
        ctx.move_to(100 - mouth, 150)
        ctx.curve_to(100 - mouth, 80, 100 + mouth, 80, 100 + mouth, 150)
        ctx.close_path()
        ctx.set_source_rgb(0.06, 0.05, 0.08)
        ctx.fill()
        for k in range(2 + 2 * tier):
            x = 30 + (k * 37) % 140
            y = 40 + (k * 23) % 50
            ctx.new_path()
            ctx.move_to(x, y - 12)
            ctx.line_to(x + 7, y)
            ctx.line_to(x, y + 12)
            ctx.line_to(x - 7, y)
            ctx.close_path()
            ctx.set_source_rgb(*gems[tier - 1])
            ctx.fill()
        save(surface, out / f"tier{tier}-dungeon.png")


def write_guild_emblems():
    """The six guild emblems a guild picks from: a banner shield, each with its own mark."""
    out = PICTURES / "catalogue" / "guild_icons"
    colours = ((0.72, 0.22, 0.20), (0.22, 0.40, 0.70), (0.24, 0.56, 0.32), (0.56, 0.26, 0.56), (0.80, 0.58, 0.18),
               (0.30, 0.30, 0.36))
    for k, colour in enumerate(colours):
        surface, ctx = canvas(128, 128)
        ctx.new_path()
        ctx.move_to(18, 14)
        ctx.line_to(110, 14)
        ctx.line_to(110, 66)
        ctx.curve_to(110, 96, 84, 110, 64, 120)
        ctx.curve_to(44, 110, 18, 96, 18, 66)
        ctx.close_path()
        fill_stroke(ctx, colour, lw=5, top=shade(colour, 1.45))
        ctx.new_path()
        mark = (0.97, 0.93, 0.82)
        if k == 0:  # a flame
            poly(ctx, [(64, 24), (74, 48), (86, 40), (86, 74), (74, 98), (54, 98), (42, 76), (42, 50), (54, 60)])
        elif k == 1:  # a wave
            ellipse(ctx, 64, 64, 30, 30)
            fill_stroke(ctx, mark, lw=3)
            ctx.new_path()
            ctx.move_to(38, 70)
            ctx.curve_to(50, 52, 60, 84, 74, 62)
            ctx.curve_to(80, 54, 88, 58, 90, 64)
            ctx.set_source_rgb(*colour)
            ctx.set_line_width(6)
            ctx.stroke()
            save(surface, out / f"emblem_{k}.png")
            continue
        elif k == 2:  # a leaf
            ctx.move_to(64, 28)
            ctx.curve_to(96, 50, 88, 90, 64, 98)
            ctx.curve_to(40, 90, 32, 50, 64, 28)
            ctx.close_path()
        elif k == 3:  # a crescent moon
            ctx.arc(64, 62, 30, 0, 2 * math.pi)
            ctx.new_sub_path()
            ctx.arc_negative(76, 54, 24, 2 * math.pi, 0)
            ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
            ctx.set_source_rgb(*mark)
            ctx.fill()
            save(surface, out / f"emblem_{k}.png")
            continue
        elif k == 4:  # a star
            star(ctx, 64, 62, 34, 14)
        else:  # crossed blades
            for a, b in (((38, 92), (90, 34)), ((90, 92), (38, 34))):
                ctx.move_to(*a)
                ctx.line_to(*b)
            ctx.set_source_rgb(*mark)
            ctx.set_line_width(10)
            ctx.stroke_preserve()
            save(surface, out / f"emblem_{k}.png")
            continue
        fill_stroke(ctx, mark, lw=3)
        save(surface, out / f"emblem_{k}.png")
def write_settlement_pictures():
    """The guild's four settlements: a ramen stall, an armory, a temple and a training hall."""
    out = PICTURES / "guild" / "settlements"
    wood, dark_wood = (0.62, 0.42, 0.24), (0.40, 0.26, 0.14)
    plaster, stone = (0.92, 0.86, 0.72), (0.62, 0.62, 0.66)

    def ground(ctx):
        ellipse(ctx, 120, 186, 112, 14)
        fill_stroke(ctx, (0.42, 0.60, 0.32), lw=3, top=(0.56, 0.74, 0.40))

    def roof(ctx, x0, x1, y, rise, colour, overhang=16):
        ctx.new_path()
        poly(ctx, [(x0 - overhang, y), (x0 + 10, y - rise), (x1 - 10, y - rise), (x1 + overhang, y)])
        fill_stroke(ctx, colour, lw=4, top=shade(colour, 1.3))

    # Ramen: a stall with a red roof, a split curtain and a steaming bowl on the counter.
    surface, ctx = canvas(240, 200)
    ground(ctx)
    for x in (44, 188):
        ctx.rectangle(x, 70, 8, 112)
        fill_stroke(ctx, dark_wood, lw=2)
    ctx.rectangle(34, 128, 172, 50)
    fill_stroke(ctx, wood, lw=3, top=shade(wood, 1.25))
    for k in range(4):
        ctx.rectangle(56 + k * 33, 74, 29, 40)
        fill_stroke(ctx, (0.96, 0.94, 0.88), lw=2)
    roof(ctx, 34, 206, 74, 30, (0.80, 0.22, 0.18))
    ctx.new_path()
    ctx.arc(120, 124, 18, 0, math.pi)
    ctx.close_path()
    fill_stroke(ctx, (0.96, 0.94, 0.90), lw=3)
    ctx.set_source_rgb(0.80, 0.80, 0.84)
    ctx.set_line_width(3)
    for dx in (-8, 0, 8):
        ctx.move_to(120 + dx, 110)
        ctx.curve_to(114 + dx, 100, 126 + dx, 94, 120 + dx, 84)
        ctx.stroke()
    save(surface, out / "ramen.png")

    # Armory: a stone house with an iron door and two crossed swords over it.
    surface, ctx = canvas(240, 200)
    ground(ctx)
    ctx.rectangle(44, 80, 152, 100)
    fill_stroke(ctx, stone, lw=4, top=shade(stone, 1.2))
    ctx.set_source_rgb(*shade(stone, 0.75))
    ctx.set_line_width(2)
    for y in (105, 130, 155):
        ctx.move_to(46, y)
        ctx.line_to(194, y)
        ctx.stroke()
    roof(ctx, 44, 196, 82, 28, (0.30, 0.32, 0.40))
    ctx.rectangle(100, 128, 40, 52)
    fill_stroke(ctx, (0.28, 0.28, 0.32), lw=3)
    for sign in (-1, 1):
        ctx.save()
        ctx.translate(120, 104)
        ctx.rotate(sign * 0.7)
        ctx.rectangle(-4, -30, 8, 44)
        fill_stroke(ctx, (0.86, 0.88, 0.92), lw=2)
        ctx.rectangle(-10, 12, 20, 5)
        fill_stroke(ctx, (0.70, 0.56, 0.22), lw=2)
        ctx.rectangle(-3, 17, 6, 12)
        fill_stroke(ctx, dark_wood, lw=2)
        ctx.restore()
    save(surface, out / "armory.png")

    # Temple: a three-tiered pagoda on a stone step, with a golden finial.
    surface, ctx = canvas(240, 200)
    ground(ctx)
    ctx.rectangle(62, 166, 116, 16)
    fill_stroke(ctx, stone, lw=3)
    for tier, (half, y) in enumerate(((40, 166), (32, 124), (24, 86))):
        ctx.rectangle(120 - half, y - 34, 2 * half, 34)
        fill_stroke(ctx, plaster, lw=3)
        ctx.rectangle(114, y - 24, 12, 24)
        fill_stroke(ctx, (0.70, 0.20, 0.18), lw=2)
        roof(ctx, 120 - half - 6, 120 + half + 6, y - 32, 14, (0.24, 0.44, 0.40), overhang=14 - tier * 2)
    ctx.rectangle(117, 22, 6, 20)
    fill_stroke(ctx, (0.92, 0.76, 0.24), lw=2)
    ellipse(ctx, 120, 20, 6, 6)
    fill_stroke(ctx, (0.92, 0.76, 0.24), lw=2)
    save(surface, out / "temple.png")

    # Training hall: a wooden dojo with a wide roof, and a straw target post beside it.
    surface, ctx = canvas(240, 200)
    ground(ctx)
    ctx.rectangle(30, 100, 140, 80)
    fill_stroke(ctx, plaster, lw=4, top=(0.98, 0.94, 0.82))
    for x in (30, 96, 162):
        ctx.rectangle(x, 100, 8, 80)
        fill_stroke(ctx, dark_wood, lw=2)
    ctx.rectangle(74, 132, 48, 48)
    fill_stroke(ctx, wood, lw=3)
    ctx.rectangle(38, 114, 52, 10)
    fill_stroke(ctx, dark_wood, lw=2)
    roof(ctx, 30, 170, 102, 34, (0.22, 0.22, 0.26), overhang=18)
    ctx.rectangle(196, 96, 8, 86)
    fill_stroke(ctx, dark_wood, lw=2)
    ellipse(ctx, 200, 110, 16, 22)
    fill_stroke(ctx, (0.88, 0.76, 0.42), lw=3)
    ctx.rectangle(184, 104, 32, 5)
    fill_stroke(ctx, (0.70, 0.20, 0.18), lw=2)
    save(surface, out / "training_hall.png")


def main():
    hairs = write_figures()
    write_portraits(hairs)
    write_player_fighter()
    write_enemies()
    write_backgrounds()
    write_jutsu_visuals()
    write_text_icons()
    write_titan_mode_icon()
    write_village()
    write_target_pointer()
    write_hunt_pictures()
    write_map_nodes()
    write_catalogue_icons()
    write_reward_icons()
    write_smoke_puff()
    write_scenes()
    write_exam_memory_pictures()
    write_exam_posters()
    write_exam_minigame_pictures()
    write_fruit_slicing_pictures()
    write_skill_trial_pictures()
    write_healing_pictures()
    write_weapon_weight_pictures()
    write_gacha_pictures()
    write_guild_pictures()
    write_guild_emblems()
    write_free_reward_pictures()
    write_guild_dungeon_pictures()
    write_settlement_pictures()


if __name__ == "__main__":
    import sys
    # A single part by name ("write_map_nodes") redraws only its pictures.
    if len(sys.argv) > 1:
        globals()[sys.argv[1]]()
    else:
        main()
