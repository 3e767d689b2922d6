"""Ink-wash drawing helpers: paper, noise, brush strokes, mountains, plants, text.

Everything is drawn with PIL and numpy from fixed seeds, so a run always
produces the same pictures.
"""
import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont, ImageChops

FONT_FILE = "/usr/share/fonts/truetype/arphic/ukai.ttc"
FONT_TW = 2  # index of the TW face (Traditional glyph forms) in the collection

PAPER = (238, 229, 208)
INK = (34, 28, 24)
VERMILION = (190, 48, 36)
GOLD = (201, 160, 72)
JADE = (38, 190, 160)
DANGER = (236, 22, 110)  # battle: enemy projectiles and harm to the hero, nothing else


def rng(seed):
    return np.random.RandomState(seed)


def font(size):
    return ImageFont.truetype(FONT_FILE, int(size), index=FONT_TW)


def new(w, h, color=(0, 0, 0, 0)):
    return Image.new("RGBA", (int(w), int(h)), color)


def save(img, root, path):
    out = os.path.join(root, path + ".png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    if img.mode == "RGBA" and img.getextrema()[3][0] == 255:
        img = img.convert("RGB")  # opaque: no alpha channel to store
    img.save(out, optimize=True)
    return out


def down(img, w, h):
    return img.resize((int(w), int(h)), Image.LANCZOS)


# ---------------------------------------------------------------------------
# noise
def noise2d(w, h, cell, seed, octaves=4, periodic_x=False):
    """Fractal value noise in 0..1, shape (h, w)."""
    r = rng(seed)
    acc = np.zeros((h, w), np.float32)
    amp, total = 1.0, 0.0
    c = float(cell)
    for _ in range(octaves):
        gw = max(2, int(math.ceil(w / c)) + 2)
        gh = max(2, int(math.ceil(h / c)) + 2)
        if periodic_x:
            gw = max(2, int(round(w / c)))
            g = r.rand(gh, gw).astype(np.float32)
            g = np.concatenate([g, g[:, :3]], axis=1)
            im = Image.fromarray(g, "F").resize((int(round(c * (gw + 3))), int(c * gh)), Image.BICUBIC)
            a = np.asarray(im)[:h, :w]
        else:
            g = r.rand(gh, gw).astype(np.float32)
            im = Image.fromarray(g, "F").resize((int(c * gw), int(c * gh)), Image.BICUBIC)
            a = np.asarray(im)[:h, :w]
        if a.shape != (h, w):
            a = np.pad(a, ((0, h - a.shape[0]), (0, w - a.shape[1])), mode="edge")
        acc += a * amp
        total += amp
        amp *= 0.5
        c = max(1.0, c / 2)
    acc /= total
    lo, hi = acc.min(), acc.max()
    return (acc - lo) / max(1e-6, hi - lo)


def noise1d(n, cell, seed, octaves=5, periodic=False):
    r = rng(seed)
    x = np.arange(n, dtype=np.float64)
    acc = np.zeros(n)
    amp, total, c = 1.0, 0.0, float(cell)
    for _ in range(octaves):
        k = max(2, int(round(n / c))) if periodic else int(math.ceil(n / c)) + 2
        pts = r.rand(k + 1)
        if periodic:
            pts[-1] = pts[0]
            xs = np.linspace(0, n, k + 1)
        else:
            xs = np.arange(k + 1) * c
        # cosine interpolation keeps the ridge smooth
        idx = np.clip(np.searchsorted(xs, x, side="right") - 1, 0, k - 1)
        t = (x - xs[idx]) / (xs[idx + 1] - xs[idx])
        t = (1 - np.cos(t * math.pi)) / 2
        acc += (pts[idx] * (1 - t) + pts[idx + 1] * t) * amp
        total += amp
        amp *= 0.5
        c /= 2.0
    return acc / total


# ---------------------------------------------------------------------------
def paper(w, h, seed=1, base=PAPER, vignette=0.18, periodic_x=False):
    n1 = noise2d(w, h, 220, seed, 4, periodic_x)
    n2 = noise2d(w, h, 9, seed + 7, 2, periodic_x)
    # long paper fibres: stretched noise, cheap to compress unlike per-pixel grain
    fib = noise2d(w, h, 3, seed + 3, 1, periodic_x)
    shade = (n1 - 0.5) * 14 + (n2 - 0.5) * 6 + (fib - 0.5) * 4
    arr = np.zeros((h, w, 3), np.float32)
    for i in range(3):
        arr[:, :, i] = base[i] + shade * (1.0 if i < 2 else 1.2)
    if vignette > 0 and not periodic_x:
        yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
        d = np.sqrt(((xx - w / 2) / (w / 2)) ** 2 + ((yy - h / 2) / (h / 2)) ** 2) / math.sqrt(2)
        arr *= (1 - vignette * d[:, :, None] ** 2.2)[:, :, :]
    elif vignette > 0:
        yy = np.mgrid[0:h, 0:w][0].astype(np.float32)
        d = np.abs(yy - h / 2) / (h / 2)
        arr *= (1 - vignette * 0.6 * d[:, :, None] ** 2.5)
    arr = np.clip(arr, 0, 255).astype(np.uint8)
    a = np.full((h, w, 1), 255, np.uint8)
    return Image.fromarray(np.concatenate([arr, a], axis=2), "RGBA")


def wash(img, mask, color, alpha=1.0):
    """Composite a colour through a float mask (0..1, shape h,w) onto img."""
    h, w = mask.shape
    layer = np.zeros((h, w, 4), np.uint8)
    layer[:, :, 0] = color[0]
    layer[:, :, 1] = color[1]
    layer[:, :, 2] = color[2]
    layer[:, :, 3] = np.clip(mask * alpha * 255, 0, 255).astype(np.uint8)
    img.alpha_composite(Image.fromarray(layer, "RGBA"))
    return img


def mountains(img, base_y, amp, color, seed, cell=260, fade=260, alpha=0.85,
              periodic=False, texture=0.35, sharp=1.0):
    """One layer of misty mountains: dark at the ridge, fading down into mist."""
    w, h = img.size
    ridge = noise1d(w, cell, seed, 5, periodic)
    ridge = ridge ** sharp
    top = base_y - ridge * amp
    yy = np.arange(h, dtype=np.float32)[:, None]
    depth = yy - top[None, :]
    inside = depth >= 0
    m = np.where(inside, np.exp(-np.clip(depth, 0, None) / fade), 0.0)
    # soft edge on the ridge line
    edge = np.clip(depth / 2.5 + 1, 0, 1)
    m = m * edge
    tex = noise2d(w, h, 40, seed + 11, 3, periodic)
    m = m * (1 - texture + texture * tex * 1.6)
    # ink gathers along the ridge
    m = np.maximum(m, np.where(inside, np.exp(-np.clip(depth, 0, None) / 10) * 0.9, 0))
    wash(img, np.clip(m, 0, 1).astype(np.float32), color, alpha)
    return top


def mist(img, y0, y1, color=PAPER, alpha=0.8):
    w, h = img.size
    yy = np.arange(h, dtype=np.float32)[:, None]
    c = (y0 + y1) / 2
    half = (y1 - y0) / 2
    m = np.exp(-((yy - c) / (half * 0.6)) ** 2)
    m = np.repeat(m, w, axis=1)
    wash(img, m.astype(np.float32), color, alpha)


def stroke(draw, pts, w0, w1=None, color=INK, steps=None, jitter=0.0, seed=0):
    """Brush stroke along a polyline: stamped discs, width from w0 to w1."""
    if w1 is None:
        w1 = w0
    pts = [tuple(map(float, p)) for p in pts]
    segs = []
    total = 0.0
    for a, b in zip(pts, pts[1:]):
        d = math.hypot(b[0] - a[0], b[1] - a[1])
        segs.append((a, b, d))
        total += d
    if total == 0:
        return
    n = steps or max(2, int(total / max(0.6, min(w0, w1) * 0.25)))
    r = rng(seed)
    for i in range(n + 1):
        s = total * i / n
        for a, b, d in segs:
            if s <= d or (a, b, d) == segs[-1]:
                t = 0 if d == 0 else min(1, s / d)
                x = a[0] + (b[0] - a[0]) * t
                y = a[1] + (b[1] - a[1]) * t
                break
            s -= d
        f = i / n
        rad = (w0 + (w1 - w0) * f) / 2
        if jitter:
            rad *= 1 + (r.rand() - 0.5) * jitter
        if rad <= 0.2:
            continue
        draw.ellipse([x - rad, y - rad, x + rad, y + rad], fill=color)


def bezier(p0, p1, p2, n=24):
    out = []
    for i in range(n + 1):
        t = i / n
        x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0]
        y = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]
        out.append((x, y))
    return out


