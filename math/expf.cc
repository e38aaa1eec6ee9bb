// expf and exp2f: computed in double with a 32-entry table of 2^(i/32),
// rounded once to float.
#include "math/common.h"
#include "math/cpu.h"
#include "math/tables.h"

namespace {

using namespace tarn::math;

// Adding 1.5 * 2^52 rounds to an integer and leaves it in the low mantissa bits, for negative
// values too.
constexpr double shift = 0x1.8p52;
constexpr double inv_ln2_32 = 0x1.71547652b82fep+5;
constexpr double E0 = 0x1.c6af84b912394p-20, E1 = 0x1.ebfce50fac4f3p-13, E2 = 0x1.62e42ff0c52d6p-6;
// At 2^47 the last mantissa bit is worth 1/32, so exp2f needs no scaling of x.
constexpr double shift2 = 0x1.8p47;
// E0 to E2 divided through by powers of 32: here r is in whole units, there in 32nds.
constexpr double F0 = 0x1.c6af84b912394p-5, F1 = 0x1.ebfce50fac4f3p-3, F2 = 0x1.62e42ff0c52d6p-1;

inline uint32_t top12f(float x) { return asuint(x) >> 20; }

}  // namespace

// Forced inlining compiles the body under each wrapper's own target.
template <bool F> static inline __attribute__((always_inline)) float expf_body(float x) {
  double xd = x;
  uint32_t abstop = top12f(x) & 0x7ff;
  // One test catches large, infinite and NaN inputs; finite ones within the limits below continue.
  if (__builtin_expect(abstop >= top12f(88.0f), 0)) {
    if (asuint(x) == 0xff800000) return 0.0f;
    if (abstop >= top12f(__builtin_inff())) return x + x;
    if (x > 0x1.62e42ep6f) return math_oflowf(0);
    if (x < -0x1.9fe368p6f) return math_uflowf(0);
  }
  double z = inv_ln2_32 * xd;
  double kd = z + shift;
  uint64_t ki = asuint64(kd);
  kd -= shift;
  double r = z - kd;
  uint64_t t = expf_table[ki % 32];
  // With ki = 32q + i, this adds q to the exponent, but also i << 47, which the table entry must
  // offset.
  t += ki << (52 - 5);
  double s = asdouble(t);
  z = E0 * r + E1;
  double r2 = r * r;
  double y = E2 * r + 1;
  y = z * r2 + y;
  y = y * s;
  return (float)y;
}
TARN_FMA_DISPATCH(float, expf, (float x), (x))

template <bool F> static inline __attribute__((always_inline)) float exp2f_body(float x) {
  double xd = x;
  uint32_t abstop = top12f(x) & 0x7ff;
  if (__builtin_expect(abstop >= top12f(128.0f), 0)) {
    if (asuint(x) == 0xff800000) return 0.0f;
    if (abstop >= top12f(__builtin_inff())) return x + x;
    if (x > 0.0f) return math_oflowf(0);
    // 2^-150 is half the smallest subnormal; anything larger is rounded by the final cast.
    if (x <= -150.0f) return math_uflowf(0);
  }
  double kd = xd + shift2;
  uint64_t ki = asuint64(kd);
  kd -= shift2;
  double r = xd - kd;
  // For x = 1.5, ki ends in 48: entry 16, exponent 1, r = 0.
  uint64_t t = expf_table[ki % 32];
  t += ki << (52 - 5);
  double s = asdouble(t);
  double z = F0 * r + F1;
  double r2 = r * r;
  double y = F2 * r + 1;
  y = z * r2 + y;
  y = y * s;
  return (float)y;
}
TARN_FMA_DISPATCH(float, exp2f, (float x), (x))
