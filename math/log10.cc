// log10 and exp10: log10 from the log1p kernel with split constants;
// exp10 from an exact table of powers of ten, exp2 and pow.
#include "math/common.h"

namespace {

using namespace tarn::math;

// The high part has 32 significant bits. Multiplied by a value whose low word is clear (at most 21
// bits) it gives an exact product.
constexpr double ivln10_hi = 0x1.bcb7b15200000p-2, ivln10_lo = 0x1.b9438ca9aadd5p-36;
// The high part ends in 13 zero bits, so its product with any exponent k is exact.
constexpr double log10_2_hi = 0x1.34413509f6000p-2, log10_2_lo = 0x1.9fef311f12b36p-42;
constexpr double Lg1 = 0.6666666666666735, Lg2 = 0.3999999999940942, Lg3 = 0.2857142874366239,
                 Lg4 = 0.22222198432149784, Lg5 = 0.1818357216161805, Lg6 = 0.15313837699209373,
                 Lg7 = 0.14798198605116586;

constexpr double ln10_hi = 0x1.26bb1bbb55516p+1, ln10_lo = -0x1.f48ad494ea3e9p-53;

constexpr double p10[31] = {
    1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1,
    1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
};
constexpr float p10f[15] = {1e-7f, 1e-6f, 1e-5f, 1e-4f, 1e-3f, 1e-2f, 1e-1f, 1, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};

}  // namespace

extern "C" double log10(double x) {
  uint64_t ix = asuint64(x);
  uint32_t hx = (uint32_t)(ix >> 32);
  int k = 0;
  // Catches zeros, subnormals and negatives by the high word alone. Zero is tested first so that
  // -0 counts as the pole and not as a negative argument.
  if (hx < 0x00100000 || hx >> 31) {
    if ((ix << 1) == 0) return math_divzero(1);
    if (hx >> 31) return math_invalid(x);
    k -= 54;
    x *= 0x1p54;
    hx = high_word(x);
  } else if (hx >= 0x7ff00000) {
    return x + x;
  } else if (hx == 0x3ff00000 && low_word(x) == 0) {
    return 0;
  }
  // x = 2^k (1 + f) with sqrt(2)/2 < 1 + f < sqrt(2).
  hx += 0x3ff00000 - 0x3fe6a09e;
  // The preceding addition makes the exponent field carry once the significand reaches sqrt(2).
  // For x = 3, hx goes from 0x40080000 to 0x40115f62, so k = 2, and the next line rebuilds
  // 0x3fe80000, that is 0.75.
  k += (int)(hx >> 20) - 0x3ff;
  hx = (hx & 0x000fffff) + 0x3fe6a09e;
  x = from_words(hx, low_word(x));
  double f = x - 1.0;
  double hfsq = 0.5 * f * f;
  double s = f / (2.0 + f);
  double z = s * s;
  double w = z * z;
  double t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
  double t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
  double R = t2 + t1;
  double hi = f - hfsq;
  // Clearing the low word makes hi * ivln10_hi exact; lo then picks up the bits dropped here along
  // with the series remainder.
  hi = with_low_word(hi, 0);
  double lo = f - hi - hfsq + s * (hfsq + R);
  double val_hi = hi * ivln10_hi;
  double dk = k;
  double y2 = dk * log10_2_hi;
  double val_lo = dk * log10_2_lo + (lo + hi) * ivln10_lo + lo * ivln10_hi;
  w = y2 + val_hi;
  // Recovers the rounding error of y2 + val_hi. For k = 0 this term is simply zero.
  val_lo += (y2 - w) + val_hi;
  val_hi = w;
  return val_lo + val_hi;
}

extern "C" float log10f(float x) { return (float)log10((double)x); }

namespace tarn::math {
double exp_inline(double x, double xtail);
}

// exp10(x) = exp(x ln10) with x ln10 formed in double-double; integral
// arguments of small magnitude come exactly from a table.
extern "C" double exp10(double x) {
  double n;
  double f = modf(x, &n);
  uint32_t e = (uint32_t)(asuint64(n) >> 52 & 0x7ff);
  // An exponent below 0x3ff + 4 means |n| < 16, so the index runs from 0 to 30. Zero lands on
  // entry 15, which is 1.
  if (f == 0.0 && e < 0x3ff + 4) return p10[(int)n + 15];  // |n| < 16
  // At 400 and beyond, 10^x is far outside the double range, so a single product will do. The
  // negated comparison sends NaN this way too.
  if (!(__builtin_fabs(x) < 400.0)) return exp_inline(x * ln10_hi, 0.0);
  double hi, lo;
  mul_exact(x, ln10_hi, hi, lo);
  // The tail joins the rounding error of x * ln10_hi with the share of ln10_lo.
  return exp_inline(hi, lo + x * ln10_lo);
}

extern "C" float exp10f(float x) {
  float n;
  float f = modff(x, &n);
  uint32_t e = asuint(n) >> 23 & 0xff;
  // The same lookup with 15 entries: n from -7 to 7 maps to index 0 to 14.
  if (f == 0.0f && e < 0x7f + 3) return p10f[(int)n + 7];  // |n| < 8
  return (float)exp10((double)x);
}

extern "C" double pow10(double x) { return exp10(x); }
extern "C" float pow10f(float x) { return exp10f(x); }