def leaf(draw, base, angle, length, width, color=INK):
    """A tapered bamboo leaf from base along angle (radians, image coords)."""
    bx, by = base
    dx, dy = math.cos(angle), math.sin(angle)
    nx, ny = -dy, dx
    pts = []
    for i in range(13):
        t = i / 12
        wv = width * math.sin(math.pi * min(1, t * 1.15)) * (1 - t * 0.6)
        pts.append((bx + dx * length * t + nx * wv / 2, by + dy * length * t + ny * wv / 2))
    for i in range(12, -1, -1):
        t = i / 12
        wv = width * math.sin(math.pi * min(1, t * 1.15)) * (1 - t * 0.6)
        pts.append((bx + dx * length * t - nx * wv / 2, by + dy * length * t - ny * wv / 2))
    draw.polygon(pts, fill=color)


def bamboo(img, x, y_bottom, height, thick, seed, color=INK, leaves=True, lean=0.0):
    d = ImageDraw.Draw(img)
    r = rng(seed)
    segs = max(3, int(height / (thick * 4.5)))
    seg_h = height / segs
    cx = x
    for i in range(segs):
        y0 = y_bottom - i * seg_h
        y1 = y0 - seg_h + thick * 0.25
        x1 = cx + lean * seg_h
        off = r.rand() * 30
        tone = tuple(int(min(255, c + off)) for c in color[:3]) + ((color[3],) if len(color) > 3 else (255,))
        stroke(d, [(cx, y0 - thick * 0.2), (x1, y1)], thick, thick * 0.92, tone)
        # node
        d.line([(x1 - thick * 0.7, y1), (x1 + thick * 0.7, y1)], fill=tone, width=max(1, int(thick * 0.25)))
        if leaves and i > segs * 0.3 and r.rand() < 0.75:
            side = -1 if r.rand() < 0.5 else 1
            twig = [(x1, y1), (x1 + side * thick * 4, y1 - thick * 3)]
            stroke(d, twig, thick * 0.22, thick * 0.12, tone)
            for k in range(r.randint(3, 6)):
                ang = math.radians(90 + side * (-70 + r.rand() * 50)) if side > 0 else math.radians(90 + 20 + r.rand() * 50)
                ang = (math.pi / 2 + side * (-1.1 + r.rand() * 0.9))
                leaf(d, twig[1], ang, thick * (4 + r.rand() * 3), thick * 0.9, tone)
        cx = x1
    return img


