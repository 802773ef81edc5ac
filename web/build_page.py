#!/usr/bin/env python3
"""Puts the page together beside the built program: its own page (its scripts and
style sheet written into it), the icons, the
service worker that names this build and every file it keeps offline, and a
pre-compressed .gz and .br beside each file for servers that send them as they are.
Usage: build_page.py <source-root> <build-dir>"""
import fnmatch
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

root, out = sys.argv[1], sys.argv[2]
web = os.path.join(root, 'web')

# The page's own files, copied as they are.
COPIED = {
    'manifest.webmanifest': os.path.join(web, 'manifest.webmanifest'),
    'icon-32.png': os.path.join(root, 'packaging', 'icons', '32.png'),
    'icon-128.png': os.path.join(root, 'packaging', 'icons', '128.png'),
    'icon-256.png': os.path.join(root, 'packaging', 'icons', '256.png'),
}
# The page's scripts and style sheet (web/*.js, *.css; the ones run by the build or
# the tests stay behind) are written into index.html where it names them, so that
# the page is one request before the program's own files.
INLINED = sorted(name for name in os.listdir(web)
                 if name.endswith(('.js', '.css')) and name not in ('pre.js', 'compile_hint.js', 'service_worker.js'))
PROGRAM = ['photometry.js', 'photometry.wasm', 'photometry.data']
# The program's data that its first frame does not need (left out of photometry.data
# by web.cmake): fetched by the page after that frame, from later/.
LATER_PATTERNS = ['cygnal16.bmp', '*.hlp', '*.DAT']
LATER = sorted(name for name in os.listdir(os.path.join(root, 'data'))
               if any(fnmatch.fnmatchcase(name, p) for p in LATER_PATTERNS))


def write_if_changed(path, data):
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    except OSError:
        pass
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


for name, src in COPIED.items():
    with open(src, 'rb') as f:
        write_if_changed(os.path.join(out, name), f.read())
os.makedirs(os.path.join(out, 'later'), exist_ok=True)
for name in LATER:
    with open(os.path.join(root, 'data', name), 'rb') as f:
        write_if_changed(os.path.join(out, 'later', name), f.read())
LATER_FILES = ['later/' + name for name in LATER]

# The loader learns the sizes of what it loads, for its progress bar.
sizes = {name: os.path.getsize(os.path.join(out, name)) for name in PROGRAM}


def page_file(name):
    with open(os.path.join(web, name), encoding='utf-8') as f:
        text = f.read()
    if name == 'loader.js':
        text = text.replace('/*@SIZES@*/{}', json.dumps(sizes, sort_keys=True)).replace(
            '/*@LATER@*/[]', json.dumps(LATER))
    end = '</style' if name.endswith('.css') else '</script'
    if end in text.lower() or '<!--' in text:
        sys.exit('build_page.py: %s holds "%s" or "<!--" and cannot be written into the page' % (name, end))
    return text


written = set()


def inline(match, tag):
    name = match.group(1)
    if name not in INLINED:
        return match.group(0)
    written.add(name)
    return '<%s>\n%s</%s>' % (tag, page_file(name), tag)


with open(os.path.join(web, 'index.html'), encoding='utf-8') as f:
    page = f.read()
page = re.sub(r'<script src="([^"]+)"></script>', lambda m: inline(m, 'script'), page)
page = re.sub(r'<link rel="stylesheet" href="([^"]+)">', lambda m: inline(m, 'style'), page)
if written != set(INLINED):
    sys.exit('build_page.py: index.html does not name ' + ', '.join(sorted(set(INLINED) - written)))
write_if_changed(os.path.join(out, 'index.html'), page.encode('utf-8'))

# This build's name: a digest of everything the page loads. A new name is a new
# service worker, which the browser installs and which then replaces the old files.
offline = ['./', 'index.html', *COPIED, *PROGRAM, *LATER_FILES]
digest = hashlib.sha256()
for name in ['index.html', *COPIED, *PROGRAM, *LATER_FILES]:
    with open(os.path.join(out, name), 'rb') as f:
        digest.update(name.encode() + b'\0' + f.read())
build = digest.hexdigest()[:16]
with open(os.path.join(web, 'service_worker.js'), encoding='utf-8') as f:
    worker = f.read().replace("'@BUILD@'", json.dumps(build)).replace("['@FILES@']", json.dumps(offline))
write_if_changed(os.path.join(out, 'service_worker.js'), worker.encode('utf-8'))

# The compressed copies, made again only when their file changed.
brotli = shutil.which('brotli')
for name in ['index.html', *COPIED, 'service_worker.js', *PROGRAM, *LATER_FILES]:
    path = os.path.join(out, name)
    if name.endswith('.png'):
        continue  # already compressed
    stamp = os.path.getmtime(path)
    gz = path + '.gz'
    if not os.path.exists(gz) or os.path.getmtime(gz) < stamp:
        with open(path, 'rb') as f:
            data = f.read()
        write_if_changed(gz, gzip.compress(data, compresslevel=9, mtime=0))
    br = path + '.br'
    if brotli and (not os.path.exists(br) or os.path.getmtime(br) < stamp):
        subprocess.run([brotli, '-f', '-q', '11', '-o', br, path], check=True)
print('page build ' + build)
