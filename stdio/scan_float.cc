// The floating scanner shared by strtod and its relatives and by scanf.
//
// Decimal input is converted exactly.  The digits go into a ring of
// base-10^9 words as they are read; most inputs are then settled by one
// multiplication of their first 19 digits with a 128-bit power of five,
// which decides the rounding whenever the product's error bound keeps the
// value away from a rounding boundary.  The rest go through the exact
// route: the ring is scaled by powers of two until its integer part is a
// 64-bit number, and the words after it say how the dropped part compares
// with one half.  Hexadecimal input is exact by construction.  Either way
// the last step is one integer mantissa, a binary exponent and a note of
// the dropped part, rounded by a single floating-point addition in the
// current rounding mode.
#include <errno.h>
#include <float.h>
#include <limits.h>
#include <stdint.h>

#include "runtime/syscall.h"
#include "stdio/scan.h"

namespace tarn {

namespace {

using u128 = unsigned __int128;

struct kind_info {
  int bits;  // significant bits
  int emin;  // exponent of the smallest subnormal
  int emax;  // exponent of the largest finite value's top bit
};

constexpr kind_info kinds[3] = {{24, -149, 127}, {53, -1074, 1023}, {64, -16445, 16383}};

constexpr uint32_t billion = 1000000000;
constexpr uint32_t p10[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// ---------------------------------------------------------------- long double bits

struct ld_bits {
  uint64_t mantissa;
  uint16_t sign_exponent;
};

long double make_long_double(uint64_t mantissa, unsigned sign_exponent) {
  long double v = 0;
  ld_bits b = {mantissa, static_cast<uint16_t>(sign_exponent)};
  __builtin_memcpy(&v, &b, 10);
  return v;
}

// 2^e for -16382 <= e <= 16383.
long double power_of_two(int e) { return make_long_double(1ULL << 63, static_cast<unsigned>(e + 16383)); }

// y * 2^e; exact whenever the result is representable.
long double scale(long double y, long long e) {
  while (e > 16383) {
    y *= power_of_two(16383);
    e -= 16383;
    if (e > 16383 && y > LDBL_MAX) return y;
  }
  while (e < -16382) {
    y *= power_of_two(-16382);
    e += 16382;
  }
  return y * power_of_two(static_cast<int>(e));
}

// ---------------------------------------------------------------- rounding

unsigned rounding_mode() { return (__builtin_ia32_stmxcsr() >> 13) & 3; }  // nearest, down, up, zero

// Whether sign * (m + tail), with its last `dropped` bits rounded away,
// goes up in magnitude in the current rounding mode.
bool rounds_up(uint64_t m, int dropped, int tail, int sign) {
  uint64_t frac = dropped == 64 ? m : dropped ? m & ((1ULL << dropped) - 1) : 0;
  unsigned mode = rounding_mode();
  if (mode == 0) {
    if (!dropped) return tail == 3 || (tail == 2 && (m & 1));
    uint64_t half = 1ULL << (dropped - 1);
    if (frac != half) return frac > half;
    return tail || (dropped < 64 && ((m >> dropped) & 1));
  }
  bool away = (mode == 1 && sign < 0) || (mode == 2 && sign > 0);
  return away && (frac || tail);
}

// Rounds sign * (m + tail) * 2^e2 to the kind, where m has its top bit set
// and `tail` is what follows m's last bit: 0 nothing, 1 less than one
// half, 2 exactly one half, 3 more than one half.
long double round_binary(int sign, uint64_t m, long long e2, int tail, const kind_info& k) {
  long long bits = k.bits;
  long long room = 64 + e2 - k.emin;  // bits from m's top down to the smallest subnormal
  // Tiny: below the smallest normal number even when rounded to the full
  // precision with no bound on the exponent (so a value that rounds up to
  // the smallest normal only through that rounding is not tiny).
  bool tiny = room < bits;
  if (tiny && e2 + 64 == k.emin + k.bits - 1 && m >> (64 - k.bits) == ~0ULL >> (64 - k.bits) &&
      rounds_up(m, 64 - k.bits, tail, sign))
    tiny = false;
  if (room < bits) {
    if (room < 0) {
      // Below half the smallest subnormal: only the direction is left.
      m = 0;
      tail = 1;
      e2 = k.emin - 64;
      room = 0;
    }
    bits = room;
  }
  int dropped = static_cast<int>(64 - bits);
  long double s = sign;
  long double y;
  bool inexact;
  if (dropped == 0) {
    inexact = tail != 0;
    y = s * static_cast<long double>(m) + s * (0.25L * tail);
  } else {
    uint64_t frac = dropped == 64 ? m : m & ((1ULL << dropped) - 1);
    m -= frac;
    inexact = frac || tail;
    if (tail && dropped >= 2) {
      // Below the rounding bit a sticky one says as much as the tail.
      frac |= 1;
      tail = 0;
    }
    // Adding the bias puts the kept bits last in the long double, so the
    // one addition of the dropped part rounds exactly there.
    long double bias = s * power_of_two(static_cast<int>(127 - bits));
    y = s * static_cast<long double>(m) + bias;
    y += s * (static_cast<long double>(frac) + 0.25L * tail);
    y -= bias;
    if (y == 0) y = s * 0.0L;  // the difference of equals is +0 (or -0 downward)
  }
  if (y >= 0x1p64L || y <= -0x1p64L) {
    y *= 0.5L;
    e2++;
  }
  if (e2 + 63 > k.emax || (tiny && inexact)) set_errno(ERANGE);
  return scale(y, e2);
}

// ---------------------------------------------------------------- powers of five

// 5^q is (hi:lo) * 2^exponent truncated: hi:lo <= 5^q * 2^-exponent < hi:lo + 1,
// with the top bit of hi set.
struct pow5_entry {
  uint64_t hi, lo;
  int exponent;
};

constexpr int pow5_min = -342, pow5_max = 308;

struct pow5_table {
  pow5_entry e[pow5_max - pow5_min + 1];
};

constexpr int big_limbs = 17;

constexpr int bit_length(const uint64_t* v) {
  for (int i = big_limbs - 1; i >= 0; i--)
    if (v[i]) return i * 64 + 64 - __builtin_clzll(v[i]);
  return 0;
}

constexpr uint64_t bits_at(const uint64_t* v, int from) {  // 64 bits starting at bit `from` (may be negative)
  uint64_t r = 0;
  for (int b = 0; b < 64; b++) {
    int at = from + b;
    if (at >= 0 && at < big_limbs * 64 && ((v[at / 64] >> (at % 64)) & 1)) r |= 1ULL << b;
  }
  return r;
}

constexpr pow5_entry top_bits(const uint64_t* v, int offset) {
  int len = bit_length(v);
  int from = len - 128;
  return {bits_at(v, from + 64), bits_at(v, from), from + offset};
}

constexpr pow5_table make_pow5_table() {
  pow5_table t{};
  uint64_t v[big_limbs] = {1};
  for (int q = 0; q <= pow5_max; q++) {
    t.e[q - pow5_min] = top_bits(v, 0);
    uint64_t carry = 0;
    for (int i = 0; i < big_limbs; i++) {
      u128 p = static_cast<u128>(v[i]) * 5 + carry;
      v[i] = static_cast<uint64_t>(p);
      carry = static_cast<uint64_t>(p >> 64);
    }
  }
  // floor(2^1024 / 5^k) by repeated division; its top bits are those of 5^-k.
  uint64_t w[big_limbs] = {};
  w[16] = 1;
  for (int k = 1; k <= -pow5_min; k++) {
    uint64_t rem = 0;
    for (int i = big_limbs - 1; i >= 0; i--) {
      u128 cur = static_cast<u128>(rem) << 64 | w[i];
      w[i] = static_cast<uint64_t>(cur / 5);
      rem = static_cast<uint64_t>(cur % 5);
    }
    t.e[-k - pow5_min] = top_bits(w, -1024);
  }
  return t;
}

constexpr pow5_table pow5 = make_pow5_table();

static_assert(pow5.e[0 - pow5_min].hi == 1ULL << 63 && pow5.e[0 - pow5_min].lo == 0 &&
              pow5.e[0 - pow5_min].exponent == -127);
static_assert(pow5.e[1 - pow5_min].hi == 5ULL << 61 && pow5.e[1 - pow5_min].exponent == -125);
// 5^-1 = 0.2 = 0x0.333...: the pattern of 3s, truncated.
static_assert(pow5.e[-1 - pow5_min].hi == 0xccccccccccccccccULL && pow5.e[-1 - pow5_min].lo == 0xccccccccccccccccULL &&
              pow5.e[-1 - pow5_min].exponent == -130);

constexpr uint64_t pow5_small(int k) {
  uint64_t r = 1;
  while (k--) r *= 5;
  return r;
}

constexpr uint64_t pow5_u64[28] = {
    pow5_small(0),  pow5_small(1),  pow5_small(2),  pow5_small(3),  pow5_small(4),  pow5_small(5),  pow5_small(6),
    pow5_small(7),  pow5_small(8),  pow5_small(9),  pow5_small(10), pow5_small(11), pow5_small(12), pow5_small(13),
    pow5_small(14), pow5_small(15), pow5_small(16), pow5_small(17), pow5_small(18), pow5_small(19), pow5_small(20),
    pow5_small(21), pow5_small(22), pow5_small(23), pow5_small(24), pow5_small(25), pow5_small(26), pow5_small(27)};

// w * 10^e10, where w holds the first digits of the input and `truncated`
// says whether non-zero digits follow.  Settles the result when the
// product's error bound leaves no doubt about the rounding and the result
// is a normal number; otherwise the exact route takes over.
bool fast_decimal(uint64_t w, long long e10, bool truncated, int sign, const kind_info& k, long double& out) {
  if (e10 < pow5_min || e10 > pow5_max) return false;
  long long q = e10;
  bool exact = false;
  if (!truncated) {
    if (q >= 0) {
      exact = q <= 55;  // 5^q fits the 128 bits
    } else if (q >= -27 && w % 5 == 0 && w % pow5_u64[-q] == 0) {
      // A dyadic value: w * 10^e10 = (w / 5^-e10) * 2^e10.
      w /= pow5_u64[-q];
      q = 0;
      exact = true;
    }
  }
  const pow5_entry& p = pow5.e[q - pow5_min];
  int lz = __builtin_clzll(w);
  w <<= lz;
  u128 low = static_cast<u128>(w) * p.lo;
  u128 u = static_cast<u128>(w) * p.hi + static_cast<uint64_t>(low >> 64);  // product >> 64
  uint64_t l = static_cast<uint64_t>(low);
  int top = (u >> 127) ? 127 : 126;
  int r = top - k.bits + 1;
  u128 full = static_cast<u128>(1) << r, half = full >> 1;
  u128 rest = u & (full - 1);
  uint64_t m = static_cast<uint64_t>(u >> r);
  long long e2 = r + 64 + p.exponent + e10 - lz;

  unsigned mode = rounding_mode();
  bool away = (mode == 1 && sign < 0) || (mode == 2 && sign > 0);
  bool up;
  if (exact) {
    if (mode == 0) up = rest > half || (rest == half && (l || (m & 1)));
    else up = away && (rest || l);
  } else {
    // The true value lies strictly between rest and rest + width (in units
    // of u's last bit above the kept bits).
    u128 width = 2;
    if (truncated) width += (static_cast<u128>(p.hi) + 1) << lz;
    if (rest + width > full) return false;
    if (mode == 0) {
      if (rest >= half) up = true;
      else if (rest + width <= half) up = false;
      else return false;
    } else {
      up = away;
    }
  }
  if (up && ++m == (k.bits == 64 ? 0 : 1ULL << k.bits)) {
    m = 1ULL << (k.bits - 1);  // a carry out of the top: the next power of two
    e2++;
  }
  long long msb = e2 + k.bits - 1;
  if (msb > k.emax || msb < k.emin + k.bits - 1) return false;
  if (k.bits == 24) {
    uint32_t b = static_cast<uint32_t>(msb + 127) << 23 | (static_cast<uint32_t>(m) & 0x7fffff);
    if (sign < 0) b |= 1u << 31;
    out = __builtin_bit_cast(float, b);
  } else if (k.bits == 53) {
    uint64_t b = static_cast<uint64_t>(msb + 1023) << 52 | (m & ((1ULL << 52) - 1));
    if (sign < 0) b |= 1ULL << 63;
    out = __builtin_bit_cast(double, b);
  } else {
    out = make_long_double(m, static_cast<unsigned>(msb + 16383) | (sign < 0 ? 0x8000u : 0));
  }
  return true;
}

// The same with the first 38 digits for long inputs the 19 digits left
// undecided: a 128-bit mantissa times the 128-bit power, whose error bound
// is a few units of the product's upper half.  Only for inputs that cannot
// be exact (non-zero digits beyond the 38th, or a value that is no dyadic
// rational), so that the bound is never met by the value itself.
bool fast_decimal_wide(u128 w, long long e10, bool truncated, int sign, const kind_info& k, long double& out) {
  if (e10 < pow5_min || e10 > pow5_max || !w) return false;
  if (!truncated && e10 >= -55 && e10 <= 55) return false;  // might be exact
  const pow5_entry& p = pow5.e[e10 - pow5_min];
  uint64_t whi = static_cast<uint64_t>(w >> 64);
  int lz = whi ? __builtin_clzll(whi) : 64 + __builtin_clzll(static_cast<uint64_t>(w));
  w <<= lz;
  uint64_t a1 = static_cast<uint64_t>(w >> 64), a0 = static_cast<uint64_t>(w);
  u128 p00 = static_cast<u128>(a0) * p.lo, p01 = static_cast<u128>(a0) * p.hi;
  u128 p10 = static_cast<u128>(a1) * p.lo, p11 = static_cast<u128>(a1) * p.hi;
  u128 mid = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
  u128 u = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);  // product >> 128
  int top = (u >> 127) ? 127 : 126;
  int r = top - k.bits + 1;
  u128 full = static_cast<u128>(1) << r, half = full >> 1;
  u128 rest = u & (full - 1);
  uint64_t m = static_cast<uint64_t>(u >> r);
  long long e2 = r + 128 + p.exponent + e10 - lz;
  u128 width = 3 + (truncated ? static_cast<u128>(2) << lz : 0);
  if (rest + width > full) return false;
  unsigned mode = rounding_mode();
  bool up;
  if (mode == 0) {
    if (rest >= half) up = true;
    else if (rest + width <= half) up = false;
    else return false;
  } else {
    up = (mode == 1 && sign < 0) || (mode == 2 && sign > 0);
  }
  if (up && ++m == (k.bits == 64 ? 0 : 1ULL << k.bits)) {
    m = 1ULL << (k.bits - 1);
    e2++;
  }
  long long msb = e2 + k.bits - 1;
  if (msb > k.emax || msb < k.emin + k.bits - 1) return false;
  if (k.bits == 24) {
    uint32_t b = static_cast<uint32_t>(msb + 127) << 23 | (static_cast<uint32_t>(m) & 0x7fffff);
    if (sign < 0) b |= 1u << 31;
    out = __builtin_bit_cast(float, b);
  } else if (k.bits == 53) {
    uint64_t b = static_cast<uint64_t>(msb + 1023) << 52 | (m & ((1ULL << 52) - 1));
    if (sign < 0) b |= 1ULL << 63;
    out = __builtin_bit_cast(double, b);
  } else {
    out = make_long_double(m, static_cast<unsigned>(msb + 16383) | (sign < 0 ? 0x8000u : 0));
  }
  return true;
}

// ---------------------------------------------------------------- exact decimal route

constexpr int ring_size = 2048, ring_mask = ring_size - 1;

// The value is 0.x[0] x[1] ... x[k-1] (x[k] holding j digits) * 10^rp, in
// base-10^9 words.  `lnz` is the position of the last non-zero digit.
__attribute__((noinline)) long double exact_decimal(uint32_t* x, int k, int j, int rp, long long lnz, int sign,
                                                    const kind_info& kind) {
  if (j) {
    for (; j < 9; j++) x[k] *= 10;
    k++;
  }
  // Integers of at most nine significant digits below 10^18: exact in a
  // 64-bit integer, so the caller's narrowing is the one rounding.
  if (lnz < 9 && lnz <= rp && rp < 18) {
    if (rp <= 9) return sign * static_cast<long double>(x[0] / p10[9 - rp]);
    return sign * static_cast<long double>(static_cast<uint64_t>(x[0]) * p10[rp - 9]);
  }
  int a = 0, z = k;
  long long e2 = 0;
  while (!x[z - 1]) z--;

  // Align the radix point to a word boundary.
  if (rp % 9) {
    int rpm9 = rp >= 0 ? rp % 9 : rp % 9 + 9;
    uint32_t div = p10[9 - rpm9];
    uint32_t carry = 0;
    for (int i = a; i != z; i++) {
      uint32_t rem = x[i] % div;
      x[i] = x[i] / div + carry;
      carry = billion / div * rem;
      if (i == a && !x[i]) {
        a++;
        rp -= 9;
      }
    }
    if (carry) x[z++] = carry;
    rp += 9 - rpm9;
  }

  // Scale up by 2^29 until the integer part has at least 64 bits.
  while (rp < 27 || (rp == 27 && x[a] < 18)) {
    uint32_t carry = 0;
    e2 -= 29;
    int last = (z - 1) & ring_mask;
    for (int i = last;; i = (i - 1) & ring_mask) {
      uint64_t t = (static_cast<uint64_t>(x[i]) << 29) + carry;
      if (t >= billion) {
        carry = static_cast<uint32_t>(t / billion);
        x[i] = static_cast<uint32_t>(t % billion);
      } else {
        carry = 0;
        x[i] = static_cast<uint32_t>(t);
      }
      if (i == last && i != a && !x[i]) z = i;
      if (i == a) break;
    }
    if (carry) {
      rp += 9;
      a = (a - 1) & ring_mask;
      if (a == z) {
        // The ring is full: fold the last word into its neighbour, keeping
        // only the fact that it was not zero.
        z = (z - 1) & ring_mask;
        x[(z - 1) & ring_mask] |= x[z];
      }
      x[a] = carry;
    }
  }

  // Scale down until the integer part (three words at rp 27) fits 64 bits.
  // Halving moves carries only toward the lower words, so a word never
  // changes the words above it.  The words that end up as the integer part
  // and the one after it lie within the first (rp - 27) / 9 + 5 now (one
  // leading word goes for every 9 the radix position loses); below those,
  // only whether anything is left matters, which a one in the lowest bit
  // of the last kept word records.
  for (;;) {
    int kept_words = (rp - 27) / 9 + 6;
    if (((z - a) & ring_mask) > kept_words) {
      int cut = (a + kept_words) & ring_mask;
      bool left = false;
      for (int i = cut; i != z; i = (i + 1) & ring_mask) left |= x[i] != 0;
      if (left) x[(cut - 1) & ring_mask] |= 1;
      z = cut;
    }
    int shift = 9;
    if (rp <= 36) {
      int count = (z - a) & ring_mask;
      u128 ip = 0;
      for (int t = 0; t < rp / 9; t++) ip = ip * billion + (t < count ? x[(a + t) & ring_mask] : 0);
      int len = 128 - (ip >> 64 ? __builtin_clzll(static_cast<uint64_t>(ip >> 64)) : 64 + __builtin_clzll(static_cast<uint64_t>(ip)));
      if (rp == 27 && len <= 64) break;
      shift = len - 64;
      if (shift > 9) shift = 9;
    }
    uint32_t carry = 0;
    uint32_t low_mask = (1u << shift) - 1;
    e2 += shift;
    for (int i = a; i != z; i = (i + 1) & ring_mask) {
      uint32_t rem = x[i] & low_mask;
      x[i] = (x[i] >> shift) + carry;
      carry = (billion >> shift) * rem;
      if (i == a && !x[i]) {
        a = (a + 1) & ring_mask;
        rp -= 9;
      }
    }
    if (carry) {
      if (((z + 1) & ring_mask) != a) {
        x[z] = carry;
        z = (z + 1) & ring_mask;
      } else {
        x[(z - 1) & ring_mask] |= 1;
      }
    }
  }

  int count = (z - a) & ring_mask;
  uint64_t y = 0;
  for (int t = 0; t < 3; t++) y = y * billion + (t < count ? x[(a + t) & ring_mask] : 0);
  int tail = 0;
  if (count > 3) {
    uint32_t t = x[(a + 3) & ring_mask];
    bool more = false;
    for (int i = (a + 4) & ring_mask; i != z; i = (i + 1) & ring_mask)
      if (x[i]) {
        more = true;
        break;
      }
    if (t < 500000000) tail = (t || more) ? 1 : 0;
    else if (t > 500000000) tail = 3;
    else tail = more ? 3 : 2;
  }
  return round_binary(sign, y, e2, tail, kind);
}

// ---------------------------------------------------------------- pieces of the syntax

constexpr long long no_exponent = LLONG_MIN;

// Eight bytes (the first in the lowest) that are all decimal digits.
inline bool eight_digits(uint64_t v) {
  return ((v & 0xf0f0f0f0f0f0f0f0ULL) | (((v + 0x0606060606060606ULL) & 0xf0f0f0f0f0f0f0f0ULL) >> 4)) ==
         0x3333333333333333ULL;
}

inline uint32_t parse_eight_digits(uint64_t v) {
  v -= 0x3030303030303030ULL;
  v = v * 10 + (v >> 8);  // pairs of digits in bytes 0, 2, 4, 6
  v = (((v & 0x000000ff000000ffULL) * (100 + (1000000ULL << 32))) +
       (((v >> 16) & 0x000000ff000000ffULL) * (1 + (10000ULL << 32)))) >>
      32;
  return static_cast<uint32_t>(v);
}

// [+-]digits after an exponent letter.
long long scan_exponent(scan_cursor& in, int partial_ok) {
  int c = in.get();
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = in.get();
    if (static_cast<unsigned>(c - '0') >= 10) {
      in.unget();
      if (partial_ok) in.give_back(1);
      return no_exponent;
    }
  } else if (static_cast<unsigned>(c - '0') >= 10) {
    in.unget();
    return no_exponent;
  }
  int x32 = 0;
  for (; static_cast<unsigned>(c - '0') < 10 && x32 < 214748364; c = in.get()) x32 = 10 * x32 + (c - '0');
  long long y = x32;
  for (; static_cast<unsigned>(c - '0') < 10 && y <= 92233720368547757LL; c = in.get()) y = 10 * y + (c - '0');
  while (static_cast<unsigned>(c - '0') < 10) c = in.get();
  in.unget();
  return negative ? -y : y;
}

long double fail_invalid(scan_cursor& in) {
  in.fail();
  set_errno(EINVAL);
  return 0;
}

long double scan_decimal(scan_cursor& in, int c, bool gotdig, int sign, const kind_info& kind, int partial_ok) {
  uint32_t x[ring_size];
  long long lrp = 0, dc = 0, lnz = 0;
  bool gotrad = false;
  int j = 0, k = 0;
  uint64_t head = 0, head2 = 0;  // the first 19 digits, the next 19

  while (c == '0') {
    gotdig = true;
    c = in.get();
  }
  if (c == '.') {
    gotrad = true;
    for (c = in.get(); c == '0'; c = in.get()) {
      gotdig = true;
      lrp--;
    }
  }
  x[0] = 0;
  for (;; c = in.get()) {
    unsigned d = static_cast<unsigned>(c - '0');
    if (d < 10) {
      gotdig = true;
      dc++;
      if (dc <= 19) head = head * 10 + d;
      else if (dc <= 38) head2 = head2 * 10 + d;
      if (k < ring_size - 3) {
        if (d) lnz = dc;
        x[k] = j ? x[k] * 10 + d : d;
        if (++j == 9) {
          k++;
          j = 0;
          // Long runs of digits: the next eight at once when they are all
          // digits (the ninth of the word follows one at a time).
          uint64_t v;
          if (dc >= 38 && k < ring_size - 4 && in.load8(v) && eight_digits(v)) {
            uint32_t w = parse_eight_digits(v);
            x[k] = w;
            j = 8;
            if (w) lnz = dc + 8 - __builtin_clzll(v - 0x3030303030303030ULL) / 8;
            dc += 8;
            in.skip(8);
          }
        }
      } else if (d) {
        // Beyond the ring only the fact that something non-zero came counts.
        lnz = (ring_size - 4) * 9;
        x[ring_size - 4] |= 1;
      }
    } else if (c == '.' && !gotrad) {
      gotrad = true;
      lrp = dc;
    } else {
      break;
    }
  }
  if (!gotdig) {
    in.unget();
    return fail_invalid(in);
  }
  if (!gotrad) lrp = dc;
  if ((c | 32) == 'e') {
    long long e10 = scan_exponent(in, partial_ok);
    if (e10 == no_exponent) {
      if (!partial_ok) return fail_invalid(in);
      in.give_back(1);
      e10 = 0;
    }
    lrp += e10;
  } else {
    in.unget();
  }
  in.sync();

  if (!x[0]) return sign * 0.0L;
  if (lrp == dc && dc < 10 && (kind.bits > 30 || !(x[0] >> kind.bits))) return sign * static_cast<long double>(x[0]);
  if (lrp > -kind.emin / 2) {
    set_errno(ERANGE);
    volatile long double big = LDBL_MAX;
    return sign * big * big;
  }
  if (lrp < kind.emin - 128) {
    set_errno(ERANGE);
    volatile long double small = LDBL_MIN;
    return sign * small * small;
  }
  long double r;
  long long held = dc < 19 ? dc : 19;
  if (fast_decimal(head, lrp - held, lnz > 19, sign, kind, r)) return r;
  if (dc > 19) {
    long long more = dc < 38 ? dc - 19 : 19;
    u128 w = static_cast<u128>(head) * pow5_u64[more] * (static_cast<u128>(1) << more) + head2;
    if (fast_decimal_wide(w, lrp - 19 - more, lnz > 38, sign, kind, r)) return r;
  }
  return exact_decimal(x, k, j, static_cast<int>(lrp), lnz, sign, kind);
}

long double scan_hex(scan_cursor& in, int sign, const kind_info& kind, int partial_ok) {
  int c = in.get();
  bool gotdig = false, gotrad = false;
  long long rp = 0, dc = 0;  // in hexadecimal digits
  while (c == '0') {
    gotdig = true;
    c = in.get();
  }
  if (c == '.') {
    gotrad = true;
    for (c = in.get(); c == '0'; c = in.get()) {
      gotdig = true;
      rp--;
    }
  }
  u128 acc = 0;
  int held = 0;
  bool sticky = false;
  for (;; c = in.get()) {
    unsigned d = digit_value(c);
    if (d < 16) {
      gotdig = true;
      dc++;
      if (held < 31) {
        acc = acc << 4 | d;
        held++;
      } else if (d) {
        sticky = true;
      }
    } else if (c == '.' && !gotrad) {
      gotrad = true;
      rp = dc;
    } else {
      break;
    }
  }
  if (!gotdig) {
    in.unget();
    if (partial_ok) {
      in.sync();
      in.give_back(1 + gotrad);  // the 'x' (and the '.'): the number is the zero
    } else {
      in.fail();
    }
    return sign * 0.0L;
  }
  if (!gotrad) rp = dc;
  long long e = 0;
  if ((c | 32) == 'p') {
    e = scan_exponent(in, partial_ok);
    if (e == no_exponent) {
      if (!partial_ok) {
        in.fail();
        return 0;
      }
      in.give_back(1);
      e = 0;
    }
  } else {
    in.unget();
  }
  in.sync();
  if (!acc) return sign * 0.0L;

  // value = acc * 16^(rp - held) * 2^e
  long long e2 = 4 * (rp - held) + e;
  int lz = acc >> 64 ? __builtin_clzll(static_cast<uint64_t>(acc >> 64)) : 64 + __builtin_clzll(static_cast<uint64_t>(acc));
  acc <<= lz;
  e2 -= lz;
  uint64_t m = static_cast<uint64_t>(acc >> 64), rest = static_cast<uint64_t>(acc);
  e2 += 64;
  int tail;
  if (!rest && !sticky) tail = 0;
  else if (rest < 1ULL << 63) tail = 1;
  else if (rest == 1ULL << 63 && !sticky) tail = 2;
  else tail = 3;
  if (e2 > 100000) e2 = 100000;
  if (e2 < -100000) e2 = -100000;
  return round_binary(sign, m, e2, tail, kind);
}

}  // namespace

