// Exponent extraction and scaling by powers of two.
#include "math/common.h"

using namespace tarn::math;

// Scales floating-point numbers by powers of two and takes their exponents and significands apart,
// for double, float and long double. The scalbn family multiplies in up to three steps and carries
// the ldexp, scalbln, scalb and significand families. The frexp and ilogb families read the
// exponent from the bits, and logb rests on ilogb once zeros, infinities and NaNs are out of the
// way.
extern "C" double scalbn(double x, int n) {
  double y = x;
  if (n > 1023) {
    y *= 0x1p1023;
    n -= 1023;
    if (n > 1023) {
      y *= 0x1p1023;
      n -= 1023;
      // Even the smallest subnormal, 2^-1074, overflows after 3 * 1023 doublings, so clamping
      // changes no result and keeps the exponent field at 2046 or less.
      if (n > 1023) n = 1023;
    }
  } else if (n < -1022) {
    // 2^-969 = 2^-1022 * 2^53: the scaling keeps the value normal so that
    // the final multiplication rounds once.
    y *= 0x1p-1022 * 0x1p53;
    // For n = -1060, y has been scaled by 2^-969 and n becomes -91.
    n += 1022 - 53;
    if (n < -1022) {
      y *= 0x1p-1022 * 0x1p53;
      n += 1022 - 53;
      if (n < -1022) n = -1022;
    }
  }
  return y * asdouble((uint64_t)(0x3ff + n) << 52);
}

extern "C" float scalbnf(float x, int n) {
  float y = x;
  if (n > 127) {
    y *= 0x1p127f;
    n -= 127;
    if (n > 127) {
      y *= 0x1p127f;
      n -= 127;
      if (n > 127) n = 127;
    }
  } else if (n < -126) {
    y *= 0x1p-126f * 0x1p24f;
    n += 126 - 24;
    if (n < -126) {
      y *= 0x1p-126f * 0x1p24f;
      n += 126 - 24;
      if (n < -126) n = -126;
    }
  }
  return y * asfloat((uint32_t)(0x7f + n) << 23);
}

extern "C" long double scalbnl(long double x, int n) {
  long double y = x;
  if (n > 16383) {
    y *= 0x1p16383L;
    n -= 16383;
    if (n > 16383) {
      y *= 0x1p16383L;
      n -= 16383;
      if (n > 16383) n = 16383;
    }
  } else if (n < -16382) {
    y *= 0x1p-16382L * 0x1p64L;
    n += 16382 - 64;
    if (n < -16382) {
      y *= 0x1p-16382L * 0x1p64L;
      n += 16382 - 64;
      if (n < -16382) n = -16382;
    }
  }
  // The x87 format stores its leading one explicitly, so the mantissa of a power of two is bit 63
  // and not zero.
  return y * from_ldbits(1ULL << 63, (uint16_t)(0x3fff + n));
}

extern "C" double ldexp(double x, int n) { return scalbn(x, n); }
extern "C" float ldexpf(float x, int n) { return scalbnf(x, n); }
extern "C" long double ldexpl(long double x, int n) { return scalbnl(x, n); }

namespace {
// A plain cast would turn 2^32 into 0; saturating keeps the count far beyond either end of the
// range.
inline int clamp_int(long n) { return n > 0x7fffffff ? 0x7fffffff : n < -0x7fffffff - 1 ? -0x7fffffff - 1 : (int)n; }
}  // namespace

extern "C" double scalbln(double x, long n) { return scalbn(x, clamp_int(n)); }
extern "C" float scalblnf(float x, long n) { return scalbnf(x, clamp_int(n)); }
extern "C" long double scalblnl(long double x, long n) { return scalbnl(x, clamp_int(n)); }

extern "C" double scalb(double x, double fn) {
  if (is_nan(x) || is_nan(fn)) return x * fn;
  if (__builtin_isinf(fn)) {
    if (fn > 0.0) return x * fn;
    return x / -fn;
  }
  if (rint(fn) != fn) return math_invalid(fn - fn + __builtin_inf());
  // Converting a huge fn to int would be undefined; 65000 already takes a nonzero finite double
  // past either end of the range.
  if (fn > 65000.0) return scalbn(x, 65000);
  if (-fn > 65000.0) return scalbn(x, -65000);
  return scalbn(x, (int)fn);
}

extern "C" float scalbf(float x, float fn) {
  if (is_nanf(x) || is_nanf(fn)) return x * fn;
  if (__builtin_isinf(fn)) {
    if (fn > 0.0f) return x * fn;
    return x / -fn;
  }
  if (rintf(fn) != fn) return math_invalidf(fn - fn + __builtin_inff());
  if (fn > 65000.0f) return scalbnf(x, 65000);
  if (-fn > 65000.0f) return scalbnf(x, -65000);
  return scalbnf(x, (int)fn);
}

