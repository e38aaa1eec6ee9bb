// Hyperbolic functions and their inverses in long double, through expm1l,
// the scaled exponential, logl and log1pl.
#include "math/common.h"

namespace tarn::math {
long double exp2_scaled(long double x, long double mh, long double ml, int shift);
__float128 exp_q(__float128 t);
}

using namespace tarn::math;

namespace {

// log2(e) in two parts: the high one holds only 32 significant bits, and the low one carries the
// remainder, its last term correcting what the 64-bit literal itself rounds away.
constexpr long double log2e_hi = 0xb.8aa3b29p-3L;
constexpr long double log2e_lo = 0xb.8aa3b295c17f0bcp-3L - 0xb.8aa3b29p-3L - 0x8.2f0025f2dc582eep-68L;
constexpr long double ln2 = 0xb.17217f7d1cf79acp-4L;

inline int expo(long double x) { return ldbits(x).se & 0x7fff; }

// Returns x unchanged and only raises flags: squaring a subnormal signals underflow, adding a huge
// constant to a small normal signals inexact, and a zero raises nothing.
inline long double tiny(long double x) {
  if (x != 0 && expo(x) == 0) force_eval(opaque(x) * x);
  else if (x != 0) force_eval(opaque(x) + 0x1p16000L);
  return x;
}

// e^|x| / 2 without intermediate overflow.
inline long double half_exp(long double a) { return exp2_scaled(a, log2e_hi, log2e_lo, -1); }

}  // namespace

extern "C" long double sinhl(long double x) {
  if (x != x) return x + x;
  long double a = __builtin_fabsl(x), r;
  // Below 2^-33 the next series term, x^3/6, is under 2^-68 of x, too small to change a 64-bit
  // significand.
  if (expo(x) < 0x3fff - 33) return tiny(x);
  if (a < 1.0L) {
    long double t = expm1l(a);
    // With t = e^a - 1, sinh(a) = (t + t/(t+1))/2. Writing t/(t+1) as t - t^2/(t+1) leaves the
    // exact 2t as the leading term and a smaller correction.
    r = 0.5L * (2.0L * t - t * t / (t + 1.0L));
  } else if (a < 45.0L) {
    long double t = expm1l(a);
    r = 0.5L * (t + t / (t + 1.0L));
  } else {
    // From 45 on, e^-a is less than 2^-129 of e^a and can be dropped. Infinity comes this way too.
    r = half_exp(a);
  }
  return x < 0 ? -r : r;
}

extern "C" long double coshl(long double x) {
  if (x != x) return x + x;
  long double a = __builtin_fabsl(x);
  if (expo(x) < 0x3fff - 33) {
    force_eval(opaque(a) + 1.0L);
    return 1.0L;
  }
  if (a < 0.3465L) {
    long double t = expm1l(a);
    long double w = 1.0L + t;
    // cosh(a) - 1 = t^2 / (2(1+t)), so the small part is formed without cancellation and added to
    // 1 last.
    return 1.0L + (t * t) / (w + w);
  }
  if (a < 45.0L) {
    long double t = expl(a);
    return 0.5L * t + 0.5L / t;
  }
  return half_exp(a);
}

// tanh in 113-bit arithmetic: (e^2a - 1)/(e^2a + 1), rounded once.
extern "C" long double tanhl(long double x) {
  if (x != x) return x + x;
  long double a = __builtin_fabsl(x), r;
  if (expo(x) < 0x3fff - 33) return tiny(x);
  if (a > 23.0L) {
    // Past 23, 1 - tanh(a) is about 2e^-46, below half a unit under 1, so the result rounds to 1.
    // Subtracting the minute constant marks it inexact.
    r = 1.0L - opaque(0x1p-16000L);
  } else {
    // For the smallest a, about 2^-33, e - 1 cancels some 32 of the 113 bits, which still leaves
    // more than the 64 the result needs.
    __float128 e = exp_q(2 * (__float128)a);
    r = (long double)((e - 1) / (e + 1));
  }
  return x < 0 ? -r : r;
}

extern "C" long double asinhl(long double x) {
  if (x != x || __builtin_isinf(x)) return x + x;
  long double a = __builtin_fabsl(x), r;
  if (expo(x) < 0x3fff - 33) return tiny(x);
  if (expo(x) > 0x3fff + 33) {
    // For a >= 2^34, asinh(a) equals log(2a) to working precision. Adding ln2 afterwards keeps 2a
    // from overflowing.
    r = logl(a) + ln2;
  } else if (a > 2.0L) {
    // a + sqrt(a^2+1) rewritten as 2a + 1/(sqrt(a^2+1) + a).
    r = logl(2.0L * a + 1.0L / (__builtin_sqrtl(x * x + 1.0L) + a));
  } else {
    long double z = x * x;
    // z/(1 + sqrt(1+z)) equals sqrt(1+z) - 1 without the cancellation, so small arguments keep
    // their digits.
    r = log1pl(a + z / (1.0L + __builtin_sqrtl(1.0L + z)));
  }
  return x < 0 ? -r : r;
}

extern "C" long double acoshl(long double x) {
  if (x != x) return x + x;
  if (x < 1.0L) return math_invalidl(x);
  if (__builtin_isinf(x)) return x;
  if (expo(x) > 0x3fff + 33) return logl(x) + ln2;
  if (x > 2.0L) return logl(2.0L * x - 1.0L / (x + __builtin_sqrtl(x * x - 1.0L)));
  long double t = x - 1.0L;
  // With t = x - 1, which is exact here, x^2 - 1 becomes 2t + t^2. x = 1 gives t = 0 and a zero
  // result.
  return log1pl(t + __builtin_sqrtl(2.0L * t + t * t));
}

extern "C" long double atanhl(long double x) {
  if (x != x) return x + x;
  long double a = __builtin_fabsl(x), r;
  if (a > 1.0L) return math_invalidl(x);
  // The poles at +-1 give an infinity with the sign of x and raise divide-by-zero.
  if (a == 1.0L) return x / opaque(0.0L);
  if (expo(x) < 0x3fff - 33) return tiny(x);
  if (a < 0.5L) {
    long double t = a + a;
    // (1+a)/(1-a) - 1 = 2a + 2a*a/(1-a). For a = 0.25 that is 0.5 + 0.1667, and half of
    // log(1.6667) is 0.2554.
    r = 0.5L * log1pl(t + t * a / (1.0L - a));
  } else {
    r = 0.5L * log1pl((a + a) / (1.0L - a));
  }
  return x < 0 ? -r : r;
}
