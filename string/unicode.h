// Lookups in the generated Unicode tables (string/unicode_tables.h).
#pragma once

#include "string/unicode_tables.h"

namespace tarn::unicode {

// Bitmap sets below 0x20000: 512 block numbers, then 32-byte bitmaps at
// 32 * number within the same array.
inline bool in_set(const unsigned char* table, unsigned c) {
  const unsigned char* bits = table + 32 * table[c >> 8];
  return (bits[(c & 255) >> 3] >> (c & 7)) & 1;
}

// direction 0 maps toward lower case, 1 toward upper case.
inline unsigned map_case(unsigned c, int direction) {
  if (c >= 0x20000) return c;
  unsigned b = c >> 8, low = c & 255;
  static constexpr unsigned scale[3] = {2048, 342, 57};
  unsigned v = case_rows[86 * case_rows[b] + low / 3];
  unsigned selector = ((v * scale[low % 3]) >> 11) % 6;
  unsigned rule = case_rules[case_rule_bases[b] + selector];
  unsigned type = rule & 255;
  if (type < 2) return type == static_cast<unsigned>(direction) ? c : c + static_cast<unsigned>(static_cast<int>(rule) >> 8);
  // Search the block's exceptions for the low byte.
  unsigned start = rule >> 16, count = (rule >> 8) & 255;
  while (count) {
    unsigned half = count / 2;
    unsigned probe = case_exceptions[2 * (start + half)];
    if (probe == low) {
      unsigned r = case_rules[case_exceptions[2 * (start + half) + 1]];
      unsigned t = r & 255;
      if (t < 2) return t == static_cast<unsigned>(direction) ? c : c + static_cast<unsigned>(static_cast<int>(r) >> 8);
      // The title-case letters sit between their capital (c - 1) and
      // their small letter (c + 1).
      return direction ? c - 1 : c + 1;
    }
    if (probe < low) {
      start += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return c;
}

}  // namespace tarn::unicode
