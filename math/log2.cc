// Base-2 logarithm: the shape of log with a 64-row table, the reduced
// argument multiplied by 1/ln2 in double-double.
#include "math/common.h"
#include "math/cpu.h"
#include "math/tables.h"

namespace {

using namespace tarn::math;

// The high part has 32 significant bits and rhi below at most 21, so rhi * inv_ln2_hi is exact and
// rounding enters only through the low products.
constexpr double inv_ln2_hi = 0x1.7154765200000p+0, inv_ln2_lo = 0x1.705fc2eefa200p-33;
// log2(1+r) - r/ln2 = r^2 (A0 + A1 r + ... + A5 r^5) for |r| < 0x1.02p-7
// (minimax, tools/math-fit.c target log2-main).
constexpr double A0 = -0x1.71547652b832ap-1, A1 = 0x1.ec709dc39f7e5p-2, A2 = -0x1.71547647e1448p-2,
                 A3 = 0x1.2776c5bbfca67p-2, A4 = -0x1.ec7b193e996b2p-3, A5 = 0x1.a5d7684114182p-3;
// The same near 1 (target log2-near1).
constexpr double B0 = -0x1.71547652b82fep-1, B1 = 0x1.ec709dc3a03f2p-2, B2 = -0x1.71547652b6deep-2,
                 B3 = 0x1.2776c50f0930ep-2, B4 = -0x1.ec709de319a6p-3, B5 = 0x1.a61761d9e10afp-3,
                 B6 = -0x1.7153de03e15dbp-3, B7 = 0x1.484d0f2d779cap-3, B8 = -0x1.28b847593e2c4p-3,
                 B9 = 0x1.0b5fcbf3c5a5cp-3;
// Bits of 0.6875, the lower end of the interval that z is reduced to; its upper end is 1.375.
constexpr uint64_t OFF = 0x3fe6000000000000ULL;

}  // namespace

template <bool F> static inline __attribute__((always_inline)) double log2_body(double x) {
  uint64_t ix = asuint64(x);
  uint32_t top = (uint32_t)(ix >> 48);
  // The window around 1 runs from about 0.958 to 1.044. Inside it k + logc would nearly cancel the
  // rest, so the logarithm is built from r = x - 1 alone.
  constexpr uint64_t LO = __builtin_bit_cast(uint64_t, 0x1.ea4afp-1);
  constexpr uint64_t HI = __builtin_bit_cast(uint64_t, 0x1.0b559p0);
  if (__builtin_expect(ix - LO < HI - LO, 0)) {
    if (ix == 0x3ff0000000000000ULL) return 0;
    double r = x - 1.0;
    // Clears the low 32 bits of r; rlo is then the exact remainder.
    double rhi = asdouble(asuint64(r) & (~0ULL << 32));
    double rlo = r - rhi;
    double hi = rhi * inv_ln2_hi;
    double lo = rlo * inv_ln2_hi + r * inv_ln2_lo;
    double r2 = r * r;
    double r4 = r2 * r2;
    double p = r2 * (B0 + r * B1);
    double y = hi + p;
    // hi - y + p is the rounding error of hi + p, carried into lo before the higher terms are
    // added.
    lo += hi - y + p;
    lo += r4 * (B2 + r * B3 + r2 * (B4 + r * B5) + r4 * (B6 + r * B7 + r2 * (B8 + r * B9)));
    return y + lo;
  }
  // Values below 0x0010 wrap around, so this single test also catches zeros and subnormals besides
  // negatives, infinities and NaNs.
  if (__builtin_expect(top - 0x0010 >= 0x7ff0 - 0x0010, 0)) {
    if (ix * 2 == 0) return math_divzero(1);
    if (ix == 0x7ff0000000000000ULL) return x;
    if ((top & 0x8000) || (top & 0x7ff0) == 0x7ff0) return math_invalid(x);
    // Subnormals are normalised by 2^52, and the exponent field is then lowered by 52 so that k
    // comes out right.
    ix = asuint64(x * 0x1p52);
    ix -= 52ULL << 52;
  }
  uint64_t tmp = ix - OFF;
  // Six bits below the exponent choose the row. For x = 3: i = 8, k = 2 and z = 0.75, so the
  // result is 2 + log2(0.75) = 1.585.
  int i = (int)((tmp >> (52 - 6)) % 64);
  int64_t k = (int64_t)tmp >> 52;
  uint64_t iz = ix - (tmp & 0xfffULL << 52);
  double invc = log2_table[i].invc, logc = log2_table[i].logc;
  double z = asdouble(iz);
  double kd = (double)k;
  // With FMA, z * invc - 1 is rounded once. Otherwise the table centre is subtracted in two pieces
  // before the multiplication.
  double r = F ? __builtin_fma(z, invc, -1.0) : (z - log2_table2[i].chi - log2_table2[i].clo) * invc;
  double rhi = asdouble(asuint64(r) & (~0ULL << 32));
  double rlo = r - rhi;
  double t1 = rhi * inv_ln2_hi;
  double t2 = rlo * inv_ln2_hi + r * inv_ln2_lo;
  // k enters directly, with no constant to multiply, because log2(2^k) is k itself.
  double t3 = kd + logc;
  double hi = t3 + t1;
  // Collects the rounding error of t3 + t1 together with the low product t2.
  double lo = t3 - hi + t1 + t2;
  double r2 = r * r;
  double r4 = r2 * r2;
  double p = A0 + r * A1 + r2 * (A2 + r * A3) + r4 * (A4 + r * A5);
  return lo + r2 * p + hi;
}
TARN_FMA_DISPATCH(double, log2, (double x), (x))
