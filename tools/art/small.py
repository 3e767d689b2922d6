"""Copies of the title's opening pictures at the size the default 540x960
window draws them (half the 1080x1920 canvas), made from the pictures as
saved: a start in that window decodes these instead, a quarter of the
pixels. pictures_small/copies.txt lists each copy with the size of the
picture it was made from; the game takes a copy only where it covers the
size drawn, and the tests check that every copy is its picture's."""
import math
import os

from PIL import Image

# Where the title draws each picture on its 1080x1920 canvas (the largest
# use where it is drawn more than once), halved.
DRAWN = {
    "ui/title_bg": (540, 960),
    "ui/title_name": (450, 200),
    "ui/panel": (460, 620),  # the agreement's sheet, 920x1240
    "ui/btn_red": (240, 75),  # 踏入江湖, 480x150
    "ui/btn_ink": (180, 65),  # 不同意, 360x130
}


def covering(w, h, dw, dh):
    # Its shape kept, just covering the size drawn (the game shrinks so too).
    k = max(dw / w, dh / h)
    return max(1, math.ceil(w * k)), max(1, math.ceil(h * k))


def small_copies(assets):
    pics = os.path.join(assets, "pictures")
    out = os.path.join(assets, "pictures_small")
    lines = ["# path copy_w copy_h picture_w picture_h (made by tools/art/small.py)"]
    for path in sorted(DRAWN):
        img = Image.open(os.path.join(pics, path + ".png"))
        img.load()
        w, h = img.size
        cw, ch = covering(w, h, *DRAWN[path])
        if img.mode == "RGBA":
            # Premultiplied, so clear pixels lend no colour to an edge.
            small = img.convert("RGBa").resize((cw, ch), Image.LANCZOS).convert("RGBA")
        else:
            small = img.convert("RGB").resize((cw, ch), Image.LANCZOS)
        dst = os.path.join(out, path + ".png")
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        small.save(dst, optimize=True)
        lines.append(f"{path} {cw} {ch} {w} {h}")
    with open(os.path.join(out, "copies.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
