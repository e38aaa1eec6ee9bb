#!/usr/bin/env python3
"""Generates string/unicode_tables.h, the wide-character classification,
case-mapping and column-width tables, from the Unicode Character Database.

Usage: tools/gen-unicode.py [UCD-directory] > string/unicode_tables.h
The directory defaults to /usr/share/unicode (Debian's unicode-data
package).  See docs/unicode-tables.md for the table formats.
"""
import os
import sys

ucd = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
LIMIT = 0x20000
BLOCKS = LIMIT // 256


def ranges(path):
    """Yields (first, last, fields) for each data line of a UCD file."""
    with open(os.path.join(ucd, path), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [x.strip() for x in line.split(";")]
            cp = fields[0]
            if ".." in cp:
                a, b = cp.split("..")
                yield int(a, 16), int(b, 16), fields[1:]
            else:
                yield int(cp, 16), int(cp, 16), fields[1:]


def read_unicode_data():
    cat, upper, lower = {}, {}, {}
    with open(os.path.join(ucd, "UnicodeData.txt"), encoding="utf-8") as f:
        first = None
        for line in f:
            fl = line.rstrip("\n").split(";")
            cp = int(fl[0], 16)
            name = fl[1]
            if name.endswith(", First>"):
                first = cp
                continue
            lo = first if name.endswith(", Last>") else cp
            first = None
            for c in range(lo, cp + 1):
                cat[c] = fl[2]
            if fl[12]:
                upper[cp] = int(fl[12], 16)
            if fl[13]:
                lower[cp] = int(fl[13], 16)
    return cat, upper, lower


cat, upper, lower = read_unicode_data()
derived_age = os.path.join(ucd, "DerivedAge.txt")
with open(derived_age, encoding="utf-8") as f:
    first_line = f.readline().strip()
    version = first_line.lstrip("# ").replace("DerivedAge-", "").replace(".txt", "")

alphabetic = set()
for a, b, fl in ranges("DerivedCoreProperties.txt"):
    if fl[0] == "Alphabetic":
        alphabetic.update(range(a, b + 1))

# ---------------------------------------------------------------- sets
def is_ascii_digit(c):
    return 0x30 <= c <= 0x39


alpha = set(c for c in range(LIMIT) if c in alphabetic or (cat.get(c) == "Nd" and not is_ascii_digit(c)))
not_punct_cats = {"Cc", "Cf", "Cs", "Co", "Cn", "Zs", "Zl", "Zp"}
punct = set(c for c in range(LIMIT)
            if c in cat and cat[c] not in not_punct_cats and c not in alpha and not is_ascii_digit(c))

zero_width = set(c for c in range(LIMIT) if cat.get(c) in ("Mn", "Me", "Cf"))
zero_width.update(range(0x1160, 0x1200))  # Hangul medial vowels and final consonants
zero_width.update(range(0xD7B0, 0xD800))

double_width = set()
for a, b, fl in ranges("EastAsianWidth.txt"):
    if fl[0] in ("W", "F"):
        double_width.update(range(a, min(b, LIMIT - 1) + 1))
for a, b in ((0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF)):
    double_width.update(c for c in range(a, b + 1) if c not in cat)
double_width -= zero_width


def bitmap_table(members):
    """Index of 512 bitmap numbers, then the 32-byte bitmaps."""
    maps, numbers, index = [], {}, []
    first = 512 // 32
    empty = bytes(32)
    numbers[empty] = first
    maps.append(empty)
    for b in range(BLOCKS):
        bits = bytearray(32)
        for c in range(b * 256, b * 256 + 256):
            if c in members:
                bits[(c % 256) // 8] |= 1 << (c % 8)
        bits = bytes(bits)
        if bits not in numbers:
            numbers[bits] = first + len(maps)
            maps.append(bits)
        index.append(numbers[bits])
    assert first + len(maps) <= 256, "too many distinct bitmaps"
    return bytes(index) + b"".join(maps)


# ---------------------------------------------------------------- case mapping
to_upper = {c: upper[c] for c in upper if c < LIMIT}
to_lower = {c: lower[c] for c in lower if c < LIMIT}
# A capital whose small letter has no capital of its own (U+1E9E and
# U+00DF) gives that small letter its capital.
for c, l in sorted(to_lower.items()):
    if l not in to_upper and cat.get(l) == "Ll":
        to_upper[l] = c

TYPE_LOWER, TYPE_UPPER, TYPE_SEARCH, TYPE_TITLE = 0, 1, 2, 3
title = []


def rule_of(c):
    u, l = to_upper.get(c, c), to_lower.get(c, c)
    if u != c and l != c:
        assert u == c - 1 and l == c + 1, "unexpected case pair at %04X" % c
        title.append(c)
        return (TYPE_TITLE, 0)
    if u != c:
        return (TYPE_LOWER, u - c)
    if l != c:
        return (TYPE_UPPER, l - c)
    return (TYPE_LOWER, 0)


def encode(rule):
    t, d = rule
    assert -(1 << 23) <= d < (1 << 23)
    return ((d & 0xFFFFFF) << 8) | t


rules = []          # the global rule table (encoded words)
rule_index = {}     # encoded word -> index, for exception targets
exceptions = []     # (low byte, rule index)
rule_bases = []
row_numbers = {}
rows = []
row_index = []


def global_rule(word):
    if word not in rule_index:
        rule_index[word] = len(rules)
        rules.append(word)
    return rule_index[word]


block_rule_lists = {}
for b in range(BLOCKS):
    per_cp = [rule_of(c) for c in range(b * 256, b * 256 + 256)]
    counts = {}
    for r in per_cp:
        counts[r] = counts.get(r, 0) + 1
    direct = [r for r in sorted(counts, key=lambda r: (-counts[r], r)) if r[0] != TYPE_TITLE]
    needs_search = any(r[0] == TYPE_TITLE for r in per_cp) or len(direct) > 6
    if needs_search:
        direct = direct[:5]
    selectors = []
    block_exc = []
    for i, r in enumerate(per_cp):
        if r in direct:
            selectors.append(direct.index(r))
        else:
            selectors.append(len(direct))
            block_exc.append((i, encode(r)))
    words = [encode(r) for r in direct]
    if needs_search:
        start = len(exceptions)
        for low, w in block_exc:
            exceptions.append((low, global_rule(w)))
        assert len(block_exc) < 256 and start < 65536
        words.append((start << 16) | (len(block_exc) << 8) | TYPE_SEARCH)
    key = tuple(words)
    if key not in block_rule_lists:
        block_rule_lists[key] = len(rules)
        rules.extend(words)
        for w in words:
            rule_index.setdefault(w, block_rule_lists[key] + words.index(w))
    rule_bases.append(block_rule_lists[key])
    sel = selectors + [0, 0]
    row = bytes(sel[3 * i] + 6 * sel[3 * i + 1] + 36 * sel[3 * i + 2] for i in range(86))
    if row not in row_numbers:
        row_numbers[row] = 6 + len(rows)
        rows.append(row)
    row_index.append(row_numbers[row])

assert len(title) == 4, title
assert 6 + len(rows) <= 256
assert len(rules) < 65536
case_rows = bytes(row_index) + bytes(6 * 86 - 512) + b"".join(rows)

# ---------------------------------------------------------------- output
def c_bytes(name, data):
    out = ["constexpr unsigned char %s[%d] = {" % (name, len(data))]
    for i in range(0, len(data), 16):
        out.append("    " + ", ".join("%d" % x for x in data[i:i + 16]) + ",")
    out.append("};")
    return "\n".join(out)


def c_words(name, ctype, data, fmt):
    out = ["constexpr %s %s[%d] = {" % (ctype, name, len(data))]
    for i in range(0, len(data), 8):
        out.append("    " + ", ".join(fmt % x for x in data[i:i + 8]) + ",")
    out.append("};")
    return "\n".join(out)


print("// Generated by tools/gen-unicode.py from the Unicode Character Database")
print("// (%s); do not edit.  Formats: docs/unicode-tables.md." % version)
print("#pragma once")
print()
print("namespace tarn::unicode {")
print()
print("inline " + c_bytes("alpha_bits", bitmap_table(alpha)))
print()
print("inline " + c_bytes("punct_bits", bitmap_table(punct)))
print()
print("inline " + c_bytes("zero_width_bits", bitmap_table(zero_width)))
print()
print("inline " + c_bytes("double_width_bits", bitmap_table(double_width)))
print()
print("inline " + c_words("case_rule_bases", "unsigned short", rule_bases, "%d"))
print()
print("inline " + c_bytes("case_rows", case_rows))
print()
print("inline " + c_words("case_rules", "unsigned", rules, "0x%08x"))
print()
print("inline " + c_words("case_exceptions", "unsigned char", [x for e in exceptions for x in e], "%d")
      if all(e[1] < 256 for e in exceptions) else
      "inline " + c_words("case_exceptions", "unsigned short", [x for e in exceptions for x in e], "%d"))
print()
print("}  // namespace tarn::unicode")
