"""One-shot effect rigs: pictures and clips. Each rig has one clip of its own name."""
import math

import numpy as np
from PIL import ImageDraw

import ink
from ink import INK, new, save, down, stroke
from figures import K

PX = 1.5  # picture pixels per rig unit


def _img(size_u, ss=2):
    S = int(size_u * PX * ss)
    return new(S, S), S


def _fin(im, size_u):
    S = int(size_u * PX)
    return down(im, S, S)


def spark(size_u, color, core=(255, 255, 255)):
    im, S = _img(size_u)
    im.alpha_composite(ink.glow(S, S, color, r1=S * 0.35, alpha=0.8, power=1.4))
    d = ImageDraw.Draw(im)
    for k in range(8):  # an ink edge under the rays keeps them readable on pale stone
        a = k * math.pi / 4 + 0.2
        L = S * (0.43 if k % 2 == 0 else 0.3)  # the tips stay inside the picture
        tip = (S / 2 + math.cos(a) * (L + S * 0.015), S / 2 + math.sin(a) * (L + S * 0.015))
        stroke(d, [(S / 2, S / 2), tip], S * 0.1, S * 0.02, INK + (200,))
    for k in range(8):
        a = k * math.pi / 4 + 0.2
        L = S * (0.43 if k % 2 == 0 else 0.3)
        tip = (S / 2 + math.cos(a) * L, S / 2 + math.sin(a) * L)
        stroke(d, [(S / 2, S / 2), tip], S * 0.07, S * 0.01, color + (255,))
        stroke(d, [(S / 2, S / 2), (S / 2 + math.cos(a) * L * 0.6, S / 2 + math.sin(a) * L * 0.6)], S * 0.03,
               S * 0.005, core + (255,))
    d.ellipse([S * 0.42, S * 0.42, S * 0.58, S * 0.58], fill=core + (255,))
    return _fin(im, size_u)


def ring(size_u, color, width=0.06, soft=True):
    im, S = _img(size_u)
    d = ImageDraw.Draw(im)
    w = S * width
    d.ellipse([w, w, S - w, S - w], outline=color + (255,), width=int(w))
    if soft:
        im = ink.blur(im, w * 0.35)
        d = ImageDraw.Draw(im)
        d.ellipse([w * 1.3, w * 1.3, S - w * 1.3, S - w * 1.3], outline=(255, 255, 255, 200), width=max(1, int(w * 0.3)))
    return _fin(im, size_u)


def ink_splash(size_u, seed):
    im, S = _img(size_u)
    r = ink.rng(seed)
    d = ImageDraw.Draw(im)
    # a main blot with ragged lobes
    pts = []
    n = 28
    for k in range(n):
        a = k * 2 * math.pi / n
        rad = S * (0.22 + r.rand() * 0.12 + (0.1 if k % 5 == 0 else 0))
        pts.append((S / 2 + math.cos(a) * rad, S / 2 + math.sin(a) * rad))
    d.polygon(pts, fill=INK + (245,))
    for k in range(12):
        a = r.rand() * 2 * math.pi
        L = S * (0.3 + r.rand() * 0.16)
        stroke(d, [(S / 2 + math.cos(a) * S * 0.2, S / 2 + math.sin(a) * S * 0.2),
                   (S / 2 + math.cos(a) * L, S / 2 + math.sin(a) * L)], S * 0.05, S * 0.01, INK + (240,))
        x, y = S / 2 + math.cos(a) * (L + S * 0.04), S / 2 + math.sin(a) * (L + S * 0.04)
        rr = S * (0.012 + r.rand() * 0.02)
        d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=INK + (240,))
    im = ink.rough_alpha(im, seed, 0.1, 10)
    return _fin(im, size_u)


def droplets(size_u, seed):
    im, S = _img(size_u)
    r = ink.rng(seed)
    d = ImageDraw.Draw(im)
    for k in range(22):
        a = r.rand() * 2 * math.pi
        L = S * (0.28 + r.rand() * 0.16)  # every drop lands inside the picture
        x, y = S / 2 + math.cos(a) * L, S / 2 + math.sin(a) * L
        rr = S * (0.01 + r.rand() * 0.025)
        d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=INK + (230,))
    return _fin(im, size_u)


def blast(size_u, color):
    im, S = _img(size_u)
    im.alpha_composite(ink.glow(S, S, color, r0=S * 0.05, r1=S * 0.5, alpha=0.9, power=0.9))
    im.alpha_composite(ink.glow(S, S, (255, 250, 230), r1=S * 0.22, alpha=1.0, power=1.2))
    return _fin(im, size_u)


