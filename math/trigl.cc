// sinl, cosl, tanl and sincosl: reduction by multiples of pi/2 in x87
// arithmetic (three steps for medium arguments, the multi-precision
// reduction beyond 2^20 pi/2), then extended-precision kernels.
#include "math/common.h"
#include "math/trig.h"

namespace tarn::math {
namespace {

// The entry points share one path: small_arg sends |x| up to pi/4 directly to a kernel, exponent
// 0x7fff yields NaN, and rem_pio2l reduces the rest to n and a two-part remainder. Below 2^20 it
// subtracts multiples of pi/2 in up to three steps; from there on it hands integer chunks of the
// significand to rem_pio2_large. The kernels take the remainder's head and tail, and the low bits
// of n select kernel and sign.
constexpr long double pio2_1 = 0xc.90fdaa2216p-3L, pio2_1t = 0x8.c234c4c6628b80ep-47L;
// The leading parts fit in 44 bits, so multiplying them by an n below 2^20 is exact in the 64-bit
// significand.
constexpr long double pio2_2 = 0x8.c234c4c662p-47L, pio2_2t = 0x8.b80dc1cd129024ep-91L;
constexpr long double pio2_3 = 0x8.b80dc1cd12p-91L, pio2_3t = 0x9.024e088a67cc74p-135L;
constexpr long double inv_pio2 = 0xa.2f9836e4e44152ap-4L;
// pio4 is rounded up, hence the negative pio4_lo.
constexpr long double pio4 = 0xc.90fdaa22168c235p-4L, pio4_lo = -0xe.ce675d1fc8f8cbbp-70L;

// sin(x) = x + x^3 (S0 + S1 x^2 + ...), |x| <= pi/4 (tools/math-fit.c sinl 8).
constexpr long double S[8] = {
    -0xa.aaaaaaaaaaaaaabp-6L, 0x8.88888888888887fp-10L, -0xd.00d00d00d00a6f5p-16L, 0xb.8ef1d2ab5e0e459p-22L,
    -0xd.7322b3ed6060ac5p-29L, 0xb.0922f75764c2ae5p-36L, -0xd.73dc051db7eb13dp-44L, 0xc.8f4edb2f89df5b1p-52L,
};
// cos(x) = 1 - x^2/2 + x^4 (C0 + C1 x^2 + ...) (cosl 8).
constexpr long double C[8] = {
    0xa.aaaaaaaaaaaaaabp-8L, -0xb.60b60b60b60b6p-13L, 0xd.00d00d00d00aa6fp-19L, -0x9.3f27dbbc4b9a9ccp-25L,
    0x8.f76c77f437bc948p-32L, -0xc.9cba4078c841b34p-40L, 0xd.73dd3ee4bfe6fb1p-48L, -0xb.2a8c637b2e78477p-56L,
};
// tan(x) = x + x^3 (T0 + T1 x^2 + ...), |x| <= 0.6745 (tanl 21).
constexpr long double T[21] = {
    0xa.aaaaaaaaaaaaaabp-5L,  0x8.888888888888889p-6L,  0xd.d0dd0dd0dd0dd0fp-8L,  0xb.327a4416087cea9p-9L,
    0x9.1371aaf36123c4ep-10L, 0xe.b69e870abc484bbp-12L, 0xb.ed1b22962e98443p-13L, 0x9.aac123f3450873ap-14L,
    0xf.abebbc5e6e65eadp-16L, 0xc.b3f09302d6e9c03p-17L, 0xa.4bef53dcf34b403p-18L, 0x8.5878aab36155bb4p-19L,
    0xd.8a0b5fb6e0dd374p-21L, 0xa.e6e735bb01b573dp-22L, 0x9.4289574a8048553p-23L, 0xb.1e819cf79b2c719p-25L,
    0xb.78e998937cf015ep-25L, -0x9.af667e55d3262d4p-26L, 0xf.17e0605196e7491p-26L, -0xe.29f592fbaf5fa6bp-27L,
    0xb.2f74595e196a91ap-28L,
};

template <int N> inline long double horner(const long double (&c)[N], long double z) {
  long double r = c[N - 1];
  for (int i = N - 2; i >= 0; i--) r = r * z + c[i];
  return r;
}

// Biased exponent without the sign: 0 for zero and subnormals, 0x7fff for infinity and NaN.
inline int exponent_of(long double x) { return ldbits(x).se & 0x7fff; }

// x with the low 32 bits of its significand cleared.
inline long double chop32(long double x) {
  // With 32 bits kept in each, the product of two chopped values fits the 64-bit significand
  // exactly.
  ldbl_bits b = ldbits(x);
  return from_ldbits(b.mant & ~0xffffffffULL, b.se);
}

}  // namespace

int rem_pio2l(long double x, long double *y) {
  int ex = exponent_of(x);
  if (ex < 0x3fff + 20) {
    long double fn = x * inv_pio2;
    // Nearest integer (in the current mode; a neighbour is corrected below).
    fn = (fn + 0x1.8p63L) - 0x1.8p63L;
    long double r = x - fn * pio2_1;
    long double w = fn * pio2_1t;
    y[0] = r - w;
    if (y[0] < -pio4) {
      fn -= 1;
      r = x - fn * pio2_1;
      w = fn * pio2_1t;
      y[0] = r - w;
    } else if (y[0] > pio4) {
      fn += 1;
      r = x - fn * pio2_1;
      w = fn * pio2_1t;
      y[0] = r - w;
    }
    // The exponent drop measures cancellation: the long double nearest pi/2 loses 66 bits, passing
    // both this test and the one for 60.
    if (ex - exponent_of(y[0]) > 20) {
      long double t = r;
      w = fn * pio2_2;
      r = t - w;
      // (t - r) - w is the rounding error of the subtraction; folding it into the new w keeps it
      // for y[0] and y[1].
      w = fn * pio2_2t - ((t - r) - w);
      y[0] = r - w;
      if (ex - exponent_of(y[0]) > 60) {
        t = r;
        w = fn * pio2_3;
        r = t - w;
        w = fn * pio2_3t - ((t - r) - w);
        y[0] = r - w;
      }
    }
    y[1] = (r - y[0]) - w;
    return (int)(long)fn;
  }
  if (ex == 0x7fff) {
    y[0] = y[1] = x - x;
    return 0;
  }
  // Large: the 64-bit significand as three 24-bit chunks.
  ldbl_bits b = ldbits(x);
  double tx[3], ty[2];
  uint64_t m = b.mant;
  tx[0] = (double)(m >> 40);
  tx[1] = (double)((m >> 16) & 0xffffff);
  // 24 + 24 + 16 = 64 bits: the last 16 are shifted left by 8 so that this chunk has the same
  // scale as the others.
  tx[2] = (double)((m << 8) & 0xffffff);
  int n = 3;
  while (n > 1 && tx[n - 1] == 0.0) n--;
  // The exponent is lowered by 23 because tx[0] is an integer in [2^23, 2^24).
  int q = rem_pio2_large(tx, ty, ex - 0x3fff - 23, n, 2);
  long double hi = (long double)ty[0] + ty[1];
  // lo collects the bits lost when the sum was rounded to hi.
  long double lo = ((long double)ty[0] - hi) + ty[1];
  if (b.se >> 15) {
    y[0] = -hi;
    y[1] = -lo;
    return -q;
  }
  y[0] = hi;
  y[1] = lo;
  return q;
}

long double kernel_sinl(long double x, long double y, int iy) {
  long double z = x * x;
  long double v = z * x;
  long double r = v * horner(S, z);
  if (iy == 0) return x + r;
  // y - z * y / 2 is the tail times the first terms of cos(x); iy = 0 skips it when the tail is
  // zero.
  return x + (r + (y - 0.5L * z * y));
}

long double kernel_cosl(long double x, long double y) {
  long double z = x * x;
  long double hz = 0.5L * z;
  long double w = 1.0L - hz;
  return w + (((1.0L - w) - hz) + (z * z * horner(C, z) - x * y));
}

long double kernel_tanl(long double x, long double y, int odd) {
  bool big = __builtin_fabsl(x) >= 0.6744L;
  int sign = 0;
  if (big) {
    if (x < 0) {
      x = -x;
      y = -y;
      sign = 1;
    }
    // Folding to pi/4 - |x| keeps x inside the range the coefficients in T were fitted for.
    x = (pio4 - x) + (pio4_lo - y);
    y = 0.0L;
  }
  long double z = x * x;
  // y + z * y is the tail times 1 + x^2, the leading part of the tangent's derivative.
  long double r = y + z * x * horner(T, z) + z * y;
  long double w = x + r;
  if (big) {
    long double sv = 1 - 2 * odd;
    // When |x| was near pi/4, w is near 0 and t comes out near 1 for even n and near -1 for odd n.
    long double t = sv - 2.0L * (x + (r - w * w / (w + sv)));
    return sign ? -t : t;
  }
  if (!odd) return w;
  // -1/(x + r) accurately: the high halves multiply exactly.
  long double w0 = chop32(w);
  long double v = r - (w0 - x);
  long double a = -1.0L / w;
  long double a0 = chop32(a);
  return a0 + a * (1.0L + a0 * w0 + a0 * v);
}

}  // namespace tarn::math