def pine(img, x, y_bottom, height, seed, color=INK, lean=0.3):
    """A gnarled pine: a curving dry-brush trunk with scaly bark, level boughs,
    and needle tufts drawn as fans of short strokes over a pale wash. Boughs
    are shortened to stay inside the picture, so a pine never ends in a cut."""
    r = rng(seed)
    col = tuple(color[:3])
    a = color[3] if len(color) > 3 else 255
    W, H = img.size
    margin = max(6.0, height * 0.03)
    if y_bottom - height * 0.97 < margin:  # the crown stays inside the picture's top too
        height = max(10.0, (y_bottom - margin) / 0.97)
        margin = max(6.0, height * 0.03)
    layer = new(W, H)
    d = ImageDraw.Draw(layer)
    trunk = []
    cx, cy = x, y_bottom
    n = 10
    for i in range(n + 1):
        trunk.append((cx, cy))
        t = i / n
        cy -= height * 0.88 / n
        cx += lean * height / n * (1.3 - t) + math.sin(t * 5 + seed) * height * 0.012
    # keep the crown inside the picture
    shift = 0.0
    top_x = trunk[-1][0]
    lim = height * 0.16 + margin
    if top_x < lim:
        shift = lim - top_x
    elif top_x > W - lim:
        shift = (W - lim) - top_x
    trunk = [(px + shift * (i / n) ** 1.5, py) for i, (px, py) in enumerate(trunk)]
    dark = col + (a,)
    mid = tuple(min(255, int(c + (255 - c) * 0.25)) for c in col) + (int(a * 0.8),)
    pale = tuple(min(255, int(c + (255 - c) * 0.55)) for c in col) + (int(a * 0.45),)
    # trunk: a mid-tone wash with both edges in dark dry brush, scaly bark between
    stroke(d, trunk, height * 0.07, height * 0.028, mid, jitter=0.2, seed=seed)
    for sgn in (-1, 1):
        edge = []
        for i, (px, py) in enumerate(trunk):
            wv = (height * 0.07 + (height * 0.028 - height * 0.07) * i / n) / 2
            edge.append((px + sgn * wv * 0.78, py))
        stroke(d, edge, height * 0.018, height * 0.008, dark, jitter=0.5, seed=seed + 3 + sgn)
    for i in range(1, n):
        bx, by = trunk[i]
        wv = (height * 0.07 + (height * 0.028 - height * 0.07) * i / n) / 2
        for k in range(3):
            ox = (r.rand() - 0.5) * wv * 1.1
            oy = (r.rand() - 0.5) * height * 0.06
            d.arc([bx + ox - wv * 0.45, by + oy - wv * 0.3, bx + ox + wv * 0.45, by + oy + wv * 0.3], 200, 340,
                  fill=dark, width=max(1, int(height * 0.006)))
    tufts = []
    side = 1 if seed % 2 else -1
    for i in range(4, n + 1):
        if r.rand() < 0.25 and i < n:
            continue
        bx, by = trunk[i]
        side = -side if r.rand() < 0.75 else side
        length = height * (0.36 - (i - 4) * 0.03) * (0.7 + r.rand() * 0.5)
        room = (W - margin - bx) if side > 0 else (bx - margin)
        rad = height * 0.085
        if room - rad < length:
            if room - rad > height * 0.08:
                length = room - rad
            else:
                side = -side
                room = (W - margin - bx) if side > 0 else (bx - margin)
                length = min(length, room - rad)
        if length < height * 0.06:
            continue
        rise = height * (r.rand() * 0.06)
        end = (bx + side * length, by - rise)
        mid_pt = (bx + side * length * 0.5, by - rise * 1.6 - height * 0.015)
        stroke(d, bezier((bx, by), mid_pt, end, 14), height * 0.024, height * 0.008, dark, jitter=0.2, seed=seed + i)
        tufts.append((end, rad * (0.8 + r.rand() * 0.4)))
        if length > height * 0.16:
            tm = 0.55 + r.rand() * 0.15
            p2 = bezier((bx, by), mid_pt, end, 14)[int(tm * 14)]
            tufts.append(((p2[0], p2[1] - height * 0.01), rad * 0.75))
    tx, ty = trunk[-1]
    tufts.append(((tx, ty - height * 0.02), height * 0.1))
    tufts.append(((tx - height * 0.09, ty + height * 0.03), height * 0.075))
    tufts.append(((tx + height * 0.09, ty + height * 0.035), height * 0.075))
    # a pale wash gives the needle clouds their body, then the needles in ink
    wash_l = new(W, H)
    wd = ImageDraw.Draw(wash_l)
    for (px, py), rr in tufts:
        px = min(max(px, rr + margin), W - rr - margin)
        wd.ellipse([px - rr * 1.15, py - rr * 0.55, px + rr * 1.15, py + rr * 0.35], fill=pale)
    layer.alpha_composite(blur(wash_l, max(1, height * 0.025)), (0, 0))
    d = ImageDraw.Draw(layer)
    nw = max(1, int(round(height * 0.0055)))
    for (px, py), rr in tufts:
        px = min(max(px, rr + margin), W - rr - margin)
        for row in range(3):  # each tuft two or three overlapping wheels of needles
            ox = px + (row - 1) * rr * 0.6 + (r.rand() - 0.5) * rr * 0.2
            oy = py + (0.12 if row != 1 else -0.12) * rr
            k = 30
            for j in range(k):
                ang = math.pi * (1.0 + 1.0 * j / (k - 1)) + (r.rand() - 0.5) * 0.1
                ln = rr * (0.5 + r.rand() * 0.3) * (0.8 if row != 1 else 1.0)
                ex, ey = ox + math.cos(ang) * ln, oy + math.sin(ang) * ln * 0.75
                d.line([(ox, oy), (ex, ey)], fill=dark if row == 1 else mid, width=nw)
    layer = rough_alpha(layer, seed, 0.15, 4)
    img.alpha_composite(layer)
    return img


