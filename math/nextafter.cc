// nextafter and nexttoward: step the representation by one unit, raising
// overflow or underflow when the result is infinite or subnormal.
#include "math/common.h"

using namespace tarn::math;

extern "C" double nextafter(double x, double y) {
  if (is_nan(x) || is_nan(y)) return x + y;
  uint64_t ux = asuint64(x), uy = asuint64(y);
  // Equal bits mean there is no step to take. Zeros of opposite sign differ in bits and are
  // handled below, where y is returned as well.
  if (ux == uy) return y;
  uint64_t ax = ux & ~(1ULL << 63), ay = uy & ~(1ULL << 63);
  if (ax == 0) {
    if (ay == 0) return y;
    // From zero, the first step is the smallest subnormal, carrying the sign of y.
    ux = (uy & (1ULL << 63)) | 1;
  } else if (ax > ay || ((ux ^ uy) >> 63)) {
    // The format is sign and magnitude, so decrementing the bits moves either sign toward zero.
    ux--;
  } else {
    // A carry out of the significand moves on to the next exponent by itself: 0x3fefffffffffffff
    // becomes 0x3ff0000000000000, which is 1.0, and the largest finite value becomes infinity.
    ux++;
  }
  uint64_t e = ux >> 52 & 0x7ff;
  // Only a step from the largest finite value gets here, as an infinite x can only step inward; x
  // + x then overflows for real.
  if (e == 0x7ff) force_eval(opaque(x) + x);          // overflow
  if (e == 0) force_eval(opaque(0x1p-1022) * 0x1p-1022);  // underflow
  return asdouble(ux);
}

extern "C" float nextafterf(float x, float y) {
  if (is_nanf(x) || is_nanf(y)) return x + y;
  uint32_t ux = asuint(x), uy = asuint(y);
  if (ux == uy) return y;
  uint32_t ax = ux & 0x7fffffff, ay = uy & 0x7fffffff;
  if (ax == 0) {
    if (ay == 0) return y;
    ux = (uy & 0x80000000) | 1;
  } else if (ax > ay || ((ux ^ uy) >> 31)) {
    ux--;
  } else {
    ux++;
  }
  uint32_t e = ux & 0x7f800000;
  if (e == 0x7f800000) force_eval(opaque(x) + x);
  if (e == 0) force_eval(opaque(0x1p-126f) * 0x1p-126f);
  return asfloat(ux);
}

// The 80-bit format stores its leading significand bit explicitly, so significand and exponent are
// stepped separately and carries between them are made by hand.
extern "C" long double nextafterl(long double x, long double y) {
  if (x != x || y != y) return x + y;
  if (x == y) return y;
  ldbl_bits b = ldbits(x);
  uint64_t m = b.mant;
  uint16_t se = b.se;
  if (x == 0) {
    m = 1;
    se = (uint16_t)(__builtin_signbit(y) ? 0x8000 : 0);
  } else if ((x < y) == !(se >> 15)) {
    // Away from zero.
    m++;
    // A significand of all ones has wrapped to zero: the next value is 1.0 times the next power of
    // two.
    if (m == 0) {
      m = 1ULL << 63;
      se++;
    } else if ((se & 0x7fff) == 0 && m == 1ULL << 63) {
      se++;  // the largest subnormal becomes the smallest normal
    }
  } else {
    // Toward zero.
    if ((se & 0x7fff) != 0 && m == 1ULL << 63) {
      // Stepping down from a power of two lowers the exponent and fills the significand with ones.
      // On reaching exponent 0 the leading bit stays clear, giving the largest subnormal.
      se--;
      m = (se & 0x7fff) == 0 ? (1ULL << 63) - 1 : ~0ULL;
    } else {
      m--;
    }
  }
  long double r = from_ldbits(m, se);
  if ((se & 0x7fff) == 0x7fff) force_eval(opaque(x) + x);
  if ((se & 0x7fff) == 0) force_eval(opaque(0x1p-16382L) * 0x1p-16382L);
  return r;
}

extern "C" double nexttoward(double x, long double y) {
  if (x != x || y != y) return (double)(x + y);
  if ((long double)x == y) return (double)y;
  if (x == 0) return nextafter(x, __builtin_signbit(y) ? -1.0 : 1.0);
  // Only the direction of y is passed on, as converting y could round it onto x. For x = 1 and y =
  // 1 + 2^-60, (double)y would be 1 and no step would follow.
  return nextafter(x, (long double)x < y ? __builtin_inf() : -__builtin_inf());
}

extern "C" float nexttowardf(float x, long double y) {
  if (x != x || y != y) return (float)(x + y);
  if ((long double)x == y) return (float)y;
  // y is nonzero here, since equal values have already returned, so its sign alone decides the
  // step.
  if (x == 0) return nextafterf(x, __builtin_signbit(y) ? -1.0f : 1.0f);
  return nextafterf(x, (long double)x < y ? __builtin_inff() : -__builtin_inff());
}

extern "C" long double nexttowardl(long double x, long double y) { return nextafterl(x, y); }
