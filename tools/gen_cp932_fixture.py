#!/usr/bin/env python3
"""Writes tests/fixtures/cp932_table.txt: the CP932 mapping as Python's own `cp932`
codec sees it, an oracle independent of the ICU tables the program uses.

Lines (hex, '#' starts a comment):
  D <code> <unicode> <count>   <count> consecutive single bytes or byte pairs
                               decoding to <count> consecutive characters
  E <unicode> <code>           a character that no code decodes to but that
                               the codec still encodes (a JIS look-alike)
Run once; the output is checked in.
"""
import os
import sys

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = [t for t in range(0x40, 0xFD) if t != 0x7F]


def decode(raw):
    try:
        text = raw.decode("cp932")
    except UnicodeDecodeError:
        return None
    return ord(text) if len(text) == 1 else None


def main():
    pairs = []  # (code, unicode) in code order
    for b in range(0x100):
        if b in LEADS:
            continue
        u = decode(bytes([b]))
        if u is not None:
            pairs.append((b, u))
    for lead in LEADS:
        for trail in TRAILS:
            u = decode(bytes([lead, trail]))
            if u is not None:
                pairs.append((lead << 8 | trail, u))

    lines = []
    i = 0
    while i < len(pairs):
        code, u = pairs[i]
        n = 1
        while (i + n < len(pairs) and pairs[i + n][0] == code + n
               and pairs[i + n][1] == u + n):
            n += 1
        width = 2 if code < 0x100 else 4
        lines.append(f"D {code:0{width}X} {u:04X} {n}")
        i += n

    decoded = {u for _, u in pairs}
    for u in range(0x10000):
        if 0xD800 <= u <= 0xDFFF or u in decoded:
            continue
        try:
            raw = chr(u).encode("cp932")
        except UnicodeEncodeError:
            continue
        lines.append(f"E {u:04X} {raw.hex().upper()}")

    out = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       "..", "tests", "fixtures", "cp932_table.txt"))
    with open(out, "w", encoding="ascii", newline="\n") as f:
        f.write(f"# CP932 as decoded by Python {sys.version_info.major}."
                f"{sys.version_info.minor} codec 'cp932'; made by tools/gen_cp932_fixture.py\n")
        f.write("\n".join(lines) + "\n")
    print(f"{out}: {len(pairs)} codes, {len(lines)} lines")


if __name__ == "__main__":
    main()
