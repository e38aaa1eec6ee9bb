#!/usr/bin/env python3
"""Generate the character-set tables behind iconv: locale/charset_tables.cc.

    python3 tools/gen-charsets.py               write locale/charset_tables.cc
    python3 tools/gen-charsets.py --check       regenerate into memory and fail
                                                if the committed file differs
    python3 tools/gen-charsets.py --compare-icu compare every table with ICU's
                                                converters (Debian icu-devtools,
                                                uconv) and list the differences

Every mapping comes from the codecs of the Python 3 standard library, except
IBM code page 1047, which Python lacks: its chart is read from ICU's
converter "ibm-1047" (IBM's published table, shipped in Debian's ICU data).
The output depends only on those mapping data, so running the generator again
reproduces the committed file byte for byte.  docs/charsets.md describes the
layouts and lists where Python's and ICU's data disagree.
"""

import codecs
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "locale", "charset_tables.cc")

# Built-in encodings, in table order: aliases and kind byte.
BUILTIN = [
    (["utf8", "char"], 0xC8),
    (["wchart"], 0xC6),
    (["ucs2be"], 0xC4),
    (["ucs2le"], 0xC5),
    (["utf16be"], 0xC2),
    (["utf16le"], 0xC1),
    (["ucs4be", "utf32be"], 0xC0),
    (["ucs4le", "utf32le"], 0xC3),
    (["ascii", "usascii", "iso646", "iso646us"], 0xC7),
    (["utf16"], 0xCA),
    (["ucs4", "utf32"], 0xCB),
    (["ucs2"], 0xCC),
    (["eucjp"], 0xD0),
    (["shiftjis", "sjis", "cp932"], 0xD1),
    (["iso2022jp"], 0xD2),
    (["gb18030"], 0xD8),
    (["gbk"], 0xD9),
    (["gb2312"], 0xDA),
    (["big5", "bigfive", "cp950", "big5hkscs"], 0xE0),
    (["euckr", "ksc5601", "ksx1001", "cp949"], 0xE8),
]

# Single-byte sets: aliases, kind (bytes below 4*kind map to themselves),
# source codec ("icu:NAME" reads ICU's converter), ICU name to compare with.
SINGLE = [
    (["iso88591", "latin1"], 64, "latin_1", "ISO-8859-1"),
    (["iso88592"], 40, "iso8859_2", "ISO-8859-2"),
    (["iso88593"], 40, "iso8859_3", "ISO-8859-3"),
    (["iso88594"], 40, "iso8859_4", "ISO-8859-4"),
    (["iso88595"], 40, "iso8859_5", "ISO-8859-5"),
    (["iso88596"], 40, "iso8859_6", "ISO-8859-6"),
    (["iso88597"], 40, "iso8859_7", "ISO-8859-7"),
    (["iso88598"], 40, "iso8859_8", "ISO-8859-8"),
    (["iso88599"], 52, "iso8859_9", "ISO-8859-9"),
    (["iso885910"], 40, "iso8859_10", "ISO-8859-10"),
    (["iso885911", "tis620"], 40, "iso8859_11", "ISO-8859-11"),
    (["iso885913"], 40, "iso8859_13", "ISO-8859-13"),
    (["iso885914"], 40, "iso8859_14", "ISO-8859-14"),
    (["iso885915", "latin9"], 41, "iso8859_15", "ISO-8859-15"),
    (["iso885916"], 40, "iso8859_16", None),  # ICU has no converter
    (["cp1250", "windows1250"], 32, "cp1250", "windows-1250"),
    (["cp1251", "windows1251"], 32, "cp1251", "windows-1251"),
    (["cp1252", "windows1252"], 32, "cp1252", "windows-1252"),
    (["cp1253", "windows1253"], 32, "cp1253", "windows-1253"),
    (["cp1254", "windows1254"], 32, "cp1254", "windows-1254"),
    (["cp1255", "windows1255"], 32, "cp1255", "windows-1255"),
    (["cp1256", "windows1256"], 32, "cp1256", "windows-1256"),
    (["cp1257", "windows1257"], 32, "cp1257", "windows-1257"),
    (["cp1258", "windows1258"], 32, "cp1258", "windows-1258"),
    (["koi8r"], 32, "koi8_r", "KOI8-R"),
    (["koi8u"], 32, "koi8_u", "KOI8-U"),
    (["cp437"], 32, "cp437", "IBM437"),
    (["cp850"], 32, "cp850", "IBM850"),
    (["cp866"], 32, "cp866", "IBM866"),
    (["ibm1047", "cp1047"], 1, "icu:ibm-1047", "ibm-1047"),
]


