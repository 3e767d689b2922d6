"""Built things in the landscapes' hand: walls and ground as washes that thin
toward their edges with the paper's grain showing, roofs as a graded wash
under rows of dry tile strokes and a bold eave line, timbers as single strokes
that swell and break. Nothing is a flat fill or a ruled outline.

Every helper draws onto an RGBA picture in place and takes its own seed, so a
picture always comes out the same.
"""
import math

import numpy as np
from PIL import Image, ImageDraw

import ink
from ink import INK, PAPER

LINE = INK + (238,)


def _bbox(pts, pad, W, H):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    x0 = max(0, int(math.floor(min(xs) - pad)))
    y0 = max(0, int(math.floor(min(ys) - pad)))
    x1 = min(W, int(math.ceil(max(xs) + pad)))
    y1 = min(H, int(math.ceil(max(ys) + pad)))
    return x0, y0, x1, y1


def wobble(pts, amp, seed, closed=True, step=None):
    """A polygon's edges broken into a hand's wandering line: each edge cut in
    short pieces, each piece nudged across the edge by a smooth noise."""
    if amp <= 0:
        return [tuple(p) for p in pts]
    ring = list(pts) + ([pts[0]] if closed else [])
    step = step or max(6.0, amp * 6)
    dense = ink.resample(ring, step)
    n = len(dense)
    if n < 3:
        return dense
    P = np.array(dense, np.float64)
    N = ink._normals(P)
    off = (ink.noise1d(n, max(4.0, n / 6.0), seed, 3) - 0.5) * 2 * amp
    P = P + N * off[:, None]
    return [tuple(p) for p in P]


def wash(im, pts, color, seed, alpha=0.6, solid=True, thin=0.65, shade=0.0, grain=0.3, feather=2.5, rough=None,
         blot=0.5, mask=None):
    """A shape laid as a wash. The pigment thins toward the shape's edges
    (`thin`: how much), lies unevenly in broad blotches (`blot`) and settles
    into the paper's tooth (`grain`); `shade` darkens it toward the bottom
    (negative: toward the top). A `solid` wash lies on paper of its own, so
    what is behind never shows through. `pts` is a polygon, or give `mask`
    (a float array the picture's size) instead."""
    W, H = im.size
    if mask is None:
        rough = feather * 1.5 if rough is None else rough
        poly = wobble(pts, rough, seed + 1)
        x0, y0, x1, y1 = _bbox(poly, feather * 3 + 4, W, H)
        if x1 <= x0 or y1 <= y0:
            return
        m = Image.new("L", (x1 - x0, y1 - y0), 0)
        ImageDraw.Draw(m).polygon([(x - x0, y - y0) for x, y in poly], fill=255)
        m = np.asarray(m).astype(np.float32) / 255
    else:
        ys, xs = np.nonzero(mask > 0.01)
        if len(xs) == 0:
            return
        pad = int(feather * 3 + 4)
        x0, y0 = max(0, xs.min() - pad), max(0, ys.min() - pad)
        x1, y1 = min(W, xs.max() + pad + 1), min(H, ys.max() + pad + 1)
        m = mask[y0:y1, x0:x1].astype(np.float32)
    h, w = m.shape
    soft = ink.fblur(m, feather) if feather >= 1 else m
    size = max(8.0, min(w, h))
    inner = ink.fblur(m, max(2.0, size * 0.18))
    depth = np.clip((inner - 0.5) / 0.45, 0, 1) * m  # 0 at the edge, 1 well inside
    dens = (1 - thin) + thin * depth ** 0.8
    b = ink.noise2d(w, h, max(12, int(size / 2.5)), seed + 3, 3)
    g = ink.noise2d(w, h, 4, seed + 5, 2)
    dens = dens * (1 - blot * 0.5 + blot * b) * (1 - grain * 0.5 + grain * g)
    if shade:
        yy = np.linspace(0, 1, h, dtype=np.float32)[:, None]
        dens = dens * np.clip(1 + shade * (yy - 0.5) * 2, 0, 2)
    dens = np.clip(dens * alpha, 0, 1)
    col = np.array(color[:3], np.float32)
    if solid:
        paper = np.array(PAPER, np.float32) + ((ink.noise2d(w, h, 9, seed + 7, 2) - 0.5) * 6)[:, :, None]
        rgb = paper * (1 - dens[:, :, None]) + col * dens[:, :, None]
        a = soft
    else:
        rgb = np.broadcast_to(col, (h, w, 3))
        a = soft * dens
    layer = np.concatenate([np.clip(rgb, 0, 255), np.clip(a * 255, 0, 255)[:, :, None]], axis=2).astype(np.uint8)
    im.alpha_composite(Image.fromarray(layer, "RGBA"), (x0, y0))


