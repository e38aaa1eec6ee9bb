// Cube roots: an estimate from the exponent bits (division of the exponent
// field by 3 with a bias), two Halley steps, then one final Newton step on
// a 21-bit approximation whose square is exact.
#include "math/common.h"

using namespace tarn::math;

namespace {

// (1023 - 1023/3 - 0.03306235651) * 2^20: the bias after dividing the high
// word by 3.
constexpr uint32_t B1 = 715094163;

}  // namespace

extern "C" double cbrt(double x) {
  uint64_t u = asuint64(x);
  uint32_t hx = (uint32_t)(u >> 32) & 0x7fffffff;
  if (hx >= 0x7ff00000) return x + x;
  if (hx < 0x00100000) {  // zero or subnormal: scale by 2^54, exactly
    if ((u << 1) == 0) return x;
    return cbrt(x * 0x1p54) * 0x1p-18;
  }
  if (hx >= 0x7fc00000) return cbrt(x * 0x1p-6) * 4.0;  // keep 2x^3 finite
  hx = hx / 3 + B1;
  double ax = __builtin_fabs(x);
  double t = asdouble((uint64_t)hx << 32);
  // Halley: t <- t (t^3 + 2x)/(2t^3 + x), each step triples the bits.
  for (int i = 0; i < 2; i++) {
    double t3 = t * t * t;
    t = t * ((t3 + 2.0 * ax) / (2.0 * t3 + ax));
  }
  // Round to 21 bits (away from zero) so that t*t is exact, then Newton.
  t = asdouble((asuint64(t) + 0x80000000ULL) & 0xffffffffc0000000ULL);
  double s = t * t;
  double r = ax / s;
  double w = t + t;
  r = (r - t) / (w + r);
  t = t + t * r;
  return u >> 63 ? -t : t;
}

extern "C" float cbrtf(float x) { return (float)cbrt((double)x); }
