// fmod, remainder and remquo: exact remainders by shift-and-subtract on
// the integer significands; the long double forms use the x87 partial
// remainder instructions.
#include "math/common.h"

using namespace tarn::math;

namespace {

template <class T> struct fbits;
template <> struct fbits<double> {
  using U = uint64_t;
  static constexpr int mant = 52, emax = 0x7ff;
  static U bits(double x) { return asuint64(x); }
  static double from(U u) { return asdouble(u); }
};
template <> struct fbits<float> {
  using U = uint32_t;
  static constexpr int mant = 23, emax = 0xff;
  static U bits(float x) { return asuint(x); }
  static float from(U u) { return asfloat(u); }
};

// Unpacks |x| into significand and exponent with the subnormals
// normalised to have the implicit bit at position mant.
template <class T> inline void unpack(typename fbits<T>::U i, typename fbits<T>::U &m, int &e) {
  using F = fbits<T>;
  using U = typename F::U;
  e = (int)(i >> F::mant);
  m = i & (((U)1 << F::mant) - 1);
  if (e == 0) {
    int shift = __builtin_clzll((unsigned long long)m) - (64 - F::mant - 1);
    m <<= shift;
    e = 1 - shift;
  } else {
    m |= (U)1 << F::mant;
  }
}

template <class T> inline T pack(typename fbits<T>::U m, int e, bool neg) {
  using F = fbits<T>;
  using U = typename F::U;
  if (m == 0) return F::from(neg ? (U)1 << (sizeof(U) * 8 - 1) : 0);
  int shift = __builtin_clzll((unsigned long long)m) - (64 - F::mant - 1);
  m <<= shift;
  e -= shift;
  if (e <= 0) {
    m >>= 1 - e;  // subnormal: exact, the remainder is smaller than y
    e = 0;
  } else {
    m &= ((U)1 << F::mant) - 1;
  }
  U r = (U)e << F::mant | m;
  if (neg) r |= (U)1 << (sizeof(U) * 8 - 1);
  return F::from(r);
}

// x rem y for finite x, y with y != 0; the quotient's low bits in *q.
// near: round the quotient to nearest (remainder) instead of toward zero.
template <class T> T remainder_core(T x, T y, int *quo, bool near) {
  using F = fbits<T>;
  using U = typename F::U;
  U ix = F::bits(x), iy = F::bits(y);
  const U signbit = (U)1 << (sizeof(U) * 8 - 1);
  bool sx = ix & signbit, sy = iy & signbit;
  ix &= ~signbit;
  iy &= ~signbit;
  int ex = (int)(ix >> F::mant), ey = (int)(iy >> F::mant);
  if (ex == F::emax || ey == F::emax || iy == 0) {
    if (quo) *quo = 0;
    if ((ex == F::emax && (ix << (sizeof(U) * 8 - F::mant))) || (ey == F::emax && (iy << (sizeof(U) * 8 - F::mant))))
      return x + y;  // NaN
    if (ex == F::emax || iy == 0) return (x * y) / (x * y);  // invalid
    return x;  // y infinite
  }
  U mx, my;
  int exn, eyn;
  unpack<T>(ix, mx, exn);
  unpack<T>(iy, my, eyn);
  uint32_t q = 0;
  if (exn < eyn - 1 || (!near && exn < eyn)) {
    // |x| < |y|/2 (or |x| < |y| for fmod): x is the result.
    if (quo) *quo = 0;
    return x;
  }
  // Long division, one quotient bit per step, down to eyn.
  for (; exn > eyn; exn--) {
    if (mx >= my) {
      mx -= my;
      q++;
    }
    mx <<= 1;
    q <<= 1;
  }
  if (exn == eyn && mx >= my) {
    mx -= my;
    q++;
  }
  if (exn < eyn) {
    // Only possible for `near` with |x| in [|y|/2, |y|): quotient 0 so far.
    mx >>= 0;
  }
  T r = pack<T>(mx, exn, false);  // |remainder| so far (exponent exn)
  if (near) {
    // Compare 2r with |y|: round the quotient to nearest, ties to even.
    T ay = F::from(iy);
    T r2;
    // 2r without overflow: r < |y| <= max, compare r with |y| - r.
    T diff = ay - r;  // exact: r and |y| are within a factor of 2, or r tiny
    bool more = r > diff || (r == diff && (q & 1));
    if (exn < eyn) more = r > diff || (r == diff && (q & 1));
    if (more) {
      r2 = -diff;
      q++;
      r = r2;
    }
  }
  if (quo) {
    int qq = (int)(q & 0x7fffffff);
    *quo = sx != sy ? -qq : qq;
  }
  return sx ? -r : r;
}

}  // namespace

extern "C" double fmod(double x, double y) { return remainder_core(x, y, nullptr, false); }
extern "C" float fmodf(float x, float y) { return remainder_core(x, y, nullptr, false); }
extern "C" double remquo(double x, double y, int *q) { return remainder_core(x, y, q, true); }
extern "C" float remquof(float x, float y, int *q) { return remainder_core(x, y, q, true); }
extern "C" double remainder(double x, double y) { return remainder_core(x, y, nullptr, true); }
extern "C" float remainderf(float x, float y) { return remainder_core(x, y, nullptr, true); }
extern "C" double drem(double x, double y) { return remainder(x, y); }
extern "C" float dremf(float x, float y) { return remainderf(x, y); }

// x87: FPREM (truncating) and FPREM1 (IEEE) loop until C2 reports a
// complete reduction.
extern "C" long double fmodl(long double x, long double y) {
  long double r;
  __asm__("1: fprem\n\t"
          "fnstsw %%ax\n\t"
          "testw $0x400, %%ax\n\t"
          "jnz 1b"
          : "=t"(r)
          : "0"(x), "u"(y)
          : "ax", "cc");
  return r;
}

extern "C" long double remquol(long double x, long double y, int *quo) {
  long double r;
  uint16_t sw;
  __asm__("1: fprem1\n\t"
          "fnstsw %%ax\n\t"
          "testw $0x400, %%ax\n\t"
          "jnz 1b"
          : "=t"(r), "=a"(sw)
          : "0"(x), "u"(y)
          : "cc");
  // Quotient bits: C0 = q2, C3 = q1, C1 = q0.
  int q = ((sw >> 8) & 1) << 2 | ((sw >> 14) & 1) << 1 | ((sw >> 9) & 1);
  if (x != x || y != y || __builtin_isinf(x) || y == 0) q = 0;
  *quo = __builtin_signbit(x) != __builtin_signbit(y) ? -q : q;
  return r;
}

extern "C" long double remainderl(long double x, long double y) {
  int q;
  return remquol(x, y, &q);
}