extern "C" double frexp(double x, int *e) {
  uint64_t i = asuint64(x);
  int ee = (int)(i >> 52 & 0x7ff);
  if (ee == 0) {
    if ((i << 1) == 0) {
      *e = 0;
      return x;
    }
    // 2^-1074 * 2^64 is normal, so the call recurses only once.
    x = frexp(x * 0x1p64, e);
    *e -= 64;
    return x;
  }
  if (ee == 0x7ff) {
    *e = 0;
    return x + x;
  }
  *e = ee - 0x3fe;
  // The new exponent field puts the magnitude in [0.5, 1): 8.0 has ee = 0x402 and gives 0.5 with
  // *e = 4.
  return asdouble((i & 0x800fffffffffffffULL) | 0x3fe0000000000000ULL);
}

extern "C" float frexpf(float x, int *e) {
  uint32_t i = asuint(x);
  int ee = (int)(i >> 23 & 0xff);
  if (ee == 0) {
    if ((i << 1) == 0) {
      *e = 0;
      return x;
    }
    x = frexpf(x * 0x1p64f, e);
    *e -= 64;
    return x;
  }
  if (ee == 0xff) {
    *e = 0;
    return x + x;
  }
  *e = ee - 0x7e;
  return asfloat((i & 0x807fffffu) | 0x3f000000u);
}

extern "C" long double frexpl(long double x, int *e) {
  ldbl_bits b = ldbits(x);
  int ee = b.se & 0x7fff;
  if (ee == 0) {
    if (b.mant == 0) {
      *e = 0;
      return x;
    }
    x = frexpl(x * 0x1p120L, e);
    *e -= 120;
    return x;
  }
  if (ee == 0x7fff) {
    *e = 0;
    return x + x;
  }
  *e = ee - 0x3ffe;
  return from_ldbits(b.mant, (uint16_t)((b.se & 0x8000) | 0x3ffe));
}

extern "C" int ilogb(double x) {
  uint64_t i = asuint64(x);
  int e = (int)(i >> 52 & 0x7ff);
  if (e == 0) {
    i <<= 12;
    if (i == 0) {
      force_eval(opaque(0.0) / 0.0);
      return FP_ILOGB0;
    }
    // The shift removed sign and exponent, so the leading zeros count the places below 2^-1023:
    // for 2^-1074 there are 51.
    return -0x3ff - __builtin_clzll(i);
  }
  if (e == 0x7ff) {
    force_eval(opaque(0.0) / 0.0);
    return i << 12 ? FP_ILOGBNAN : 0x7fffffff;
  }
  return e - 0x3ff;
}

extern "C" int ilogbf(float x) {
  uint32_t i = asuint(x);
  int e = (int)(i >> 23 & 0xff);
  if (e == 0) {
    i <<= 9;
    if (i == 0) {
      force_eval(opaque(0.0f) / 0.0f);
      return FP_ILOGB0;
    }
    return -0x7f - __builtin_clz(i);
  }
  if (e == 0xff) {
    force_eval(opaque(0.0f) / 0.0f);
    return i << 9 ? FP_ILOGBNAN : 0x7fffffff;
  }
  return e - 0x7f;
}

extern "C" int ilogbl(long double x) {
  ldbl_bits b = ldbits(x);
  int e = b.se & 0x7fff;
  if (e == 0) {
    if (b.mant == 0) {
      force_eval(opaque(0.0) / 0.0);
      return FP_ILOGB0;
    }
    // The mantissa is unshifted here and its bit 63 weighs 2^-16382, hence the added 1; the
    // smallest value has 63 leading zeros and gives -16445.
    return -0x3fff - __builtin_clzll(b.mant) + 1;
  }
  if (e == 0x7fff) {
    force_eval(opaque(0.0) / 0.0);
    return b.mant << 1 ? FP_ILOGBNAN : 0x7fffffff;
  }
  return e - 0x3fff;
}

extern "C" double logb(double x) {
  if (!__finite(x)) return x * x;
  // For zero, ilogb would raise invalid and return FP_ILOGB0, so zero has to leave first.
  if (x == 0) return math_divzero(1);
  return ilogb(x);
}
extern "C" float logbf(float x) {
  if (!__finitef(x)) return x * x;
  if (x == 0) return math_divzerof(1);
  return (float)ilogbf(x);
}
extern "C" long double logbl(long double x) {
  if (!__finitel(x)) return x * x;
  if (x == 0) return (long double)math_divzero(1);
  return ilogbl(x);
}

// For 12.0, ilogb gives 3 and the result is 1.5.
extern "C" double significand(double x) { return scalbn(x, -ilogb(x)); }
extern "C" float significandf(float x) { return scalbnf(x, -ilogbf(x)); }
