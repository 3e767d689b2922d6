#!/usr/bin/env python3
"""Draws rigs from assets/rigs/rigs.json at chosen clip times into a contact sheet,
the way the engine poses them (parent chains, pivots, depth order).

Usage: tools/art/preview.py OUT.png RIG[,RIG...] [CLIP[,CLIP...]] [--times 0,0.1,...] [--flip]
"""
import json
import math
import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")


def sample(keys, t):
    if not keys:
        return [t, 0, 0, 0, 1, 1, 1]
    if t <= keys[0][0]:
        return keys[0]
    for a, b in zip(keys, keys[1:]):
        if t <= b[0]:
            f = (t - a[0]) / max(1e-6, b[0] - a[0])
            return [a[i] + (b[i] - a[i]) * f for i in range(7)]
    return keys[-1]


def pose(rig, clip, t):
    tracks = {}
    if clip:
        for c in rig["clips"]:
            if c["name"] == clip:
                tracks = {tr["part"]: tr["keys"] for tr in c["tracks"]}
    parts = {p["name"]: p for p in rig["parts"]}
    memo = {}

    def world(name):
        if name in memo:
            return memo[name]
        p = parts[name]
        k = sample(tracks.get(name), t)
        lx, ly = p["pos"][0] + k[1], p["pos"][1] + k[2]
        rot = p["rot"] + k[3]
        if p["parent"]:
            px, py, prot, _, _ = world(p["parent"])
            c, s = math.cos(math.radians(prot)), math.sin(math.radians(prot))
            wx, wy = px + lx * c - ly * s, py + lx * s + ly * c
            wrot = prot + rot
        else:
            wx, wy, wrot = lx, ly, rot
        memo[name] = (wx, wy, wrot, (k[4], k[5]), k[6])
        return memo[name]

    return [(p, world(p["name"])) for p in sorted(rig["parts"], key=lambda p: p["depth"])]


def draw(rig, clip, t, scale, canvas, origin, flip=False):
    pics = os.path.join(ASSETS, "pictures")
    for p, (x, y, rot, (sx, sy), alpha) in pose(rig, clip, t):
        if alpha <= 0.01:
            continue
        im = Image.open(os.path.join(pics, p["picture"] + ".png")).convert("RGBA")
        w, h = p["size"][0] * sx * scale, p["size"][1] * sy * scale
        if w < 1 or h < 1:
            continue
        im = im.resize((max(1, int(w)), max(1, int(h))), Image.LANCZOS)
        if alpha < 1:
            a = im.split()[3].point(lambda v: int(v * alpha))
            im.putalpha(a)
        if flip:
            im = im.transpose(Image.FLIP_LEFT_RIGHT)
        pvx, pvy = p["pivot"][0] * im.width, (1 - p["pivot"][1]) * im.height
        if flip:
            pvx = im.width - pvx
        r = -rot if flip else rot
        # rotate about the pivot: pad so the pivot is the centre
        big = max(im.width, im.height) * 2 + 4
        pad = Image.new("RGBA", (big, big), (0, 0, 0, 0))
        pad.alpha_composite(im, (int(big / 2 - pvx), int(big / 2 - pvy)))
        pad = pad.rotate(r, resample=Image.BICUBIC)
        X = origin[0] + (-x if flip else x) * scale
        Y = origin[1] - y * scale
        canvas.alpha_composite(pad, (int(X - big / 2), int(Y - big / 2)))


def main():
    out = sys.argv[1]
    names = sys.argv[2].split(",")
    clips = sys.argv[3].split(",") if len(sys.argv) > 3 and not sys.argv[3].startswith("--") else [None]
    times = [0.0]
    flip = "--flip" in sys.argv
    if "--times" in sys.argv:
        times = [float(v) for v in sys.argv[sys.argv.index("--times") + 1].split(",")]
    doc = json.load(open(os.path.join(ASSETS, "rigs", "rigs.json"), encoding="utf-8"))
    rigs = {r["name"]: r for r in doc["rigs"]}
    cell = 300
    cols = len(clips) * len(times)
    sheet = Image.new("RGBA", (cell * cols, cell * len(names)), (236, 228, 210, 255))
    d = ImageDraw.Draw(sheet)
    for ri, n in enumerate(names):
        rig = rigs[n]
        span = max(max(abs(p["pos"][1]) for p in rig["parts"]) * 2.6, 240)
        scale = cell * 0.9 / span
        for ci, c in enumerate(clips):
            for ti, t in enumerate(times):
                col = ci * len(times) + ti
                o = (col * cell + cell / 2, ri * cell + cell / 2)
                d.line([(o[0] - 6, o[1]), (o[0] + 6, o[1])], fill=(200, 0, 0, 255))
                draw(rig, c, t, scale, sheet, o, flip)
                d.text((col * cell + 4, ri * cell + 4), "%s %s %.2f" % (n, c, t), fill=(0, 0, 0, 255))
    sheet.save(out)


if __name__ == "__main__":
    main()
