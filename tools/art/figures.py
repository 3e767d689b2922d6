"""Figure rigs: part pictures for every character and the rig data (parts and clips).

Every figure shares one skeleton, designed in rig units with the figure about
240 units tall, its origin at the middle of the body, facing left. Each rig's
`unit` (rig units per scene unit of its owner) sets its size on screen.
"""
import math
import os
import re

from PIL import Image, ImageDraw

import ink
from ink import INK, DANGER, new, save, down, stroke

PX = 1.5   # picture pixels per rig unit
SS = 3     # supersampling while drawing
PAD = 4    # rig units of padding around a part (room for the outline)


class Part:
    """A part picture drawn in local rig units, origin at its pivot, +y up.

    Shapes are laid as flat colours first (the colour map); `finish` paints
    them: the colour becomes a wash over a thin ink tone, ink pools along the
    folds, dark masses (hair, boots) become wet ink, and the silhouette gets
    brush strokes. What is drawn while `top` is set (eyes, brows) goes on
    after the wash, so the small marks of a face stay sharp."""

    def __init__(self, x0, x1, y0, y1):
        self.x0, self.x1, self.y0, self.y1 = x0 - PAD, x1 + PAD, y0 - PAD, y1 + PAD
        self.w = self.x1 - self.x0
        self.h = self.y1 - self.y0
        self.k = PX * SS
        self.img = new(self.w * self.k, self.h * self.k)
        self.over = new(self.w * self.k, self.h * self.k)
        self.d = ImageDraw.Draw(self.img)
        self._od = ImageDraw.Draw(self.over)
        self.top = False
        self.folds = []
        self.strands = []  # wet-ink strokes over dark masses (hair), laid after the wash
        self.shapes = []  # the outlines of the filled shapes, in pixels, for the contour strokes

    def _draw(self):
        return self._od if self.top else self.d

    def p(self, x, y):
        return ((x - self.x0) * self.k, (self.y1 - y) * self.k)

    def pts(self, pts):
        return [self.p(x, y) for x, y in pts]

    def poly(self, pts, fill):
        self._draw().polygon(self.pts(pts), fill=_c(fill))
        if not self.top:
            self.shapes.append(self.pts(pts))

    def blob(self, pts, fill, closed=True):
        """A shape bounded by a smooth curve through the points, the way a
        brush rounds what it draws; a point given twice keeps a corner."""
        self.poly(curve(pts, closed), fill)

    def ellipse(self, cx, cy, rx, ry, fill):
        a = self.p(cx - rx, cy + ry)
        b = self.p(cx + rx, cy - ry)
        self._draw().ellipse([a[0], a[1], b[0], b[1]], fill=_c(fill))
        if rx > 2.5 and ry > 2.5 and not self.top:  # eyes and beads have no contour of their own
            self.shapes.append([self.p(cx + rx * math.cos(a), cy + ry * math.sin(a))
                                for a in [i * math.pi / 18 for i in range(36)]])

    def line(self, pts, width, fill):
        stroke(self._draw(), self.pts(pts), width * self.k, width * self.k, _c(fill))

    def taper(self, pts, w0, w1, fill, smooth=False):
        px = self.pts(curve(pts, False) if smooth else pts)
        stroke(self._draw(), px, w0 * self.k, w1 * self.k, _c(fill))
        if self.top:
            return
        # its outline, for the contour: a strand of hair or a sash end that
        # sticks out of the figure gets its own strokes
        import numpy as np
        P = np.array(ink.resample(px, max(1.0, self.k)))
        if len(P) >= 2:
            N = ink._normals(P)
            hw = np.linspace(w0, w1, len(P))[:, None] * self.k / 2
            self.shapes.append([tuple(q) for q in P + N * hw] + [tuple(q) for q in (P - N * hw)[::-1]])

    def fold(self, pts, w0, w1, fill):
        """A fold of the cloth: laid after the wash as one brush stroke that
        presses in and lifts off dry (thickest near its start); the wash
        darkens around it, where the ink pools in the crease."""
        self.folds.append((self.pts(curve(pts, False)), (w0 + w1) * 0.75 * self.k, _c(fill)))

    def strand(self, pts, width, fill=None):
        """A stroke of wet ink over a dark mass: a lock of hair, a beard's fall."""
        self.strands.append((self.pts(curve(pts, False)), width * self.k, fill))

    def finish(self, outline_color, outline_w, texture=0.09, fade=0.36, lift=0.15):
        """Brushwork over the drawn part (no even outline): the colour a wash
        that thins toward the paper at the edges, ink in the folds, hair in
        wet ink, and a contour whose weight swells and breaks."""
        img = self.img
        seed = _seed_of(img)
        light = outline_w > 0 and sum(outline_color[:3]) > 600
        if texture:
            # the hero's jade stays bright (a thinner wash), so it stands apart
            img = paint(img, seed, fade=0.1 if light else fade, k=self.k, folds=self.folds)
        for i, (pts, wd, col) in enumerate(self.folds):
            # a fold's ink sinks into the wash: a shade darker than drawn
            col = tuple(int(c * 0.62) for c in col[:3]) + (235,)
            ink.brush(img, pts, wd, col, seed=seed + 7 * i, dry=0.6, press=0.8, end="lift")
        for i, (pts, wd, col) in enumerate(self.strands):
            col = tuple(col or INK)[:3] + (225,)
            ink.brush(img, pts, wd, col, seed=seed + 13 * i + 3, dry=0.7, press=0.7, end="lift")
        img.alpha_composite(self.over)
        if light:
            # the hero: a dark-jade brush contour, then a pale rim outside it
            # that thins and thickens, so the figure stands apart anywhere
            img = self.contour(img, outline_w * self.k * 0.7, (16, 58, 50), dry=0.5, lift=0.15)
            img = pale_rim(img, max(1, int(outline_w * self.k * 0.4)), outline_color)
        elif outline_w > 0:
            img = self.contour(img, outline_w * self.k * 1.1, outline_color, dry=0.65, lift=lift + 0.2)
        img = down(img, round(self.w * PX), round(self.h * PX))
        return img

    def contour(self, img, width, color, dry, lift):
        """The silhouette drawn in brush strokes: where a drawn shape's
        outline has paper on one side (found on the drawing as it stands, so
        a seam inside the figure gets none), a few strokes follow it, each
        pressing in, swelling and thinning, some lifting off dry before the
        next begins."""
        import numpy as np
        al = np.asarray(self.img)[:, :, 3]
        h, w = al.shape
        r = ink.rng(_seed_of(self.img) + 101)
        off = width * 0.6 + 1.5

        def alpha_at(q):
            xi = np.round(q[:, 0]).astype(int)
            yi = np.round(q[:, 1]).astype(int)
            inside = (xi >= 0) & (xi < w) & (yi >= 0) & (yi < h)
            out = np.zeros(len(q))
            out[inside] = al[yi[inside], xi[inside]]
            return out

        runs = []
        for shape in self.shapes:
            pts = ink.resample(list(shape) + [shape[0]], max(1.0, width * 0.4))
            if len(pts) < 4:
                continue
            P = np.array(pts)
            N = ink._normals(P)
            a1, a2 = alpha_at(P + N * off), alpha_at(P - N * off)
            on = (np.minimum(a1, a2) < 60) & (np.maximum(a1, a2) > 140)
            # a cut end at the picture's border (a leg's top, the neck) is
            # hidden under the next part: no stroke there
            m = PAD * self.k * 0.8
            on &= (P[:, 0] > m) & (P[:, 0] < w - m) & (P[:, 1] > m) & (P[:, 1] < h - m)
            if on.all():
                runs.append(pts)
                continue
            # start where the outline is hidden, so a run is never cut at the ring's seam
            s0 = int(np.argmin(on))
            order = list(range(s0, len(pts))) + list(range(0, s0))
            cur = []
            for i in order:
                if on[i]:
                    cur.append(pts[i])
                elif cur:
                    runs.append(cur)
                    cur = []
            if cur:
                runs.append(cur)
        img = img.copy()
        for run in runs:
            if len(run) < 3:
                continue
            # the hand leaves stretches of a long contour out altogether,
            # the wash alone standing against the paper there
            n = max(1, int(len(run) * width * 0.4 / (width * 12)))
            cuts = [round(i * len(run) / n) for i in range(n + 1)]
            for i, (c0, c1) in enumerate(zip(cuts, cuts[1:])):
                if n >= 3 and 0 < i < n - 1 and r.rand() < lift * 0.6:
                    continue
                piece = run[max(0, c0 - 1):c1 + 1]
                if len(piece) >= 3:
                    ink.brush_path(img, piece, width, tuple(color) + (255,), r, dry=dry, corner=55,
                                   max_len=width * 14, lift=lift)
        return img

    def pivot(self):
        return (-self.x0 / self.w, -self.y0 / self.h)

    def size(self):
        return (self.w, self.h)