using namespace tarn::math;

namespace {

// |x| <= pi/4, decided on the bits (no NaN comparison).
inline bool small_arg(long double x) {
  ldbl_bits b = ldbits(x);
  int e = b.se & 0x7fff;
  // The constant is pi/4 truncated to 64 bits. Infinity and NaN have e = 0x7fff and fail both
  // tests, so callers check for them next.
  return e < 0x3ffe || (e == 0x3ffe && b.mant <= 0xc90fdaa22168c234ULL);
}

inline long double tinyl(long double x) {
  // Zero skips both operations, since its result is exact.
  if (x != 0) {
    if (exponent_of(x) == 0) force_eval(opaque(x) * x);
    else force_eval(opaque(x) + 0x1p16000L);
  }
  return x;
}

}  // namespace

extern "C" long double sinl(long double x) {
  if (small_arg(x)) {
    // Under 2^-33 the term x^3/6 is less than 2^-68 of x, below half a unit in the last place.
    if (exponent_of(x) < 0x3fff - 33) return tinyl(x);
    return kernel_sinl(x, 0, 0);
  }
  if (exponent_of(x) == 0x7fff) return x - x;
  long double y[2];
  int n = rem_pio2l(x, y);
  switch (n & 3) {
  case 0: return kernel_sinl(y[0], y[1], 1);
  case 1: return kernel_cosl(y[0], y[1]);
  case 2: return -kernel_sinl(y[0], y[1], 1);
  default: return -kernel_cosl(y[0], y[1]);
  }
}