long double scan_float(FILE* f, int kind, int partial_ok) {
  if (kind < 0 || kind > 2) return 0;
  const kind_info& info = kinds[kind];
  scan_cursor in(f);
  int c;
  do c = in.get();
  while (scan_is_space(c));
  int sign = 1;
  if (c == '+' || c == '-') {
    if (c == '-') sign = -1;
    c = in.get();
  }

  int i;
  for (i = 0; i < 8 && (c | 32) == "infinity"[i]; i++)
    if (i < 7) c = in.get();
  if (i == 3 || i == 8 || (i > 3 && partial_ok)) {
    if (i != 8) {
      in.unget();
      if (i > 3) in.give_back(i - 3);
    }
    in.sync();
    return sign * __builtin_infl();
  }
  if (!i) {
    for (i = 0; i < 3 && (c | 32) == "nan"[i]; i++)
      if (i < 2) c = in.get();
  }
  if (i == 3) {
    if (in.get() != '(') {
      in.unget();
      in.sync();
      return __builtin_nanl("");
    }
    for (long n = 1;; n++) {
      c = in.get();
      if (digit_value(c) < 36 || c == '_') continue;
      if (c == ')') {
        in.sync();
        return __builtin_nanl("");
      }
      in.unget();
      if (!partial_ok) return fail_invalid(in);
      in.sync();
      in.give_back(n);
      return __builtin_nanl("");
    }
  }
  if (i) {
    in.unget();
    return fail_invalid(in);
  }

  if (c == '0') {
    c = in.get();
    if ((c | 32) == 'x') return scan_hex(in, sign, info, partial_ok);
    return scan_decimal(in, c, true, sign, info, partial_ok);
  }
  return scan_decimal(in, c, false, sign, info, partial_ok);
}

}  // namespace tarn
