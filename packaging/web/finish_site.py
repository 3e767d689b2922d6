#!/usr/bin/python3
"""Makes the site from what the link wrote: every file the game loads under a
name that holds a hash of its content (an update never mixes old and new
files, and they may be cached for good), the page that names them, the
service worker that keeps them for offline starts, the manifest and icons,
and a gzip copy beside every file worth compressing.

Usage: finish_site.py PROGRAM-DIR SITE-DIR WEB-SOURCE-DIR
"""
import gzip
import hashlib
import json
import os
import shutil
import sys

prog, site, web = sys.argv[1:4]


def digest(path):
    with open(path, 'rb') as fh:
        return hashlib.sha256(fh.read()).hexdigest()[:10]


def versioned(src, stem, ext):
    name = f'{stem}.{digest(src)}.{ext}'
    shutil.copyfile(src, os.path.join(site, name))
    return name


def main():
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)
    files = {
        'js': versioned(os.path.join(prog, 'jianghu.js'), 'jianghu', 'js'),
        'wasm': versioned(os.path.join(prog, 'jianghu.wasm'), 'jianghu', 'wasm'),
        'data': versioned(os.path.join(prog, 'jianghu.data'), 'jianghu', 'data'),
    }
    boot = versioned(os.path.join(web, 'boot.js'), 'boot', 'js')
    icons = []
    for f in sorted(os.listdir(os.path.join(web, 'icons'))):
        shutil.copyfile(os.path.join(web, 'icons', f), os.path.join(site, f))
        icons.append(f)
    shutil.copyfile(os.path.join(web, 'manifest.webmanifest'), os.path.join(site, 'manifest.webmanifest'))

    with open(os.path.join(web, 'index.html'), encoding='utf-8') as fh:
        page = fh.read()
    page = page.replace('@FILES@', json.dumps(files)).replace('@BOOT@', boot)
    with open(os.path.join(site, 'index.html'), 'w', encoding='utf-8') as fh:
        fh.write(page)

    # What an offline start needs; the version changes with any of it.
    cached = ['./', boot, files['js'], files['wasm'], files['data'], 'manifest.webmanifest'] + icons
    version = hashlib.sha256((page + ''.join(cached)).encode()).hexdigest()[:10]
    with open(os.path.join(web, 'sw.js'), encoding='utf-8') as fh:
        sw = fh.read()
    sw = sw.replace('@VERSION@', version).replace('@FILES@', json.dumps(cached))
    with open(os.path.join(site, 'sw.js'), 'w', encoding='utf-8') as fh:
        fh.write(sw)

    for f in os.listdir(site):
        if f.endswith(('.js', '.wasm', '.data', '.html', '.webmanifest')):
            path = os.path.join(site, f)
            with open(path, 'rb') as fh, open(path + '.gz', 'wb') as out:
                # No name or time in the header: the same input gives the same bytes.
                with gzip.GzipFile(filename='', mode='wb', fileobj=out, compresslevel=9, mtime=0) as gz:
                    gz.write(fh.read())
    print(f'web: site version {version}')


main()
