// Rounding to integers.  floor, ceil, trunc, round and modf work on the
// bits (exact, no flags, independent of the rounding mode); rint and
// nearbyint add and subtract 2^52 (2^23) of the argument's own sign, so
// that every rounding direction is honoured for negative values too.
#include "math/common.h"
#include "math/fenv_impl.h"

using namespace tarn::math;

namespace {

template <class T> struct traits;
template <> struct traits<double> {
  using U = uint64_t;
  static constexpr int mant = 52, bias = 1023;
  static constexpr U sign = 1ULL << 63, frac = (1ULL << 52) - 1;
  static U bits(double x) { return asuint64(x); }
  static double from(U u) { return asdouble(u); }
  static constexpr double big = 0x1p52;
};
template <> struct traits<float> {
  using U = uint32_t;
  static constexpr int mant = 23, bias = 127;
  static constexpr U sign = 1u << 31, frac = (1u << 23) - 1;
  static U bits(float x) { return asuint(x); }
  static float from(U u) { return asfloat(u); }
  static constexpr float big = 0x1p23f;
};

// mode: 0 toward zero, 1 down, 2 up, 3 to nearest with ties away.
template <class T> inline T round_bits(T x, int mode) {
  using R = traits<T>;
  typename R::U i = R::bits(x);
  int e = (int)((i & ~R::sign) >> R::mant) - R::bias;
  bool neg = i & R::sign;
  if (e >= R::mant) return e == R::bias + 1 ? x + x : x;  // integral, inf or NaN
  if (e < 0) {
    if ((i & ~R::sign) == 0) return x;  // +-0
    switch (mode) {
    case 0: return R::from(i & R::sign);
    case 1: return neg ? T(-1) : T(0);
    case 2: return neg ? T(-0.0) : T(1);
    default: return e == -1 ? (neg ? T(-1) : T(1)) : R::from(i & R::sign);
    }
  }
  typename R::U m = R::frac >> e;
  if ((i & m) == 0) return x;
  switch (mode) {
  case 1: if (neg) i += m; break;
  case 2: if (!neg) i += m; break;
  case 3: i += (typename R::U)1 << (R::mant - 1 - e); break;
  default: break;
  }
  return R::from(i & ~m);
}

template <class T> inline T rint_t(T x) {
  using R = traits<T>;
  typename R::U i = R::bits(x);
  int e = (int)((i & ~R::sign) >> R::mant) - R::bias;
  if (e >= R::mant) return x + 0;  // integral, inf or NaN (quieted)
  T s = (i & R::sign) ? -R::big : R::big;
  T y = opaque(x + s) - s;
  if (y == 0) return R::from(i & R::sign);  // keep the sign of zero
  return y;
}

template <class T> inline T modf_t(T x, T *ip) {
  using R = traits<T>;
  typename R::U i = R::bits(x);
  int e = (int)((i & ~R::sign) >> R::mant) - R::bias;
  if (e >= R::mant) {
    *ip = x;
    if (e == R::bias + 1 && (i & R::frac)) return x + x;  // NaN
    return R::from(i & R::sign);
  }
  if (e < 0) {
    *ip = R::from(i & R::sign);
    return x;
  }
  typename R::U m = R::frac >> e;
  if ((i & m) == 0) {
    *ip = x;
    return R::from(i & R::sign);
  }
  *ip = R::from(i & ~m);
  return x - *ip;
}

}  // namespace

extern "C" double floor(double x) { return round_bits(x, 1); }
extern "C" float floorf(float x) { return round_bits(x, 1); }
extern "C" double ceil(double x) { return round_bits(x, 2); }
extern "C" float ceilf(float x) { return round_bits(x, 2); }
extern "C" double trunc(double x) { return round_bits(x, 0); }
extern "C" float truncf(float x) { return round_bits(x, 0); }
extern "C" double round(double x) { return round_bits(x, 3); }
extern "C" float roundf(float x) { return round_bits(x, 3); }
extern "C" double modf(double x, double *ip) { return modf_t(x, ip); }
extern "C" float modff(float x, float *ip) { return modf_t(x, ip); }

extern "C" double rint(double x) { return rint_t(x); }
extern "C" float rintf(float x) { return rint_t(x); }

// rint with the inexact flag left as it was.
extern "C" double nearbyint(double x) {
  uint32_t saved = read_mxcsr();
  double y = rint_t(x);
  write_mxcsr(read_mxcsr() & ~(FE_INEXACT & ~saved));
  return y;
}
extern "C" float nearbyintf(float x) {
  uint32_t saved = read_mxcsr();
  float y = rint_t(x);
  write_mxcsr(read_mxcsr() & ~(FE_INEXACT & ~saved));
  return y;
}

extern "C" long lrint(double x) {
  long r;
  __asm__ volatile("cvtsd2si %1, %0" : "=r"(r) : "x"(x));
  return r;
}
extern "C" long lrintf(float x) {
  long r;
  __asm__ volatile("cvtss2si %1, %0" : "=r"(r) : "x"(x));
  return r;
}
extern "C" long long llrint(double x) { return lrint(x); }
extern "C" long long llrintf(float x) { return lrintf(x); }

namespace {
// Conversion toward zero of an integral value; out of range gives the
// indefinite integer with FE_INVALID, as the instruction does.
inline long to_long(double x) {
  long r;
  __asm__ volatile("cvttsd2si %1, %0" : "=r"(r) : "x"(x));
  return r;
}
}  // namespace

extern "C" long lround(double x) { return to_long(round_bits(x, 3)); }
extern "C" long lroundf(float x) { return to_long(round_bits(x, 3)); }
extern "C" long long llround(double x) { return to_long(round_bits(x, 3)); }
extern "C" long long llroundf(float x) { return to_long(round_bits(x, 3)); }