def _seed_of(img):
    w, h = img.size
    return (w * 31 + h * 7) % 997


def curve(pts, closed=True, n=7):
    """A Catmull-Rom curve through the points (closed or open)."""
    P = [(float(x), float(y)) for x, y in pts]
    m = len(P)
    if m < 3:
        return P
    out = []
    for i in range(m if closed else m - 1):
        p0 = P[(i - 1) % m] if closed else P[max(i - 1, 0)]
        p1, p2 = P[i % m], P[(i + 1) % m]
        p3 = P[(i + 2) % m] if closed else P[min(i + 2, m - 1)]
        for s in range(n):
            t = s / n
            out.append(tuple(0.5 * (2 * p1[j] + (p2[j] - p0[j]) * t
                                    + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t * t
                                    + (3 * p1[j] - p0[j] - 3 * p2[j] + p3[j]) * t * t * t) for j in (0, 1)))
    if not closed:
        out.append(P[-1])
    return out


def _streaks(w, h, cell, seed):
    """Noise drawn out along the vertical, the way a loaded brush drags down a robe."""
    import numpy as np
    s = ink.noise2d(w, max(2, h // 7), cell, seed, 2)
    im = Image.fromarray((s * 255).astype(np.uint8), "L").resize((w, h), Image.BILINEAR)
    return np.asarray(im).astype(np.float32) / 255


def paint(img, seed, fade, k, folds=()):
    """A part's flat colours painted as the landscapes are: each colour a
    light, uneven wash that thins to the paper toward the silhouette and runs
    dry in streaks there, over a thin ink tone that pools in the folds; dark
    masses (hair, boots) as wet ink, darker where it dried at its edge, paler
    where the brush ran dry, bleeding a little into the paper; the paper's
    grain through all of it; every edge wavering as a hand's would."""
    import numpy as np
    w, h = img.size
    a = np.asarray(img).astype(np.float32)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    cell = max(8, int(k * 14))
    dx = (ink.noise2d(w, h, cell, seed + 31, 2) - 0.5) * k
    dy = (ink.noise2d(w, h, cell, seed + 37, 2) - 0.5) * k
    a = a[np.clip(np.round(yy + dy), 0, h - 1).astype(int), np.clip(np.round(xx + dx), 0, w - 1).astype(int)]
    rgb, al = a[:, :, :3], a[:, :, 3] / 255
    hard = (al > 0.5).astype(np.float32)
    lum = rgb[:, :, 0] * 0.3 + rgb[:, :, 1] * 0.59 + rgb[:, :, 2] * 0.11
    mass = np.clip((95 - lum) / 45, 0, 1) * hard
    # wet in wet: neighbouring colours run a little into each other
    r = k * 1.1
    num = ink.fblur(rgb * hard[:, :, None], r)
    den = ink.fblur(hard, r)[:, :, None]
    soft = np.where(den > 0.03, num / np.maximum(den, 1e-3), rgb)
    fill = rgb * 0.4 + soft * 0.6
    fill = fill * 0.86 + (fill[:, :, 0] * 0.3 + fill[:, :, 1] * 0.59 + fill[:, :, 2] * 0.11)[:, :, None] * 0.14
    depth = np.clip((ink.fblur(hard, k * 6) - 0.5) * 2.2, 0, 1)
    blot = ink.noise2d(w, h, max(24, (w + h) // 6), seed + 3, 3)
    gran = ink.noise2d(w, h, max(3, int(k * 5)), seed + 5, 2)
    streak = np.clip((_streaks(w, h, max(2, int(k * 0.9)), seed + 19) - 0.55) * 3.5, 0, 1) * np.clip(1.2 - depth * 1.4, 0, 1)
    s = (1 - fade) * (0.2 + 0.8 * depth ** 0.7) * (0.7 + 0.56 * blot) * (0.86 + 0.28 * gran) * (1 - 0.8 * streak)
    paper = np.array(ink.PAPER, np.float32)
    inkc = np.array(INK, np.float32)
    wash = paper + (fill - paper) * np.clip(s, 0, 1.05)[:, :, None]
    # the ink tone beneath: thin all over, gathered in the folds
    fm = Image.new("L", (w, h), 0)
    fd = ImageDraw.Draw(fm)
    for pts, wd, _ in folds:
        stroke(fd, pts, wd * 2.2, wd * 0.8, 255)
    pool = ink.fblur(np.asarray(fm).astype(np.float32) / 255, k * 2.2)
    tone = np.clip(0.05 + 0.07 * blot + 0.5 * pool, 0, 0.6) * (1 - mass)
    wash = wash * (1 - tone[:, :, None]) + inkc * tone[:, :, None]
    # wet ink: a tide line where it dried, pale dry streaks inside
    mdepth = np.clip((ink.fblur(mass, k * 1.6) - 0.5) * 2.2, 0, 1)
    tide = mass * (1 - mdepth)
    dry = np.clip((_streaks(w, h, max(2, int(k * 0.6)), seed + 23) - 0.58) * 3, 0, 1) * mdepth
    inkv = inkc + (soft - inkc) * 0.35
    inkv = inkv + (paper - inkv) * np.clip(0.06 + 0.2 * blot + 0.34 * dry - 0.2 * tide, 0, 0.7)[:, :, None]
    out = wash * (1 - mass[:, :, None]) + inkv * mass[:, :, None]
    g = (ink.noise2d(w, h, 12, seed + 7, 2) - 0.5) * 5
    out = out + g[:, :, None]
    # the edge: soft and ragged, the wash a little thin at the very rim, ink
    # bleeding out of the dark masses into the paper
    sa = ink.fblur(hard, k * 0.5)
    rag = ink.noise2d(w, h, max(4, int(k * 1.5)), seed + 41, 2)
    alpha = np.clip((sa - 0.5 + (rag - 0.5) * 0.5) * 3 + 0.5, 0, 1)
    bleed = np.clip(ink.fblur(mass, k * 0.9) * 0.9, 0, 0.5) * (1 - hard)
    out = np.where((bleed > alpha)[:, :, None], inkv, out)
    alpha = np.maximum(alpha, bleed)
    res = np.concatenate([np.clip(out, 0, 255), (alpha * 255)[:, :, None]], axis=2).astype(np.uint8)
    return Image.fromarray(res, "RGBA")


def _grow(a, n, op):
    """n steps of a 3x3 max (op=np.maximum) or min (np.minimum) filter; returns every step."""
    import numpy as np
    out = []
    cur = a
    for _ in range(n):
        p = np.pad(cur, 1, mode="constant")
        nxt = p[1:-1, 1:-1]
        for dy in (0, 1, 2):
            for dx in (0, 1, 2):
                if dx == 1 and dy == 1:
                    continue
                nxt = op(nxt, p[dy:dy + cur.shape[0], dx:dx + cur.shape[1]])
        cur = nxt
        out.append(cur)
    return out


def pale_rim(img, width, color):
    """A pale rim outside the shape whose width wanders between a hair and `width`."""
    import numpy as np
    w, h = img.size
    a = np.asarray(img).astype(np.float32)
    hard = (a[:, :, 3] > 128).astype(np.float32)
    steps = _grow(hard, width, np.maximum)
    weight = 0.35 + 0.65 * ink.noise2d(w, h, max(8, (w + h) // 10), _seed_of(img) + 29, 2)
    idx = np.clip(np.round(weight * width).astype(int) - 1, 0, width - 1)
    yy, xx = np.mgrid[0:h, 0:w]
    rim = np.stack(steps)[idx, yy, xx]
    rim = np.asarray(ink.blur(Image.fromarray((rim * 255).astype(np.uint8), "L"), 0.8)).astype(np.float32) / 255
    o = Image.new("RGBA", img.size, color + (0,))
    o.putalpha(Image.fromarray((rim * 255).astype(np.uint8), "L"))
    o.alpha_composite(img)
    return o


def _c(c):
    return tuple(c) + ((255,) if len(c) == 3 else ())


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3])


# ---------------------------------------------------------------------------
# Character looks
SKIN = (240, 212, 178)
HAIR = (30, 26, 24)
WHITE_HAIR = (226, 226, 222)


def look(robe, trim, sash=None, trousers=None, boots=INK, skin=SKIN, hair=HAIR, head="topknot", beard=None,
         weapon="sword", outline=INK, outline_w=2.2, cape=None, wide=1.0, ribbon=None, qi=(255, 236, 170),
         emblem=None):
    return dict(robe=robe, trim=trim, sash=sash or shade(robe, 0.55), trousers=trousers or shade(robe, 0.75),
                boots=boots, skin=skin, hair=hair, head=head, beard=beard, weapon=weapon, outline=outline,
                outline_w=outline_w, cape=cape, wide=wide, ribbon=ribbon, qi=qi, emblem=emblem)


LOOKS = {
    # the hero: bright jade robe, white trim and a light outline, easy to find anywhere
    "hero": look((34, 196, 168), (246, 252, 248), sash=(20, 92, 84), trousers=(232, 240, 236), head="headband",
                 outline=(252, 250, 236), outline_w=3.0, ribbon=(246, 252, 248), weapon="sword",
                 qi=(170, 255, 230)),
    # sect disciples: told apart by robe colour and weapon
    "kunlun": look((220, 226, 234), (80, 112, 150), head="topknot", weapon="sword"),
    "kongtong": look((150, 100, 56), (66, 44, 30), head="headband_dark", weapon="saber"),
    "wudang": look((64, 86, 128), (232, 236, 240), head="taoist", weapon="whisk"),
    "shaolin": look((222, 146, 46), (110, 70, 36), skin=(228, 190, 150), head="bald", weapon="staff"),
    # sect masters: the sect's colours, a cape, a beard or a crown, a grander weapon
    "boss_kunlun": look((236, 240, 246), (60, 96, 140), hair=WHITE_HAIR, head="topknot", beard=WHITE_HAIR,
                        weapon="longsword", cape=(70, 104, 146), qi=DANGER),
    "boss_kongtong": look((96, 62, 36), (200, 160, 72), head="wild", beard=HAIR, weapon="bigsaber",
                          cape=(60, 40, 28), wide=1.12, qi=DANGER),
    "boss_wudang": look((46, 64, 104), (236, 238, 242), hair=(120, 120, 118), head="crown", beard=(120, 120, 118),
                        weapon="bigwhisk", cape=(226, 230, 236), emblem="taiji", qi=DANGER),
    "boss_shaolin": look((214, 134, 40), (118, 62, 30), skin=(226, 186, 146), head="bald", beard=WHITE_HAIR,
                         weapon="ringstaff", cape=(150, 76, 36), wide=1.1, qi=DANGER),
    # companions
    "healer": look((176, 150, 212), (250, 246, 252), head="bun", weapon="gourd", qi=(190, 255, 190)),
    "guard": look((186, 146, 64), (90, 60, 30), head="headband_dark", weapon="bell", qi=(255, 220, 120), wide=1.08),
    # wandering characters of the map, as the character tables tell of them
    "npc1": look((128, 118, 104), (64, 56, 48), head="messy", beard=HAIR, weapon="saber"),          # drunken saber
    "npc2": look((196, 192, 180), (96, 92, 84), hair=WHITE_HAIR, head="topknot", beard=WHITE_HAIR,
                 weapon="qin"),                                                                      # old qin player
    "npc3": look((150, 60, 52), (230, 196, 120), head="round_hat", weapon="dicecup", wide=1.1),     # gambling dealer
    "npc4": look((150, 196, 150), (246, 240, 226), head="bun", weapon="basket"),                    # herb girl
    "npc5": look((52, 54, 64), (120, 124, 136), head="masked", weapon="dagger"),                    # man in black
    "npc6": look((214, 226, 212), (70, 118, 84), hair=WHITE_HAIR, head="scholar", beard=WHITE_HAIR,
                 weapon="medbox"),                                                                   # old physician
    "npc7": look((170, 118, 54), (96, 60, 30), head="round_hat", weapon="abacus", wide=1.15),       # merchant
    "npc8": look((168, 156, 132), (110, 70, 40), skin=(226, 188, 150), head="bald", weapon="bowl",
                 boots=(206, 170, 134)),                                                             # barefoot monk
    "npc9": look((78, 70, 62), (160, 120, 60), head="headband_dark", beard=HAIR, weapon="axe",
                 wide=1.3),                                                                          # bandit king
    "npc10": look((218, 220, 214), (100, 104, 98), hair=WHITE_HAIR, head="topknot", beard=WHITE_HAIR,
                  weapon="longsword"),                                                               # white-haired sword
}

def _characters():
    """The count of characters and those drawn taller, read from the game's
    rules, so the rigs made here are the ones the game asks for."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "rules", "characters.h")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    count = int(re.search(r"constexpr int kCharacterCount = (\d+);", text).group(1))
    tall = re.search(r"kTallCharacters\{([\d, ]+)\}", text).group(1)
    return count, tuple(int(k) for k in tall.split(","))


CHARACTERS, TALL = _characters()

# How thin a figure's colour is washed (toward the paper) and where its
# contour lifts off: the battle's figures keep their sect colours apart and
# their contours nearly whole (a crisp battle); the road's characters are
# washed lighter and their contours break more.
FADE = {k: 0.22 for k in ("kunlun", "kongtong", "wudang", "shaolin", "boss_kunlun", "boss_kongtong", "boss_wudang",
                          "boss_shaolin", "healer", "guard")}
LIFT = {"npc%d" % i: 0.3 for i in range(1, CHARACTERS + 1)}

# Weapons: picture bounds in local units (tip up, origin at the grip) and the
# rest angle of the weapon in the world (degrees, 0 up, + counter-clockwise).
WEAPONS = {
    "sword": dict(rest=40, style="slash"),
    "longsword": dict(rest=40, style="slash"),
    "saber": dict(rest=40, style="slash"),
    "bigsaber": dict(rest=30, style="slash"),
    "whisk": dict(rest=160, style="slash"),
    "bigwhisk": dict(rest=160, style="slash"),
    "staff": dict(rest=8, style="thrust"),
    "stick": dict(rest=8, style="thrust"),
    "ringstaff": dict(rest=6, style="thrust"),
    "rod": dict(rest=50, style="slash"),
    "fan": dict(rest=30, style="slash"),
    "gourd": dict(rest=0, style="slash"),
    "abacus": dict(rest=0, style="slash"),
    "bell": dict(rest=0, style="slash"),
    "qin": dict(rest=150, style="slash"),
    "dicecup": dict(rest=0, style="slash"),
    "basket": dict(rest=0, style="slash"),
    "dagger": dict(rest=60, style="slash"),
    "medbox": dict(rest=0, style="slash"),
    "bowl": dict(rest=0, style="slash"),
    "axe": dict(rest=20, style="slash"),
}

ARM_F_REST = -12
ARM_B_REST = 10


# ---------------------------------------------------------------------------
# Part drawings (each within its part's fixed bounds: the rigs' sizes and
# pivots stay as the battle and the staging know them)
def _robe_top(p, L, w, robe, dark, trim):
    """The upper body as cloth: round shoulders, the chest full under a
    crossed collar, the back in shadow."""
    fold = shade(robe, 0.6)
    p.blob([(-10 * w, 52), (-20 * w, 49), (-26 * w, 41), (-27 * w, 30), (-24 * w, 16), (-22 * w, 4), (-23 * w, -1),
            (23 * w, -1), (22 * w, 6), (25 * w, 20), (27 * w, 36), (22 * w, 48), (10 * w, 53)], robe)
    p.blob([(9 * w, 53), (21 * w, 48), (26 * w, 36), (24 * w, 20), (21 * w, 4), (22 * w, -1), (8 * w, -1),
            (10 * w, 20), (12 * w, 38)], dark)
    p.fold([(-19 * w, 44), (-22 * w, 30), (-20 * w, 14)], 1.5, 0.4, fold)
    p.fold([(-8 * w, 20), (-14 * w, 10), (-18 * w, 3)], 1.2, 0.3, fold)
    p.fold([(16 * w, 46), (19 * w, 30), (17 * w, 10)], 1.3, 0.3, fold)
    # the collar crossed right over left, a band that curves across the chest
    p.taper([(10 * w, 51), (2 * w, 40), (-5 * w, 24), (-9 * w, 6)], 6.5, 4.5, trim, smooth=True)
    p.taper([(-13 * w, 51), (-8 * w, 44), (-3 * w, 36)], 5, 3.5, trim, smooth=True)


def _sash(p, L, w):
    s = L["sash"]
    p.blob([(-24 * w, -5), (-4 * w, -7), (24 * w, -4), (24 * w, 6), (0, 4), (-24 * w, 6)], s)
    # the knot's two ends fall and swing apart
    p.taper([(-16 * w, -2), (-19 * w, -14), (-18 * w, -24), (-21 * w, -32)], 5, 2.5, s, smooth=True)
    p.taper([(-12 * w, -2), (-12 * w, -12), (-14 * w, -24)], 4, 2, shade(s, 0.85), smooth=True)


def draw_torso(L):
    w = L["wide"]
    p = Part(-40 * w, 40 * w, -84, 54)
    robe, dark, trim = L["robe"], shade(L["robe"], 0.8), L["trim"]
    fold = shade(robe, 0.6)
    # the skirt flares from the sash and breaks at the hem in a few folds,
    # the back edge carried out a little behind
    hem = [(-37 * w, -78), (-31 * w, -82), (-24 * w, -80), (-14 * w, -83), (-6 * w, -81), (6 * w, -83),
           (15 * w, -81), (27 * w, -83), (38 * w, -77)]
    p.blob([(-23 * w, 2), (-25 * w, -18), (-30 * w, -46), (-36 * w, -70)] + hem
           + [(35 * w, -62), (30 * w, -38), (26 * w, -16), (23 * w, 2)], robe)
    p.blob([(9 * w, 2), (23 * w, 2), (26 * w, -16), (30 * w, -38), (35 * w, -62), (38 * w, -77), (27 * w, -83),
            (15 * w, -81), (14 * w, -50), (11 * w, -22)], dark)
    p.taper([(-36 * w, -77), (-24 * w, -79), (-14 * w, -81.5), (-6 * w, -79.5), (6 * w, -81.5), (15 * w, -79.5),
             (27 * w, -81.5), (37 * w, -76)], 4, 3, trim, smooth=True)
    # the front opening, and the folds that fall from the sash to the hem's breaks
    p.fold([(-6 * w, -2), (-7 * w, -30), (-10 * w, -56), (-13 * w, -79)], 1.6, 0.5, shade(robe, 0.55))
    p.fold([(-16 * w, -6), (-19 * w, -26), (-21 * w, -52)], 1.8, 0.4, fold)
    p.fold([(-24 * w, -50), (-26 * w, -64), (-22 * w, -78)], 1.4, 0.3, fold)
    p.fold([(3 * w, -10), (5 * w, -36)], 1.3, 0.3, fold)
    p.fold([(0, -46), (-2 * w, -62), (-3 * w, -79)], 1.3, 0.3, fold)
    p.fold([(15 * w, -6), (18 * w, -34), (22 * w, -58), (26 * w, -81)], 1.7, 0.4, shade(robe, 0.5))
    p.fold([(10 * w, -52), (8 * w, -68), (7 * w, -81)], 1.1, 0.3, fold)
    _robe_top(p, L, w, robe, dark, trim)
    if L["emblem"] == "taiji":
        p.ellipse(4 * w, 22, 8, 8, (250, 250, 250))
        p.poly([(4 * w, 30), (12 * w, 22), (4 * w, 14)], (30, 30, 30))
    _sash(p, L, w)
    return p


def draw_torso_sit(L):
    """The torso seated cross-legged: the upper body as standing, the robe
    spread over the crossed legs in front, the feet showing under its hem."""
    w = L["wide"]
    p = Part(-62 * w, 40 * w, -42, 54)
    robe, dark, trim = L["robe"], shade(L["robe"], 0.8), L["trim"]
    fold = shade(robe, 0.6)
    # the lap: the robe draped over the crossed knees, its hem spread on the ground
    p.blob([(22 * w, 4), (28 * w, -18), (30 * w, -32), (22 * w, -38), (0, -36), (-24 * w, -39), (-44 * w, -37),
            (-58 * w, -32), (-58 * w, -20), (-48 * w, -12), (-30 * w, -6), (-20 * w, 4)], robe)
    p.blob([(10 * w, 4), (22 * w, 4), (28 * w, -18), (30 * w, -32), (22 * w, -38), (8 * w, -36), (10 * w, -14)], dark)
    p.blob([(-58 * w, -30), (-50 * w, -27), (-40 * w, -31), (-44 * w, -36), (-54 * w, -37)], L["boots"])
    p.blob([(-16 * w, -33), (-6 * w, -30), (2 * w, -34), (-4 * w, -38), (-14 * w, -38)], shade(L["boots"], 0.8))
    p.taper([(-56 * w, -34), (-40 * w, -37), (-20 * w, -36), (0, -35), (22 * w, -36)], 3.5, 3, trim, smooth=True)
    p.fold([(-48 * w, -14), (-28 * w, -22), (2 * w, -28)], 1.7, 0.4, fold)
    p.fold([(-30 * w, -6), (-14 * w, -14), (0, -20)], 1.3, 0.3, fold)
    p.fold([(-40 * w, -20), (-34 * w, -28), (-32 * w, -35)], 1.2, 0.3, fold)
    p.fold([(14 * w, -6), (18 * w, -20), (20 * w, -34)], 1.3, 0.3, shade(robe, 0.5))
    _robe_top(p, L, w, robe, dark, trim)
    p.blob([(-24 * w, -5), (-4 * w, -7), (24 * w, -4), (24 * w, 6), (0, 4), (-24 * w, 6)], L["sash"])
    return p


def draw_head(L):
    p = Part(-34, 34, -8, 86)
    skin, hair = L["skin"], L["hair"]
    hd = L["head"]
    dark_hair = sum(hair) < 300
    p.blob([(-6, -6), (6, -6), (7, 6), (2, 12), (-7, 10)], shade(skin, 0.88))
    # the hair behind the face: a mass laid in one wet stroke, down to the nape
    if hd not in ("bald",):
        p.blob([(-8, 50), (8, 55), (22, 48), (26, 32), (23, 18), (17, 10), (10, 10), (4, 18)], hair)
    # the face in profile, toward the left: brow, nose, lips and chin, the jaw back to the ear
    p.blob([(-4, 50), (-16, 45), (-21, 37), (-22, 31), (-25, 26), (-21, 23), (-21, 19), (-19, 16), (-18, 11),
            (-12, 6), (-2, 6), (8, 12), (12, 24), (10, 40)], skin)
    if hd not in ("bald",):
        # the fringe over the brow and the crown
        p.blob([(-21, 38), (-18, 47), (-6, 55), (10, 55), (22, 47), (25, 32), (20, 18), (13, 20), (11, 32),
                (4, 40), (-8, 42), (-14, 37)], hair)
        # locks laid over it: darker ink over black hair, grey ink over white
        lock = shade(hair, 0.7) if dark_hair else shade(hair, 0.62)
        for pts, wd in (([(-16, 46), (0, 52), (16, 48)], 2.2), ([(-6, 50), (10, 48), (20, 38)], 2.0),
                        ([(12, 44), (20, 32), (19, 17)], 2.4), ([(4, 42), (10, 30), (12, 20)], 1.6)):
            p.strand(pts, wd if dark_hair else wd * 0.6, lock)
    else:
        for k in range(3):
            p.ellipse(-8 + k * 7, 44, 1.6, 1.6, shade(skin, 0.6))
    p.blob([(6, 32), (11, 30), (12, 22), (7, 20), (5, 26)], shade(skin, 0.86))
    p.fold([(8, 29), (10, 24)], 0.9, 0.3, shade(skin, 0.6))
    # the eyes, brows and mouth go on after the wash, so they stay clear
    p.top = True
    p.ellipse(-16.5, 29.5, 2.4, 2.8, INK)
    p.ellipse(-6, 29.5, 2.0, 2.6, INK)
    p.ellipse(-17.1, 30.5, 0.7, 0.7, (255, 255, 255))
    p.taper([(-22, 35.5), (-17, 37.5), (-13, 36.5)], 2.0, 0.8, INK)
    p.taper([(-9, 37), (-5, 37.5), (-2, 36)], 1.6, 0.6, INK)
    p.taper([(-19, 15.8), (-15, 16.6), (-12, 16.2)], 1.4, 0.5, shade(skin, 0.5))
    p.top = False
    beard = L["beard"]
    if beard:
        # moustache, then a beard that flows from the chin in a few strands
        p.taper([(-22, 20), (-16, 21.5), (-9, 19.5)], 2.6, 1.4, beard, smooth=True)
        p.blob([(-20, 15), (-12, 14), (-2, 12), (1, 6), (-4, 2), (-12, -1), (-18, 5)], beard)
        for x0, x1, y1 in ((-16, -19, -4), (-11, -12, -6), (-5, -4, -3)):  # inside the picture
            p.taper([(x0, 8), ((x0 + x1) / 2 - 1, (8 + y1) / 2), (x1, y1)], 4, 1, beard, smooth=True)
    if hd == "topknot":
        p.blob([(-2, 56), (0, 64), (8, 67), (15, 62), (14, 54), (6, 52)], hair)
        p.taper([(-2, 54), (6, 55), (14, 54)], 2.4, 2.0, L["trim"], smooth=True)
        p.strand([(0, 62), (8, 66), (13, 60)], 1.6 if dark_hair else 1.0, shade(hair, 0.7 if dark_hair else 0.62))
    elif hd == "headband":
        p.blob([(0, 58), (2, 66), (10, 68), (17, 62), (15, 53), (6, 53)], hair)
        p.strand([(2, 64), (10, 67), (15, 60)], 1.6, shade(hair, 0.7))
        p.taper([(-22, 42), (-10, 46), (2, 47.5), (14, 46), (23, 42)], 5, 4.5, L["trim"], smooth=True)
    elif hd == "headband_dark":
        p.taper([(-22, 42), (-10, 46), (2, 47.5), (14, 46), (23, 42)], 5, 4.5, L["trim"], smooth=True)
        p.blob([(0, 54), (2, 62), (9, 64), (15, 59), (14, 51), (6, 50)], hair)
    elif hd == "taoist":
        p.ellipse(6, 56, 9, 8, hair)
        p.blob([(-2, 56), (14, 56), (12, 70), (0, 70)], (40, 40, 44))
        p.line([(-6, 62), (18, 64)], 1.8, (220, 200, 140))
    elif hd == "crown":
        p.ellipse(6, 56, 10, 8, hair)
        p.poly([(-6, 56), (18, 56), (22, 74), (6, 68), (-10, 74)], (200, 160, 72))
        p.line([(-12, 64), (24, 66)], 2.0, (240, 220, 160))
    elif hd == "bun":
        p.blob([(4, 54), (6, 64), (16, 66), (26, 58), (24, 46), (14, 44)], hair)
        p.strand([(6, 60), (16, 65), (24, 56)], 1.6, shade(hair, 0.7))
        p.line([(2, 62), (28, 48)], 2.2, (220, 180, 90))
        p.ellipse(27, 48, 3, 3, (240, 120, 120))
    elif hd == "scholar":
        p.blob([(-18, 44), (20, 44), (22, 66), (-14, 66)], (40, 40, 46))
        p.taper([(18, 50), (26, 46), (32, 40)], 4, 2, (40, 40, 46), smooth=True)
    elif hd == "round_hat":
        p.blob([(-24, 50), (-10, 53), (14, 53), (28, 50), (14, 46), (-10, 46)], (60, 44, 34))
        p.blob([(-16, 50), (20, 50), (16, 68), (2, 71), (-12, 68)], (80, 60, 44))
        p.ellipse(2, 70, 4, 3, (220, 180, 90))
    elif hd == "masked":
        p.blob([(-23, 24), (-4, 22), (12, 26), (12, 6), (-4, 2), (-20, 10)], (40, 42, 50))
        p.taper([(-22, 42), (-10, 46), (2, 47.5), (14, 46), (23, 42)], 5, 4.5, (40, 42, 50), smooth=True)
        p.blob([(0, 54), (2, 62), (9, 64), (15, 59), (14, 51), (6, 50)], hair)
    elif hd == "messy":
        for k in range(7):
            a = math.radians(-60 + k * 30)
            bend = 6 if k % 2 else -5
            p.taper([(4, 40), (4 + math.sin(a) * 16 + bend * math.cos(a), 40 + math.cos(a) * 14),
                     (4 + math.sin(a) * 30, 40 + math.cos(a) * 26)], 7, 1.5, hair, smooth=True)
    elif hd == "wild":
        for k in range(8):
            a = math.radians(-20 + k * 22)
            p.taper([(6, 38), (6 + math.sin(a) * 14 + 4, 38 + math.cos(a) * 15),
                     (6 + math.sin(a) * 26, 38 + math.cos(a) * 28)], 8, 2, hair, smooth=True)
        p.taper([(-22, 42), (-10, 46), (2, 47.5), (14, 46), (23, 42)], 5, 4.5, L["trim"], smooth=True)
    return p


def draw_arm(L, back):
    w = L["wide"]
    p = Part(-15 * w, 15 * w, -72, 10)
    robe = shade(L["robe"], 0.74 if back else 1.0)
    trim = shade(L["trim"], 0.8 if back else 1.0)
    fold = shade(robe, 0.58)
    p.blob([(-5, -54), (5, -55), (7, -63), (3, -69), (-5, -68), (-7, -61)], shade(L["skin"], 0.9 if back else 1.0))
    # a wide sleeve hanging from the shoulder: it widens to the cuff, and its
    # lower edge falls in a deep curve behind the wrist
    p.blob([(-7 * w, 8), (0, 10), (7 * w, 8), (9 * w, -10), (12 * w, -30), (14 * w, -48), (13 * w, -60),
            (9 * w, -64), (6 * w, -56), (-2 * w, -51), (-10 * w, -49), (-13 * w, -46), (-12 * w, -30),
            (-9 * w, -10)], robe)
    p.taper([(-13 * w, -47), (-6 * w, -49.5), (2 * w, -52), (7 * w, -57), (11 * w, -62)], 3.5, 2.5, trim,
            smooth=True)
    p.fold([(-2 * w, 4), (-5 * w, -20), (-9 * w, -42)], 1.5, 0.3, fold)
    p.fold([(4 * w, -8), (8 * w, -32), (10 * w, -56)], 1.3, 0.3, fold)
    p.fold([(-10 * w, -26), (-4 * w, -31), (3 * w, -30)], 1.0, 0.3, fold)
    return p


def draw_leg(L, back):
    p = Part(-18, 12, -108, 6)
    tr = shade(L["trousers"], 0.75 if back else 1.0)
    p.blob([(-8, 2), (8, 2), (8, -30), (7, -70), (6, -90), (-7, -90), (-8, -62), (-9, -30)], tr)
    p.fold([(-2, -40), (-4, -64), (-3, -86)], 1.0, 0.3, shade(tr, 0.6))
    # the boot, its toe turned up a little
    p.blob([(-7, -84), (6, -84), (8, -96), (7, -104), (-6, -104), (-13, -103), (-17, -99), (-14, -97), (-8, -95)],
           shade(L["boots"], 1.0))
    return p


def draw_weapon(kind):
    steel = (222, 228, 236)
    if kind in ("sword", "longsword"):
        L = 100 if kind == "sword" else 124
        p = Part(-9, 9, -28, L - 16)  # room below the grip for the tassel
        p.poly([(-3, 6), (3, 6), (3.5, L - 26), (0, L - 16), (-3.5, L - 26)], steel)
        p.line([(0, 8), (0, L - 24)], 1.0, (160, 170, 186))
        p.poly([(-9, 2), (9, 2), (9, 7), (-9, 7)], (200, 160, 72))
        p.poly([(-2.5, -14), (2.5, -14), (2.5, 2), (-2.5, 2)], (90, 50, 40))
        p.taper([(0, -14), (6, -24)], 2, 1, (200, 60, 50))
        return p, 1.6
    if kind in ("saber", "bigsaber"):
        L = 96 if kind == "saber" else 124
        wd = 7 if kind == "saber" else 11
        p = Part(-12, 14 + wd, -16, L - 16)
        p.poly([(-4, 6), (4, 6), (wd + 6, L - 40), (2, L - 16), (-4, L - 30)], steel)
        p.line([(-2, 8), (-2, L - 32)], 1.0, (160, 170, 186))
        p.ellipse(0, 4, 9, 3.5, (200, 160, 72))
        p.poly([(-3, -14), (3, -14), (3, 2), (-3, 2)], (70, 44, 34))
        return p, 1.6
    if kind in ("whisk", "bigwhisk"):
        L = 80 if kind == "whisk" else 100
        p = Part(-12, 12, -L + 10, 26)
        p.poly([(-2, -4), (2, -4), (2, 24), (-2, 24)], (120, 76, 44))
        for k in range(9):
            x = -8 + k * 2
            p.taper([(0, -4), (x * 1.2, -L * 0.5), (x * 1.5, -L + 12)], 2.2, 0.8, (246, 246, 240))
        return p, 1.4
    if kind in ("staff", "stick", "ringstaff"):
        L = {"staff": 200, "stick": 150, "ringstaff": 210}[kind]
        low = L * 0.42
        col = (150, 100, 56) if kind != "stick" else (120, 96, 70)
        p = Part(-14, 14, -low, L - low)
        p.poly([(-3, -low), (3, -low), (3, L - low), (-3, L - low)], col)
        if kind == "staff":
            for y in (-low + 6, L - low - 8):
                p.poly([(-4, y - 4), (4, y - 4), (4, y + 4), (-4, y + 4)], (200, 160, 72))
        if kind == "ringstaff":
            top = L - low
            p.ellipse(0, top - 12, 12, 14, (200, 160, 72))
            p.ellipse(0, top - 12, 8, 10, (0, 0, 0, 0))
            for k in range(3):
                p.ellipse(-10 + k * 10, top - 28, 4, 4, (220, 190, 100))
        return p, 1.6
    if kind == "rod":
        p = Part(-6, 6, -8, 160)
        p.taper([(0, -8), (0, 150)], 3.5, 1.2, (120, 96, 60))
        p.line([(0, 150), (4, 100)], 0.6, (60, 60, 60))
        return p, 1.0
    if kind == "fan":
        p = Part(-18, 18, -6, 40)
        p.poly([(0, -4), (-16, 34), (16, 34)], (246, 240, 226))
        for k in range(7):
            p.line([(0, -4), (-16 + k * 5.3, 34)], 0.7, (120, 110, 90))
        p.line([(-16, 34), (16, 34)], 1.2, INK)
        return p, 1.4
    if kind == "gourd":
        p = Part(-14, 14, -40, 4)
        p.line([(0, 4), (0, -6)], 1.4, (120, 80, 50))
        p.ellipse(0, -12, 7, 7, (196, 150, 70))
        p.ellipse(0, -28, 11, 12, (206, 160, 76))
        p.poly([(-6, -16), (6, -16), (6, -19), (-6, -19)], (190, 48, 36))
        return p, 1.6
    if kind == "abacus":
        p = Part(-22, 22, -16, 12)
        p.poly([(-20, -14), (20, -14), (20, 10), (-20, 10)], (100, 64, 40))
        p.poly([(-17, -11), (17, -11), (17, 7), (-17, 7)], (230, 214, 180))
        for k in range(6):
            x = -14 + k * 5.6
            p.line([(x, -11), (x, 7)], 0.6, (90, 60, 40))
            p.ellipse(x, 3, 2.2, 1.6, (60, 40, 30))
            p.ellipse(x, -6, 2.2, 1.6, (60, 40, 30))
        p.line([(-17, 0), (17, 0)], 1.0, (90, 60, 40))
        return p, 1.6
    if kind == "bell":
        p = Part(-16, 16, -34, 4)
        p.line([(0, 4), (0, -6)], 1.4, (120, 80, 50))
        p.poly([(-4, -6), (4, -6), (12, -26), (14, -30), (-14, -30), (-12, -26)], (226, 184, 80))
        p.line([(-14, -30), (14, -30)], 1.6, (150, 110, 40))
        p.ellipse(0, -32, 3, 3, (150, 110, 40))
        return p, 1.6
    if kind == "qin":
        p = Part(-10, 10, -20, 110)
        p.poly([(-8, -18), (8, -18), (7, 108), (-7, 108)], (90, 56, 36))
        p.poly([(-5, -14), (5, -14), (4, 104), (-4, 104)], (120, 76, 46))
        for k in range(4):
            p.line([(-3 + k * 2, -12), (-3 + k * 2, 102)], 0.4, (236, 226, 200))
        return p, 1.4
    if kind == "dicecup":
        p = Part(-12, 12, -26, 4)
        p.poly([(-8, 2), (8, 2), (11, -24), (-11, -24)], (70, 44, 30))
        p.line([(-11, -20), (11, -20)], 1.4, (200, 160, 72))
        p.line([(-9, -2), (9, -2)], 1.4, (200, 160, 72))
        return p, 1.6
    if kind == "basket":
        p = Part(-18, 18, -36, 6)
        p.line([(-12, -12), (0, 4), (12, -12)], 1.6, (150, 116, 60))
        p.poly([(-16, -12), (16, -12), (12, -34), (-12, -34)], (196, 160, 90))
        for k in range(4):
            p.line([(-15 + k, -16 - k * 5), (15 - k, -16 - k * 5)], 0.8, (140, 104, 50))
        p.ellipse(-6, -10, 5, 3, (80, 150, 70))
        p.ellipse(5, -10, 5, 3, (70, 130, 60))
        return p, 1.6
    if kind == "dagger":
        p = Part(-6, 6, -10, 44)
        p.poly([(-3, 4), (3, 4), (1, 42), (0, 44), (-1, 42)], (222, 228, 236))
        p.poly([(-6, 1), (6, 1), (6, 4), (-6, 4)], (60, 60, 70))
        p.poly([(-2, -8), (2, -8), (2, 1), (-2, 1)], (40, 40, 46))
        return p, 1.4
    if kind == "medbox":
        p = Part(-18, 18, -38, 6)
        p.line([(-10, -14), (0, 4), (10, -14)], 1.4, (90, 60, 40))
        p.poly([(-16, -14), (16, -14), (16, -36), (-16, -36)], (140, 96, 56))
        p.poly([(-3, -18), (3, -18), (3, -32), (-3, -32)], (250, 246, 236))
        p.poly([(-7, -22), (7, -22), (7, -28), (-7, -28)], (250, 246, 236))
        return p, 1.6
    if kind == "bowl":
        # a round-bellied bowl, its clear water (or rice) showing at the brim
        p = Part(-14, 14, -16, 4)
        p.poly([(-13, 0), (13, 0), (11, -6), (6, -12), (-6, -12), (-11, -6)], (150, 112, 80))
        p.poly([(-5, -12), (5, -12), (6, -14), (-6, -14)], (110, 80, 58))
        p.ellipse(0, 0.5, 13, 3.2, (226, 236, 238))
        p.taper([(-12, 0.5), (0, -2.2), (12, 0.5)], 1.2, 1.2, (90, 66, 48))
        return p, 1.4
    if kind == "axe":
        p = Part(-34, 12, -30, 130)
        p.poly([(-3, -28), (3, -28), (3, 128), (-3, 128)], (110, 76, 46))
        p.poly([(-2, 122), (-32, 128), (-34, 100), (-28, 84), (-2, 92)], (206, 212, 220))
        p.line([(-32, 126), (-34, 100), (-28, 86)], 1.2, (150, 156, 170))
        return p, 1.6
    raise ValueError(kind)


def draw_cape(L):
    w = L["wide"]
    p = Part(-24 * w, 40 * w, -100, 6)
    c = L["cape"]
    p.poly([(-18 * w, 4), (20 * w, 4), (40 * w, -96), (-10 * w, -100)], c)
    p.poly([(6 * w, 4), (20 * w, 4), (40 * w, -96), (18 * w, -98)], shade(c, 0.8))
    return p


def draw_ribbon(L):
    p = Part(-2, 44, -18, 8)
    p.taper([(0, 0), (14, 2), (28, -6), (42, -12)], 4.5, 1.5, L["ribbon"])
    p.taper([(0, -2), (12, -8), (24, -10), (34, -16)], 4, 1.2, shade(L["ribbon"], 0.9))
    return p


def draw_qi(color):
    p = Part(-22, 22, -22, 22)
    g = ink.glow(p.img.size[0], p.img.size[1], color, r1=p.img.size[0] * 0.5, alpha=1.0, power=1.3)
    p.img.alpha_composite(g)
    p.ellipse(0, 0, 7, 7, (255, 255, 255))
    return p


# ---------------------------------------------------------------------------
# Rig assembly
def part_entry(name, picture, parent, pos, part, rot=0, depth=0):
    return dict(name=name, picture=picture, parent=parent, pos=[round(pos[0], 2), round(pos[1], 2)],
                pivot=[round(v, 4) for v in part.pivot()], size=[round(v, 2) for v in part.size()],
                rot=rot, depth=depth)


def build_figure_pictures(root, key):
    """Draws one character's parts; returns the part list of its rig."""
    L = LOOKS[key]
    base = "rig/" + key + "/"
    ow, oc = L["outline_w"], L["outline"]
    parts = []
    w = L["wide"]

    def put(name, part, parent, pos, rot=0, depth=0, outline=True):
        img = part.finish(oc, ow if outline else 0, fade=FADE.get(key, 0.36), lift=LIFT.get(key, 0.15))
        save(img, root, base + name)
        parts.append(part_entry(name, base + name, parent, pos, part, rot, depth))

    sh = Part(-44, 44, -9, 9)  # a soft ground shadow under the feet, never animated
    shadow = ink.glow(int(sh.w * PX * 2), int(sh.w * PX * 2), (20, 16, 14), alpha=0.4, power=1.2)
    shadow = shadow.resize((round(sh.w * PX), round(sh.h * PX)), Image.LANCZOS)
    save(shadow, root, base + "shadow")
    parts.append(part_entry("shadow", base + "shadow", "", (0, -121), sh, 0, 0))
    put("torso", draw_torso(L), "", (0, -8), depth=40)
    put("head", draw_head(L), "torso", (-3, 48), depth=50)
    put("arm_b", draw_arm(L, True), "torso", (9 * w, 40), rot=ARM_B_REST, depth=20)
    put("arm_f", draw_arm(L, False), "torso", (-7 * w, 40), rot=ARM_F_REST, depth=70)
    put("leg_b", draw_leg(L, True), "torso", (9 * w, -10), depth=10)
    put("leg_f", draw_leg(L, False), "torso", (-7 * w, -10), depth=30)
    wp, wow = draw_weapon(L["weapon"])
    rest = WEAPONS[L["weapon"]]["rest"] - ARM_F_REST
    img = wp.finish(INK if oc == INK else oc, wow if oc == INK else ow, fade=FADE.get(key, 0.36), lift=LIFT.get(key, 0.15))
    save(img, root, base + "weapon")
    parts.append(part_entry("weapon", base + "weapon", "arm_f", (0, -62), wp, rest, 60))
    if L["cape"]:
        put("cape", draw_cape(L), "torso", (6 * w, 46), depth=5)
    if L["ribbon"]:
        put("ribbon", draw_ribbon(L), "head", (18, 48), depth=45)
    q = draw_qi(L["qi"])
    save(q.finish(None, 0, 0), root, base + "qi")
    # The glow's rest size is a speck, so it stays unseen before any clip plays;
    # the cast clip scales it up to its picture size (QI_SIZE units).
    qe = part_entry("qi", base + "qi", "arm_f", (-4, -66), q, 0, 80)
    qe["size"] = [1, 1]
    parts.append(qe)
    return parts


# Poses the map's encounters ask for (src/content/staging.cpp names them):
# "sit" cross-legged on the ground, "lie" stretched out on the road, "back"
# standing with the hands clasped behind the back, "carry" standing with a
# prop in the hand that holds the character's own things. Each is a
# rig of its own, npc<k>_<pose>, with the character's parts re-posed; its idle
# clip is the standing one's breathing. A prop the figure carries in a pose
# is a part named after the prop (the character's own weapon re-posed):
# blade_on_knees, qin_on_knees, bowl_on_head; a thing carried in the
# weapon's place is drawn for its rig alone (cage).
POSE_RIGS = {
    # rig name: (look, pose, prop part or None)
    "npc1_sit": ("npc1", "sit", "blade_on_knees"),
    "npc1_lie": ("npc1", "lie", None),
    "npc2_sit": ("npc2", "sit", "qin_on_knees"),
    "npc7_sit": ("npc7", "sit", None),
    "npc8_sit": ("npc8", "sit", "bowl_on_head"),
    "npc10_back": ("npc10", "back", None),
    "npc4_carry": ("npc4", "carry", "cage"),
}


def draw_cage():
    """A small bamboo bird cage hung from its ring (the grip, at the origin):
    a domed top, dark bars down to a heavier foot ring, a perch, and on it a
    thrush, brown with the white brow that gives it its name."""
    bamboo, dark = (176, 136, 76), (84, 60, 34)
    z = 1.2  # drawn in the basket's units, a size larger

    def P(pts):
        return [(x * z, y * z) for x, y in pts]

    p = Part(-20 * z, 20 * z, -66 * z, 8 * z)
    p.taper(P([(-16, -16), (-12, -8), (0, -4), (12, -8), (16, -16)]), 3.2, 3.2, bamboo, smooth=True)
    p.poly(P([(-19, -58), (19, -58), (17, -64), (-17, -64)]), dark)
    # the bird, on its perch, facing forward (left) like the one carrying it
    p.line(P([(-14, -46), (14, -46)]), 1.4, dark)
    p.taper(P([(4, -41), (10, -44), (15, -49)]), 5.5, 2.4, (96, 70, 46))
    p.ellipse(-1 * z, -39 * z, 7.5 * z, 5.5 * z, (150, 112, 66))
    p.ellipse(-7 * z, -33.5 * z, 4.2 * z, 4 * z, (128, 94, 56))
    p.poly(P([(-11, -33), (-14, -34.5), (-11, -35)]), (200, 150, 60))
    for k in range(9):  # the bars, over the bird
        x = -16 + k * 4
        top = -16 + 12 * (1 - (x / 16) ** 2) - 2
        p.line(P([(x, top), (x * 1.1, -58)]), 1.1, dark)
    p.line(P([(-17.5, -30), (17.5, -30)]), 1.6, dark)
    p.line(P([(0, -4), (0, 2)]), 1.6, dark)
    p.top = True
    p.ellipse(-8 * z, -33 * z, 1.1, 1.1, (20, 16, 14))
    p.taper(P([(-9.5, -32), (-7, -31.6), (-4, -32.6)]), 1.3, 0.6, (246, 242, 232))  # the white brow
    p.top = False
    p.ellipse(0, 4 * z, 3.4 * z, 3.4 * z, dark)
    p.ellipse(0, 4 * z, 1.7 * z, 1.7 * z, (255, 255, 255, 0))
    return p


def pose_parts(root, key, pose, prop, standing):
    L = LOOKS[key]
    w = L["wide"]
    base = "rig/" + key + "/"
    by = {p["name"]: dict(p) for p in standing}
    out = []
    if pose == "sit":
        t = draw_torso_sit(L)
        img = t.finish(L["outline"], L["outline_w"], fade=FADE.get(key, 0.36), lift=LIFT.get(key, 0.15))
        save(img, root, base + "torso_sit")
        torso = part_entry("torso", base + "torso_sit", "", (6, -84), t, 0, 40)
        out.append(by["shadow"])
        out.append(torso)
        out.append(by["head"])
        a_f = dict(by["arm_f"], rot=-38)   # hands rest on the knees
        a_b = dict(by["arm_b"], rot=-24)
        out += [a_f, a_b]
    elif pose == "back":  # standing with the hands clasped behind the back (負手), the sword put away
        for n in ("shadow", "torso", "head", "leg_f", "leg_b"):
            out.append(by[n])
        out.append(dict(by["arm_b"], rot=20, depth=8))
        out.append(dict(by["arm_f"], rot=15, depth=12))
    elif pose == "carry":  # standing, the weapon hand carrying the prop in the weapon's place
        out += [dict(p) for p in standing if p["name"] not in ("weapon", "qi", "cape", "ribbon")]
    else:  # lie: the standing figure laid down on its back along the road, head forward
        out.append(dict(by["shadow"], pos=[10, -121]))
        out.append(dict(by["torso"], pos=[20, -94], rot=90))
        for n in ("head", "arm_f", "arm_b", "leg_f", "leg_b"):
            out.append(by[n])
        out.append(dict(by["arm_f"], rot=-70))
        out = [p for i, p in enumerate(out) if not (p["name"] == "arm_f" and i < len(out) - 1)]
    for n in ("cape", "ribbon"):
        if n in by:
            out.append(by[n])
    wp = by["weapon"]
    if prop in ("blade_on_knees", "qin_on_knees"):
        # laid across the lap, tip forward, in front of the body
        length = wp["size"][1]
        out.append(dict(wp, name=prop, parent="torso", pos=[round(length * 0.22, 2), -16], rot=90, depth=75))
    elif prop == "bowl_on_head":
        out.append(dict(wp, name=prop, parent="head", pos=[2, 64], rot=0, depth=55))
    elif prop == "cage":
        cage = draw_cage()
        img = cage.finish(L["outline"], 1.6, fade=FADE.get(key, 0.36), lift=LIFT.get(key, 0.15))
        save(img, root, base + "cage")
        out.append(part_entry("cage", base + "cage", "arm_f", wp["pos"], cage, wp["rot"], wp["depth"]))
    elif pose not in ("sit", "back"):
        out.append(wp)
    return out


def pose_clip(clip, parts):
    names = {p["name"] for p in parts}
    c = dict(clip)
    c["tracks"] = [tr for tr in clip["tracks"] if tr["part"] in names]
    return c


def K(t, x=0, y=0, rot=0, sx=1, sy=1, alpha=1):
    return [round(t, 3), round(x, 2), round(y, 2), round(rot, 2), round(sx, 3), round(sy, 3), round(alpha, 3)]


QI_SIZE = 44 + 2 * PAD  # rig units of the qi glow's picture


def warp_clip(c, dur, warp, hold_at=None, hold_to=None):
    """The same keys on a new time line: warp maps old key times to new ones;
    the pose keyed at hold_at is held again until hold_to."""
    c = dict(c, duration=dur)
    tracks = []
    for tr in c["tracks"]:
        keys = []
        for k in tr["keys"]:
            keys.append([round(warp(k[0]), 3)] + k[1:])
            if hold_at is not None and abs(k[0] - hold_at) < 1e-6:
                keys.append([round(hold_to, 3)] + k[1:])
        tracks.append(dict(part=tr["part"], keys=keys))
    c["tracks"] = tracks
    return c


def foe_clips(clips):
    """An enemy's attack and cast take longer to come: the raise of a strike
    is slow and held (the strike lands from half the clip on, see the battle
    templates), and a cast gathers its qi over 0.4 s before it flies."""
    def gj(t):  # 0.12 raise -> 0.3 (held to 0.34), 0.2 strike -> 0.4, 0.4 end -> 0.7
        pts = [(0, 0), (0.12, 0.3), (0.2, 0.4), (0.3, 0.52), (0.4, 0.7)]
        for (a, fa), (b, fb) in zip(pts, pts[1:]):
            if t <= b + 1e-9:
                return fa + (t - a) / (b - a) * (fb - fa)
        return t
    clips = dict(clips)
    clips["gj"] = warp_clip(clips["gj"], 0.7, gj, hold_at=0.12, hold_to=0.34)
    clips["shf"] = warp_clip(clips["shf"], 0.6, lambda t: t * 1.2)
    return clips


def humanoid_clips(weapon, has_ribbon, has_cape):
    style = WEAPONS[weapon]["style"]
    Q = QI_SIZE
    clips = {}

    def clip(name, dur, repeat, tracks):
        clips[name] = dict(name=name, duration=dur, repeat=repeat,
                           tracks=[dict(part=p, keys=k) for p, k in tracks.items()])

    hide = lambda d: [K(0, alpha=0), K(d, alpha=0)]
    # idle: slow breathing
    d = 1.6
    tr = {
        "torso": [K(0), K(d / 2, y=-1.6, sy=1.012), K(d)],
        "head": [K(0), K(d / 2, rot=-2, y=0.4), K(d)],
        "arm_f": [K(0), K(d / 2, rot=4), K(d)],
        "arm_b": [K(0), K(d / 2, rot=-4), K(d)],
        "weapon": [K(0), K(d / 2, rot=-3), K(d)],
        "qi": hide(d),
    }
    if has_ribbon:
        tr["ribbon"] = [K(0), K(d / 4, rot=8), K(d / 2, rot=-4), K(3 * d / 4, rot=6), K(d)]
    if has_cape:
        tr["cape"] = [K(0), K(d / 2, rot=3), K(d)]
    clip("dj", d, 0, tr)

    # walk: legs and arms swing against each other, body bobs twice per cycle
    d = 0.64
    q = d / 4
    tr = {
        "torso": [K(0, rot=4), K(q, y=3, rot=4), K(2 * q, rot=4), K(3 * q, y=3, rot=4), K(d, rot=4)],
        "leg_f": [K(0, rot=-28), K(2 * q, rot=26), K(d, rot=-28)],
        "leg_b": [K(0, rot=26), K(2 * q, rot=-28), K(d, rot=26)],
        "arm_f": [K(0, rot=18), K(2 * q, rot=-16), K(d, rot=18)],
        "arm_b": [K(0, rot=-16), K(2 * q, rot=18), K(d, rot=-16)],
        "head": [K(0, rot=-3), K(q, rot=-1), K(2 * q, rot=-3), K(3 * q, rot=-1), K(d, rot=-3)],
        "qi": hide(d),
    }
    if has_ribbon:
        tr["ribbon"] = [K(0, rot=10), K(q, rot=-6), K(2 * q, rot=12), K(3 * q, rot=-4), K(d, rot=10)]
    if has_cape:
        tr["cape"] = [K(0, rot=10), K(2 * q, rot=6), K(d, rot=10)]
    clip("xz", d, 0, tr)

    # attack: a wind-up and a fast strike, then back to guard
    d = 0.4
    if style == "slash":
        tr = {
            "torso": [K(0), K(0.12, x=3, rot=-6), K(0.2, x=-8, rot=10), K(0.3, x=-8, rot=10), K(d)],
            "arm_f": [K(0), K(0.12, rot=-178), K(0.2, rot=-30), K(0.3, rot=-30), K(d)],
            "weapon": [K(0), K(0.12, rot=90), K(0.2, rot=125), K(0.3, rot=125), K(d)],
            "arm_b": [K(0), K(0.12, rot=-20), K(0.2, rot=40), K(0.3, rot=40), K(d)],
            "leg_f": [K(0), K(0.2, rot=-18), K(0.3, rot=-18), K(d)],
            "leg_b": [K(0), K(0.2, rot=14), K(0.3, rot=14), K(d)],
            "head": [K(0), K(0.12, rot=4), K(0.2, rot=-6), K(d)],
            "qi": hide(d),
        }
    else:
        tr = {
            "torso": [K(0), K(0.12, x=5, rot=-5), K(0.2, x=-10, rot=8), K(0.3, x=-10, rot=8), K(d)],
            "arm_f": [K(0), K(0.12, rot=30), K(0.2, rot=-85), K(0.3, rot=-85), K(d)],
            "weapon": [K(0), K(0.12, rot=40), K(0.2, rot=170), K(0.3, rot=170), K(d)],
            "arm_b": [K(0), K(0.12, rot=10), K(0.2, rot=-70), K(0.3, rot=-70), K(d)],
            "leg_f": [K(0), K(0.2, rot=-22), K(0.3, rot=-22), K(d)],
            "leg_b": [K(0), K(0.2, rot=16), K(0.3, rot=16), K(d)],
            "head": [K(0), K(0.2, rot=-4), K(d)],
            "qi": hide(d),
        }
    if has_ribbon:
        tr["ribbon"] = [K(0), K(0.2, rot=16), K(d)]
    if has_cape:
        tr["cape"] = [K(0), K(0.2, rot=14), K(d)]
    clip("gj", d, 1, tr)

    # cast: both hands push forward, a ball of qi gathers and flies off
    d = 0.5
    tr = {
        "torso": [K(0), K(0.18, x=3, rot=-6), K(0.34, x=-6, rot=8), K(0.42, x=-6, rot=8), K(d)],
        "arm_f": [K(0), K(0.18, rot=-60), K(0.34, rot=-95), K(0.42, rot=-95), K(d)],
        "arm_b": [K(0), K(0.18, rot=-50), K(0.34, rot=-100), K(0.42, rot=-100), K(d)],
        "weapon": [K(0), K(0.34, rot=30), K(d)],
        "head": [K(0), K(0.18, rot=5), K(0.34, rot=-4), K(d)],
        "qi": [K(0, sx=0.2 * Q, sy=0.2 * Q, alpha=0), K(0.18, sx=0.6 * Q, sy=0.6 * Q, alpha=0.8),
               K(0.34, sx=1.5 * Q, sy=1.5 * Q, alpha=1), K(0.44, x=-18, sx=1.9 * Q, sy=1.9 * Q, alpha=0),
               K(d, alpha=0)],
    }
    if has_ribbon:
        tr["ribbon"] = [K(0), K(0.34, rot=14), K(d)]
    if has_cape:
        tr["cape"] = [K(0), K(0.34, rot=12), K(d)]
    clip("shf", d, 1, tr)

    # hurt: knocked back, head thrown, arms fly, then recover
    d = 0.3
    tr = {
        "torso": [K(0), K(0.08, x=9, rot=-14), K(0.18, x=6, rot=-8), K(d)],
        "head": [K(0), K(0.08, rot=-14), K(d)],
        "arm_f": [K(0), K(0.08, rot=40), K(d)],
        "arm_b": [K(0), K(0.08, rot=35), K(d)],
        "leg_f": [K(0), K(0.08, rot=10), K(d)],
        "leg_b": [K(0), K(0.08, rot=-8), K(d)],
        "weapon": [K(0), K(0.08, rot=-20), K(d)],
        "qi": hide(d),
    }
    if has_ribbon:
        tr["ribbon"] = [K(0), K(0.08, rot=-20), K(d)]
    clip("aid", d, 1, tr)
    return clips


FIGURE_HEIGHT = 240.0  # rig units, feet to crown

# name -> (look, height on screen in the owner's units, what the units are)
FIGURE_RIGS = [
    ("hero", "hero", 1.6, "scene units (battle, unscaled)"),
    ("walker", "hero", 300, "reference pixels (map canvas)"),
    ("enemy_kunlun", "kunlun", 4.5, "scene units before enemy_scale 0.35 (~1.6 on screen)"),
    ("enemy_kongtong", "kongtong", 4.5, "scene units before enemy_scale 0.35 (~1.6 on screen)"),
    ("enemy_wudang", "wudang", 4.5, "scene units before enemy_scale 0.35 (~1.6 on screen)"),
    ("enemy_shaolin", "shaolin", 4.5, "scene units before enemy_scale 0.35 (~1.6 on screen)"),
    ("boss_kunlun", "boss_kunlun", 5.2, "scene units before the boss scale 0.4 (~2.1 on screen)"),
    ("boss_kongtong", "boss_kongtong", 5.2, "scene units before the boss scale 0.4 (~2.1 on screen)"),
    ("boss_wudang", "boss_wudang", 5.2, "scene units before the boss scale 0.4 (~2.1 on screen)"),
    ("boss_shaolin", "boss_shaolin", 5.2, "scene units before the boss scale 0.4 (~2.1 on screen)"),
    ("companion0", "healer", 1.3, "scene units (battle)"),
    ("companion1", "guard", 1.3, "scene units (battle)"),
] + [("npc%d" % i, "npc%d" % i, 410 if i in TALL else 300, "reference pixels (map canvas)")
     for i in range(1, CHARACTERS + 1)]


def clips_for(name, look):
    clips = humanoid_clips(look["weapon"], bool(look["ribbon"]), bool(look["cape"]))
    if name.startswith(("enemy_", "boss_")):
        clips = foe_clips(clips)
    return clips


def figures(root):
    rigs = []
    parts_of = {}
    for key in sorted(set(r[1] for r in FIGURE_RIGS)):
        parts_of[key] = build_figure_pictures(root, key)
    for name, key, height, what in FIGURE_RIGS:
        L = LOOKS[key]
        rigs.append(dict(name=name, unit=round(FIGURE_HEIGHT / height, 5), height=height, units=what,
                         parts=parts_of[key],
                         clips=list(clips_for(name, L).values())))
    for name, (key, pose, prop) in POSE_RIGS.items():
        L = LOOKS[key]
        height = next(r[2] for r in FIGURE_RIGS if r[0] == key)
        parts = pose_parts(root, key, pose, prop, parts_of[key])
        idle = clips_for(key, L)["dj"]
        rigs.append(dict(name=name, unit=round(FIGURE_HEIGHT / height, 5), height=height,
                         units="reference pixels (map canvas), posed: " + pose, parts=parts,
                         clips=[pose_clip(idle, parts)]))
    return rigs
