// iconv: conversion between the encodings of the charset table.
//
// Each step decodes one character from the source encoding and encodes it
// into the target; the input and output positions advance only after both
// succeeded, so every error leaves them at the start of the failing
// character.  A generic pair of decoder and encoder switches on the kind
// bytes; the common Unicode pairs get their own instantiation of the loop,
// which also moves runs of ASCII eight bytes at a time.
#include <bits/errno.h>
#include <iconv.h>

#include "locale/charset_tables.h"
#include "locale/iconv_impl.h"
#include "locale/utf8.h"
#include "runtime/syscall.h"

namespace tarn {
namespace {

using uchar = unsigned char;

// Both markers lie above 0x10FFFF, so they cannot be mistaken for a code point. no_char has the
// pair_mark bit set too, and so must be ruled out before that bit is tested.
constexpr uint32_t no_char = 0xFFFFFFFFu;    // the step consumed input and produced nothing
constexpr uint32_t pair_mark = 0x80000000u;  // an HKSCS code standing for two characters
// Decoders and encoders return byte counts when they succeed, so negative values are free for
// errors. convert turns them into errno values at its end.
constexpr long err_ilseq = -1, err_inval = -2, err_2big = -3;

// Everything a step needs to know about one iconv call. The kinds are copies of the bytes that
// source and target point to; for single-byte sets the packed chart follows that byte.
struct conversion {
  unsigned source_kind;
  const uchar* source;  // the source's kind byte in charset_table
  unsigned target_kind;
  const uchar* target;
  // Belongs to the descriptor's record, or is a local of iconv for descriptors that carry no
  // record. Zero means the initial state.
  unsigned* state;
};

inline uint32_t be16(const uchar* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
inline uint32_t le16(const uchar* p) { return static_cast<uint32_t>(p[1]) << 8 | p[0]; }
inline uint32_t be32(const uchar* p) { return be16(p) << 16 | be16(p + 2); }
inline uint32_t le32(const uchar* p) { return le16(p + 2) << 16 | le16(p); }
inline void put_be16(uchar* o, uint32_t v) { o[0] = static_cast<uchar>(v >> 8), o[1] = static_cast<uchar>(v); }
inline void put_le16(uchar* o, uint32_t v) { o[0] = static_cast<uchar>(v), o[1] = static_cast<uchar>(v >> 8); }
// Passes v unmasked because put_be16 stores only the low 16 bits.
inline void put_be32(uchar* o, uint32_t v) { put_be16(o, v >> 16), put_be16(o + 2, v); }
inline void put_le32(uchar* o, uint32_t v) { put_le16(o, v), put_le16(o + 2, v >> 16); }

inline uint64_t load64(const uchar* p) {
  uint64_t w;
  __builtin_memcpy(&w, p, 8);
  return w;
}

// The subtraction is unsigned, so one comparison tests both ends of the surrogate range: 0x41 -
// 0xD800 wraps to 0xFFFF2841, which is not below 0x800. The decoders use the same form for their
// lead and trail ranges.
inline bool is_scalar(uint32_t c) { return c < 0x110000 && c - 0xD800u >= 0x800u; }

// ---------------------------------------------------------------- tables

// Code point of byte b in a single-byte set (0: unmapped, except byte 0).
inline uint32_t legacy_decode(const uchar* entry, unsigned b) {
  unsigned base = 4u * entry[0];
  if (b < base) return b;
  unsigned bit = 10 * (b - base);
  const uchar* d = entry + 1 + (bit >> 3);
  unsigned v = ((d[0] | static_cast<unsigned>(d[1]) << 8) >> (bit & 7)) & 0x3FF;
  return v < 256 ? v : legacy_chars[v - 256];
}

// The JIS X 0208 cell of c as (row << 8 | cell), or -1.
long jis_lookup(uint32_t c) {
  unsigned lo = 0, hi = jis_mapped;
  while (lo < hi) {
    unsigned mid = (lo + hi) / 2;
    unsigned e = jis0208_reverse[mid];
    if (jis0208_cells[(e >> 8) * jis_cells + (e & 0xFF)] < c)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == jis_mapped) return -1;
  unsigned e = jis0208_reverse[lo];
  return jis0208_cells[(e >> 8) * jis_cells + (e & 0xFF)] == c ? static_cast<long>(e) : -1;
}

// The L-th code point from U+0080 that has no GB18030 two-byte form,
// surrogates excluded (L < gb18030_four_byte_bmp).
uint32_t gb18030_bmp(unsigned L) {
  constexpr unsigned runs = sizeof(gb18030_runs) / sizeof(gb18030_runs[0]) / 2;
  unsigned lo = 0, hi = runs;  // last run whose first index is <= L
  while (hi - lo > 1) {
    unsigned mid = (lo + hi) / 2;
    if (gb18030_runs[2 * mid] <= L)
      lo = mid;
    else
      hi = mid;
  }
  return gb18030_runs[2 * lo + 1] + (L - gb18030_runs[2 * lo]);
}

// The index-th Hangul syllable from U+AC00 that KS X 1001 lacks.  KS X 1001
// holds its 2350 syllables in Unicode order in rows 16-40, so the count of
// them below a candidate is a binary search; the candidate is moved up by
// that count until it settles.
uint32_t cp949_hangul(unsigned index) {
  // Row 16 is the sixteenth row, so its cells begin 15 rows into the table.
  const unsigned short* h = ksc5601_cells + 15 * ksc_cells;
  constexpr unsigned n = 2350;
  auto count_upto = [h](uint32_t c) {
    unsigned lo = 0, hi = n;
    while (lo < hi) {
      unsigned mid = (lo + hi) / 2;
      if (h[mid] <= c)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  };
  // For index 0 the candidate U+AC00 is in KS X 1001, which gives one syllable to skip. U+AC01 is
  // in it too, which gives two. U+AC02 is not, the count stays at two, and U+AC02 is the answer.
  uint32_t c = 0xAC00 + index;
  for (;;) {
    uint32_t next = 0xAC00 + index + count_upto(c);
    if (next == c) return c;
    c = next;
  }
}

// ---------------------------------------------------------------- decoding

// Decodes one character from p[0..n), n >= 1.  Returns the bytes consumed
// with *c set (no_char: nothing produced, pair_mark | i: an HKSCS pair), or
// err_ilseq / err_inval.
long decode_utf16(const uchar* p, size_t n, uint32_t* c, bool be) {
  // A pair such as D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
  if (n < 2) return err_inval;
  uint32_t u = be ? be16(p) : le16(p);
  if (u - 0xD800u >= 0x800u) {
    *c = u;
    return 2;
  }
  if (u >= 0xDC00) return err_ilseq;
  // The lead alone is not wrong, only unfinished, so this is err_inval and the caller can come
  // back with more input.
  if (n < 4) return err_inval;
  uint32_t l = be ? be16(p + 2) : le16(p + 2);
  if (l - 0xDC00u >= 0x400u) return err_ilseq;
  *c = 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00);
  return 4;
}

inline long decode_utf8(const uchar* p, size_t n, uint32_t* c) {
  if (*p < 0x80) {
    *c = *p;
    return 1;
  }
  // The decoder state starts from zero for each character and is dropped afterwards. A sequence
  // cut off by the end of the input is reported as incomplete and left unconsumed, so the next
  // call must supply its first bytes again.
  uint32_t state = 0;
  size_t r = utf8_decode(c, p, n, &state);
  if (r == mb_invalid) return err_ilseq;
  if (r == mb_incomplete) return err_inval;
  return static_cast<long>(r);
}

// Each case returns an error before reading past n, testing for a missing byte before the value of
// that byte. kind is a parameter of its own, apart from cv.source_kind, so that the kinds with a
// byte-order mark can call again with the order they found.
long decode_kind(unsigned kind, const conversion& cv, const uchar* p, size_t n, uint32_t* c) {
  unsigned b = p[0];
  switch (kind) {
    case kind_ucs4be:
    case kind_ucs4le:
    case kind_wchart: {
      if (n < 4) return err_inval;
      uint32_t v = kind == kind_ucs4be ? be32(p) : le32(p);
      if (!is_scalar(v)) return err_ilseq;
      *c = v;
      return 4;
    }
    case kind_utf16be:
    case kind_utf16le:
      return decode_utf16(p, n, c, kind == kind_utf16be);
    case kind_ucs2be:
    case kind_ucs2le: {
      if (n < 2) return err_inval;
      uint32_t v = kind == kind_ucs2be ? be16(p) : le16(p);
      if (v - 0xD800u < 0x800u) return err_ilseq;
      *c = v;
      return 2;
    }
    case kind_utf16:
    case kind_ucs2:
      // At the start of the input, FF FE selects little-endian; anything else selects big-endian.
      // Only a real mark is consumed. Other bytes are decoded below as the first character, and
      // the order found stays in *cv.state for later calls.
      if (*cv.state == 0) {
        if (n < 2) return err_inval;
        bool le = b == 0xFF && p[1] == 0xFE;
        bool mark = le || (b == 0xFE && p[1] == 0xFF);
        *cv.state = kind == kind_utf16 ? (le ? kind_utf16le : kind_utf16be) : (le ? kind_ucs2le : kind_ucs2be);
        if (mark) {
          *c = no_char;
          return 2;
        }
      }
      return decode_kind(*cv.state, cv, p, n, c);
    case kind_ucs4:
      if (*cv.state == 0) {
        if (n < 4) return err_inval;
        // The word is read big-endian, so a little-endian mark, bytes FF FE 00 00, appears as
        // 0xFFFE0000. Without a mark big-endian is assumed.
        uint32_t v = be32(p);
        *cv.state = v == 0xFFFE0000u ? kind_ucs4le : kind_ucs4be;
        if (v == 0xFFFE0000u || v == 0x0000FEFFu) {
          *c = no_char;
          return 4;
        }
      }
      return decode_kind(*cv.state, cv, p, n, c);
    case kind_ascii:
      if (b >= 0x80) return err_ilseq;
      *c = b;
      return 1;
    case kind_utf8:
      return decode_utf8(p, n, c);
    case kind_eucjp:
      if (b < 0x80) {
        *c = b;
        return 1;
      }
      // 0x8E introduces one half-width katakana byte, 0xA1 to 0xDF, which maps to U+FF61 onwards.
      if (b == 0x8E) {
        if (n < 2) return err_inval;
        if (p[1] - 0xA1u >= 0x3Fu) return err_ilseq;
        *c = 0xFF61 + (p[1] - 0xA1);
        return 2;
      }
      if (b - 0xA1u < static_cast<unsigned>(jis_rows)) {
        if (n < 2) return err_inval;
        unsigned t = p[1] - 0xA1u;
        if (t >= 94) return err_ilseq;
        // A zero cell marks a position with no character, here and in the other JIS branches.
        uint32_t v = jis0208_cells[(b - 0xA1) * jis_cells + t];
        if (v == 0) return err_ilseq;
        *c = v;
        return 2;
      }
      return err_ilseq;
    case kind_sjis: {
      if (b < 0x80) {
        *c = b;
        return 1;
      }
      if (b - 0xA1u < 0x3Fu) {
        *c = 0xFF61 + (b - 0xA1);
        return 1;
      }
      unsigned pair;
      // A lead byte covers two JIS rows and the trail picks one. For 82 A0, pair is 1 and row
      // starts at 2; trail 0xA0 lies in the upper range, so row becomes 3 and cell 1, which is
      // U+3042. Trail 0x7F is not used, hence the 0x41 in the second range.
      if (b - 0x81u < 31)
        pair = b - 0x81;
      else if (b - 0xE0u < 11)  // leads 0xEB-0xEF would address rows beyond the table
        pair = b - 0xC1;
      else
        return err_ilseq;
      if (n < 2) return err_inval;
      unsigned t = p[1], row = 2 * pair, cell;
      if (t - 0x40u < 0x3Fu)
        cell = t - 0x40;
      else if (t - 0x80u < 0x1Fu)
        cell = t - 0x41;
      else if (t - 0x9Fu < 0x5Eu)
        row++, cell = t - 0x9F;
      else
        return err_ilseq;
      uint32_t v = jis0208_cells[row * jis_cells + cell];
      if (v == 0) return err_ilseq;
      *c = v;
      return 2;
    }
    case kind_iso2022jp: {
      // An escape sequence only changes the state, which lasts until the next escape, even across
      // calls. A sequence cut short gives err_inval before it is examined; an unknown one is
      // err_ilseq.
      if (b == 0x1B) {
        if (n < 3) return err_inval;
        unsigned s;
        if (p[1] == '(' && p[2] == 'B')
          s = 0;
        else if (p[1] == '(' && p[2] == 'J')
          s = 1;
        else if (p[1] == '$' && (p[2] == '@' || p[2] == 'B'))
          s = 2;
        else if (p[1] == '(' && p[2] == 'I')
          s = 3;
        else
          return err_ilseq;
        *cv.state = s;
        *c = no_char;
        return 3;
      }
      if (b >= 0x80) return err_ilseq;
      switch (*cv.state) {
        case 1:  // JIS-Roman
          *c = b == 0x5C ? 0xA5 : b == 0x7E ? 0x203E : b;
          return 1;
        case 2:  // JIS X 0208
          // Only 0x21 to 0x7E begin a two-byte character. Spaces and control characters leave the
          // switch and stand for themselves in this state too.
          if (b - 0x21u < 0x5Eu) {
            if (n < 2) return err_inval;
            unsigned t = p[1] - 0x21u;
            if (b - 0x21u >= static_cast<unsigned>(jis_rows) || t >= 94) return err_ilseq;
            uint32_t v = jis0208_cells[(b - 0x21) * jis_cells + t];
            if (v == 0) return err_ilseq;
            *c = v;
            return 2;
          }
          break;
        case 3:  // half-width katakana
          // Byte 0x21 gives U+FF61. Bytes 0x60 to 0x7E have no katakana and are refused below.
          if (b - 0x21u < 0x3Fu) {
            *c = 0xFF40 + b;
            return 1;
          }
          if (b - 0x60u < 0x1Fu) return err_ilseq;
          break;
      }
      *c = b;
      return 1;
    }
    case kind_gb18030:
    case kind_gbk:
    case kind_gb2312: {
      if (b < 0x80) {
        *c = b;
        return 1;
      }
      if (b == 0x80 || b == 0xFF || (kind == kind_gb2312 && b < 0xA1)) return err_ilseq;
      if (n < 2) return err_inval;
      unsigned t = p[1];
      // A digit as second byte marks the four-byte form, which only GB18030 has. For the other two
      // kinds it falls through and fails the trail test.
      if (kind == kind_gb18030 && t - 0x30u < 10) {
        if (n < 4) return err_inval;
        if (p[2] - 0x81u >= 0x7Eu || p[3] - 0x30u >= 10) return err_ilseq;
        // The four bytes count like mixed digits with 10, 126 and 10 values behind the lead. 84 31
        // A4 39 gives 37800 + 1260 + 350 + 9 = 39419, the last index that gb18030_bmp accepts.
        unsigned L = (b - 0x81) * 12600 + (t - 0x30) * 1260 + (p[2] - 0x81) * 10 + (p[3] - 0x30);
        if (L < static_cast<unsigned>(gb18030_four_byte_bmp)) {
          *c = gb18030_bmp(L);
        } else if (b >= 0x90) {
          // Lead 0x90 starts the supplementary planes, so 90 30 81 30 becomes index 0 and U+10000.
          // Indexes from 0x100000 up would pass U+10FFFF.
          L -= (0x90 - 0x81) * 12600;
          if (L >= 0x100000) return err_ilseq;
          *c = 0x10000 + L;
        } else {
          return err_ilseq;
        }
        return 4;
      }
      if (t < 0x40 || t == 0x7F || t == 0xFF || (kind == kind_gb2312 && t < 0xA1)) return err_ilseq;
      *c = gb18030_cells[(b - 0x81) * gb_cells + (t - 0x40) - (t > 0x7F)];
      return 2;
    }
    case kind_big5: {
      if (b < 0x80) {
        *c = b;
        return 1;
      }
      if (b < 0x87 || b == 0xFF) return err_ilseq;
      if (n < 2) return err_inval;
      unsigned t = p[1], j;
      // The two trail ranges are joined: 0x40 to 0x7E give 0 to 62, and 0xA1 to 0xFE give 63 to
      // 156.
      if (t - 0x40u < 0x3Fu)
        j = t - 0x40;
      else if (t - 0xA1u < 0x5Eu)
        j = t - 0x62;
      else
        return err_ilseq;
      uint32_t v;
      if (b >= 0xA1 && b <= 0xF9) {
        v = big5_cells[(b - 0xA1) * big5_cells_per_row + j];
        if (v == 0) return err_ilseq;
        // The table entries are 16-bit, so the three cells whose characters lie in plane 2 get
        // their high part here.
        if (b == 0xC8 && (t == 0x7A || t == 0x7C || t == 0xA4)) v += 0x20000;
      } else {
        // The HKSCS table joins two lead ranges: 0x87 to 0xA0 are rows 0 to 25, and 0xFA to 0xFE
        // are rows 26 to 30.
        unsigned idx = (b <= 0xA0 ? b - 0x87 : b - 0xFA + 26) * big5_cells_per_row + j;
        v = hkscs_cells[idx];
        if (v == 0) {
          // Four codes stand for a letter with a combining mark, which no single code point holds.
          // They have empty cells, so they are looked for only here, and the low bits tell
          // encode_pair which one it is.
          if (b == 0x88 && (t == 0x62 || t == 0x64 || t == 0xA3 || t == 0xA5)) {
            *c = pair_mark | (t == 0x62 ? 0 : t == 0x64 ? 1 : t == 0xA3 ? 2 : 3);
            return 2;
          }
          return err_ilseq;
        }
        // hkscs_plane2 has one bit per cell; cell 35 is bit 3 of word 2.
        if (hkscs_plane2[idx >> 4] >> (idx & 15) & 1) v += 0x20000;
      }
      *c = v;
      return 2;
    }
    case kind_euckr: {
      if (b < 0x80) {
        *c = b;
        return 1;
      }
      if (b == 0x80 || b == 0xFF) return err_ilseq;
      if (n < 2) return err_inval;
      unsigned t = p[1];
      if (b - 0xA1u < static_cast<unsigned>(ksc_rows) && t - 0xA1u < static_cast<unsigned>(ksc_cells)) {
        uint32_t v = ksc5601_cells[(b - 0xA1) * ksc_cells + (t - 0xA1)];
        if (v == 0) return err_ilseq;
        *c = v;
        return 2;
      }
      // The CP949 extension: the Hangul syllables KS X 1001 lacks, on
      // leads 0x81-0xC6.
      if (b > 0xC6) return err_ilseq;
      unsigned ti;
      // The three trail ranges are numbered without gaps: 0 to 25, 26 to 51 and 52 to 177.
      if (t - 0x41u < 26)
        ti = t - 0x41;
      else if (t - 0x61u < 26)
        ti = t - 0x61 + 26;
      else if (t - 0x81u < 0x7Eu)
        ti = t - 0x81 + 52;
      else
        return err_ilseq;
      unsigned idx;
      // Leads up to 0xA0 use all 178 trails, so 32 leads give 5696 indexes. From 0xA1 on only the
      // first 84 trails belong to the extension, because higher ones are looked up in the KS X
      // 1001 table above.
      if (b <= 0xA0) {
        idx = (b - 0x81) * 178 + ti;
      } else {
        if (ti >= 84) return err_ilseq;
        idx = 5696 + (b - 0xA1) * 84 + ti;
      }
      // 11172 Hangul syllables less the 2350 in KS X 1001 leave 8822, so the last lead is only
      // partly used.
      if (idx >= 8822) return err_ilseq;
      *c = cp949_hangul(idx);
      return 2;
    }
    default: {  // single-byte sets
      uint32_t v = legacy_decode(cv.source, b);
      // Zero means unmapped, except for byte 0 itself.
      if (v == 0 && b != 0) return err_ilseq;
      *c = v;
      return 1;
    }
  }
}

// ---------------------------------------------------------------- encoding

// Encodes c into o[0..room).  Returns the bytes written, or err_2big;
// substitutions add to *irreversible.
long encode_kind(unsigned kind, const conversion& cv, uint32_t c, uchar* o, size_t room, size_t* irreversible);

// The byte of a single-byte set for c, or -1.
int single_byte_for(const uchar* entry, uint32_t c) {
  unsigned base = 4u * entry[0];
  if (c < base || (c < 256 && legacy_decode(entry, c) == c)) return static_cast<int>(c);
  for (unsigned b = base; b < 256; b++)
    if (legacy_decode(entry, b) == c) return static_cast<int>(b);
  return -1;
}

long encode_single_byte(const uchar* entry, uint32_t c, uchar* o, size_t room, size_t* irreversible) {
  if (room < 1) return err_2big;
  int b = single_byte_for(entry, c);
  if (b < 0) {
    // The asterisk is looked up as well, since a set with a small base may keep it at another byte
    // than ASCII does.
    b = single_byte_for(entry, '*');
    ++*irreversible;
  }
  *o = static_cast<uchar>(b);
  return 1;
}

// Checks the room before writing, so a character is written whole or not at all, and a
// substitution is counted only when it is written.
long encode_kind(unsigned kind, const conversion& cv, uint32_t c, uchar* o, size_t room, size_t* irreversible) {
  switch (kind) {
    case kind_ucs4be:
    case kind_ucs4:
      if (room < 4) return err_2big;
      put_be32(o, c);
      return 4;
    case kind_ucs4le:
    case kind_wchart:
      if (room < 4) return err_2big;
      put_le32(o, c);
      return 4;
    case kind_utf16be:
    case kind_utf16le:
    case kind_utf16: {
      auto put = kind == kind_utf16le ? put_le16 : put_be16;
      if (c < 0x10000) {
        if (room < 2) return err_2big;
        put(o, c);
        return 2;
      }
      if (room < 4) return err_2big;
      // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 in the same step: for U+1F600, c
      // >> 10 is 0x7D and the sum is 0xD83D. The low half is 0xDC00 | 0x200 = 0xDE00.
      put(o, 0xD7C0 + (c >> 10));
      put(o + 2, 0xDC00 | (c & 0x3FF));
      return 4;
    }
    case kind_ucs2be:
    case kind_ucs2le:
    case kind_ucs2: {
      if (room < 2) return err_2big;
      if (c > 0xFFFF) {
        // UCS-2 has no surrogate pairs, so characters above U+FFFF become U+FFFD.
        c = 0xFFFD;
        ++*irreversible;
      }
      (kind == kind_ucs2le ? put_le16 : put_be16)(o, c);
      return 2;
    }
    case kind_utf8: {
      size_t len = utf8_length(c);
      if (room < len) return err_2big;
      return static_cast<long>(utf8_put(o, c));
    }
    case kind_ascii:
      if (room < 1) return err_2big;
      if (c >= 0x80) {
        c = '*';
        ++*irreversible;
      }
      *o = static_cast<uchar>(c);
      return 1;
    case kind_eucjp:
    case kind_sjis:
    case kind_iso2022jp: {
      // The bytes are built here first, because their number depends on the branch taken; one room
      // test then covers them all. Eight bytes is the longest form, a JIS X 0208 character between
      // two escapes.
      uchar buf[8];
      size_t len, subst = 0;
      long jis;
      if (c < 0x80) {
        buf[0] = static_cast<uchar>(c), len = 1;
      } else if (c == 0xA5 || c == 0x203E) {  // JIS-Roman yen sign and overline
        uchar v = c == 0xA5 ? 0x5C : 0x7E;
        if (kind == kind_iso2022jp) {
          // In ISO-2022-JP each character outside ASCII carries its own escape and the return to
          // ASCII. The output is longer, but no shift state has to be kept or flushed at the end.
          const uchar seq[7] = {0x1B, '(', 'J', v, 0x1B, '(', 'B'};
          __builtin_memcpy(buf, seq, 7), len = 7;
        } else {
          // Shift JIS gets the byte that JIS-Roman shows as yen sign or overline, and EUC-JP gets
          // an asterisk. Both count as substitutions.
          buf[0] = kind == kind_sjis ? v : '*', len = 1, subst = 1;
        }
      } else if (c - 0xFF61u < 0x3Fu) {  // half-width katakana
        if (kind == kind_eucjp) {
          buf[0] = 0x8E, buf[1] = static_cast<uchar>(c - 0xFEC0), len = 2;
        } else if (kind == kind_sjis) {
          buf[0] = static_cast<uchar>(c - 0xFEC0), len = 1;
        } else {
          const uchar seq[7] = {0x1B, '(', 'I', static_cast<uchar>(c - 0xFF40), 0x1B, '(', 'B'};
          __builtin_memcpy(buf, seq, 7), len = 7;
        }
      } else if ((jis = jis_lookup(c)) >= 0) {
        unsigned r = static_cast<unsigned>(jis >> 8) + 0x21, cell = (jis & 0xFF) + 0x21;
        if (kind == kind_eucjp) {
          buf[0] = static_cast<uchar>(r + 0x80), buf[1] = static_cast<uchar>(cell + 0x80), len = 2;
        } else if (kind == kind_sjis) {
          // Undoes the row pairing of the decoder. U+3042 is row 0x24, cell 0x22: the lead is
          // (0x25 >> 1) + 0x70 = 0x82 and the trail, for an even row, is 0x22 + 0x7E = 0xA0. Odd
          // rows step over 0x7F by adding one from cell 0x60 on.
          buf[0] = static_cast<uchar>(((r + 1) >> 1) + (r <= 0x5E ? 0x70 : 0xB0));
          buf[1] = static_cast<uchar>(r & 1 ? cell + 0x1F + (cell >= 0x60) : cell + 0x7E);
          len = 2;
        } else {
          const uchar seq[8] = {0x1B, '$', 'B', static_cast<uchar>(r), static_cast<uchar>(cell), 0x1B, '(', 'B'};
          __builtin_memcpy(buf, seq, 8), len = 8;
        }
      } else {
        buf[0] = '*', len = 1, subst = 1;
      }
      if (room < len) return err_2big;
      __builtin_memcpy(o, buf, len);
      *irreversible += subst;
      return static_cast<long>(len);
    }
    default:
      // Any kind without a case is taken for a single-byte set with a chart behind its kind byte,
      // so a multibyte kind that can only be read must not get here as a target.
      return encode_single_byte(cv.target, c, o, room, irreversible);
  }
}

// ---------------------------------------------------------------- the loop

struct generic_decoder {
  // False because in some of these encodings a byte below 0x80 is not an ASCII character, so
  // convert may not copy runs unseen.
  static constexpr bool ascii_transparent = false;
  static long step(const conversion& cv, const uchar* p, size_t n, uint32_t* c) {
    return decode_kind(cv.source_kind, cv, p, n, c);
  }
};

struct utf8_decoder {
  static constexpr bool ascii_transparent = true;
  static long step(const conversion&, const uchar* p, size_t n, uint32_t* c) { return decode_utf8(p, n, c); }
};

// Single-byte sets of kind 32 or more (ASCII below 0x80).
struct byte_decoder {
  static constexpr bool ascii_transparent = true;
  static long step(const conversion& cv, const uchar* p, size_t, uint32_t* c) {
    uint32_t v = legacy_decode(cv.source, *p);
    if (v == 0 && *p != 0) return err_ilseq;
    *c = v;
    return 1;
  }
};

struct generic_encoder {
  // The output bytes per ASCII character. Zero turns the run in convert off, and put_ascii8 exists
  // only to complete the interface.
  static constexpr size_t ascii_width = 0;
  static void put_ascii8(uint64_t, uchar*) {}
  static long step(const conversion& cv, uint32_t c, uchar* o, size_t room, size_t* irreversible) {
    return encode_kind(cv.target_kind, cv, c, o, room, irreversible);
  }
};

struct utf8_encoder {
  static constexpr size_t ascii_width = 1;
  static void put_ascii8(uint64_t w, uchar* o) { __builtin_memcpy(o, &w, 8); }
  static long step(const conversion&, uint32_t c, uchar* o, size_t room, size_t*) {
    if (c < 0x80 && room >= 1) {
      *o = static_cast<uchar>(c);
      return 1;
    }
    size_t len = utf8_length(c);
    if (room < len) return err_2big;
    return static_cast<long>(utf8_put(o, c));
  }
};

template <bool big_endian>
struct utf16_encoder {
  static constexpr size_t ascii_width = 2;
  // Takes the characters from the low byte of w upwards, which is input order for a word loaded on
  // a little-endian host.
  static void put_ascii8(uint64_t w, uchar* o) {
    for (int i = 0; i < 8; i++) {
      uint32_t v = (w >> (8 * i)) & 0xFF;
      big_endian ? put_be16(o + 2 * i, v) : put_le16(o + 2 * i, v);
    }
  }
  static long step(const conversion&, uint32_t c, uchar* o, size_t room, size_t*) {
    auto put = big_endian ? put_be16 : put_le16;
    if (c < 0x10000) {
      if (room < 2) return err_2big;
      put(o, c);
      return 2;
    }
    if (room < 4) return err_2big;
    put(o, 0xD7C0 + (c >> 10));
    put(o + 2, 0xDC00 | (c & 0x3FF));
    return 4;
  }
};

struct ucs4le_encoder {
  static constexpr size_t ascii_width = 4;
  static void put_ascii8(uint64_t w, uchar* o) {
    // Eight input bytes become 32 output bytes; convert has checked for that much room.
    for (int i = 0; i < 8; i++) put_le32(o + 4 * i, (w >> (8 * i)) & 0xFF);
  }
  static long step(const conversion&, uint32_t c, uchar* o, size_t room, size_t*) {
    if (room < 4) return err_2big;
    put_le32(o, c);
    return 4;
  }
};

// Converts one HKSCS pair code through the target, both characters or none.
long encode_pair(const conversion& cv, uint32_t code, uchar* o, size_t room, size_t* irreversible) {
  static constexpr uint16_t pairs[4][2] = {{0xCA, 0x304}, {0xCA, 0x30C}, {0xEA, 0x304}, {0xEA, 0x30C}};
  uchar buf[16];
  size_t subst = 0;
  long a = encode_kind(cv.target_kind, cv, pairs[code & 3][0], buf, sizeof buf, &subst);
  long b = encode_kind(cv.target_kind, cv, pairs[code & 3][1], buf + a, sizeof buf - a, &subst);
  size_t len = static_cast<size_t>(a + b);
  if (room < len) return err_2big;
  __builtin_memcpy(o, buf, len);
  *irreversible += subst;
  return static_cast<long>(len);
}

// Works on local copies of the positions and stores them back on every way out of the loop, so
// after an error the caller sees exactly what was converted before it. The result counts the
// substitutions made.
template <class Decoder, class Encoder>
size_t convert(const conversion& cv, char** in, size_t* inleft, char** out, size_t* outleft) {
  const uchar* p = reinterpret_cast<const uchar*>(*in);
  size_t n = *inleft;
  uchar* o = reinterpret_cast<uchar*>(*out);
  size_t room = *outleft;
  size_t irreversible = 0;
  long err = 0;
  while (n != 0) {
    if constexpr (Decoder::ascii_transparent && Encoder::ascii_width != 0) {
      constexpr size_t w8 = 8 * Encoder::ascii_width;
      // Tests the first byte so that text without ASCII does not pay for loading a word. Any byte
      // with its top bit set ends the run, and the step below then takes one character, as it does
      // for a tail of under 8 bytes.
      if (*p < 0x80 && n >= 8) {
        while (n >= 8 && room >= w8) {
          uint64_t w = load64(p);
          if (w & 0x8080808080808080ull) break;
          Encoder::put_ascii8(w, o);
          p += 8, n -= 8, o += w8, room -= w8;
        }
        // The run may have used up the input, and the decoders need at least one byte.
        if (n == 0) break;
      }
    }
    uint32_t c;
    long k = Decoder::step(cv, p, n, &c);
    if (k < 0) {
      err = k;
      break;
    }
    // Byte-order marks and escapes produce nothing, but they still have to be consumed below.
    if (c != no_char) {
      long w = (c & pair_mark) && c != no_char ? encode_pair(cv, c, o, room, &irreversible)
                                               : Encoder::step(cv, c, o, room, &irreversible);
      if (w < 0) {
        err = w;
        break;
      }
      o += w, room -= static_cast<size_t>(w);
    }
    // Input moves on only after the output was written. On E2BIG the same character is decoded
    // again by the next call.
    p += k, n -= static_cast<size_t>(k);
  }
  *in = reinterpret_cast<char*>(const_cast<uchar*>(p));
  *inleft = n;
  *out = reinterpret_cast<char*>(o);
  *outleft = room;
  if (err) {
    set_errno(err == err_ilseq ? EILSEQ : err == err_inval ? EINVAL : E2BIG);
    return static_cast<size_t>(-1);
  }
  return irreversible;
}

// A single-byte set (kind 32 or more) to UTF-8: the chart is unpacked into
// a table of 256 code points first when the input is long enough to repay
// it.
size_t single_byte_to_utf8(const conversion& cv, char** in, size_t* inleft, char** out, size_t* outleft) {
  // Building the map decodes all 256 bytes, so shorter inputs take the general loop and decode
  // only what they contain.
  if (*inleft < 256) return convert<byte_decoder, utf8_encoder>(cv, in, inleft, out, outleft);
  // 16 bits are enough because chart values are either below 256 or entries of legacy_chars, which
  // are unsigned short.
  uint16_t map[256];
  for (unsigned b = 0; b < 256; b++) map[b] = static_cast<uint16_t>(legacy_decode(cv.source, b));
  const uchar* p = reinterpret_cast<const uchar*>(*in);
  size_t n = *inleft;
  uchar* o = reinterpret_cast<uchar*>(*out);
  size_t room = *outleft;
  int err = 0;
  while (n != 0) {
    while (n >= 8 && room >= 8) {
      uint64_t w = load64(p);
      if (w & 0x8080808080808080ull) break;
      __builtin_memcpy(o, &w, 8);
      p += 8, n -= 8, o += 8, room -= 8;
    }
    if (n == 0) break;
    unsigned b = *p;
    uint32_t c = map[b];
    if (c < 0x80) {
      // Zero in the map means an unmapped byte unless the byte is 0 itself.
      if (c == 0 && b != 0) {
        err = EILSEQ;
        break;
      }
      if (room < 1) {
        err = E2BIG;
        break;
      }
      *o++ = static_cast<uchar>(c), room--;
    } else if (c < 0x800) {
      if (room < 2) {
        err = E2BIG;
        break;
      }
      o[0] = static_cast<uchar>(0xC0 | (c >> 6)), o[1] = static_cast<uchar>(0x80 | (c & 0x3F));
      o += 2, room -= 2;
    } else {
      if (room < 3) {
        err = E2BIG;
        break;
      }
      // Values here run from 0x800 to 0xFFFF, which take three bytes in UTF-8.
      utf8_put(o, c);
      o += 3, room -= 3;
    }
    p++, n--;
  }
  *in = reinterpret_cast<char*>(const_cast<uchar*>(p));
  *inleft = n;
  *out = reinterpret_cast<char*>(o);
  *outleft = room;
  if (err) {
    set_errno(err);
    return static_cast<size_t>(-1);
  }
  // UTF-8 can hold each value of the map, so there are no substitutions to count.
  return 0;
}

}  // namespace

// These are the kinds for which decode_kind uses *cv.state. As a source they need a descriptor
// with a record, or the byte order or shift would be lost between calls.
bool charset_kind_stateful(unsigned kind) {
  return kind == kind_utf16 || kind == kind_ucs4 || kind == kind_ucs2 || kind == kind_iso2022jp;
}

// Names compare case-insensitively with everything but ASCII letters and
// digits skipped, and must match an alias completely.
long charset_find(const char* name) {
  if (*name == 0) name = "utf8";
  const uchar* p = charset_table;
  while (*p) {
    bool found = false;
    while (*p) {
      const uchar* a = p;
      const uchar* s = reinterpret_cast<const uchar*>(name);
      for (;; s++) {
        unsigned ch = *s;
        if (ch - 'A' < 26u) ch += 'a' - 'A';
        else if (ch != 0 && ch - 'a' >= 26u && ch - '0' >= 10u) continue;
        if (ch != *a) break;
        if (ch == 0) {
          // The search goes on through the remaining aliases even after a match, because p must
          // reach the end of the list to find the kind byte.
          found = true;
          break;
        }
        a++;
      }
      while (*p) p++;
      p++;
    }
    p++;  // the NUL ending the alias list; p is at the kind byte
    long offset = p - charset_table;
    if (found) return offset;
    unsigned kind = *p++;
    // Only single-byte sets have a chart to step over: kind 32 has 128 values of 10 bits, which is
    // 160 bytes.
    if (kind <= 128) p += (256 - 4 * kind) * 10 / 8;
  }
  return -1;
}

}  // namespace tarn

using namespace tarn;

extern "C" size_t iconv(iconv_t cd, char** __restrict in, size_t* __restrict inleft, char** __restrict out,
                        size_t* __restrict outleft) noexcept {
  uintptr_t code = reinterpret_cast<uintptr_t>(cd);
  if (code == static_cast<uintptr_t>(-1)) {
    set_errno(EBADF);
    return static_cast<size_t>(-1);
  }
  // A descriptor with its low bit set is itself the packed code and has no memory behind it, so
  // its state is this local and ends with the call. Otherwise it points to a record that supplies
  // both code and state.
  unsigned scratch = 0;
  unsigned* state = &scratch;
  if (!(code & 1)) {
    iconv_record* r = reinterpret_cast<iconv_record*>(cd);
    code = r->code;
    state = &r->state;
  }
  // A null input returns the descriptor to its initial state: the byte
  // order is detected again and ISO-2022-JP input starts in ASCII.  No
  // target is ever left shifted, so there is nothing to write.
  if (in == nullptr || *in == nullptr) {
    *state = 0;
    return 0;
  }
  // Empty input succeeds without touching the state or the output.
  if (*inleft == 0) return 0;
  conversion cv;
  cv.source = charset_table + iconv_source(code);
  cv.target = charset_table + iconv_target(code);
  cv.source_kind = *cv.source;
  cv.target_kind = *cv.target;
  cv.state = state;
  if (cv.source_kind == kind_utf8) {
    switch (cv.target_kind) {
      case kind_utf8: return convert<utf8_decoder, utf8_encoder>(cv, in, inleft, out, outleft);
      case kind_utf16le: return convert<utf8_decoder, utf16_encoder<false>>(cv, in, inleft, out, outleft);
      case kind_utf16be:
      // Output to kind_utf16 is big-endian, and no byte-order mark is written.
      case kind_utf16: return convert<utf8_decoder, utf16_encoder<true>>(cv, in, inleft, out, outleft);
      case kind_ucs4le:
      case kind_wchart: return convert<utf8_decoder, ucs4le_encoder>(cv, in, inleft, out, outleft);
      default: return convert<utf8_decoder, generic_encoder>(cv, in, inleft, out, outleft);
    }
  }
  // Kinds below 32 may map bytes under 0x80 to something other than ASCII, so they are left to the
  // generic decoder.
  if (cv.source_kind >= 32 && cv.source_kind <= 128 && cv.target_kind == kind_utf8)
    return single_byte_to_utf8(cv, in, inleft, out, outleft);
  if (cv.target_kind == kind_utf8) return convert<generic_decoder, utf8_encoder>(cv, in, inleft, out, outleft);
  return convert<generic_decoder, generic_encoder>(cv, in, inleft, out, outleft);
}
