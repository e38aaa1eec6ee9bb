// Natural logarithm: x = 2^k z, z near a table centre c, log(x) =
// k ln2 + log(c) + log1p(z/c - 1), with a separate polynomial near 1.
#include "math/common.h"
#include "math/cpu.h"
#include "math/tables.h"

namespace {

using namespace tarn::math;

// The low 11 bits of ln2_hi are zero, so kd * ln2_hi is exact for every exponent k a double can
// have.
constexpr double ln2_hi = 0x1.62e42fefa3800p-1, ln2_lo = 0x1.ef35793c76730p-45;
constexpr double A0 = -0x1.0000000000001p-1, A1 = 0x1.555555551305bp-2, A2 = -0x1.fffffffeb4590p-3,
                 A3 = 0x1.999b324f10111p-3, A4 = -0x1.55575e506c89fp-3;
constexpr double B0 = -0x1p-1, B1 = 0x1.5555555555577p-2, B2 = -0x1.ffffffffffdcbp-3,
                 B3 = 0x1.999999995dd0cp-3, B4 = -0x1.55555556745a7p-3, B5 = 0x1.24924a344de30p-3,
                 B6 = -0x1.fffffa4423d65p-4, B7 = 0x1.c7184282ad6cap-4, B8 = -0x1.999eb43b068ffp-4,
                 B9 = 0x1.78182f7afd085p-4, B10 = -0x1.5521375d145cdp-4;
// The bit pattern of 0.6875. Subtracting it before extracting k places z in [0.6875, 1.375), so
// that 1 lies inside the interval and k is 0 around it.
constexpr uint64_t OFF = 0x3fe6000000000000ULL;

}  // namespace

template <bool F> static inline __attribute__((always_inline)) double log_body(double x) {
  uint64_t ix = asuint64(x);
  uint32_t top = (uint32_t)(ix >> 48);
  constexpr uint64_t LO = 0x3fee000000000000ULL;  // 1 - 0x1p-4
  constexpr uint64_t HI = 0x3ff1090000000000ULL;  // 1 + 0x1.09p-4
  // One unsigned comparison tests both bounds, as values below LO wrap to huge ones. Near 1 the
  // general path would cancel k ln2 against log(c).
  if (__builtin_expect(ix - LO < HI - LO, 0)) {
    if (ix == 0x3ff0000000000000ULL) return 0;
    double r = x - 1.0;
    double r2 = r * r;
    double r3 = r * r2;
    double y = r3 * (B1 + r * B2 + r2 * B3 +
                     r3 * (B4 + r * B5 + r2 * B6 + r3 * (B7 + r * B8 + r2 * B9 + r3 * B10)));
    // Split r so that r*r*B0 is formed exactly enough.
    double w = r * 0x1p27;
    // Adding and subtracting w rounds r to its leading bits, which makes rhi * rhi exact.
    double rhi = r + w - w;
    double rlo = r - rhi;
    w = rhi * rhi * B0;
    double hi = r + w;
    double lo = r - hi + w;
    // Adds what rhi^2 left out of r^2, since r^2 - rhi^2 = rlo * (rhi + r).
    lo += B0 * rlo * (rhi + r);
    y += lo;
    y += hi;
    return y;
  }
  // The unsigned wrap gathers zeros, subnormals, negatives, infinities and NaNs into one rare
  // branch.
  if (__builtin_expect(top - 0x0010 >= 0x7ff0 - 0x0010, 0)) {
    if (ix * 2 == 0) return math_divzero(1);
    if (ix == 0x7ff0000000000000ULL) return x;
    if ((top & 0x8000) || (top & 0x7ff0) == 0x7ff0) return math_invalid(x);
    ix = asuint64(x * 0x1p52);
    // Takes the scaling by 2^52 back out of the exponent field. The field may wrap below zero,
    // which the signed shift for k accepts.
    ix -= 52ULL << 52;
  }
  uint64_t tmp = ix - OFF;
  int i = (int)((tmp >> (52 - 7)) % 128);
  // The arithmetic shift yields negative k as well. For x = 3, tmp starts 0x0022, so i = 16, k = 2
  // and z = 0.75.
  int64_t k = (int64_t)tmp >> 52;
  uint64_t iz = ix - (tmp & 0xfffULL << 52);
  double invc = log_table[i].invc, logc = log_table[i].logc;
  double z = asdouble(iz);
  // r = z/c - 1: one fused operation, or exactly enough through c = chi + clo.
  double r = F ? __builtin_fma(z, invc, -1.0) : (z - log_table2[i].chi - log_table2[i].clo) * invc;
  double kd = (double)k;
  double w = kd * ln2_hi + logc;
  double hi = w + r;
  // w - hi + r recovers the rounding error of w + r. The order of operations matters and must not
  // be rearranged.
  double lo = w - hi + r + kd * ln2_lo;
  double r2 = r * r;
  return lo + r2 * A0 + r * r2 * (A1 + r * A2 + r2 * (A3 + r * A4)) + hi;
}
TARN_FMA_DISPATCH(double, log, (double x), (x))
