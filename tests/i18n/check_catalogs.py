#!/usr/bin/env python3
"""Checks the English catalogs in translations/.

  check_catalogs.py ROOT complete   every text has a translation that keeps the
                                    source's places (%1..%9), line breaks, edge
                                    spaces and mnemonic, and holds no Cyrillic
  check_catalogs.py ROOT current    the catalogs hold exactly the texts the
                                    sources mark (lupdate over a copy)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

CYRILLIC = re.compile('[\u0400-\u04ff]')
PLACE = re.compile(r'%(\d|n)')


def catalogs(folder):
    return sorted(f for f in os.listdir(folder) if f.endswith('_en.ts'))


def messages(path):
    for ctx in ET.parse(path).getroot().iter('context'):
        name = ctx.findtext('name')
        for m in ctx.iter('message'):
            tr = m.find('translation')
            yield name, m.findtext('source') or '', tr


def mnemonic(text):
    return '&' in text.replace('&&', '')


def edges(text):
    return (len(text) - len(text.lstrip(' ')), len(text) - len(text.rstrip(' ')))


def texts(tr):
    """The translation's text, or each plural form's (%n messages)."""
    forms = tr.findall('numerusform')
    return [f.text for f in forms] if forms else [tr.text]


def check_complete(folder):
    faults = []
    for f in catalogs(folder):
        for ctx, src, tr in messages(os.path.join(folder, f)):
            where = f'{f}: [{ctx}] {src!r}'
            if tr is None or tr.get('type') in ('unfinished', 'vanished', 'obsolete') or \
                    not all(texts(tr)):
                faults.append(f'{where}: no finished translation')
                continue
            for text in texts(tr):
                faults += check_form(where, src, text)
    return faults


def check_form(where, src, text):
    faults = []
    if CYRILLIC.search(text):
        faults.append(f'{where}: Cyrillic in {text!r}')
    if sorted(set(PLACE.findall(src))) != sorted(set(PLACE.findall(text))):
        faults.append(f'{where}: places differ in {text!r}')
    if src.count('\n') != text.count('\n'):
        faults.append(f'{where}: line breaks differ in {text!r}')
    if edges(src) != edges(text) and src.strip():
        faults.append(f'{where}: leading/trailing spaces differ in {text!r}')
    if mnemonic(src) != mnemonic(text):
        faults.append(f'{where}: mnemonic differs in {text!r}')
    return faults


def check_current(root):
    folder = os.path.join(root, 'translations')
    with tempfile.TemporaryDirectory() as tmp:
        for f in catalogs(folder):
            shutil.copy(os.path.join(folder, f), tmp)
        subprocess.run([os.path.join(root, 'scripts', 'update-translations.sh'), tmp],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        faults = []
        for f in sorted(set(catalogs(folder)) | set(catalogs(tmp))):
            have = {(c, s) for c, s, _ in messages(os.path.join(folder, f))} \
                if os.path.exists(os.path.join(folder, f)) else set()
            want = {(c, s) for c, s, _ in messages(os.path.join(tmp, f))}
            faults += [f'{f}: not in the catalog: [{c}] {s!r}' for c, s in sorted(want - have)]
            faults += [f'{f}: no longer in the sources: [{c}] {s!r}' for c, s in sorted(have - want)]
        if faults:
            faults.append('run scripts/update-translations.sh and translate the new texts')
        return faults


def main():
    root, what = sys.argv[1], sys.argv[2]
    folder = os.path.join(root, 'translations')
    if not catalogs(folder):
        print('no catalogs in ' + folder)
        return 1
    faults = check_complete(folder) if what == 'complete' else check_current(root)
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
