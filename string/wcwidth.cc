// wcwidth and wcswidth: terminal column widths.
#include <wchar.h>
#include <wctype.h>

#include "string/unicode.h"

// Gives the column count of a character, 0 for null and combining-style zero-width characters and
// -1 for unprintable ones, and wcswidth sums these.
extern "C" int wcwidth(wchar_t wc) noexcept {
  // A negative wchar_t becomes a value above 0x10ffff and ends up as -1.
  unsigned c = static_cast<unsigned>(wc);
  if (c < 255) return ((c + 1) & 0x7f) > 32 ? 1 : c ? -1 : 0;
  if ((c & 0xfffe) == 0xfffe) return -1;
  if (c < 0x20000) {
    if (tarn::unicode::in_set(tarn::unicode::zero_width_bits, c)) return 0;
    return tarn::unicode::in_set(tarn::unicode::double_width_bits, c) ? 2 : 1;
  }
  if (c < 0x40000) return 2;
  if (c > 0x10ffff) return -1;  // not a character at all
  if (c == 0xe0001 || (c - 0xe0020) < 0x60 || (c - 0xe0100) < 0xef) return 0;
  return 1;
}

extern "C" int wcswidth(const wchar_t* s, size_t n) noexcept {
  int total = 0;
  for (; n && *s; n--, s++) {
    int w = wcwidth(*s);
    // One unprintable character makes the whole string's width -1, not a partial sum.
    if (w < 0) return -1;
    total += w;
  }
  return total;
}
