// sinf, cosf, tanf and sincosf, computed in double: small multiples of
// pi/2 are subtracted directly, larger arguments reduced by rem_pio2f.
#include "math/common.h"
#include "math/cpu.h"
#include "math/trig.h"

namespace tarn::math {
namespace {

constexpr double inv_pio2 = 0x1.45f306dc9c883p-1;
constexpr double to_int = 0x1.8p52;
constexpr double pio2_1 = 0x1.921fb5p+0, pio2_1t = 1.5893254773528196e-08;
constexpr double pio4 = 0.7853981852531433;
constexpr double pio2_d[5] = {0, 1 * 0x1.921fb54442d18p+0, 2 * 0x1.921fb54442d18p+0,
                              3 * 0x1.921fb54442d18p+0, 4 * 0x1.921fb54442d18p+0};

constexpr double S1 = -0x15555554cbac77p-55, S2 = 0.008333329385889463, S3 = -0.00019839334836096632,
                 S4 = 2.718311493989822e-06;
constexpr double C0 = -0.499999997251031, C1 = 0.04166662332373906, C2 = -0.001388676377460993,
                 C3 = 2.439044879627741e-05;
constexpr double T0 = 0.3333313950307914, T1 = 0.13339200271297674, T2 = 0.05338123784456704,
                 T3 = 0.024528318116654728, T4 = 0.002974357433599673, T5 = 0.009465647849436732;

}  // namespace

double kernel_sinf(double x) {
  double z = x * x;
  double w = z * z;
  double r = S3 + z * S4;
  double s = z * x;
  return (x + s * (S1 + z * S2)) + s * w * r;
}

double kernel_cosf(double x) {
  double z = x * x;
  double w = z * z;
  double r = C2 + z * C3;
  return ((1.0 + z * C0) + w * C1) + (w * z) * r;
}

double kernel_tanf(double x, int odd) {
  double z = x * x;
  double r = T4 + z * T5;
  double t = T2 + z * T3;
  double w = z * z;
  double s = z * x;
  double u = T0 + z * T1;
  r = (x + s * u) + (s * w) * (t + w * r);
  return odd ? -1.0 / r : r;
}

int rem_pio2f(float x, double *y) {
  uint32_t u = asuint(x);
  uint32_t ix = u & 0x7fffffff;
  if (ix < 0x4dc90fdb) {  // |x| ~< 2^28 pi/2
    double fn = (double)x * inv_pio2 + to_int - to_int;
    int n = (int32_t)fn;
    *y = x - fn * pio2_1 - fn * pio2_1t;
    if (__builtin_expect(*y < -pio4, 0)) {
      n--;
      fn--;
      *y = x - fn * pio2_1 - fn * pio2_1t;
    } else if (__builtin_expect(*y > pio4, 0)) {
      n++;
      fn++;
      *y = x - fn * pio2_1 - fn * pio2_1t;
    }
    return n;
  }
  if (ix >= 0x7f800000) {
    *y = x - x;
    return 0;
  }
  int e0 = (int)(ix >> 23) - (0x7f + 23);
  double tx[1], ty[1];
  tx[0] = asfloat(ix - ((uint32_t)e0 << 23));
  int n = rem_pio2_large(tx, ty, e0, 1, 0);
  if (u >> 31) {
    *y = -ty[0];
    return -n;
  }
  *y = ty[0];
  return n;
}

}  // namespace tarn::math

using namespace tarn::math;

namespace {

inline float tiny_odd(float x, uint32_t ix) {
  if (ix < 0x00800000) force_eval(opaque(x) * x);  // subnormal: underflow
  else force_eval(opaque(x) + 0x1p120f);
  return x;
}

}  // namespace