def soft_border(img, width, top=True, bottom=True, sides=True):
    """Fade the alpha to nothing over `width` pixels at the picture's edges."""
    w, h = img.size
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    f = np.ones((h, w), np.float32)
    if sides:
        f *= np.clip(np.minimum(xx, w - 1 - xx) / width, 0, 1)
    if top:
        f *= np.clip(yy / width, 0, 1)
    if bottom:
        f *= np.clip((h - 1 - yy) / width, 0, 1)
    a = np.asarray(img).astype(np.float32)
    a[:, :, 3] *= f ** 1.5
    return Image.fromarray(a.astype(np.uint8), "RGBA")


def blur(img, r):
    return img.filter(ImageFilter.GaussianBlur(r))


def text_layer(w, h, s, size, color=INK, xy=None, anchor="mm", stroke_w=0, stroke_fill=None, spacing=0,
               vertical=False):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    f = font(size)
    if xy is None:
        xy = (w / 2, h / 2)
    if vertical:
        n = len(s)
        step = size + spacing
        y0 = xy[1] - step * (n - 1) / 2
        for i, ch in enumerate(s):
            d.text((xy[0], y0 + i * step), ch, font=f, fill=color, anchor="mm",
                   stroke_width=stroke_w, stroke_fill=stroke_fill)
    else:
        if spacing:
            n = len(s)
            step = size + spacing
            x0 = xy[0] - step * (n - 1) / 2
            for i, ch in enumerate(s):
                d.text((x0 + i * step, xy[1]), ch, font=f, fill=color, anchor="mm",
                       stroke_width=stroke_w, stroke_fill=stroke_fill)
        else:
            d.text(xy, s, font=f, fill=color, anchor=anchor, stroke_width=stroke_w, stroke_fill=stroke_fill)
    return im


def rough_alpha(img, seed, amount=0.25, cell=6):
    """Eat into the alpha a little, like ink on rough paper."""
    w, h = img.size
    n = noise2d(w, h, cell, seed, 2)
    a = np.asarray(img).astype(np.float32)
    a[:, :, 3] *= np.clip(1 - amount + amount * 2 * n, 0, 1)
    return Image.fromarray(a.astype(np.uint8), "RGBA")