def line(im, pts, width, seed, color=LINE, dry=0.45, end=None, press=0.5, wobble_px=None):
    """One stroke of the brush (ink.brush) on a picture."""
    ink.brush(im, pts, width, color, seed=seed, dry=dry, press=press, end=end, wobble=wobble_px)


def post(im, x, y_top, y_bottom, width, seed, color=LINE, lean=0.0):
    """A timber post in one downward stroke: pressed in at the top, a little
    bow along its length, lifted or pressed at the foot as the hand chose."""
    mid = ((x + lean / 2) + width * 0.15 * math.sin(seed), (y_top + y_bottom) / 2)
    ink.brush(im, ink.bezier((x, y_top), mid, (x + lean, y_bottom), 10), width, color, seed=seed, dry=0.35,
              press=0.35, wobble=width * 0.08)


def beam(im, x0, x1, y, width, seed, color=LINE, sag=0.0):
    """A horizontal timber: one stroke, sometimes two where the hand lifted."""
    r = ink.rng(seed)
    span = x1 - x0
    if span > width * 40 and r.rand() < 0.6:
        cut = x0 + span * (0.4 + r.rand() * 0.2)
        parts = [(x0, cut + width * 0.6), (cut - width * 0.3, x1)]
    else:
        parts = [(x0, x1)]
    for k, (a, b) in enumerate(parts):
        m = (a + b) / 2
        ink.brush(im, ink.bezier((a, y), (m, y + sag), (b, y + (r.rand() - 0.5) * width * 0.4), 12), width, color,
                  seed=seed + 11 * k, dry=0.4, press=0.45, wobble=width * 0.1)


def eave_curve(cx, y, half, curl, sag, n=28):
    """The eave's line: sagging a little in the middle, sweeping up at both tips."""
    pts = []
    for i in range(n + 1):
        u = -1 + 2 * i / n
        pts.append((cx + half * u, y + sag * (1 - u * u) - curl * abs(u) ** 4))
    return pts