namespace {

// |x| < 2^20: x - n pi/2 in double with pi/2 in two parts (n times the
// 33-bit high part is exact), no branches by quadrant; returns n.
inline int reduce_small(double x, double *y) {
  constexpr double pio2_hi = 0x1.921fb54400000p+0, pio2_lo = 0x1.0b4611a626331p-34;
  double t = x * inv_pio2 + to_int;
  double fn = t - to_int;
  *y = (x - fn * pio2_hi) - fn * pio2_lo;
  return (int)(uint32_t)asuint64(t);  // the low bits of t hold n
}

// sin (q = 0) or cos (q = 1) of x, given the quadrant n and y = x - n pi/2:
// one polynomial, its coefficients and form chosen by the parity of the
// quadrant without branches:
//   sin y = y + y z (S1 + S2 z + z^2 (S3 + S4 z)),
//   cos y = 1 + z (C0 + C1 z + z^2 (C2 + C3 z)),  z = y^2.
struct poly4 {
  double c0, c1, c2, c3;
};
constexpr poly4 sincos_poly[2] = {{S1, S2, S3, S4}, {C0, C1, C2, C3}};

// Per quadrant: sin or cos as b (1 + z p) with b = e y + o, the sign folded
// into e and o.
struct quadrant {
  double e, o;
};
constexpr quadrant quadrants[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

inline float select(int n, double y, int q) {
  n += q;
  const poly4 &c = sincos_poly[n & 1];
  const quadrant &k = quadrants[n & 3];
  double z = y * y;
  double p = (c.c0 + z * c.c1) + (z * z) * (c.c2 + z * c.c3);
  double b = y * k.e + k.o;
  return (float)(b + (b * z) * p);
}

}  // namespace

template <bool F> static inline __attribute__((always_inline)) float sinf_body(float x) {
  uint32_t ix = asuint(x) & 0x7fffffff;
  if (__builtin_expect(ix < 0x39800000, 0)) return tiny_odd(x, ix);  // |x| < 2^-12
  double y;
  int n;
  if (__builtin_expect(ix < 0x49800000, 1)) {  // |x| < 2^20
    n = reduce_small(x, &y);
  } else {
    if (ix >= 0x7f800000) return x - x;
    n = rem_pio2f(x, &y);
  }
  return select(n, y, 0);
}
TARN_FMA_DISPATCH(float, sinf, (float x), (x))

template <bool F> static inline __attribute__((always_inline)) float cosf_body(float x) {
  uint32_t ix = asuint(x) & 0x7fffffff;
  if (__builtin_expect(ix < 0x39800000, 0)) {
    force_eval(opaque(x) + 0x1p120f);
    return 1.0f;
  }
  double y;
  int n;
  if (__builtin_expect(ix < 0x49800000, 1)) {
    n = reduce_small(x, &y);
  } else {
    if (ix >= 0x7f800000) return x - x;
    n = rem_pio2f(x, &y);
  }
  return select(n, y, 1);
}
TARN_FMA_DISPATCH(float, cosf, (float x), (x))

extern "C" float tanf(float x) {
  uint32_t ix = asuint(x) & 0x7fffffff;
  int sign = asuint(x) >> 31;
  double xd = x;
  if (ix <= 0x3f490fda) {
    if (ix < 0x39800000) return tiny_odd(x, ix);
    return (float)kernel_tanf(xd, 0);
  }
  if (ix <= 0x407b53d1) {
    if (ix <= 0x4016cbe3) return (float)kernel_tanf(sign ? xd + pio2_d[1] : xd - pio2_d[1], 1);
    return (float)kernel_tanf(sign ? xd + pio2_d[2] : xd - pio2_d[2], 0);
  }
  if (ix <= 0x40e231d5) {
    if (ix <= 0x40afeddf) return (float)kernel_tanf(sign ? xd + pio2_d[3] : xd - pio2_d[3], 1);
    return (float)kernel_tanf(sign ? xd + pio2_d[4] : xd - pio2_d[4], 0);
  }
  if (ix >= 0x7f800000) return x - x;
  double y;
  int n = rem_pio2f(x, &y);
  return (float)kernel_tanf(y, n & 1);
}

extern "C" void sincosf(float x, float *s, float *c) {
  uint32_t ix = asuint(x) & 0x7fffffff;
  if (ix <= 0x3f490fda) {
    if (ix < 0x39800000) {
      *s = tiny_odd(x, ix);
      *c = 1.0f;
      return;
    }
    *s = (float)kernel_sinf(x);
    *c = (float)kernel_cosf(x);
    return;
  }
  if (ix >= 0x7f800000) {
    *s = *c = x - x;
    return;
  }
  double y;
  int n;
  if (ix < 0x49800000) n = reduce_small(x, &y);
  else n = rem_pio2f(x, &y);
  double sv = kernel_sinf(y), cv = kernel_cosf(y);
  switch (n & 3) {
  case 0: *s = (float)sv; *c = (float)cv; break;
  case 1: *s = (float)cv; *c = (float)-sv; break;
  case 2: *s = (float)-sv; *c = (float)-cv; break;
  default: *s = (float)-cv; *c = (float)sv; break;
  }
}