def rays(size_u, color):
    im, S = _img(size_u, 1)
    d = ImageDraw.Draw(im)
    for k in range(16):
        a = k * math.pi / 8
        L = S * (0.44 if k % 2 == 0 else 0.32)
        w = 0.09
        p = [(S / 2, S / 2), (S / 2 + math.cos(a - w) * L, S / 2 + math.sin(a - w) * L),
             (S / 2 + math.cos(a + w) * L, S / 2 + math.sin(a + w) * L)]
        d.polygon(p, fill=color + (200,))
    im = ink.blur(im, S * 0.014)
    # each ray thins out toward its tip and is gone before the picture's edge
    a = np.asarray(im).astype(np.float32)
    a[:, :, 3] *= ink.radial(S, S, S / 2, S / 2, 0, S * 0.46) ** 1.3
    im = ink.Image.fromarray(a.astype(np.uint8), "RGBA")
    im.alpha_composite(ink.glow(S, S, (255, 255, 255), r1=S * 0.3, alpha=1.0, power=1.1))
    return _fin(im, size_u)


def plus(size_u, color):
    im, S = _img(size_u, 4)
    d = ImageDraw.Draw(im)
    im.alpha_composite(ink.glow(S, S, color, r1=S * 0.5, alpha=0.6))
    w = S * 0.14
    d.rounded_rectangle([S / 2 - w, S * 0.14, S / 2 + w, S * 0.86], w * 0.6, fill=color + (255,),
                        outline=(255, 255, 255, 255), width=int(w * 0.35))
    d.rounded_rectangle([S * 0.14, S / 2 - w, S * 0.86, S / 2 + w], w * 0.6, fill=color + (255,),
                        outline=(255, 255, 255, 255), width=int(w * 0.35))
    d.rectangle([S / 2 - w * 0.8, S / 2 - w * 0.8, S / 2 + w * 0.8, S / 2 + w * 0.8], fill=color + (255,))
    return _fin(im, size_u)


def talisman(size_u):
    im, S = _img(size_u)
    im.alpha_composite(ink.glow(S, S, (255, 220, 120), r0=S * 0.3, r1=S * 0.5, alpha=0.8, power=0.8))
    d = ImageDraw.Draw(im)
    d.ellipse([S * 0.08, S * 0.08, S * 0.92, S * 0.92], outline=(255, 226, 130, 255), width=int(S * 0.03))
    d.ellipse([S * 0.16, S * 0.16, S * 0.84, S * 0.84], outline=(255, 240, 190, 200), width=int(S * 0.012))
    f = ink.font(S * 0.09)
    for k, ch in enumerate("乾坤震巽坎離艮兌"):
        a = k * math.pi / 4 - math.pi / 2
        d.text((S / 2 + math.cos(a) * S * 0.37, S / 2 + math.sin(a) * S * 0.37), ch, font=f,
               fill=(255, 236, 170, 255), anchor="mm")
    return _fin(im, size_u)


def rig(name, unit, parts, duration, tracks, units):
    """An effect rig. Each part's rest size is a speck and its keys scale it to
    its picture size, so an effect object shows nothing until its clip plays."""
    size = {n: s for n, pic, s, dep in parts}
    assert set(tracks) == set(size), name
    scaled = {p: [k[:4] + [round(k[4] * size[p], 3), round(k[5] * size[p], 3)] + k[6:] for k in keys]
              for p, keys in tracks.items()}
    return dict(name=name, unit=unit, height=None, units=units,
                parts=[dict(name=n, picture="rig/efx/" + pic, parent="", pos=[0, 0], pivot=[0.5, 0.5],
                            size=[1, 1], rot=0, depth=dep) for n, pic, s, dep in parts],
                clips=[dict(name=name, duration=duration, repeat=1,
                            tracks=[dict(part=p, keys=k) for p, k in scaled.items()])])


