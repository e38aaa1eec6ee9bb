// The integer scanner shared by strtol and its relatives and by scanf.
#include <errno.h>
#include <limits.h>

#include "runtime/syscall.h"
#include "stdio/scan.h"

namespace tarn {

namespace {

// Bits per digit for the power-of-two bases, indexed by (base * 23 % 256) / 32:
// 2 -> 1, 4 -> 2, 8 -> 5, 16 -> 3, 32 -> 7.
constexpr unsigned char shift_of[8] = {0, 1, 2, 4, 7, 3, 6, 5};
// The multiply is a perfect hash of the five bases: base 8 gives 184 / 32 = 5, and shift_of[5] is
// 3, its bits per digit.
static_assert(shift_of[(2 * 23 % 256) / 32] == 1 && shift_of[(4 * 23 % 256) / 32] == 2 &&
              shift_of[(8 * 23 % 256) / 32] == 3 && shift_of[(16 * 23 % 256) / 32] == 4 &&
              shift_of[(32 * 23 % 256) / 32] == 5);

}  // namespace

// The parity of `limit` picks the range. An even limit such as 2^63 is signed: positive results
// stop at limit - 1, negative ones at magnitude limit. An odd limit such as ULLONG_MAX is
// unsigned, and a minus sign wraps the value.
unsigned long long scan_integer(FILE* f, unsigned base, int partial_ok, unsigned long long limit) {
  if (base > 36 || base == 1) {
    set_errno(EINVAL);
    return 0;
  }
  scan_cursor in(f);
  int c;
  do c = in.get();
  while (scan_is_space(c));
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = in.get();
  }
  bool zero_read = false;  // a leading zero is a number by itself
  if ((base == 0 || base == 16) && c == '0') {
    c = in.get();
    if ((c | 32) == 'x') {
      c = in.get();
      // "0xg" has no digit after the prefix, so either the lone zero counts as the number or the
      // whole scan fails.
      if (digit_value(c) >= 16) {
        in.unget();
        if (partial_ok) {
          in.sync();
          in.give_back(1);  // the 'x': the number is the zero before it
        } else {
          in.fail();
        }
        return 0;
      }
      base = 16;
    } else {
      zero_read = true;
      if (base == 0) base = 8;
    }
  } else if (base == 0) {
    base = 10;
  }
  // For "08" in base 0 the base is now 8, so '8' stops the scan here and the zero already read is
  // the result.
  if (digit_value(c) >= base) {
    in.unget();
    if (zero_read) in.sync();
    else in.fail();
    return 0;
  }

  unsigned long long x;
  if (base == 10) {
    unsigned x32 = 0;
    unsigned d;
    // The first digits use cheaper 32-bit arithmetic. The bound holds for any digit: 429496728 *
    // 10 + 9 still fits in 32 bits.
    for (; (d = static_cast<unsigned>(c - '0')) < 10 && x32 <= 429496728; c = in.get()) x32 = x32 * 10 + d;
    x = x32;
    for (; (d = static_cast<unsigned>(c - '0')) < 10 && x <= ULLONG_MAX / 10 && 10 * x <= ULLONG_MAX - d;
         c = in.get())
      x = x * 10 + d;
  } else if (!(base & (base - 1))) {
    unsigned shift = shift_of[(base * 23 % 256) / 32];
    unsigned x32 = 0;
    for (; digit_value(c) < base && x32 <= 0x7ffffff; c = in.get()) x32 = x32 << shift | digit_value(c);
    x = x32;
    for (; digit_value(c) < base && x <= ULLONG_MAX >> shift; c = in.get()) x = x << shift | digit_value(c);
  } else {
    unsigned x32 = 0;
    // The bound suits the largest base: 119304646 * 36 + 35 = 4294967291 fits in 32 bits.
    for (; digit_value(c) < base && x32 <= 119304646; c = in.get()) x32 = x32 * base + digit_value(c);
    x = x32;
    for (unsigned long long next; digit_value(c) < base; c = in.get()) {
      if (__builtin_mul_overflow(x, base, &next) || __builtin_add_overflow(next, digit_value(c), &next)) break;
      x = next;
    }
  }
  // A digit still waiting here means that the loops above stopped for overflow, not at the end of
  // the number.
  if (digit_value(c) < base) {
    // Too many digits: read them all, and the result is the limit.
    do c = in.get();
    while (digit_value(c) < base);
    set_errno(ERANGE);
    x = limit;
    // Without this, an overflowing "-999..." with limit ULLONG_MAX would be negated to 1 instead
    // of returning the limit.
    if (limit & 1) negative = false;
  }
  in.unget();
  in.sync();
  if (x >= limit) {
    if (!(limit & 1) && !negative) {
      set_errno(ERANGE);
      return limit - 1;
    }
    if (x > limit) {
      set_errno(ERANGE);
      return limit;
    }
  }
  return negative ? 0 - x : x;
}

}  // namespace tarn
