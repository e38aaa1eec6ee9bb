// erf, erfc, lgamma and tgamma in long double, evaluated in 113-bit
// arithmetic (series, continued fraction, Stirling's series) and rounded
// once to extended precision.
#include "math/common.h"

namespace tarn::math {
using f128 = __float128;
f128 log2_q(long double x);
long double exp2_q(f128 t);
}

using namespace tarn::math;

extern "C" int signgam;

namespace {

const f128 ln2_q = (f128)0xb.17217f7d1cf79acp-4L + (f128)-0xd.871319ff0342543p-70L;
const f128 log2e_q = (f128)0xb.8aa3b295c17f0bcp-3L + (f128)-0x8.2f0025f2dc582eep-68L;
const f128 pi_q = (f128)0xc.90fdaa22168c235p-2L + (f128)-0xe.ce675d1fc8f8cbbp-68L;

f128 log_q(long double x) { return log2_q(x) * ln2_q; }

}  // namespace

namespace tarn::math {
// e^t in 113-bit arithmetic for |t| < 16000.
f128 exp_q(f128 t);
f128 exp_q(f128 t) {
  f128 kf = t * log2e_q;
  long long k = (long long)(kf < 0 ? kf - (f128)0.5 : kf + (f128)0.5);
  f128 r = t - (f128)k * ln2_q;
  f128 term = 1, sum = 1;
  for (int i = 1; i < 40; i++) {
    term = term * r / i;
    sum += term;
    if (term < (f128)1e-36 && term > (f128)-1e-36) break;
  }
  // Scale by 2^k in steps that stay in range.
  while (k > 1000) { sum *= (f128)0x1p1000L; k -= 1000; }
  while (k < -1000) { sum *= (f128)0x1p-1000L; k += 1000; }
  return sum * (f128)scalbnl(1.0L, (int)k);
}
}  // namespace tarn::math

namespace {

const f128 two_over_sqrtpi_q = (f128)0x9.06eba8214db688dp-3L + (f128)0xe.3a914fed7fd8688p-68L;

// erf(x) for 0 <= x < 4: 2/sqrt(pi) e^-x^2 sum 2^n x^(2n+1)/(2n+1)!!.
f128 erf_q(long double x) {
  f128 xq = x, q = 2 * xq * xq, t = xq, sum = xq;
  for (int n = 0; n < 400; n++) {
    t = t * q / (2 * n + 3);
    sum += t;
    if (t < sum * (f128)1e-36) break;
  }
  return two_over_sqrtpi_q * exp_q(-xq * xq) * sum;
}

// erfc(x) for x >= 4 from the continued fraction.
f128 erfc_q(long double x) {
  f128 xq = x;
  int n = 40 + (int)(4000.0L / (x * x));
  f128 f = xq;
  for (int k = n; k >= 1; k--) f = xq + (f128)(0.5L * k) / f;
  return two_over_sqrtpi_q / 2 * exp_q(-xq * xq) / f;
}

}  // namespace

extern "C" long double erfl(long double x) {
  if (x != x) return x + x;
  long double a = __builtin_fabsl(x), r;
  if (a < 0x1p-70L) return x + x * 0x8.375d410a6db446bp-6L;  // x (2/sqrt(pi))
  if (a < 4.0L) r = (long double)erf_q(a);
  else if (a < 7.0L) r = (long double)(1 - erfc_q(a));
  else r = 1.0L - opaque(0x1p-16000L);
  return x < 0 ? -r : r;
}

extern "C" long double erfcl(long double x) {
  if (x != x) return x + x;
  long double a = __builtin_fabsl(x);
  if (a < 0x1p-70L) return 1.0L - x;
  if (__builtin_isinf(x)) return x > 0 ? 0.0L : 2.0L;
  if (a < 4.0L) {
    f128 e = erf_q(a);
    return (long double)(x < 0 ? 1 + e : 1 - e);
  }
  if (x < 0) return a > 10.0L ? 2.0L - opaque(0x1p-16000L) : (long double)(2 - erfc_q(a));
  if (a > 110.0L) return opaque(0x1p-16000L) * 0x1p-16000L;
  return (long double)erfc_q(a);
}