def effects(root):
    # pictures (rig units: 100 per scene unit in battle; 1 per pixel on the map)
    save(spark(100, (255, 176, 48)), root, "rig/efx/spark")
    save(ring(120, (255, 240, 200), 0.05), root, "rig/efx/hit_ring")
    save(ink_splash(140, 201), root, "rig/efx/ink_splash")
    save(droplets(170, 202), root, "rig/efx/ink_drops")
    save(ring(300, (255, 170, 60), 0.08), root, "rig/efx/blast_ring")
    save(blast(220, (255, 150, 50)), root, "rig/efx/blast_core")
    save(talisman(300), root, "rig/efx/talisman_ring")
    save(blast(220, (255, 220, 120)), root, "rig/efx/gold_core")
    save(rays(520 / 1.5, (255, 236, 170)), root, "rig/efx/flash_rays")
    save(blast(420 / 1.5, (255, 250, 220)), root, "rig/efx/flash_glow")
    save(ink.glow(int(160 * PX), int(160 * PX), (120, 255, 170), r1=160 * PX * 0.5, alpha=0.8, power=1.2), root,
         "rig/efx/heal_glow")
    save(plus(36, (60, 220, 120)), root, "rig/efx/heal_plus")

    battle = "scene units: 100 rig units each"
    out = []
    out.append(rig("hit_efx", 100, [("ring", "hit_ring", 120, 1), ("spark", "spark", 100, 2)], 0.3, {
        "spark": [K(0, sx=0.3, sy=0.3), K(0.08, sx=1.2, sy=1.2, rot=20), K(0.3, sx=1.4, sy=1.4, rot=35, alpha=0)],
        "ring": [K(0, sx=0.2, sy=0.2, alpha=0.9), K(0.3, sx=1.5, sy=1.5, alpha=0)],
    }, battle))
    out.append(rig("dead_efx", 100, [("drops", "ink_drops", 170, 1), ("splash", "ink_splash", 140, 2)], 0.5, {
        "splash": [K(0, sx=0.3, sy=0.3), K(0.1, sx=1.0, sy=1.0, rot=8), K(0.3, sx=1.1, sy=1.1, rot=10),
                   K(0.5, sx=1.2, sy=1.2, rot=12, alpha=0)],
        "drops": [K(0, sx=0.4, sy=0.4), K(0.14, sx=1.1, sy=1.1), K(0.5, sx=1.4, sy=1.4, alpha=0)],
    }, battle))
    out.append(rig("bomb_efx", 100, [("core", "blast_core", 220, 1), ("ring", "blast_ring", 300, 2)], 0.5, {
        "core": [K(0, sx=0.3, sy=0.3), K(0.12, sx=1.0, sy=1.0), K(0.5, sx=1.1, sy=1.1, alpha=0)],
        "ring": [K(0, sx=0.15, sy=0.15), K(0.3, sx=1.0, sy=1.0, alpha=0.8), K(0.5, sx=1.1, sy=1.1, alpha=0)],
    }, battle))
    out.append(rig("item_efx0", 100, [("core", "gold_core", 220, 1), ("ring", "talisman_ring", 300, 2)], 0.6, {
        "core": [K(0, sx=0.3, sy=0.3), K(0.15, sx=1.1, sy=1.1), K(0.6, sx=1.2, sy=1.2, alpha=0)],
        "ring": [K(0, sx=0.2, sy=0.2), K(0.35, sx=1.0, sy=1.0, rot=-40), K(0.6, sx=1.1, sy=1.1, rot=-60, alpha=0)],
    }, battle))
    out.append(rig("efx_flash", 1, [("glow", "flash_glow", 420, 1), ("rays", "flash_rays", 520, 2)], 0.6, {
        "glow": [K(0, sx=0.3, sy=0.3, alpha=0), K(0.15, sx=1.0, sy=1.0), K(0.4, sx=1.2, sy=1.2),
                 K(0.6, sx=1.4, sy=1.4, alpha=0)],
        "rays": [K(0, sx=0.2, sy=0.2, alpha=0), K(0.15, sx=0.9, sy=0.9, rot=10), K(0.4, sx=1.1, sy=1.1, rot=30),
                 K(0.6, sx=1.2, sy=1.2, rot=40, alpha=0)],
    }, "reference pixels (map canvas): 1 rig unit each"))
    heal_parts = [("glow", "heal_glow", 160, 1), ("plus0", "heal_plus", 36, 2), ("plus1", "heal_plus", 36, 2),
                  ("plus2", "heal_plus", 36, 2)]
    h = rig("add_hp", 100, heal_parts, 0.6, {
        "glow": [K(0, alpha=0), K(0.15, alpha=0.9), K(0.45, alpha=0.6), K(0.6, alpha=0)],
        "plus0": [K(0, x=-40, y=-30, alpha=0), K(0.1, x=-40, y=-10), K(0.6, x=-40, y=60, alpha=0)],
        "plus1": [K(0, x=10, y=-50, alpha=0), K(0.18, x=10, y=-20), K(0.6, x=10, y=70, alpha=0)],
        "plus2": [K(0, x=44, y=-20, alpha=0), K(0.26, x=44, y=0), K(0.6, x=44, y=50, alpha=0)],
    }, battle)
    out.append(h)
    return out
