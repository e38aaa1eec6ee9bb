// atan and atan2: reduction to |t| <= 7/16 by the identities around 1/2,
// 1, 3/2 and infinity, then an odd polynomial.
#include "math/common.h"

namespace tarn::math {
namespace {

constexpr double atan_hi[4] = {0x1.dac670561bb4fp-2, 0x1.921fb54442d18p-1, 0x1.f730bd281f69bp-1,
                               0x1.921fb54442d18p+0};
constexpr double atan_lo[4] = {0x1.a2b7f222f65e2p-56, 0x1.1a62633145c07p-55, 0x1.007887af0cbbdp-56,
                               0x1.1a62633145c07p-54};
// atan(t) = t + t^3 (A0 + A1 t^2 + ...) on |t| <= 7/16 (minimax,
// tools/math-fit.c target atan).
constexpr double A[11] = {
    -0x1.555555555550bp-2, 0x1.999999998e7dp-3,   -0x1.2492491ff2fddp-3, 0x1.c71c6fdb0e66ep-4,
    -0x1.745cdba3cddccp-4, 0x1.3b0f20572f3d8p-4,  -0x1.10d6017e9c1ffp-4, 0x1.ddddae0585484p-5,
    -0x1.97a08a1045735p-5, 0x1.2b17beb68f76ep-5,  -0x1.0a7ed5718ba6ep-6,
};

}  // namespace

// atan(x + c) = hi + *lo for a small correction c (|c| well below
// ulp(x)); the reduced argument's rounding error is folded into the
// small part, so hi + *lo is accurate well beyond double precision.
double atan_core(double x, double c, double *lo);

double atan_core(double x, double c, double *lo) {
  uint32_t ix = high_word(x) & 0x7fffffff;
  int sign = (int)(asuint64(x) >> 63);
  *lo = 0.0;
  if (ix >= 0x44100000) {  // |x| >= 2^66
    if (is_nan(x)) return x + x;
    *lo = sign ? -atan_lo[3] : atan_lo[3];
    return sign ? -atan_hi[3] : atan_hi[3];
  }
  int id;
  double n, dh, dl;
  if (ix < 0x3fdc0000) {  // |x| < 7/16
    if (ix < 0x3e400000) {  // |x| < 2^-27
      if (ix < 0x00100000) force_eval(opaque(x) * x);
      else force_eval(opaque(x) + 0x1p1000);
      *lo = c;
      return x;
    }
    id = -1;
  } else {
    x = __builtin_fabs(x);
    if (sign) c = -c;
    if (ix < 0x3ff30000) {    // |x| < 19/16
      if (ix < 0x3fe60000) {  // 7/16 <= |x| < 11/16: (2x - 1)/(2 + x)
        id = 0;
        n = 2.0 * x - 1.0;
        dh = 2.0 + x;
        dl = (2.0 - dh) + x;
      } else {  // 11/16 <= |x| < 19/16: (x - 1)/(x + 1)
        id = 1;
        n = x - 1.0;
        dh = x + 1.0;
        dl = (x - dh) + 1.0;
      }
    } else if (ix < 0x40038000) {  // |x| < 39/16: (x - 1.5)/(1 + 1.5x)
      id = 2;
      n = x - 1.5;
      double ph, pl;
      mul_exact(1.5, x, ph, pl);
      dh = 1.0 + ph;
      dl = ((ph - dh) + 1.0) + pl;
    } else {  // -1/x
      id = 3;
      n = -1.0;
      dh = x;
      dl = 0.0;
    }
    double q = n / dh;
    double qh, ql;
    mul_exact(q, dh, qh, ql);
    // The correction also carries c through the reduction's derivative:
    // atan(t + c) = atan(t) + c/(1 + t^2) for every identity used.
    c = ((n - qh) - ql - q * dl) / dh + c / (1.0 + x * x) * (1.0 + q * q);
    x = q;
  }
  double z = x * x;
  double w = z * z;
  double w2 = w * w;
  // Estrin's scheme in z.
  double p01 = A[0] + z * A[1], p23 = A[2] + z * A[3], p45 = A[4] + z * A[5], p67 = A[6] + z * A[7],
         p89 = A[8] + z * A[9];
  double q0 = p01 + w * p23, q1 = p45 + w * p67, q2 = p89 + w * A[10];
  double p = q0 + w2 * (q1 + w2 * q2);
  double small = x * (z * p) + c;
  if (id < 0) {
    double hi = x + small;
    *lo = (x - hi) + small;
    return hi;
  }
  double hi = atan_hi[id] + x;
  double l = ((atan_hi[id] - hi) + x) + (small + atan_lo[id]);
  double r = hi + l;
  l = (hi - r) + l;
  *lo = sign ? -l : l;
  return sign ? -r : r;
}

}  // namespace tarn::math

