#!/usr/bin/python3
"""The web's copy of the assets: tables and rigs as they are, pictures reduced
to a palette where that keeps them faithful, music compressed, and the font
cut down to the characters the game can show.

Usage: prepare_assets.py SOURCE-TREE OUT-DIR
"""
import os
import shutil
import subprocess
import sys

from fontTools import subset, ttLib

src, out = sys.argv[1], sys.argv[2]
assets = os.path.join(src, 'assets')
FONT = '/usr/share/fonts/truetype/arphic/ukai.ttc'
FACE = 'AR PL UKai TW'
# The face for Han characters (assets/fonts/README.md): its subset holds them,
# UKai's the rest (digits, Latin, punctuation).
HAN_FONT = '/usr/share/fonts/truetype/cns11643/TW-Kai-98_1.ttf'


def copy_tree(name):
    shutil.copytree(os.path.join(assets, name), os.path.join(out, name), dirs_exist_ok=True)


def shown_characters():
    """Every character of the sources and tables (the texts the game draws
    come from there), and printable ASCII."""
    chars = {chr(c) for c in range(0x20, 0x7f)}
    tops = [os.path.join(src, 'src')] + [os.path.join(assets, n) for n in os.listdir(assets)
                                         if n not in ('pictures', 'pictures_small', 'sounds', 'fonts')]
    for top in tops:
        for d, _, files in os.walk(top):
            for f in files:
                with open(os.path.join(d, f), encoding='utf-8', errors='ignore') as fh:
                    chars.update(fh.read())
    return ''.join(sorted(c for c in chars if ord(c) >= 0x20))


def is_han(c):
    o = ord(c)
    return 0x3400 <= o <= 0x4DBF or 0x4E00 <= o <= 0x9FFF or 0xF900 <= o <= 0xFAFF or 0x20000 <= o <= 0x323AF


def subset_font(dst, path=FONT, face=FACE, han=False):
    opts = subset.Options()
    if face:
        coll = ttLib.TTCollection(path)
        opts.font_number = next(i for i, f in enumerate(coll.fonts) if f['name'].getDebugName(1) == face)
    opts.layout_features = ['*']
    opts.name_IDs = ['*']
    opts.notdef_outline = True
    font = subset.load_font(path, opts)
    sub = subset.Subsetter(opts)
    text = shown_characters()
    sub.populate(text=''.join(c for c in text if is_han(c) == han))
    sub.subset(font)
    subset.save_font(font, dst, opts)


def picture(path_in, path_out):
    # A palette of at most 256 colours with alpha, dithered; pictures that
    # would lose too much (or not shrink) stay as they are.
    r = subprocess.run(['pngquant', '--quality=60-85', '--speed=1', '--strip', '--skip-if-larger',
                        '--force', '--output', path_out, path_in], capture_output=True)
    if r.returncode != 0 or not os.path.exists(path_out):
        shutil.copyfile(path_in, path_out)


def sound(path_in, out_dir):
    # Music as Ogg Vorbis, as in the Debian package (the engine takes NAME.ogg
    # before NAME.wav); the short effects stay WAV.
    name = os.path.basename(path_in)
    if name.startswith('bgm_'):
        subprocess.run([os.path.join(src, 'packaging', 'music_ogg.sh'), path_in,
                        os.path.join(out_dir, name[:-4] + '.ogg')], check=True)
    else:
        shutil.copyfile(path_in, os.path.join(out_dir, name))


def main():
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(assets)):
        # pictures_small: copies for the desktop's default window; the browser never asks for them
        if os.path.isdir(os.path.join(assets, name)) and name not in ('pictures', 'pictures_small', 'sounds', 'fonts'):
            copy_tree(name)
    os.makedirs(os.path.join(out, 'sounds'), exist_ok=True)
    for f in sorted(os.listdir(os.path.join(assets, 'sounds'))):
        sound(os.path.join(assets, 'sounds', f), os.path.join(out, 'sounds'))
    os.makedirs(os.path.join(out, 'fonts'), exist_ok=True)
    subset_font(os.path.join(out, 'fonts', 'ukai-tw-game.ttf'))
    subset_font(os.path.join(out, 'fonts', 'tw-kai-game.ttf'), HAN_FONT, None, han=True)
    with open(os.path.join(out, 'fonts', 'fonts.txt'), 'w') as fh:
        fh.write('# The web build: TW-Kai (Han) and UKai TW (the rest) cut to the characters the game shows.\n'
                 'han:/assets/fonts/tw-kai-game.ttf\n/assets/fonts/ukai-tw-game.ttf\n')
    pics = os.path.join(assets, 'pictures')
    for d, _, files in os.walk(pics):
        rel = os.path.relpath(d, pics)
        os.makedirs(os.path.join(out, 'pictures', rel), exist_ok=True)
        for f in files:
            s = os.path.join(d, f)
            t = os.path.join(out, 'pictures', rel, f)
            if f.endswith('.png'):
                picture(s, t)
            else:
                shutil.copyfile(s, t)
    open(os.path.join(out, '.stamp'), 'w').close()


main()