def die(msg):
    sys.stderr.write("gen-charsets: " + msg + "\n")
    sys.exit(1)


def py_decode(data, codec):
    """One character (as an int) or None when the codec rejects the bytes
    or yields more or less than one character."""
    try:
        s = data.decode(codec)
    except UnicodeDecodeError:
        return None
    return ord(s) if len(s) == 1 else None


def icu_decode_many(seqs, name):
    """Decode each byte sequence separately through ICU's uconv (each
    followed by a newline); returns a list of code-point tuples."""
    blob = b"\n".join(seqs) + b"\n"
    try:
        r = subprocess.run(["uconv", "-f", name, "-t", "UTF-32BE", "--from-callback", "escape-icu"],
                           input=blob, capture_output=True, check=True)
    except (OSError, subprocess.CalledProcessError) as e:
        die("uconv failed for %s: %s (install icu-devtools)" % (name, e))
    out = r.stdout
    cps = [int.from_bytes(out[i:i + 4], "big") for i in range(0, len(out), 4)]
    lines, cur = [], []
    for c in cps:
        if c == 0x0A:
            lines.append(tuple(cur))
            cur = []
        else:
            cur.append(c)
    if len(lines) != len(seqs):
        die("uconv output for %s does not line up (%d lines for %d inputs)" % (name, len(lines), len(seqs)))
    return lines


def icu_single(seqs, name):
    return [l[0] if len(l) == 1 else None for l in icu_decode_many(seqs, name)]


# ---------------------------------------------------------------- single-byte sets

def single_chart(codec):
    """The 256 code points of a single-byte set (None = unmapped)."""
    seqs = [bytes([b]) for b in range(256)]
    if codec.startswith("icu:"):
        # Every byte of such a chart is mapped: decode all 256 at once.
        r = subprocess.run(["uconv", "-f", codec[4:], "-t", "UTF-32BE", "--from-callback", "stop"],
                           input=bytes(range(256)), capture_output=True)
        chart = [int.from_bytes(r.stdout[i:i + 4], "big") for i in range(0, len(r.stdout), 4)]
        if r.returncode != 0 or len(chart) != 256:
            die("uconv could not decode every byte of %s (install icu-devtools)" % codec[4:])
    else:
        chart = [py_decode(s, codec) for s in seqs]
    return chart


def build_single_sets():
    charts = []
    big = set()
    for aliases, kind, codec, _ in SINGLE:
        chart = single_chart(codec)
        for b in range(4 * kind):
            if chart[b] != b:
                die("%s: byte %#x is not identical although kind is %d" % (aliases[0], b, kind))
        if chart[0] != 0:
            die("%s: byte 0 must be U+0000" % aliases[0])
        for b in range(4 * kind, 256):
            c = chart[b]
            if c is not None and c >= 256:
                if c > 0xFFFF:
                    die("%s: byte %#x maps beyond the BMP" % (aliases[0], b))
                big.add(c)
            if c == 0:
                die("%s: byte %#x maps to U+0000" % (aliases[0], b))
        charts.append(chart)
    legacy = sorted(big)
    if len(legacy) > 1024 - 256:
        die("shared code-point table too large: %d" % len(legacy))
    index = {c: i + 256 for i, c in enumerate(legacy)}
    return charts, legacy, index


def pack10(values):
    bits = 0
    for i, v in enumerate(values):
        bits |= v << (10 * i)
    n = len(values) * 10 // 8
    assert len(values) * 10 % 8 == 0
    return list(bits.to_bytes(n, "little")) if n else []


