#!/usr/bin/env python3
"""Serves the built page from a folder, sending the pre-compressed copy of a file
(.br, else .gz, beside it) to a browser that accepts that encoding.
Usage: serve.py [--gzip-only] <folder> <port> [<address>]   (port 0: any free one, printed)
  --gzip-only: never brotli, as a plain static server with gzip sends the files

The page asks for its files all at once: each request has its own thread, the
connection stays open for the next one (HTTP/1.1), and a file and its compressed
copies are kept in memory once read (read again when they change on disk), so an
answer is its headers and body written in one piece."""
import http.server
import os
import sys
import threading

TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.html': 'text/html; charset=utf-8',
         '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream', '.png': 'image/png'}
ENCODINGS = [('br', '.br'), ('gzip', '.gz')]
# Larger files are sent from the disk each time instead of being kept.
KEPT_LIMIT = 32 << 20


class Kept:
    """The bytes of the files read so far, each with the stamp of the version read."""

    def __init__(self):
        self._files = {}
        self._lock = threading.Lock()

    def get(self, path):
        """(bytes, modification time) of the file, or None: missing, not a plain
        file, too large to keep, or unreadable."""
        try:
            st = os.stat(path)
        except OSError:
            return None
        if not os.path.isfile(path) or st.st_size > KEPT_LIMIT:
            return None
        stamp = (st.st_mtime_ns, st.st_size, st.st_ino)
        with self._lock:
            hit = self._files.get(path)
        if hit and hit[0] == stamp:
            return hit[1], st.st_mtime
        try:
            with open(path, 'rb') as f:
                data = f.read()
        except OSError:
            return None
        if len(data) != st.st_size:
            return None  # changed while read: from the disk this time
        with self._lock:
            self._files[path] = (stamp, data)
        return data, st.st_mtime


KEPT = Kept()


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    disable_nagle_algorithm = True

    def do_GET(self):
        if not self.answer(body=True):
            super().do_GET()

    def do_HEAD(self):
        if not self.answer(body=False):
            super().do_HEAD()

    def answer(self, body):
        """Answers from the kept files; False leaves the request to the plain handler
        (folders without an index, files too large to keep, errors)."""
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?', 1)[0].split('#', 1)[0].endswith('/'):
                return False  # the plain handler redirects to the folder's own address
            path = os.path.join(path, 'index.html')
        plain = KEPT.get(path)
        if plain is None:
            return False
        data, mtime = plain
        encoding = None
        accepted = [e.strip().split(';')[0] for e in self.headers.get('Accept-Encoding', '').split(',')]
        for name, suffix in ENCODINGS:
            if name in accepted:
                packed = KEPT.get(path + suffix)
                if packed is not None:
                    encoding, (data, _) = name, packed
                    break
        self.send_response(200)
        self.send_header('Content-Type', self.type_of(path))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Content-Length', str(len(data)))
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('Last-Modified', self.date_time_string(mtime))
        head = b''.join(self._headers_buffer) + b'\r\n'
        self._headers_buffer = []
        self.wfile.write(head + data if body else head)
        return True

    def end_headers(self):
        if not any(h.startswith(b'Cache-Control') for h in getattr(self, '_headers_buffer', [])):
            self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def type_of(self, path):
        return TYPES.get(os.path.splitext(path)[1], self.guess_type(path))

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1]) or super().guess_type(path)

    def log_message(self, fmt, *args):
        sys.stderr.write('%s %s\n' % (self.address_string(), fmt % args))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64


def main():
    args = sys.argv[1:]
    if args and args[0] == '--gzip-only':
        args = args[1:]
        ENCODINGS[:] = [e for e in ENCODINGS if e[0] == 'gzip']
    if len(args) < 2 or not args[1].isdigit():
        sys.exit(__doc__.split('\n\n')[0])
    folder, port = args[0], int(args[1])
    if not os.path.isdir(folder):
        sys.exit('serve.py: no such folder: ' + folder)
    address = args[2] if len(args) > 2 else '127.0.0.1'
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    with Server((address, port), handler) as server:
        print('http://%s:%d/' % (address, server.server_address[1]), flush=True)
        server.serve_forever()


if __name__ == '__main__':
    main()
