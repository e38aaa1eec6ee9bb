// The formatted-output engine and vfprintf.
//
// A format is walked twice: a checking pass validates every conversion and,
// when numbered arguments (%n$) are used, fetches them all in order; then a
// writing pass produces the output.  Decimal floating point is exact: the
// binary value is expanded into a big number of base-10^9 words and rounded
// by asking the floating-point unit, so the result follows the current
// rounding mode.  Nothing here allocates.
#include <errno.h>
#include <float.h>
#include <limits.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "runtime/syscall.h"
#include "stdio/format.h"
#include "stdio/stream.h"

namespace tarn {

namespace {

inline __attribute__((always_inline)) void fetch_inline(arg_value* arg, unsigned kind, va_list* ap) {
  switch (kind) {
    case kind_pointer: arg->p = va_arg(*ap, void*); break;
    case kind_int: arg->i = static_cast<uintmax_t>(static_cast<intmax_t>(va_arg(*ap, int))); break;
    case kind_uint: arg->i = va_arg(*ap, unsigned); break;
    case kind_ullong: arg->i = va_arg(*ap, unsigned long long); break;
    case kind_long: arg->i = static_cast<uintmax_t>(static_cast<intmax_t>(va_arg(*ap, long))); break;
    case kind_ulong: arg->i = va_arg(*ap, unsigned long); break;
    case kind_short:
      arg->i = static_cast<uintmax_t>(static_cast<intmax_t>(static_cast<short>(va_arg(*ap, int))));
      break;
    case kind_ushort: arg->i = static_cast<unsigned short>(va_arg(*ap, int)); break;
    case kind_schar:
      arg->i = static_cast<uintmax_t>(static_cast<intmax_t>(static_cast<signed char>(va_arg(*ap, int))));
      break;
    case kind_uchar: arg->i = static_cast<unsigned char>(va_arg(*ap, int)); break;
    case kind_llong: arg->i = static_cast<uintmax_t>(static_cast<intmax_t>(va_arg(*ap, long long))); break;
    case kind_size: arg->i = va_arg(*ap, size_t); break;
    case kind_intmax: arg->i = static_cast<uintmax_t>(va_arg(*ap, intmax_t)); break;
    case kind_uintmax: arg->i = va_arg(*ap, uintmax_t); break;
    case kind_ptrdiff: arg->i = static_cast<uintmax_t>(static_cast<intmax_t>(va_arg(*ap, ptrdiff_t))); break;
    case kind_uintptr: arg->i = va_arg(*ap, uintptr_t); break;
    case kind_double: arg->f = va_arg(*ap, double); break;
    case kind_long_double: arg->f = va_arg(*ap, long double); break;
    default: break;
  }
}

}  // namespace

void fetch_argument(arg_value* arg, unsigned kind, va_list* ap) { fetch_inline(arg, kind, ap); }

int fetch_numbered(bool numbered, va_list* ap, arg_value* values, const unsigned char* kinds) {
  if (!numbered) return 0;
  int i = 0;
  for (; i < max_numbered_args && kinds[i]; i++) fetch_argument(values + i, kinds[i], ap);
  for (; i < max_numbered_args && !kinds[i]; i++) {
  }
  if (i < max_numbered_args) {
    set_errno(EINVAL);
    return -1;
  }
  return 1;
}

namespace {

// ---------------------------------------------------------------- output


__attribute__((noinline)) void out_slow(FILE* f, const char* s, size_t l) {
  if (f->stream_flags & stream_has_error) return;
  buffered_write(reinterpret_cast<const unsigned char*>(s), l, f);
}

inline __attribute__((always_inline)) void out(FILE* f, const char* s, size_t l) {
  if (__builtin_expect(!(f->stream_flags & stream_has_error) && f->line_end_char < 0 &&
                           l <= static_cast<size_t>(f->write_end - f->write_pos), 1)) {
    copy_small(f->write_pos, s, l);
    f->write_pos += l;
    return;
  }
  out_slow(f, s, l);
}

// Writes `c` until a field of `width` holds `length`, unless one of the
// flags in `skip_if` is set.
__attribute__((noinline)) void pad_slow(FILE* f, char c, int width, int length) {
  char block[256];
  size_t n = static_cast<size_t>(width - length);
  __builtin_memset(block, c, n < sizeof block ? n : sizeof block);
  for (; n >= sizeof block; n -= sizeof block) out(f, block, sizeof block);
  out(f, block, n);
}

inline void pad(FILE* f, char c, int width, int length, unsigned flags) {
  if ((flags & (flag_left_adjust | flag_zero_pad)) || length >= width) return;
  pad_slow(f, c, width, length);
}

// Plain padding with `c` to `width` (no flags involved).
inline void fill(FILE* f, char c, int width, int length) { pad(f, c, width, length, 0); }

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Each writes the digits of x ending at `end` and returns their start (no
// digits for 0).
char* decimal_digits(uintmax_t x, char* end) {
  while (x > UINT32_MAX) {
    unsigned r = static_cast<unsigned>(x % 100);
    x /= 100;
    end -= 2;
    __builtin_memcpy(end, digit_pairs + 2 * r, 2);
  }
  uint32_t y = static_cast<uint32_t>(x);
  while (y >= 100) {
    unsigned r = y % 100;
    y /= 100;
    end -= 2;
    __builtin_memcpy(end, digit_pairs + 2 * r, 2);
  }
  if (y >= 10) {
    end -= 2;
    __builtin_memcpy(end, digit_pairs + 2 * y, 2);
  } else if (y) {
    *--end = static_cast<char>('0' + y);
  }
  return end;
}

// Room in the buffer for the longest plain integer (sign and 22 digits),
// with no reason to go through buffered_write.
inline bool direct_room(FILE* f) {
  return !(f->stream_flags & stream_has_error) && f->line_end_char < 0 && f->write_end - f->write_pos >= 24;
}

constexpr uint64_t powers_of_ten[20] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL,
                                        10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL,
                                        100000000000ULL, 1000000000000ULL, 10000000000000ULL,
                                        100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
                                        100000000000000000ULL, 1000000000000000000ULL,
                                        10000000000000000000ULL};

// The number of decimal digits of x (1 for 0).
inline int decimal_length(uint64_t x) {
  int bits = 64 - __builtin_clzll(x | 1);
  int t = (bits * 1233) >> 12;  // floor(bits * log10(2)): the length or one less
  return t - (x < powers_of_ten[t]) + 1;
}

int write_decimal_direct(FILE* f, uint64_t x) {
  int n = decimal_length(x);
  if (n == 0) n = 1;
  unsigned char* end = f->write_pos + n;
  f->write_pos = end;
  while (x >= 100) {
    unsigned r = static_cast<unsigned>(x % 100);
    x /= 100;
    end -= 2;
    __builtin_memcpy(end, digit_pairs + 2 * r, 2);
  }
  if (x >= 10) {
    __builtin_memcpy(end - 2, digit_pairs + 2 * x, 2);
  } else {
    end[-1] = static_cast<unsigned char>('0' + x);
  }
  return n;
}

int write_hex_direct(FILE* f, uint64_t x, int lower) {
  static constexpr char digits[] = "0123456789ABCDEF";
  int n = x ? (67 - __builtin_clzll(x)) / 4 : 1;
  unsigned char* end = f->write_pos + n;
  f->write_pos = end;
  do {
    *--end = static_cast<unsigned char>(digits[x & 15] | lower);
    x >>= 4;
  } while (x);
  return n;
}

char* octal_digits(uintmax_t x, char* end) {
  for (; x; x >>= 3) *--end = static_cast<char>('0' + (x & 7));
  return end;
}

char* hex_digits(uintmax_t x, char* end, int lower) {
  static constexpr char digits[] = "0123456789ABCDEF";
  for (; x; x >>= 4) *--end = static_cast<char>(digits[x & 15] | lower);
  return end;
}

// ---------------------------------------------------------------- floating point

// y = m * 2^e with m in [1, 2) for finite non-zero y; the sign is dropped.
long double split_binary(long double y, int* e) {
  union {
    long double f;
    struct {
      uint64_t mantissa;
      uint16_t sign_exponent;
    } bits;
  } u = {y};
  int exponent = u.bits.sign_exponent & 0x7fff;
  u.bits.sign_exponent = 0;
  if (u.bits.mantissa == 0) {
    *e = 0;
    return 0;
  }
  if (exponent == 0) {  // subnormal: the mantissa has no integer bit
    u.f = u.f * 0x1p64L;
    exponent = (u.bits.sign_exponent & 0x7fff) - 64;
    u.bits.sign_exponent = 0;
  }
  u.bits.sign_exponent = 0x3fff;
  *e = exponent - 0x3fff;
  return u.f;
}

// Decides by arithmetic in the current rounding mode whether a value whose
// discarded part relates to half a unit as `small` does (0.5 below, 1.0
// exactly, 1.5 above; negative for negative numbers) rounds away from
// zero.  `big` is 2^64, plus 2 when the kept digit is odd, so that a tie
// behaves as the unit's parity demands.
bool rounds_up(long double big, long double small) {
  volatile long double b = big, s = small;
  long double sum = b + s;
  return sum != b;
}

constexpr uint32_t word_base = 1000000000;

// Sizes the digit buffer: the integer part of the largest long double
// (16384 binary digits) plus a full fraction expansion for the smallest.
constexpr int digit_words = (LDBL_MANT_DIG + 28) / 29 + 1 + (LDBL_MAX_EXP + LDBL_MANT_DIG + 28 + 8) / 9;
static_assert(digit_words == 1835);

struct sign_prefix {
  char text[4];
  int length;
};

// Hexadecimal floating point.
int format_hex_float(FILE* f, long double y, int w, int p, unsigned fl, int t, const sign_prefix& sp) {
  int lower = t & 32;
  int e2;
  y = split_binary(y, &e2);
  if (p >= 0 && p < (LDBL_MANT_DIG - 1 + 3) / 4) {
    // Adding and removing a large power of two leaves the value rounded to
    // p hexadecimal digits in the current mode.
    long double scale = 8.0L;
    for (int re = (LDBL_MANT_DIG - 1 + 3) / 4 - 1 - p; re > 0; re--) scale *= 16;
    volatile long double v = sp.text[0] == '-' ? -y : y, k = sp.text[0] == '-' ? -scale : scale;
    v = v + k;
    v = v - k;
    y = sp.text[0] == '-' ? -v : v;
  }
  char ebuf[16], *eend = ebuf + sizeof ebuf;
  char* estart = decimal_digits(static_cast<uintmax_t>(e2 < 0 ? -e2 : e2), eend);
  if (estart == eend) *--estart = '0';
  *--estart = e2 < 0 ? '-' : '+';
  *--estart = static_cast<char>('P' | lower);
  int elen = static_cast<int>(eend - estart);

  char buf[40], *s = buf;
  static constexpr char digits[] = "0123456789ABCDEF";
  do {
    int x = static_cast<int>(y);
    *s++ = static_cast<char>(digits[x] | lower);
    y = 16 * (y - x);
    if (s - buf == 1 && (y != 0 || p > 0 || (fl & flag_alt_form))) *s++ = '.';
  } while (y != 0);
  int produced = static_cast<int>(s - buf);
  int pl = sp.length + 2;
  if (p > INT_MAX - 2 - elen - pl) return -1;
  int l = (p > 0 && produced - 2 < p) ? p + 2 + elen : produced + elen;
  if (l > INT_MAX - pl) return -1;
  char prefix[6];
  __builtin_memcpy(prefix, sp.text, static_cast<size_t>(sp.length));
  prefix[sp.length] = '0';
  prefix[sp.length + 1] = static_cast<char>('X' | lower);
  pad(f, ' ', w, pl + l, fl);
  out(f, prefix, static_cast<size_t>(pl));
  pad(f, '0', w, pl + l, fl ^ flag_zero_pad);
  out(f, buf, static_cast<size_t>(produced));
  fill(f, '0', l - elen - produced, 0);
  out(f, estart, static_cast<size_t>(elen));
  pad(f, ' ', w, pl + l, fl ^ flag_left_adjust);
  return w > pl + l ? w : pl + l;
}

// Writes a 9-digit word, zero-filled when `full`, else without leading
// zeros (at least one digit); returns the digits in [*start, buf + 9).
char* word_digits(uint32_t x, char* buf, bool full) {
  char* s = decimal_digits(x, buf + 9);
  if (full) {
    while (s > buf) *--s = '0';
  } else if (s == buf + 9) {
    *--s = '0';
  }
  return s;
}

int format_float(FILE* f, long double y, int w, int p, unsigned fl, int t) {
  sign_prefix sp = {{0}, 0};
  if (__builtin_signbit(y)) {
    y = -y;
    sp.text[sp.length++] = '-';
  } else if (fl & flag_plus_sign) {
    sp.text[sp.length++] = '+';
  } else if (fl & flag_space_sign) {
    sp.text[sp.length++] = ' ';
  }
  int pl = sp.length;

  if (!__builtin_isfinite(y)) {
    const char* s = (t & 32) ? (y != y ? "nan" : "inf") : (y != y ? "NAN" : "INF");
    pad(f, ' ', w, 3 + pl, fl & ~flag_zero_pad);
    out(f, sp.text, static_cast<size_t>(pl));
    out(f, s, 3);
    pad(f, ' ', w, 3 + pl, fl ^ flag_left_adjust);
    return w > 3 + pl ? w : 3 + pl;
  }

  if ((t | 32) == 'a') return format_hex_float(f, y, w, p, fl, t, sp);

  int e2;
  y = split_binary(y, &e2);
  if (p < 0) p = 6;
  if (y != 0) {
    y *= 0x1p28L;
    e2 -= 28;
  }

  uint32_t big[digit_words];
  uint32_t *a, *z, *r;
  a = r = z = e2 < 0 ? big : big + digit_words - LDBL_MANT_DIG - 1;

  // The integer part of y is below 2^29 < 10^9; each step moves nine
  // decimal digits of the fraction into a word, exactly.
  do {
    *z = static_cast<uint32_t>(y);
    y = word_base * (y - *z++);
  } while (y != 0);

  // Multiply by 2^e2: left shifts carry toward the front...
  while (e2 > 0) {
    uint32_t carry = 0;
    int sh = e2 < 29 ? e2 : 29;
    for (uint32_t* d = z - 1; d >= a; d--) {
      uint64_t x = (static_cast<uint64_t>(*d) << sh) + carry;
      *d = static_cast<uint32_t>(x % word_base);
      carry = static_cast<uint32_t>(x / word_base);
    }
    if (carry) *--a = carry;
    while (z > a && !z[-1]) z--;
    e2 -= sh;
  }
  // ...right shifts carry toward the back, and stop once the digits can no
  // longer matter for the requested precision.
  while (e2 < 0) {
    uint32_t carry = 0;
    int sh = -e2 < 9 ? -e2 : 9;
    int need = 1 + (p + LDBL_MANT_DIG / 3 + 8) / 9;
    for (uint32_t* d = a; d < z; d++) {
      uint32_t rem = *d & ((1u << sh) - 1);
      *d = (*d >> sh) + carry;
      carry = (word_base >> sh) * rem;
    }
    if (!*a) a++;
    if (carry) *z++ = carry;
    uint32_t* b = (t | 32) == 'f' ? r : a;
    if (z - b > need) z = b + need;
    e2 += sh;
  }

  auto exponent_of = [&]() {
    int e = 9 * static_cast<int>(r - a);
    for (uint32_t i = 10; *a >= i; i *= 10) e++;
    return e;
  };
  int e = a < z ? exponent_of() : 0;

  // Round at the last digit kept.
  int j = p - ((t | 32) != 'f') * e - ((t | 32) == 'g' && p);
  if (j < 9 * (z - r - 1)) {
    // The word and the power of ten at the cut (positions are offset so
    // that the division rounds toward minus infinity).
    uint32_t* d = r + 1 + ((j + 9 * LDBL_MAX_EXP) / 9 - LDBL_MAX_EXP);
    j = (j + 9 * LDBL_MAX_EXP) % 9;
    uint32_t i = 10;
    for (j++; j < 9; j++) i *= 10;
    uint32_t x = *d % i;
    if (x || d + 1 != z) {
      long double round = 2 / LDBL_EPSILON;
      long double small;
      if ((*d / i & 1) || (i == word_base && d > a && (d[-1] & 1))) round += 2;
      if (x < i / 2) small = 0.5L;
      else if (x == i / 2 && d + 1 == z) small = 1.0L;
      else small = 1.5L;
      if (pl && sp.text[0] == '-') {
        round = -round;
        small = -small;
      }
      *d -= x;
      if (rounds_up(round, small)) {
        *d = *d + i;
        while (*d > word_base - 1) {
          *d-- = 0;
          if (d < a) *--a = 0;
          (*d)++;
        }
        e = exponent_of();
      }
    }
    if (z > d + 1) z = d + 1;
  }
  for (; z > a && !z[-1]; z--) {
  }

  if ((t | 32) == 'g') {
    if (!p) p++;
    if (p > e && e >= -4) {
      t--;  // 'f' style
      p -= e + 1;
    } else {
      t -= 2;  // 'e' style
      p--;
    }
    if (!(fl & flag_alt_form)) {
      // Drop trailing zeros: count those of the last word.
      int zeros = 9;
      if (z > a && z[-1]) {
        zeros = 0;
        for (uint32_t i = 10; z[-1] % i == 0; i *= 10) zeros++;
      }
      // Digits after the radix point that the number actually has: for
      // both styles they end at the last word; counted from the units
      // word for 'f', from the leading digit (e places before the units
      // digit) for 'e'.
      long have = 9 * static_cast<long>(z - r - 1) - zeros;
      if ((t | 32) == 'e') have += e;
      if (have < 0) have = 0;
      if (p > have) p = static_cast<int>(have);
    }
  }

  bool point = p || (fl & flag_alt_form);
  if (p > INT_MAX - 1 - point) return -1;
  int l = 1 + p + point;
  char ebuf[16], *eend = ebuf + sizeof ebuf, *estart = eend;
  if ((t | 32) == 'f') {
    if (e > INT_MAX - l) return -1;
    if (e > 0) l += e;
  } else {
    estart = decimal_digits(static_cast<uintmax_t>(e < 0 ? -e : e), eend);
    while (eend - estart < 2) *--estart = '0';
    *--estart = e < 0 ? '-' : '+';
    *--estart = static_cast<char>(t);
    if (eend - estart > INT_MAX - l) return -1;
    l += static_cast<int>(eend - estart);
  }
  if (l > INT_MAX - pl) return -1;

  pad(f, ' ', w, pl + l, fl);
  out(f, sp.text, static_cast<size_t>(pl));
  pad(f, '0', w, pl + l, fl ^ flag_zero_pad);

  char buf[9];
  if ((t | 32) == 'f') {
    if (a > r) a = r;
    uint32_t* d = a;
    for (; d <= r; d++) {
      char* s = word_digits(*d, buf, d != a);
      out(f, s, static_cast<size_t>(buf + 9 - s));
    }
    if (point) out(f, ".", 1);
    for (; d < z && p > 0; d++, p -= 9) {
      char* s = word_digits(*d, buf, true);
      out(f, s, static_cast<size_t>(p < 9 ? p : 9));
    }
    fill(f, '0', p + 9, 9);
  } else {
    if (z <= a) z = a + 1;
    for (uint32_t* d = a; d < z && p >= 0; d++) {
      char* s = word_digits(*d, buf, d != a);
      if (d == a) {
        out(f, s++, 1);
        if (point) out(f, ".", 1);
      }
      long n = buf + 9 - s;
      out(f, s, static_cast<size_t>(n < p ? n : p));
      p -= static_cast<int>(n);
    }
    fill(f, '0', p + 18, 18);
    out(f, estart, static_cast<size_t>(eend - estart));
  }
  pad(f, ' ', w, pl + l, fl ^ flag_left_adjust);
  return w > pl + l ? w : pl + l;
}

// ---------------------------------------------------------------- the walk

// The next '%' or the terminator: short literal runs, the common case,
// are scanned in line.
inline const char* find_percent(const char* s) {
  for (int i = 0; i < 16; i++, s++)
    if (*s == '%' || *s == 0) return s;
  return strchrnul(s, '%');
}

// Reads a decimal number; INT_MAX + 1 and more become -1.
template <typename Char> int read_number(const Char** s) {
  int v = 0;
  for (; is_digit(**s); ++*s) {
    if (v > (INT_MAX - 9) / 10 && (v > INT_MAX / 10 || **s - '0' > INT_MAX - 10 * v)) {
      while (is_digit(**s)) ++*s;
      return -1;
    }
    v = 10 * v + (**s - '0');
  }
  return v;
}

// The checking pass: validates every conversion, records the kinds of the
// numbered arguments and fetches them.  Its parse is the writing pass's
// without the output.
int check_format(const char* s, va_list* ap, arg_value* values, unsigned char* kinds) {
  bool numbered = false, unnumbered = false;
  // A '*' or a conversion: numbered (n$) or taken in order.
  auto use = [&](const char* p, unsigned kind, int* consumed) {
    if (is_digit(p[0]) && p[1] == '$') {
      int n = p[0] - '1';
      if (n < 0) return false;
      numbered = true;
      if (kind) kinds[n] = static_cast<unsigned char>(kind);
      *consumed = 2;
    } else {
      unnumbered = true;
      *consumed = 0;
    }
    return !(numbered && unnumbered);
  };
  for (;;) {
    s = find_percent(s);
    if (!*s) break;
    if (s[1] == '%') {
      s += 2;
      continue;
    }
    s++;
    // The plain conversions ("%d", "%s"...): one table look-up.
    if (unsigned c = static_cast<unsigned>(*s) - 'A'; c <= 'z' - 'A') {
      unsigned v = modifier_table.next[0][c];
      if (v >= 9) {
        if (v != kind_no_argument) {
          if (numbered) return fail(EINVAL);
          unnumbered = true;
        }
        s++;
        continue;
      }
    }
    const char* argpos = nullptr;
    if (is_digit(s[0]) && s[1] == '$') {
      argpos = s;
      s += 2;
    }
    while (static_cast<unsigned>(*s - ' ') < 32 && (flag_chars & (1u << (*s - ' ')))) s++;
    int n;
    if (*s == '*') {
      if (!use(s + 1, kind_int, &n)) return fail(EINVAL);
      s += 1 + n;
    } else if (is_digit(*s) && read_number(&s) < 0) {
      return fail(EOVERFLOW);
    }
    if (*s == '.') {
      s++;
      if (*s == '*') {
        if (!use(s + 1, kind_int, &n)) return fail(EINVAL);
        s += 1 + n;
      } else if (is_digit(*s) && read_number(&s) < 0) {
        return fail(EOVERFLOW);
      }
    }
    unsigned last_state = 0;
    unsigned kind = modifier_kind(&s, &last_state);
    if (!kind) return fail(EINVAL);
    if (kind == kind_no_argument) {
      if (argpos) return fail(EINVAL);
    } else if (argpos) {
      if (!use(argpos, kind, &n)) return fail(EINVAL);
    } else {
      unnumbered = true;
      if (numbered) return fail(EINVAL);
    }
  }
  return fetch_numbered(numbered, ap, values, kinds);
}

}  // namespace

int read_number(const wchar_t** s) { return read_number<wchar_t>(s); }

int format_engine(FILE* f, const char* fmt, va_list* ap, arg_value* values, unsigned char* kinds) {
  if (!f) return check_format(fmt, ap, values, kinds);
  const char* s = fmt;
  int count = 0;
  bool numbered = false, unnumbered = false;
  char digits[3 * sizeof(uintmax_t) + 2];
  char* const digits_end = digits + sizeof digits;

  // Copies literal text, checking the running count.
  auto literal = [&](const char* from, const char* to) {
    if (to - from > INT_MAX - count) return false;
    if (f && to > from) out(f, from, static_cast<size_t>(to - from));
    count += static_cast<int>(to - from);
    return true;
  };

  for (;;) {
    // Literal text; "%%" gives one '%'.
    const char* a = s;
    for (;;) {
      s = find_percent(s);
      if (s[0] != '%' || s[1] != '%') break;
      if (!literal(a, s + 1)) return fail(EOVERFLOW);
      s += 2;
      a = s;
    }
    if (!literal(a, s)) return fail(EOVERFLOW);
    if (!*s) break;
    s++;  // past '%'

    int argpos = -1;
    if (is_digit(s[0]) && s[1] == '$') {
      argpos = s[0] - '1';
      if (argpos < 0) return fail(EINVAL);
      numbered = true;
      s += 2;
    }

    unsigned fl = 0;
    while (static_cast<unsigned>(*s - ' ') < 32 && (flag_chars & (1u << (*s - ' ')))) fl |= 1u << (*s++ - ' ');

    // Width.
    int w = 0;
    if (*s == '*') {
      if (!star_argument(s, &w, numbered, unnumbered, values, kinds, ap, true)) return fail(EINVAL);
      if (w < 0) {
        if (w == INT_MIN) return fail(EOVERFLOW);
        fl |= flag_left_adjust;
        w = -w;
      }
    } else if (is_digit(*s) && (w = read_number(&s)) < 0) {
      return fail(EOVERFLOW);
    }

    // Precision (negative: absent).
    int p = -1;
    if (*s == '.') {
      s++;
      if (*s == '*') {
        if (!star_argument(s, &p, numbered, unnumbered, values, kinds, ap, true)) return fail(EINVAL);
        if (p < 0) p = -1;
      } else if ((p = read_number(&s)) < 0) {
        return fail(EOVERFLOW);
      }
    }

    bool explicit_precision = p >= 0;
    unsigned last_state = 0;
    unsigned kind = modifier_kind(&s, &last_state);
    if (!kind) return fail(EINVAL);
    int t = s[-1];

    arg_value arg = {};
    if (!conversion_argument(kind, argpos, true, values, kinds, numbered, unnumbered, &arg,
                             [&] { fetch_inline(&arg, kind, ap); }))
      return fail(EINVAL);

    if (f->stream_flags & stream_has_error) return -1;

    // A 'c' or 's' after a length modifier is the wide form.
    if (last_state && (t == 'c' || t == 's')) t &= ~32;
    if (fl & flag_left_adjust) fl &= ~flag_zero_pad;

    const char* text = digits_end;  // the digits or text [text, end)
    const char* end = digits_end;
    const char* prefix = "";
    int prefix_len = 0;

    switch (t) {
      case 'n': {
        switch (last_state) {
          case 0: *static_cast<int*>(arg.p) = count; break;
          case 4: *static_cast<signed char*>(arg.p) = static_cast<signed char>(count); break;
          case 3: *static_cast<short*>(arg.p) = static_cast<short>(count); break;
          case 5: break;
          default: *static_cast<long*>(arg.p) = count; break;
        }
        continue;
      }
      case 'p':
        // "0x" and the significant digits; a given precision is raised
        // to 16 digits.
        if (p >= 0 && p < 16) p = 16;
        t = 'x';
        fl |= flag_alt_form;
        [[fallthrough]];
      case 'x':
      case 'X':
        if (w == 0 && p < 0 && !(fl & flag_alt_form) && direct_room(f)) {
          count += write_hex_direct(f, arg.i, t & 32);
          continue;
        }
        text = hex_digits(arg.i, digits_end, t & 32);
        if (arg.i && (fl & flag_alt_form)) {
          prefix = t == 'x' ? "0x" : "0X";
          prefix_len = 2;
        }
        goto integer;
      case 'o':
        text = octal_digits(arg.i, digits_end);
        if ((fl & flag_alt_form) && p < end - text + 1) p = static_cast<int>(end - text + 1);
        goto integer;
      case 'd':
      case 'i':
        if (static_cast<intmax_t>(arg.i) < 0) {
          arg.i = 0 - arg.i;
          prefix = "-";
          prefix_len = 1;
        } else if (fl & flag_plus_sign) {
          prefix = "+";
          prefix_len = 1;
        } else if (fl & flag_space_sign) {
          prefix = " ";
          prefix_len = 1;
        }
        [[fallthrough]];
      case 'u':
        if (w == 0 && p < 0 && direct_room(f)) {
          // The common plain conversion: digits straight into the buffer.
          if (prefix_len) *f->write_pos++ = static_cast<unsigned char>(*prefix);
          count += prefix_len + write_decimal_direct(f, arg.i);
          continue;
        }
        text = decimal_digits(arg.i, digits_end);
      integer:
        if (explicit_precision) fl &= ~flag_zero_pad;
        if (!arg.i) {
          // Zero has no digits of its own: "0" unless the precision is 0.
          digits_end[-1] = '0';
          text = p ? digits_end - 1 : digits_end;
        }
        if (p < end - text) p = static_cast<int>(end - text);
        break;
      case 'c': {
        digits[0] = static_cast<char>(arg.i);
        text = digits;
        end = digits + 1;
        p = 1;
        fl &= ~flag_zero_pad;
        break;
      }
      case 'm':
        arg.p = strerror(current_thread()->errno_value);
        [[fallthrough]];
      case 's': {
        text = arg.p ? static_cast<const char*>(arg.p) : "(null)";
        size_t n = p < 0 ? strlen(text) : strnlen(text, static_cast<size_t>(p));
        if (n > INT_MAX) return fail(EOVERFLOW);
        if (w == 0) {
          if (static_cast<int>(n) > INT_MAX - count) return fail(EOVERFLOW);
          out(f, text, n);
          count += static_cast<int>(n);
          continue;
        }
        end = text + n;
        p = static_cast<int>(n);
        fl &= ~flag_zero_pad;
        break;
      }
      case 'C':
      case 'S': {
        wchar_t one[2];
        const wchar_t* ws = static_cast<const wchar_t*>(arg.p);
        if (t == 'C') {
          one[0] = static_cast<wchar_t>(arg.i);
          one[1] = 0;
          ws = one;
          p = -1;
        }
        size_t limit = p < 0 ? INT_MAX : static_cast<size_t>(p);
        size_t bytes = 0;
        char mb[8];
        for (const wchar_t* q = ws; bytes < limit && *q; q++) {
          int l = wctomb(mb, *q);
          if (l < 0) return -1;
          if (static_cast<size_t>(l) > limit - bytes) break;
          bytes += static_cast<size_t>(l);
        }
        int n = static_cast<int>(bytes);
        if ((w > n ? w : n) > INT_MAX - count) return fail(EOVERFLOW);
        pad(f, ' ', w, n, fl);
        for (size_t done = 0; done < bytes; ws++) {
          int l = wctomb(mb, *ws);
          out(f, mb, static_cast<size_t>(l));
          done += static_cast<size_t>(l);
        }
        pad(f, ' ', w, n, fl ^ flag_left_adjust);
        count += w > n ? w : n;
        continue;
      }
      case 'e': case 'f': case 'g': case 'a':
      case 'E': case 'F': case 'G': case 'A': {
        if (w > INT_MAX - count) return fail(EOVERFLOW);
        int l = format_float(f, arg.f, w, p, fl, t);
        if (l < 0) return fail(EOVERFLOW);
        if (l > INT_MAX - count) return fail(EOVERFLOW);
        count += l;
        continue;
      }
      default:
        return fail(EINVAL);
    }

    // Field assembly.
    int len = static_cast<int>(end - text);
    if (p < len) p = len;
    if (p > INT_MAX - prefix_len) return fail(EOVERFLOW);
    int total = prefix_len + p;
    if (w < total) w = total;
    if (w > INT_MAX - count) return fail(EOVERFLOW);
    pad(f, ' ', w, total, fl);
    out(f, prefix, static_cast<size_t>(prefix_len));
    pad(f, '0', w, total, fl ^ flag_zero_pad);
    fill(f, '0', p, len);
    out(f, text, static_cast<size_t>(len));
    pad(f, ' ', w, total, fl ^ flag_left_adjust);
    count += w;
  }

  return count;
}

int format_to_stream(FILE* f, const char* fmt, va_list ap) {
  // The two passes share the argument list: the checking pass consumes it
  // only for a numbered format, whose writing pass never reads it.
  va_list* args = reinterpret_cast<va_list*>(ap);
  unsigned char kinds[max_numbered_args] = {};
  arg_value values[max_numbered_args];
  if (format_engine(nullptr, fmt, args, values, kinds) < 0) return -1;
  stream_guard g(f);
  unsigned old_error = f->stream_flags & stream_has_error;
  f->stream_flags &= ~stream_has_error;
  // An unbuffered stream collects the output of one call on the stack.
  unsigned char local[80];
  unsigned char* saved_buffer = nullptr;
  if (!f->buffer_size) {
    saved_buffer = f->buffer;
    f->buffer = local;
    f->buffer_size = sizeof local;
    f->write_pos = f->write_base = f->write_end = nullptr;
  }
  int r;
  if (!f->write_end && prepare_write(f)) r = -1;
  else r = format_engine(f, fmt, args, values, kinds);
  if (saved_buffer) {
    if (f->write_pos != f->write_base) f->write_op(f, nullptr, 0);  // failure: has_error
    f->buffer = saved_buffer;
    f->buffer_size = 0;
    f->write_pos = f->write_base = f->write_end = nullptr;
  }
  if (f->stream_flags & stream_has_error) r = -1;
  f->stream_flags |= old_error;
  return r;
}

}  // namespace tarn

using namespace tarn;

extern "C" {

TARN_PRINTF_ENTRY_POINTS(, char, format_to_stream)

}  // extern "C"