def seal(size, chars, seed=5, color=VERMILION):
    """Vermilion seal: carved white characters on red, rough edges."""
    ss = 4
    S = size * ss
    im = new(S, S)
    d = ImageDraw.Draw(im)
    m = S * 0.04
    d.rounded_rectangle([m, m, S - m, S - m], radius=S * 0.06, fill=color + (255,))
    # characters in columns right to left, two per column
    cols = [chars[i:i + 2] for i in range(0, len(chars), 2)]
    ncol = len(cols)
    fs = (S - 2 * m) * (0.46 if len(chars) > 1 else 0.8)
    cw = (S - 2 * m) / ncol
    f = font(fs)
    cut = new(S, S)
    cd = ImageDraw.Draw(cut)
    for ci, col in enumerate(cols):
        cx = S - m - cw * (ci + 0.5)
        rows = len(col)
        for ri, ch in enumerate(col):
            cy = m + (S - 2 * m) * (ri + 0.5) / rows
            cd.text((cx, cy), ch, font=f, fill=(255, 255, 255, 255), anchor="mm",
                    stroke_width=int(fs * 0.02), stroke_fill=(255, 255, 255, 255))
    # carve: where the characters are, clear the red
    a = np.asarray(im).astype(np.float32)
    c = np.asarray(cut)[:, :, 3].astype(np.float32) / 255
    a[:, :, 3] *= (1 - c)
    im = Image.fromarray(a.astype(np.uint8), "RGBA")
    # a thin inner frame line stays red; break up edges
    im = rough_alpha(im, seed, 0.35, 10)
    return down(im, size, size)


def radial(w, h, cx, cy, r0, r1):
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt((xx - cx) ** 2 + (yy - cy) ** 2)
    return np.clip((r1 - d) / max(1e-6, r1 - r0), 0, 1)


def glow(w, h, color, cx=None, cy=None, r0=0, r1=None, alpha=1.0, power=1.5):
    cx = w / 2 if cx is None else cx
    cy = h / 2 if cy is None else cy
    r1 = min(w, h) / 2 if r1 is None else r1
    m = radial(w, h, cx, cy, r0, r1) ** power
    im = new(w, h)
    return wash(im, m.astype(np.float32), color, alpha)


def outline(img, width, color):
    """Add an outline around the opaque shape of img (for figures)."""
    a = img.split()[3]
    big = a.filter(ImageFilter.MaxFilter(width * 2 + 1))
    o = Image.new("RGBA", img.size, color + (0,))
    o.putalpha(big)
    o.alpha_composite(img)
    return o


def _max3(a, n=1):
    for _ in range(n):
        p = np.pad(a, 1, mode="edge")
        a = np.maximum.reduce([p[dy:dy + a.shape[0], dx:dx + a.shape[1]] for dy in range(3) for dx in range(3)])
    return a


def _min3(a, n=1):
    for _ in range(n):
        p = np.pad(a, 1, mode="edge")
        a = np.minimum.reduce([p[dy:dy + a.shape[0], dx:dx + a.shape[1]] for dy in range(3) for dx in range(3)])
    return a


def fblur(a, r):
    """A float array blurred by three box passes of radius about r (near a Gaussian)."""
    r = max(1, int(round(r)))
    out = a.astype(np.float32)
    for axis in (0, 1):
        for _ in range(3):
            p = np.pad(out, [(r + 1, r) if ax == axis else (0, 0) for ax in range(out.ndim)], mode="edge")
            c = np.cumsum(p, axis=axis, dtype=np.float64)
            n = out.shape[axis]
            hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
            lo = np.take(c, np.arange(0, n), axis=axis)
            out = ((hi - lo) / (2 * r + 1)).astype(np.float32)
    return out


