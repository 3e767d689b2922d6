#!/usr/bin/python3
"""Writes assets/text/words.txt: every run of Han characters the game can show,
cut into the words a line break must not split.

The texts are every cell the game reads from assets/tables and every Chinese
string literal under src/ (adjacent literals joined, as the compiler does).
Each run is cut by ICU's dictionary word break (tools/lexicon/icu_words, built
with the game), then mended with our own lists beside this script:
  extra.txt      words and phrases kept whole though ICU splits them (提不起勁)
  not_words.txt  ICU words split again where they straddle two of ours (以|內)
and where ICU leaves single characters side by side, they are joined into
the words of a Traditional Chinese phrase dictionary (Debian's libchewing3-data)
that they spell (路|旁 -> 路旁); a particle (的, 了, 著...) never starts a line:
it stays with the word before it. The game breaks a listed run only between its pieces; a run it does
not find (a text put together at run time) is read with the list's words.

Regenerate after any text changes (tables, string literals, the lists here):

    cmake --build build --target words       # builds the ICU helper, rewrites the list
    tools/lexicon/make_words.py --check      # exit 1 when the list is stale
    tools/lexicon/make_words.py --show       # every text cut into its pieces
    tools/lexicon/make_words.py --icu PATH   # the helper, when not in build/
"""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "assets", "text", "words.txt")
COMMAND = "cmake --build build --target words"
PHRASES = "/usr/share/libchewing/dictionary.dat"  # libchewing3-data
# The same ranges as eng::text::isHan.
HAN = re.compile("[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff\U00020000-\U000323af]+")
# Literals, adjacent ones (whitespace between) joined as the compiler does.
LITERALS = re.compile(r'"(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*')
ONE_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'", "r": "\r"}
# Grammatical particles: a line never starts with one; it stays with the word before.
PARTICLES = set("的了著過們嗎呢吧啊呀麼得")


def unescape(body):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), body)


def texts():
    """Every text the game can show, as it stands in the tables and sources."""
    out = []
    tables = os.path.join(ROOT, "assets", "tables")
    for name in sorted(os.listdir(tables)):
        if not name.endswith(".csv"):
            continue
        with open(os.path.join(tables, name), "rb") as f:
            lines = f.read().decode("utf-8").split("\r\n")
        for line in lines[2:]:
            out.extend(line.split(",")[1:])
    for base, dirs, files in os.walk(os.path.join(ROOT, "src")):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(base, name), encoding="utf-8") as f:
                    source = f.read()
                for m in LITERALS.finditer(source):
                    text = "".join(unescape(b) for b in ONE_LITERAL.findall(m.group(0)))
                    if HAN.search(text):
                        out.append(text)
    return out


def own_list(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def icu_helper(argv):
    if "--icu" in argv:
        return argv[argv.index("--icu") + 1]
    for build in ("build", "build-debug", "build-release"):
        path = os.path.join(ROOT, build, "tools", "lexicon", "jh_icu_words")
        if os.path.exists(path):
            return path
    sys.exit("make_words: the ICU helper is not built; run: " + COMMAND)


def icu_cut(helper, runs):
    run = subprocess.run([helper], input="".join(r + "\n" for r in runs), capture_output=True,
                         text=True, encoding="utf-8", check=True)
    cuts = [line.split(" ") for line in run.stdout.split("\n")[:len(runs)]]
    for r, c in zip(runs, cuts):
        if "".join(c) != r:
            sys.exit(f"make_words: ICU's cut of {r} does not add up: {c}")
    return cuts


def phrase_words():
    if not os.path.exists(PHRASES):
        sys.exit("make_words: no phrase dictionary at %s: apt-get install libchewing3-data" % PHRASES)
    with open(PHRASES, "rb") as f:
        data = f.read()
    words = set()
    for raw in data.split(b"\0"):
        try:
            w = raw.decode("utf-8")
        except UnicodeDecodeError:
            continue
        if 2 <= len(w) <= 4 and HAN.fullmatch(w):
            words.add(w)
    return words


def join_singles(singles, phrases):
    """Single characters side by side, read as the fewest phrases."""
    n = len(singles)
    cost, step = [0] * (n + 1), [1] * (n + 1)
    for i in range(n - 1, -1, -1):
        cost[i], step[i] = 1 + cost[i + 1], 1
        for length in range(2, min(4, n - i) + 1):
            if "".join(singles[i:i + length]) in phrases and 1 + cost[i + length] <= cost[i]:
                cost[i], step[i] = 1 + cost[i + length], length
    out, i = [], 0
    while i < n:
        out.append("".join(singles[i:i + step[i]]))
        i += step[i]
    return out


def mend(pieces, keep, split, phrases):
    """Our corrections to one run's pieces: split words first, single
    characters joined into phrases, kept phrases joined (with every piece they
    overlap), then particles glued."""
    cut = []
    for p in pieces:
        cut.extend(split.get(p, [p]))
    out, singles = [], []
    for p in cut + [""]:
        if len(p) == 1:
            singles.append(p)
            continue
        out.extend(join_singles(singles, phrases))
        singles = []
        if p:
            out.append(p)
    run = "".join(out)
    bounds = [0]
    for p in out:
        bounds.append(bounds[-1] + len(p))
    cut = set(bounds)
    for word in keep:
        at = run.find(word)
        while at >= 0:
            end = at + len(word)
            # Join every piece the phrase overlaps, if it does not cut into one.
            cut -= {b for b in bounds if at < b < end}
            at = run.find(word, at + 1)
    for i, p in enumerate(out):
        if i > 0 and len(p) == 1 and p in PARTICLES:
            cut.discard(bounds[i])
    edges = sorted(cut)
    return [run[a:b] for a, b in zip(edges, edges[1:])]


def build(argv):
    keep = sorted(set(own_list("extra.txt")), key=lambda w: (-len(w), w))
    split = {}
    for entry in own_list("not_words.txt"):
        split["".join(entry.split("|"))] = entry.split("|")
    all_texts = texts()
    runs = sorted({r for t in all_texts for r in HAN.findall(t) if len(r) > 1} | set(keep))
    helper = icu_helper(argv)
    version = subprocess.run([helper, "--version"], capture_output=True, text=True, check=True).stdout.strip()
    phrases = phrase_words() - set(split)
    cuts = {r: mend(c, keep, split, phrases) for r, c in zip(runs, icu_cut(helper, runs))}
    body = ("# Every Han run of the game's texts, cut where a line may break (ICU %s word break\n"
            "# , libchewing3-data's phrases and tools/lexicon's own lists). Made by tools/lexicon/make_words.py; after any\n"
            "# text change run: %s\n" % (version, COMMAND))
    body += "".join(" ".join(cuts[r]) + "\n" for r in runs)
    return body, cuts, all_texts


def main(argv):
    body, cuts, all_texts = build(argv)
    if "--show" in argv:
        for t in all_texts:
            print(HAN.sub(lambda m: "|".join(cuts.get(m.group(0), [m.group(0)])), t).replace("\n", "⏎"))
        return 0
    if "--check" in argv:
        with open(OUT, encoding="utf-8") as f:
            stale = f.read() != body
        if stale:
            print("assets/text/words.txt is stale (a text or a word list changed): run  " + COMMAND)
        return 1 if stale else 0
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(body)
    print(f"{len(cuts)} runs -> {os.path.relpath(OUT, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
