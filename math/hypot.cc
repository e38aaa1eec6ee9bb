// hypot: order by magnitude, scale away from overflow and underflow, form
// x^2 + y^2 exactly in two parts and take one square root.
#include "math/common.h"

using namespace tarn::math;

namespace {

// Splits x into two short halves whose products are exact, so hi + lo equals x^2. It holds only
// while nothing overflows or underflows, hence the scaling in hypot before the call.
inline void square(double &hi, double &lo, double x) {
  double c = x * 134217729.0;  // 2^27 + 1
  double xh = x - c + c;
  double xl = x - xh;
  hi = x * x;
  lo = xh * xh - hi + 2 * xh * xl + xl * xl;
}

}  // namespace

extern "C" double hypot(double x, double y) {
  // Shifting the sign out lets magnitudes, infinities and NaNs be compared as integers.
  uint64_t ux = asuint64(x) << 1 >> 1, uy = asuint64(y) << 1 >> 1;
  // Infinities win over NaNs.
  if (ux == 0x7ff0000000000000ULL || uy == 0x7ff0000000000000ULL) return __builtin_inf();
  if (ux > 0x7ff0000000000000ULL || uy > 0x7ff0000000000000ULL) return x + y;
  if (ux < uy) {
    uint64_t t = ux;
    ux = uy;
    uy = t;
  }
  int ex = (int)(ux >> 52), ey = (int)(uy >> 52);
  x = asdouble(ux);
  y = asdouble(uy);
  if (uy == 0) return x;
  // With y below about 2^-64 of x the sum rounds to x, but still signals inexact.
  if (ex - ey > 64) return x + y;
  double z = 1;
  // The exponent gap is at most 64 here, so one factor suits both operands: y stays above 2^-254
  // after scaling down, and its square is still normal.
  if (ex > 0x3ff + 510) {
    z = 0x1p700;
    x *= 0x1p-700;
    y *= 0x1p-700;
  } else if (ey < 0x3ff - 450) {
    z = 0x1p-700;
    x *= 0x1p700;
    y *= 0x1p700;
  }
  double hx, lx, hy, ly;
  square(hx, lx, x);
  square(hy, ly, y);
  // The low parts go in first so that they are not lost against hx.
  return z * __builtin_sqrt(ly + lx + hy + hx);
}

extern "C" float hypotf(float x, float y) {
  uint32_t ux = asuint(x) & 0x7fffffff, uy = asuint(y) & 0x7fffffff;
  if (ux == 0x7f800000 || uy == 0x7f800000) return __builtin_inff();
  if (ux > 0x7f800000 || uy > 0x7f800000) return x + y;
  // Squares of 24-bit floats are exact in double and stay within its range, so no scaling or
  // splitting is needed.
  double dx = x, dy = y;
  return (float)__builtin_sqrt(dx * dx + dy * dy);
}