def inkify(img, seed, fade=0.42, wobble=2.0, line_w=3, grain=True, lift_at=0.34):
    """Turns a drawing of flat fills and dark lines into brushwork on paper:
    the fills become a light, uneven wash over the paper (thinned toward the
    paper's tone, pooling at their rims, the paper's grain showing through),
    the dark lines swell in places and break in others, running dry in
    streaks, and every edge wavers a little as a hand's would. `line_w` is
    about the drawing's line width in pixels (it sets how far a line may
    swell and what counts as a thin line that may break)."""
    w, h = img.size
    a = np.asarray(img).astype(np.float32)
    if wobble:
        yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
        cell = max(8, int(line_w * 24))
        dx = (noise2d(w, h, cell, seed + 31, 2) - 0.5) * 2 * wobble
        dy = (noise2d(w, h, cell, seed + 37, 2) - 0.5) * 2 * wobble
        xi = np.clip(np.round(xx + dx), 0, w - 1).astype(int)
        yi = np.clip(np.round(yy + dy), 0, h - 1).astype(int)
        a = a[yi, xi]
    rgb = a[:, :, :3]
    al = a[:, :, 3] / 255
    lum = rgb[:, :, 0] * 0.3 + rgb[:, :, 1] * 0.59 + rgb[:, :, 2] * 0.11
    line = np.clip((95 - lum) / 45, 0, 1) * (al > 0.3)
    # masses of ink (a roof, black hair, a dark robe) are wider than a line: an
    # opening of the line mask finds them; they are washed, not broken
    lw = max(1, line_w)
    mass = _max3(_min3(line, lw), lw) * line
    thinl = np.clip(line - mass, 0, 1)
    # the fill under a thin line, for where the line breaks: the mean of the fills around it
    k = max(2.0, line_w * 1.5)
    wgt = (1 - thinl) * al
    num = fblur(rgb * wgt[:, :, None], k)
    den = fblur(wgt, k)[:, :, None]
    under = np.where(den > 0.05, num / np.maximum(den, 1e-3), rgb * 0.4 + np.array(PAPER, np.float32) * 0.6)
    fill = rgb * (1 - thinl[:, :, None]) + under * thinl[:, :, None]
    # colour as a light wash: greyer, thinned toward the paper
    paper_c = np.array(PAPER, np.float32)
    grey = (fill[:, :, 0] * 0.3 + fill[:, :, 1] * 0.59 + fill[:, :, 2] * 0.11)[:, :, None]
    fill = fill * 0.8 + grey * 0.2
    fill = paper_c + (fill - paper_c) * (1 - fade * (1 - 0.45 * mass[:, :, None]))
    # the wash is uneven: broad blotches, granulation, darker where it pools at a rim
    blot = noise2d(w, h, max(24, (w + h) // 10), seed + 3, 3)
    gran = noise2d(w, h, max(6, line_w * 4), seed + 5, 2)
    hard = (al > 0.5).astype(np.float32)
    rim = 1 - fblur(hard, line_w * 3)
    pool = np.clip(rim * 2, 0, 1) * hard
    f = 0.72 + 0.5 * blot + 0.16 * (gran - 0.5) - 0.2 * pool
    fill = paper_c + (fill - paper_c) * f[:, :, None] - 8 * pool[:, :, None]
    if grain:  # the landscapes' paper: broad shade, fine tooth, long fibres
        g = (noise2d(w, h, 9, seed + 7, 2) - 0.5) * 6 + (noise2d(w, h, 3, seed + 9, 1) - 0.5) * 5
        fill = fill + g[:, :, None]
    # the lines: swell where the brush pressed, break where it lifted, streak where it ran dry
    line = thinl
    thin = thinl
    press = noise2d(w, h, max(12, line_w * 8), seed + 11, 3)
    swell = _max3(line, max(1, line_w)) * np.clip((press - 0.52) * 4, 0, 1)
    lift = np.clip((lift_at - press) * 8, 0, 1)              # the brush lifts: a gap
    streak = noise2d(w, h, max(2, line_w), seed + 13, 1)
    dry = np.clip((streak - 0.6) * 4, 0, 1) * np.clip((noise2d(w, h, max(16, line_w * 16), seed + 17, 2) - 0.45) * 4, 0, 1)
    ln = np.maximum(line, swell)
    ln = ln * (1 - thin * lift) * (1 - 0.55 * dry)
    ink_c = np.array(INK, np.float32) + (rgb - np.array(INK, np.float32)) * 0.25  # a line keeps a trace of its colour
    out = fill * (1 - ln[:, :, None]) + ink_c * ln[:, :, None]
    alpha = np.maximum(al, swell * (al > 0.01)) * 255
    res = np.concatenate([np.clip(out, 0, 255), alpha[:, :, None]], axis=2).astype(np.uint8)
    return Image.fromarray(res, "RGBA")


# ---------------------------------------------------------------------------
# the brush: one stroke as a hand lays it
def resample(pts, step):
    """Points every `step` pixels along a polyline (its ends kept)."""
    pts = [(float(x), float(y)) for x, y in pts]
    out = [pts[0]]
    carry = 0.0
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        d = math.hypot(x1 - x0, y1 - y0)
        if d == 0:
            continue
        s = step - carry
        while s <= d:
            out.append((x0 + (x1 - x0) * s / d, y0 + (y1 - y0) * s / d))
            s += step
        carry = d - (s - step)
    if math.hypot(out[-1][0] - pts[-1][0], out[-1][1] - pts[-1][1]) > step * 0.3:
        out.append(pts[-1])
    return out


def _normals(p):
    """Unit normals of a point array (n, 2) by central differences."""
    t = np.zeros_like(p)
    t[1:-1] = p[2:] - p[:-2]
    t[0] = p[1] - p[0]
    t[-1] = p[-1] - p[-2]
    ln = np.maximum(np.hypot(t[:, 0], t[:, 1]), 1e-6)
    return np.stack([-t[:, 1] / ln, t[:, 0] / ln], axis=1)


def _stretch(v):
    lo, hi = v.min(), v.max()
    return (v - lo) / max(1e-6, hi - lo)


def brush(draw, pts, width, color=INK, seed=0, dry=0.5, press=0.5, wobble=None, end=None):
    """One brush stroke along a polyline. The tip lands and presses (ink pools
    in a darker knob at the start), the weight swells and thins as the hand's
    pressure changes, the line wavers a little, and toward the end the brush
    either presses again or lifts and runs dry, its bristles parting into
    streaks of flying white. `end` is "press" or "lift" (chosen by the seed
    when None); `dry` is how much of the stroke may run dry."""
    col = tuple(color[:3])
    a = color[3] if len(color) > 3 else 255
    r = rng(seed)
    step = max(0.8, width * 0.3)
    P = np.array(resample(pts, step), np.float64)
    n = len(P)
    if n < 2 or width <= 0.3:
        return
    if end is None:
        end = "lift" if r.rand() < 0.6 else "press"
    N = _normals(P)
    wob = width * 0.22 if wobble is None else wobble
    if wob and n > 3:
        P = P + N * ((noise1d(n, max(4.0, n / 2.5), seed + 1, 2) - 0.5) * 2 * wob)[:, None]
        N = _normals(P)
    t = np.linspace(0, 1, n)
    L = (n - 1) * step
    head = min(0.25, width * 1.2 / max(L, 1e-6))  # the knob is about a brush-width long
    prof = 0.62 + 0.38 * np.clip(t / max(head, 1e-6), 0, 1) ** 0.5
    prof += 0.22 * np.exp(-((t - head * 0.4) / max(head * 0.6, 1e-3)) ** 2)
    if end == "lift":
        prof *= 1 - 0.62 * np.clip((t - 0.62) / 0.38, 0, 1) ** 1.6
    else:
        prof *= 1 + 0.16 * np.exp(-((t - 1 + head * 0.4) / max(head * 0.6, 1e-3)) ** 2)
    prof *= 1 + press * (_stretch(noise1d(n, max(6.0, n / 2.0), seed + 2, 2)) - 0.5)
    hw = np.maximum(0.2, width * prof / 2)
    # the stroke is laid on a mask of its own, then composited: its pale
    # tail and parted bristles let what is beneath show through
    pad = int(width * 2 + wob * 2 + 4)
    x0, y0 = int(math.floor(P[:, 0].min())) - pad, int(math.floor(P[:, 1].min())) - pad
    x1, y1 = int(math.ceil(P[:, 0].max())) + pad, int(math.ceil(P[:, 1].max())) + pad
    mask = Image.new("L", (x1 - x0, y1 - y0), 0)
    md = ImageDraw.Draw(mask)
    Q = P - np.array([x0, y0], np.float64)
    # bristles across the stroke; where one runs dry it leaves the paper showing
    B = max(3, min(9, int(width / 1.4)))
    dry_from = 1 - dry * (0.55 if end == "lift" else 0.3)
    ramp = np.clip((t - dry_from) / max(1e-3, 1 - dry_from), 0, 1)
    for j in range(B):
        u0, u1 = -1 + 2 * j / B, -1 + 2 * (j + 1) / B
        edge = abs((u0 + u1) / 2)  # the outer bristles part first
        wet = _stretch(noise1d(n, max(3.0, width * 1.2 / step), seed + 10 + j, 2))
        thresh = ramp * (0.35 + 0.5 * edge) + dry * 0.1 * np.clip(edge - 0.5, 0, 1)
        on = wet > thresh
        if j in (0, B - 1):  # the edges fray a little all along a dry stroke
            on &= _stretch(noise1d(n, max(2.0, width / step), seed + 40 + j, 1)) > dry * 0.3
        k = 0
        while k < n:
            if not on[k]:
                k += 1
                continue
            e = k
            while e + 1 < n and on[e + 1]:
                e += 1
            # the run in short pieces, each a little paler as the brush empties
            for c0 in range(k, e, 6):
                s = slice(c0, min(e, c0 + 6) + 1)
                left = Q[s] + N[s] * (hw[s] * u0)[:, None]
                right = Q[s] + N[s] * (hw[s] * u1)[:, None]
                poly = [tuple(p) for p in left] + [tuple(p) for p in right[::-1]]
                md.polygon(poly, fill=int(255 * (1 - 0.35 * dry * t[c0] - 0.1 * edge)))
            k = e + 1
    img = draw._image if isinstance(draw, ImageDraw.ImageDraw) else draw
    layer = Image.new("RGBA", mask.size, col + (0,))
    layer.putalpha(mask.point(lambda v: v * a // 255))
    img.alpha_composite(layer, (x0, y0)) if x0 >= 0 and y0 >= 0 else _composite_at(img, layer, x0, y0)
    # ink pools where the tip landed, and where it pressed again at the end
    pool = Image.new("L", mask.size, 0)
    pd = ImageDraw.Draw(pool)
    for i, f in [(0, 1.0)] + ([(n - 1, 0.9)] if end == "press" else []):
        x, y = Q[i]
        rr = hw[i] * f
        pd.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255)
    layer = Image.new("RGBA", mask.size, tuple(int(c * 0.8) for c in col) + (0,))
    layer.putalpha(blur(pool, max(0.5, width * 0.12)).point(lambda v: v * a // 320))
    img.alpha_composite(layer, (x0, y0)) if x0 >= 0 and y0 >= 0 else _composite_at(img, layer, x0, y0)


def _composite_at(img, layer, x, y):
    """alpha_composite at a position that may lie off the image's top or left."""
    cx, cy = max(0, -x), max(0, -y)
    if cx >= layer.width or cy >= layer.height:
        return
    img.alpha_composite(layer.crop((cx, cy, layer.width, layer.height)), (x + cx, y + cy))


def brush_path(draw, pts, width, color, r, closed=False, dry=0.5, corner=40, max_len=None, lift=0.0):
    """A path laid as a few brush strokes, as a hand draws a contour: a new
    stroke at each sharp corner and along long runs, each ending a little past
    the corner; with `lift`, a share of the joins left as small gaps."""
    pts = [(float(x), float(y)) for x, y in pts]
    if closed:
        pts = pts + [pts[0]]
    if len(pts) < 2:
        return
    pieces, cur = [], [pts[0]]
    for i in range(1, len(pts)):
        cur.append(pts[i])
        if i < len(pts) - 1:
            ax, ay = pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1]
            bx, by = pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1]
            la, lb = math.hypot(ax, ay), math.hypot(bx, by)
            if la > 0 and lb > 0:
                c = (ax * bx + ay * by) / (la * lb)
                if c < math.cos(math.radians(corner)):
                    pieces.append(cur)
                    cur = [pts[i]]
    pieces.append(cur)
    max_len = max_len or width * 45
    for piece in pieces:
        seg = resample(piece, max(1.0, width * 0.5))
        if len(seg) < 2:
            continue
        total = (len(seg) - 1) * max(1.0, width * 0.5)
        parts = max(1, int(round(total / max_len)))
        cuts = sorted(set([0, len(seg) - 1] + [int(len(seg) * (k + 0.3 * (r.rand() - 0.5)) / parts)
                                                for k in range(1, parts)]))
        for c0, c1 in zip(cuts, cuts[1:]):
            s = seg[max(0, c0 - 1):c1 + 1]
            if lift and r.rand() < lift and len(s) > 6:
                s = s[2:]
            if len(s) < 2:
                continue
            # a little past the corner, the way a quick hand overshoots
            (x0, y0), (x1, y1) = s[0], s[1]
            d = math.hypot(x1 - x0, y1 - y0) or 1
            o = width * 0.5 * r.rand()
            s = [(x0 - (x1 - x0) / d * o, y0 - (y1 - y0) / d * o)] + s[1:]
            brush(draw, s, width * (0.8 + 0.4 * r.rand()), color, seed=int(r.randint(1 << 30)), dry=dry)


def _box(xy):
    if len(xy) == 2:
        (x0, y0), (x1, y1) = xy
    else:
        x0, y0, x1, y1 = xy
    return min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1)


def _arc_pts(box, start, end, n=None):
    x0, y0, x1, y1 = _box(box)
    cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
    if end < start:
        end += 360
    n = n or max(8, int((end - start) / 6))
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / n)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / n))) for i in range(n + 1)]