def roof(im, cx, eave_y, ridge_y, half_eave, half_ridge, seed, tone=(66, 62, 58), curl=None, tiles=None,
         ridge_w=None, eave_w=None, alpha=0.8, ornaments=True):
    """A tiled roof seen from the front: a graded wash (darkest at the eave),
    rows of tiles as dry strokes running up toward the ridge, the eave as one
    bold line sweeping up at its tips, and the ridge as another. Returns the
    eave's points."""
    r = ink.rng(seed)
    hgt = eave_y - ridge_y
    curl = hgt * 0.35 if curl is None else curl
    eave = eave_curve(cx, eave_y, half_eave, curl, hgt * 0.04)
    # the sides fall from the ridge's ends to the tips in a concave sweep
    left = ink.bezier((cx - half_ridge, ridge_y), (cx - half_ridge - (half_eave - half_ridge) * 0.35, eave_y - hgt * 0.3),
                      eave[0], 10)
    right = ink.bezier(eave[-1], (cx + half_ridge + (half_eave - half_ridge) * 0.35, eave_y - hgt * 0.3),
                       (cx + half_ridge, ridge_y), 10)
    poly = left + eave[1:-1] + right
    wash(im, poly, tone, seed + 1, alpha=alpha, solid=True, thin=0.45, shade=0.7, grain=0.35, feather=2,
         rough=max(1.5, hgt * 0.015))
    # the tiles: rows of dry strokes from the eave toward the ridge, converging
    n = tiles or max(8, int(half_eave * 2 / max(18.0, hgt * 0.22)))
    tw = max(2.0, hgt * 0.035)
    dark = tuple(max(0, int(c * 0.55)) for c in tone) + (200,)
    for k in range(n):
        u = -0.96 + 1.92 * (k + 0.5) / n
        if r.rand() < 0.18:
            continue  # the brush passed over a row
        ex = cx + half_eave * u
        ey = eave_y + hgt * 0.04 * (1 - u * u) - curl * abs(u) ** 4 - tw * 1.2
        tx = cx + half_ridge * u * 0.98
        ty = ridge_y + tw * 1.5
        f = 0.5 + r.rand() * 0.45  # how far up the roof the stroke reaches before it runs dry
        line(im, [(ex, ey), (ex + (tx - ex) * f, ey + (ty - ey) * f)], tw * (0.8 + r.rand() * 0.5), seed + 100 + k,
             dark, dry=0.85, end="lift")
    # the eave and the ridge in bold strokes; a few drips of the tile ends under the eave
    ew = eave_w or max(4.0, hgt * 0.09)
    line(im, eave, ew, seed + 3, LINE, dry=0.35, end="press", press=0.7)
    rw = ridge_w or max(4.0, hgt * 0.11)
    if half_ridge > rw * 2:  # a pointed roof has no ridge to draw
        line(im, [(cx - half_ridge * 1.02, ridge_y + rw * 0.1), (cx, ridge_y - rw * 0.1),
                  (cx + half_ridge * 1.02, ridge_y)], rw, seed + 4, LINE, dry=0.3, end="press", press=0.6)
    if ornaments:  # the ridge's ends curl up in a small hooked stroke
        for sx in (-1, 1):
            x = cx + sx * half_ridge
            line(im, ink.bezier((x, ridge_y), (x + sx * rw * 0.8, ridge_y - rw * 0.4), (x + sx * rw * 0.9,
                                                                                          ridge_y - rw * 1.8), 8),
                 rw * 0.75, seed + 5 + (sx > 0), LINE, dry=0.3, end="lift")
    for k in range(int(half_eave * 2 / max(10.0, ew * 2.2))):
        x = cx - half_eave * 0.9 + k * max(10.0, ew * 2.2)
        u = (x - cx) / half_eave
        y = eave_y + hgt * 0.04 * (1 - u * u) - curl * abs(u) ** 4 + ew * 0.35
        if r.rand() < 0.55:
            ink.brush(im, [(x, y), (x + 1, y + ew * 0.7)], ew * 0.5, INK + (170,), seed=seed + 300 + k, end="lift",
                      dry=0.2, wobble=0)
    # under the eave the wall lies in shadow
    shadow = [eave[0], eave[-1], (cx + half_eave * 0.9, eave_y + hgt * 0.35), (cx - half_eave * 0.9, eave_y + hgt * 0.35)]
    wash(im, shadow, (90, 84, 76), seed + 6, alpha=0.35, solid=False, thin=0.9, shade=-1.0, feather=hgt * 0.06)
    return eave


def wall(im, x0, y0, x1, y1, seed, tone=(170, 160, 142), alpha=0.4, posts=True, post_w=None, solid=True):
    """A wall: a pale wash that thins toward its edges, gathering a little
    toward its foot and under the eaves, with its corner posts in single
    strokes (not a ruled frame)."""
    wash(im, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], tone, seed, alpha=alpha, solid=solid, thin=0.6, shade=0.5,
         feather=2.5, rough=max(2.0, (x1 - x0) * 0.004), blot=0.8)
    wash(im, [(x0, y0), (x1, y0), (x1, y0 + (y1 - y0) * 0.3), (x0, y0 + (y1 - y0) * 0.3)], (110, 100, 88), seed + 9,
         alpha=0.3, solid=False, thin=0.9, shade=-1.0, feather=(y1 - y0) * 0.05)
    if posts:
        pw = post_w or max(5.0, (x1 - x0) * 0.02)
        for k, x in enumerate((x0 + pw * 0.5, x1 - pw * 0.5)):
            post(im, x, y0 - pw * 0.3, y1 + pw * 0.2, pw, seed + 20 + k)


def lattice(im, x0, y0, x1, y1, seed, cols=3, rows=0, tone=(92, 78, 64), w=None):
    """A window or a door leaf: a darker wash inside, its frame and bars in
    quick thin strokes, not all of them reaching across."""
    wash(im, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], tone, seed, alpha=0.55, solid=True, thin=0.5, shade=0.6,
         feather=1.5, rough=1.5)
    lw = w or max(2.5, (x1 - x0) * 0.06)
    r = ink.rng(seed)
    line(im, [(x0, y0), (x1, y0)], lw * 1.2, seed + 1, dry=0.3)
    line(im, [(x0, y1), (x1, y1)], lw * 1.2, seed + 2, dry=0.3)
    for k, x in enumerate((x0, x1)):
        line(im, [(x, y0), (x, y1)], lw * 1.1, seed + 3 + k, dry=0.4)
    for k in range(1, cols):
        x = x0 + (x1 - x0) * k / cols
        if r.rand() < 0.85:
            line(im, [(x, y0 + lw * 0.5), (x + r.rand() * 1.5, y1 - lw * 0.5)], lw * 0.7, seed + 10 + k,
                 INK + (200,), dry=0.6, end="lift")
    for k in range(1, rows):
        y = y0 + (y1 - y0) * k / rows
        if r.rand() < 0.85:
            line(im, [(x0 + lw * 0.5, y), (x1 - lw * 0.5, y + r.rand() * 1.5)], lw * 0.7, seed + 30 + k,
                 INK + (200,), dry=0.6, end="lift")