using namespace tarn::math;

extern "C" double atan(double x) {
  double lo;
  double hi = atan_core(x, 0.0, &lo);
  return lo == 0 ? hi : hi + lo;  // keeps the sign of zero
}
extern "C" float atanf(float x) { return (float)atan((double)x); }

namespace {

constexpr double pi = 0x1.921fb54442d18p+1, pi_lo = 0x1.1a62633145c07p-53;
constexpr double pio2 = 0x1.921fb54442d18p+0, pio4 = 0x1.921fb54442d18p-1;

}  // namespace

extern "C" double atan2(double y, double x) {
  if (is_nan(x) || is_nan(y)) return x + y;
  uint64_t ux = asuint64(x), uy = asuint64(y);
  if (ux == 0x3ff0000000000000ULL) return atan(y);
  int m = (int)((uy >> 63) | ((ux >> 62) & 2));  // 2*sign(x) + sign(y)
  uint32_t ix = (uint32_t)(ux >> 32) & 0x7fffffff, iy = (uint32_t)(uy >> 32) & 0x7fffffff;
  bool xzero = (ux << 1) == 0, yzero = (uy << 1) == 0;
  if (yzero) {
    switch (m) {
    case 0:
    case 1: return y;                  // atan(+-0, +anything) = +-0
    case 2: return pi + opaque(pi_lo);  // atan(+0, -anything) = pi
    default: return -pi - opaque(pi_lo);
    }
  }
  if (xzero) return m & 1 ? -pio2 - opaque(pi_lo / 2) : pio2 + opaque(pi_lo / 2);
  if (ix == 0x7ff00000) {
    if (iy == 0x7ff00000) {
      switch (m) {
      case 0: return pio4 + opaque(pi_lo / 4);
      case 1: return -pio4 - opaque(pi_lo / 4);
      case 2: return 3 * pio4 + opaque(pi_lo / 4);
      default: return -3 * pio4 - opaque(pi_lo / 4);
      }
    }
    switch (m) {
    case 0: return 0.0;
    case 1: return -0.0;
    case 2: return pi + opaque(pi_lo);
    default: return -pi - opaque(pi_lo);
    }
  }
  // |y/x| > 2^64 or y infinite.
  if (ix + (64 << 20) < iy || iy == 0x7ff00000) return m & 1 ? -pio2 - opaque(pi_lo / 2) : pio2 + opaque(pi_lo / 2);
  double z = 0.0, zl = 0.0;
  if (!((m & 2) && iy + (64 << 20) < ix)) {  // not |y/x| < 2^-64 with x < 0
    // t = |y/x| and the rounding error of the division, folded into atan.
    double ay = __builtin_fabs(y), ax = __builtin_fabs(x);
    double t = ay / ax;
    double c = 0.0;
    if (__builtin_isnormal(t) && t < 0x1p500 && ax < 0x1p500 && ay > 0x1p-500) {
      double ph, pl;
      mul_exact(t, ax, ph, pl);
      c = ((ay - ph) - pl) / ax / (1.0 + t * t);
    }
    z = atan_core(t, c, &zl);
  }
  switch (m) {
  case 0: return zl == 0 ? z : z + zl;
  case 1: return zl == 0 ? -z : -(z + zl);
  default: {
    // pi - (z + zl) in double-double, rounded once.
    double h = pi - z;
    double e = ((pi - h) - z) + (pi_lo - zl);
    return m == 2 ? h + e : -(h + e);
  }
  }
}

extern "C" float atan2f(float y, float x) { return (float)atan2((double)y, (double)x); }
