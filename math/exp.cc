// exp and exp2: x = k/N + r (N = 128), 2^(k/N) from exp_table, a short
// polynomial for the rest.
#include "math/common.h"
#include "math/tables.h"

namespace tarn::math {
namespace {

constexpr int N = 128;
constexpr double inv_ln2_n = 0x1.71547652b82fep+7;
constexpr double shift = 0x1.8p52;
constexpr double neg_ln2_hi_n = -0x1.62e42fefa0000p-8;
constexpr double neg_ln2_lo_n = -0x1.cf79abc9e3b3ap-47;
constexpr double C2 = 0x1.ffffffffffdbdp-2, C3 = 0x1.555555555543cp-3, C4 = 0x1.55555cf172b91p-5,
                 C5 = 0x1.1111167a4d017p-7;
constexpr double shift2 = 0x1.8p45;
constexpr double E1 = 0x1.62e42fefa39efp-1, E2 = 0x1.ebfbdff82c424p-3, E3 = 0x1.c6b08d70cf4b5p-5,
                 E4 = 0x1.3b2abd24650ccp-7, E5 = 0x1.5d7e09b4e3a84p-10;

// Results whose scale would leave the normal range: build the scale with a
// safe exponent and adjust by an exact power of two at the end.
inline double negative_scale(double tmp, uint64_t sbits) {
  sbits += 1022ULL << 52;
  double scale = asdouble(sbits);
  double y = scale + scale * tmp;
  if (y < 1.0) {
    // The result is subnormal: round once, in the subnormal position.
    double lo = scale - y + scale * tmp;
    double hi = 1.0 + y;
    lo = 1.0 - hi + y + lo;
    y = (hi + lo) - 1.0;
    if (y == 0) y = 0;  // +0, also in the downward rounding mode
    if (tmp != 0) force_eval(opaque(0x1p-1022) * 0x1p-1022);  // inexact: underflow
  }
  return 0x1p-1022 * y;
}

inline double exp_special(double tmp, uint64_t sbits, uint64_t ki) {
  if ((ki & 0x80000000) == 0) {
    sbits -= 1009ULL << 52;
    double scale = asdouble(sbits);
    return 0x1p1009 * (scale + scale * tmp);
  }
  return negative_scale(tmp, sbits);
}

inline double exp2_special(double tmp, uint64_t sbits, uint64_t ki) {
  if ((ki & 0x80000000) == 0) {
    sbits -= 1ULL << 52;
    double scale = asdouble(sbits);
    return 2 * (scale + scale * tmp);
  }
  return negative_scale(tmp, sbits);
}

}  // namespace

// exp with an extra low part xtail added to the reduced argument; shared
// with the other exponential users (sinh, cosh, tgamma).
double exp_inline(double x, double xtail);

double exp_inline(double x, double xtail) {
  uint32_t abstop = top12(x) & 0x7ff;
  if (abstop - 969 >= 63) {
    if ((int32_t)(abstop - 969) < 0) return 1.0 + x;
    if (abstop >= 1033) {
      if (asuint64(x) == asuint64(-__builtin_inf())) return 0.0;
      if (abstop >= 0x7ff) return 1.0 + x;
      return asuint64(x) >> 63 ? math_uflow(0) : math_oflow(0);
    }
    abstop = 0;
  }
  double kd = x * inv_ln2_n + shift;
  uint64_t ki = asuint64(kd);
  kd -= shift;
  double r = x + kd * neg_ln2_hi_n + kd * neg_ln2_lo_n + xtail;
  uint32_t i = ki % N;
  uint64_t top = ki << (52 - 7);
  double tail = exp_table[i].tail;
  uint64_t sbits = exp_table[i].bits + top;
  double r2 = r * r;
  double tmp = tail + r + r2 * (C2 + r * C3) + r2 * r2 * (C4 + r * C5);
  if (__builtin_expect(abstop == 0, 0)) return exp_special(tmp, sbits, ki);
  double scale = asdouble(sbits);
  return scale + scale * tmp;
}

// e^x = hi + lo (lo small) for |x| < 708, used where exp feeds a
// cancellation (sinh, cosh, tanh).
void exp_dd(double x, double &hi, double &lo);

void exp_dd(double x, double &hi, double &lo) {
  double kd = x * inv_ln2_n + shift;
  uint64_t ki = asuint64(kd);
  kd -= shift;
  double r = x + kd * neg_ln2_hi_n + kd * neg_ln2_lo_n;
  uint32_t i = ki % N;
  uint64_t top = ki << (52 - 7);
  double tail = exp_table[i].tail;
  uint64_t sbits = exp_table[i].bits + top;
  double r2 = r * r;
  // The reduced argument's own rounding error: r is x - kd ln2/N to about
  // 2^-106 relative only in its high part; fold the product error in.
  double tmp = tail + r + r2 * (C2 + r * C3) + r2 * r2 * (C4 + r * C5);
  hi = asdouble(sbits);
  lo = hi * tmp;
}

}  // namespace tarn::math

using namespace tarn::math;

extern "C" double exp(double x) { return exp_inline(x, 0.0); }

extern "C" double exp2(double x) {
  uint32_t abstop = top12(x) & 0x7ff;
  if (abstop - 969 >= 63) {
    if ((int32_t)(abstop - 969) < 0) return 1.0 + x;
    if (abstop >= 1033) {
      if (asuint64(x) == asuint64(-__builtin_inf())) return 0.0;
      if (abstop >= 0x7ff) return 1.0 + x;
      if (!(asuint64(x) >> 63)) return math_oflow(0);
      if (asuint64(x) >= asuint64(-1075.0)) return math_uflow(0);
    }
    if (2 * asuint64(x) > 2 * asuint64(928.0)) abstop = 0;
  }
  double kd = x + shift2;
  uint64_t ki = asuint64(kd);
  kd -= shift2;
  double r = x - kd;
  uint32_t i = ki % N;
  uint64_t top = ki << (52 - 7);
  double tail = exp_table[i].tail;
  uint64_t sbits = exp_table[i].bits + top;
  double r2 = r * r;
  double tmp = tail + r * E1 + r2 * (E2 + r * E3) + r2 * r2 * (E4 + r * E5);
  if (__builtin_expect(abstop == 0, 0)) return exp2_special(tmp, sbits, ki);
  double scale = asdouble(sbits);
  return scale + scale * tmp;
}
