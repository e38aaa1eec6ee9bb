// Inverse trigonometric functions in long double through FPATAN:
// asin(x) = atan2(x, sqrt((1 - x)(1 + x))), acos(x) = atan2(sqrt(...), x).
#include "math/common.h"
#include "math/x87.h"

using namespace tarn::math;

extern "C" long double atan2l(long double y, long double x) { return x87_fpatan(y, x); }

extern "C" long double atanl(long double x) {
  if (x != x) return x + x;
  if (x == 0) return x;
  long double ax = __builtin_fabsl(x);
  if ((ldbits(x).se & 0x7fff) < 0x3fff - 33) {  // tiny: atan(x) = x
    // A subnormal result must signal underflow, which returning x alone would not do.
    if ((ldbits(x).se & 0x7fff) == 0) force_eval(opaque(x) * x);
    return x;
  }
  (void)ax;
  return x87_fpatan(x, 1.0L);
}

namespace {

// asin(sqrt(t))/sqrt(t) - 1 = t (R0 + R1 t + ...) on [0, 1/4]
// (tools/math-fit.c target asinl-s with 18 coefficients).
constexpr long double R[18] = {
    0xa.aaaaaaaaaaaaaabp-6L,  0x9.999999999999a4cp-7L,  0xb.6db6db6db6c9c5fp-8L, 0xf.8e38e38e4729ec2p-9L,
    0xb.745d17425afe0d5p-9L,  0x8.e27627eff14958p-9L,   0xe.4cccad50b2f2ebep-10L, 0xb.d43ec5e87340e6cp-10L,
    0x9.fecb9b17f307bb5p-10L, 0x8.993cf25185cc082p-10L, 0xe.daba0568c59079ap-11L, 0xe.06a1eb0597f62f5p-11L,
    0xf.0e3bf686b1a75cbp-12L, 0xd.71f58333178c01ep-10L, -0x9.2caafc4217692e9p-9L, 0xc.886b01489ea3966p-8L,
    -0xd.8313d75d881797fp-8L, 0xa.6151d0d53a135cap-8L,
};

// Horner from R[17] down; the final factor t restores the leading power. It is valid for t up to
// 1/4, which both calls in asinl respect: x^2 with |x| < 0.5, and (1 - |x|)/2 otherwise.
inline long double rpoly(long double t) {
  long double p = R[17];
  for (int i = 16; i >= 0; i--) p = p * t + R[i];
  return t * p;
}

}  // namespace

extern "C" long double asinl(long double x) {
  if (x != x) return x + x;
  long double ax = __builtin_fabsl(x);
  if (ax > 1.0L) return math_invalidl(x);
  if ((ldbits(x).se & 0x7fff) < 0x3fff - 33) {
    if (x != 0 && (ldbits(x).se & 0x7fff) == 0) force_eval(opaque(x) * x);
    return x;
  }
  if (ax < 0.5L) return x + x * rpoly(x * x);
  // asin(|x|) = pi/2 - 2 asin(s), s = sqrt((1 - |x|)/2).
  constexpr long double pio2_hi = 0xc.90fdaa22168c235p-3L, pio2_lo = -0xe.ce675d1fc8f8cbbp-69L;
  // 1 - ax is exact for ax >= 0.5, so z carries no rounding error into the square root.
  long double z = (1.0L - ax) * 0.5L;
  long double s = __builtin_sqrtl(z);
  long double r = rpoly(z);
  long double y;
  // Close to 1, s is at most about 0.112, so its rounding error hardly matters against pi/2 and
  // the plain formula is enough. At ax = 1, s is 0 and y is pi/2.
  if (ax >= 0.975L) {
    y = pio2_hi - (2.0L * (s + s * r) - pio2_lo);
  } else {
    // f is s with its low 32 bits cleared, so f * f is exact, and c = (z - f^2)/(s + f) recovers
    // sqrt(z) - f, the part of the root that f lacks.
    ldbl_bits b = ldbits(s);
    long double f = from_ldbits(b.mant & ~0xffffffffULL, b.se);
    long double c = (z - f * f) / (s + f);
    // Summed around pi/4 so that the large terms cancel early. For ax = 0.5: s = f = 0.5, c = 0,
    // 2sr = 0.0472 and pi/4 - 2f = -0.2146, giving 0.7854 - 0.2618 = 0.5236, or pi/6.
    y = 0.5L * pio2_hi - (2.0L * s * r - (pio2_lo - 2.0L * c) - (0.5L * pio2_hi - 2.0L * f));
  }
  return x < 0 ? -y : y;
}

extern "C" long double acosl(long double x) {
  if (x != x) return x + x;
  long double ax = __builtin_fabsl(x);
  if (ax > 1.0L) return math_invalidl(x);
  // The factored form keeps its accuracy near |x| = 1, where 1 - x^2 would magnify the rounding of
  // x^2.
  long double s = __builtin_sqrtl((1.0L - ax) * (1.0L + ax));
  // Passing x with its sign selects the quadrant: x = -1 gives atan2(0, -1) = pi.
  return x87_fpatan(s, x);
}
