// powf: log2(x) in double from the 16-row table, times y, then 2^result
// from the 32-entry table; one rounding to float at the end.
#include "math/common.h"
#include "math/cpu.h"
#include "math/tables.h"

namespace {

using namespace tarn::math;

// Raises a float to a float power with the main path worked in double. powf_body deals with
// special operands and passes positive bits to log2_inline, multiplies the logarithm by y, and
// lets exp2_inline build the power with the sign added to its exponent bits. A finite y of extreme
// size needs no test of its own, since the range check on the product covers it.
constexpr uint32_t OFF = 0x3f330000;
constexpr double A0 = 0x1.27616c9496e0bp-2, A1 = -0x1.71969a075c67ap-2, A2 = 0x1.ec70a6ca7baddp-2,
                 A3 = -0x1.7154748bef6c8p-1, A4 = 0x1.71547652ab82bp+0;
// Doubles of this size are 1/32 apart, so adding shift rounds to a 32nd and leaves the count of
// 32nds in the low bits: 1.5 gives 48, hence table row 16 and one doubling.
constexpr double shift = 0x1.8p47;
constexpr double F0 = 0x1.c6af84b912394p-5, F1 = 0x1.ebfce50fac4f3p-3, F2 = 0x1.62e42ff0c52d6p-1;
constexpr uint32_t sign_bias_flag = 1 << (5 + 11);

inline double log2_inline(uint32_t ix) {
  uint32_t tmp = ix - OFF;
  int i = (tmp >> 19) % 16;
  int k = (int32_t)tmp >> 23;
  uint32_t iz = ix - (tmp & 0xff800000u);
  double invc = log2f_table[i].invc, logc = log2f_table[i].logc;
  double z = (double)asfloat(iz);
  double r = z * invc - 1;
  double y0 = logc + (double)k;
  double r2 = r * r;
  double y = A0 * r + A1;
  double p = A2 * r + A3;
  double r4 = r2 * r2;
  double q = A4 * r + y0;
  q = p * r2 + q;
  return y * r4 + q;
}

inline float exp2_inline(double xd, uint32_t sign_bias) {
  double kd = xd + shift;
  uint64_t ki = asuint64(kd);
  kd -= shift;
  double r = xd - kd;
  uint64_t t = expf_table[ki % 32];
  uint64_t ski = ki + sign_bias;
  t += ski << (52 - 5);
  double s = asdouble(t);
  double z = F0 * r + F1;
  double r2 = r * r;
  double y = F2 * r + 1;
  y = z * r2 + y;
  y = y * s;
  return (float)y;
}

inline int checkint(uint32_t iy) {
  int e = iy >> 23 & 0xff;
  if (e < 0x7f) return 0;
  if (e > 0x7f + 23) return 2;
  if (iy & ((1u << (0x7f + 23 - e)) - 1)) return 0;
  // For e = 0x7f the tested bit is the lowest exponent bit, which is set, so 1.0 counts as odd.
  if (iy & (1u << (0x7f + 23 - e))) return 1;
  return 2;
}

inline bool zeroinfnan(uint32_t ix) { return 2 * ix - 1 >= 2u * 0x7f800000 - 1; }

}  // namespace

template <bool F> static inline __attribute__((always_inline)) float powf_body(float x, float y) {
  uint32_t sign_bias = 0;
  uint32_t ix = asuint(x), iy = asuint(y);
  if (__builtin_expect(ix - 0x00800000 >= 0x7f800000 - 0x00800000 || zeroinfnan(iy), 0)) {
    if (__builtin_expect(zeroinfnan(iy), 0)) {
      if (2 * iy == 0) return 1.0f;
      if (ix == 0x3f800000) return 1.0f;
      if (2 * ix > 2u * 0x7f800000 || 2 * iy > 2u * 0x7f800000) return x + y;
      if (2 * ix == 2 * 0x3f800000) return 1.0f;
      if ((2 * ix < 2 * 0x3f800000) == !(iy & 0x80000000)) return 0.0f;
      return y * y;
    }
    if (zeroinfnan(ix)) {
      float x2 = x * x;
      if (ix & 0x80000000 && checkint(iy) == 1) x2 = -x2;
      return iy & 0x80000000 ? opaque(1.0f) / x2 : x2;
    }
    if (ix & 0x80000000) {
      int yint = checkint(iy);
      if (yint == 0) return math_invalidf(x);
      if (yint == 1) sign_bias = sign_bias_flag;
      ix &= 0x7fffffff;
    }
    if (ix < 0x00800000) {
      ix = asuint(x * 0x1p23f);
      ix &= 0x7fffffff;
      ix -= 23 << 23;
    }
  }
  double logx = log2_inline(ix);
  double ylogx = y * logx;
  // With the sign bit masked off, this is true for |ylogx| >= 126.
  if (__builtin_expect((asuint64(ylogx) >> 47 & 0xffff) >= asuint64(126.0) >> 47, 0)) {
    if (ylogx > 0x1.fffffffd1d571p+6) return math_oflowf(sign_bias);
    // 2^-150 is half the smallest subnormal float, so from there down the result rounds to zero in
    // the nearest mode; between -150 and -126 the cast in exp2_inline yields the subnormal.
    if (ylogx <= -150.0) return math_uflowf(sign_bias);
  }
  return exp2_inline(ylogx, sign_bias);
}
TARN_FMA_DISPATCH(float, powf, (float x, float y), (x, y))