def ground(im, x0, x1, y, seed, depth=None, tone=(128, 118, 100), alpha=0.35, grass=10):
    """The ground a thing stands on: a pale wash under it that thins away to
    both sides and downward, a couple of dry level strokes, tufts of grass."""
    W, H = im.size
    depth = min(depth or (x1 - x0) * 0.05, (H - 1 - y) * 0.75)  # the wash stays inside the picture
    x0, x1 = max(x0, W * 0.03), min(x1, W * 0.97)
    r = ink.rng(seed)
    pts = [(x0, y - depth * 0.2), ((x0 + x1) / 2, y - depth * 0.35), (x1, y - depth * 0.2), (x1 - (x1 - x0) * 0.06,
                                                                                              y + depth),
           (x0 + (x1 - x0) * 0.06, y + depth)]
    wash(im, pts, tone, seed, alpha=alpha, solid=False, thin=0.95, shade=-0.6, feather=depth * 0.35, blot=0.7)
    span = x1 - x0
    for k in range(2):
        a = x0 + span * (0.05 + r.rand() * 0.3)
        b = a + span * (0.35 + r.rand() * 0.3)
        yy = y + depth * (0.05 + 0.3 * k)
        line(im, [(a, yy), ((a + b) / 2, yy + depth * 0.06), (b, yy - depth * 0.04)], max(3.0, depth * 0.16),
             seed + 10 + k, (70, 64, 56, 150), dry=0.85, end="lift")
    d = ImageDraw.Draw(im)
    tl = max(8.0, depth * 0.5)
    for k in range(grass):
        gx = x0 + span * r.rand()
        gy = y + depth * r.rand() * 0.2
        for j in range(3):
            a = -math.pi / 2 + (j - 1) * 0.4 + (r.rand() - 0.5) * 0.3
            ink.brush(im, [(gx, gy), (gx + math.cos(a) * tl, gy + math.sin(a) * tl)], max(2.0, tl * 0.16),
                      INK + (170,), seed=seed + 40 + k * 3 + j, end="lift", dry=0.3, wobble=0)
    return d


def stones(im, x0, x1, y, seed, n=4, tone=(120, 114, 104)):
    """A few stones laid along a foot: pale washes with a dark stroke under."""
    r = ink.rng(seed)
    for k in range(n):
        cx = x0 + (x1 - x0) * (k + 0.5 + (r.rand() - 0.5) * 0.4) / n
        rw = (x1 - x0) / n * (0.32 + r.rand() * 0.12)
        rh = rw * (0.4 + r.rand() * 0.15)
        pts = [(cx + rw * math.cos(a) * (0.9 + r.rand() * 0.2), y - rh + rh * math.sin(a) * (0.9 + r.rand() * 0.2))
               for a in np.linspace(0, 2 * math.pi, 9)[:-1]]
        wash(im, pts, tone, seed + 10 + k, alpha=0.45, solid=True, thin=0.6, shade=0.8, feather=1.5)
        line(im, [(cx - rw, y - rh * 0.6), (cx, y + rh * 0.1), (cx + rw * 0.9, y - rh * 0.7)], max(2.5, rh * 0.2),
             seed + 30 + k, INK + (210,), dry=0.5, end="lift")


def whole(im, frac=0.012):
    """The last few pixels at every edge fade out, so no picture shows its border as a line."""
    return ink.soft_border(im, max(3.0, min(im.size) * frac))


def finish(im, seed, grain=0.06):
    """The whole picture settles into the paper: the fine tooth of the sheet
    shows through every wash, as it does in the landscapes."""
    W, H = im.size
    a = np.asarray(im).astype(np.float32)
    g = (ink.noise2d(W, H, 3, seed, 1) - 0.5) * 2
    a[:, :, :3] = np.clip(a[:, :, :3] * (1 + grain * g[:, :, None] * 0.5), 0, 255)
    return Image.fromarray(a.astype(np.uint8), "RGBA")
