// Classification, sign and NaN helpers: bit tests on the representation.
#include "math/common.h"

using namespace tarn::math;

// Shifting left by one drops the sign and leaves the exponent at the top, so each class is a plain
// unsigned range. For example 1.0 is 0x3ff0000000000000, shifts to 0x7fe0000000000000 and falls
// through to FP_NORMAL.
extern "C" int __fpclassify(double x) {
  uint64_t i = asuint64(x) << 1;
  if (i == 0) return FP_ZERO;
  // Infinity shifts to exactly this bound; a nonzero fraction makes the value larger, which means
  // NaN.
  if (i >= 0xffe0000000000000ULL) return i == 0xffe0000000000000ULL ? FP_INFINITE : FP_NAN;
  // Zero has already returned, so an exponent field of 0 here implies a nonzero fraction.
  if (i < 0x0020000000000000ULL) return FP_SUBNORMAL;
  return FP_NORMAL;
}

extern "C" int __fpclassifyf(float x) {
  uint32_t i = asuint(x) << 1;
  if (i == 0) return FP_ZERO;
  if (i >= 0xff000000u) return i == 0xff000000u ? FP_INFINITE : FP_NAN;
  // The smallest normal float, 0x00800000, shifts to 0x01000000.
  if (i < 0x01000000u) return FP_SUBNORMAL;
  return FP_NORMAL;
}

extern "C" int __fpclassifyl(long double x) {
  ldbl_bits b = ldbits(x);
  int e = b.se & 0x7fff;
  bool integer_bit = b.mant >> 63;
  if (e == 0x7fff) {
    // Pseudo-infinities and pseudo-NaNs (integer bit clear) count as NaN.
    return integer_bit && (b.mant << 1) == 0 ? FP_INFINITE : FP_NAN;
  }
  // Only the significand separates zero from subnormal. A zero exponent with the integer bit set
  // also counts as subnormal.
  if (e == 0) return b.mant == 0 ? FP_ZERO : FP_SUBNORMAL;
  return integer_bit ? FP_NORMAL : FP_NAN;  // unnormals are invalid operands
}

extern "C" int __signbit(double x) { return (int)(asuint64(x) >> 63); }
extern "C" int __signbitf(float x) { return (int)(asuint(x) >> 31); }
extern "C" int __signbitl(long double x) { return ldbits(x).se >> 15; }

extern "C" int __isnan(double x) { return __fpclassify(x) == FP_NAN; }
extern "C" int __isnanf(float x) { return __fpclassifyf(x) == FP_NAN; }
extern "C" int __isnanl(long double x) { return __fpclassifyl(x) == FP_NAN; }
// The sign of the result carries the sign of the infinity: -1, 1, or 0 when x is not infinite.
extern "C" int __isinf(double x) { return __fpclassify(x) == FP_INFINITE ? (__signbit(x) ? -1 : 1) : 0; }
extern "C" int __isinff(float x) { return __fpclassifyf(x) == FP_INFINITE ? (__signbitf(x) ? -1 : 1) : 0; }
extern "C" int __isinfl(long double x) { return __fpclassifyl(x) == FP_INFINITE ? (__signbitl(x) ? -1 : 1) : 0; }
// Infinities and NaNs both shift to at least this bound, so one comparison rejects them.
extern "C" int __finite(double x) { return (asuint64(x) << 1) < 0xffe0000000000000ULL; }
extern "C" int __finitef(float x) { return (asuint(x) << 1) < 0xff000000u; }
extern "C" int __finitel(long double x) {
  int c = __fpclassifyl(x);
  return c != FP_NAN && c != FP_INFINITE;
}

extern "C" int finite(double x) { return __finite(x); }
extern "C" int finitef(float x) { return __finitef(x); }
extern "C" int finitel(long double x) { return __finitel(x); }
extern "C" int isnanf(float x) { return __isnanf(x); }
extern "C" int isnanl(long double x) { return __isnanl(x); }
extern "C" int isinff(float x) { return __isinff(x); }
extern "C" int isinfl(long double x) { return __isinfl(x); }

extern "C" double copysign(double x, double y) {
  // Working on the bits moves the sign of zeros and NaNs as well, and leaves the payload of x
  // alone.
  return asdouble((asuint64(x) & ~(1ULL << 63)) | (asuint64(y) & (1ULL << 63)));
}
extern "C" float copysignf(float x, float y) {
  return asfloat((asuint(x) & 0x7fffffff) | (asuint(y) & 0x80000000));
}
extern "C" long double copysignl(long double x, long double y) {
  ldbl_bits a = ldbits(x), b = ldbits(y);
  // The sign is bit 15 of se, so the significand passes through unchanged.
  return from_ldbits(a.mant, (uint16_t)((a.se & 0x7fff) | (b.se & 0x8000)));
}

extern "C" double fabs(double x) { return asdouble(asuint64(x) & ~(1ULL << 63)); }
extern "C" float fabsf(float x) { return asfloat(asuint(x) & 0x7fffffff); }
extern "C" long double fabsl(long double x) {
  // The "+t" constraint keeps x in the top x87 register, where the instruction clears its sign in
  // place.
  __asm__("fabs" : "+t"(x));
  return x;
}

// The argument string is ignored: every call gives the default quiet NaN.
extern "C" double nan(const char *) { return __builtin_nan(""); }
extern "C" float nanf(const char *) { return __builtin_nanf(""); }
extern "C" long double nanl(const char *) { return __builtin_nanl(""); }
