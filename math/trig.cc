// sin, cos, tan and sincos in double: reduction by multiples of pi/2 (three
// steps for medium arguments, the multi-precision reduction beyond), then
// polynomial kernels on [-pi/4, pi/4].
#include "math/common.h"
#include "math/cpu.h"
#include "math/trig.h"

namespace tarn::math {
namespace {

// Each entry point compares the high word of |x| with that of pi/4: small arguments go straight to
// a kernel with a zero tail, infinity and NaN leave as NaN, and the rest pass through
// rem_pio2_inline. The reduction gives a quadrant count n and a remainder in two doubles, y[0]
// plus the tail y[1]. The low two bits of n then choose kernel and sign; tan needs only the lowest
// bit.
constexpr double pio2_1 = 0x1.921fb54400000p+0, pio2_1t = 0x1.0b4611a626331p-34;
// The leading parts have at most 33 significant bits, so their product with an n of up to 2^20 is
// exact in 53. Each constant ending in t is the rest of pi/2 after the parts before it.
constexpr double pio2_2 = 0x1.0b4611a600000p-34, pio2_2t = 0x1.3198a2e037073p-69;
constexpr double pio2_3 = 0x1.3198a2e000000p-69, pio2_3t = 0x1.b839a252049c1p-104;
constexpr double inv_pio2 = 0x1.45f306dc9c883p-1;
// Adding 1.5 * 2^52 leaves no room for fraction bits, so the sum rounds to an integer in the
// current mode; subtracting it again gives that integer. For x = 4, 2.546 becomes 3.
constexpr double to_int = 0x1.8p52;
constexpr double pio4 = 0x1.921fb54442d18p-1;

constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                 S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                 S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                 C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                 C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
constexpr double T[13] = {
    3.33333333333334091986e-01, 1.33333333333201242699e-01, 5.39682539762260521377e-02,
    2.18694882948595424599e-02, 8.86323982359930005737e-03, 3.59207910759131235356e-03,
    1.45620945432529025516e-03, 5.88041240820264096874e-04, 2.46463134818469906812e-04,
    7.81794442939557092300e-05, 7.14072491382608190305e-05, -1.85586374855275456654e-05,
    2.59073051863633712884e-05,
};
constexpr double pio4_lo = 3.06161699786838301793e-17;

inline int medium(double x, uint32_t ix, double *y) {
  double fn = x * inv_pio2 + to_int - to_int;
  int n = (int32_t)fn;
  double r = x - fn * pio2_1;
  double w = fn * pio2_1t;
  y[0] = r - w;
  // Keep |y| <= pi/4 also when the rounding mode is not to nearest.
  if (__builtin_expect(y[0] < -pio4, 0)) {
    // Rounding upward, x = 2 turns 1.27 into n = 2 and y = -1.14; stepping back to n = 1 gives y =
    // 0.43.
    n--;
    fn--;
    r = x - fn * pio2_1;
    w = fn * pio2_1t;
  } else if (__builtin_expect(y[0] > pio4, 0)) {
    n++;
    fn++;
    r = x - fn * pio2_1;
    w = fn * pio2_1t;
  }
  y[0] = r - w;
  int ex = (int)(ix >> 20);
  int ey = (int)(high_word(y[0]) >> 20 & 0x7ff);
  // The drop in exponent from x to y[0] counts the bits lost to cancellation. The double nearest
  // pi/2 loses 54, so it needs both the second step and the third.
  if (ex - ey > 16) {
    // Second step: 33 more bits of pi/2.
    double t = r;
    w = fn * pio2_2;
    r = t - w;
    w = fn * pio2_2t - ((t - r) - w);
    y[0] = r - w;
    ey = (int)(high_word(y[0]) >> 20 & 0x7ff);
    if (ex - ey > 49) {
      t = r;
      w = fn * pio2_3;
      r = t - w;
      w = fn * pio2_3t - ((t - r) - w);
      y[0] = r - w;
    }
  }
  y[1] = (r - y[0]) - w;
  return n;
}

}  // namespace

// n is the whole count on the medium path but only its value mod 8 on the large one, so callers
// may use just its low bits.
static inline __attribute__((always_inline)) int rem_pio2_inline(double x, double *y) {
  uint64_t u = asuint64(x);
  int sign = (int)(u >> 63);
  uint32_t ix = (uint32_t)(u >> 32) & 0x7fffffff;
  // Up to 2^20 pi/2 one path (no branches by magnitude to mispredict);
  // its second and third steps run only when cancellation needs them.
  if (ix < 0x413921fb) return medium(x, ix, y);
  if (ix >= 0x7ff00000) {
    y[0] = y[1] = x - x;
    return 0;
  }
  // Large: |x| as three 24-bit chunks scaled to [2^23, 2^24).
  double tx[3], ty[2];
  // The exponent is replaced by 23 and the sign dropped, so the integer part of z is the top 24
  // bits of the significand.
  double z = asdouble((u & (~0ULL >> 12)) | (uint64_t)(0x3ff + 23) << 52);
  int i;
  for (i = 0; i < 2; i++) {
    tx[i] = (double)(int32_t)z;
    z = (z - tx[i]) * 0x1p24;
  }
  // 53 = 24 + 24 + 5, so what is left is already an integer.
  tx[i] = z;
  while (i >= 1 && tx[i] == 0.0) i--;
  int n = rem_pio2_large(tx, ty, (int)(ix >> 20) - (0x3ff + 23), i + 1, 1);
  // -n still selects the right quadrant under & 3: n = 1 becomes 3.
  if (sign) {
    y[0] = -ty[0];
    y[1] = -ty[1];
    return -n;
  }
  y[0] = ty[0];
  y[1] = ty[1];
  return n;
}

static inline __attribute__((always_inline)) double sin_kernel(double x, double y, int iy) {
  double z = x * x;
  double w = z * z;
  double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
  double v = z * x;
  if (iy == 0) return x + v * (S1 + z * r);
  // The tail enters as y * (1 - z/2), the first terms of y * cos(x).
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

static inline __attribute__((always_inline)) double cos_kernel(double x, double y) {
  double z = x * x;
  double w = z * z;
  double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  double hz = 0.5 * z;
  w = 1.0 - hz;
  // (1 - w) - hz restores the bits lost in rounding 1 - hz; -x * y is the tail's effect on the
  // cosine.
  return w + (((1.0 - w) - hz) + (z * r - x * y));
}

static inline __attribute__((always_inline)) double tan_kernel(double x, double y, int odd) {
  uint32_t hx = high_word(x);
  bool big = (hx & 0x7fffffff) >= 0x3fe59428;  // |x| >= 0.6744
  int sign = 0;
  if (big) {
    if (hx >> 31) {
      x = -x;
      y = -y;
      sign = 1;
    }
    // Folding to pi/4 - |x| keeps the polynomial's argument small. The tail is absorbed here, so y
    // becomes 0.
    x = (pio4 - x) + (pio4_lo - y);
    y = 0.0;
  }
  double z = x * x;
  double w = z * z;
  double r = T[1] + w * (T[3] + w * (T[5] + w * (T[7] + w * (T[9] + w * T[11]))));
  double v = z * (T[2] + w * (T[4] + w * (T[6] + w * (T[8] + w * (T[10] + w * T[12])))));
  double s = z * x;
  r = y + z * (s * (r + v) + y) + s * T[0];
  w = x + r;
  if (big) {
    double sv = 1 - 2 * odd;
    // Algebraically this is (1 - w)/(1 + w) for even n and -(1 + w)/(1 - w) for odd n, where w is
    // the tangent of the folded x.
    double t = sv - 2.0 * (x + (r - w * w / (w + sv)));
    return sign ? -t : t;
  }
  if (!odd) return w;
  // -1/(x + r) with the division made accurate.
  double w0 = with_low_word(w, 0);
  // w0 + v stands for x + r, and w0 and a0 are short enough for a0 * w0 to be exact. The return
  // line multiplies the residual of a0 by a and adds it as a correction.
  v = r - (w0 - x);
  double a = -1.0 / w;
  double a0 = with_low_word(a, 0);
  return a0 + a * (1.0 + a0 * w0 + a0 * v);
}

int rem_pio2(double x, double *y) { return rem_pio2_inline(x, y); }
double kernel_sin(double x, double y, int iy) { return sin_kernel(x, y, iy); }
double kernel_cos(double x, double y) { return cos_kernel(x, y); }
double kernel_tan(double x, double y, int odd) { return tan_kernel(x, y, odd); }

}  // namespace tarn::math

using namespace tarn::math;

template <bool F> static inline __attribute__((always_inline)) double sin_body(double x) {
  uint32_t ix = high_word(x) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {
    if (ix < 0x3e500000) {  // |x| < 2^-26
      if (ix < 0x00100000) force_eval(opaque(x) * x);  // subnormal: underflow
      else force_eval(opaque(x) + 0x1p120);             // inexact
      return x;
    }
    return sin_kernel(x, 0.0, 0);
  }
  if (ix >= 0x7ff00000) return x - x;
  double y[2];
  int n = rem_pio2_inline(x, y);
  // For x = 4, n = 3 and y is about -0.712, so the result is -cos(-0.712) = -0.757.
  switch (n & 3) {
  case 0: return sin_kernel(y[0], y[1], 1);
  case 1: return cos_kernel(y[0], y[1]);
  case 2: return -sin_kernel(y[0], y[1], 1);
  default: return -cos_kernel(y[0], y[1]);
  }
}
TARN_FMA_DISPATCH(double, sin, (double x), (x))

template <bool F> static inline __attribute__((always_inline)) double cos_body(double x) {
  uint32_t ix = high_word(x) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {
    // Below this bound x * x / 2 is under 2^-54, half the spacing of doubles just below 1.
    if (ix < 0x3e46a09e) {  // |x| < 2^-27 sqrt(2)
      force_eval(opaque(x) + 0x1p120);
      return 1.0;
    }
    return cos_kernel(x, 0.0);
  }
  if (ix >= 0x7ff00000) return x - x;
  double y[2];
  int n = rem_pio2_inline(x, y);
  switch (n & 3) {
  case 0: return cos_kernel(y[0], y[1]);
  case 1: return -sin_kernel(y[0], y[1], 1);
  case 2: return -cos_kernel(y[0], y[1]);
  default: return sin_kernel(y[0], y[1], 1);
  }
}
TARN_FMA_DISPATCH(double, cos, (double x), (x))

template <bool F> static inline __attribute__((always_inline)) double tan_body(double x) {
  uint32_t ix = high_word(x) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {
    if (ix < 0x3e400000) {  // |x| < 2^-27
      if (ix < 0x00100000) force_eval(opaque(x) * x);
      else force_eval(opaque(x) + 0x1p120);
      return x;
    }
    return tan_kernel(x, 0.0, 0);
  }
  if (ix >= 0x7ff00000) return x - x;
  double y[2];
  int n = rem_pio2_inline(x, y);
  // tan has period pi, so only the parity of n matters; odd n gives -1/tan(y).
  return tan_kernel(y[0], y[1], n & 1);
}
TARN_FMA_DISPATCH(double, tan, (double x), (x))

extern "C" void sincos(double x, double *s, double *c) {
  uint32_t ix = high_word(x) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {
    // The cosine's bound is smaller than the one in sin_body, so both shortcuts hold below it.
    if (ix < 0x3e46a09e) {
      if (ix < 0x00100000) force_eval(opaque(x) * x);
      else force_eval(opaque(x) + 0x1p120);
      *s = x;
      *c = 1.0;
      return;
    }
    *s = sin_kernel(x, 0.0, 0);
    *c = cos_kernel(x, 0.0);
    return;
  }
  if (ix >= 0x7ff00000) {
    *s = *c = x - x;
    return;
  }
  double y[2];
  int n = rem_pio2_inline(x, y);
  double sv = sin_kernel(y[0], y[1], 1), cv = cos_kernel(y[0], y[1]);
  switch (n & 3) {
  case 0: *s = sv; *c = cv; break;
  case 1: *s = cv; *c = -sv; break;
  case 2: *s = -sv; *c = -cv; break;
  default: *s = -cv; *c = sv; break;
  }
}
