// Pieces of the formatted input engine shared by the byte and wide forms.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>

namespace tarn {

enum scan_status { scan_ok, scan_matching_failure, scan_input_failure };

// Stores v through dest by size code (hh -2, h -1, none 0, l 1, L 2 (nothing), ll 3).
void store_integer(void* dest, int size, unsigned long long v);

// Size modifiers: hh -2, h -1, none 0, l (z, t) 1, L 2, ll (j, q) 3.
template <typename Char> inline int size_modifier(const Char*& p) {
  switch (*p) {
    case 'h':
      if (*++p == 'h') {
        p++;
        return -2;
      }
      return -1;
    case 'l':
      if (*++p == 'l') {
        p++;
        return 3;
      }
      return 1;
    case 'j':
    case 'q':
      p++;
      return 3;
    case 'z':
    case 't':
      p++;
      return 1;
    case 'L':
      p++;
      return 2;
    default:
      return 0;
  }
}

// The destination of an n$ conversion: the n-th pointer of the list.
void* nth_destination(va_list start, int n);

// Parses a conversion specification from just past its '%' to its
// conversion letter, which it returns (C and S as c and s with size l) with
// p left on it: the destination (null for '*'; `start` is the whole
// argument list for n$, `ap` the list still to be taken), the width (0 =
// none), the m flag (only with a destination) and the size code.
template <typename Char>
inline __attribute__((always_inline)) int parse_conversion(const Char*& p, va_list start, va_list ap, void*& dest,
                                                           long& width, bool& allocate, int& size) {
  if (*p == '*') {
    dest = nullptr;
    p++;
  } else if (static_cast<unsigned>(*p - '0') < 10 && p[1] == '$') {
    dest = nth_destination(start, static_cast<int>(*p - '0'));
    p += 2;
  } else {
    dest = va_arg(ap, void*);
  }
  width = 0;
  for (; static_cast<unsigned>(*p - '0') < 10; p++)
    if (width < 100000000) width = 10 * width + (*p - '0');
  allocate = false;
  if (*p == 'm') {
    allocate = dest != nullptr;
    p++;
  }
  size = size_modifier(p);
  int conv = static_cast<int>(*p);
  if (conv == 'C' || conv == 'S') {
    conv |= 32;
    size = 1;
  }
  return conv;
}

// Grows an m allocation of `size` elements of `unit` bytes to 2 * size + 1.
bool grow_allocation(void** buf, size_t* size, size_t unit);

// One numeric conversion (d i o u x X p a e f g A E F G) of at most `width`
// bytes (0 = unbounded) at the current position of f, whitespace already
// skipped; the count consumed is scan_consumed(f).
scan_status scan_number(FILE* f, int conv, int size, long width, void* dest);

}  // namespace tarn

// The six entry points of one scanf family over character type C, named
// P v? [fs]? W scanf (P "" or "__isoc99_", W "" or "w"): all read through
// SCAN_FILE(FILE*, const C*, va_list) or SCAN_STRING(const C*, const C*,
// va_list).
#define TARN_SCAN_ENTRY_POINTS(P, W, C, SCAN_FILE, SCAN_STRING)                                   \
  int P##vf##W##scanf(FILE* __restrict f, const C* __restrict format, va_list ap) noexcept {      \
    return SCAN_FILE(f, format, ap);                                                              \
  }                                                                                               \
  int P##vs##W##scanf(const C* __restrict s, const C* __restrict format, va_list ap) noexcept {   \
    return SCAN_STRING(s, format, ap);                                                            \
  }                                                                                               \
  int P##v##W##scanf(const C* __restrict format, va_list ap) noexcept {                           \
    return SCAN_FILE(stdin, format, ap);                                                          \
  }                                                                                               \
  int P##f##W##scanf(FILE* __restrict f, const C* __restrict format, ...) noexcept {              \
    va_list ap;                                                                                   \
    va_start(ap, format);                                                                         \
    int r = SCAN_FILE(f, format, ap);                                                             \
    va_end(ap);                                                                                   \
    return r;                                                                                     \
  }                                                                                               \
  int P##W##scanf(const C* __restrict format, ...) noexcept {                                     \
    va_list ap;                                                                                   \
    va_start(ap, format);                                                                         \
    int r = SCAN_FILE(stdin, format, ap);                                                         \
    va_end(ap);                                                                                   \
    return r;                                                                                     \
  }                                                                                               \
  int P##s##W##scanf(const C* __restrict s, const C* __restrict format, ...) noexcept {           \
    va_list ap;                                                                                   \
    va_start(ap, format);                                                                         \
    int r = SCAN_STRING(s, format, ap);                                                           \
    va_end(ap);                                                                                   \
    return r;                                                                                     \
  }