class BrushDraw:
    """ImageDraw for built things in the landscapes' hand: fills as drawn, but
    every outline and line of some weight laid as brush strokes (brush_path).
    Anything else passes through to ImageDraw."""

    def __init__(self, im, seed, dry=0.45, lift=0.1):
        self.d = ImageDraw.Draw(im)
        self.r = rng(seed)
        self.dry = dry
        self.lift = lift

    def __getattr__(self, name):
        return getattr(self.d, name)

    def _path(self, pts, width, color, closed):
        brush_path(self.d, pts, width, color, self.r, closed=closed, dry=self.dry, lift=self.lift)

    def line(self, xy, fill=None, width=0, joint=None):
        pts = list(xy)
        if pts and not isinstance(pts[0], (tuple, list)):
            pts = list(zip(pts[0::2], pts[1::2]))
        if width < 2 or fill is None:
            return self.d.line(xy, fill=fill, width=width, joint=joint)
        self._path(pts, width, fill, False)

    def rectangle(self, xy, fill=None, outline=None, width=1):
        x0, y0, x1, y1 = _box(xy)
        self.d.rectangle([x0, y0, x1, y1], fill=fill)
        if outline is not None:
            self._path([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], max(width, 3), outline, True)

    def polygon(self, xy, fill=None, outline=None, width=1):
        pts = [tuple(p) for p in xy]
        self.d.polygon(pts, fill=fill)
        if outline is not None:
            self._path(pts, max(width, 3), outline, True)

    def ellipse(self, xy, fill=None, outline=None, width=1):
        self.d.ellipse(xy, fill=fill)
        if outline is not None:
            s = self.r.rand() * 360
            self._path(_arc_pts(xy, s, s + 360), max(width, 3), outline, False)

    def chord(self, xy, start, end, fill=None, outline=None, width=1):
        self.d.chord(xy, start, end, fill=fill)
        if outline is not None:
            arc = _arc_pts(xy, start, end)
            self._path(arc + [arc[0]], max(width, 3), outline, False)

    def arc(self, xy, start, end, fill=None, width=1):
        if width < 2:
            return self.d.arc(xy, start, end, fill=fill, width=width)
        self._path(_arc_pts(xy, start, end), width, fill, False)
