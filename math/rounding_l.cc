// Rounding long double to integers on the x87: FRNDINT with the control
// word's rounding field set for floor, ceil and trunc; plain FRNDINT for
// rint; nearbyint keeps the inexact flag as it was.
#include "math/common.h"
#include "math/fenv_impl.h"
#include "math/x87.h"

using namespace tarn::math;

namespace {

inline long double rint_mode(long double x, uint16_t mode) {
  uint16_t cw = read_x87_control();
  write_x87_control((uint16_t)((cw & ~0xc00) | mode));
  long double r = x87_frndint(x);
  write_x87_control(cw);
  return r;
}

struct x87_env_image {
  uint16_t control, pad1, status, pad2;
  uint32_t rest[5];
};

}  // namespace

extern "C" long double floorl(long double x) { return rint_mode(x, FE_DOWNWARD); }
extern "C" long double ceill(long double x) { return rint_mode(x, FE_UPWARD); }
extern "C" long double truncl(long double x) { return rint_mode(x, FE_TOWARDZERO); }
extern "C" long double rintl(long double x) { return x87_frndint(x); }

extern "C" long double nearbyintl(long double x) {
  uint16_t before = read_x87_status();
  long double r = x87_frndint(x);
  if (!(before & FE_INEXACT) && (read_x87_status() & FE_INEXACT)) {
    x87_env_image env;
    __asm__ volatile("fnstenv %0" : "=m"(env));
    env.status &= (uint16_t)~FE_INEXACT;
    __asm__ volatile("fldenv %0" : : "m"(env));
  }
  return r;
}

// Half away from zero, on the bits: exact and flag-free.
extern "C" long double roundl(long double x) {
  ldbl_bits b = ldbits(x);
  int e = (b.se & 0x7fff) - 0x3fff;
  if (e >= 63) return x + 0;  // integral, inf or NaN
  if (e < 0) {
    if (e == -1) return from_ldbits(1ULL << 63, (uint16_t)((b.se & 0x8000) | 0x3fff));
    return from_ldbits(0, b.se & 0x8000);
  }
  uint64_t frac = (~0ULL) >> (e + 1);  // bits below the units place
  if ((b.mant & frac) == 0) return x;
  uint64_t m = b.mant + (1ULL << (62 - e));
  uint16_t se = b.se;
  if (m < b.mant) {  // carried out of the top bit
    m = 1ULL << 63;
    se++;
  } else {
    m &= ~frac;
  }
  return from_ldbits(m, se);
}

extern "C" long lrintl(long double x) {
  long long r;
  __asm__ volatile("fistpll %0" : "=m"(r) : "t"(x) : "st");
  return (long)r;
}
extern "C" long long llrintl(long double x) { return lrintl(x); }
extern "C" long lroundl(long double x) { return lrintl(roundl(x)); }
extern "C" long long llroundl(long double x) { return lrintl(roundl(x)); }

extern "C" long double modfl(long double x, long double *ip) {
  ldbl_bits b = ldbits(x);
  int e = (b.se & 0x7fff) - 0x3fff;
  long double zero = from_ldbits(0, b.se & 0x8000);
  if (e >= 63) {
    *ip = x;
    if ((b.se & 0x7fff) == 0x7fff && (b.mant << 1)) return x + x;  // NaN
    return zero;
  }
  if (e < 0) {
    *ip = zero;
    return x;
  }
  uint64_t frac = (~0ULL) >> (e + 1);
  if ((b.mant & frac) == 0) {
    *ip = x;
    return zero;
  }
  *ip = from_ldbits(b.mant & ~frac, b.se);
  return x - *ip;
}
