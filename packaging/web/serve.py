#!/usr/bin/python3
"""Serves the site on 127.0.0.1 as a web host should: the gzip copy of a file
to a browser that takes it, versioned files cached for good and the rest
checked on every visit, and the types browsers insist on (WebAssembly).

Usage: serve.py SITE-DIR PORT   (0: any free port; the line "serving on port N" says which)
"""
import errno
import functools
import http.server
import os
import re
import sys

VERSIONED = re.compile(r'\.[0-9a-f]{10}\.[a-z]+$')
TYPES = {'.wasm': 'application/wasm', '.data': 'application/octet-stream', '.js': 'text/javascript',
         '.webmanifest': 'application/manifest+json', '.html': 'text/html; charset=utf-8'}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            return super().send_head()
        gz = path + '.gz'
        use_gz = 'gzip' in self.headers.get('Accept-Encoding', '') and os.path.isfile(gz)
        try:
            f = open(gz if use_gz else path, 'rb')
        except OSError:
            self.send_error(404)
            return None
        self.send_response(200)
        ext = os.path.splitext(path)[1]
        self.send_header('Content-Type', TYPES.get(ext) or self.guess_type(path))
        if use_gz:
            self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
        self.send_header('Cache-Control', 'public, max-age=31536000, immutable' if VERSIONED.search(path)
                         else 'no-cache')
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        if os.environ.get('JH_WEB_LOG'):
            super().log_message(fmt, *args)


def main():
    site, port = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    try:
        # By path, not by a working folder: a rebuild makes the folder anew.
        server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(Handler, directory=site))
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            sys.exit(f'web: port {port} is already in use (is ./web running already?); '
                     f'choose another with ./web --port N')
        sys.exit(f'web: cannot serve on port {port}: {e.strerror}')
    print(f'web: serving on port {server.server_address[1]}: http://127.0.0.1:{server.server_address[1]}/ '
          '(Ctrl+C stops)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


main()