extern "C" long double cosl(long double x) {
  if (small_arg(x)) {
    // Here x * x / 2 is under 2^-67, too little to move 1 when rounding to nearest.
    if (exponent_of(x) < 0x3fff - 33) {
      force_eval(opaque(x) + 0x1p16000L);
      return 1.0L;
    }
    return kernel_cosl(x, 0);
  }
  if (exponent_of(x) == 0x7fff) return x - x;
  long double y[2];
  int n = rem_pio2l(x, y);
  // cos(y + pi/2) = -sin(y), so odd n swaps the kernels: x = 2 gives n = 1, y = 0.429 and
  // -sin(0.429) = -0.416.
  switch (n & 3) {
  case 0: return kernel_cosl(y[0], y[1]);
  case 1: return -kernel_sinl(y[0], y[1], 1);
  case 2: return -kernel_cosl(y[0], y[1]);
  default: return kernel_sinl(y[0], y[1], 1);
  }
}

extern "C" long double tanl(long double x) {
  if (small_arg(x)) {
    if (exponent_of(x) < 0x3fff - 33) return tinyl(x);
    return kernel_tanl(x, 0, 0);
  }
  if (exponent_of(x) == 0x7fff) return x - x;
  long double y[2];
  int n = rem_pio2l(x, y);
  // Adding pi leaves the tangent unchanged, so the parity of n suffices.
  return kernel_tanl(y[0], y[1], n & 1);
}

extern "C" void sincosl(long double x, long double *s, long double *c) {
  if (small_arg(x)) {
    if (exponent_of(x) < 0x3fff - 33) {
      *s = tinyl(x);
      *c = 1.0L;
      return;
    }
    *s = kernel_sinl(x, 0, 0);
    *c = kernel_cosl(x, 0);
    return;
  }
  if (exponent_of(x) == 0x7fff) {
    *s = *c = x - x;
    return;
  }
  long double y[2];
  int n = rem_pio2l(x, y);
  // One reduction serves both results; odd n swaps them.
  long double sv = kernel_sinl(y[0], y[1], 1), cv = kernel_cosl(y[0], y[1]);
  switch (n & 3) {
  case 0: *s = sv; *c = cv; break;
  case 1: *s = cv; *c = -sv; break;
  case 2: *s = -sv; *c = -cv; break;
  default: *s = -cv; *c = sv; break;
  }
}
