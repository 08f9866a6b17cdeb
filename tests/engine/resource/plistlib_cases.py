#!/usr/bin/env python3
"""Writes property lists and what Python's plistlib reads from each, for PlistlibAgreementTest.

    plistlib_cases.py OUTDIR

For every case N it writes OUTDIR/N.plist and OUTDIR/N.expected: the value in a canonical text
form (the test builds the same form from the engine's reader), or ERROR when plistlib refuses the
list. The random lists are seeded, so every run writes the same files.
"""
import os
import plistlib
import random
import sys

HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">'

# Lists written by hand: the corners where readers have disagreed.
HAND = [
    '<dict><key>a</key><integer>0xa</integer><key>b</key><integer>0XfF</integer></dict>',
    '<dict><key>a</key><integer> 12 </integer><key>b</key><integer>-7</integer></dict>',
    '<dict><key>a</key><integer>12x</integer></dict>',
    '<dict><key><true/>k</key><string>v</string></dict>',
    '<dict><key>k</key><string>a&#0;b</string></dict>',
    '<dict><key>k</key><string>a&#xD800;b</string></dict>',
    '<dict><key>k</key><string>a&#x10FFFF;&#x3042;&#65;&lt;&amp;&gt;&quot;&apos;</string></dict>',
    '<dict><key>k</key><string>a&undefined;b</string></dict>',
    '<dict><key>k</key><string>a\x01b</string></dict>',
    '<dict><key>k</key><string> <![CDATA[<x>&#0;]]> </string></dict>',
    '<dict><key>k</key><string>line\r\nbreak\rend</string></dict>',
    '<dict><key>k</key></dict>',
    '<dict><key>k</key><real>2.5e3</real><key>n</key><real>-0.125</real></dict>',
    '<array><array><array><dict/></array></array><false/><true/></array>',
]
ENTITY = ('<?xml version="1.0"?><!DOCTYPE plist [<!ENTITY e "xxxxxxxx">]>'
          '<plist version="1.0"><dict><key>k</key><string>&e;</string></dict></plist>')
# Where the engine refuses on purpose what plistlib reads: an element inside a string (plistlib
# drops the text before it) and a binary list (the engine reads XML lists only).
REFUSED = [
    HEAD + '<dict><key>k</key><string>a<b/>c</string></dict></plist>',
    plistlib.dumps({"k": 1}, fmt=plistlib.FMT_BINARY),
]


def canonical(v):
    if isinstance(v, bool):
        return "T" if v else "F"
    if isinstance(v, int):
        return "i%d" % v
    if isinstance(v, float):
        return "r%.17g" % v
    if isinstance(v, str):
        return "s" + v.encode("utf-8").hex()
    if isinstance(v, list):
        return "[" + ",".join(canonical(x) for x in v) + "]"
    if isinstance(v, dict):
        return "{" + ",".join("s%s:%s" % (k.encode("utf-8").hex(), canonical(v[k])) for k in sorted(v)) + "}"
    raise TypeError(type(v))


def text(rng):
    pool = "abcxyz &<>\"'\t\n" + "あい背景" + "\U0001F600" + "\u00e9"
    return "".join(rng.choice(pool) for _ in range(rng.randint(0, 8)))


def value(rng, depth):
    kind = rng.randint(0, 6 if depth < 4 else 4)
    if kind == 0:
        return text(rng)
    if kind == 1:
        return rng.randint(-2**31, 2**31 - 1)
    if kind == 2:
        return rng.choice([0.0, -1.5, 0.1, 1e300, 2.5e-300, rng.uniform(-1e6, 1e6)])
    if kind == 3:
        return rng.random() < 0.5
    if kind == 4:
        return rng.randint(-9, 9)
    if kind == 5:
        return [value(rng, depth + 1) for _ in range(rng.randint(0, 4))]
    return {text(rng): value(rng, depth + 1) for _ in range(rng.randint(0, 4))}


def main():
    out = sys.argv[1]
    cases = [(HEAD + body + "</plist>").encode("utf-8") for body in HAND] + [ENTITY.encode("utf-8")]
    rng = random.Random(20261225)
    while len(cases) < len(HAND) + 1 + 300:
        root = value(rng, 0)
        if not isinstance(root, (dict, list)):
            continue
        cases.append(plistlib.dumps(root, sort_keys=False))
    n = 0
    for data in cases:
        try:
            expected = canonical(plistlib.loads(data))
        except Exception:
            expected = "ERROR"
        with open(os.path.join(out, "%03d.plist" % n), "wb") as f:
            f.write(data)
        with open(os.path.join(out, "%03d.expected" % n), "w") as f:
            f.write(expected)
        n += 1
    for data in REFUSED:
        with open(os.path.join(out, "%03d.plist" % n), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8"))
        with open(os.path.join(out, "%03d.expected" % n), "w") as f:
            f.write("ERROR")
        n += 1


if __name__ == "__main__":
    main()