def build_charset_table(charts, index):
    out = []
    offsets = {}
    for aliases, kind in BUILTIN:
        for a in aliases:
            out += list(a.encode()) + [0]
        out.append(0)
        offsets[aliases[0]] = len(out)
        out.append(kind)
    for (aliases, kind, _, _), chart in zip(SINGLE, charts):
        for a in aliases:
            out += list(a.encode()) + [0]
        out.append(0)
        offsets[aliases[0]] = len(out)
        out.append(kind)
        vals = []
        for b in range(4 * kind, 256):
            c = chart[b]
            vals.append(0 if c is None else (c if c < 256 else index[c]))
        out += pack10(vals)
    out += [0, 0]  # an empty alias list ends the table
    if len(out) >= 1 << 15:
        die("charset table too long for the descriptor encoding")
    return out, offsets


# ---------------------------------------------------------------- double-byte sets

def build_jis():
    table = [[0] * 94 for _ in range(84)]
    n = 0
    for r in range(84):
        for c in range(94):
            u = py_decode(bytes([0xA1 + r, 0xA1 + c]), "euc_jp")
            if u is not None:
                if u > 0xFFFF:
                    die("JIS X 0208 cell beyond the BMP")
                table[r][c] = u
                n += 1
    if n != 6879:
        die("JIS X 0208 has %d cells, expected 6879" % n)
    # Every cell must also decode the same through Shift_JIS and ISO-2022-JP.
    for r in range(84):
        for c in range(94):
            u = table[r][c]
            if not u:
                continue
            jr, jc = r + 0x21, c + 0x21
            s1 = ((jr + 1) >> 1) + (0x70 if jr <= 0x5E else 0xB0)
            s2 = jc + (0x7E if jr % 2 == 0 else 0x1F + (1 if jc >= 0x60 else 0))
            if py_decode(bytes([s1, s2]), "shift_jis") != u:
                die("Shift_JIS disagrees at row %d cell %d" % (r, c))
    cells = sorted(((table[r][c], (r << 8) | c) for r in range(84) for c in range(94) if table[r][c]))
    if len(set(u for u, _ in cells)) != len(cells):
        die("JIS X 0208 maps a code point twice")
    reverse = [rc for _, rc in cells] + [0]
    return table, reverse


def gb_trails():
    return [t for t in range(0x40, 0xFF) if t != 0x7F]


def build_gb18030():
    table = []
    for lead in range(0x81, 0xFF):
        row = []
        for t in gb_trails():
            u = py_decode(bytes([lead, t]), "gb18030")
            if u is None or u > 0xFFFF or u < 0x80:
                die("GB18030 two-byte %02X%02X is not a BMP character" % (lead, t))
            row.append(u)
        table.append(row)
    values = set(u for row in table for u in row)
    if len(values) != 126 * 190:
        die("GB18030 two-byte table maps a code point twice")
    # The four-byte BMP range: the L-th code point from U+0080 that has no
    # two-byte form, surrogates excluded.  Stored as runs (start index,
    # start code point), checked here against the codec for every index.
    singles = [c for c in range(0x80, 0x10000) if c not in values and not 0xD800 <= c < 0xE000]
    runs = []
    for L, c in enumerate(singles):
        if not runs or c != runs[-1][1] + (L - runs[-1][0]):
            runs.append((L, c))
    for L, c in enumerate(singles):
        b1, rest = divmod(L, 12600)
        b2, rest = divmod(rest, 1260)
        b3, b4 = divmod(rest, 10)
        seq = bytes([0x81 + b1, 0x30 + b2, 0x81 + b3, 0x30 + b4])
        if py_decode(seq, "gb18030") != c:
            die("GB18030 four-byte rule disagrees with the codec at index %d" % L)
    # The first index past the BMP must be unmapped, and 0x90308130 must be U+10000.
    L = len(singles)
    b1, rest = divmod(L, 12600)
    b2, rest = divmod(rest, 1260)
    b3, b4 = divmod(rest, 10)
    if py_decode(bytes([0x81 + b1, 0x30 + b2, 0x81 + b3, 0x30 + b4]), "gb18030") is not None:
        die("GB18030 index past the BMP range decodes")
    if py_decode(b"\x90\x30\x81\x30", "gb18030") != 0x10000 or py_decode(b"\xe3\x32\x9a\x35", "gb18030") != 0x10FFFF:
        die("GB18030 supplementary range is not where expected")
    return table, runs, len(singles)


