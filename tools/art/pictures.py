"""Scenery, UI kit and battle pictures."""
import math
import os
import re

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import built
import ink
from figures import PAD, Part, curve, paint, shade
from ink import INK, PAPER, VERMILION, GOLD, JADE, DANGER, new, save, down, stroke, font


# ---------------------------------------------------------------------------
# UI kit
def ui_kit(root):
    save(ink.paper(1080, 1920, 1), root, "ui/paper_bg")
    save(panel(900, 1100, 2), root, "ui/panel")
    save(button(400, 130, VERMILION, (244, 214, 150), 3), root, "ui/btn_red")
    save(button(400, 130, (44, 38, 34), (196, 170, 120), 4), root, "ui/btn_ink")
    save(close_button(110), root, "ui/btn_close")
    bg, fill = bars(600, 40)
    save(bg, root, "ui/bar_bg")
    save(fill, root, "ui/bar_fill")
    save(ink.seal(160, "江湖路印"), root, "ui/seal")
    save(ingot(96), root, "ui/icon_gold")
    save(heart(96), root, "ui/icon_hp")
    save(margin(960, 540), root, "ui/margin")
    for i, layer in enumerate(rest_painting(600, 740)):
        save(layer, root, "ui/rest%d" % i)
    save(sound_switch(220, True), root, "app/btn_on")
    save(sound_switch(220, False), root, "app/btn_off")
    save(app_icon(256), root, "app/icon")


def panel(w, h, seed):
    ss = 2
    W, H = w * ss, h * ss
    im = ink.paper(W, H, seed + 40, base=(242, 234, 214), vignette=0.12)
    a = np.zeros((H, W), np.float32)
    # torn, soft paper edge
    n = ink.noise2d(W, H, 30, seed, 3)
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    dx = np.minimum(xx, W - 1 - xx)
    dy = np.minimum(yy, H - 1 - yy)
    dist = np.minimum(dx, dy)
    a = np.clip((dist - 6 - n * 16) / 6, 0, 1)
    arr = np.asarray(im).copy()
    arr[:, :, 3] = (a * 255).astype(np.uint8)
    im = Image.fromarray(arr, "RGBA")
    d = ImageDraw.Draw(im)
    m = 46
    # ink border: four brush strokes that overshoot a little at the corners
    c = INK + (235,)
    stroke(d, [(m - 10, m), (W - m + 8, m + 3)], 9, 5, c, jitter=0.3, seed=1)
    stroke(d, [(W - m, m - 8), (W - m - 3, H - m + 10)], 9, 5, c, jitter=0.3, seed=2)
    stroke(d, [(W - m + 10, H - m), (m - 6, H - m - 2)], 9, 5, c, jitter=0.3, seed=3)
    stroke(d, [(m, H - m + 8), (m + 2, m - 10)], 9, 5, c, jitter=0.3, seed=4)
    m2 = m + 22
    d.rectangle([m2, m2, W - m2, H - m2], outline=INK + (110,), width=3)
    # corner clouds in vermilion
    for (cx, cy, sx, sy) in [(m2, m2, 1, 1), (W - m2, m2, -1, 1), (m2, H - m2, 1, -1), (W - m2, H - m2, -1, -1)]:
        pts = [(cx, cy + sy * 70), (cx, cy), (cx + sx * 70, cy)]
        stroke(d, pts, 10, 10, VERMILION + (220,))
        d.arc([cx + sx * 14 - 18, cy + sy * 14 - 18, cx + sx * 14 + 18, cy + sy * 14 + 18], 0, 360,
              fill=VERMILION + (220,), width=6)
    return down(im, w, h)


def button(w, h, color, trim, seed):
    ss = 3
    W, H = w * ss, h * ss
    im = new(W, H)
    d = ImageDraw.Draw(im)
    r = H * 0.28
    # shadow
    sh = new(W, H)
    ImageDraw.Draw(sh).rounded_rectangle([10, 22, W - 10, H - 4], r, fill=(0, 0, 0, 110))
    im.alpha_composite(ink.soft_border(ink.blur(sh, 8), 12))  # the shadow fades before the picture's edge
    d.rounded_rectangle([8, 6, W - 8, H - 18], r, fill=color + (255,))
    # lacquer: light at the top, darker at the bottom
    yy = np.linspace(0, 1, H, dtype=np.float32)[:, None]
    shade = np.repeat(0.28 * (yy - 0.35), W, axis=1)
    arr = np.asarray(im).astype(np.float32)
    for i in range(3):
        arr[:, :, i] = np.clip(arr[:, :, i] * (1 - shade), 0, 255)
    n = ink.noise2d(W, H, 40, seed, 3)
    arr[:, :, :3] *= (0.94 + 0.1 * n)[:, :, None]
    im = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGBA")
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([26, 22, W - 26, H - 34], r * 0.75, outline=trim + (230,), width=5)
    # gloss stripe
    g = new(W, H)
    ImageDraw.Draw(g).rounded_rectangle([40, 26, W - 40, H * 0.42], r * 0.6, fill=(255, 255, 255, 46))
    im.alpha_composite(ink.blur(g, 6))
    return down(im, w, h)


def close_button(s):
    ss = 4
    S = s * ss
    im = new(S, S)
    d = ImageDraw.Draw(im)
    sh = new(S, S)
    ImageDraw.Draw(sh).ellipse([6, 10, S - 6, S - 2], fill=(0, 0, 0, 90))
    im.alpha_composite(ink.soft_border(ink.blur(sh, 3), 10))  # the shadow fades before the picture's edge
    d.ellipse([6, 4, S - 6, S - 8], fill=(40, 34, 30, 255), outline=(214, 190, 140, 255), width=10)
    c = (246, 238, 220, 255)
    k = S * 0.3
    stroke(d, [(k, k), (S - k, S - k - 6)], S * 0.09, S * 0.06, c)
    stroke(d, [(S - k, k), (k, S - k - 6)], S * 0.09, S * 0.06, c)
    return down(im, s, s)


def bars(w, h):
    ss = 3
    W, H = w * ss, h * ss
    bg = new(W, H)
    d = ImageDraw.Draw(bg)
    d.rounded_rectangle([0, 0, W - 1, H - 1], H / 2, fill=(40, 34, 30, 235), outline=(200, 176, 128, 255), width=6)
    fill = new(W, H)
    d = ImageDraw.Draw(fill)
    d.rounded_rectangle([6, 6, W - 7, H - 7], (H - 12) / 2, fill=(255, 255, 255, 255))
    xx = np.linspace(0, 1, W, dtype=np.float32)[None, :]
    yy = np.linspace(0, 1, H, dtype=np.float32)[:, None]
    arr = np.asarray(fill).astype(np.float32)
    c0 = np.array(VERMILION, np.float32)
    c1 = np.array((236, 150, 60), np.float32)
    col = c0[None, None, :] * (1 - xx[:, :, None]) + c1[None, None, :] * xx[:, :, None]
    light = 1 + 0.35 * (0.45 - yy)[:, :, None]
    arr[:, :, :3] = np.clip(col * light, 0, 255)
    fill = Image.fromarray(arr.astype(np.uint8), "RGBA")
    return down(bg, w, h), down(fill, w, h)


def ingot(s):
    ss = 4
    S = s * ss
    im = new(S, S)
    d = ImageDraw.Draw(im)
    silver = (214, 216, 220, 255)
    dark = (120, 124, 132, 255)
    # boat-shaped ingot with a raised centre
    body = [(S * 0.08, S * 0.45), (S * 0.92, S * 0.45), (S * 0.78, S * 0.8), (S * 0.22, S * 0.8)]
    d.polygon(body, fill=silver, outline=INK + (255,))
    d.ellipse([S * 0.04, S * 0.34, S * 0.34, S * 0.52], fill=silver, outline=INK + (255,), width=8)
    d.ellipse([S * 0.66, S * 0.34, S * 0.96, S * 0.52], fill=silver, outline=INK + (255,), width=8)
    d.ellipse([S * 0.3, S * 0.22, S * 0.7, S * 0.56], fill=(236, 238, 242, 255), outline=INK + (255,), width=8)
    d.line([(S * 0.22, S * 0.62), (S * 0.78, S * 0.62)], fill=dark, width=8)
    d.ellipse([S * 0.4, S * 0.28, S * 0.5, S * 0.36], fill=(255, 255, 255, 255))
    for p in [body]:
        d.line(p + [p[0]], fill=INK + (255,), width=9)
    return down(im, s, s)


def heart(s):
    ss = 4
    S = s * ss
    im = new(S, S)
    d = ImageDraw.Draw(im)
    pts = []
    for i in range(200):
        t = i / 200 * 2 * math.pi
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((S / 2 + x * S / 38, S / 2 - y * S / 38 - S * 0.02))
    d.polygon(pts, fill=(206, 60, 44, 255))
    d.line(pts + [pts[0]], fill=INK + (255,), width=10)
    d.ellipse([S * 0.26, S * 0.28, S * 0.4, S * 0.4], fill=(255, 220, 200, 200))
    return down(im, s, s)


def margin(w, h):
    """The letterbox margin of a wide window: darker paper with faint hills
    along its foot, scaled to cover the window behind the page."""
    im = ink.paper(w, h, 11, base=(214, 204, 182), vignette=0.3)
    ink.mountains(im, h * 0.86, h * 0.22, (150, 144, 134), 12, cell=160, fade=120, alpha=0.6)
    ink.mist(im, h * 0.82, h * 1.0, (214, 204, 182), 0.5)
    ink.mountains(im, h * 1.02, h * 0.16, (110, 104, 96), 13, cell=110, fade=90, alpha=0.6)
    return im


def rest_painting(w, h):
    """The desktop host's rest scene: an ink painting in four layers that form
    one after another (far hills and sun, near hills in mist, a pine on a
    rock, the hero sitting in meditation on its ledge). Each layer thins to
    nothing well inside the picture's edges along a wandering line, so the
    painting melts into the paper it is shown on."""
    ss = 2
    W, H = w * ss, h * ss
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)

    def ramp(v):
        v = np.clip(v, 0, 1)
        return v * v * (3 - 2 * v)

    # every side fades over a broad band whose inner line wanders; the last
    # few per cent at each edge are bare paper
    n = ink.noise2d(W, H, W // 4, 309, 3) - 0.5
    side = np.minimum(xx, W - 1 - xx) / W
    fade = ramp((side - 0.04 + n * 0.06) / 0.28) * ramp((yy / H - 0.03 + n * 0.04) / 0.2) * \
        ramp(((H - 1 - yy) / H - 0.04 + n * 0.04) / 0.14)

    def finish(im):
        a = np.asarray(im).astype(np.float32)
        a[:, :, 3] *= fade
        return down(Image.fromarray(a.astype(np.uint8), "RGBA"), w, h)

    far = new(W, H)
    far.alpha_composite(ink.glow(W, H, (206, 84, 60), cx=W * 0.72, cy=H * 0.2, r0=W * 0.07, r1=W * 0.1,
                                 alpha=0.8, power=0.6))
    ink.mountains(far, H * 0.5, H * 0.2, (150, 148, 142), 301, cell=240, fade=200, alpha=0.75)
    near = new(W, H)
    ink.mountains(near, H * 0.68, H * 0.2, (92, 88, 82), 302, cell=180, fade=180, alpha=0.85, sharp=1.3)
    ink.mist(near, H * 0.66, H * 0.8, PAPER, 0.0)
    # an outcrop with a level ledge, its foot lost in the mist below
    rock = new(W, H)
    pts = [(W * 0.38, H * 0.99), (W * 0.41, H * 0.89), (W * 0.46, H * 0.83), (W * 0.54, H * 0.8), (W * 0.62, H * 0.796),
           (W * 0.72, H * 0.79), (W * 0.8, H * 0.782), (W * 0.88, H * 0.8), (W * 0.94, H * 0.85), (W * 0.98, H * 0.93),
           (W * 0.99, H * 0.99)]
    planes = [[(W * 0.8, H * 0.785), (W * 0.78, H * 0.85), (W * 0.81, H * 0.93)],
              [(W * 0.5, H * 0.82), (W * 0.54, H * 0.87), (W * 0.52, H * 0.93)],
              [(W * 0.66, H * 0.8), (W * 0.63, H * 0.86)]]
    boulder(rock, pts, 303, tone=(112, 108, 102), line_w=W * 0.009, base=False, planes=planes)
    a = np.asarray(rock).astype(np.float32)
    a[:, :, 3] *= ramp((H * 0.99 - yy) / (H * 0.14))
    rock = Image.fromarray(a.astype(np.uint8), "RGBA")
    ink.pine(rock, W * 0.86, H * 0.795, H * 0.42, 304, INK + (240,), lean=-0.3)
    sitter = finish(rest_sitter(W, H, W * 0.61, H * 0.797, W * 0.042))
    # the seal is stamped on the finished painting: it does not fade with the edges
    sitter.alpha_composite(ink.seal(int(w * 0.09), "靜"), (int(w * 0.14), int(h * 0.14)))
    return [finish(far), finish(near), finish(rock), sitter]


def rest_sitter(W, H, cx, gy, u):
    """The hero in meditation, facing us: legs crossed under the robe, the
    wide sleeves fallen over the knees, the hands together in the lap, the
    back straight, eyes closed, hair drawn up in a topknot bound by the white
    headband whose ends trail in the wind. The robe a jade wash, its contour,
    sleeves and folds in brush strokes that press and lift."""
    im = new(W, H)
    d = ImageDraw.Draw(im)
    paper = np.array(PAPER, np.float32)
    jade = tuple(int(v) for v in np.array(JADE, np.float32) * 0.72 + paper * 0.28)
    deep = tuple(int(v) for v in np.array(JADE, np.float32) * 0.5)
    skin = (226, 196, 164)
    P = lambda x, y: (cx + u * x, gy - u * y)
    Q = lambda pts: [P(x, y) for x, y in pts]
    # the crossed legs under the robe: a broad low mound, knees out to both sides
    lap = [(-2.45, 0.12), (-2.5, 0.42), (-2.1, 0.78), (-1.0, 1.02), (0, 1.08), (1.0, 1.02), (2.1, 0.78), (2.5, 0.42),
           (2.45, 0.12), (1.2, -0.04), (0, -0.08), (-1.2, -0.04)]
    d.polygon(curve(Q(lap)), fill=tuple(int(c * 0.9) for c in jade) + (250,))
    # the body upright over it: waist, chest, round shoulders, to the neck
    body = [(-0.9, 0.95), (-1.05, 1.7), (-1.18, 2.35), (-0.95, 2.72), (-0.32, 2.9), (0.32, 2.9), (0.95, 2.72),
            (1.18, 2.35), (1.05, 1.7), (0.9, 0.95)]
    d.polygon(curve(Q(body)), fill=jade + (250,))
    # the sleeves fall from the shoulders and over the knees, the hands meeting in the lap
    for s in (-1, 1):
        sl = [(s * 1.0, 2.62), (s * 1.45, 2.2), (s * 1.85, 1.3), (s * 2.3, 0.55), (s * 1.9, 0.3), (s * 1.0, 0.5),
              (s * 0.35, 0.72), (s * 0.3, 1.0), (s * 0.85, 1.35), (s * 1.05, 2.0)]
        d.polygon(curve(Q(sl)), fill=tuple(int(c * 0.96) for c in jade) + (250,))
    d.ellipse([*P(-0.42, 1.02), *P(0.42, 0.62)], fill=skin + (250,))  # the hands, one in the other
    d.polygon(Q([(-0.9, 1.14), (0.9, 1.14), (0.92, 1.0), (-0.92, 1.0)]), fill=shade(jade, 0.72) + (240,))  # the sash
    # neck and head, the hair drawn up; all painted as the figures are
    d.rectangle([*P(-0.2, 3.15), *P(0.2, 2.8)], fill=skin + (250,))
    d.ellipse([*P(-0.5, 3.95), *P(0.5, 2.95)], fill=skin + (250,))
    d.chord([*P(-0.53, 4.02), *P(0.53, 3.0)], 180, 360, fill=(40, 34, 30, 245))
    d.ellipse([*P(-0.26, 4.42), *P(0.26, 3.9)], fill=INK + (255,))
    im = paint(im, 306, fade=0.14, k=u * 0.045)
    k = [310]

    def b(pts, wd, col=INK + (235,), end=None, dry=0.5):
        k[0] += 1
        ink.brush(im, pts, wd, col, seed=k[0], dry=dry, end=end)

    for s in (-1, 1):
        # the shoulder and the sleeve's outer edge in one stroke, down to the knee
        b(ink.bezier(P(s * 0.35, 2.9), P(s * 1.2, 2.75), P(s * 1.45, 2.2), 8) +
          ink.bezier(P(s * 1.45, 2.2), P(s * 1.95, 1.2), P(s * 2.3, 0.55), 10)[1:], u * 0.17, end="lift")
        # the cuff falling over the knee, and the sleeve's inner edge up to the elbow
        b(ink.bezier(P(s * 2.3, 0.55), P(s * 1.4, 0.2), P(s * 0.4, 0.72), 10), u * 0.11, end="lift", dry=0.6)
        b(ink.bezier(P(s * 0.4, 1.0), P(s * 0.9, 1.3), P(s * 1.05, 2.0), 8), u * 0.08, deep + (210,), end="lift",
          dry=0.7)
        # the knee under the robe, out past the sleeve
        b(ink.bezier(P(s * 2.05, 0.62), P(s * 2.6, 0.4), P(s * 2.35, 0.08), 8), u * 0.14, end="lift")
    # the lap's front edge, and the shins crossing under the cloth
    b(ink.bezier(P(-2.3, 0.1), P(0, -0.2), P(2.3, 0.1), 20), u * 0.15, end="lift", dry=0.7)
    b(ink.bezier(P(-1.9, 0.32), P(-0.5, 0.05), P(0.7, 0.22), 12), u * 0.06, deep + (190,), end="lift", dry=0.7)
    b(ink.bezier(P(1.9, 0.38), P(0.6, 0.32), P(-0.3, 0.5), 12), u * 0.06, deep + (190,), end="lift", dry=0.7)
    # the crossed collar, left over right, and a fold down the chest
    b(ink.bezier(P(-0.32, 2.85), P(-0.1, 2.4), P(0.3, 1.95), 10), u * 0.08, deep + (220,), end="lift", dry=0.5)
    b(ink.bezier(P(0.32, 2.85), P(0.2, 2.6), P(0.05, 2.38), 8), u * 0.07, deep + (200,), end="lift", dry=0.5)
    b(ink.bezier(P(0.55, 2.2), P(0.7, 1.7), P(0.6, 1.25), 10), u * 0.05, deep + (170,), end="lift", dry=0.8)
    # the face: eyes closed, brows, a small mouth; the hair's edge and the knot
    for s in (-1, 1):
        b([P(s * 0.3, 3.46), P(s * 0.2, 3.42), P(s * 0.1, 3.45)], u * 0.05, INK + (220,), end="lift", dry=0.2)
        b([P(s * 0.34, 3.62), P(s * 0.1, 3.64)], u * 0.05, INK + (200,), end="lift", dry=0.3)
    b([P(-0.08, 3.16), P(0.08, 3.16)], u * 0.045, (150, 70, 60, 200), end="lift", dry=0.2)
    b(ink.bezier(P(-0.52, 3.5), P(-0.55, 2.95), P(-0.48, 2.75), 8), u * 0.08, (40, 34, 30, 220), end="lift")
    # the white headband across the brow, its ends trailing out to one side
    b(ink.bezier(P(-0.53, 3.78), P(0, 3.88), P(0.53, 3.78), 10), u * 0.18, (246, 252, 248, 255), end="press",
      dry=0.2)
    b(ink.bezier(P(0.5, 3.8), P(1.1, 3.6), P(1.75, 3.95), 12), u * 0.14, (246, 252, 248, 240), end="lift", dry=0.4)
    b(ink.bezier(P(0.5, 3.74), P(0.95, 3.2), P(1.5, 3.2), 12), u * 0.11, (246, 252, 248, 230), end="lift", dry=0.4)
    # wisps of qi rising from the crown, gone before the pine's lowest bough
    for j in range(3):
        x0 = (j - 1) * 0.35
        b(ink.bezier(P(x0, 4.55), P(x0 + (1 - j) * 0.7, 5.0), P(x0 * 0.4 - (1 - j) * 0.2, 5.6), 12), u * 0.1,
          (120, 200, 180, 100), end="lift", dry=0.3)
    return im


def sound_switch(s, on):
    ss = 4
    S = s * ss
    im = new(S, S)
    d = ImageDraw.Draw(im)
    d.ellipse([10, 22, S - 10, S - 8], fill=(0, 0, 0, 80))
    base = (246, 238, 220, 255) if on else (200, 192, 178, 255)
    d.ellipse([10, 10, S - 10, S - 14], fill=base, outline=INK + (255,), width=14)
    # a small bronze bell
    bc = (168, 120, 52, 255) if on else (120, 112, 100, 255)
    cx = S * 0.44
    bell = [(cx - S * 0.16, S * 0.64), (cx - S * 0.12, S * 0.4), (cx, S * 0.3), (cx + S * 0.12, S * 0.4),
            (cx + S * 0.16, S * 0.64)]
    d.polygon(bell, fill=bc, outline=INK + (255,))
    d.line(bell, fill=INK + (255,), width=10)
    d.line([(cx - S * 0.2, S * 0.65), (cx + S * 0.2, S * 0.65)], fill=INK + (255,), width=14)
    d.ellipse([cx - 18, S * 0.66, cx + 18, S * 0.72], fill=INK + (255,))
    d.ellipse([cx - 16, S * 0.24, cx + 16, S * 0.31], outline=INK + (255,), width=9)
    if on:
        for k in range(2):
            r = S * (0.16 + 0.1 * k)
            d.arc([S * 0.6 - r, S * 0.48 - r, S * 0.6 + r, S * 0.48 + r], -50, 50, fill=INK + (255,), width=12)
    else:
        stroke(d, [(S * 0.24, S * 0.22), (S * 0.78, S * 0.78)], S * 0.06, S * 0.04, VERMILION + (255,))
    return down(im, s, s)


def app_icon(s):
    ss = 2
    S = s * ss
    im = ink.paper(S, S, 77, vignette=0.0)
    ink.mountains(im, S * 0.8, S * 0.35, (120, 116, 108), 12, cell=120, fade=60)
    ink.mountains(im, S * 1.0, S * 0.3, INK, 13, cell=90, fade=80)
    d = ImageDraw.Draw(im)
    d.ellipse([S * 0.62, S * 0.12, S * 0.82, S * 0.32], fill=VERMILION + (255,))
    t = ink.text_layer(S, S, "江湖", S * 0.36, INK + (255,), xy=(S * 0.34, S * 0.5), vertical=True)
    im.alpha_composite(t)
    mask = new(S, S)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, S - 1, S - 1], S * 0.18, fill=(255, 255, 255, 255))
    im.putalpha(mask.split()[3])
    ImageDraw.Draw(im).rounded_rectangle([4, 4, S - 5, S - 5], S * 0.18, outline=INK + (255,), width=8)
    return down(im, s, s)


def teach(root, w=900, h=700):
    """Tutorial art: the hero on the road, the way on to a sect gate, in a soft ink vignette.

    Drawn after the rigs, since it poses the walker's own parts."""
    import json
    import os
    import preview
    ss = 2
    W, H = w * ss, h * ss
    im = new(W, H)
    ink.mountains(im, H * 0.55, H * 0.3, (150, 146, 138), 191, cell=300, fade=140, alpha=0.75)
    ink.mist(im, H * 0.5, H * 0.62, PAPER, 0.5)
    ink.mountains(im, H * 0.68, H * 0.18, (110, 106, 98), 192, cell=220, fade=120, alpha=0.8)
    # the road sweeping from the front left to the gate at the right
    d = ImageDraw.Draw(im)
    road = ink.bezier((W * 0.02, H * 0.92), (W * 0.5, H * 0.95), (W * 0.8, H * 0.7), 40)
    stroke(d, road, H * 0.2, H * 0.05, (214, 196, 160, 255))
    stroke(d, [(x, y - H * 0.07 * (1 - i / 40) - 2) for i, (x, y) in enumerate(road)], 5, 2, INK + (160,))
    for k in (12, 20, 28):
        x, y = road[k]
        d.polygon([(x - 24, y - 32), (x + 20, y), (x - 24, y + 32), (x - 10, y)], fill=VERMILION + (235,))
    for k, x in enumerate((0.46, 0.52, 0.58)):
        ink.bamboo(im, W * x, H * 0.8, H * 0.42, 9, 193 + k, (60, 70, 58, 220), lean=0.02)
    g = Image.open(os.path.join(root, "map/sect_gate.png")).convert("RGBA")
    g = g.resize((int(H * 0.5), int(H * 0.5)), Image.LANCZOS)
    im.alpha_composite(g, (int(W * 0.74 - g.width / 2), int(H * 0.74 - g.height)))
    doc = json.load(open(os.path.join(root, "..", "rigs", "rigs.json"), encoding="utf-8"))
    walker = [r for r in doc["rigs"] if r["name"] == "walker"][0]
    preview.ASSETS = os.path.join(root, "..")
    scale = H * 0.36 / 240
    preview.draw(walker, "xz", 0.16, scale, im, (W * 0.2, H * 0.9 - 120 * scale), flip=True)
    # fade the edges into the panel's paper
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    dd = np.sqrt(((xx - W / 2) / (W * 0.5)) ** 2 + ((yy - H * 0.55) / (H * 0.5)) ** 2)
    fade = np.clip((1.0 - dd) / 0.25, 0, 1)
    arr = np.asarray(im).astype(np.float32)
    arr[:, :, 3] *= fade
    im = Image.fromarray(arr.astype(np.uint8), "RGBA")
    save(down(im, w, h), root, "ui/teach")


def teach_battle(root, w=900, h=560):
    """The battle's lesson: on the left a drag of the stick walks the hero; on
    the right the hero stands and its darts fly by themselves. Poses the rigs."""
    import json
    import os
    import preview
    ss = 2
    W, H = w * ss, h * ss
    im = new(W, H)
    d = ImageDraw.Draw(im)
    for x0 in (0.03, 0.53):  # two stone floors
        d.rounded_rectangle([W * x0, H * 0.08, W * (x0 + 0.44), H * 0.92], radius=40, fill=(214, 210, 200, 255),
                            outline=INK + (200,), width=6)
    doc = json.load(open(os.path.join(root, "..", "rigs", "rigs.json"), encoding="utf-8"))
    rig = {r["name"]: r for r in doc["rigs"]}
    preview.ASSETS = os.path.join(root, "..")
    pics = lambda p: Image.open(os.path.join(root, p + ".png")).convert("RGBA")
    # left: the floating stick pushed right, the hero walking that way
    base = pics("battle/joy_base").resize((int(H * 0.34),) * 2, Image.LANCZOS)
    knob = pics("battle/joy_knob").resize((int(H * 0.15),) * 2, Image.LANCZOS)
    bx, by = W * 0.13, H * 0.66
    im.alpha_composite(base, (int(bx - base.width / 2), int(by - base.height / 2)))
    im.alpha_composite(knob, (int(bx + H * 0.09 - knob.width / 2), int(by - knob.height / 2)))
    scale = H * 0.5 / 240
    preview.draw(rig["hero"], "xz", 0.16, scale, im, (W * 0.34, H * 0.8 - 120 * scale), flip=True)
    for k in range(3):  # the way it goes
        x = W * (0.22 + k * 0.035)
        d.polygon([(x, H * 0.22), (x + 26, H * 0.27), (x, H * 0.32), (x + 8, H * 0.27)], fill=JADE + (235,))
    # right: the hero standing, darts on their way to a disciple
    preview.draw(rig["hero"], "gj", 0.2, scale, im, (W * 0.62, H * 0.8 - 120 * scale), flip=True)
    preview.draw(rig["enemy_wudang"], "dj", 0.0, H * 0.5 / 240 * 0.98, im, (W * 0.9, H * 0.8 - 120 * scale))
    dart = pics("battle/player_bullet").rotate(-90, expand=True)
    dart = dart.resize((int(H * 0.12), int(H * 0.06)), Image.LANCZOS)
    for k, dy in enumerate((-0.05, 0.0, 0.05)):
        im.alpha_composite(dart, (int(W * (0.7 + k * 0.035)), int(H * (0.45 + dy))))
    save(down(im, w, h), root, "ui/teach_battle")


# ---------------------------------------------------------------------------
# Title

# The engine's clear colour, what the title and the map lie on. A stroke drawn
# straight onto the paper writes its own alpha there; laid on this colour the
# picture shows the same pixels and is opaque, which the window holds in a
# third of the memory.
CLEAR = (236, 228, 210)


def on_clear(im):
    base = Image.new("RGBA", im.size, CLEAR + (255,))
    base.alpha_composite(im)
    return base

def title(root):
    save(on_clear(title_bg(1080, 1920)), root, "ui/title_bg")
    save(title_name(900, 400), root, "ui/title_name")


def title_bg(w, h):
    im = ink.paper(w, h, 21, vignette=0.25)
    d = ImageDraw.Draw(im)
    # a pale vermilion sun
    sun = ink.glow(w, h, (214, 92, 62), cx=w * 0.8, cy=h * 0.075, r0=56, r1=78, alpha=0.85, power=0.6)
    im.alpha_composite(sun)
    ink.mountains(im, h * 0.42, h * 0.14, (170, 168, 160), 31, cell=260, fade=180, alpha=0.7)
    ink.mist(im, h * 0.38, h * 0.5, PAPER, 0.7)
    ink.mountains(im, h * 0.55, h * 0.2, (120, 118, 112), 32, cell=200, fade=200, alpha=0.8, sharp=1.4)
    ink.mist(im, h * 0.52, h * 0.64, PAPER, 0.75)
    ink.mountains(im, h * 0.7, h * 0.18, (72, 68, 64), 33, cell=170, fade=220, alpha=0.85, sharp=1.2)
    ink.mist(im, h * 0.68, h * 0.8, PAPER, 0.8)
    # river with a little boat
    d = ImageDraw.Draw(im)
    for k in range(9):
        y = h * 0.8 + k * 14
        x0 = w * (0.1 + 0.05 * (k % 3))
        d.line([(x0, y), (x0 + w * 0.3, y)], fill=(120, 116, 110, 70), width=2)
    bx, by = w * 0.3, h * 0.79
    d.polygon([(bx - 50, by), (bx + 50, by), (bx + 34, by + 14), (bx - 36, by + 14)], fill=INK + (230,))
    d.line([(bx + 8, by), (bx + 2, by - 52)], fill=INK + (230,), width=3)
    d.polygon([(bx - 6, by - 28), (bx + 10, by - 40), (bx + 26, by - 28)], fill=INK + (230,))
    # foreground cliff with a pine at the right, bamboo at the left
    im.alpha_composite(cliff(w, h, 3))
    ink.pine(im, w * 0.86, h * 0.65, h * 0.3, 41, INK + (240,), lean=-0.35)
    for s, k in ((-1, 0), (1, 1), (0.4, 2)):  # its roots gripping the cliff's top
        built.line(im, [(w * 0.86, h * 0.643), (w * (0.862 + s * 0.045), h * (0.651 + 0.004 * k))], w * 0.012,
                   44 + k, INK + (230,), dry=0.45, end="lift")
    built.line(im, [(w * 0.835, h * 0.6515), (w * 0.865, h * 0.6475), (w * 0.9, h * 0.6445)], w * 0.014, 47,
               (40, 44, 36, 235), dry=0.3, end="lift")  # the moss and earth it grows from
    for i, x in enumerate([40, 90, 150]):
        ink.bamboo(im, x, h * 1.0, h * (0.55 - i * 0.07), 16 - i * 3, 50 + i, (30, 34, 28, 235), lean=0.04)
    ink.mist(im, h * 0.92, h * 1.05, PAPER, 0.35)
    return im


