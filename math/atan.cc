// atan and atan2: reduction to |t| <= 7/16 by the identities around 1/2,
// 1, 3/2 and infinity, then an odd polynomial.
#include "math/common.h"
#include "math/cpu.h"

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

namespace {

// atan(ay/ax) for 0 < ay/ax < 2^64 (both finite, positive, scaled into the
// normal range) as hi + *lo.  The reduced argument is formed straight from
// ay and ax with one division, and its rounding error carried along.
template <bool F> inline __attribute__((always_inline)) double atan_ratio(double ay, double ax, double *lo) {
  int id;
  double nh, nl = 0.0, dh, dl = 0.0;
  if (16.0 * ay < 7.0 * ax) {  // t < 7/16: t itself
    id = -1;
    nh = ay;
    dh = ax;
  } else if (16.0 * ay < 11.0 * ax) {  // (2t - 1)/(2 + t)
    id = 0;
    nh = 2.0 * ay - ax;  // exact
    dh = 2.0 * ax + ay;
    dl = (2.0 * ax - dh) + ay;
  } else if (16.0 * ay < 19.0 * ax) {  // (t - 1)/(t + 1)
    id = 1;
    nh = ay - ax;  // exact
    dh = ax + ay;
    dl = ax > ay ? (ax - dh) + ay : (ay - dh) + ax;
  } else if (16.0 * ay < 39.0 * ax) {  // (t - 1.5)/(1 + 1.5t)
    id = 2;
    double ph = ax + 0.5 * ax, pl = (ax - ph) + 0.5 * ax;  // 1.5 ax
    nh = ay - ph;                                        // exact
    nl = -pl;
    double qh = ay + 0.5 * ay, ql = (ay - qh) + 0.5 * ay;  // 1.5 ay
    dh = ax + qh;
    dl = ((qh - dh) + ax) + ql;
  } else {  // -1/t
    id = 3;
    nh = -ax;
    dh = ay;
  }
  double inv = 1.0 / dh;
  double q = nh * inv;
  double ph, pl;
  if (F) {
    ph = q * dh;
    pl = __builtin_fma(q, dh, -ph);
  } else {
    mul_exact(q, dh, ph, pl);
  }
  double c = (((nh - ph) - pl) + nl - q * dl) * inv;
  double z = q * q;
  double w = z * z;
  double w2 = w * w;
  double p01 = A[0] + z * A[1], p23 = A[2] + z * A[3], p45 = A[4] + z * A[5], p67 = A[6] + z * A[7],
         p89 = A[8] + z * A[9];
  double q0 = p01 + w * p23, q1 = p45 + w * p67, q2 = p89 + w * A[10];
  double p = q0 + w2 * (q1 + w2 * q2);
  // atan(q + c) = atan(q) + c/(1 + q^2).
  double small = q * (z * p) + c * (1.0 - z);
  if (id < 0) {
    double hi = q + small;
    *lo = (q - hi) + small;
    return hi;
  }
  double hi = atan_hi[id] + q;
  double l = ((atan_hi[id] - hi) + q) + (small + atan_lo[id]);
  double r = hi + l;
  *lo = (hi - r) + l;
  return r;
}

template <bool F> inline __attribute__((always_inline)) double atan2_body(double y, double x) {
  uint64_t ux = asuint64(x), uy = asuint64(y);
  int m = (int)((uy >> 63) | ((ux >> 62) & 2));  // 2*sign(x) + sign(y)
  uint32_t ix = (uint32_t)(ux >> 32) & 0x7fffffff, iy = (uint32_t)(uy >> 32) & 0x7fffffff;
  uint32_t ex = ix >> 20, ey = iy >> 20;
  double z, zl;
  // Fast path: both finite, nonzero, and |y/x| within 2^-60 .. 2^60.
  if (__builtin_expect(ex - 1 < 0x7fe - 1 && ey - 1 < 0x7fe - 1 && ex - ey + 60 < 120, 1)) {
    double ay = __builtin_fabs(y), ax = __builtin_fabs(x);
    // Keep 39 ax and 16 ay finite and the products normal.
    if (ex > 0x3ff + 900 || ey > 0x3ff + 900) {
      ay *= 0x1p-200;
      ax *= 0x1p-200;
    } else if (ex < 0x3ff - 900 || ey < 0x3ff - 900) {
      ay *= 0x1p200;
      ax *= 0x1p200;
    }
    z = atan_ratio<F>(ay, ax, &zl);
  } else {
    if (is_nan(x) || is_nan(y)) return x + y;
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
    if (iy == 0x7ff00000 || ey > ex + 60) return m & 1 ? -pio2 - opaque(pi_lo / 2) : pio2 + opaque(pi_lo / 2);
    // |y/x| < 2^-60 (or subnormal operands): atan(t) = t to double precision
    // after the 2^-60 cut, else the general path with scaled operands.
    double ay = __builtin_fabs(y), ax = __builtin_fabs(x);
    if (ex > ey + 60) {
      if (m & 2) {
        z = 0.0;
        zl = 0.0;
      } else {
        double t = ay / ax;  // may underflow, as the result does
        return m & 1 ? -t : t;
      }
    } else {
      // Subnormal operands with a moderate ratio: scale both up.
      ay *= 0x1p200;
      ax *= 0x1p200;
      z = atan_ratio<F>(ay, ax, &zl);
    }
  }
  switch (m) {
  case 0: return z + zl;
  case 1: return -(z + zl);
  default: {
    // pi - (z + zl) in double-double, rounded once.
    double h = pi - z;
    double e = ((pi - h) - z) + (pi_lo - zl);
    return m == 2 ? h + e : -(h + e);
  }
  }
}

}  // namespace

TARN_FMA_DISPATCH(double, atan2, (double y, double x), (y, x))

extern "C" float atan2f(float y, float x) { return (float)atan2((double)y, (double)x); }
