// logf and log2f: computed in double with 16-row tables, rounded once.
#include "math/common.h"
#include "math/cpu.h"
#include "math/tables.h"

namespace {

using namespace tarn::math;

constexpr uint32_t OFF = 0x3f330000;
constexpr double ln2 = 0x1.62e42fefa39efp-1;
constexpr double A0 = -0x1.00ea348b88334p-2, A1 = 0x1.5575b0be00b6ap-2, A2 = -0x1.ffffef20a4123p-2;
constexpr double B0 = -0x1.712b6f70a7e4dp-2, B1 = 0x1.ecabf496832e0p-2, B2 = -0x1.715479ffae3dep-1,
                 B3 = 0x1.715475f35c8b8p+0;

// Reduces x (positive, finite, or special) to table index, exponent and z;
// returns false with *result set for the special inputs.
inline bool reduce(float x, uint32_t &ix, float &result) {
  ix = asuint(x);
  if (__builtin_expect(ix - 0x00800000 >= 0x7f800000 - 0x00800000, 0)) {
    if (ix * 2 == 0) { result = math_divzerof(1); return false; }
    if (ix == 0x7f800000) { result = x; return false; }
    if ((ix & 0x80000000) || ix * 2 >= 0xff000000) { result = math_invalidf(x); return false; }
    ix = asuint(x * 0x1p23f);
    ix -= 23 << 23;
  }
  return true;
}

}  // namespace

template <bool F> static inline __attribute__((always_inline)) float logf_body(float x) {
  uint32_t ix;
  float special;
  if (asuint(x) == 0x3f800000) return 0;
  if (!reduce(x, ix, special)) return special;
  // Around 1 (the rows next to the one holding 1) the cubic's absolute
  // error is too large relative to the small result: use the double
  // logarithm there.
  if (__builtin_expect(ix - 0x3f730000u < 0x3f8b0000u - 0x3f730000u, 0)) return (float)log((double)x);
  uint32_t tmp = ix - OFF;
  int i = (tmp >> 19) % 16;
  int k = (int32_t)tmp >> 23;
  uint32_t iz = ix - (tmp & 0xff800000u);
  double invc = logf_table[i].invc, logc = logf_table[i].logc;
  double z = (double)asfloat(iz);
  double r = z * invc - 1;
  double y0 = logc + (double)k * ln2;
  double r2 = r * r;
  double y = A1 * r + A2;
  y = A0 * r2 + y;
  y = y * r2 + (y0 + r);
  return (float)y;
}
TARN_FMA_DISPATCH(float, logf, (float x), (x))

template <bool F> static inline __attribute__((always_inline)) float log2f_body(float x) {
  uint32_t ix;
  float special;
  if (asuint(x) == 0x3f800000) return 0;
  if (!reduce(x, ix, special)) return special;
  uint32_t tmp = ix - OFF;
  int i = (tmp >> 19) % 16;
  int k = (int32_t)tmp >> 23;
  uint32_t iz = ix - (tmp & 0xff800000u);
  double invc = log2f_table[i].invc, logc = log2f_table[i].logc;
  double z = (double)asfloat(iz);
  double r = z * invc - 1;
  double y0 = logc + (double)k;
  double r2 = r * r;
  double y = B1 * r + B2;
  y = B0 * r2 + y;
  double p = B3 * r + y0;
  y = y * r2 + p;
  return (float)y;
}
TARN_FMA_DISPATCH(float, log2f, (float x), (x))