def cliff(w, h, seed):
    """The title's cliff at the right, in the hand `boulder()` draws rocks in:
    its top (where the pine roots, near x 0.86 w, y 0.65 h) and its face
    toward the river pressed in a heavy contour, creases parting the faces,
    the shadow side past the first crease, dry streaks, and its foot thinning
    into the mist at the bottom. Points run past the picture's right edge and
    bottom, so no contour is drawn along them."""
    pts = [(w * 1.06, h * 0.6), (w * 0.93, h * 0.626), (w * 0.86, h * 0.648), (w * 0.81, h * 0.664),
           (w * 0.775, h * 0.7), (w * 0.745, h * 0.76), (w * 0.72, h * 0.83), (w * 0.7, h * 0.9),
           (w * 0.725, h * 0.97), (w * 0.75, h * 1.04), (w * 1.06, h * 1.04)]
    planes = [[(w * 0.93, h * 0.63), (w * 0.88, h * 0.72), (w * 0.9, h * 0.82), (w * 0.86, h * 0.95)],
              [(w * 0.81, h * 0.67), (w * 0.79, h * 0.74), (w * 0.81, h * 0.81)],
              [(w * 0.75, h * 0.77), (w * 0.77, h * 0.85), (w * 0.75, h * 0.9)]]
    layer = new(w, h)
    boulder(layer, pts, seed, tone=(96, 92, 86), line_w=w * 0.011, base=False, planes=planes)
    # texture strokes down the faces, a dry brush dragged on its side, none crossing the contour
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).polygon(pts, fill=255)
    inside = np.asarray(m)
    r = ink.rng(seed)
    for k in range(30):
        x, y = w * (0.73 + r.rand() * 0.27), h * (0.66 + r.rand() * 0.24)
        ln = h * (0.06 + r.rand() * 0.06)
        ends = ink.bezier((x, y), (x - ln * 0.02 + (r.rand() - 0.5) * ln * 0.3, y + ln * 0.5), (x - ln * 0.12, y + ln), 8)
        if all(0 <= q[0] < w and 0 <= q[1] < h and inside[int(q[1]), int(q[0])] for q in ends) and \
                inside[int(y), max(0, int(x - w * 0.03))]:
            built.line(layer, ends, w * (0.003 + r.rand() * 0.003), seed + 30 + k, INK + (120,), dry=0.9)
    a = np.asarray(layer).astype(np.float32)
    # a foreground rock, deeper in tone than the far ridges: the whole wash darkened
    a[:, :, :3] *= 0.66 + 0.1 * ink.noise2d(w, h, 140, seed + 2, 2)[:, :, None]
    yy = np.arange(h, dtype=np.float32)[:, None] / h
    fade = np.clip((yy - 0.84) / 0.16, 0, 1) ** 1.5 * (0.75 + 0.5 * ink.noise2d(w, h, 90, seed + 1, 3))
    a[:, :, 3] *= np.clip(1 - 0.8 * fade, 0, 1)
    return Image.fromarray(a.astype(np.uint8), "RGBA")


