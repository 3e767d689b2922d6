#!/usr/bin/env python3
"""Writes assets/text/words.txt: the words of the game's own texts that a line
break must not split.

The texts are every cell the game reads from assets/tables and every Chinese
string literal under src/ (the fixed texts of the scenes). They are cut into
words with a Traditional Chinese phrase dictionary (Debian's libchewing3-data,
LGPL-2.1) together with our own words in extra.txt, taking for each text the
reading with the fewest pieces, the way the game's line breaker does; the list
keeps only the words those readings use. Run it again whenever a text changes:

    apt-get install libchewing3-data
    tools/lexicon/make_words.py            # rewrites assets/text/words.txt
    tools/lexicon/make_words.py --check    # exit 1 when the file is stale
    tools/lexicon/make_words.py --show     # every text cut into its words
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DICT = "/usr/share/libchewing/dictionary.dat"
OUT = os.path.join(ROOT, "assets", "text", "words.txt")
MAX_LEN = 6
HAN = re.compile(r"[\u3400-\u9fff\uf900-\ufaff]+")


def dictionary_words():
    with open(DICT, "rb") as f:
        data = f.read()
    words = set()
    for raw in data.split(b"\0"):
        try:
            w = raw.decode("utf-8")
        except UnicodeDecodeError:
            continue
        if 2 <= len(w) <= MAX_LEN and HAN.fullmatch(w):
            words.add(w)
    return words


def own_words(name):
    path = os.path.join(HERE, name)
    with open(path, encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def texts():
    out = []
    tables = os.path.join(ROOT, "assets", "tables")
    for name in sorted(os.listdir(tables)):
        if not name.endswith(".csv"):
            continue
        with open(os.path.join(tables, name), "rb") as f:
            lines = f.read().decode("utf-8").split("\r\n")
        for line in lines[2:]:
            out.extend(line.split(",")[1:])
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    for base, _, files in os.walk(os.path.join(ROOT, "src")):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(base, name), encoding="utf-8") as f:
                    out.extend(m.group(1) for m in literal.finditer(f.read()) if HAN.search(m.group(1)))
    return out


def fewest_pieces(run, words, own=frozenset()):
    """The reading of a run of Han characters with the fewest pieces (ties: the
    longest first piece), as in the game's breaker; our own words weigh a
    little less, so that they win a tie against a dictionary entry that
    straddles them (以|內力, not 以內|力)."""
    n = len(run)
    cost = [0.0] * (n + 1)
    step = [1] * (n + 1)
    for i in range(n - 1, -1, -1):
        cost[i] = 1 + cost[i + 1]
        step[i] = 1
        for length in range(2, min(MAX_LEN, n - i) + 1):
            piece = run[i:i + length]
            weight = 0.9 if piece in own else 1.0
            if weight + cost[i + length] <= cost[i] + 1e-9 and piece in words:
                cost[i] = weight + cost[i + length]
                step[i] = length
    i = 0
    while i < n:
        yield run[i:i + step[i]]
        i += step[i]


def main():
    own = frozenset(own_words("extra.txt"))
    known = (dictionary_words() | own) - own_words("not_words.txt")
    used = set()
    for text in texts():
        for run in HAN.findall(text):
            used.update(w for w in fewest_pieces(run, known, own) if len(w) > 1)
    if "--show" in sys.argv[1:]:
        for text in texts():
            print("|".join("|".join(fewest_pieces(run, known, own)) for run in HAN.findall(text)))
        return 0
    body = "# Words a line break keeps whole; made by tools/lexicon/make_words.py.\n"
    body += "".join(w + "\n" for w in sorted(used))
    if "--check" in sys.argv[1:]:
        with open(OUT, encoding="utf-8") as f:
            stale = f.read() != body
        if stale:
            print("assets/text/words.txt is stale: run tools/lexicon/make_words.py")
        return 1 if stale else 0
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(body)
    print(f"{len(used)} words -> {os.path.relpath(OUT, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