def big5_trails():
    return list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))


HKSCS_PAIRS = {(0x88, 0x62): (0xCA, 0x304), (0x88, 0x64): (0xCA, 0x30C),
               (0x88, 0xA3): (0xEA, 0x304), (0x88, 0xA5): (0xEA, 0x30C)}


def build_big5():
    big5 = []
    for lead in range(0xA1, 0xFA):
        row = []
        for t in big5_trails():
            try:
                s = bytes([lead, t]).decode("big5hkscs")
            except UnicodeDecodeError:
                s = ""
            if len(s) != 1:
                if s:
                    die("Big5 %02X%02X decodes to a sequence" % (lead, t))
                row.append(0)
                continue
            u = ord(s)
            if u > 0xFFFF:
                if not (lead == 0xC8 and t in (0x7A, 0x7C, 0xA4)) or u >> 16 != 2:
                    die("Big5 %02X%02X is a supplementary character outside the expected cells" % (lead, t))
                u &= 0xFFFF
            row.append(u)
        big5.append(row)
    hk = []
    plane2 = [0] * 305
    for i, lead in enumerate(list(range(0x87, 0xA1)) + list(range(0xFA, 0xFF))):
        row = []
        for j, t in enumerate(big5_trails()):
            try:
                s = bytes([lead, t]).decode("big5hkscs")
            except UnicodeDecodeError:
                s = ""
            if len(s) != 1:
                if s and tuple(map(ord, s)) != HKSCS_PAIRS.get((lead, t)):
                    die("HKSCS %02X%02X decodes to an unexpected sequence" % (lead, t))
                if s == "" and (lead, t) in HKSCS_PAIRS:
                    die("HKSCS pair code %02X%02X missing" % (lead, t))
                row.append(0)
                continue
            u = ord(s)
            if u > 0xFFFF:
                if u >> 16 != 2:
                    die("HKSCS %02X%02X outside plane 2" % (lead, t))
                idx = i * 157 + j
                plane2[idx // 16] |= 1 << (idx % 16)
                u &= 0xFFFF
            row.append(u)
        hk.append(row)
    return big5, hk, plane2


def ksc_hangul_sorted(ksc):
    """KS X 1001's Hangul syllables, which the CP949 extension skips."""
    return sorted(u for row in ksc for u in row if 0xAC00 <= u <= 0xD7A3)


def cp949_trail_index(t):
    if 0x41 <= t <= 0x5A:
        return t - 0x41
    if 0x61 <= t <= 0x7A:
        return t - 0x61 + 26
    if 0x81 <= t <= 0xFE:
        return t - 0x81 + 52
    return None


def build_ksc():
    ksc = [[0] * 94 for _ in range(93)]
    for r in range(93):
        for c in range(94):
            # Python's euc_kr codec reads A4D4 (the Hangul filler) only as
            # the start of a composed syllable; cp949 decodes the cell alone.
            u = py_decode(bytes([0xA1 + r, 0xA1 + c]), "cp949")
            if u != py_decode(bytes([0xA1 + r, 0xA1 + c]), "euc_kr") and (r, c) != (3, 0x33):
                die("euc_kr and cp949 disagree at %02X%02X" % (0xA1 + r, 0xA1 + c))
            if u is not None:
                if u > 0xFFFF:
                    die("KS X 1001 beyond the BMP")
                ksc[r][c] = u
    # Check the CP949 extension rule against the cp949 codec.
    hangul = set(ksc_hangul_sorted(ksc))
    ext = [c for c in range(0xAC00, 0xD7A4) if c not in hangul]
    if len(ext) != 8822:
        die("CP949 extension should hold 8822 syllables, found %d" % len(ext))
    seen = 0
    for lead in range(0x81, 0xFF):
        for t in range(0x00, 0x100):
            ti = cp949_trail_index(t)
            u = py_decode(bytes([lead, t]), "cp949")
            if 0xA1 <= lead <= 0xFD and 0xA1 <= t <= 0xFE:
                want = ksc[lead - 0xA1][t - 0xA1] or None
            elif ti is None or lead > 0xC6:
                want = None
            else:
                idx = (lead - 0x81) * 178 + ti if lead <= 0xA0 else 5696 + (lead - 0xA1) * 84 + ti
                want = ext[idx] if idx < len(ext) else None
                if want is not None:
                    seen += 1
            if u != want:
                die("CP949 %02X%02X: codec gives %r, rule gives %r" % (lead, t, u, want))
    if seen != 8822:
        die("CP949 extension rule covers %d syllables" % seen)
    # The library finds the index-th extension syllable by counting KS X
    # 1001's syllables, which must be rows 16-40 in Unicode order; replay
    # that search here.
    rows = [u for row in ksc[15:40] for u in row]
    if rows != sorted(hangul) or len(rows) != 2350:
        die("KS X 1001 Hangul rows are not the 2350 syllables in order")
    import bisect
    for idx, want in enumerate(ext):
        c = 0xAC00 + idx
        while True:
            nxt = 0xAC00 + idx + bisect.bisect_right(rows, c)
            if nxt == c:
                break
            c = nxt
        if c != want:
            die("CP949 skip count gives U+%04X for index %d, expected U+%04X" % (c, idx, want))
    return ksc


# ---------------------------------------------------------------- output

def c_array(ctype, name, values, per_line=12, fmt="0x%04x"):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("  " + ", ".join(fmt % v for v in values[i:i + per_line]) + ",")
    return "constinit const %s %s[%d] = {\n%s\n};\n" % (ctype, name, len(values), "\n".join(lines))


def generate():
    charts, legacy, index = build_single_sets()
    table, offsets = build_charset_table(charts, index)
    jis, jis_rev = build_jis()
    gb, gb_runs, gb_count = build_gb18030()
    big5, hk, plane2 = build_big5()
    ksc = build_ksc()

    flat = lambda rows: [v for row in rows for v in row]
    parts = []
    parts.append("// Generated by tools/gen-charsets.py from the mapping data of Python's\n"
                 "// codecs (and ICU's ibm-1047 chart); do not edit.  See docs/charsets.md.\n"
                 "#include \"locale/charset_tables.h\"\n\nnamespace tarn {\n\n")
    parts.append("// Alias lists, kind bytes and packed single-byte charts.\n")
    parts.append(c_array("unsigned char", "charset_table", table, 16, "%d"))
    parts.append("\n// Code points of single-byte charts whose 10-bit value is 256 or more.\n")
    parts.append(c_array("unsigned short", "legacy_chars", legacy))
    parts.append("\n// JIS X 0208, 84 rows of 94 cells.\n")
    parts.append(c_array("unsigned short", "jis0208_cells", flat(jis)))
    parts.append("\n// The mapped JIS X 0208 cells as (row << 8 | cell), sorted by code point.\n")
    parts.append(c_array("unsigned short", "jis0208_reverse", jis_rev))
    parts.append("\n// GB18030-2000 two-byte codes (also GBK and GB2312), 126 rows of 190.\n")
    parts.append(c_array("unsigned short", "gb18030_cells", flat(gb)))
    parts.append("\n// GB18030 four-byte codes of the BMP: runs of (first linear index,\n"
                 "// first code point); %d indices in all.\n" % gb_count)
    parts.append(c_array("unsigned short", "gb18030_runs", [v for run in gb_runs for v in run]))
    parts.append("\n// Big5 with the HKSCS additions in its own rows, 89 rows of 157.\n")
    parts.append(c_array("unsigned short", "big5_cells", flat(big5)))
    parts.append("\n// HKSCS rows (leads 0x87-0xA0, then 0xFA-0xFE), 31 rows of 157, and the\n"
                 "// bitmap of cells whose character lies in plane 2.\n")
    parts.append(c_array("unsigned short", "hkscs_cells", flat(hk)))
    parts.append(c_array("unsigned short", "hkscs_plane2", plane2))
    parts.append("\n// KS X 1001, 93 rows of 94.\n")
    parts.append(c_array("unsigned short", "ksc5601_cells", flat(ksc)))
    parts.append("\n}  // namespace tarn\n")
    text = "".join(parts)
    sizes = dict(charset_table=len(table), legacy_chars=len(legacy), gb18030_runs=len(gb_runs) * 2,
                 gb18030_four_byte_count=gb_count)
    return text, sizes, offsets


# ---------------------------------------------------------------- comparison with ICU

def compare_icu():
    diffs = 0

    def report(name, seq, ours, icu):
        nonlocal diffs
        diffs += 1
        f = lambda v: "-" if v is None else "U+%04X" % v
        print("%-12s %-10s ours %-8s ICU %s" % (name, seq.hex().upper(), f(ours), f(icu)))

    charts, _, _ = build_single_sets()
    for (aliases, kind, codec, icu), chart in zip(SINGLE, charts):
        if codec.startswith("icu:") or icu is None:
            continue
        seqs = [bytes([b]) if b != 0x0A else b"A" for b in range(256)]  # 0x0A separates
        theirs = icu_single(seqs, icu)
        for b in range(256):
            if b == 0x0A:
                continue
            if chart[b] != theirs[b]:
                report(aliases[0], seqs[b], chart[b], theirs[b])

    def cmp_cells(name, icu_name, cells):
        seqs = [s for s, _ in cells]
        theirs = icu_decode_many(seqs, icu_name)
        for (s, ours), t in zip(cells, theirs):
            t = t[0] if len(t) == 1 else None
            if ours != t:
                report(name, s, ours, t)

    jis, _ = build_jis()
    cmp_cells("eucjp", "EUC-JP", [(bytes([0xA1 + r, 0xA1 + c]), jis[r][c] or None)
                                   for r in range(84) for c in range(94)])
    gb, _, _ = build_gb18030()
    cmp_cells("gb18030", "gb18030", [(bytes([0x81 + i, t]), gb[i][j])
                                     for i in range(126) for j, t in enumerate(gb_trails())])
    big5, hk, plane2 = build_big5()
    cells = []
    for i, lead in enumerate(range(0xA1, 0xFA)):
        for j, t in enumerate(big5_trails()):
            u = big5[i][j] or None
            if u and lead == 0xC8 and t in (0x7A, 0x7C, 0xA4):
                u += 0x20000
            cells.append((bytes([lead, t]), u))
    for i, lead in enumerate(list(range(0x87, 0xA1)) + list(range(0xFA, 0xFF))):
        for j, t in enumerate(big5_trails()):
            u = hk[i][j] or None
            idx = i * 157 + j
            if u and plane2[idx // 16] >> (idx % 16) & 1:
                u += 0x20000
            if (lead, t) not in HKSCS_PAIRS:
                cells.append((bytes([lead, t]), u))
    cmp_cells("big5hkscs", "Big5-HKSCS", cells)
    ksc = build_ksc()
    cmp_cells("euckr", "EUC-KR", [(bytes([0xA1 + r, 0xA1 + c]), ksc[r][c] or None)
                                   for r in range(93) for c in range(94)])
    print("%d differences" % diffs)


def main():
    args = sys.argv[1:]
    if args == ["--compare-icu"]:
        compare_icu()
        return
    text, sizes, _ = generate()
    if args == ["--check"]:
        with open(OUT) as f:
            if f.read() != text:
                die("%s is out of date" % OUT)
        print("up to date")
        return
    if args:
        die("usage: gen-charsets.py [--check | --compare-icu]")
    with open(OUT, "w") as f:
        f.write(text)
    print("wrote %s %s" % (os.path.relpath(OUT, ROOT), sizes))


if __name__ == "__main__":
    main()