def dry_brush(im, seed):
    """Flying-white streaks: the ink thins in long horizontal streaks inside the strokes."""
    W, H = im.size
    r = ink.rng(seed)
    g = r.rand(H // 5 + 2, 16).astype(np.float32)
    streak = np.asarray(Image.fromarray(g, "F").resize((W, H), Image.BICUBIC))
    streak = np.clip((streak - 0.74) * 6, 0, 1)
    streak *= np.clip((ink.noise2d(W, H, W // 6, seed + 1, 2) - 0.45) * 4, 0, 1)  # streaks in patches only
    a = np.asarray(im).astype(np.float32)
    core = np.asarray(ink.blur(im.split()[3].convert("RGBA"), 6))[:, :, 0].astype(np.float32) / 255
    thin = streak * np.clip((core - 0.5) * 3, 0, 1)  # only well inside the strokes
    a[:, :, 3] *= 1 - 0.5 * thin
    return ink.rough_alpha(Image.fromarray(a.astype(np.uint8), "RGBA"), seed, 0.08, 14)


def title_name(w, h):
    ss = 2
    W, H = w * ss, h * ss
    im = new(W, H)
    f = font(H * 0.72)
    d = ImageDraw.Draw(im)
    step = W * 0.3
    for i, ch in enumerate("江湖路"):
        x = W * 0.2 + i * step
        y = H * 0.5 + (i - 1) * H * 0.04
        d.text((x + 8, y + 10), ch, font=f, fill=(0, 0, 0, 60), anchor="mm")
        d.text((x, y), ch, font=f, fill=INK + (255,), anchor="mm", stroke_width=int(H * 0.012),
               stroke_fill=INK + (255,))
    im = dry_brush(im, 8)
    s = ink.seal(int(H * 0.26), "江湖")
    im.alpha_composite(s, (int(W - H * 0.3), int(H * 0.68)))
    return down(im, w, h)


# ---------------------------------------------------------------------------
# Map
def map_pictures(root):
    save(on_clear(map_bg(2048, 1920)), root, "map/map_bg")
    save(place_pavilion(700), root, "app/img_place0_0")
    save(place_bamboo(700), root, "app/img_place1_0")
    save(place_cave(700), root, "app/img_place2_0")
    save(place_inn_far(700), root, "app/img_place3_0")
    save(place_crossroads(700), root, "app/img_place4_0")
    save(place_ferry(700), root, "app/img_place5_0")
    for i, (key, name) in enumerate(sects()):
        save(plaque(360, 140, name, i), root, "app/img_bang1%d" % i)
    save(sect_gate(700), root, "map/sect_gate")
    for kind in ("inn", "clinic", "shop"):
        save(room(800, 760, kind), root, "map/room_" + kind)
        save(room_top(800, 300, kind), root, "map/room_top_" + kind)
    for i, name in enumerate(["客棧", "醫館", "商鋪"]):
        save(sign(300, 110, name, i), root, "app/img_room1%d" % i)
    # props the encounters' texts ask for (src/content/staging.cpp places them)
    save(prop_stream(800, 200), root, "map/prop_stream")
    save(prop_branch(440, 760), root, "map/prop_branch")
    save(prop_rock(320, 240), root, "map/prop_rock")
    save(prop_lingzhi(80, 70), root, "map/prop_lingzhi")
    save(prop_table(320, 150), root, "map/prop_table")
    save(prop_chessboard(320, 150), root, "map/prop_chessboard")
    save(prop_chest(170, 130), root, "map/prop_chest")
    save(prop_hut(420, 340), root, "map/prop_hut")
    save(prop_stele(200, 300), root, "map/prop_stele")
    save(prop_snake(240, 110), root, "map/prop_snake")
    save(prop_rain(700, 700), root, "map/prop_rain")
    save(prop_cut_bamboo(520, 300), root, "map/prop_cut_bamboo")
    save(prop_partridges(600, 300), root, "map/prop_partridges")
    save(prop_moonlight(700, 700), root, "map/prop_moonlight")
    save(prop_fog(700, 700), root, "map/prop_fog")
    save(prop_cave_eyes(200, 110), root, "map/prop_cave_eyes")
    save(prop_cave_bats(560, 460), root, "map/prop_cave_bats")
    save(prop_cave_bones(200, 220), root, "map/prop_cave_bones")
    save(prop_cave_pool(320, 90), root, "map/prop_cave_pool")
    save(prop_cave_drips(240, 300), root, "map/prop_cave_drips")
    save(prop_cave_carvings(150, 140), root, "map/prop_cave_carvings")
    save(prop_cave_glowstones(300, 340), root, "map/prop_cave_glowstones")
    save(prop_cave_river(300, 160), root, "map/prop_cave_river")
    save(prop_tiger(330, 200), root, "map/prop_tiger")
    save(prop_bench(260, 200), root, "map/prop_bench")
    save(prop_leaf(130, 130), root, "map/prop_leaf")
    save(prop_goods(340, 150), root, "map/prop_goods")
    save(prop_cart(460, 230), root, "map/prop_cart")
    save(prop_monkey(280, 480), root, "map/prop_monkey")


def _prop_canvas(w, h):
    """A prop's drawing surface, at twice its size: the picture, its drawer, its width and height."""
    W, H = w * 2, h * 2
    im = new(W, H)
    return im, ink.BrushDraw(im, W + H), W, H


def prop_stele(w, h):
    """A broken stone stele, its writing half hidden under moss."""
    W, H = w * 2, h * 2
    im = new(W, H)
    gy = H * 0.94
    built.ground(im, W * 0.04, W * 0.96, gy, 560, depth=H * 0.04, grass=4)
    body = [(W * 0.22, H * 0.88), (W * 0.24, H * 0.3), (W * 0.4, H * 0.16), (W * 0.52, H * 0.22), (W * 0.62, H * 0.12),
            (W * 0.76, H * 0.26), (W * 0.78, H * 0.88)]
    built.wash(im, body, (150, 146, 136), 561, alpha=0.55, thin=-0.3, shade=0.4, feather=1.5, blot=0.8)
    built.line(im, body[:4], 9, 562, INK + (215,), dry=0.6, end="lift")
    built.line(im, body[3:], 14, 563, INK + (235,), dry=0.45, end="press")
    base = [(W * 0.12, H * 0.86), (W * 0.88, H * 0.86), (W * 0.9, gy), (W * 0.1, gy)]
    built.wash(im, base, (130, 124, 112), 564, alpha=0.6, thin=0.4, shade=0.6, feather=1.5)
    built.line(im, [base[0], base[1]], 8, 565, dry=0.5, end="lift")
    im.alpha_composite(ink.text_layer(W, H, "劍冢", W * 0.2, (50, 46, 40, 200), xy=(W * 0.5, H * 0.52), vertical=True))
    r = ink.rng(566)
    for k in range(14):  # moss over the writing
        x = W * (0.28 + r.rand() * 0.44)
        y = H * (0.35 + r.rand() * 0.5)
        rr = W * (0.03 + r.rand() * 0.05)
        moss = [(x + rr * math.cos(a), y + rr * 0.7 * math.sin(a)) for a in np.linspace(0, 6.28, 10)[:-1]]
        built.wash(im, moss, (74, 100, 64), 567 + k, alpha=0.7, solid=False, thin=0.8, feather=3, blot=0.9)
        if r.rand() < 0.5:
            ink.brush(im, [(x - 6, y), (x + 6, y - 2)], 9, INK + (215,), seed=590 + k, dry=0, wobble=0)
    return down(built.whole(im, 0.03), w, h)


def prop_snake(w, h):
    """A green bamboo viper coiled on a fallen bamboo culm in the middle of
    the path, its neck raised in an S and its wedge head turned to the
    walker: the body a green wash between broken dark edges, the pale line
    along its side, the rust-red tail tip, the yellow eye."""
    W, H = w * 2, h * 2
    im = new(W, H)
    r = ink.rng(571)
    green, dark = (92, 144, 76), INK + (230,)
    # the culm lying across the path, its nodes in short dark strokes
    a, b = (W * 0.04, H * 0.86), (W * 0.96, H * 0.74)
    cw = H * 0.06

    def band(path, width, color, seed, solid=True, alpha=0.85):
        n = len(path)
        P = np.array(path)
        N = ink._normals(P)
        hw = [width(i / (n - 1)) for i in range(n)]
        poly = [tuple(P[i] - N[i] * hw[i]) for i in range(n)] + [tuple(P[i] + N[i] * hw[i]) for i in range(n)][::-1]
        built.wash(im, poly, color, seed, alpha=alpha, solid=solid, thin=0.35, shade=0.3, feather=1.5, rough=1.2)
        return P, N, hw

    P, N, hw = band([a, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + H * 0.01), b], lambda t: cw, (158, 150, 102), 572)
    built.line(im, [tuple(P[0] + N[0] * cw * 0.8), tuple(P[2] + N[2] * cw * 0.8)], cw * 0.35, 573, dark, dry=0.5,
               end="lift")
    built.line(im, [tuple(P[0] - N[0] * cw * 0.8), tuple(P[1] - N[1] * cw * 0.8)], cw * 0.25, 574, INK + (200,),
               dry=0.7, end="lift")
    for j in range(1, 5):
        t = j / 5 + (r.rand() - 0.5) * 0.04
        x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        built.line(im, [(x - 2, y - cw * 0.9), (x + 2, y + cw * 0.9)], cw * 0.3, 575 + j, INK + (215,), dry=0.2)
    # the body: two turns of a coil on the culm, the inner one lying on the outer
    cx, cy = W * 0.6, H * 0.66
    coil = []
    for i in range(64):
        th = 0.35 + i / 63 * 3.6 * math.pi
        f = 1 - 0.42 * i / 63
        coil.append((cx + W * 0.25 * f * math.cos(th), cy - H * 0.05 * i / 63 + H * 0.17 * f * math.sin(th)))
    # the neck rises from the coil's inside in an S to the raised head
    neck = ink.bezier(coil[-1], (W * 0.36, H * 0.72), (W * 0.3, H * 0.45), 12) + \
        ink.bezier((W * 0.3, H * 0.45), (W * 0.27, H * 0.28), (W * 0.2, H * 0.26), 10)[1:]
    body = coil + neck[1:]
    n = len(body)
    width = lambda t: H * (0.012 + 0.062 * min(1.0, t * 5) - 0.02 * max(0.0, (t - 0.7) / 0.3))
    pieces = [(0, 34), (33, 64), (63, n)]
    for k, (s0, s1) in enumerate(pieces):
        seg = body[s0:s1]
        P, N, hw = band(seg, lambda t, s0=s0, s1=s1: width((s0 + t * (s1 - 1 - s0)) / (n - 1)), green, 580 + k)
        # the pale line along its lower flank, the scales' dark flecks on its back
        built.line(im, [tuple(P[i] + N[i] * hw[i] * 0.45) for i in range(len(P))], H * 0.012, 585 + k,
                   (226, 232, 190, 200), dry=0.5, end="lift")
        for i in range(2, len(P) - 1, 3):
            q = P[i] - N[i] * hw[i] * 0.3
            ink.brush(im, [tuple(q), tuple(q + (P[i + 1] - P[i]) * 0.6)], H * 0.014, (40, 70, 34, 200),
                      seed=590 + k * 40 + i, dry=0.2, wobble=0)
        for s, pc in ((-1, ((0.0, 0.55), (0.62, 1.0))), (1, ((0.05, 0.95),))):
            side = [tuple(P[i] + s * N[i] * hw[i] * 0.9) for i in range(len(P))]
            for j, (c0, c1) in enumerate(pc):
                part = side[int(c0 * len(side)):int(c1 * len(side))]
                if len(part) >= 2:
                    built.line(im, part, H * (0.014 if s > 0 else 0.011), 600 + k * 5 + j + s, dark, dry=0.5,
                               end="lift", press=0.6)
    # the rust-red tip of the tail
    built.line(im, body[:5], H * 0.02, 610, (170, 70, 40, 230), dry=0.3, end="press")
    # the head: a broad wedge, the yellow eye with its slit, the forked tongue
    hx, hy = body[-1]
    head = [(hx + W * 0.035, hy - H * 0.06), (hx - W * 0.05, hy - H * 0.07), (hx - W * 0.085, hy - H * 0.02),
            (hx - W * 0.05, hy + H * 0.035), (hx + W * 0.03, hy + H * 0.05)]
    built.wash(im, head, shade(green, 1.05), 611, alpha=0.9, solid=True, thin=0.3, feather=1.5, rough=1)
    built.line(im, head[:3], H * 0.016, 612, dark, dry=0.4, end="lift")
    built.line(im, head[2:], H * 0.018, 613, dark, dry=0.4, end="press")
    ex, ey = hx - W * 0.035, hy - H * 0.03
    ImageDraw.Draw(im).ellipse([ex - 5, ey - 4, ex + 5, ey + 4], fill=(230, 200, 60, 255))
    ImageDraw.Draw(im).line([(ex, ey - 3), (ex, ey + 3)], fill=INK + (255,), width=2)
    tip = (hx - W * 0.085, hy - H * 0.005)
    built.line(im, [tip, (tip[0] - W * 0.04, tip[1] + H * 0.01), (tip[0] - W * 0.06, tip[1] - H * 0.01)], 3, 614,
               VERMILION + (255,), dry=0, end="lift")
    built.line(im, [(tip[0] - W * 0.04, tip[1] + H * 0.01), (tip[0] - W * 0.06, tip[1] + H * 0.035)], 3, 615,
               VERMILION + (255,), dry=0, end="lift")
    return down(built.whole(im, 0.03), w, h)


def prop_hut(w, h):
    """A thatched hut deep in the grove, herbs drying on a rack before its door."""
    W, H = w * 2, h * 2
    im = new(W, H)
    gy = H * 0.93
    r = ink.rng(551)
    built.ground(im, W * 0.04, W * 0.98, gy, 550, depth=H * 0.05, grass=6)
    built.wall(im, W * 0.18, H * 0.45, W * 0.78, gy, 552, tone=(176, 160, 126), alpha=0.5, post_w=12)
    built.lattice(im, W * 0.42, H * 0.58, W * 0.56, gy - 4, 553, cols=2, tone=(84, 64, 46))
    built.lattice(im, W * 0.24, H * 0.56, W * 0.34, H * 0.68, 554, cols=3, rows=3, tone=(104, 82, 60))
    # the thatch: a straw wash, its fringe in dry strokes, a heavy ridge
    thatch = [(W * 0.08, H * 0.5), (W * 0.3, H * 0.16), (W * 0.66, H * 0.14), (W * 0.88, H * 0.5)]
    built.wash(im, thatch, (160, 138, 92), 555, alpha=0.7, thin=0.45, shade=0.6, feather=2, blot=0.8)
    for k in range(26):
        x = W * (0.14 + r.rand() * 0.7)
        y = H * (0.2 + r.rand() * 0.24)
        built.line(im, [(x, y), (x + (x - W * 0.48) * 0.08, y + H * (0.05 + r.rand() * 0.05))], 4, 556 + k,
                   (96, 78, 48, 170), dry=0.8, end="lift")
    built.line(im, [(W * 0.06, H * 0.5), (W * 0.48, H * 0.515), (W * 0.9, H * 0.5)], 11, 590, dry=0.4, end="press")
    built.line(im, [(W * 0.3, H * 0.16), (W * 0.66, H * 0.14)], 12, 591, dry=0.3, end="press")
    built.line(im, [(W * 0.3, H * 0.16), (W * 0.08, H * 0.5)], 7, 592, INK + (210,), dry=0.6, end="lift")
    built.line(im, [(W * 0.66, H * 0.14), (W * 0.88, H * 0.5)], 9, 593, dry=0.5, end="lift")
    # the herb rack: two posts, a pole, bunches hanging
    for k, x in enumerate((0.8, 0.95)):
        built.post(im, W * x, H * 0.6, gy, 7, 594 + k)
    built.line(im, [(W * 0.78, H * 0.61), (W * 0.97, H * 0.6)], 6, 596, dry=0.3)
    for k in range(4):
        x = W * (0.82 + k * 0.04)
        for j in range(5):
            a = math.radians(-30 + j * 15)
            ink.brush(im, [(x, H * 0.61), (x + math.sin(a) * 14, H * 0.61 + math.cos(a) * 46)], 6, (70, 110, 60, 230),
                      seed=600 + k * 5 + j, dry=0.3, end="lift")
    return down(built.whole(im, 0.02), w, h)


def prop_stream(w, h):
    """A clear stream across the ground: water laid as a grey-blue wash on
    paper of its own (nothing behind shows through), darker in the current,
    thinning into its banks; level ripples in quick strokes, the banks in dry
    ones, a few stones standing in it."""
    W, H = w * 2, h * 2
    im = new(W, H)
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    n = ink.noise2d(W, H, 60, 501, 3)
    mid = H * 0.55 + (ink.noise1d(W, 300, 502, 3)[None, :] - 0.5) * H * 0.25
    band = 1 - np.abs((yy - mid) / (H * 0.3))
    side = np.clip(np.minimum(xx, W - 1 - xx) / (W * 0.12), 0, 1)
    water = np.clip(band / 0.3, 0, 1) * side ** 1.2
    built.wash(im, None, PAPER, 505, alpha=0.0, solid=True, feather=1, mask=np.clip(water * 2.2, 0, 1))
    current = np.clip(band / 0.8, 0, 1) * side ** 1.2
    built.wash(im, None, (112, 128, 134), 506, alpha=1.0, solid=False, thin=0.0, grain=0.15, blot=0.5, feather=2,
               mask=(water * 0.45 + current * 0.35) * (0.75 + 0.5 * n))
    r = ink.rng(503)
    for k in range(30):  # ripples where the water runs
        x = W * (0.1 + r.rand() * 0.8)
        y = float(mid[0, int(x)]) + (r.rand() - 0.5) * H * 0.32
        if water[int(min(H - 1, max(0, y))), int(x)] < 0.6:
            continue
        built.line(im, [(x, y), (x + W * (0.03 + r.rand() * 0.06), y + 2)], 3 + r.rand() * 2, 510 + k,
                   (70, 84, 92, 170) if k % 3 else (236, 238, 232, 190), dry=0.6, end="lift")
    for k, s in enumerate((-1, 1)):  # the banks in dry broken strokes
        pts = [(x, float(mid[0, int(x)]) + s * H * 0.27) for x in np.linspace(W * 0.1, W * 0.9, 12)]
        for j in range(3):
            built.line(im, pts[j * 4:j * 4 + 5], 5, 560 + k * 5 + j, (70, 64, 56, 150), dry=0.8, end="lift")
    for k in range(5):
        x = W * (0.2 + k * 0.15 + r.rand() * 0.05)
        y = float(mid[0, int(x)]) + (r.rand() - 0.5) * H * 0.15
        built.stones(im, x - 26, x + 26, y + 10, 580 + k, n=1)
    # a single green bamboo laid across from bank to bank, its nodes in short dark strokes
    a, b = (W * 0.3, float(mid[0, int(W * 0.3)]) + H * 0.3), (W * 0.7, float(mid[0, int(W * 0.7)]) - H * 0.26)
    built.line(im, [a, b], 14, 590, (92, 116, 84, 240), dry=0.2, end="press", press=0.3)
    for j in range(1, 6):
        t = j / 6
        px, py = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        built.line(im, [(px - 3, py - 8), (px + 3, py + 8)], 4, 591 + j, INK + (220,), dry=0.1)
    return down(built.whole(im), w, h)


def prop_branch(w, h):
    """A tall old pine by the road for a figure to stand on top of: a gnarled,
    nearly level top bough (90 px from the picture's top, where he stands),
    its bark a wash between dry broken edges and scaly marks, the trunk rising
    from its roots in the grass well above a man's height, with boughs of its
    own on the way up, needle clouds as fans of strokes over pale washes, as
    the landscapes' pines have them."""
    W, H = w * 2, h * 2
    C = 440  # the crown is drawn to this height (at twice the size), the trunk below it to the foot
    im = new(W, H)
    r = ink.rng(511)
    bark, dark = (56, 50, 42), INK + (235,)

    def limb(im, path, width, seed, edges):
        """A limb of the tree: its bark a wash between dry broken edges."""
        n = len(path)
        P = np.array(path)
        N = ink._normals(P)
        hw = [width(i / (n - 1)) for i in range(n)]
        band = [tuple(P[i] - N[i] * hw[i]) for i in range(n)] + [tuple(P[i] + N[i] * hw[i]) for i in range(n)][::-1]
        built.wash(im, band, bark, seed, alpha=1.0, solid=True, thin=0.3, shade=0.4, feather=1.5, rough=1.5)
        for s, pieces in edges:
            side = [tuple(P[i] + s * N[i] * hw[i] * 0.85) for i in range(n)]
            for j, (c0, c1) in enumerate(pieces):
                built.line(im, side[int(c0 * n):int(c1 * n)], W * (0.008 if s > 0 else 0.006), seed + 10 + j * 2 + s,
                           dark, dry=0.55, end="lift", press=0.6)

    # the trunk rises from its roots in the grass, leaning and bending twice, to the bough
    foot = H - C * 0.06
    built.ground(im, W * 0.34, W * 0.76, foot, 516, depth=C * 0.04, grass=5)
    L = foot - C * 0.41
    trunk = ink.bezier((W * 0.56, foot), (W * 0.66, foot - L * 0.22), (W * 0.6, foot - L * 0.4), 12) + \
        ink.bezier((W * 0.6, foot - L * 0.4), (W * 0.5, foot - L * 0.62), (W * 0.46, foot - L * 0.78), 10)[1:] + \
        ink.bezier((W * 0.46, foot - L * 0.78), (W * 0.43, foot - L * 0.92), (W * 0.52, C * 0.41), 8)[1:]
    # boughs off the trunk on the way up, each bending up to its cloud of needles
    arms = []
    for k, (i, ex, rise) in enumerate(((9, 0.9, 0.2), (17, 0.14, 0.16), (23, 0.8, 0.1))):
        bx, by = trunk[i]
        end = (W * ex, by - C * rise)
        arm = ink.bezier((bx, by), (bx * 0.4 + end[0] * 0.6, by + C * 0.03), end, 10)
        limb(im, arm, lambda t: W * (0.014 - 0.008 * t), 560 + k * 20, [(-1, [(0.0, 0.7)]), (1, [(0.1, 1.0)])])
        mx, my = arm[6]
        arms += [(ex, end[1] / C, 0.11 - 0.01 * k), (mx / W, my / C - 0.05, 0.07)]
    limb(im, trunk, lambda t: W * (0.036 - 0.02 * t), 512,
         [(-1, [(0.0, 0.3), (0.34, 0.7), (0.74, 1.0)]), (1, [(0.03, 0.42), (0.46, 0.8), (0.84, 1.0)])])
    for s in (-1, 1):  # the roots gripping the ground
        built.line(im, [(W * 0.56 + s * W * 0.025, foot - C * 0.05), (W * 0.56 + s * W * 0.075, foot + C * 0.01)],
                   W * 0.013, 517 + s, dark, dry=0.4, end="lift")
    for k in range(len(trunk) - 3):  # the bark's scales, here and there across it
        x, y = trunk[1 + k]
        x += (r.rand() - 0.5) * W * 0.035
        built.line(im, ink.bezier((x - W * 0.01, y), (x, y - C * 0.015), (x + W * 0.01, y + C * 0.004), 6),
                   W * 0.004, 520 + k, INK + (210,), dry=0.4, end="lift")
    # the bough: thick at the trunk, thinning to both tips
    bough = ink.bezier((W * 0.04, C * 0.56), (W * 0.3, C * 0.36), (W * 0.5, C * 0.41), 14) + \
        ink.bezier((W * 0.5, C * 0.41), (W * 0.72, C * 0.46), (W * 0.96, C * 0.34), 14)[1:]
    n = len(bough)
    limb(im, bough, lambda t: W * (0.007 + 0.014 * math.exp(-((t - 0.5) / 0.3) ** 2)), 514,
         [(-1, [(0.0, 0.3), (0.32, 0.62), (0.66, 1.0)]), (1, [(0.02, 0.45), (0.48, 0.97)])])
    for k in range(9):  # scales and knots along it
        i = 2 + int(r.rand() * (n - 4))
        x, y = bough[i]
        built.line(im, [(x - W * 0.01, y - C * 0.004), (x + W * 0.006, y + C * 0.01)], W * 0.005, 540 + k,
                   INK + (190,), dry=0.4, end="lift")
    # twigs up to the needle clouds
    clouds = [(0.13, 0.47, 0.1), (0.3, 0.3, 0.13), (0.47, 0.36, 0.07), (0.68, 0.29, 0.13), (0.87, 0.27, 0.105)]
    low = arms
    for k, (cx, cy, rr) in enumerate(clouds):
        bi = min(range(n), key=lambda i: abs(bough[i][0] - W * cx))
        bx, by = bough[bi]
        if by - C * cy > C * 0.03:
            built.line(im, [(bx, by), (W * cx + W * 0.01, (by + C * cy) / 2), (W * cx, C * cy)], W * 0.007,
                       550 + k, dark, dry=0.5, end="lift")
    wl = new(W, H)
    wd = ImageDraw.Draw(wl)
    for cx, cy, rr in clouds + low:
        x, y, R = W * cx, C * cy, C * rr * 1.6
        wd.ellipse([x - R * 1.2, y - R * 0.5, x + R * 1.2, y + R * 0.3], fill=(104, 114, 98, 150))
    im.alpha_composite(ink.blur(wl, C * 0.02))
    nl = new(W, H)
    d = ImageDraw.Draw(nl)
    for cx, cy, rr in clouds + low:
        x, y, R = W * cx, C * cy, C * rr * 1.6
        for row in range(3):  # two or three overlapping wheels of needles
            ox = x + (row - 1) * R * 0.6 + (r.rand() - 0.5) * R * 0.2
            oy = y + (0.12 if row != 1 else -0.12) * R
            for j in range(30):
                ang = math.pi * (1.0 + j / 29.0) + (r.rand() - 0.5) * 0.1
                ln = R * (0.5 + r.rand() * 0.3) * (0.8 if row != 1 else 1.0)
                d.line([(ox, oy), (ox + math.cos(ang) * ln, oy + math.sin(ang) * ln * 0.75)],
                       fill=(30, 36, 28, 240) if row == 1 else (62, 70, 58, 225), width=3)
    im.alpha_composite(ink.rough_alpha(nl, 515, 0.15, 4))
    return down(built.whole(im, 0.02), w, h)


def boulder(im, pts, seed, tone=(140, 136, 128), line_w=None, base=True, planes=None):
    """A rock in the landscapes' hand, drawn onto `im` in place: a solid grey
    wash on its own paper, its faces split by creases, the lit face pale and
    the shadowed one dark, streaked where a brush was dragged on its side, a
    contour that presses heavy down the shadow side and breaks off on the lit
    one, moss dots along the top. `planes` are the creases, each a list of
    points from the top down (the first one parts the lit face from the
    shadowed). With `base` the foot melts into a pale wash of ground."""
    xs = [q[0] for q in pts]
    ys = [q[1] for q in pts]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    wd, ht = x1 - x0, y1 - y0
    lw = line_w or max(4.0, wd * 0.024)
    r = ink.rng(seed)
    outline = built.wobble(pts, lw * 0.5, seed + 2)
    if base:
        foot = [(x0 - wd * 0.08, y1 - ht * 0.04), (x1 + wd * 0.08, y1 - ht * 0.05), (x1 + wd * 0.02, y1 + ht * 0.06),
                (x0 + wd * 0.04, y1 + ht * 0.06)]
        built.wash(im, foot, (120, 110, 94), seed + 90, alpha=0.4, solid=False, thin=0.95, feather=ht * 0.03)
    top = min(range(len(pts)), key=lambda i: pts[i][1])
    tx, ty = pts[top]
    planes = planes or [[(tx, ty), (tx - wd * 0.05, ty + ht * 0.35), (tx + wd * 0.02, y1)]]
    # the ink's density over the rock: pale on the lit face, gathering down
    # the shadowed one past the first crease and toward the foot, in blotches,
    # with the dry streaks of a brush dragged on its side across the shadow
    W, H = im.size
    m = Image.new("L", (W, H), 0)
    ImageDraw.Draw(m).polygon(outline, fill=255)
    cr = Image.new("L", (W, H), 0)
    ImageDraw.Draw(cr).polygon(list(planes[0]) + [(x1 + lw * 4, y1), (x1 + lw * 4, y0 - lw * 4)], fill=255)
    inside = np.asarray(m).astype(np.float32) / 255
    dark = ink.fblur(np.asarray(cr).astype(np.float32) / 255, wd * 0.06)
    yy = (np.arange(H, dtype=np.float32)[:, None] - y0) / max(1.0, ht)
    blot = ink.noise2d(W, H, max(12, int(wd / 5)), seed + 4, 3)
    st = ink.noise2d(W, max(2, H // 9), max(3, int(lw * 0.8)), seed + 5, 2)
    st = np.asarray(Image.fromarray((st * 255).astype(np.uint8), "L").resize((W, H), Image.BILINEAR)
                    .transform((W, H), Image.AFFINE, (1, 0.45, -0.45 * H * 0.5, 0, 1, 0), Image.BILINEAR))
    streak = np.clip((st.astype(np.float32) / 255 - 0.52) * 4, 0, 1)
    edge = np.clip(1 - ink.fblur(inside, lw * 2.5), 0, 1) * inside  # ink gathers at the rim
    dens = (0.1 + 0.25 * np.clip(yy, 0, 1) + 0.55 * dark + 0.28 * edge) * (0.7 + 0.6 * blot)
    dens = dens + streak * (0.15 + 0.4 * dark) * np.clip(yy * 2, 0, 1)
    dens = np.clip(dens, 0, 0.92)
    paper = np.array(PAPER, np.float32) + ((ink.noise2d(W, H, 9, seed + 7, 2) - 0.5) * 6)[:, :, None]
    col = np.array(tone, np.float32) * 0.45 + np.array(INK, np.float32) * 0.55
    rgb = paper * (1 - dens[:, :, None]) + col * dens[:, :, None]
    alpha = ink.fblur(inside, lw * 0.35)
    if base:  # the foot thins into the ground instead of ending in a line
        alpha = alpha * np.clip((y1 + ht * 0.02 - np.arange(H, dtype=np.float32)[:, None]) / (ht * 0.12), 0, 1)
    layer = np.concatenate([np.clip(rgb, 0, 255), (alpha * 255)[:, :, None]], axis=2).astype(np.uint8)
    im.alpha_composite(Image.fromarray(layer, "RGBA"))
    # the creases, dry and lifting off before the foot
    for k, pl in enumerate(planes):
        built.line(im, curve(pl, False), lw * (0.95 - 0.2 * k), seed + 10 + k, INK + (215,), dry=0.7, end="lift")
    # the contour: heavy from the top down the shadow side, broken on the lit side
    n = len(outline)
    ti = min(range(n), key=lambda i: outline[i][1])
    ring = outline[ti:] + outline[:ti]
    down_r = [q for q in ring[:n // 2] if q[1] < y1 - ht * 0.06]
    up_l = [q for q in ring[::-1][:n // 2] if q[1] < y1 - ht * 0.1]
    if len(down_r) >= 2:
        built.line(im, down_r, lw * 1.25, seed + 5, INK + (238,), dry=0.45, end="lift", press=0.7)
    if len(up_l) >= 4:
        cut = int(len(up_l) * 0.55)
        built.line(im, up_l[:cut], lw * 0.95, seed + 6, INK + (228,), dry=0.55, end="lift", press=0.6)
        built.line(im, up_l[cut + 2:], lw * 0.7, seed + 7, INK + (200,), dry=0.8, end="lift")
    # moss dots along the top
    for k in range(10):
        q = ring[int((r.rand() - 0.5) * n * 0.3) % n]
        ink.brush(im, [(q[0] - lw * 0.3, q[1] + lw * 0.3), (q[0] + lw * 0.4, q[1] + lw * 0.4)],
                  lw * (0.8 + r.rand() * 0.6), (30, 40, 28, 235), seed=seed + 60 + k, dry=0.1, wobble=0)


def prop_rock(w, h):
    """A big boulder by the road (npc1 dozes against it; the lingzhi grows
    from a crack at its top, near the peak)."""
    W, H = w * 2, h * 2
    im = new(W, H)
    pts = [(W * 0.08, H * 0.88), (W * 0.1, H * 0.64), (W * 0.2, H * 0.42), (W * 0.27, H * 0.36), (W * 0.36, H * 0.2),
           (W * 0.48, H * 0.15), (W * 0.56, H * 0.1), (W * 0.66, H * 0.14), (W * 0.78, H * 0.3), (W * 0.84, H * 0.34),
           (W * 0.9, H * 0.56), (W * 0.92, H * 0.88), (W * 0.7, H * 0.9), (W * 0.4, H * 0.89)]
    planes = [[(W * 0.56, H * 0.11), (W * 0.52, H * 0.36), (W * 0.58, H * 0.6), (W * 0.55, H * 0.86)],
              [(W * 0.27, H * 0.37), (W * 0.33, H * 0.5), (W * 0.3, H * 0.72)],
              [(W * 0.78, H * 0.31), (W * 0.72, H * 0.5)]]
    boulder(im, pts, 521, planes=planes)
    return down(built.whole(im, 0.03), w, h)


def prop_lingzhi(w, h):
    """A lingzhi growing from a crack high in a boulder: the crack in dark ink,
    the fan-shaped cap in a red-brown wash with pale growth rings, a short stem."""
    W, H = w * 2, h * 2
    im = new(W, H)
    built.line(im, [(W * 0.08, H * 0.9), (W * 0.3, H * 0.74), (W * 0.42, H * 0.78), (W * 0.7, H * 0.62),
                    (W * 0.94, H * 0.66)], 5, 601, INK + (220,), dry=0.5, end="lift")
    built.line(im, [(W * 0.46, H * 0.74), (W * 0.5, H * 0.55)], 7, 602, (120, 82, 50, 255), dry=0.2, end="press")
    cx, cy = W * 0.5, H * 0.42
    for k, (sx, sy, tone) in enumerate(((0.42, 0.3, (132, 60, 38)), (0.32, 0.22, (170, 92, 52)),
                                        (0.2, 0.13, (206, 150, 92)))):
        cap = [(cx - W * sx, cy + H * sy * 0.5), (cx - W * sx * 0.8, cy - H * sy * 0.6), (cx, cy - H * sy),
               (cx + W * sx * 0.8, cy - H * sy * 0.6), (cx + W * sx, cy + H * sy * 0.5), (cx, cy + H * sy * 0.2)]
        built.wash(im, cap, tone, 603 + k, alpha=0.9, thin=0.3, shade=0.4, feather=1.2)
    built.line(im, [(cx - W * 0.42, cy + H * 0.15), (cx, cy - H * 0.3), (cx + W * 0.42, cy + H * 0.15)], 3, 607,
               (70, 34, 22, 220), dry=0.4, end="lift")
    return down(built.whole(im, 0.04), w, h)


def _low_table(im, W, H, seed):
    """The low wooden table the road's games are played on: ground, two legs, the top."""
    built.ground(im, W * 0.04, W * 0.96, H * 0.93, seed, depth=H * 0.05, grass=3)
    for k, x in enumerate((0.16, 0.84)):
        built.wash(im, [(W * x - 9, H * 0.55), (W * x + 9, H * 0.55), (W * x + 8, H * 0.93), (W * x - 8, H * 0.93)],
                   (100, 70, 44), seed + 1 + k, alpha=0.75, thin=0.3, feather=1.2)
        built.post(im, W * x + 8, H * 0.55, H * 0.93, 6, seed + 3 + k)
    top = [(W * 0.06, H * 0.42), (W * 0.94, H * 0.42), (W * 0.88, H * 0.56), (W * 0.12, H * 0.56)]
    built.wash(im, top, (136, 98, 62), seed + 5, alpha=0.75, thin=0.4, shade=0.5, feather=1.5)
    built.line(im, [top[0], top[1]], 8, seed + 6, dry=0.4, end="press")
    built.line(im, [top[3], top[2]], 6, seed + 7, INK + (210,), dry=0.6, end="lift")


def prop_table(w, h):
    """A low wooden table on the ground: a gaming board, dice and a cup on it."""
    W, H = w * 2, h * 2
    im = new(W, H)
    _low_table(im, W, H, 530)
    board = [(W * 0.3, H * 0.3), (W * 0.62, H * 0.3), (W * 0.62, H * 0.42), (W * 0.3, H * 0.42)]
    built.wash(im, board, (200, 176, 128), 538, alpha=0.75, thin=0.4, feather=1.2)
    built.line(im, [board[3], board[0], board[1], board[2]], 4, 539, dry=0.5, end="lift")
    for k in range(1, 6):
        x = W * (0.3 + k * 0.32 / 6)
        built.line(im, [(x, H * 0.305), (x, H * 0.415)], 2.5, 540 + k, INK + (200,), dry=0.3)
    for k, x in enumerate((0.7, 0.78)):  # two dice
        die = [(W * x - 14, H * 0.34), (W * x + 14, H * 0.34), (W * x + 14, H * 0.42), (W * x - 14, H * 0.42)]
        built.wash(im, die, (236, 232, 220), 546 + k, alpha=1.0, thin=0.2, feather=1, rough=1)
        built.line(im, [die[0], die[1], die[2]], 3, 548 + k, dry=0.3)
        ink.brush(im, [(W * x - 3, H * 0.38), (W * x + 3, H * 0.38)], 6, VERMILION + (240,), seed=550 + k, dry=0,
                  wobble=0)
    cup = [(W * 0.14, H * 0.42), (W * 0.24, H * 0.42), (W * 0.22, H * 0.22), (W * 0.16, H * 0.22)]
    built.wash(im, cup, (70, 48, 34), 552, alpha=0.85, thin=0.3, shade=0.4, feather=1.2)
    built.line(im, [cup[3], cup[2], cup[1]], 4, 553, dry=0.4, end="lift")
    return down(built.whole(im, 0.02), w, h)


def prop_chessboard(w, h):
    """A low table by the road with a game of weiqi laid out on it: the board's
    grid, black and white stones mid-game, a bowl of stones at each side."""
    W, H = w * 2, h * 2
    im = new(W, H)
    _low_table(im, W, H, 560)
    # the board seen low from the side: a wide, shallow quadrilateral
    x0, x1, xb0, xb1, y0, y1 = 0.3, 0.7, 0.26, 0.74, 0.24, 0.41
    board = [(W * x0, H * y0), (W * x1, H * y0), (W * xb1, H * y1), (W * xb0, H * y1)]
    built.wash(im, board, (206, 178, 124), 568, alpha=0.85, thin=0.3, feather=1.2)
    built.line(im, [board[3], board[0], board[1], board[2]], 4, 569, dry=0.5, end="lift")
    built.line(im, [board[3], board[2]], 5, 570, dry=0.3, end="press")
    n = 7

    def at(i, j):  # a point of the grid, i across, j from the far edge
        t, u = (i + 0.5) / n, (j + 0.5) / n
        l, r = x0 + (xb0 - x0) * u, x1 + (xb1 - x1) * u
        return W * (l + (r - l) * t), H * (y0 + (y1 - y0) * u)

    for k in range(n):
        built.line(im, [at(k, 0), at(k, n - 1)], 1.8, 571 + k, INK + (170,), dry=0.2)
        built.line(im, [at(0, k), at(n - 1, k)], 1.8, 581 + k, INK + (170,), dry=0.2)
    d = ImageDraw.Draw(im)
    r = ink.rng(591)
    for i in range(n):
        for j in range(n):
            if r.rand() > 0.36:
                continue
            x, y = at(i, j)
            rx, ry = W * 0.013, H * 0.018
            black = r.rand() < 0.5
            d.ellipse([x - rx, y - ry, x + rx, y + ry], fill=(28, 24, 22, 240) if black else (244, 240, 228, 255),
                      outline=None if black else (70, 64, 58, 200))
    for k, x in enumerate((0.16, 0.84)):  # a bowl of stones at each side
        bowl = [(W * x - 26, H * 0.36), (W * x + 26, H * 0.36), (W * x + 20, H * 0.42), (W * x - 20, H * 0.42)]
        built.wash(im, bowl, (84, 58, 38), 595 + k, alpha=0.9, thin=0.3, shade=0.4, feather=1.2)
        built.line(im, [bowl[0], bowl[1]], 3, 597 + k, dry=0.3)
    return down(built.whole(im, 0.02), w, h)


def prop_chest(w, h):
    """An iron-bound chest."""
    W, H = w * 2, h * 2
    im = new(W, H)
    body = [(W * 0.08, H * 0.3), (W * 0.92, H * 0.3), (W * 0.92, H * 0.92), (W * 0.08, H * 0.92)]
    built.wash(im, body, (92, 70, 54), 541, alpha=0.85, thin=0.35, shade=0.5, feather=1.5)
    lid = ink._arc_pts((W * 0.08, H * 0.08, W * 0.92, H * 0.52), 180, 360)
    built.wash(im, lid + [(W * 0.92, H * 0.31), (W * 0.08, H * 0.31)], (104, 80, 60), 542, alpha=0.85, thin=0.35,
               shade=-0.4, feather=1.5)
    built.line(im, lid, 7, 543, dry=0.4, end="press")
    built.line(im, [(W * 0.08, H * 0.3), (W * 0.92, H * 0.31)], 6, 544, dry=0.4)
    built.line(im, [(W * 0.92, H * 0.3), (W * 0.92, H * 0.92), (W * 0.08, H * 0.92)], 7, 545, dry=0.45, end="lift")
    for k, x in enumerate((0.22, 0.78)):  # iron bands
        band = [(W * x - 10, H * 0.14), (W * x + 10, H * 0.14), (W * x + 10, H * 0.92), (W * x - 10, H * 0.92)]
        built.wash(im, band, (70, 72, 78), 546 + k, alpha=0.85, thin=0.3, feather=1, rough=1)
        built.line(im, [(W * x + 10, H * 0.16), (W * x + 10, H * 0.9)], 3, 548 + k, dry=0.4)
    lock = [(W * 0.44, H * 0.36), (W * 0.56, H * 0.36), (W * 0.56, H * 0.5), (W * 0.44, H * 0.5)]
    built.wash(im, lock, (200, 160, 72), 550, alpha=0.95, thin=0.3, feather=1, rough=1)
    built.line(im, [lock[1], lock[2], lock[3]], 3, 551, dry=0.3)
    return down(built.whole(im, 0.03), w, h)


def prop_rain(w, h):
    """A sudden shower over the grove: slanting streaks in pale ink, thicker
    near, a few drops splashing on the ground."""
    im, d, W, H = _prop_canvas(w, h)
    r = ink.rng(581)
    for k in range(340):
        near = r.rand()
        x = W * (r.rand() * 1.2 - 0.1)
        y = H * r.rand() * 0.9
        ln = H * (0.04 + near * 0.07)
        dx = ln * 0.28
        if y + ln > H * 0.94:
            continue
        tone = int(70 + (1 - near) * 70)
        ink.brush(im, [(x, y), (x - dx, y + ln)], 1.5 + near * 2.5, (tone, tone + 6, tone + 12, int(110 + near * 90)),
                  seed=k, dry=0.6, end="lift", wobble=0.3)
    for k in range(40):  # splashes where the drops land
        x = W * (0.05 + r.rand() * 0.9)
        y = H * (0.9 + r.rand() * 0.06)
        for s in (-1, 1):
            ink.brush(im, [(x, y), (x + s * 8, y - 7)], 2.2, (90, 98, 104, 150), seed=600 + k * 2 + (s > 0))
    return down(ink.soft_border(im, W * 0.06), w, h)


def prop_cut_bamboo(w, h):
    """The grove after a fight: stalks cut through on a slant, their tops
    fallen across the path, and sword cuts scored pale across the stumps."""
    im, d, W, H = _prop_canvas(w, h)
    gy = H * 0.92
    r = ink.rng(591)
    green = (104, 118, 100, 255)
    for k, (x, top) in enumerate(((0.12, 0.3), (0.3, 0.52), (0.72, 0.4), (0.88, 0.6))):
        x, top = W * x, H * top
        th = W * 0.035
        # the stump and its slanting cut
        pts = [(x - th / 2, gy), (x - th / 2, top + th * 0.7), (x + th / 2, top - th * 0.3), (x + th / 2, gy)]
        d.polygon(pts, fill=green, outline=INK + (255,), width=4)
        d.line([(x - th * 0.7, top + th * 2.6 + k * 6), (x + th * 0.7, top + th * 2.6 + k * 6)], fill=INK + (255,), width=4)
        # a sword's gash across it: a pale slash with a dark lip
        yy = top + (gy - top) * (0.45 + r.rand() * 0.2)
        ink.brush(im, [(x - th * 1.1, yy + th * 0.4), (x + th * 1.1, yy - th * 0.5)], 12, (236, 230, 208, 255),
                  seed=592 + k, end="lift", dry=0.3)
        ink.brush(im, [(x - th * 1.0, yy + th * 0.6), (x + th * 1.0, yy - th * 0.3)], 3, INK + (230,), seed=596 + k,
                  end="lift")
    # the cut tops lying across the path, leaves still on them
    for k, (x0, x1, y0) in enumerate(((0.05, 0.55, 0.86), (0.4, 0.98, 0.9), (0.2, 0.62, 0.8))):
        a, b = (W * x0, H * y0), (W * x1, H * (y0 + 0.04 - k * 0.03))
        ink.brush(im, [a, b], W * 0.028, (96, 112, 92, 255), seed=600 + k, dry=0.35)
        for j in range(1, 4):
            t = j / 4
            px, py = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            d.line([(px, py - 9), (px, py + 9)], fill=INK + (255,), width=4)
        lx, ly = b if k != 1 else a
        for j in range(4):
            ink.leaf(ImageDraw.Draw(im), (lx, ly), -math.pi * (0.15 + 0.25 * j), W * 0.07, W * 0.018,
                     (60, 84, 60, 235))
    # sword marks scored into the ground
    for k in range(5):
        x = W * (0.18 + k * 0.15 + r.rand() * 0.05)
        ink.brush(im, [(x - 30, gy + 4), (x + 40, gy - 6)], 4, INK + (160,), seed=610 + k, end="lift", dry=0.6)
    return down(ink.soft_border(ink.inkify(im, 612, line_w=4, wobble=3, fade=0.25), W * 0.03, top=False), w, h)


def _bird(im, x, y, s, flap, seed):
    """A bamboo partridge in flight, seen from the side: a plump brown body,
    wings up or down, a short tail, a pale throat."""
    d = ImageDraw.Draw(im)
    body = (150, 104, 64, 255)
    dark = (70, 52, 40, 255)
    d.ellipse([x - s, y - s * 0.55, x + s, y + s * 0.55], fill=body)
    d.ellipse([x - s * 1.35, y - s * 0.6, x - s * 0.55, y + s * 0.1], fill=(120, 96, 84, 255))  # head
    d.polygon([(x - s * 1.35, y - s * 0.3), (x - s * 1.65, y - s * 0.15), (x - s * 1.33, y - s * 0.08)], fill=dark)
    d.ellipse([x - s * 1.15, y - s * 0.4, x - s * 1.0, y - s * 0.25], fill=INK + (255,))
    d.ellipse([x - s * 1.2, y - s * 0.05, x - s * 0.6, y + s * 0.3], fill=(220, 190, 150, 255))  # throat
    d.polygon([(x + s * 0.85, y - s * 0.2), (x + s * 1.6, y - s * 0.05), (x + s * 1.5, y + s * 0.3),
               (x + s * 0.8, y + s * 0.25)], fill=dark)
    wy = -1 if flap else 1
    wing = [(x - s * 0.4, y - s * 0.1), (x - s * 0.1, y + wy * s * 1.5), (x + s * 0.7, y + wy * s * 1.1),
            (x + s * 0.6, y)]
    d.polygon(wing, fill=(110, 80, 56, 255))
    for k in range(3):
        ink.brush(d, [(x + s * (0.1 + k * 0.18), y), (x + s * (0.05 + k * 0.2), y + wy * s * (1.1 - k * 0.15))],
                  max(2, s * 0.12), INK + (220,), seed=seed + k, end="lift")
    for k in range(5):  # speckles on the back
        d.ellipse([x + s * (-0.3 + k * 0.22) - 2, y - s * 0.25 - 2, x + s * (-0.3 + k * 0.22) + 2, y - s * 0.25 + 2],
                  fill=(240, 230, 210, 255))


def prop_partridges(w, h):
    """A flock of bamboo partridges flushed from the grove, flying low overhead."""
    im, d, W, H = _prop_canvas(w, h)
    r = ink.rng(621)
    for k in range(7):
        x = W * (0.1 + k * 0.13 + (r.rand() - 0.5) * 0.05)
        y = H * (0.3 + (r.rand() - 0.3) * 0.45)
        _bird(im, x, y, W * (0.028 + r.rand() * 0.016), k % 2 == 0, 622 + k * 5)
    for k in range(6):  # a few feathers and leaves knocked loose
        x, y = W * (0.1 + r.rand() * 0.8), H * (0.6 + r.rand() * 0.3)
        ink.leaf(ImageDraw.Draw(im), (x, y), r.rand() * 6.28, W * 0.03, W * 0.008, (80, 96, 70, 220))
    return down(ink.soft_border(ink.inkify(im, 623, line_w=3, wobble=2, fade=0.2), W * 0.03), w, h)


def prop_moonlight(w, h):
    """Night in the grove: a dusk wash over the place, the moon high and
    haloed, shafts of light through the leaves and broken silver on the path."""
    W, H = w, h
    im = new(W, H)
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    mx, my = W * 0.78, H * 0.15
    d2 = np.sqrt((xx - mx) ** 2 + (yy - my) ** 2)
    halo = np.clip(1 - d2 / (W * 0.3), 0, 1) ** 2
    # the night sky behind the leaves, thinning down toward the path and out at
    # the sides, so it melts into the map's paper with no edge to see
    # the fades' inner lines wander and the wash is torn, so no straight edge
    # shows where the night begins
    top = H * (0.02 + 0.12 * ink.noise1d(W, 170, 633))[None, :]
    band = W * (0.16 + 0.14 * ink.noise1d(H, 150, 637))[:, None]
    side = np.clip(np.minimum(xx, W - 1 - xx) / band, 0, 1) ** 1.5
    torn = 0.7 + 0.3 * ink.noise2d(W, H, 120, 639)
    edge = side * np.clip((yy - top) / (H * 0.3), 0, 1) ** 1.4 * np.clip((H - 1 - yy) / (H * 0.1), 0, 1) * torn
    night = np.clip(0.46 * np.clip(1 - yy / (H * 0.85), 0, 1) ** 0.7 - halo * 0.4, 0, 1) * edge
    ink.wash(im, night.astype(np.float32), (40, 48, 70), 1.0)
    # shafts of light falling to the path
    shafts = np.zeros((H, W), np.float32)
    for k, x in enumerate((0.25, 0.45, 0.62)):
        cx = W * x + (yy - H * 0.2) * 0.25
        shafts += np.clip(1 - np.abs(xx - cx) / (W * 0.035), 0, 1) * np.clip((yy - H * 0.2) / (H * 0.5), 0, 1)
    ink.wash(im, (np.clip(shafts, 0, 1) * 0.22 * edge).astype(np.float32), (240, 240, 226), 1.0)
    ink.wash(im, (halo * 0.35).astype(np.float32), (246, 244, 228), 1.0)
    d = ImageDraw.Draw(im)
    rr = W * 0.055
    d.ellipse([mx - rr, my - rr, mx + rr, my + rr], fill=(250, 248, 232, 255))
    # broken silver scattered on the path
    r = ink.rng(631)
    flecks = new(W, H)
    fd = ImageDraw.Draw(flecks)
    for k in range(160):
        x = W * (0.12 + r.rand() * 0.76)
        y = H * (0.88 + r.rand() * 0.07)
        a = W * (0.002 + r.rand() * 0.007)
        fd.ellipse([x - a, y - a * 0.4, x + a, y + a * 0.4], fill=(246, 246, 236, int(110 + r.rand() * 130)))
    im.alpha_composite(flecks)
    return ink.soft_border(im, W * 0.02)


def prop_fog(w, h):
    """Mist drifting through the grove: pale bands of wash, thicker low down,
    torn by noise so the bamboo shows through in places."""
    W, H = w, h
    im = new(W, H)
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    torn = ink.noise2d(W, H, 140, 653)
    fine = ink.noise2d(W, H, 36, 659, 3)
    bands = np.zeros((H, W), np.float32)
    for k, (y, half, a) in enumerate(((0.3, 0.09, 0.8), (0.52, 0.12, 1.0), (0.76, 0.14, 1.1))):
        drift = (ink.noise1d(W, 220, 661 + k)[None, :] - 0.5) * H * 0.08
        bands += a * np.exp(-((yy - H * y - drift) / (H * half)) ** 2)
    side = np.clip(np.minimum(xx, W - 1 - xx) / (W * 0.18), 0, 1) ** 1.5
    m = np.clip(bands * (0.6 + 0.7 * torn) * (0.85 + 0.3 * fine), 0, 0.94) * side
    ink.wash(im, m.astype(np.float32), (236, 232, 222), 1.0)
    return ink.soft_border(im, W * 0.04)


# The cave's scenes: what each text names, laid over the cave's mouth
# (src/content/staging.cpp says where).
def prop_cave_eyes(w, h):
    """Two green eyes low in the cave's dark, a faint glow round each."""
    W, H = w * 2, h * 2
    im = new(W, H)
    for k, x in enumerate((0.36, 0.62)):
        y = H * (0.5 + k * 0.04)
        im.alpha_composite(ink.glow(W, H, (120, 230, 120), W * x, y, 0, W * 0.13, 0.45, 2.0))
        built.wash(im, [(W * x - 16, y), (W * x, y - 9), (W * x + 16, y - 1), (W * x, y + 7)], (200, 255, 170),
                   2001 + k, alpha=1.0, solid=False, thin=0.2, grain=0, blot=0.2, feather=1.5, rough=1)
        built.line(im, [(W * x - 4, y - 6), (W * x - 3, y + 4)], 4, 2003 + k, (20, 40, 20, 230), dry=0, end="press")
    return down(im, w, h)


def prop_cave_bats(w, h):
    """Bats pouring out of the cave's mouth and scattering overhead: each a
    quick dark body and two jagged wings, smaller as they fly off."""
    W, H = w * 2, h * 2
    im = new(W, H)
    r = ink.rng(2011)
    for k in range(26):
        t = r.rand()
        ang = -math.pi / 2 + (r.rand() - 0.5) * 2.4 * (0.3 + t)
        dist = H * (0.08 + t * 0.7)
        x, y = W * 0.5 + math.cos(ang) * dist * 0.9, H * 0.88 + math.sin(ang) * dist
        s = W * (0.03 - t * 0.016) * (0.8 + r.rand() * 0.4)
        flap = (r.rand() - 0.5) * s
        tone = INK + (int(240 - t * 70),)
        for sx in (-1, 1):  # each wing: a jagged stroke out from the body, its edge scalloped
            tip = (x + sx * s * 2.2, y - s * 0.5 + flap)
            built.line(im, ink.bezier((x, y), (x + sx * s, y - s * 0.9 + flap), tip, 8), s * 0.55, 2020 + k * 4 + sx,
                       tone, dry=0.3, end="lift")
            for j in range(2):
                px = x + sx * s * (0.8 + j * 0.6)
                built.line(im, [(px, y - s * 0.5 + flap * 0.5), (px + sx * s * 0.2, y + s * 0.15)], s * 0.35,
                           2100 + k * 4 + j + (sx > 0) * 2, tone, dry=0.2, end="lift")
        ink.brush(im, [(x, y - s * 0.35), (x, y + s * 0.35)], s * 0.6, tone, seed=2200 + k, dry=0, end="press",
                  wobble=0)
    return down(built.whole(im), w, h)


def prop_cave_bones(w, h):
    """A skeleton sitting against the rock, knees drawn up, a rusted long
    sword still in its hand and leaning on its shoulder."""
    W, H = w * 2, h * 2
    im = new(W, H)
    bone, dark = (226, 218, 196), INK + (230,)
    gy = H * 0.94
    # the sword first, leaning from the ground past the shoulder
    built.line(im, [(W * 0.78, gy - 6), (W * 0.46, H * 0.12)], 9, 2301, (120, 70, 40, 235), dry=0.6, end="lift")
    built.line(im, [(W * 0.64, H * 0.55), (W * 0.76, H * 0.6)], 10, 2302, dark, dry=0.2)  # the guard
    for k in range(4):  # rust along the blade
        t = 0.2 + k * 0.15
        x, y = W * 0.78 + (W * 0.46 - W * 0.78) * t, gy + (H * 0.12 - gy) * t
        ink.brush(im, [(x - 4, y), (x + 4, y + 3)], 7, (150, 80, 40, 200), seed=2303 + k, dry=0.1, wobble=0)
    # the skull, a little bowed
    sk = [(W * 0.36 + W * 0.11 * math.cos(a), H * 0.2 + H * 0.1 * math.sin(a)) for a in np.linspace(0, 6.28, 16)[:-1]]
    built.wash(im, sk, bone, 2310, alpha=0.9, thin=0.4, shade=0.6, feather=1.5)
    built.line(im, ink._arc_pts((W * 0.25, H * 0.1, W * 0.47, H * 0.3), 150, 400), 5, 2311, dark, dry=0.4)
    for k, x in enumerate((0.32, 0.41)):
        ink.brush(im, [(W * x - 4, H * 0.2), (W * x + 4, H * 0.21)], 12, INK + (235,), seed=2312 + k, dry=0, wobble=0)
    built.line(im, [(W * 0.33, H * 0.28), (W * 0.42, H * 0.28)], 4, 2314, dark, dry=0.5)
    # spine and ribs
    built.line(im, [(W * 0.36, H * 0.3), (W * 0.35, H * 0.62)], 6, 2315, dark, dry=0.3)
    for k in range(5):
        y = H * (0.36 + k * 0.05)
        built.line(im, ink.bezier((W * 0.2, y + 8), (W * 0.36, y - 10), (W * 0.52, y + 8), 8), 5, 2316 + k,
                   (150, 140, 120, 230), dry=0.4, end="lift")
    # the legs drawn up, the arm reaching to the sword's grip
    for k, (kx, fx) in enumerate(((0.56, 0.66), (0.5, 0.58))):
        built.line(im, [(W * 0.34, H * 0.64), (W * kx, H * 0.48), (W * fx, gy - 8)], 7, 2325 + k, bone + (235,),
                   dry=0.3, end="press")
        built.line(im, [(W * 0.34, H * 0.64), (W * kx, H * 0.48), (W * fx, gy - 8)], 3, 2327 + k, dark, dry=0.6)
    built.line(im, [(W * 0.4, H * 0.34), (W * 0.52, H * 0.5), (W * 0.66, H * 0.52)], 6, 2329, bone + (235,), dry=0.3)
    built.line(im, [(W * 0.4, H * 0.34), (W * 0.52, H * 0.5), (W * 0.66, H * 0.52)], 2.5, 2330, dark, dry=0.6)
    built.ground(im, W * 0.05, W * 0.95, gy, 2331, depth=H * 0.05, grass=3)
    return down(built.whole(im), w, h)


def prop_cave_pool(w, h):
    """A cold pool at the cave's mouth: dark still water in soft banks, a
    faint light glimmering deep in it, a few level ripples."""
    W, H = w * 2, h * 2
    im = new(W, H)
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    n = ink.noise2d(W, H, 40, 2401, 3)
    dist = np.sqrt(((xx - W / 2) / (W * 0.46)) ** 2 + ((yy - H * 0.5) / (H * 0.4)) ** 2) + (n - 0.5) * 0.25
    water = np.clip((1 - dist) / 0.3, 0, 1)
    built.wash(im, None, PAPER, 2402, alpha=0.0, solid=True, feather=1, mask=water)
    built.wash(im, None, (36, 46, 54), 2403, alpha=1.3, solid=False, thin=0.0, grain=0.2, blot=0.4, feather=1,
               mask=water * (0.6 + 0.4 * n))
    im.alpha_composite(ink.glow(W, H, (200, 230, 220), W * 0.56, H * 0.55, 0, W * 0.1, 0.6, 2.0))
    r = ink.rng(2404)
    for k in range(9):
        x = W * (0.18 + r.rand() * 0.55)
        y = H * (0.3 + r.rand() * 0.4)
        built.line(im, [(x, y), (x + W * (0.08 + r.rand() * 0.1), y + 1)], 3, 2405 + k, (190, 200, 196, 170), dry=0.6,
                   end="lift")
    for k in range(5):  # stones at the rim
        a = k * 1.3 + 0.4
        x, y = W / 2 + math.cos(a) * W * 0.44, H * 0.5 + math.sin(a) * H * 0.36
        built.stones(im, x - 24, x + 24, y + 8, 2420 + k, n=1)
    return down(built.whole(im), w, h)


def prop_cave_drips(w, h):
    """Water dripping from the lip of the cave's mouth: beads hanging and
    falling in a line, splashes on the wet stone below, its sheen."""
    W, H = w * 2, h * 2
    im = new(W, H)
    r = ink.rng(2501)
    for k in range(9):
        x = W * (0.1 + k * 0.1 + (r.rand() - 0.5) * 0.04)
        y0 = H * (0.04 + r.rand() * 0.05)
        for j in range(r.randint(2, 5)):  # beads falling, stretched as they fall
            y = y0 + H * (0.05 + j * 0.2 + r.rand() * 0.08)
            if y > H * 0.86:
                break
            ln = 10 + j * 6
            built.wash(im, [(x, y - ln), (x + 5, y), (x, y + 5), (x - 5, y)], (200, 214, 214), 2510 + k * 8 + j,
                       alpha=0.95, solid=False, thin=0.3, grain=0, feather=1, rough=0.5)
            built.line(im, [(x + 4, y - ln * 0.4), (x + 4, y + 3)], 2.5, 2560 + k * 8 + j, (60, 70, 74, 200), dry=0.2)
        sx, sy = x, H * (0.9 + r.rand() * 0.04)
        for s in (-1, 1):  # the splash
            built.line(im, [(sx, sy), (sx + s * 12, sy - 10)], 3, 2620 + k * 2 + (s > 0), (180, 196, 200, 200),
                       dry=0.3, end="lift")
    # the wet stone shines in level streaks
    for k in range(7):
        x = W * (0.08 + r.rand() * 0.7)
        built.line(im, [(x, H * 0.94), (x + W * 0.15, H * 0.94 + 2)], 4, 2640 + k, (226, 232, 228, 170), dry=0.6,
                   end="lift")
    return down(built.whole(im), w, h)


def prop_cave_carvings(w, h):
    """Rows of little figures scratched into the rock face, each in a stance
    of some art, half of them eaten away by moss."""
    W, H = w * 2, h * 2
    im = new(W, H)
    r = ink.rng(2701)
    col = (40, 34, 30, 190)
    for row in range(3):
        for c in range(4):
            x = W * (0.16 + c * 0.22 + (r.rand() - 0.5) * 0.03)
            y = H * (0.2 + row * 0.3)
            s = H * 0.1
            q = 2710 + row * 40 + c * 10
            arm = (r.rand() - 0.5) * 1.6
            leg = r.rand() * 0.8
            ink.brush(im, [(x - 4, y - s * 0.95), (x + 4, y - s * 0.9)], s * 0.32, col, seed=q, dry=0, wobble=0)
            built.line(im, [(x, y - s * 0.7), (x, y)], 3.5, q + 1, col, dry=0.5)
            built.line(im, [(x - s * 0.6 * math.cos(arm), y - s * 0.5 - s * 0.6 * math.sin(arm)), (x, y - s * 0.55),
                            (x + s * 0.6, y - s * 0.45 - s * 0.5 * arm)], 3, q + 2, col, dry=0.5)
            built.line(im, [(x - s * 0.4 - s * leg * 0.4, y + s * 0.7), (x, y), (x + s * 0.5, y + s * (0.7 - leg * 0.5))],
                       3, q + 3, col, dry=0.5)
    for k in range(9):  # moss eating the carving
        x, y = W * (0.1 + r.rand() * 0.8), H * (0.15 + r.rand() * 0.75)
        rr = W * (0.05 + r.rand() * 0.08)
        moss = [(x + rr * math.cos(a) * (0.8 + r.rand() * 0.4), y + rr * 0.6 * math.sin(a) * (0.8 + r.rand() * 0.4))
                for a in np.linspace(0, 6.28, 10)[:-1]]
        built.wash(im, moss, (74, 96, 64), 2800 + k, alpha=0.75, solid=True, thin=0.7, feather=3, blot=0.9)
        for j in range(3):
            px, py = x + (r.rand() - 0.5) * rr, y + (r.rand() - 0.5) * rr * 0.5
            ink.brush(im, [(px - 5, py), (px + 5, py - 2)], 7, INK + (210,), seed=2820 + k * 3 + j, dry=0, wobble=0)
    return down(built.whole(im, 0.05), w, h)


def prop_cave_glowstones(w, h):
    """Glowing stones in the cave's walls lighting a flight of stone steps
    that goes down into the dark."""
    W, H = w * 2, h * 2
    im = new(W, H)
    r = ink.rng(2901)
    # the steps, narrowing as they go down and in, their edges catching the green light
    for k in range(6):
        f = k / 6
        y = H * (0.95 - f * 0.45)
        half = W * (0.3 - f * 0.2)
        step = [(W / 2 - half, y - H * 0.05), (W / 2 + half, y - H * 0.05), (W / 2 + half * 1.04, y),
                (W / 2 - half * 1.04, y)]
        built.wash(im, step, (90, 104, 92), 2910 + k, alpha=0.55 * (1 - f * 0.6), solid=False, thin=0.6, shade=0.6,
                   feather=1.5)
        built.line(im, [step[0], step[1]], 5 - f * 2.5, 2920 + k, (170, 220, 170, int(220 - f * 140)), dry=0.5,
                   end="lift")
    for k in range(14):  # the stones: small bright cores in a wide soft light
        x = W * (0.08 + r.rand() * 0.84)
        y = H * (0.1 + r.rand() * 0.6)
        if abs(x - W / 2) < W * 0.12 and y > H * 0.45:
            continue
        s = W * (0.01 + r.rand() * 0.015)
        im.alpha_composite(ink.glow(W, H, (120, 240, 150), x, y, 0, s * 7, 0.35, 2.0))
        built.wash(im, [(x - s, y), (x, y - s * 0.8), (x + s, y + s * 0.1), (x + s * 0.2, y + s * 0.7)],
                   (210, 255, 200), 2940 + k, alpha=1.0, solid=False, thin=0.2, grain=0, feather=1, rough=0.5)
    return down(built.whole(im), w, h)


def prop_cave_river(w, h):
    """Dark water running out of the cave's mouth in a rush: a black current
    with white foam torn along it, spreading as it leaves the rock."""
    W, H = w * 2, h * 2
    im = new(W, H)
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    n = ink.noise2d(W, H, 40, 3001, 3)
    spread = 0.12 + 0.34 * (yy / H)  # narrow at the mouth (top), wide in front
    water = np.clip((spread * W - np.abs(xx - W / 2 - (n - 0.5) * W * 0.06)) / (W * 0.04), 0, 1)
    water *= np.clip(yy / (H * 0.08), 0, 1) * np.clip((H - 1 - yy) / (H * 0.12), 0, 1)
    built.wash(im, None, PAPER, 3002, alpha=0.0, solid=True, feather=1, mask=water)
    built.wash(im, None, (26, 30, 34), 3003, alpha=1.5, solid=False, thin=0.0, grain=0.2, blot=0.4, feather=1,
               mask=water * (0.6 + 0.4 * (1 - yy / H)))
    r = ink.rng(3004)
    for k in range(26):  # foam torn along the current
        y = H * (0.1 + r.rand() * 0.8)
        half = (0.12 + 0.34 * y / H) * W * 0.9
        x = W / 2 + (r.rand() - 0.5) * 2 * half * 0.8
        ln = W * (0.04 + r.rand() * 0.08) * (0.5 + y / H)
        built.line(im, [(x, y), (x + ln * 0.3, y + ln * 0.5), (x + ln * 0.2 * (r.rand() - 0.5), y + ln)],
                   3 + r.rand() * 4, 3010 + k, (236, 238, 232, 210), dry=0.6, end="lift")
    return down(built.whole(im), w, h)


def prop_tiger(w, h):
    """A tiger come down the mountain, prowling across the road toward the
    hero: the weight on the high shoulders, the head carried low under them
    with its heavy brow and jaw, one forepaw reaching, the haunches gathered,
    the tail swinging low and curling up at its tip. Painted as the figures
    are: an ochre wash over a thin ink tone, a white belly, ruff and muzzle,
    the stripes in broken dry strokes, a contour that swells and breaks."""
    # in the figures' units (1.5 pixels each), origin on the ground at the middle
    p = Part(-w / 3 + PAD, w / 3 - PAD, 0, h / 1.5 - 2 * PAD)
    ochre, pale = (204, 136, 58), (240, 232, 214)
    far = shade(ochre, 0.66)
    dark = (36, 28, 22)
    r = ink.rng(680)
    stripes = []  # (points, width): laid after the wash in pieces, the brush lifting between them

    def band(pts, wd, pieces=2):
        stripes.append((pts, wd, pieces))

    def leg(pts, col, bands):
        p.blob(pts, col)
        for (x0, y0), (x1, y1) in bands:
            band([(x0, y0), ((x0 + x1) / 2, (y0 + y1) / 2 - 1.2), (x1, y1)], 2.6, 1)

    # the far legs, in shadow: the forepaw planted under the chest, the hind one stepping up
    leg([(-50, 62), (-30, 62), (-31, 40), (-35, 17), (-33, 9), (-33, 4), (-33, 4), (-55, 4), (-55, 4), (-56, 10),
         (-50, 17), (-51, 40)], far, [((-49, 30), (-40, 31))])
    leg([(22, 62), (48, 66), (50, 42), (46, 18), (49, 9), (48, 4), (48, 4), (27, 4), (27, 4), (27, 10), (34, 17),
         (31, 38)], far, [((34, 28), (42, 29))])
    # the body: the shoulders standing high over the lowered head, the back
    # dipping behind them and rising to the haunch, the chest deep, the flank
    # tucked up before the thigh
    back = [(-60, 66), (-52, 86), (-38, 100), (-18, 93), (4, 82), (26, 84), (48, 90), (66, 86), (76, 72)]
    p.blob(back + [(74, 58), (58, 48), (36, 46), (10, 40), (-16, 35), (-40, 35), (-56, 41), (-63, 52)], ochre)
    p.blob([(-52, 40), (-30, 36.5), (-4, 37.5), (24, 43), (12, 47), (-12, 44), (-36, 43)], pale)
    # the hide deepens toward the spine
    p.blob([(-50, 84), (-38, 98), (-18, 91), (4, 80), (26, 82), (48, 88), (64, 84), (48, 78), (20, 72), (-8, 72),
            (-34, 78)], shade(ochre, 0.86))
    # the near hind leg: a round thigh gathered under the haunch, the hock bent back, a broad paw
    leg([(34, 76), (56, 88), (74, 78), (74, 58), (68, 36), (71, 17), (75, 9), (74, 4), (74, 4), (50, 4), (50, 4),
         (50, 10), (58, 16), (57, 30), (42, 40), (32, 56)], ochre, [((57, 24), (64, 24)), ((60, 14), (66, 14))])
    # the near foreleg reaching forward, thick to the wrist, the paw spread on the road
    leg([(-66, 70), (-40, 76), (-42, 48), (-58, 22), (-62, 11), (-64, 4), (-64, 4), (-88, 4), (-88, 4), (-89, 10),
         (-80, 15), (-70, 22), (-64, 46)], ochre, [((-60, 36), (-50, 38)), ((-66, 26), (-58, 28))])
    for k in range(3):  # toes
        tx = -86 + k * 6
        p.fold([(tx + 2, 11), (tx + 3, 5)], 1.0, 0.5, dark)
        p.fold([(52 + k * 6, 11), (53 + k * 6, 5)], 1.0, 0.5, dark)
    # the muscles under the hide: the shoulder blade, the elbow, the haunch
    p.fold([(-38, 96), (-34, 80), (-40, 62), (-50, 50)], 1.6, 0.6, shade(ochre, 0.7))
    p.fold([(30, 74), (48, 84), (66, 78), (70, 60)], 1.4, 0.5, shade(ochre, 0.7))
    p.fold([(-14, 40), (8, 41), (30, 46)], 1.1, 0.4, shade(ochre, 0.7))
    # the tail: out low from the rump, swinging down, the tip curling back up
    p.taper([(72, 78), (84, 72), (92, 60), (96, 46), (101, 40), (104, 50), (101, 62)], 8, 4.5, ochre, smooth=True)
    for pts in ([(82, 78), (87, 69)], [(90, 66), (97, 62)], [(93, 53), (100, 53)], [(97, 45), (102, 48)]):
        band(pts, 2.6, 1)
    p.strand([(103, 48), (104, 55), (101, 62)], 6, dark)
    # the head, low and forward under the shoulders: small round ears behind
    # a heavy brow, broad cheeks with a pale ruff, a square muzzle over a strong jaw
    for ex, ey, rr in ((-62, 68, 5.5), (-74, 72, 6.5)):
        p.ellipse(ex, ey, rr, rr, shade(ochre, 0.9))
        p.ellipse(ex, ey - 0.5, rr * 0.45, rr * 0.45, shade(dark, 1.6))
    p.blob([(-56, 62), (-64, 70), (-80, 70), (-92, 63), (-99, 53), (-102, 44), (-100, 35), (-94, 29), (-84, 23),
            (-72, 22), (-60, 27), (-54, 38), (-53, 52)], ochre)
    p.blob([(-62, 24), (-53, 29), (-49, 40), (-45, 47), (-54, 43), (-59, 35)], pale)  # the ruff
    p.blob([(-102, 45), (-96, 48), (-87, 44), (-85, 34), (-91, 28), (-99, 32)], pale)  # the muzzle
    p.blob([(-94, 29), (-82, 23), (-70, 23), (-78, 28), (-88, 31)], pale)  # the chin under the jaw
    p.ellipse(-91, 56.5, 3.6, 2.2, pale)  # pale over the eyes, under the brow
    p.ellipse(-78, 58, 3.6, 2.2, pale)
    # stripes: down the flanks from the spine, uneven in length and spacing,
    # some paired, thinning toward the belly; on the shoulder they curve
    # round the blade, on the thigh they follow the haunch
    bx = [q[0] for q in back]
    by = [q[1] for q in back]
    for k, (x, ln, bend) in enumerate(((-30, 40, 7), (-21, 22, 5), (-12, 42, 4), (-2, 26, 2), (8, 40, 0),
                                       (16, 20, -2), (24, 36, -4), (62, 16, -4), (69, 12, -4))):
        x += (r.rand() - 0.5) * 2.5
        top = float(np.interp(x, bx, by)) + 1.5
        band([(x, top), (x + bend * 0.6 - 1, top - ln * 0.5), (x + bend, top - ln)], 5.0 - (ln < 25) * 1.2,
             2 if r.rand() < 0.5 else 1)
        if r.rand() < 0.45:  # a thinner one alongside
            band([(x + 3.6, top - 2), (x + 3.4 + bend * 0.5, top - ln * 0.45)], 3.0, 1)
    for k in range(4):  # round the haunch
        a = math.radians(195 - k * 30)
        band([(54 + math.cos(a) * 10, 66 + math.sin(a) * 10), (54 + math.cos(a) * 20, 68 + math.sin(a) * 19)], 3.6, 1)
    for k in range(3):  # down the neck, behind the head
        band([(-46 - k * 4, 96 - k * 11), (-50 - k * 4, 90 - k * 11), (-52 - k * 4, 82 - k * 11)], 3.8, 1)
    for k in range(3):  # the cheek stripes
        band([(-55, 48 - k * 6), (-61, 46 - k * 6.5), (-65, 47 - k * 7)], 2.8, 1)
    # the face goes on after the wash: the brow's dark knit, the eyes, the 王
    # on the forehead, the nose, the mouth down to the jaw, whiskers
    p.top = True
    for ex, s in ((-91, 1), (-78, -1)):
        p.poly(curve([(ex - 3.4 * s, 53.2), (ex, 54), (ex + 3.4 * s, 51.6), (ex, 50.4)]), (236, 196, 56))
        p.ellipse(ex, 52.2, 0.9, 1.7, dark)
        # the brows knit down toward the nose
        p.taper([(ex - 5 * s, 58.5), (ex - 1 * s, 57.5), (ex + 4.5 * s, 54.5)], 1.4, 3.2, dark)
    for k in range(3):
        p.taper([(-88 + k * 0.5, 67 - k * 2.6), (-79 + k * 0.5, 67.5 - k * 2.6)], 1.6, 0.8, dark)
    p.taper([(-83.5, 68), (-83, 61.5)], 1.5, 0.7, dark)
    # a broad nose, the mouth parting under it and running back along the
    # jaw, whisker spots on the pads
    p.poly(curve([(-104, 45.5), (-97, 46.5), (-96, 44), (-99.5, 40.5), (-103, 42)]), dark)
    p.taper([(-99.5, 41), (-99.5, 37.5)], 1.3, 1.0, dark)
    p.taper([(-99.5, 37.5), (-102.5, 35), (-104, 35.5)], 1.2, 0.6, dark)
    p.taper([(-99.5, 37.5), (-95, 34.5), (-88, 33), (-80, 34)], 1.6, 0.6, dark)
    for k in range(5):
        p.ellipse(-97 + (k % 3) * 3, 40.5 - (k // 3) * 2.6, 0.6, 0.6, shade(dark, 1.8))
    for k in range(3):
        p.taper([(-97, 39 - k * 2.4), (-106, 42 - k * 5)], 0.8, 0.3, dark)
    p.top = False
    img = p.finish(INK, 2.4, fade=0.28, lift=0.3)
    # the stripes in dry strokes on the painted hide: each one pressed in at
    # the spine, lifting off toward the belly, broken where the brush
    # skipped; they stay on the hide, inside its silhouette
    s = 3
    k = 1.5 * s  # pixels per unit on the enlarged picture
    big = img.resize((img.size[0] * s, img.size[1] * s), Image.LANCZOS)
    layer = new(*big.size)
    for i, (pts, wd, pieces) in enumerate(stripes):
        P = [((x - p.x0) * k, (p.y1 - y) * k) for x, y in curve(pts, False)]
        runs = [P]
        if pieces > 1 and len(P) > 6:
            cut = int(len(P) * (0.45 + r.rand() * 0.15))
            runs = [P[:cut], P[cut + 1:]]
        for j, run in enumerate(runs):
            ink.brush(layer, run, wd * k * (1 - 0.3 * j), dark + (236,), seed=700 + i * 3 + j, dry=0.55, press=0.5,
                      end="lift" if j == len(runs) - 1 else "press")
    hide = np.asarray(big)[:, :, 3].astype(np.float32) / 255
    la = np.asarray(layer).astype(np.float32)
    la[:, :, 3] *= np.clip((ink.fblur(hide, 2.0) - 0.55) * 4, 0, 1)
    big.alpha_composite(Image.fromarray(la.astype(np.uint8), "RGBA"))
    return down(big, *img.size)


def prop_bench(w, h):
    """A bench swung high by the furious gambler, caught mid-swing: the long
    seat tilted, its legs in the air, the arc of the swing behind it, painted
    in the figures' hand."""
    p = Part(-w / 3 + PAD, w / 3 - PAD, 0, h / 1.5 - 2 * PAD)
    wood, dark = (150, 108, 68), shade((150, 108, 68), 0.78)
    ang = math.radians(22)
    ca, sa = math.cos(ang), math.sin(ang)
    cx, cy = -6, 74

    def rot(x, y):
        return (cx + x * ca - y * sa, cy + x * sa + y * ca)

    for lx in (-54, 38):
        for dx in (0, 11):
            p.poly(curve([rot(lx + dx, -3), rot(lx + dx + 4.5, -3), rot(lx + dx + 8, -46), rot(lx + dx + 3.5, -46)]),
                   dark)
        p.poly(curve([rot(lx + 3, -25), rot(lx + 17, -25), rot(lx + 17, -28.5), rot(lx + 3, -28.5)]),
               shade(dark, 0.9))
    # the seat, a long plank a little warped, the grain along it
    p.blob([rot(-64, 4), rot(-64, 4), rot(0, 5.5), rot(64, 4), rot(64, 4), rot(64, -6), rot(64, -6), rot(0, -4.5),
            rot(-64, -6), rot(-64, -6)], wood)
    p.fold([rot(-54, 0), rot(-10, 1), rot(30, -0.5)], 0.9, 0.3, shade(wood, 0.6))
    p.fold([rot(-20, -2.5), rot(20, -2), rot(52, -3)], 0.8, 0.3, shade(wood, 0.6))
    img = p.finish(INK, 2.2, fade=0.3, lift=0.3)
    # the arc of the swing behind it, in quick dry strokes
    arc = new(*img.size)
    W, H = img.size
    for k in range(3):
        ink.brush(arc, ink.bezier((W * 0.93, H * (0.86 - k * 0.05)), (W * 0.8, H * (0.12 + k * 0.05)),
                                  (W * 0.3, H * (0.12 + k * 0.06)), 16), 5 - k, (120, 110, 100, 150),
                  seed=690 + k, dry=0.9, end="lift")
    arc.alpha_composite(img)
    return arc



# What the wandering characters' texts show beside them
# (src/content/staging.cpp places them).
def prop_leaf(w, h):
    """A fallen leaf caught on a sword's point: an ochre wash darkening to
    rust at its stem, the midrib and veins in quick strokes, its contour half
    left out; faint dry strokes above trace how it fluttered down. The point
    meets its underside at the picture's middle, a little below."""
    W, H = w * 2, h * 2
    im = new(W, H)
    # its way down, swaying from side to side, in three pale dry arcs
    for k, (x0, y0, xc, yc, x1, y1) in enumerate(((0.8, 0.06, 0.56, 0.06, 0.34, 0.16), (0.3, 0.2, 0.5, 0.3, 0.72, 0.3),
                                                  (0.76, 0.34, 0.7, 0.42, 0.58, 0.46))):
        built.line(im, ink.bezier((W * x0, H * y0), (W * xc, H * yc), (W * x1, H * y1), 10), 3 - k * 0.4, 701 + k,
                   (120, 110, 96, 130), dry=0.9, end="lift")
    # the leaf lies tilted on the point, its stem toward the blade
    tip, stem = (W * 0.76, H * 0.52), (W * 0.38, H * 0.78)
    ax, ay = tip[0] - stem[0], tip[1] - stem[1]
    nx, ny = -ay, ax

    def at(t, s):  # t along the midrib from the stem, s across it (a leaf's half-width at most)
        return stem[0] + ax * t + nx * s, stem[1] + ay * t + ny * s

    half = [0.0, 0.2, 0.3, 0.32, 0.26, 0.14, 0.0]
    ts = [0.04, 0.18, 0.36, 0.54, 0.72, 0.88, 1.0]
    outline = [at(t, s) for t, s in zip(ts, half)] + [at(t, -s * 0.9) for t, s in zip(ts[::-1], half[::-1])]
    built.wash(im, outline, (196, 122, 52), 703, alpha=0.85, thin=0.35, shade=-0.3, feather=1.5, blot=0.7)
    built.wash(im, [at(0.04, 0), at(0.3, 0.18), at(0.5, 0), at(0.3, -0.16)], (150, 64, 34), 704, alpha=0.6,
               solid=False, thin=0.7, feather=2.5)
    built.line(im, [at(-0.14, 0), at(0.04, 0), at(0.5, 0.02), at(0.96, 0)], 3.5, 705, (84, 46, 28, 230), dry=0.4,
               end="lift")
    for k, t in enumerate((0.24, 0.42, 0.6, 0.76)):
        for j, sd in enumerate((1, -1)):
            built.line(im, [at(t, 0), at(t + 0.12, sd * half[2 + k % 3] * 0.75)], 2, 706 + k * 2 + j,
                       (110, 62, 36, 170), dry=0.5, end="lift")
    built.line(im, [at(t, s) for t, s in zip(ts, half)][1:], 3, 716, INK + (200,), dry=0.6, end="lift")
    built.line(im, [at(t, -s * 0.9) for t, s in zip(ts, half)][:5], 2.5, 717, INK + (170,), dry=0.7, end="lift")
    return down(built.whole(im, 0.05), w, h)


def _basket(im, cx, base, rw, rh, seed):
    """A round carrying basket of split bamboo set down: a straw wash rounding
    to its foot, the weave in short crossing dry strokes, a dark rim."""
    body = [(cx - rw, base - rh), (cx - rw * 0.98, base - rh * 0.5)] + \
        [(cx + rw * 0.95 * math.cos(a), base - rh * 0.5 + rh * 0.5 * math.sin(a)) for a in np.linspace(math.pi, 0, 9)] + \
        [(cx + rw * 0.98, base - rh * 0.5), (cx + rw, base - rh)]
    built.wash(im, body, (176, 146, 96), seed, alpha=0.8, thin=0.4, shade=0.5, feather=1.5)
    for k in range(6):  # the weave: strokes slanting both ways
        x = cx - rw * 0.75 + k * rw * 0.3
        for j, sl in enumerate((-1, 1)):
            built.line(im, [(x, base - rh * 0.9), (x + sl * rw * 0.22, base - rh * 0.2)], 2, seed + 2 + k * 2 + j,
                       (112, 86, 52, 150), dry=0.7, end="lift")
    built.line(im, [(cx - rw * 1.04, base - rh), (cx, base - rh * 1.04), (cx + rw * 1.04, base - rh)], 4.5, seed + 20,
               dry=0.4, end="press")
    built.line(im, body[2:-2], 3.5, seed + 21, INK + (210,), dry=0.6, end="lift")


def prop_goods(w, h):
    """A pedlar's load spread out by the road: a dark cloth laid on the
    ground, on it the steel wrist guards he cries up, two glazed bottles, a
    small lacquer box and a folded bolt of red silk; behind it his two
    baskets set down, the carrying pole laid across their rims."""
    W, H = w * 2, h * 2
    im = new(W, H)
    built.ground(im, W * 0.04, W * 0.96, H * 0.86, 720, depth=H * 0.08, grass=4)
    # the baskets set down behind the cloth, the pole laid across their rims, the ropes slack
    _basket(im, W * 0.12, H * 0.62, W * 0.075, H * 0.2, 721)
    _basket(im, W * 0.88, H * 0.62, W * 0.075, H * 0.2, 741)
    for k, x in enumerate((0.06, 0.18, 0.82, 0.94)):
        hook = W * (0.12 if x < 0.5 else 0.88)
        built.line(im, ink.bezier((W * x, H * 0.42), ((W * x + hook) / 2, H * 0.32), (hook, H * 0.36), 8), 1.8,
                   750 + k, (80, 64, 44, 190), dry=0.3)
    built.line(im, [(W * 0.03, H * 0.39), (W * 0.5, H * 0.37), (W * 0.97, H * 0.4)], 8, 760, (128, 110, 70, 240),
               dry=0.3, end="press")
    for k, x in enumerate((0.3, 0.55, 0.75)):  # the bamboo's nodes
        built.line(im, [(W * x, H * 0.35), (W * x + 1, H * 0.41)], 3, 761 + k, INK + (210,), dry=0.1)
    # the cloth, seen low: its far edge narrow, the near one wide, a corner turned back
    cloth = [(W * 0.22, H * 0.56), (W * 0.8, H * 0.55), (W * 0.92, H * 0.9), (W * 0.1, H * 0.92)]
    built.wash(im, cloth, (92, 104, 124), 765, alpha=0.66, thin=0.35, shade=0.4, feather=1.5, blot=0.7)
    built.line(im, [cloth[3], cloth[2]], 5, 767, INK + (220,), dry=0.5, end="lift")
    built.line(im, [cloth[0], cloth[1]], 3, 768, (50, 56, 70, 200), dry=0.6, end="lift")
    for k, (x0, x1) in enumerate(((0.2, 0.34), (0.66, 0.86))):  # where it lies creased
        built.line(im, [(W * x0, H * 0.62), (W * x1, H * 0.66)], 2.5, 769 + k * 7, (50, 58, 76, 170), dry=0.7,
                   end="lift")
    # the wrist guards: two short steel cuffs lying on their sides, banded,
    # their open ends toward the road, a light along the top
    for k, (x, y) in enumerate(((0.3, 0.78), (0.45, 0.8))):
        x, y = W * x, H * y
        cuff = [(x - 34, y - 24), (x + 30, y - 26), (x + 30, y + 8), (x - 34, y + 10)]
        built.wash(im, cuff, (132, 140, 150), 770 + k, alpha=0.9, thin=0.3, shade=0.6, feather=1.2, rough=1.2)
        end = [(x - 34 + 9 * math.cos(a), y - 7 + 17 * math.sin(a)) for a in np.linspace(0, 2 * math.pi, 13)[:-1]]
        built.wash(im, end, (40, 42, 48), 772 + k, alpha=0.9, thin=0.3, feather=1, rough=0.8)
        built.line(im, [(x - 24, y - 18), (x + 26, y - 20)], 4, 774 + k, (236, 238, 236, 220), dry=0.6, end="lift")
        for j, f in enumerate((0.1, 0.55)):
            built.line(im, [(x - 34 + f * 64, y - 26), (x - 34 + f * 64 + 1, y + 9)], 3.5, 776 + k * 2 + j,
                       (48, 52, 60, 230), dry=0.3)
        built.line(im, [cuff[3], (x + 30, y + 8), (x + 32, y - 8), cuff[1]], 3.5, 780 + k, INK + (220,), dry=0.5,
                   end="lift")
    # two small glazed bottles, their stoppers red
    for k, x in enumerate((0.58, 0.64)):
        x, y = W * x, H * 0.74
        bottle = [(x - 8, y - 26), (x + 8, y - 26), (x + 16, y - 8), (x + 14, y + 8), (x - 14, y + 8), (x - 16, y - 8)]
        built.wash(im, bottle, (226, 228, 222), 784 + k, alpha=1.0, thin=0.2, shade=0.5, feather=1, rough=1)
        built.line(im, [bottle[2], bottle[3], bottle[4], bottle[5]], 3, 786 + k, INK + (200,), dry=0.4, end="lift")
        ink.brush(im, [(x - 4, y - 30), (x + 4, y - 30)], 8, VERMILION + (240,), seed=788 + k, dry=0, wobble=0)
    # a small lacquer box and a folded bolt of red silk
    box = [(W * 0.7, H * 0.7), (W * 0.79, H * 0.7), (W * 0.8, H * 0.82), (W * 0.69, H * 0.82)]
    built.wash(im, box, (70, 36, 28), 790, alpha=0.9, thin=0.3, shade=0.4, feather=1.2)
    built.line(im, [box[0], box[1]], 3, 791, (200, 160, 80, 220), dry=0.4)
    silk = [(W * 0.14, H * 0.76), (W * 0.22, H * 0.72), (W * 0.25, H * 0.84), (W * 0.16, H * 0.88)]
    built.wash(im, silk, (176, 52, 40), 792, alpha=0.85, thin=0.3, shade=0.4, feather=1.2)
    for k in range(2):
        built.line(im, [(W * (0.15 + k * 0.03), H * (0.79 + k * 0.03)), (W * (0.23 + k * 0.01), H * (0.75 + k * 0.03))],
                   2.5, 793 + k, (110, 30, 24, 200), dry=0.5, end="lift")
    return down(built.whole(im, 0.03), w, h)


def _wheel(im, cx, cy, r, seed, spokes=10):
    """A cart's wooden wheel seen side on: a thick rim in two broken strokes,
    spokes from the hub, the hub a dark knot."""
    for k in range(spokes):
        a = k * 2 * math.pi / spokes + 0.2
        built.line(im, [(cx + math.cos(a) * r * 0.16, cy + math.sin(a) * r * 0.16),
                        (cx + math.cos(a) * r * 0.9, cy + math.sin(a) * r * 0.9)], max(2.5, r * 0.06), seed + k,
                   (80, 60, 40, 230), dry=0.3)
    for k, (a0, a1) in enumerate(((0.1, 3.3), (3.1, 6.35))):
        pts = [(cx + math.cos(a) * r, cy + math.sin(a) * r) for a in np.linspace(a0, a1, 14)]
        built.line(im, pts, max(4.0, r * 0.14), seed + 20 + k, (66, 50, 36, 240), dry=0.45, end="lift" if k else "press")
    hub = [(cx + math.cos(a) * r * 0.18, cy + math.sin(a) * r * 0.18) for a in np.linspace(0, 2 * math.pi, 9)[:-1]]
    built.wash(im, hub, (50, 38, 30), seed + 30, alpha=0.95, thin=0.2, feather=1, rough=1)


def prop_cart(w, h):
    """The pedlar's donkey cart stuck by the road: its near wheel sunk to the
    hub in a puddle of mud, the bed tilted and its load of bundles slipping,
    mud thrown up over the spokes; the donkey in the shafts ahead, head down,
    leaning into its collar."""
    W, H = w * 2, h * 2
    im = new(W, H)
    gy = H * 0.86
    built.ground(im, W * 0.03, W * 0.97, gy, 800, depth=H * 0.07, grass=6)
    # the mud: a dark, wet wash, heavier at its middle, ruts and splashes at the rim
    mud = [(W * 0.06, gy - H * 0.02), (W * 0.2, gy - H * 0.06), (W * 0.46, gy - H * 0.05), (W * 0.56, gy),
           (W * 0.44, gy + H * 0.07), (W * 0.16, gy + H * 0.08), (W * 0.04, gy + H * 0.04)]
    built.wash(im, mud, (84, 66, 48), 801, alpha=0.85, thin=0.4, shade=-0.3, feather=2, blot=0.9)
    # the cart: the bed tilted toward its sunk wheel, a load of bundles roped on it
    wx, wy, wr = W * 0.28, gy + H * 0.06, H * 0.24
    ang = math.radians(-7)

    def bed(x, y):  # a point of the bed, from the axle, turned with the tilt
        return wx + x * math.cos(ang) - y * math.sin(ang), wy - wr * 1.05 + x * math.sin(ang) + y * math.cos(ang)

    for k, (x0, x1, top, tone) in enumerate(((-0.22, -0.06, 0.2, (168, 146, 104)), (-0.08, 0.1, 0.24, (182, 162, 118)),
                                             (-0.16, 0.0, 0.36, (156, 134, 96)))):
        bundle = curve([bed(W * x0, 0), bed(W * x0, 0), bed(W * x0 - W * 0.005, -H * top * 0.7),
                        bed((W * (x0 + x1) / 2), -H * top), bed(W * x1 + W * 0.005, -H * top * 0.7), bed(W * x1, 0),
                        bed(W * x1, 0)])
        built.wash(im, bundle, tone, 802 + k * 5, alpha=0.85, thin=0.35, shade=0.5, feather=1.5)
        built.line(im, bundle[7:30], 3.5, 803 + k * 5, INK + (200,), dry=0.6, end="lift")
        xm = (x0 + x1) / 2  # the rope round it
        built.line(im, [bed(W * xm, 0), bed(W * (xm + 0.01), -H * top * 0.95)], 3, 804 + k * 5, (92, 72, 46, 220),
                   dry=0.4)
    sack = [bed(W * 0.1, -H * 0.02), bed(W * 0.12, -H * 0.12), bed(W * 0.22, -H * 0.13), bed(W * 0.25, -H * 0.01)]
    built.wash(im, sack, (196, 180, 146), 807, alpha=0.85, thin=0.35, shade=0.5, feather=1.2)  # slipping off
    built.line(im, sack[1:], 3, 808, INK + (190,), dry=0.6, end="lift")
    boards = [bed(-W * 0.24, 0), bed(W * 0.2, 0), bed(W * 0.2, H * 0.06), bed(-W * 0.24, H * 0.06)]
    built.wash(im, boards, (124, 90, 58), 809, alpha=0.9, thin=0.3, shade=0.4, feather=1.2)
    built.line(im, [boards[0], boards[1]], 6, 810, dry=0.35, end="press")
    built.line(im, [boards[3], boards[2]], 4, 811, INK + (210,), dry=0.6, end="lift")
    # the shafts run forward to the donkey
    for k, dy in enumerate((H * 0.02, H * 0.05)):
        built.line(im, [bed(W * 0.18, dy), (W * 0.85, H * 0.5 + dy)], 5 - k, 812 + k, (96, 70, 46, 235), dry=0.35)
    _wheel(im, wx, wy, wr, 820)
    # the mud over the wheel's lower part and thrown up on its spokes
    sunk = [(wx - wr * 1.3, wy + wr * 0.05), (wx, wy - wr * 0.12), (wx + wr * 1.3, wy + wr * 0.05),
            (wx + wr * 1.2, wy + wr * 1.1), (wx - wr * 1.2, wy + wr * 1.1)]
    built.wash(im, sunk, (92, 72, 52), 850, alpha=0.95, thin=0.3, shade=-0.4, feather=2, blot=0.8)
    built.line(im, [(wx - wr * 1.2, wy + wr * 0.08), (wx, wy - wr * 0.08), (wx + wr * 1.2, wy + wr * 0.1)], 4, 851,
               (52, 40, 30, 220), dry=0.7, end="lift")
    r = ink.rng(852)
    for k in range(9):
        a = math.pi * (1.1 + r.rand() * 0.8)
        x, y = wx + math.cos(a) * wr * (0.5 + r.rand() * 0.5), wy + math.sin(a) * wr * (0.3 + r.rand() * 0.6)
        ink.brush(im, [(x, y), (x + 4, y + 5)], 6 + r.rand() * 4, (84, 64, 46, 220), seed=853 + k, dry=0.2, wobble=0)
    # the donkey ahead in the shafts: a stocky grey-brown wash, the belly and
    # muzzle pale, long ears laid back, head low and stretched forward as it
    # leans into its collar, hooves dug in
    grey, dark = (118, 106, 94), (54, 46, 40)
    bx0, bx1, by0, by1 = W * 0.66, W * 0.86, H * 0.44, H * 0.64  # the barrel of its body

    def leg(x, foot, seed, tone):
        pts = [(x - 14, by1 - H * 0.05), (x + 14, by1 - H * 0.05), (foot + 9, gy - H * 0.08), (foot + 8, gy),
               (foot - 8, gy), (foot - 9, gy - H * 0.08)]
        built.wash(im, pts, tone, seed, alpha=0.85, thin=0.3, shade=0.3, feather=1.2)
        built.line(im, [(foot - 8, gy - 3), (foot + 9, gy - 3)], 7, seed + 1, dark + (230,), dry=0.2)

    leg(bx0 + W * 0.03, bx0 + W * 0.0, 860, shade(grey, 0.85))  # the far legs, the body, then the near ones
    leg(bx1 - W * 0.02, bx1 + W * 0.02, 862, shade(grey, 0.85))
    body = [(bx0, by0 + H * 0.02), (bx0 + W * 0.06, by0 - H * 0.01), (bx1 - W * 0.04, by0 - H * 0.02),
            (bx1 + W * 0.01, by0 + H * 0.03), (bx1 + W * 0.015, by1 - H * 0.04), (bx1 - W * 0.03, by1),
            (bx0 + W * 0.03, by1), (bx0 - W * 0.01, by1 - H * 0.06)]
    built.wash(im, body, grey, 864, alpha=0.85, thin=0.35, shade=0.4, feather=1.5, blot=0.7)
    built.wash(im, [(bx0 + W * 0.03, by1 - H * 0.06), (bx1 - W * 0.03, by1 - H * 0.06), (bx1 - W * 0.04, by1),
                    (bx0 + W * 0.04, by1)], (218, 210, 196), 865, alpha=0.6, solid=False, thin=0.6, feather=2)
    built.line(im, [(bx0 - W * 0.01, by0 + H * 0.1), (bx1 - W * 0.01, by0 + H * 0.08)], 5, 869, (96, 70, 46, 235),
               dry=0.35)  # the near shaft along its flank to the collar
    leg(bx0 + W * 0.02, bx0 - W * 0.025, 866, grey)
    leg(bx1 - W * 0.015, bx1 + W * 0.035, 868, grey)
    built.line(im, ink.bezier((bx0, by0 + H * 0.03), (bx0 - W * 0.025, by0 + H * 0.1), (bx0 - W * 0.02, by1 + H * 0.04),
                              8), 3, 870, dark + (220,), dry=0.6, end="lift")  # the tail
    neck = [(bx1 - W * 0.04, by0 - H * 0.01), (bx1 + W * 0.04, by0 + H * 0.0), (bx1 + W * 0.07, by0 + H * 0.06),
            (bx1 + W * 0.03, by0 + H * 0.13), (bx1 - W * 0.02, by0 + H * 0.12)]
    built.wash(im, neck, grey, 871, alpha=0.85, thin=0.35, shade=0.3, feather=1.5)
    hx, hy = bx1 + W * 0.085, by0 + H * 0.09  # the head, low and forward
    head = [(hx - W * 0.03, hy - H * 0.09), (hx + W * 0.01, hy - H * 0.07), (hx + W * 0.055, hy + H * 0.02),
            (hx + W * 0.05, hy + H * 0.07), (hx + W * 0.0, hy + H * 0.06), (hx - W * 0.03, hy + H * 0.0)]
    built.wash(im, head, grey, 872, alpha=0.9, thin=0.3, shade=0.2, feather=1.2)
    built.wash(im, [(hx + W * 0.03, hy + H * 0.0), (hx + W * 0.056, hy + H * 0.03), (hx + W * 0.048, hy + H * 0.07),
                    (hx + W * 0.015, hy + H * 0.06)], (222, 214, 200), 873, alpha=0.9, thin=0.3, feather=1)
    for k, (ex, ey) in enumerate(((-0.07, -0.17), (-0.05, -0.19))):  # the long ears, laid back
        built.line(im, [(hx - W * 0.015, hy - H * 0.08), (hx + W * ex, hy + H * ey)], 8 - k * 2, 874 + k,
                   dark + (230,), dry=0.3, end="lift")
    built.line(im, [(hx - W * 0.03, hy - H * 0.085), (bx1 + W * 0.02, by0 - H * 0.005), (bx1 - W * 0.05, by0 - H * 0.02)],
               6, 876, dark + (220,), dry=0.7, end="lift")  # the mane, down to the line of the back
    ink.brush(im, [(hx + W * 0.005, hy - H * 0.035), (hx + W * 0.01, hy - H * 0.03)], 5, INK + (255,), seed=877,
              dry=0, wobble=0)
    built.line(im, [body[1], body[2]], 4, 878, INK + (210,), dry=0.6, end="lift")
    built.line(im, [head[1], head[2], head[3]], 3.5, 879, INK + (210,), dry=0.5, end="lift")
    collar = [(bx1 - W * 0.015, by0 - H * 0.02), (bx1 + W * 0.015, by0 - H * 0.01), (bx1 + W * 0.0, by0 + H * 0.14),
              (bx1 - W * 0.03, by0 + H * 0.13)]
    built.wash(im, collar, (150, 60, 40), 880, alpha=0.9, thin=0.3, feather=1)
    return down(built.whole(im, 0.03), w, h)


def prop_monkey(w, h):
    """A monkey up on a crag by the road with the root it snatched: the crag
    a grey wash under dry texture strokes, its contour broken; the monkey
    crouched on its top in a brown wash, pale-faced, looking down at the girl
    with the root held up in one hand, its long tail hanging over the edge."""
    W, H = w * 2, h * 2
    im = new(W, H)
    gy = H * 0.96
    built.ground(im, W * 0.04, W * 0.96, gy - H * 0.01, 900, depth=H * 0.03, grass=4)
    crag = curve([(W * 0.08, gy), (W * 0.08, gy), (W * 0.16, H * 0.72), (W * 0.12, H * 0.62), (W * 0.18, H * 0.5),
                  (W * 0.26, H * 0.36), (W * 0.34, H * 0.3), (W * 0.52, H * 0.28), (W * 0.66, H * 0.33),
                  (W * 0.7, H * 0.46), (W * 0.8, H * 0.52), (W * 0.84, H * 0.68), (W * 0.92, gy), (W * 0.92, gy)])
    built.wash(im, crag, (150, 146, 136), 901, alpha=0.6, thin=0.35, shade=0.5, feather=2, blot=0.9)
    built.wash(im, [(W * 0.5, H * 0.34), (W * 0.68, H * 0.38), (W * 0.84, H * 0.7), (W * 0.88, gy), (W * 0.56, gy),
                    (W * 0.62, H * 0.6)], (84, 82, 78), 902, alpha=0.6, solid=False, thin=0.8, feather=8)
    for k, (x0, y0, x1, y1) in enumerate(((0.6, 0.36, 0.66, 0.7), (0.7, 0.5, 0.76, 0.9), (0.36, 0.44, 0.4, 0.66))):
        built.line(im, [(W * x0, H * y0), (W * (x0 + x1) / 2 + W * 0.02, H * (y0 + y1) / 2), (W * x1, H * y1)],
                   9, 895 + k, (50, 48, 44, 190), dry=0.85, end="lift")  # the clefts down its face
    n = len(crag)
    built.line(im, crag[n // 12:n // 2], 10, 903, INK + (225,), dry=0.55, end="lift")
    built.line(im, crag[n // 2 + 4:n - n // 10], 13, 904, INK + (235,), dry=0.45, end="press")
    r = ink.rng(905)
    for k in range(11):  # the crag's texture: slanting dry strokes down its face, and moss dots at the top
        x = W * (0.24 + r.rand() * 0.52)
        y = H * (0.38 + r.rand() * 0.5)
        built.line(im, [(x, y), (x - W * (0.04 + r.rand() * 0.04), y + H * (0.02 + r.rand() * 0.03))],
                   6 + r.rand() * 4, 906 + k, (60, 58, 54, 160), dry=0.85, end="lift")
    for k in range(7):
        x = W * (0.24 + k * 0.07 + r.rand() * 0.03)
        y = H * (0.31 + abs(k - 3.5) * 0.012) + r.rand() * 6
        ink.brush(im, [(x, y), (x + 5, y + 1)], 8, (40, 52, 36, 220), seed=920 + k, dry=0, wobble=0)
    # the monkey, crouched on the top facing left, its haunch over the edge
    fur, dark, face = (142, 106, 70), (70, 50, 34), (222, 178, 150)
    cx, cy = W * 0.5, H * 0.22
    tail = ink.bezier((cx + W * 0.12, cy + H * 0.05), (cx + W * 0.32, cy + H * 0.12), (cx + W * 0.24, cy + H * 0.3),
                      14)
    built.line(im, tail + [(cx + W * 0.2, cy + H * 0.33), (cx + W * 0.22, cy + H * 0.36)], 9, 930, fur + (240,),
               dry=0.5, end="lift")
    body = curve([(cx - W * 0.1, cy - H * 0.02), (cx - W * 0.02, cy - H * 0.07), (cx + W * 0.1, cy - H * 0.04),
                  (cx + W * 0.15, cy + H * 0.03), (cx + W * 0.12, cy + H * 0.08), (cx - W * 0.02, cy + H * 0.08),
                  (cx - W * 0.1, cy + H * 0.05)])
    built.wash(im, body, fur, 931, alpha=0.88, thin=0.35, shade=0.3, feather=1.5, blot=0.7)
    leg = curve([(cx + W * 0.02, cy + H * 0.01), (cx + W * 0.12, cy + H * 0.0), (cx + W * 0.13, cy + H * 0.07),
                 (cx + W * 0.0, cy + H * 0.085), (cx - W * 0.03, cy + H * 0.07)])
    built.wash(im, leg, shade(fur, 0.82), 932, alpha=0.85, thin=0.3, feather=1.2)  # the folded hind leg
    built.line(im, [(cx - W * 0.06, cy + H * 0.085), (cx + W * 0.06, cy + H * 0.088)], 5, 933, dark + (220,), dry=0.4)
    hx, hy = cx - W * 0.1, cy - H * 0.045  # the head, turned down toward the road
    head = [(hx + W * 0.058 * math.cos(a), hy + H * 0.036 * math.sin(a)) for a in np.linspace(0, 2 * math.pi, 13)[:-1]]
    built.wash(im, head, fur, 934, alpha=0.9, thin=0.3, feather=1.2)
    muzzle = [(hx - W * 0.05, hy - H * 0.005), (hx - W * 0.01, hy - H * 0.02), (hx + W * 0.01, hy + H * 0.015),
              (hx - W * 0.02, hy + H * 0.035), (hx - W * 0.06, hy + H * 0.02)]
    built.wash(im, muzzle, face, 935, alpha=0.95, thin=0.25, feather=1)
    ink.brush(im, [(hx - W * 0.025, hy - H * 0.002), (hx - W * 0.018, hy)], 6, INK + (255,), seed=936, dry=0,
              wobble=0)
    built.line(im, [(hx - W * 0.05, hy + H * 0.02), (hx - W * 0.03, hy + H * 0.026)], 2.5, 937, (110, 50, 40, 220),
               dry=0.2)
    built.wash(im, [(hx + W * 0.02, hy - H * 0.03), (hx + W * 0.045, hy - H * 0.035), (hx + W * 0.04, hy - H * 0.01)],
               face, 938, alpha=0.9, thin=0.2, feather=1)  # an ear
    built.line(im, body[4:22], 4, 939, INK + (210,), dry=0.6, end="lift")
    # the arm raised, the root held high: a knobbly brown tuber, its cut vine
    # trailing and a few heart-shaped leaves
    sx, sy = cx - W * 0.06, cy - H * 0.02
    fx, fy = cx - W * 0.05, cy - H * 0.13
    built.line(im, [(sx, sy), (sx + W * 0.03, sy - H * 0.06), (fx, fy)], 10, 940, shade(fur, 0.9) + (240,), dry=0.3,
               end="press")
    root = curve([(fx - W * 0.07, fy - H * 0.01), (fx - W * 0.06, fy - H * 0.03), (fx - W * 0.02, fy - H * 0.028),
                  (fx + W * 0.01, fy - H * 0.04), (fx + W * 0.06, fy - H * 0.034), (fx + W * 0.08, fy - H * 0.016),
                  (fx + W * 0.04, fy + H * 0.0), (fx + W * 0.0, fy - H * 0.008), (fx - W * 0.04, fy + H * 0.004)])
    built.wash(im, root, (118, 72, 44), 941, alpha=0.95, thin=0.25, shade=0.3, feather=1)
    for k, x in enumerate((-0.035, 0.0, 0.045)):  # the tuber's knobs and root hairs
        built.line(im, [(fx + W * x, fy - H * 0.005), (fx + W * (x - 0.01), fy + H * 0.012)], 2, 942 + k * 5,
                   (70, 40, 26, 200), dry=0.5, end="lift")
    ink.brush(im, [(fx - W * 0.01, fy - H * 0.004), (fx + W * 0.01, fy - H * 0.004)], 9, shade(fur, 0.8) + (255,),
              seed=960, dry=0, wobble=0)  # the paw round it
    vine = ink.bezier((fx + W * 0.08, fy - H * 0.025), (fx + W * 0.16, fy - H * 0.07), (fx + W * 0.2, fy - H * 0.01), 12)
    built.line(im, vine, 3, 943, (70, 96, 56, 230), dry=0.4, end="lift")
    for k, (t, ang) in enumerate(((4, -0.6), (8, 0.9), (11, 2.2))):
        ink.leaf(ImageDraw.Draw(im), vine[t], ang, W * 0.035, W * 0.014, (74, 110, 62, 230))
    return down(built.whole(im, 0.03), w, h)

def map_bg(w, h):
    im = ink.paper(w, h, 61, vignette=0.12, periodic_x=True)
    ink.mountains(im, h * 0.36, h * 0.14, (176, 172, 164), 62, cell=300, fade=160, alpha=0.65, periodic=True)
    ink.mist(im, h * 0.32, h * 0.42, PAPER, 0.6)
    ink.mountains(im, h * 0.47, h * 0.13, (132, 128, 120), 63, cell=240, fade=150, alpha=0.7, periodic=True)
    ink.mist(im, h * 0.44, h * 0.52, PAPER, 0.6)
    # far trees: small dark-wash crowns along the far edge of the road, repeating
    r = ink.rng(69)
    trees = new(w, h)
    for k in range(18):
        x = (k + r.rand() * 0.6) * w / 18
        th = 120 + r.rand() * 120
        for ox in (0, -w, w):
            if r.rand() < 0.45:
                ink.bamboo(trees, x + ox, 985, th * 1.3, 6, 300 + k, (90, 96, 86, 170), lean=0.02)
            else:
                ink.pine(trees, x + ox, 985, th, 400 + k, (96, 94, 88, 170), lean=(r.rand() - 0.5) * 0.5)
    im.alpha_composite(ink.blur(trees, 1.2))
    # road: a pale ochre band with ink edges (rows ~975..1215)
    road = np.zeros((h, w), np.float32)
    yy = np.arange(h, dtype=np.float32)[:, None]
    edge = ink.noise1d(w, 200, 64, 4, periodic=True) * 18
    top = 975 + edge[None, :]
    bot = 1215 - edge[None, :] * 0.6
    road = ((yy > top) & (yy < bot)).astype(np.float32)
    tex = ink.noise2d(w, h, 30, 65, 3, periodic_x=True)
    ink.wash(im, road * (0.55 + 0.45 * tex), (214, 196, 160), 0.75)
    ink.wash(im, np.exp(-np.abs(yy - top) / 3.0), INK, 0.5)
    ink.wash(im, np.exp(-np.abs(yy - bot) / 3.0), INK, 0.45)
    # grass tufts along the edges, placed so the picture repeats seamlessly
    d = ImageDraw.Draw(im)
    r = ink.rng(66)
    for k in range(70):
        x = r.rand() * w
        y = (980 if k % 2 else 1215) + r.rand() * 10
        for j in range(5):
            ang = -math.pi / 2 + (j - 2) * 0.3 + (r.rand() - 0.5) * 0.2
            L = 16 + r.rand() * 16
            for ox in (0, -w, w):
                stroke(d, [(x + ox, y), (x + ox + math.cos(ang) * L, y + math.sin(ang) * L)], 3, 0.8,
                       INK + (170,))
    # near foreground: low hills in dark wash below the road
    ink.mountains(im, h * 0.8, h * 0.06, (120, 116, 108), 67, cell=260, fade=50, alpha=0.22, periodic=True)
    ink.mist(im, h * 0.76, h * 1.0, PAPER, 0.85)
    return im


def _place_base(s, seed):
    ss = 2
    S = s * ss
    return new(S, S), ss


def _ground(d, S, y, seed, color=(90, 84, 76, 150)):
    r = ink.rng(seed)
    stroke(d, [(S * 0.08, y), (S * 0.5, y + 6), (S * 0.92, y - 2)], 10, 4, color, jitter=0.3, seed=seed)
    for k in range(14):
        x = S * (0.1 + 0.8 * r.rand())
        for j in range(4):
            a = -math.pi / 2 + (j - 1.5) * 0.35
            stroke(d, [(x, y), (x + math.cos(a) * 30, y + math.sin(a) * 30)], 5, 1, INK + (180,))


def place_pavilion(s):
    """A roadside pavilion under a pine: a six-sided roof swept up at its
    tips and crowned by a finial, four posts in single strokes, a low rail
    and a stone platform, all standing on a pale wash of ground."""
    im, ss = _place_base(s, 1)
    S = s * ss
    gy = S * 0.95
    ink.pine(im, S * 0.86, gy, S * 0.62, 71, (70, 66, 60, 230), lean=-0.2)
    cx = S * 0.42
    rw = S * 0.3
    eave_y = S * 0.44
    built.ground(im, S * 0.06, S * 0.8, gy, 72, depth=S * 0.05)
    # the platform: a wash of stone with its edge in a dry stroke
    built.wash(im, [(cx - rw * 1.02, gy - S * 0.035), (cx + rw * 1.02, gy - S * 0.035), (cx + rw * 1.08, gy),
                    (cx - rw * 1.08, gy)], (150, 142, 128), 73, alpha=0.5, thin=0.6, shade=0.6)
    built.line(im, [(cx - rw * 1.05, gy - S * 0.035), (cx + rw * 1.05, gy - S * 0.036)], 7, 74, dry=0.6)
    # four posts, the far two paler; a low rail between them
    for k, u in enumerate((-0.86, -0.3, 0.3, 0.86)):
        x = cx + rw * u
        col = (92, 70, 60, 215) if abs(u) < 0.5 else (44, 34, 30, 240)
        built.post(im, x, eave_y + S * 0.02, gy - S * 0.035, 22 if abs(u) > 0.5 else 16, 76 + k, col)
    for k, y in enumerate((gy - S * 0.1, gy - S * 0.078)):
        built.beam(im, cx - rw * 0.86, cx + rw * 0.86, y, 9 - k * 3, 80 + k, (60, 44, 36, 220))
    built.beam(im, cx - rw * 0.92, cx + rw * 0.92, eave_y + S * 0.065, 14, 82, (50, 38, 32, 235))
    # the roof and its finial
    built.roof(im, cx, eave_y + S * 0.02, S * 0.2, rw * 1.28, rw * 0.12, 84, tone=(70, 66, 62), curl=S * 0.07,
               ornaments=False)
    built.line(im, [(cx, S * 0.21), (cx + 1, S * 0.16)], 14, 85, dry=0.2, end="press")
    for k, (y, rr) in enumerate(((S * 0.152, 15), (S * 0.126, 10))):  # a gourd on the tip
        built.wash(im, [(cx + rr * math.cos(a), y + rr * math.sin(a)) for a in np.linspace(0, 6.28, 12)[:-1]],
                   (40, 36, 32), 86 + k, alpha=0.85, thin=0.3, feather=1.5)
    return down(built.whole(im), s, s)


def place_bamboo(s):
    im, ss = _place_base(s, 2)
    S = s * ss
    r = ink.rng(81)
    for k in range(12):
        x = S * (0.06 + 0.88 * (k / 11)) + (r.rand() - 0.5) * 40
        tone = 30 + int(r.rand() * 70)
        ink.bamboo(im, x, S * 0.97, S * (0.6 + r.rand() * 0.35), 12 + r.rand() * 10, 82 + k,
                   (tone, tone + 8, tone, 230 - int(tone)), lean=(r.rand() - 0.5) * 0.08)
    d = ImageDraw.Draw(im)
    _ground(d, S, S * 0.96, 83)
    # the grove thins into mist at its sides and top instead of ending in a cut
    return down(ink.soft_border(im, S * 0.07, bottom=False), s, s)


def place_cave(s):
    """A cave in a rocky hill, in the landscapes' brush: each rock a pale wash
    on paper of its own (nothing behind shows through), its contour one
    heavy stroke on the shadowed side and a light one on the lit, hemp-fibre
    texture strokes falling down its faces, moss dots along its ridges; a
    ragged mouth whose darkness deepens inward, vines hanging over it, a pine
    on the shoulder."""
    im, ss = _place_base(s, 3)
    S = s * ss
    r = ink.rng(91)
    gy = S * 0.955
    built.ground(im, S * 0.0, S * 1.0, gy, 95, depth=S * 0.04, grass=12)
    rocks = [  # back to front: the tall middle mass, then its two shoulders, each with a stepped, broken skyline
        [(S * 0.16, gy), (S * 0.19, S * 0.62), (S * 0.24, S * 0.5), (S * 0.3, S * 0.41), (S * 0.35, S * 0.38),
         (S * 0.41, S * 0.27), (S * 0.48, S * 0.25), (S * 0.54, S * 0.18), (S * 0.6, S * 0.2), (S * 0.65, S * 0.29),
         (S * 0.71, S * 0.32), (S * 0.77, S * 0.45), (S * 0.83, S * 0.58), (S * 0.86, gy)],
        [(S * 0.03, gy), (S * 0.05, S * 0.74), (S * 0.1, S * 0.62), (S * 0.15, S * 0.58), (S * 0.2, S * 0.5),
         (S * 0.27, S * 0.49), (S * 0.33, S * 0.55), (S * 0.37, S * 0.66), (S * 0.39, gy)],
        [(S * 0.64, gy), (S * 0.655, S * 0.64), (S * 0.7, S * 0.54), (S * 0.76, S * 0.47), (S * 0.82, S * 0.5),
         (S * 0.87, S * 0.55), (S * 0.93, S * 0.66), (S * 0.97, gy)],
    ]
    yy = np.mgrid[0:S, 0:S][0].astype(np.float32)
    for i, pts in enumerate(rocks):
        ring = built.wobble(pts, S * 0.008, 900 + i, closed=False, step=S * 0.015)
        ring = [pts[0]] + [(x, min(y, gy)) for x, y in ring[1:-1]] + [pts[-1]]
        m = Image.new("L", (S, S), 0)
        ImageDraw.Draw(m).polygon(ring, fill=255)
        mask = np.asarray(m).astype(np.float32) / 255
        built.wash(im, None, PAPER, 910 + i, alpha=0.0, solid=True, feather=1.5, mask=mask)
        # as the far mountains are: ink gathers along the ridge and fades down the face
        top = np.where(mask.any(axis=0), mask.argmax(axis=0), S).astype(np.float32)
        depth = np.clip(yy - top[None, :], 0, None)
        rim = 1 - ink.fblur(mask, S * 0.03)
        n = ink.noise2d(S, S, 60, 915 + i, 3)
        tone = mask * np.clip(0.12 + 0.75 * np.exp(-depth / (S * 0.09)) + 0.5 * rim + (n - 0.5) * 0.35, 0, 1)
        built.wash(im, None, (84, 80, 74), 920 + i, alpha=0.8, solid=False, thin=0.0, grain=0.35, blot=0.4,
                   feather=1, mask=tone)
        # the contour: heavy where the rock turns into shadow (its right), light on the lit side
        top_pts = ring[1:-1]
        mid = len(top_pts) // 2
        built.line(im, top_pts[:mid + 1], 11, 930 + i, INK + (200,), dry=0.6, end="lift", press=0.8)
        built.line(im, top_pts[mid:], 20, 933 + i, INK + (235,), dry=0.5, end="press", press=0.8)
        xs = [p[0] for p in pts]
        for k in range(22):  # hemp-fibre strokes falling down the faces from the ridge
            j = r.randint(1, len(top_pts) - 1)
            x, y = top_pts[j]
            x += (r.rand() - 0.5) * S * 0.05
            if not (min(xs) + S * 0.04 < x < max(xs) - S * 0.04):
                continue
            ln = min(S * (0.06 + r.rand() * 0.16), gy - y - S * 0.04)
            if ln < S * 0.04:
                continue
            bend = (x - (min(xs) + max(xs)) / 2) * 0.12
            y += S * (0.015 + r.rand() * 0.04)
            built.line(im, ink.bezier((x, y), (x + bend, y + ln * 0.5), (x + bend * 1.6, y + ln), 10),
                       4 + r.rand() * 6, 940 + i * 30 + k, (52, 48, 44, 120 + int(r.rand() * 60)), dry=0.85,
                       end="lift")
        for k in range(2):  # a fold in the rock: one inner contour running down from the ridge
            j = len(top_pts) // 3 + k * len(top_pts) // 3
            x, y = top_pts[j]
            fold = [(x, y + S * 0.01), (x + S * 0.03 * (1 - 2 * k), y + S * 0.12), (x + S * 0.01, y + S * 0.25)]
            if fold[-1][1] < gy - S * 0.05:
                built.line(im, ink.bezier(*fold, 10), 7, 950 + i * 3 + k, INK + (170,), dry=0.7, end="lift")
        for k in range(7):  # moss dots about the ridge
            j = r.randint(2, len(top_pts) - 2)
            x, y = top_pts[j]
            x += (r.rand() - 0.5) * S * 0.04
            y += S * (r.rand() * 0.05 - 0.008)
            dx = 6 + r.rand() * 8
            ink.brush(im, [(x - dx, y + 4), (x + dx, y + 1)], 8 + r.rand() * 6, INK + (215,), seed=980 + i * 20 + k,
                      dry=0.1, end="press", wobble=0)
    # the mouth: darkness that deepens inward from a feathered rim
    mouth = [(S * 0.36, gy), (S * 0.37, S * 0.84), (S * 0.355, S * 0.74), (S * 0.39, S * 0.66), (S * 0.43, S * 0.6),
             (S * 0.47, S * 0.585), (S * 0.5, S * 0.55), (S * 0.545, S * 0.575), (S * 0.59, S * 0.6),
             (S * 0.62, S * 0.67), (S * 0.655, S * 0.72), (S * 0.645, S * 0.82), (S * 0.67, gy)]
    m = Image.new("L", (S, S), 0)
    ImageDraw.Draw(m).polygon(built.wobble(mouth, S * 0.006, 960), fill=255)
    mm = np.asarray(m).astype(np.float32) / 255
    deep = ink.fblur(mm, 70)
    n = ink.noise2d(S, S, 24, 96, 3)
    yy = np.mgrid[0:S, 0:S][0].astype(np.float32) / S
    dark = np.clip(ink.fblur(mm, 5) * (0.45 + deep * 0.8 + (n - 0.5) * 0.3), 0, 1)
    dark *= np.clip(1.0 - (yy - 0.84) * 2.6, 0.55, 1)  # the floor at the mouth catches some light
    built.wash(im, None, (18, 14, 12), 961, alpha=1.0, solid=False, thin=0.0, grain=0.15, blot=0.2, feather=0,
               mask=dark)
    for k, (a0, b0) in enumerate(zip(mouth[1:-2], mouth[2:-1])):  # the rim in broken dry strokes
        if r.rand() < 0.7:
            built.line(im, [a0, b0], 10 + r.rand() * 8, 962 + k, INK + (230,), dry=0.6, end="lift")
    ink.pine(im, S * 0.7, S * 0.3, S * 0.26, 94, INK + (235,), lean=0.3)
    # vines hang low over the mouth, leaves dabbed along them
    for k in range(9):
        x = S * (0.38 + k * 0.032 + r.rand() * 0.01)
        y0 = S * (0.56 + abs(k - 4) * 0.012)
        ln = S * (0.06 + r.rand() * 0.12)
        pts = ink.bezier((x, y0), (x + 14, y0 + ln * 0.5), (x - 6 + r.rand() * 12, y0 + ln), 12)
        built.line(im, pts, 5, 1000 + k, (44, 52, 40, 230), dry=0.3, end="lift")
        for j in range(2, len(pts) - 1, 2):
            px, py = pts[j]
            side = 1 if j % 4 else -1
            ink.brush(im, [(px, py), (px + side * 14, py + 9)], 10, (58, 76, 52, 225), seed=1020 + k * 10 + j,
                      dry=0.1, end="lift", wobble=0)
    return down(built.whole(im), s, s)


def place_inn_far(s):
    """A distant inn with a wine flag (a kind the road shows as a room, kept for completeness)."""
    im, ss = _place_base(s, 4)
    S = s * ss
    gy = S * 0.95
    cx, w, h = S * 0.5, S * 0.6, S * 0.42
    built.ground(im, S * 0.1, S * 0.92, gy, 861, depth=S * 0.04, grass=8)
    built.wall(im, cx - w / 2, gy - h * 0.62, cx + w / 2, gy, 862, tone=(176, 160, 134), alpha=0.45, post_w=14)
    built.lattice(im, cx - w * 0.12, gy - h * 0.45, cx + w * 0.12, gy - 4, 863, cols=2, tone=(80, 60, 46))
    for k, sx in enumerate((-0.32, 0.32)):
        x = cx + w * sx
        built.lattice(im, x - w * 0.09, gy - h * 0.48, x + w * 0.09, gy - h * 0.3, 864 + k, cols=4, tone=(110, 88, 64))
    built.roof(im, cx, gy - h * 0.6, gy - h, w * 0.62, w * 0.3, 866, curl=h * 0.1, ridge_w=16, eave_w=13)
    built.post(im, S * 0.86, S * 0.35, gy, 12, 867)
    flag = [(S * 0.86, S * 0.38), (S * 0.72, S * 0.4), (S * 0.73, S * 0.62), (S * 0.86, S * 0.6)]
    built.wash(im, flag, (214, 204, 178), 868, alpha=0.8, thin=0.5, feather=1.5)
    built.line(im, flag[:3], 5, 869, INK + (210,), dry=0.5, end="lift")
    im.alpha_composite(ink.text_layer(S, S, "酒", S * 0.12, VERMILION + (240,), xy=(S * 0.795, S * 0.5)))
    return down(built.whole(im), s, s)


def place_crossroads(s):
    """Where the roads meet: a willow over a signpost with three arms, a tea
    stall under a sagging straw awning with its banner, and a well with its
    windlass out in front."""
    im, ss = _place_base(s, 5)
    S = s * ss
    gy = S * 0.95
    r = ink.rng(101)
    built.ground(im, S * 0.0, S * 0.98, gy, 903, depth=S * 0.045, grass=14)
    # the willow: a leaning trunk in one dark stroke, boughs, long hanging strands
    built.line(im, ink.bezier((S * 0.74, gy), (S * 0.62, S * 0.55), (S * 0.76, S * 0.26), 20), 44, 904, (52, 46, 40, 235),
               dry=0.15, end="lift", press=0.6)
    built.line(im, ink.bezier((S * 0.7, S * 0.5), (S * 0.8, S * 0.4), (S * 0.92, S * 0.3), 12), 16, 905, dry=0.5)
    built.line(im, ink.bezier((S * 0.72, S * 0.4), (S * 0.6, S * 0.3), (S * 0.55, S * 0.24), 12), 14, 906, dry=0.5)
    strands = new(S, S)
    for k in range(46):
        x0 = S * (0.5 + r.rand() * 0.46)
        y0 = S * (0.22 + r.rand() * 0.15)
        pts = ink.bezier((x0, y0), (x0 + 20, y0 + 120), (x0 - 10 + r.rand() * 30, y0 + 140 + r.rand() * 240), 12)
        t = int(r.rand() * 40)
        ink.brush(strands, pts, 3 + r.rand() * 3, (56 + t, 68 + t, 50 + t, 150 + int(r.rand() * 70)), seed=910 + k,
                  dry=0.4, end="lift")
    im.alpha_composite(strands)
    # the signpost: a post in one stroke, three arms as pale boards with a dry edge
    px = S * 0.38
    built.post(im, px, S * 0.42, gy - 6, 18, 960, (50, 38, 30, 240))
    for k, (dx, ang) in enumerate([(-1, -8), (1, 6), (-1, 4)]):
        y = S * (0.46 + k * 0.09)
        x1 = px + dx * S * 0.18
        arm = [(px, y - 20), (x1, y - 20 + ang), (x1 + dx * 22, y + ang / 2), (x1, y + 20 + ang), (px, y + 20)]
        built.wash(im, arm, (176, 150, 110), 961 + k, alpha=0.5, thin=0.55, shade=0.5, feather=1.5)
        built.line(im, [arm[0], arm[1], arm[2]], 6, 965 + k, dry=0.5, end="lift")
        built.line(im, [arm[4], arm[3]], 5, 968 + k, INK + (200,), dry=0.7, end="lift")
    # the tea stall: two posts, a straw awning sagging between them, a table
    for k, x in enumerate((0.05, 0.27)):
        built.post(im, S * x, S * 0.56, gy - 4, 13, 970 + k, (54, 42, 34, 235))
    awning = [(S * 0.015, S * 0.6), (S * 0.05, S * 0.515), (S * 0.28, S * 0.505), (S * 0.33, S * 0.6),
              (S * 0.165, S * 0.615)]
    built.wash(im, awning, (168, 146, 102), 972, alpha=0.6, thin=0.5, shade=0.7, feather=2)
    for k in range(9):  # a few wisps of straw at the fringe, as a quick hand leaves them
        x = S * (0.03 + r.rand() * 0.28)
        y = S * (0.55 + r.rand() * 0.03)
        built.line(im, [(x + 3, y), (x, y + S * (0.025 + r.rand() * 0.025))], 3 + r.rand() * 2, 973 + k,
                   (96, 80, 54, 150), dry=0.8, end="lift")
    built.line(im, [(S * 0.015, S * 0.6), (S * 0.165, S * 0.617), (S * 0.33, S * 0.6)], 8, 990, dry=0.45, end="lift")
    built.beam(im, S * 0.06, S * 0.25, gy - 56, 9, 991, (60, 44, 34, 230))
    for x in (0.08, 0.23):
        built.line(im, [(S * x, gy - 54), (S * x + 2, gy - 6)], 7, 992 + int(x * 100), (60, 44, 34, 220), dry=0.4)
    for k, x in enumerate((0.11, 0.15, 0.19)):  # cups and a pot on the table
        built.wash(im, [(S * x - 9, gy - 76), (S * x + 9, gy - 76), (S * x + 7, gy - 60), (S * x - 7, gy - 60)],
                   (90, 96, 92), 994 + k, alpha=0.7, thin=0.3, feather=1)
    # the banner on its pole
    built.line(im, [(S * 0.25, S * 0.52), (S * 0.25, S * 0.35)], 7, 998, dry=0.3)
    flag = [(S * 0.25, S * 0.37), (S * 0.18, S * 0.385), (S * 0.178, S * 0.5), (S * 0.25, S * 0.49)]
    built.wash(im, flag, (200, 190, 166), 999, alpha=0.35, thin=0.6, feather=1.5)
    built.line(im, [flag[1], flag[2]], 5, 1000, INK + (210,), dry=0.6, end="lift")
    built.line(im, [flag[0], flag[1]], 5, 1001, INK + (210,), dry=0.5, end="lift")
    im.alpha_composite(ink.text_layer(S, S, "茶", S * 0.06, VERMILION + (235,), xy=(S * 0.215, S * 0.44)))
    # the well: a stone curb in wash with its rim in two strokes, the windlass frame above
    wx = S * 0.54
    curb = [(wx - 60, gy - 62), (wx + 60, gy - 62), (wx + 62, gy - 4), (wx - 62, gy - 4)]
    built.wash(im, curb, (140, 134, 124), 1002, alpha=0.55, thin=0.5, shade=0.6, feather=1.5)
    built.wash(im, [(wx + 46 * math.cos(a), gy - 64 + 12 * math.sin(a)) for a in np.linspace(0, 6.28, 16)[:-1]],
               (24, 22, 20), 1003, alpha=0.9, thin=0.2, feather=2)
    built.line(im, ink._arc_pts((wx - 62, gy - 86, wx + 62, gy - 40), 160, 380), 9, 1004, dry=0.4, end="press")
    built.line(im, ink._arc_pts((wx - 62, gy - 86, wx + 62, gy - 40), 0, 180), 7, 1005, dry=0.6, end="lift")
    for k, (a, b) in enumerate(((wx - 60, gy - 62), (wx + 60, gy - 62))):
        built.line(im, [(a, b), (a + (1 if k else -1) * 2, gy - 6)], 7, 1006 + k, dry=0.5)
    for k, x in enumerate((wx - 52, wx + 52)):
        built.post(im, x, gy - 172, gy - 64, 10, 1008 + k, (50, 40, 32, 235))
    built.beam(im, wx - 64, wx + 64, gy - 166, 11, 1010, (50, 40, 32, 240))
    built.line(im, [(wx + 4, gy - 164), (wx + 5, gy - 100)], 3, 1011, INK + (200,), dry=0.2)
    built.wash(im, [(wx - 6, gy - 100), (wx + 16, gy - 100), (wx + 14, gy - 82), (wx - 4, gy - 82)], (90, 72, 54),
               1012, alpha=0.8, thin=0.3, feather=1)
    return down(built.whole(im), s, s)


def place_ferry(s):
    """A ferry landing: a pool of river water with soft edges all round (no
    straight cut anywhere), a covered boat afloat on it with its reflection,
    a jetty whose piles stand in the water, reeds at the banks."""
    im, ss = _place_base(s, 6)
    S = s * ss
    gy = S * 0.97
    cx, cy, rx, ry = S * 0.5, S * 0.8, S * 0.47, S * 0.15
    yy, xx = np.mgrid[0:S, 0:S].astype(np.float32)
    n = ink.noise2d(S, S, 50, 114, 3)
    dist = np.sqrt(((xx - cx) / rx) ** 2 + ((yy - cy) / ry) ** 2) + (n - 0.5) * 0.25
    water = np.clip((1 - dist) / 0.35, 0, 1) ** 1.2
    # the water is solid: paper under it, then the river's tone, so nothing behind shows through
    ink.wash(im, np.clip(water * 2.5, 0, 1).astype(np.float32), PAPER, 1.0)
    ink.wash(im, (water * (0.75 + 0.35 * n)).astype(np.float32), (136, 148, 150), 0.75)
    d = ink.BrushDraw(im, 967)
    r = ink.rng(112)
    for k in range(30):  # ripples, only where the water is
        y = cy + (r.rand() - 0.5) * ry * 1.6
        half = rx * math.sqrt(max(0.0, 1 - ((y - cy) / ry) ** 2)) * 0.85
        x0 = cx - half + r.rand() * half * 1.4
        ln = S * (0.05 + r.rand() * 0.1)
        stroke(d, [(x0, y), (min(cx + half, x0 + ln), y + 2)], 4, 1.5, (90, 104, 110, 150))
    # a pine on the far bank, soft in the mist
    ink.pine(im, S * 0.2, S * 0.66, S * 0.3, 113, (130, 132, 124, 170), lean=0.2)
    bank = new(S, S)
    ImageDraw.Draw(bank).ellipse([S * 0.04, S * 0.645, S * 0.56, S * 0.685], fill=(120, 124, 118, 120))
    im.alpha_composite(ink.blur(bank, 10))
    d = ink.BrushDraw(im, 980)
    col = INK + (255,)
    # the jetty on the right: a deck of planks in a wash, its edge in one
    # stroke, the piles as single strokes standing into the water
    jy = S * 0.74
    deck = [(S * 0.58, jy), (S * 0.9, jy - S * 0.015), (S * 0.92, jy + S * 0.02), (S * 0.58, jy + S * 0.035)]
    for k, x in enumerate((0.61, 0.73, 0.85)):
        built.post(im, S * x, jy + S * 0.02, S * 0.862, 15, 981 + k, (46, 38, 32, 235))
        built.line(im, [(S * x - 24, S * 0.864), (S * x + 24, S * 0.862)], 4, 984 + k, (70, 84, 90, 150), dry=0.7,
                   end="lift")
    built.wash(im, deck, (120, 96, 70), 987, alpha=0.55, thin=0.5, shade=0.6, feather=1.5)
    built.line(im, [deck[0], deck[1], deck[2]], 8, 988, dry=0.45, end="press")
    built.line(im, [deck[3], deck[2]], 6, 989, INK + (200,), dry=0.6, end="lift")
    for k in range(5):
        x = S * (0.62 + k * 0.06)
        built.line(im, [(x, jy + 2), (x - 5, jy + S * 0.03)], 3, 990 + k, (60, 48, 38, 150), dry=0.6, end="lift")
    # the boat, afloat: a hull in dark wash on the waterline, the mat cabin
    # in a paler one, its reflection broken below
    bx, by = S * 0.36, S * 0.8
    hull = [(bx - 220, by - 34), (bx - 170, by + 14), (bx + 160, by + 14), (bx + 230, by - 44), (bx + 140, by - 8),
            (bx - 150, by - 8)]
    refl = new(S, S)
    rd = ImageDraw.Draw(refl)
    rd.polygon([(x, 2 * (by + 14) - y) for x, y in hull], fill=(50, 50, 54, 100))
    refl = ink.rough_alpha(ink.blur(refl, 6), 996, 0.6, 14)
    im.alpha_composite(refl)
    cabin = ink._arc_pts((bx - 130, by - 92, bx + 110, by + 12), 180, 360)
    built.wash(im, cabin, (96, 84, 66), 997, alpha=0.6, thin=0.55, shade=0.5, feather=1.5)
    built.line(im, cabin, 8, 998, dry=0.5, end="lift")
    for k in range(5):  # the mat's ribs
        x = bx - 90 + k * 40
        built.line(im, [(x, by - 12), (x + 3, by - 72 + abs(k - 2) * 12)], 4, 999 + k, (60, 52, 42, 170), dry=0.7,
                   end="lift")
    built.wash(im, hull, (66, 54, 44), 1005, alpha=0.8, thin=0.35, shade=0.6, feather=1.5)
    built.line(im, hull[3:] + [hull[0]], 9, 1006, dry=0.35, end="press")
    built.line(im, hull[:4], 7, 1007, INK + (220,), dry=0.5, end="lift")
    for k in range(4):  # the water laps at the hull
        x0 = bx - 200 + k * 110
        built.line(im, [(x0, by + 18), (x0 + 70, by + 20)], 4, 1008 + k, (236, 236, 228, 190), dry=0.5, end="lift")
    built.line(im, [(bx + 190, by - 40), (bx + 250, by - 320)], 8, 1012, dry=0.3, end="lift")  # the pole
    built.line(im, ink.bezier((bx + 230, by - 44), (S * 0.5, by - 10), (S * 0.61, jy + S * 0.02), 10), 2.5, 1013,
               INK + (200,), dry=0.2)  # mooring rope
    d = ImageDraw.Draw(im)
    # reeds at both banks, rising from the water's edge
    for k in range(26):
        x = S * (0.05 + r.rand() * 0.12) if k % 2 else S * (0.84 + r.rand() * 0.11)
        base = S * (0.86 + r.rand() * 0.06)
        L = S * (0.1 + r.rand() * 0.16)
        top = (x + (r.rand() - 0.5) * 50, base - L)
        built.line(im, [(x, base), ((x + top[0]) / 2 + 6, (base + top[1]) / 2), top], 5, 1020 + k, (56, 66, 48, 220),
                   dry=0.3, end="lift")
        if r.rand() < 0.4:
            ink.brush(im, [(top[0], top[1] - 16), (top[0] + 1, top[1] + 3)], 9, (100, 82, 56, 220), seed=1050 + k,
                      dry=0.1, end="press", wobble=0)
    return down(built.whole(im), s, s)


def plaque(w, h, name, i):
    ss = 3
    W, H = w * ss, h * ss
    im = new(W, H)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([0, 0, W - 1, H - 1], 24, fill=(54, 40, 30, 255))
    d.rounded_rectangle([18, 18, W - 19, H - 19], 14, fill=(28, 24, 22, 255), outline=GOLD + (255,), width=9)
    d.rounded_rectangle([34, 34, W - 35, H - 35], 8, outline=(150, 116, 56, 255), width=4)
    f = font(H * 0.62)
    for k, ch in enumerate(name):
        x = W * (0.32 + 0.36 * k)
        d.text((x, H * 0.5), ch, font=f, fill=(232, 196, 104, 255), anchor="mm", stroke_width=3,
               stroke_fill=(232, 196, 104, 255))
    return down(im, w, h)


def sect_gate(s):
    """A stone paifang; the sect plaque (360x140) hangs centred at 0, +190 px from the centre.
    Stone pillars as pale washes with their edges in single strokes, a red
    lintel behind the plaque, a tiled roof with swept-up eaves, pines at the
    sides fading into the mist."""
    ss = 2
    S = s * ss
    im = new(S, S)
    gy = S * 0.97
    ink.pine(im, S * 0.93, gy, S * 0.5, 121, (90, 88, 82, 200), lean=-0.35)
    ink.pine(im, S * 0.07, gy, S * 0.42, 122, (90, 88, 82, 200), lean=0.35)
    built.ground(im, S * 0.04, S * 0.96, gy, 1041, depth=S * 0.04, grass=10)
    stone = (150, 144, 132)
    py = S / 2 - 190 * ss  # the plaque's centre; the upper lintel carries it

    def pillar(x, half, y0, seed):
        built.wash(im, [(x - half, y0), (x + half, y0), (x + half * 1.05, gy), (x - half * 1.05, gy)], stone, seed,
                   alpha=0.45, thin=0.5, shade=0.5, feather=1.5)
        built.line(im, [(x - half, y0), (x - half * 1.05, gy)], 6, seed + 1, INK + (200,), dry=0.6, end="lift")
        built.line(im, [(x + half, y0), (x + half * 1.05, gy)], 10, seed + 2, INK + (235,), dry=0.4, end="press")

    # steps first: the pillars stand on them
    for k in range(3):
        y = gy - k * 18
        x0, x1 = S * (0.3 - k * 0.02), S * (0.7 + k * 0.02)
        x0, x1 = S * (0.3 + k * 0.02), S * (0.7 - k * 0.02)
        built.wash(im, [(x0, y - 18), (x1, y - 18), (x1 + 4, y), (x0 - 4, y)], (176, 170, 158), 1050 + k,
                   alpha=0.4, thin=0.5, shade=0.7, feather=1.2)
        built.line(im, [(x0, y - 18), (x1, y - 18)], 5, 1053 + k, INK + (210,), dry=0.6, end="lift")
    for k, x in enumerate((0.2, 0.8)):
        pillar(S * x, 30, py - 60, 1060 + k * 5)
        # the stone drum at its foot
        built.wash(im, [(S * x - 46, gy - 60), (S * x + 46, gy - 60), (S * x + 48, gy), (S * x - 48, gy)],
                   (132, 126, 116), 1072 + k, alpha=0.5, thin=0.5, shade=0.6, feather=1.5)
        built.line(im, [(S * x - 46, gy - 60), (S * x + 46, gy - 62)], 7, 1074 + k, dry=0.5, end="lift")
    for k, x in enumerate((0.36, 0.64)):
        pillar(S * x, 20, py + 80, 1080 + k * 5)
    # the middle beam and the red lintel behind the plaque
    built.wash(im, [(S * 0.16, S * 0.5 - 24), (S * 0.84, S * 0.5 - 24), (S * 0.84, S * 0.5 + 24),
                    (S * 0.16, S * 0.5 + 24)], stone, 1090, alpha=0.5, thin=0.5, shade=0.5, feather=1.5)
    built.beam(im, S * 0.15, S * 0.85, S * 0.5 - 24, 9, 1091)
    built.beam(im, S * 0.16, S * 0.84, S * 0.5 + 24, 6, 1092, INK + (200,))
    built.wash(im, [(S * 0.12, py - 100), (S * 0.88, py - 100), (S * 0.88, py + 100), (S * 0.12, py + 100)],
               (140, 46, 36), 1093, alpha=0.7, thin=0.6, shade=0.6, feather=2)
    for k, x in enumerate((0.2, 0.8)):  # the pillars' heads through the lintel
        built.wash(im, [(S * x - 36, py - 100), (S * x + 36, py - 100), (S * x + 36, py + 100),
                        (S * x - 36, py + 100)], stone, 1094 + k, alpha=0.5, thin=0.5, shade=0.4, feather=1.5)
        built.line(im, [(S * x + 36, py - 98), (S * x + 36, py + 100)], 8, 1096 + k, dry=0.45)
    built.beam(im, S * 0.11, S * 0.89, py + 100, 12, 1098)
    built.roof(im, S / 2, py - 96, py - 225, S * 0.48, S * 0.28, 1100, tone=(62, 58, 54), curl=S * 0.045,
               ridge_w=22, eave_w=14)
    return down(built.whole(im), s, s)


def room(w, h, kind):
    """Front of the inn, the clinic or the shop; the doorway is where the walker stands.
    Three different buildings: a two-storey inn with a balcony, lanterns and a
    wine flag; a low white-walled clinic with a drug cabinet and drying herbs;
    a shop under a wooden eave with goods on its shelves. Walls in washes,
    roofs, timbers and lattices in the brush."""
    ss = 2
    W, H = w * ss, h * ss
    im = new(W, H)
    gy = H * 0.98
    r = ink.rng(131)
    seed = 1300 + 100 * ("inn", "clinic", "shop").index(kind)
    if kind == "inn":
        wall = (184, 168, 140)
        wood = (92, 46, 34, 235)
        # upper storey: a pale wall, six lattice windows, a balcony rail
        built.wall(im, W * 0.1, H * 0.16, W * 0.9, H * 0.4, seed, tone=wall, alpha=0.45, post_w=16)
        for k in range(6):
            x = W * (0.16 + k * 0.136)
            built.lattice(im, x - 34, H * 0.2, x + 34, H * 0.33, seed + 10 + k, cols=3, rows=3, tone=(120, 92, 66))
        built.wash(im, [(W * 0.08, H * 0.35), (W * 0.92, H * 0.35), (W * 0.92, H * 0.4), (W * 0.08, H * 0.4)],
                   (120, 64, 46), seed + 20, alpha=0.6, thin=0.5, feather=1.5)
        built.beam(im, W * 0.07, W * 0.93, H * 0.35, 12, seed + 21, wood)
        built.beam(im, W * 0.08, W * 0.92, H * 0.4, 10, seed + 22)
        for k in range(24):
            x = W * (0.1 + k * 0.8 / 23)
            if r.rand() < 0.85:
                built.line(im, [(x, H * 0.353), (x + 1, H * 0.398)], 5, seed + 30 + k, INK + (200,), dry=0.4,
                           end="lift")
        built.roof(im, W / 2, H * 0.16, H * 0.03, W * 0.49, W * 0.28, seed + 60, curl=H * 0.045, ridge_w=20,
                   eave_w=16)
        # ground floor: the open front, dark inside, wine jars on a shelf, a table
        built.wall(im, W * 0.04, H * 0.42, W * 0.96, gy, seed + 70, tone=wall, alpha=0.45, posts=False)
        built.wash(im, [(W * 0.2, H * 0.5), (W * 0.8, H * 0.5), (W * 0.8, gy), (W * 0.2, gy)], (70, 54, 42),
                   seed + 71, alpha=0.75, thin=0.5, shade=-0.4, feather=2)
        built.beam(im, W * 0.19, W * 0.81, H * 0.5, 14, seed + 72)
        for j in range(5):
            x = W * (0.27 + j * 0.115)
            jar = [(x - 22, H * 0.585), (x + 22, H * 0.585), (x + 31, H * 0.64), (x + 24, H * 0.7),
                   (x - 24, H * 0.7), (x - 31, H * 0.64)]
            built.wash(im, jar, (150, 100, 60), seed + 80 + j, alpha=0.75, thin=0.4, shade=0.6, feather=1.5)
            built.line(im, jar[1:5], 6, seed + 90 + j, dry=0.4, end="lift")
            built.line(im, [(x - 22, H * 0.585), (x + 22, H * 0.583)], 9, seed + 95 + j, dry=0.2, end="press")
            im.alpha_composite(ink.text_layer(60, 40, "酒", 26, (236, 224, 196, 235)), (int(x - 30), int(H * 0.625)))
        built.beam(im, W * 0.22, W * 0.78, H * 0.705, 9, seed + 100, (60, 44, 34, 220))
        built.wash(im, [(W * 0.24, H * 0.82), (W * 0.76, H * 0.82), (W * 0.76, H * 0.85), (W * 0.24, H * 0.85)],
                   (110, 80, 56), seed + 101, alpha=0.7, thin=0.4, feather=1.5)
        built.beam(im, W * 0.23, W * 0.77, H * 0.82, 9, seed + 102)
        for k, x in enumerate((0.28, 0.5, 0.72)):
            built.post(im, W * x, H * 0.85, gy - 4, 12, seed + 103 + k, (40, 32, 28, 230))
        for k, sx in enumerate((0.1, 0.9)):  # the red-brown pillars of the front
            built.wash(im, [(W * sx - 26, H * 0.42), (W * sx + 26, H * 0.42), (W * sx + 27, gy), (W * sx - 27, gy)],
                       (128, 56, 40), seed + 110 + k, alpha=0.7, thin=0.45, shade=0.3, feather=1.5)
            built.post(im, W * sx + 26, H * 0.42, gy - 2, 10, seed + 112 + k)
            built.post(im, W * sx - 26, H * 0.42, gy - 2, 6, seed + 114 + k, INK + (200,))
        built.beam(im, W * 0.03, W * 0.97, H * 0.42, 14, seed + 116)
        for k, sx in enumerate((0.16, 0.84)):  # lanterns
            x = W * sx
            built.line(im, [(x, H * 0.4), (x, H * 0.455)], 4, seed + 120 + k, dry=0.2)
            lan = [(x + 30 * math.cos(a), H * 0.495 + H * 0.045 * math.sin(a)) for a in np.linspace(0, 6.28, 14)[:-1]]
            built.wash(im, lan, VERMILION, seed + 122 + k, alpha=0.85, thin=0.45, shade=0.4, feather=1.5)
            built.line(im, [(x - 18, H * 0.455), (x + 18, H * 0.455)], 7, seed + 124 + k, dry=0.2, end="press")
            built.line(im, [(x - 18, H * 0.536), (x + 18, H * 0.536)], 7, seed + 126 + k, dry=0.2, end="press")
            built.line(im, [(x - 28, H * 0.495), (x + 28, H * 0.496)], 3, seed + 128 + k, (120, 30, 24, 200))
    elif kind == "clinic":
        wall = (196, 192, 182)
        # a low white wall, a grey stone plinth
        built.wall(im, W * 0.06, H * 0.32, W * 0.94, gy, seed, tone=wall, alpha=0.4, post_w=16)
        built.wash(im, [(W * 0.06, H * 0.9), (W * 0.94, H * 0.9), (W * 0.94, gy), (W * 0.06, gy)], (130, 128, 120),
                   seed + 1, alpha=0.45, thin=0.5, shade=0.6, feather=1.5)
        built.beam(im, W * 0.06, W * 0.94, H * 0.9, 8, seed + 2, INK + (200,))
        built.roof(im, W / 2, H * 0.345, H * 0.16, W * 0.49, W * 0.38, seed + 10, tone=(92, 94, 92), curl=H * 0.03,
                   ridge_w=22, eave_w=14)
        # the drug cabinet: a wall of little drawers, each with its brass pull
        built.wash(im, [(W * 0.22, H * 0.42), (W * 0.78, H * 0.42), (W * 0.78, gy), (W * 0.22, gy)], (122, 86, 54),
                   seed + 20, alpha=0.7, thin=0.45, shade=0.4, feather=2)
        for k, x in enumerate((0.22, 0.78)):
            built.post(im, W * x, H * 0.42, gy - 2, 12, seed + 21 + k)
        built.beam(im, W * 0.21, W * 0.79, H * 0.42, 12, seed + 23)
        for row in range(5):
            y0 = H * (0.46 + row * 0.07)
            built.line(im, [(W * 0.235, y0 + H * 0.06), (W * 0.765, y0 + H * 0.061)], 5, seed + 30 + row,
                       INK + (210,), dry=0.5, end="lift")
            for c in range(7):
                x0 = W * (0.245 + c * 0.076)
                if r.rand() < 0.8:
                    built.line(im, [(x0 + W * 0.066, y0), (x0 + W * 0.066, y0 + H * 0.058)], 4,
                               seed + 40 + row * 7 + c, INK + (190,), dry=0.5, end="lift")
                built.wash(im, [(x0 + W * 0.026, y0 + H * 0.024), (x0 + W * 0.038, y0 + H * 0.024),
                                (x0 + W * 0.038, y0 + H * 0.034), (x0 + W * 0.026, y0 + H * 0.034)],
                           (200, 160, 72), seed + 80 + row * 7 + c, alpha=0.9, thin=0.2, feather=1, rough=1)
        built.wash(im, [(W * 0.2, H * 0.82), (W * 0.8, H * 0.82), (W * 0.8, gy), (W * 0.2, gy)], (90, 64, 44),
                   seed + 120, alpha=0.75, thin=0.4, shade=0.4, feather=1.5)
        built.beam(im, W * 0.19, W * 0.81, H * 0.82, 12, seed + 121)
        # drying herbs on round trays at the sides, on a pole
        for k, sx in enumerate((0.12, 0.88)):
            x = W * sx
            built.post(im, x, H * 0.46, H * 0.86, 9, seed + 130 + k, (60, 66, 58, 230))
            for j in range(3):
                y = H * (0.5 + j * 0.13)
                tray = [(x + 54 * math.cos(a), y + 14 * math.sin(a)) for a in np.linspace(0, 6.28, 14)[:-1]]
                built.wash(im, tray, (176, 150, 96), seed + 140 + k * 3 + j, alpha=0.6, thin=0.4, feather=1.5)
                built.line(im, ink._arc_pts((x - 54, y - 14, x + 54, y + 14), 10, 170), 6, seed + 150 + k * 3 + j,
                           dry=0.4, end="lift")
                for q in range(6):
                    xx = x - 40 + q * 16
                    ink.brush(im, [(xx - 6, y - 6), (xx + 6, y - 9)], 9, (70, 110, 60, 220),
                              seed=seed + 160 + k * 30 + j * 6 + q, dry=0.1, end="press", wobble=0)
    else:  # shop
        wall = (178, 160, 128)
        wood = (80, 56, 36, 235)
        built.wall(im, W * 0.04, H * 0.26, W * 0.96, gy, seed, tone=wall, alpha=0.45, post_w=16)
        # a hipped roof of dark wooden shingles with a short ridge
        built.roof(im, W / 2, H * 0.29, H * 0.07, W * 0.49, W * 0.2, seed + 10, tone=(78, 66, 54), curl=H * 0.025,
                   ridge_w=18, eave_w=14)
        # the shop front: shelves of cloth bolts, boxes and jars; shutter boards stacked aside
        built.wash(im, [(W * 0.18, H * 0.36), (W * 0.82, H * 0.36), (W * 0.82, gy), (W * 0.18, gy)], (86, 64, 46),
                   seed + 20, alpha=0.75, thin=0.45, shade=-0.3, feather=2)
        built.beam(im, W * 0.17, W * 0.83, H * 0.36, 14, seed + 21)
        for k, x in enumerate((0.18, 0.82)):
            built.post(im, W * x, H * 0.36, gy - 2, 12, seed + 22 + k)
        cloth = [(170, 60, 50), (60, 90, 130), (200, 170, 90), (90, 120, 80), (150, 110, 160)]
        for row in range(3):
            y = H * (0.46 + row * 0.12)
            for j in range(7):
                x = W * (0.24 + j * 0.086)
                q = seed + 30 + row * 10 + j
                if row == 0:
                    bolt = [(x - 26, y - 60), (x + 26, y - 60), (x + 26, y - 4), (x - 26, y - 4)]
                    built.wash(im, bolt, cloth[j % 5], q, alpha=0.7, thin=0.4, shade=0.4, feather=1.5, rough=2)
                    built.line(im, [(x - 24, y - 32), (x + 24, y - 31)], 3, q + 200, (255, 250, 240, 120), dry=0.5)
                    built.line(im, [(x + 26, y - 58), (x + 26, y - 6)], 4, q + 300, INK + (180,), dry=0.5, end="lift")
                elif row == 1:
                    box = [(x - 28, y - 46), (x + 28, y - 46), (x + 28, y - 4), (x - 28, y - 4)]
                    built.wash(im, box, (176, 138, 90), q, alpha=0.65, thin=0.4, shade=0.5, feather=1.5, rough=1.5)
                    built.line(im, [(x - 28, y - 46), (x + 28, y - 46), (x + 28, y - 6)], 4, q + 200, INK + (200,),
                               dry=0.5, end="lift")
                    built.line(im, [(x - 26, y - 26), (x + 26, y - 25)], 3, q + 300, (120, 84, 50, 200), dry=0.4)
                else:
                    hh = 40 + r.rand() * 24
                    jar = [(x - 14, y - hh), (x + 14, y - hh), (x + 22, y - hh * 0.6), (x + 18, y - 4),
                           (x - 18, y - 4), (x - 22, y - hh * 0.6)]
                    built.wash(im, jar, (110, 124, 114), q, alpha=0.75, thin=0.4, shade=0.5, feather=1.5)
                    built.line(im, jar[1:5], 4, q + 200, INK + (200,), dry=0.4, end="lift")
            built.beam(im, W * 0.19, W * 0.81, y, 10, seed + 70 + row, (60, 42, 30, 235))
        built.wash(im, [(W * 0.18, H * 0.82), (W * 0.82, H * 0.82), (W * 0.82, gy), (W * 0.18, gy)], (116, 80, 50),
                   seed + 80, alpha=0.7, thin=0.4, shade=0.4, feather=1.5)
        built.beam(im, W * 0.17, W * 0.83, H * 0.82, 12, seed + 81)
        for k, sx in enumerate((0.1, 0.9)):  # the shutter boards, leaning in a stack
            for j in range(5):
                x = W * sx - 40 + j * 20
                built.wash(im, [(x - 9, H * 0.42), (x + 9, H * 0.42), (x + 9, gy), (x - 9, gy)], (112, 80, 50),
                           seed + 90 + k * 5 + j, alpha=0.55, thin=0.5, feather=1.2, rough=1.5)
                built.line(im, [(x + 9, H * 0.42), (x + 9, gy - 2)], 4, seed + 100 + k * 5 + j, wood, dry=0.5)
        # a string of coins hangs at each side as the shop's mark
        for k, sx in enumerate((0.14, 0.86)):
            x = W * sx
            built.line(im, [(x, H * 0.3), (x, H * 0.49)], 3, seed + 110 + k, dry=0.2)
            for j in range(4):
                y = H * (0.38 + j * 0.028)
                coin = [(x + 14 * math.cos(a), y + 14 * math.sin(a)) for a in np.linspace(0, 6.28, 12)[:-1]]
                built.wash(im, coin, (200, 160, 72), seed + 120 + k * 4 + j, alpha=0.9, thin=0.3, feather=1, rough=1)
                built.line(im, ink._arc_pts((x - 14, y - 14, x + 14, y + 14), 200, 480), 4, seed + 130 + k * 4 + j,
                           INK + (210,), dry=0.4, end="lift")
                built.wash(im, [(x - 4, y - 4), (x + 4, y - 4), (x + 4, y + 4), (x - 4, y + 4)], (70, 54, 32),
                           seed + 140 + k * 4 + j, alpha=0.9, thin=0.1, feather=0.8, rough=0.5)
    built.ground(im, W * 0.0, W * 1.0, gy - 4, seed + 190, depth=H * 0.015, grass=8)
    return down(built.whole(im, 0.008), w, h)


def room_top(w, h, kind):
    """Eave and posts drawn in front of the walker; transparent in the middle. The sign hangs at the top centre.
    Every piece stays a little inside the picture (the posts stand on stone feet), so nothing ends in a cut."""
    ss = 2
    W, H = w * ss, h * ss
    im = new(W, H)
    foot = H * 0.965  # the posts' stone feet end here
    seed = 1700 + 100 * ("inn", "clinic", "shop").index(kind)
    r = ink.rng(seed)

    def posts(xs, half, tone):
        for k, sx in enumerate(xs):
            x = W * sx
            built.wash(im, [(x - half, H * 0.36), (x + half, H * 0.36), (x + half, foot - 14), (x - half, foot - 14)],
                       tone, seed + 50 + k, alpha=0.75, thin=0.4, shade=0.3, feather=1.5, rough=1.5)
            built.post(im, x + half * 0.9, H * 0.36, foot - 16, 9, seed + 52 + k)
            built.post(im, x - half * 0.9, H * 0.36, foot - 16, 5, seed + 54 + k, INK + (190,))
            feet = [(x - half - 10, foot - 22), (x + half + 10, foot - 22), (x + half + 10, foot), (x - half - 10, foot)]
            built.wash(im, feet, (140, 134, 124), seed + 56 + k, alpha=0.6, thin=0.4, shade=0.6, feather=1.2)
            built.line(im, [feet[0], feet[1]], 5, seed + 58 + k, dry=0.5, end="lift")

    def eave(y0, y1, tone, curl):
        # a porch roof seen from below its edge: a strip of tiles with a swept eave
        built.roof(im, W / 2, y1, y0, W * 0.485, W * 0.44, seed + 10, tone=tone, curl=curl, ridge_w=14, eave_w=14,
                   ornaments=False)

    if kind == "inn":
        eave(H * 0.1, H * 0.34, (66, 60, 56), H * 0.1)
        built.wash(im, [(W * 0.06, H * 0.34), (W * 0.94, H * 0.34), (W * 0.94, H * 0.42), (W * 0.06, H * 0.42)],
                   (140, 50, 38), seed + 20, alpha=0.75, thin=0.45, feather=1.5)
        built.beam(im, W * 0.05, W * 0.95, H * 0.42, 10, seed + 21)
        posts((0.08, 0.92), 16, (140, 50, 38))
    elif kind == "clinic":
        eave(H * 0.16, H * 0.32, (100, 102, 100), H * 0.07)
        built.wash(im, [(W * 0.06, H * 0.33), (W * 0.94, H * 0.33), (W * 0.94, H * 0.39), (W * 0.06, H * 0.39)],
                   (70, 76, 68), seed + 20, alpha=0.7, thin=0.45, feather=1.5)
        built.beam(im, W * 0.05, W * 0.95, H * 0.39, 9, seed + 21)
        posts((0.08, 0.92), 14, (70, 76, 68))
        # a medicine gourd at one post
        gx = W * 0.84
        built.line(im, [(gx, H * 0.39), (gx, H * 0.5)], 4, seed + 30, dry=0.2)
        for k, (cy, rx, ry) in enumerate(((H * 0.55, 20, H * 0.05), (H * 0.67, 30, H * 0.09))):
            gourd = [(gx + rx * math.cos(a), cy + ry * math.sin(a)) for a in np.linspace(0, 6.28, 16)[:-1]]
            built.wash(im, gourd, (196, 150, 70), seed + 31 + k, alpha=0.8, thin=0.4, shade=0.5, feather=1.5)
            built.line(im, ink._arc_pts((gx - rx, cy - ry, gx + rx, cy + ry), 300, 600), 5, seed + 33 + k, dry=0.5,
                       end="lift")
        built.line(im, [(gx - 22, H * 0.588), (gx + 22, H * 0.588)], 8, seed + 35, VERMILION + (230,), dry=0.2)
        # bunches of herbs drying under the eave
        for k, hx in enumerate((0.2, 0.3, 0.7)):
            x = W * hx
            built.line(im, [(x, H * 0.39), (x, H * 0.46)], 3, seed + 40 + k, dry=0.2)
            for j in range(7):
                a = math.radians(-40 + j * 13)
                ink.brush(im, [(x, H * 0.46), (x + math.sin(a) * 40, H * 0.46 + math.cos(a) * 90)], 7,
                          (70 + 10 * k, 104, 60, 225), seed=seed + 60 + k * 10 + j, dry=0.3, end="lift")
    else:
        eave(H * 0.15, H * 0.32, (92, 72, 56), H * 0.06)
        built.wash(im, [(W * 0.06, H * 0.33), (W * 0.94, H * 0.33), (W * 0.94, H * 0.39), (W * 0.06, H * 0.39)],
                   (110, 76, 46), seed + 20, alpha=0.7, thin=0.45, feather=1.5)
        built.beam(im, W * 0.05, W * 0.95, H * 0.39, 9, seed + 21)
        posts((0.08, 0.92), 14, (110, 76, 46))
        # the banner marked 貨
        bx = W * 0.2
        built.line(im, [(bx - 50, H * 0.4), (bx + 50, H * 0.4)], 6, seed + 30, dry=0.3)
        flag = [(bx - 46, H * 0.4), (bx + 46, H * 0.4), (bx + 46, H * 0.78), (bx, H * 0.72), (bx - 46, H * 0.78)]
        built.wash(im, flag, (220, 210, 186), seed + 31, alpha=0.9, thin=0.5, feather=1.5)
        built.line(im, [flag[1], flag[2], flag[3]], 5, seed + 32, INK + (210,), dry=0.5, end="lift")
        built.line(im, [flag[0], flag[4], flag[3]], 4, seed + 33, INK + (190,), dry=0.6, end="lift")
        im.alpha_composite(ink.text_layer(W, H, "貨", 70, VERMILION + (240,), xy=(bx, H * 0.54)))
        # coins on a cord
        cx = W * 0.78
        built.line(im, [(cx, H * 0.39), (cx, H * 0.66)], 3, seed + 34, dry=0.2)
        for k in range(5):
            y = H * (0.46 + k * 0.05)
            coin = [(cx + 15 * math.cos(a), y + 15 * math.sin(a)) for a in np.linspace(0, 6.28, 12)[:-1]]
            built.wash(im, coin, (200, 160, 72), seed + 35 + k, alpha=0.9, thin=0.3, feather=1, rough=1)
            built.line(im, ink._arc_pts((cx - 15, y - 15, cx + 15, y + 15), 200, 480), 4, seed + 40 + k,
                       INK + (210,), dry=0.4, end="lift")
        # straw sandals in a pair
        for k, sx in enumerate((0.31, 0.35)):
            x = W * sx
            built.line(im, [(x, H * 0.39), (x, H * 0.46)], 3, seed + 45 + k, dry=0.2)
            sole = [(x + 16 * math.cos(a), H * 0.54 + H * 0.08 * math.sin(a)) for a in np.linspace(0, 6.28, 14)[:-1]]
            built.wash(im, sole, (190, 164, 106), seed + 47 + k, alpha=0.8, thin=0.4, feather=1.2)
            for j in range(3):
                built.line(im, [(x - 11, H * (0.5 + j * 0.035)), (x + 11, H * (0.5 + j * 0.035))], 3,
                           seed + 50 + k * 3 + j, (120, 96, 56, 220), dry=0.5)
        # a paper lantern
        lx = W * 0.66
        built.line(im, [(lx, H * 0.39), (lx, H * 0.45)], 4, seed + 60, dry=0.2)
        lan = [(lx + 30 * math.cos(a), H * 0.535 + H * 0.085 * math.sin(a)) for a in np.linspace(0, 6.28, 14)[:-1]]
        built.wash(im, lan, (226, 196, 130), seed + 61, alpha=0.85, thin=0.45, shade=0.4, feather=1.5)
        built.line(im, ink._arc_pts((lx - 30, H * 0.45, lx + 30, H * 0.62), 300, 420), 5, seed + 62, dry=0.5)
        built.line(im, [(lx - 28, H * 0.535), (lx + 28, H * 0.536)], 3, seed + 63, (160, 120, 60, 200))
    return down(built.whole(im, 0.006), w, h)


def sign(w, h, name, i):
    ss = 3
    W, H = w * ss, h * ss
    im = new(W, H)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([0, 0, W - 1, H - 1], 18, fill=(60, 40, 28, 255))
    d.rounded_rectangle([14, 14, W - 15, H - 15], 12, fill=(236, 224, 196, 255), outline=(120, 84, 50, 255), width=6)
    f = font(H * 0.6)
    for k, ch in enumerate(name):
        d.text((W * (0.32 + 0.36 * k), H * 0.52), ch, font=f, fill=INK + (255,), anchor="mm", stroke_width=2,
               stroke_fill=INK + (255,))
    return down(ink.inkify(im, 1011 + i, line_w=6, wobble=3, fade=0.25, lift_at=0), w, h)  # the name never breaks


# ---------------------------------------------------------------------------
# Battle
def rules_header(name):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "rules", name)
    with open(path, encoding="utf-8") as f:
        return f.read()


def courtyard():
    """The courtyard picture's numbers, read from the game's rules, so the
    walls and steps painted here are where the game holds the fight."""
    return {k: int(v) for k, v in re.findall(r"constexpr int (kPicture\w+|kSteps) = (\d+);", rules_header("courtyard.h"))}


def sects():
    """The four sects in the game's order, (art name, name), from the rules'
    rows "{place, "name", "art", ...}"."""
    return [(art, name) for name, art in re.findall(r'\{\d+, "([^"]+)", "([a-z]+)",', rules_header("sects.h"))]


def battle(root):
    c = courtyard()
    save(arena(c["kPictureW"], c["kPictureH"], c["kPictureWallPx"], c["kPictureStepPx"], c["kSteps"]), root,
         "battle/arena")
    for i, (key, name) in enumerate(sects()):
        save(gate(1200, 500, name, i), root, "battle/gate_" + key)
    for i in range(7):
        save(item(128, i), root, "item%d" % i)
    save(qi_dart(48, 96, (120, 255, 220), (255, 255, 255)), root, "battle/player_bullet")
    save(side_wave(96, 48), root, "battle/bullet0")
    save(orb(64, (120, 255, 220)), root, "battle/bullet2")
    save(talisman_blade(48, 96, GOLD), root, "battle/bullet_item0")
    save(talisman_blade(56, 112, (255, 226, 120)), root, "battle/bullet_item1")
    save(danger_dart(40, 96), root, "battle/bullet_b3")
    save(danger_orb(72), root, "battle/bullet_b8")
    save(danger_star(72), root, "battle/bullet_b9")
    save(danger_needles(56, 104), root, "battle/bullet_b10")
    save(danger_crescent(88, 72), root, "battle/bullet_b12")
    save(bomb_marker(160), root, "battle/sp_zha")
    save(hit_flash(270, 480), root, "battle/hit_flash")
    save(hero_mark(160, 72), root, "battle/hero_mark")
    save(hero_tag(48, 40), root, "battle/hero_tag")
    save(aura_lingbo(320), root, "battle/lingbo")
    save(aura_baonu(320), root, "battle/baonu")
    save(shield_bell(320), root, "battle/jzz")
    save(blade_ring(400), root, "battle/dao")
    save(joy_base(300), root, "battle/joy_base")
    save(joy_knob(130), root, "battle/joy_knob")


def arena(w, h, wall, step, steps):
    """The courtyard: big flagstones each laid as its own pale wash with the
    paper showing in the joints, a few joints and cracks in dry strokes, a
    faint bagua in the middle, low red walls washed in with their dark tile
    caps in the brush, steps across the foot. Calm, so the fight reads over
    it; opaque, laid on the battle's clear colour."""
    im = ink.paper(w, h, 141, base=(218, 210, 192), vignette=0.08)
    r = ink.rng(142)
    tile = 212
    x0 = wall + ((w - 2 * wall) % tile) / 2
    for row in range(-1, h // tile + 2):
        off = (row % 2) * tile / 2
        for col in range(-1, (w - 2 * wall) // tile + 2):
            x = x0 + col * tile + off
            y = row * tile
            if x + tile < wall or x > w - wall:
                continue
            t = 150 + int(r.rand() * 26)
            q = 1400 + row * 40 + col
            built.wash(im, [(x + 5, y + 5), (x + tile - 5, y + 5), (x + tile - 5, y + tile - 5), (x + 5, y + tile - 5)],
                       (t, t - 6, t - 18), q, alpha=0.32, solid=False, thin=0.5, shade=0.3, grain=0, blot=0.6,
                       feather=2.5, rough=2)
            if r.rand() < 0.35:  # a joint drawn in, dry and broken
                a, b = ((x + 4, y + tile), (x + tile - 4, y + tile)) if r.rand() < 0.5 else ((x + tile, y + 4),
                                                                                              (x + tile, y + tile - 4))
                built.line(im, [a, b], 4, q + 5000, (140, 132, 118, 150), dry=0.8, end="lift")
            if r.rand() < 0.2:  # a crack
                cx, cy = x + r.rand() * tile, y + r.rand() * tile
                pts = [(cx, cy)]
                for k in range(4):
                    cx += (r.rand() - 0.5) * 60
                    cy += 20 + r.rand() * 20
                    pts.append((cx, cy))
                built.line(im, pts, 3, q + 9000, (150, 142, 128, 130), dry=0.6, end="lift")
    n = ink.noise2d(w, h, 160, 143, 4)
    ink.wash(im, (n ** 2.5).astype(np.float32), (110, 104, 92), 0.25)
    # a pale bagua in the middle of the yard
    cx, cy = w / 2, h * 0.45
    pale = (170, 162, 146, 200)
    for k, (rad, wd) in enumerate(((300, 9), (250, 5))):
        pts = [(cx + rad * math.cos(j * math.pi / 4 + math.pi / 8), cy + rad * math.sin(j * math.pi / 4 + math.pi / 8))
               for j in range(9)]
        built.line(im, pts[:5], wd, 1480 + k, pale, dry=0.6, end="lift")
        built.line(im, pts[4:], wd, 1482 + k, pale, dry=0.6, end="lift")
    for k in range(8):
        a = k * math.pi / 4
        for j in range(3):
            rr = 262 + j * 11
            a0, a1 = a - 0.22, a + 0.22
            p0 = (cx + rr * math.cos(a0), cy + rr * math.sin(a0))
            p1 = (cx + rr * math.cos(a1), cy + rr * math.sin(a1))
            q = 1500 + k * 3 + j
            if (k + j) % 2:
                m = ((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2)
                built.line(im, [p0, ((p0[0] + m[0]) / 2, (p0[1] + m[1]) / 2)], 6, q, pale, dry=0.4)
                built.line(im, [((p1[0] + m[0]) / 2, (p1[1] + m[1]) / 2), p1], 6, q + 50, pale, dry=0.4)
            else:
                built.line(im, [p0, p1], 6, q, pale, dry=0.4)
    built.wash(im, [(cx + 90 * math.cos(a), cy + 90 * math.sin(a)) for a in np.linspace(math.pi / 2, 1.5 * math.pi, 12)],
               (150, 142, 126), 1560, alpha=0.35, solid=False, thin=0.3, feather=2, grain=0)
    built.line(im, ink._arc_pts((cx - 90, cy - 90, cx + 90, cy + 90), 0, 360), 6, 1561, pale, dry=0.5, end="lift")
    # the low red walls: a wash, the inner edge in one stroke, the tile cap dark
    for k, x0w in enumerate((0, w - wall)):
        built.wash(im, [(x0w - 10, -10), (x0w + wall + 10, -10), (x0w + wall + 10, h + 10), (x0w - 10, h + 10)],
                   (150, 52, 40), 1570 + k, alpha=0.85, solid=False, thin=0.2, shade=0.2, blot=0.7, feather=2, rough=0, grain=0)
        cap = (x0w + wall - 24, x0w + wall) if x0w == 0 else (x0w, x0w + 24)
        built.wash(im, [(cap[0], -10), (cap[1], -10), (cap[1], h + 10), (cap[0], h + 10)], (50, 46, 44), 1572 + k,
                   alpha=0.9, solid=False, thin=0.15, blot=0.4, feather=1.5, rough=1, grain=0)
        for y in range(0, h, 44):
            built.line(im, [(cap[0] + 2, y), (cap[1] - 2, y + 3)], 3, 1600 + k * 60 + y // 44, (110, 104, 98, 200),
                       dry=0.5, end="lift")
        inner = x0w + wall if x0w == 0 else x0w
        for j in range(4):
            built.line(im, [(inner, h * j / 4 - 10), (inner + 1, h * (j + 1) / 4 + 10)], 6, 1580 + k * 4 + j,
                       INK + (220,), dry=0.4, end="press")
    sh = new(w, h)
    sd = ImageDraw.Draw(sh)
    sd.rectangle([wall, 0, wall + 30, h], fill=(0, 0, 0, 60))
    sd.rectangle([w - wall - 30, 0, w - wall, h], fill=(0, 0, 0, 60))
    im.alpha_composite(ink.blur(sh, 14))
    # the steps across the foot: darker washes going down, their noses in dry strokes
    for k in range(steps):
        y = h - steps * step + k * step
        c = 160 - k * 14
        built.wash(im, [(-10, y), (w + 10, y), (w + 10, y + step), (-10, y + step)], (c, c - 6, c - 14), 1620 + k,
                   alpha=0.75, solid=False, thin=0.2, shade=0.5, feather=1.5, rough=1, grain=0)
        for j in range(3):
            built.line(im, [(w * j / 3 - 10, y + 1), (w * (j + 1) / 3 + 10, y + 2)], 5, 1630 + k * 3 + j,
                       INK + (200,), dry=0.5, end="press")
    base = Image.new("RGBA", im.size, (58, 52, 46, 255))  # the battle's clear colour, so the picture is opaque
    base.alpha_composite(im)
    return base


GATE_STYLES = [
    # wall, roof, banner, door; Kunlun snowy stone, Kongtong ochre earth, Wudang green tiles, Shaolin red and gold
    dict(wall=(196, 200, 204), roof=(70, 84, 100), banner=(230, 236, 240), door=(70, 80, 92), snow=True),
    dict(wall=(170, 120, 70), roof=(74, 56, 40), banner=(150, 100, 56), door=(80, 50, 30), snow=False),
    dict(wall=(150, 52, 40), roof=(52, 96, 72), banner=(64, 86, 128), door=(60, 30, 26), snow=False),
    dict(wall=(160, 56, 40), roof=(56, 52, 48), banner=(222, 150, 50), door=(70, 34, 26), snow=False),
]


def gate(w, h, name, i):
    """The sect's gate across the top of the courtyard: misty peaks behind, the
    side walls washed in the sect's colour under dark tile caps, the gate
    house with its pillars, studded doors and a roof swept up at the eaves,
    the plaque, and banners marked with the sect's name."""
    st = GATE_STYLES[i]
    ss = 2
    W, H = w * ss, h * ss
    seed = 1800 + i * 50
    # paper sky with misty peaks behind the wall, so the top of the yard is whole
    im = ink.paper(W, H, 170 + i, vignette=0.05)
    top = ink.mountains(im, H * 0.4, H * 0.32, (150, 148, 140), 150 + i, cell=260, fade=120, alpha=0.75)
    if st["snow"]:
        yy = np.arange(H, dtype=np.float32)[:, None]
        snow = np.clip(1 - (yy - top[None, :]) / 26, 0, 1) * (yy >= top[None, :])
        ink.wash(im, snow.astype(np.float32), (250, 250, 252), 0.9)
    ink.mist(im, H * 0.3, H * 0.5, ink.PAPER, 0.6)
    ink.mountains(im, H * 0.52, H * 0.22, (100, 98, 92), 160 + i, cell=200, fade=120, alpha=0.8)
    for k, x in enumerate((0.06, 0.94)):
        ink.pine(im, W * x, H * 0.5, H * 0.55, 180 + i * 3 + k, (50, 48, 44, 235), lean=0.3 if x < 0.5 else -0.3)
    gy = H
    # the side walls under a dark tile cap
    built.wash(im, [(-10, H * 0.5), (W + 10, H * 0.5), (W + 10, gy + 10), (-10, gy + 10)], st["wall"], seed,
               alpha=0.75, thin=0.2, shade=0.4, blot=0.7, feather=2, rough=0, grain=0)
    built.wash(im, [(-10, H * 0.42), (W + 10, H * 0.42), (W + 10, H * 0.5), (-10, H * 0.5)], st["roof"], seed + 1,
               alpha=0.85, thin=0.2, shade=0.5, feather=1.5, rough=2, grain=0)
    for k in range(0, W, 26):
        built.line(im, [(k, H * 0.428), (k + 8, H * 0.495)], 4, seed + 2 + k, shade_c(st["roof"], 1.4)[:3] + (200,),
                   dry=0.6, end="lift")
    for j in range(3):
        built.line(im, [(W * j / 3 - 10, H * 0.5), (W * (j + 1) / 3 + 10, H * 0.501)], 7, seed + 3 + j, dry=0.4)
    # the gate house
    cx = W / 2
    gw = W * 0.34
    built.wash(im, [(cx - gw, H * 0.3), (cx + gw, H * 0.3), (cx + gw, gy + 10), (cx - gw, gy + 10)],
               shade_c(st["wall"], 0.85)[:3], seed + 10, alpha=0.8, thin=0.3, shade=0.4, feather=2, rough=2, grain=0)
    for sx in (-1, 1):
        built.post(im, cx + sx * gw, H * 0.3, gy, 9, seed + 11 + (sx > 0))
    for k, sx in enumerate((-1, 1)):  # pillars
        x = cx + sx * gw * 0.62
        built.wash(im, [(x - 22, H * 0.32), (x + 22, H * 0.32), (x + 22, gy + 10), (x - 22, gy + 10)], (120, 40, 32),
                   seed + 13 + k, alpha=0.85, thin=0.35, feather=1.5, rough=1.5, grain=0)
        built.post(im, x + 20, H * 0.32, gy, 8, seed + 15 + k)
        built.post(im, x - 20, H * 0.32, gy, 5, seed + 17 + k, INK + (200,))
    door = [(cx - gw * 0.5, H * 0.5), (cx + gw * 0.5, H * 0.5), (cx + gw * 0.5, gy + 10), (cx - gw * 0.5, gy + 10)]
    built.wash(im, door, st["door"], seed + 20, alpha=0.85, thin=0.3, shade=0.4, feather=1.5, rough=1.5, grain=0)
    built.beam(im, cx - gw * 0.52, cx + gw * 0.52, H * 0.5, 10, seed + 21)
    for k, x in enumerate((cx - gw * 0.5, cx, cx + gw * 0.5)):
        built.post(im, x, H * 0.5, gy, 8 if k == 1 else 7, seed + 22 + k)
    for sx in (-1, 1):
        for k in range(4):
            for j in range(3):
                x = cx + sx * gw * (0.1 + 0.12 * j)
                y = H * (0.58 + 0.1 * k)
                ink.brush(im, [(x - 5, y), (x + 5, y + 1)], 12, GOLD + (235,), seed=seed + 30 + k * 6 + j + (sx > 0) * 3,
                          dry=0, end="press", wobble=0)
        built.line(im, ink._arc_pts((cx + sx * 40 - 18, H * 0.72 - 18, cx + sx * 40 + 18, H * 0.72 + 18), 0, 330), 6,
                   seed + 60 + (sx > 0), GOLD + (235,), dry=0.3, end="lift")
    # the roof with upturned eaves
    ry = H * 0.32
    built.roof(im, cx, ry, ry - H * 0.25, gw * 1.32, gw * 0.9, seed + 70, tone=st["roof"], curl=H * 0.05,
               ridge_w=20, eave_w=16)
    pw, ph = 360 * ss * 0.9, 140 * ss * 0.9
    p = plaque(int(pw), int(ph), name, i)
    im.alpha_composite(p, (int(cx - pw / 2), int(H * 0.33)))
    # sect banners in the sect's colour
    for k, sx in enumerate((-1, 1)):
        x = cx + sx * gw * 1.3
        built.post(im, x, H * 0.16, gy, 10, seed + 80 + k)
        flag = [(x, H * 0.18), (x - sx * 90, H * 0.2), (x - sx * 90, H * 0.72), (x - sx * 45, H * 0.66), (x, H * 0.72)]
        built.wash(im, flag, st["banner"], seed + 82 + k, alpha=0.9, thin=0.35, shade=0.3, feather=1.5, grain=0)
        built.line(im, flag[:3], 5, seed + 84 + k, dry=0.4, end="lift")
        built.line(im, flag[2:], 4, seed + 86 + k, INK + (210,), dry=0.5, end="lift")
        t = ink.text_layer(180, 300, name[0 if sx < 0 else 1], 70, INK + (255,) if i in (0, 3) else (250, 246, 236, 255))
        im.alpha_composite(t, (int(x - sx * 45 - 90), int(H * 0.44 - 150)))
    return down(im, w, h)


def shade_c(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3]) + (255,)


def _glow_disc(S, color, alpha=0.55):
    return ink.glow(S, S, color, r0=S * 0.05, r1=S * 0.5, alpha=alpha, power=1.6)


def item(s, i):
    ss = 4
    S = s * ss
    halo = [(255, 210, 120), (170, 255, 220), (255, 180, 60), (255, 230, 140), (220, 240, 255), (255, 230, 140),
            (190, 255, 170)][i]
    im = _glow_disc(S, halo, 0.7)
    d = ImageDraw.Draw(im)
    col = INK + (255,)
    c = S / 2
    if i == 0:  # bomb gourd
        d.ellipse([c - 150, c - 40, c + 150, c + 210], fill=(150, 100, 40, 255), outline=col, width=14)
        d.ellipse([c - 90, c - 190, c + 90, c - 10], fill=(170, 116, 48, 255), outline=col, width=14)
        d.rectangle([c - 40, c - 40, c + 40, c - 10], fill=VERMILION + (255,))
        stroke(d, [(c, c - 190), (c + 30, c - 230), (c + 70, c - 220)], 16, 8, col)
        d.ellipse([c + 56, c - 244, c + 96, c - 204], fill=(255, 220, 90, 255))
    elif i == 1:  # lotus
        for k, (ang, L) in enumerate([(-70, 170), (-35, 200), (0, 220), (35, 200), (70, 170)]):
            a = math.radians(ang)
            tipx, tipy = c + math.sin(a) * L, c + 80 - math.cos(a) * L
            pts = ink.bezier((c - 40, c + 90), (c + math.sin(a) * L * 0.7 - 70 * math.cos(a), c + 80 - L * 0.6), (tipx, tipy), 12) + \
                ink.bezier((tipx, tipy), (c + math.sin(a) * L * 0.7 + 70 * math.cos(a), c + 80 - L * 0.6), (c + 40, c + 90), 12)
            d.polygon(pts, fill=(250, 210, 222, 255) if k % 2 else (255, 236, 240, 255), outline=col)
            d.line(pts, fill=col, width=10)
        d.ellipse([c - 200, c + 80, c + 200, c + 160], fill=(60, 130, 90, 255), outline=col, width=10)
    elif i == 2:  # rage flame (amber)
        pts = ink.bezier((c - 130, c + 180), (c - 210, c - 40), (c - 20, c - 230), 16) + \
            ink.bezier((c - 20, c - 230), (c - 10, c - 90), (c + 40, c - 60), 8) + \
            ink.bezier((c + 40, c - 60), (c + 110, c - 160), (c + 90, c - 220), 8) + \
            ink.bezier((c + 90, c - 220), (c + 240, c - 10), (c + 130, c + 180), 16)
        d.polygon(pts, fill=(240, 120, 30, 255), outline=col)
        d.line(pts + [pts[0]], fill=col, width=12)
        inner = [(x * 0.55 + c * 0.45, y * 0.55 + (c + 120) * 0.45) for x, y in pts]
        d.polygon(inner, fill=(255, 220, 90, 255))
    elif i == 3:  # ring talisman
        d.ellipse([c - 190, c - 190, c + 190, c + 190], outline=col, width=40)
        d.ellipse([c - 176, c - 176, c + 176, c + 176], outline=GOLD + (255,), width=18)
        for k in range(8):
            a = k * math.pi / 4
            x, y = c + math.cos(a) * 185, c + math.sin(a) * 185
            d.ellipse([x - 26, y - 26, x + 26, y + 26], fill=(255, 236, 150, 255), outline=col, width=8)
        t = ink.text_layer(S, S, "環", S * 0.34, INK + (255,))
        im.alpha_composite(t)
    elif i == 4:  # blade
        blade = [(c - 40, c + 120), (c - 50, c - 160), (c + 10, c - 230), (c + 50, c - 170), (c + 40, c + 120)]
        d.polygon(blade, fill=(226, 232, 240, 255), outline=col)
        d.line(blade + [blade[0]], fill=col, width=12)
        d.line([(c, c - 190), (c, c + 110)], fill=(150, 160, 176, 255), width=8)
        d.rectangle([c - 110, c + 110, c + 110, c + 145], fill=GOLD + (255,), outline=col, width=8)
        d.rectangle([c - 24, c + 145, c + 24, c + 235], fill=(90, 60, 40, 255), outline=col, width=8)
    elif i == 5:  # cross talisman: a paper charm with a cross
        d.rectangle([c - 110, c - 210, c + 110, c + 210], fill=(250, 226, 130, 255), outline=col, width=12)
        stroke(d, [(c, c - 170), (c, c + 170)], 34, 24, VERMILION + (255,))
        stroke(d, [(c - 80, c - 40), (c + 80, c - 40)], 34, 24, VERMILION + (255,))
        d.rectangle([c - 90, c - 190, c + 90, c + 190], outline=VERMILION + (255,), width=6)
    elif i == 6:  # healing peach
        d.ellipse([c - 170, c - 130, c + 170, c + 200], fill=(255, 170, 150, 255), outline=col, width=14)
        pts = ink.bezier((c - 60, c - 120), (c, c - 280), (c + 40, c - 200), 12)
        d.polygon(pts + [(c + 60, c - 100)], fill=(255, 150, 140, 255))
        d.line([(c, c - 120), (c + 20, c + 100)], fill=(210, 110, 100, 255), width=10)
        ink.leaf(d, (c - 20, c - 130), math.radians(200), 170, 90, (70, 150, 80, 255))
        ink.leaf(d, (c + 10, c - 130), math.radians(-30), 150, 80, (60, 130, 70, 255))
        g = ink.glow(S, S, (255, 255, 255), cx=c - 70, cy=c - 30, r1=70, alpha=0.7)
        im.alpha_composite(g)
    return down(im, s, s)


def qi_dart(w, h, color, core):
    ss = 4
    W, H = w * ss, h * ss
    im = ink.glow(W, H, color, r1=W * 0.5, alpha=0.6)
    d = ImageDraw.Draw(im)
    d.polygon([(W / 2, 4), (W * 0.8, H * 0.4), (W / 2, H - 4), (W * 0.2, H * 0.4)], fill=color + (255,))
    d.polygon([(W / 2, H * 0.1), (W * 0.64, H * 0.4), (W / 2, H * 0.75), (W * 0.36, H * 0.4)], fill=core + (255,))
    return down(im, w, h)


def side_wave(w, h):
    """A crescent of qi flying left (mirrored by scale for the right)."""
    ss = 4
    W, H = w * ss, h * ss
    outer = new(W, H)
    ImageDraw.Draw(outer).ellipse([W * 0.04, H * 0.04, W * 0.74, H * 0.96], fill=(255, 255, 255, 255))
    inner = new(W, H)
    ImageDraw.Draw(inner).ellipse([W * 0.24, -H * 0.1, W * 1.2, H * 1.1], fill=(255, 255, 255, 255))
    m = np.asarray(outer)[:, :, 3].astype(np.float32) * (1 - np.asarray(inner)[:, :, 3].astype(np.float32) / 255)
    m = np.asarray(ink.blur(Image.fromarray(m.astype(np.uint8), "L").convert("RGBA").split()[0].convert("RGBA"), 2))
    mask = m[:, :, 0].astype(np.float32) / 255
    im = ink.glow(W, H, (120, 255, 220), cx=W * 0.3, r1=W * 0.5, alpha=0.35)
    ink.wash(im, mask, (120, 255, 220), 1.0)
    core = np.clip(mask * 1.6 - 0.6, 0, 1) * np.clip(1 - np.abs(np.arange(H)[:, None] - H / 2) / (H * 0.4), 0, 1)
    ink.wash(im, core.astype(np.float32), (255, 255, 255), 0.9)
    return down(ink.soft_border(im, H * 0.12), w, h)  # its glow fades before the picture's edge


def orb(s, color):
    ss = 4
    S = s * ss
    im = ink.glow(S, S, color, r1=S * 0.5, alpha=0.9, power=1.2)
    d = ImageDraw.Draw(im)
    d.ellipse([S * 0.3, S * 0.3, S * 0.7, S * 0.7], fill=(255, 255, 255, 255))
    return down(im, s, s)


def talisman_blade(w, h, color):
    ss = 4
    W, H = w * ss, h * ss
    im = ink.glow(W, H, color, r1=W * 0.5, alpha=0.5)
    d = ImageDraw.Draw(im)
    pts = [(W / 2, 6), (W * 0.78, H * 0.35), (W * 0.64, H - 10), (W * 0.36, H - 10), (W * 0.22, H * 0.35)]
    d.polygon(pts, fill=color + (255,), outline=INK + (255,))
    d.line(pts + [pts[0]], fill=INK + (255,), width=8)
    d.line([(W / 2, H * 0.12), (W / 2, H * 0.85)], fill=(255, 255, 255, 255), width=8)
    return down(im, w, h)


def _danger_base(W, H):
    return ink.glow(W, H, DANGER, r1=min(W, H) * 0.5, alpha=0.75, power=1.1)


def danger_dart(w, h):
    # A barbed arrowhead: the hero's dart is a smooth diamond, so the two
    # differ by shape even where their colours look alike.
    ss = 4
    W, H = w * ss, h * ss
    im = _danger_base(W, H)
    d = ImageDraw.Draw(im)
    pts = [(W / 2, H * 0.05), (W * 0.9, H * 0.5), (W * 0.64, H * 0.42), (W * 0.64, H * 0.93), (W * 0.36, H * 0.93),
           (W * 0.36, H * 0.42), (W * 0.1, H * 0.5)]
    d.polygon(pts, fill=DANGER + (255,), outline=(60, 0, 24, 255))
    d.line(pts + [pts[0]], fill=(60, 0, 24, 255), width=6)
    d.line([(W / 2, H * 0.14), (W / 2, H * 0.86)], fill=(255, 220, 236, 255), width=8)
    return down(im, w, h)


def danger_orb(s):
    # Spiked all round, unlike the hero's smooth orb.
    ss = 4
    S = s * ss
    im = _danger_base(S, S)
    d = ImageDraw.Draw(im)
    spikes = 10
    pts = []
    for k in range(spikes * 2):
        a = k * math.pi / spikes
        r = S * (0.48 if k % 2 == 0 else 0.3)
        pts.append((S / 2 + math.sin(a) * r, S / 2 - math.cos(a) * r))
    d.polygon(pts, fill=DANGER + (255,), outline=(60, 0, 24, 255))
    d.line(pts + [pts[0]], fill=(60, 0, 24, 255), width=6)
    d.ellipse([S * 0.34, S * 0.34, S * 0.66, S * 0.66], fill=(255, 220, 236, 255))
    return down(im, s, s)


def danger_star(s):
    ss = 4
    S = s * ss
    im = _danger_base(S, S)
    d = ImageDraw.Draw(im)
    pts = []
    for k in range(8):
        a = k * math.pi / 4
        r = S * (0.48 if k % 2 == 0 else 0.18)
        pts.append((S / 2 + math.sin(a) * r, S / 2 - math.cos(a) * r))
    d.polygon(pts, fill=DANGER + (255,), outline=(60, 0, 24, 255))
    d.ellipse([S * 0.4, S * 0.4, S * 0.6, S * 0.6], fill=(255, 220, 236, 255))
    return down(im, s, s)


def danger_needles(w, h):
    ss = 4
    W, H = w * ss, h * ss
    im = _danger_base(W, H)
    d = ImageDraw.Draw(im)
    for k, dx in enumerate((-0.27, 0, 0.27)):
        x = W * (0.5 + dx)
        top = H * (0.04 if k == 1 else 0.16)
        pts = [(x, top), (x + W * 0.1, H * 0.6), (x, H * 0.94), (x - W * 0.1, H * 0.6)]
        d.polygon(pts, fill=DANGER + (255,), outline=(60, 0, 24, 255))
        d.line(pts + [pts[0]], fill=(60, 0, 24, 255), width=5)
        d.line([(x, top + 16), (x, H * 0.8)], fill=(255, 220, 236, 255), width=8)
    return down(im, w, h)


def danger_crescent(w, h):
    # Toothed along its back, unlike the hero's smooth crescent of qi.
    ss = 4
    W, H = w * ss, h * ss
    im = _danger_base(W, H)
    m = new(W, H)
    d = ImageDraw.Draw(m)
    d.ellipse([W * 0.07, H * 0.1, W * 0.93, H * 1.3], fill=(255, 255, 255, 255))
    cx, cy, rx, ry = W * 0.5, H * 0.7, W * 0.43, H * 0.6
    for k in range(7):
        a = math.radians(208 + k * 20.7)
        at = lambda t, f: (cx + math.cos(a + t) * rx * f, cy + math.sin(a + t) * ry * f)
        d.polygon([at(-0.13, 0.97), at(0, 1.14), at(0.13, 0.97)], fill=(255, 255, 255, 255))
    d.ellipse([W * 0.07, H * 0.36, W * 0.93, H * 1.56], fill=(0, 0, 0, 0))
    col = new(W, H, DANGER + (255,))
    col.putalpha(m.split()[3])
    im.alpha_composite(col)
    d = ImageDraw.Draw(im)
    d.arc([W * 0.12, H * 0.16, W * 0.88, H * 1.2], 205, 335, fill=(255, 220, 236, 255), width=8)
    return down(ink.soft_border(im, W * 0.05), w, h)


def bomb_marker(s):
    ss = 4
    S = s * ss
    im = new(S, S)
    d = ImageDraw.Draw(im)
    d.ellipse([8, 8, S - 8, S - 8], outline=(255, 190, 80, 220), width=16)
    d.ellipse([S * 0.3, S * 0.3, S * 0.7, S * 0.7], outline=(255, 190, 80, 220), width=12)
    for k in range(4):
        a = k * math.pi / 2
        d.line([(S / 2 + math.cos(a) * S * 0.22, S / 2 + math.sin(a) * S * 0.22),
                (S / 2 + math.cos(a) * S * 0.46, S / 2 + math.sin(a) * S * 0.46)], fill=(255, 190, 80, 220), width=12)
    return down(im, s, s)


INK_RED = (120, 22, 16)


def hit_flash(w, h):
    # A brief ink-red wash over the whole view, a little deeper at the far
    # edges, so a hit reads at once without a coloured frame. Made at a
    # quarter of the size it is drawn at: so smooth a wash comes out of the
    # stretch the same to a level, and the battle holds 0.5 MiB, not 7.9.
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    r = np.sqrt(((xx - w / 2) / (w / 2)) ** 2 + ((yy - h / 2) / (h / 2)) ** 2) / 1.42
    m = 0.55 + 0.45 * np.clip(r, 0, 1) ** 2
    im = new(w, h)
    return ink.wash(im, m.astype(np.float32), INK_RED, 0.32)


def hero_mark(w, h):
    # The hero's own mark on the floor: a jade ring with a paper rim on a soft
    # shadow; no enemy has one.
    ss = 4
    W, H = w * ss, h * ss
    im = ink.glow(W, H, INK, r1=min(W, H) * 0.5, alpha=0.35, power=1.0)
    d = ImageDraw.Draw(im)
    box = [W * 0.08, H * 0.12, W * 0.92, H * 0.88]
    d.ellipse(box, outline=(246, 252, 248, 255), width=int(H * 0.16))
    d.ellipse(box, outline=JADE + (255,), width=int(H * 0.09))
    return down(im, w, h)


def hero_tag(w, h):
    # A small jade arrow over the hero's head, drawn in front of every figure.
    ss = 4
    W, H = w * ss, h * ss
    im = new(W, H)
    d = ImageDraw.Draw(im)
    pts = [(W * 0.1, H * 0.1), (W * 0.9, H * 0.1), (W * 0.5, H * 0.9)]
    d.polygon(pts, fill=(246, 252, 248, 255))
    inner = [(W * 0.26, H * 0.2), (W * 0.74, H * 0.2), (W * 0.5, H * 0.7)]
    d.polygon(inner, fill=JADE + (255,))
    return down(im, w, h)


def aura_lingbo(s):
    S = s * 2
    im = new(S, S)
    d = ImageDraw.Draw(im)
    for k in range(4):
        r = S * (0.2 + k * 0.08)
        box = [S / 2 - r, S / 2 - r * 0.45 + S * 0.2, S / 2 + r, S / 2 + r * 0.45 + S * 0.2]
        d.ellipse(box, outline=(40, 150, 160, 160 - k * 30), width=14)
        d.ellipse(box, outline=(220, 255, 252, 230 - k * 40), width=7)
    im.alpha_composite(ink.glow(S, S, (180, 250, 255), r1=S * 0.5, alpha=0.45, power=1.0))
    for k in range(6):
        a = k * math.pi / 3
        x, y = S / 2 + math.cos(a) * S * 0.34, S / 2 + math.sin(a) * S * 0.15 + S * 0.2
        ink.leaf(d, (x, y), -math.pi / 2 + math.cos(a) * 0.4, S * 0.12, S * 0.06, (255, 230, 240, 220))
    return down(im, s, s)


def aura_baonu(s):
    S = s * 2
    im = ink.glow(S, S, (255, 150, 40), r0=S * 0.1, r1=S * 0.5, alpha=0.55, power=1.0)
    d = ImageDraw.Draw(im)
    r = ink.rng(171)
    for k in range(16):
        a = k * 2 * math.pi / 16
        x0, y0 = S / 2 + math.cos(a) * S * 0.3, S / 2 + math.sin(a) * S * 0.3
        x1, y1 = S / 2 + math.cos(a) * S * 0.42, S / 2 + math.sin(a) * S * 0.42 - S * 0.03
        stroke(d, [(x0, y0), ((x0 + x1) / 2 + (r.rand() - 0.5) * 20, (y0 + y1) / 2), (x1, y1)], S * 0.05, 2,
               (255, 190 + int(r.rand() * 50), 60, 200))
    return down(ink.soft_border(im, S * 0.04), s, s)


def shield_bell(s):
    """The golden bell: a translucent dome with bands and a rim, the hero inside it."""
    S = s * 2
    im = new(S, S)
    outline = ink.bezier((S * 0.1, S * 0.94), (S * 0.2, S * 0.78), (S * 0.2, S * 0.45), 16)[:-1] + \
        ink.bezier((S * 0.2, S * 0.45), (S * 0.22, S * 0.08), (S * 0.5, S * 0.08), 16)[:-1] + \
        ink.bezier((S * 0.5, S * 0.08), (S * 0.78, S * 0.08), (S * 0.8, S * 0.45), 16)[:-1] + \
        ink.bezier((S * 0.8, S * 0.45), (S * 0.8, S * 0.78), (S * 0.9, S * 0.94), 16)
    m = new(S, S)
    ImageDraw.Draw(m).polygon(outline, fill=(255, 255, 255, 255))
    mask = np.asarray(m)[:, :, 3].astype(np.float32) / 255
    xx = np.arange(S, dtype=np.float32)[None, :]
    edge = np.clip(np.abs(xx - S / 2) / (S * 0.34), 0, 1) ** 2  # brighter towards the sides, like metal
    ink.wash(im, (mask * (0.25 + 0.45 * edge)).astype(np.float32), (255, 206, 80), 1.0)
    d = ImageDraw.Draw(im)
    d.line(outline, fill=(255, 226, 130, 240), width=10)
    d.line(outline, fill=(150, 100, 30, 200), width=3)
    for y, wd in ((0.3, 8), (0.56, 6), (0.82, 10)):
        xs = [x for x in range(S) if mask[int(S * y), x] > 0.5]
        if xs:
            d.line([(xs[0], S * y), (xs[-1], S * y)], fill=(255, 230, 150, 200), width=wd)
    d.rounded_rectangle([S * 0.42, S * 0.02, S * 0.58, S * 0.1], 10, outline=(255, 226, 130, 240), width=8)
    for k in range(4):  # the bell's studs
        for j in range(3):
            x = S * (0.33 + k * 0.11)
            y = S * (0.36 + j * 0.06)
            d.ellipse([x - 7, y - 7, x + 7, y + 7], fill=(255, 226, 130, 200))
    return down(im, s, s)


def blade_ring(s):
    S = s * 2
    im = new(S, S)
    d = ImageDraw.Draw(im)
    d.ellipse([S * 0.12, S * 0.12, S * 0.88, S * 0.88], outline=(180, 255, 230, 90), width=6)
    for k in range(6):
        a = k * math.pi / 3
        cx, cy = S / 2 + math.cos(a) * S * 0.38, S / 2 + math.sin(a) * S * 0.38
        # blade pointing along the turning direction
        tx, ty = -math.sin(a), math.cos(a)
        nx, ny = math.cos(a), math.sin(a)
        L, Wd = S * 0.12, S * 0.035
        pts = [(cx + tx * L, cy + ty * L), (cx + nx * Wd, cy + ny * Wd), (cx - tx * L * 0.7, cy - ty * L * 0.7),
               (cx - nx * Wd, cy - ny * Wd)]
        d.polygon(pts, fill=(230, 240, 250, 255), outline=INK + (255,))
        d.line(pts + [pts[0]], fill=INK + (255,), width=5)
    return down(im, s, s)


def joy_base(s):
    S = s * 2
    im = new(S, S)
    d = ImageDraw.Draw(im)
    d.ellipse([6, 6, S - 6, S - 6], fill=(34, 28, 24, 70), outline=(250, 245, 230, 170), width=8)
    d.ellipse([S * 0.3, S * 0.3, S * 0.7, S * 0.7], outline=(250, 245, 230, 70), width=4)
    return down(im, s, s)


def joy_knob(s):
    S = s * 4
    im = new(S, S)
    d = ImageDraw.Draw(im)
    d.ellipse([6, 6, S - 6, S - 6], fill=(38, 170, 146, 230), outline=(250, 245, 230, 255), width=14)
    d.ellipse([S * 0.25, S * 0.2, S * 0.55, S * 0.45], fill=(255, 255, 255, 90))
    return down(im, s, s)