namespace {

constexpr long double euler = 0x9.3c467e37db0c7a5p-4L;
// zeta(2)/2, zeta(3)/3, zeta(4)/4
constexpr long double z2 = 0xd.28d3312983e9918p-4L, z3 = 0xc.d26aadf5596b7adp-5L, z4 = 0x8.a8991563ec241b6p-5L;

// log|Gamma(x)| for finite positive x in 113-bit arithmetic.
f128 lgamma_pos_q(long double x) {
  if (x > 0x1p100L) return (f128)x * (log_q(x) - 1);
  f128 z = x, prod = 1;
  while (z < 20) {
    prod *= z;
    z += 1;
  }
  // Stirling: (z - 1/2) log z - z + log(2 pi)/2 + sum B_2k/(2k(2k-1) z^(2k-1)).
  // B_2k / (2k (2k - 1)) as exact rationals.
  static const long double Bn[10] = {1, -1, 1, -1, 1, -691, 1, -3617, 43867, -174611};
  static const long double Bd[10] = {12, 360, 1260, 1680, 1188, 360360, 156, 122400, 244188, 125400};
  // z is exact in long double here (z < 2^64 with x's bits kept).
  long double zl = (long double)z;
  f128 lz = log_q(zl) + (z - (f128)zl) / (f128)zl;
  f128 w = 1 / z, w2 = w * w, s = 0;
  for (int i = 9; i >= 0; i--) s = s * w2 + (f128)Bn[i] / (f128)Bd[i];
  const f128 half_log_2pi = (f128)0xe.b3f8e4325f5a535p-4L + (f128)-0xd.686dffd77cdbfb8p-69L;
  f128 r = (z - (f128)0.5) * lz - z + half_log_2pi + s * w;
  if (prod != 1) {
    long double pl = (long double)prod;
    r -= log_q(pl) + (prod - (f128)pl) / (f128)pl;
  }
  return r;
}

// log|Gamma(x)| and the sign of Gamma(x), x finite, not a pole.
f128 lgamma_q(long double x, int *sign) {
  *sign = 1;
  long double t1 = x - 1.0L, t2 = x - 2.0L;
  if (t1 == 0 || t2 == 0) return 0;
  if (__builtin_fabsl(t1) < 0x1p-20L) return (f128)(t1 * (-euler + t1 * (z2 - t1 * (z3 - t1 * z4))));
  if (__builtin_fabsl(t2) < 0x1p-20L)
    return (f128)(t2 * ((1 - euler) + t2 * ((z2 - 0.5L) - t2 * ((z3 - 1.0L / 3) - t2 * (z4 - 0.25L)))));
  if (x > 0) return lgamma_pos_q(x);
  // Reflection: |Gamma(x)| = pi / (|x sin(pi x)| Gamma(-x)).
  long double r = x - 2.0L * __builtin_rintl(x * 0.5L);  // exact, in [-1, 1]
  long double ar = __builtin_fabsl(r);
  if (ar > 0.5L) ar = 1.0L - ar;
  // sin(pi ar) in 113-bit arithmetic by its Taylor series (or cos of the
  // complement).
  bool use_cos = ar > 0.25L;
  f128 t = pi_q * (f128)(use_cos ? 0.5L - ar : ar), tt = t * t;
  f128 term = use_cos ? (f128)1 : t, sum = term;
  for (int k = use_cos ? 1 : 2; k < 80; k += 2) {
    term = -term * tt / ((f128)k * (k + 1));
    sum += term;
    if (term < (f128)1e-36 && term > (f128)-1e-36) break;
  }
  // sign of sin(pi x) = sign of r (r in (-1, 1) not 0)
  *sign = r < 0 ? -1 : 1;
  f128 xs = -(f128)x * sum;
  long double xsl = (long double)xs;
  return log_q(0xc.90fdaa22168c235p-2L) + (pi_q - (f128)0xc.90fdaa22168c235p-2L) / pi_q - log_q(xsl) -
         (xs - (f128)xsl) / (f128)xsl - lgamma_pos_q(-x);
}

long double lgammal_core(long double x, int *sign) {
  *sign = 1;
  if (x != x) return x + x;
  if (__builtin_isinf(x)) return x * x;
  if (x == 0) {
    *sign = __builtin_signbit(x) ? -1 : 1;
    return 1.0L / opaque(__builtin_fabsl(x));
  }
  if (x < 0 && __builtin_rintl(x) == x) return 1.0L / opaque(0.0L);
  if (__builtin_fabsl(x) < 0x1p-70L) {
    if (x < 0) *sign = -1;
    return -logl(__builtin_fabsl(x));
  }
  return (long double)lgamma_q(x, sign);
}

}  // namespace

extern "C" long double lgammal_r(long double x, int *sign) { return lgammal_core(x, sign); }
extern "C" long double __lgammal_r(long double x, int *sign) { return lgammal_core(x, sign); }
extern "C" long double lgammal(long double x) { return lgammal_core(x, &signgam); }

extern "C" long double tgammal(long double x) {
  if (x != x) return x + x;
  if (x == 0) return 1.0L / opaque(x);
  if (__builtin_isinf(x)) return x > 0 ? x : math_invalidl(x);
  if (__builtin_rintl(x) == x) {
    if (x < 0) return math_invalidl(x);
    if (x <= 25) {
      long double f = 1;
      for (int i = 2; i < (int)x; i++) f *= i;
      return f;
    }
  }
  if (x > 1756.0L) return opaque(0x1p16383L) * 0x1p16383L;
  if (__builtin_fabsl(x) < 0x1p-70L) return 1.0L / x;
  int sign;
  f128 l = x < -1800.0L ? (f128)-20000 : lgamma_q(x, &sign);
  if (x < -1800.0L) sign = 1;
  long double r = exp2_q(l * log2e_q);
  return sign < 0 ? -r : r;
}
