/* Shared by the host tools that build and check the accuracy reference
 * data: the input domains of every function and its MPFR reference.
 * Host-side only (links MPFR). */
#ifndef TARN_TOOLS_MATH_REFS_H
#define TARN_TOOLS_MATH_REFS_H

#include <math.h>
#include <mpfr.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../tests/math/functions.h"

/* Supplies test inputs and exact answers for the mathematics functions, and measures how far a
   computed value lies from the exact one. A caller looks up a function's domain by base name,
   draws inputs with sample() or takes the listed special values, passes them to reference() for a
   256-bit result, and then uses round_format() or ulp_error() on it. The precision identifiers
   index the formats table and are also written to the reference file, so their order is fixed. All
   random draws advance one shared state, so the order of calls decides the inputs. */
enum prec_id { P_F, P_D, P_L };
/* These values are stored as header bytes in the reference file, so reordering them changes its
   format. K_NX takes an integer order before x. */
enum kind_id { K_X, K_XY, K_XYZ, K_NX };
/* Also stored in the reference file; the generator writes fewer random records for B_EXACT. */
enum bar_id { B_EXACT, B_ONE, B_HOST };

struct format {
  /* With this convention the smallest subnormal is 2^(emin-1): for float, emin -148 gives 2^-149.
     Finite values lie below 2^emax. */
  int prec, emin, emax; /* MPFR conventions: significand in [0.5, 1) */
  int size;             /* bytes stored per value */
};
static const struct format formats[3] = {
    {24, -148, 128, 4}, {53, -1073, 1024, 8}, {64, -16444, 16384, 10}};

/* ------------------------------------------------------------ random */
static uint64_t rng_state = 0x9e3779b97f4a7c15ULL;
/* A xorshift generator. The state must not be zero, since zero maps to itself and the stream would
   stay there. */
static uint64_t rng(void) {
  uint64_t x = rng_state;
  x ^= x << 13; x ^= x >> 7; x ^= x << 17;
  return rng_state = x;
}
/* Uses the top 53 bits, giving values from 0 up to 1 - 2^-53; 1 itself does not occur. */
static long double rng_unit(void) { return (long double)(rng() >> 11) * 0x1p-53L; }

/* ------------------------------------------------------------ domains */
/* A segment: mode 'u' uniform in [lo, hi]; 'l' log-uniform magnitude in
 * [lo, hi] (lo > 0), positive; 'L' the same with a random sign; 'b' random
 * finite bit patterns of the format; 'i' integers uniform in [lo, hi]. */
struct seg { char mode; long double lo, hi; int weight; };
/* Up to six weighted segments per argument; a list shorter than that ends at the first segment
   whose mode is zero. Special values apply to x alone. */
struct domain {
  const char *name; /* base name */
  struct seg x[6], y[6], z[6];
  long double special[24];
  int nspecial;
};

#define S(m, a, b, w) {m, a, b, w}
/* Expands to two initialisers, the value list and its length, which fill special and nspecial
   together. SPECIALS(0) therefore means one special input, x = 0, and not an empty list. */
#define SPECIALS(...) {__VA_ARGS__}, (sizeof((long double[]){__VA_ARGS__}) / sizeof(long double))

/* One row serves all three formats, so ranges and special values mix their limits: exp lists
   88.72, 709.78 and 11356.5, near the overflow points of float, double and long double. Inputs are
   rounded or clamped to the format when used. */
static const struct domain domains[] = {
  {"exp", {S('u', -746, 710, 3), S('L', 1e-20, 1, 1)}, {}, {}, SPECIALS(0.0L, 709.78L, -745.1L, -708.4L, 1e-300L, 88.72L, -103.9L, 11356.5L, -11355L)},
  {"exp2", {S('u', -1076, 1024, 3), S('L', 1e-20, 1, 1)}, {}, {}, SPECIALS(0.0L, 1023.99L, -1074.0L, -1022.5L, -127.5L, -149.5L, 127.99L, 16383.9L, -16445L)},
  {"exp10", {S('u', -324, 309, 3), S('L', 1e-20, 1, 1)}, {}, {}, SPECIALS(2.0L, 0.5L, -7.0L, 15.0L, 22.0L, -307.5L, 308.2L, 38.5L, -44.5L)},
  {"expm1", {S('u', -40, 710, 2), S('L', 1e-30, 1, 2)}, {}, {}, SPECIALS(1e-10L, -1e-10L, 0.34657L, -0.34657L, 709.78L, 88.7L, -50.0L)},
  {"log", {S('b', 0, 0, 2), S('u', 0.5, 2, 1), S('l', 1e-300, 1e300, 1)}, {}, {}, SPECIALS(1.0L, 0x1p-1074L, 0x1p-149L, 0.9375L, 1.0625L, 0x1.fffffffffffffp-1L, 2.0L)},
  {"log2", {S('b', 0, 0, 2), S('u', 0.5, 2, 1), S('l', 1e-300, 1e300, 1)}, {}, {}, SPECIALS(1.0L, 0x1p-1074L, 0.96L, 1.04L, 8.0L, 0x1.0000000000001p0L)},
  {"log10", {S('b', 0, 0, 2), S('u', 0.5, 2, 1), S('l', 1e-300, 1e300, 1)}, {}, {}, SPECIALS(1.0L, 10.0L, 1e22L, 0x1p-1074L, 0.99L)},
  {"log1p", {S('u', -1, 1, 1), S('L', 1e-30, 1, 2), S('l', 1, 1e300, 1)}, {}, {}, SPECIALS(-0.999999L, 1e-300L, -0.29L, 0.41L, 1e-8L)},
  {"pow", {S('l', 1e-5, 1e5, 2), S('u', 0, 4, 1), S('l', 1e-300, 1e300, 1)}, {S('u', -60, 60, 2), S('L', 1e-10, 1e3, 1), S('i', -40, 40, 1)}, {}, SPECIALS(0)},
  {"sin", {S('u', -10, 10, 2), S('L', 1e-10, 1e6, 2), S('b', 0, 0, 1)}, {}, {}, SPECIALS(1e22L, 0x1p1023L, 0x1p-1030L, 3.141592653589793L, 1.5707963267948966L, 6.283185307179586L, 4.71238898038469L, 355.0L)},
  {"cos", {S('u', -10, 10, 2), S('L', 1e-10, 1e6, 2), S('b', 0, 0, 1)}, {}, {}, SPECIALS(1e22L, 0x1p1023L, 1.5707963267948966L, 4.71238898038469L, 7.853981633974483L, 1e-9L)},
  {"tan", {S('u', -10, 10, 2), S('L', 1e-10, 1e6, 2), S('b', 0, 0, 1)}, {}, {}, SPECIALS(1.5707963267948966L, 1e22L, 0.6744L, 0.7853981633974483L, 0x1p1023L, 1e-9L)},
  {"asin", {S('u', -1, 1, 2), S('L', 1e-20, 1, 1), S('u', 0.97, 1, 1)}, {}, {}, SPECIALS(1.0L, -1.0L, 0.5L, 0.999999L, 1e-9L)},
  {"acos", {S('u', -1, 1, 2), S('L', 1e-20, 1, 1), S('u', 0.97, 1, 1), S('u', -1, -0.97, 1)}, {}, {}, SPECIALS(1.0L, -1.0L, 0.5L, -0.5L, 0.999999L, -0.999999L)},
  {"atan", {S('u', -4, 4, 2), S('L', 1e-20, 1e20, 2)}, {}, {}, SPECIALS(0.4375L, 0.6875L, 1.1875L, 2.4375L, 1.0L, 1e300L, 1e-300L)},
  {"atan2", {S('L', 1e-10, 1e10, 2), S('u', -3, 3, 1)}, {S('L', 1e-10, 1e10, 2), S('u', -3, 3, 1)}, {}, SPECIALS(0)},
  {"sinh", {S('u', -30, 30, 2), S('L', 1e-20, 712, 2)}, {}, {}, SPECIALS(710.4L, 709.9L, 1e-9L, 22.0L, 89.4L, 11355L)},
  {"cosh", {S('u', -30, 30, 2), S('L', 1e-20, 712, 2)}, {}, {}, SPECIALS(710.4L, 709.9L, 1e-9L, 22.0L, 89.4L, 11355L)},
  {"tanh", {S('u', -5, 5, 2), S('L', 1e-20, 30, 2)}, {}, {}, SPECIALS(0.55L, 1e-9L, 22.0L, 19.0L)},
  {"asinh", {S('u', -5, 5, 2), S('L', 1e-20, 1e300, 2)}, {}, {}, SPECIALS(0.5L, 2.0L, 1e-9L)},
  {"acosh", {S('u', 1, 5, 2), S('l', 1, 1e300, 2)}, {}, {}, SPECIALS(1.0L, 1.0000001L, 2.0L)},
  {"atanh", {S('u', -1, 1, 2), S('L', 1e-20, 1, 2)}, {}, {}, SPECIALS(0.5L, 0.999999L, 1e-9L)},
  {"cbrt", {S('b', 0, 0, 2), S('L', 1e-5, 1e5, 1)}, {}, {}, SPECIALS(27.0L, -8.0L, 0x1p-1074L, 1e300L)},
  {"hypot", {S('b', 0, 0, 1), S('L', 1e-5, 1e5, 2)}, {S('b', 0, 0, 1), S('L', 1e-5, 1e5, 2)}, {}, SPECIALS(0)},
  {"erf", {S('u', -6, 6, 2), S('L', 1e-20, 30, 2)}, {}, {}, SPECIALS(0.84375L, 1.25L, 2.857L, 6.0L, 1e-30L)},
  {"erfc", {S('u', -6, 28, 2), S('L', 1e-20, 27, 2)}, {}, {}, SPECIALS(0.84375L, 1.25L, 2.857L, 6.0L, 26.5L, 27.2L, 10.0L, 106.0L)},
  {"lgamma", {S('u', -20, 20, 2), S('l', 1e-20, 1e300, 2), S('u', -200, 0, 1)}, {}, {}, SPECIALS(1.0L, 2.0L, 0.5L, -0.5L, -2.5L, 2.4570247L, -2.4570247L, 1e-300L, 3.0L, 1e306L)},
  {"tgamma", {S('u', -30, 30, 2), S('L', 1e-20, 1e-1, 1), S('u', 30, 172, 1), S('u', -180, -30, 1)}, {}, {}, SPECIALS(1.0L, 2.0L, 0.5L, -0.5L, 171.6L, 35.04L, -170.5L, 1e-300L, 1755.4L)},
  {"j0", {S('u', -30, 30, 2), S('L', 1e-10, 1e5, 2)}, {}, {}, SPECIALS(2.404825557695773L, 5.520078110286311L, 1e-9L, 1e5L)},
  {"j1", {S('u', -30, 30, 2), S('L', 1e-10, 1e5, 2)}, {}, {}, SPECIALS(3.8317059702075125L, 7.015586669815619L, 1e-9L, 1e5L)},
  {"y0", {S('u', 0, 30, 2), S('l', 1e-10, 1e5, 2)}, {}, {}, SPECIALS(0.8935769662791675L, 3.957678419314858L, 1e-9L, 1e5L)},
  {"y1", {S('u', 0, 30, 2), S('l', 1e-10, 1e5, 2)}, {}, {}, SPECIALS(2.197141326031017L, 5.429681040794135L, 1e-9L, 1e5L)},
  {"jn", {S('u', -30, 30, 2), S('L', 1e-5, 300, 1)}, {}, {}, SPECIALS(0)},
  {"yn", {S('u', 0, 30, 2), S('l', 1e-3, 300, 1)}, {}, {}, SPECIALS(0)},
  {"sqrt", {S('b', 0, 0, 3), S('u', 0, 4, 1)}, {}, {}, SPECIALS(4.0L, 2.0L, 0x1p-1074L)},
  {"fma", {S('b', 0, 0, 1), S('L', 1e-5, 1e5, 2)}, {S('b', 0, 0, 1), S('L', 1e-5, 1e5, 2)}, {S('b', 0, 0, 1), S('L', 1e-5, 1e5, 2)}, SPECIALS(0)},
  {"fmod", {S('b', 0, 0, 1), S('L', 1e-5, 1e5, 2)}, {S('b', 0, 0, 1), S('L', 1e-5, 1e5, 2)}, {}, SPECIALS(0)},
  {"remainder", {S('b', 0, 0, 1), S('L', 1e-5, 1e5, 2)}, {S('b', 0, 0, 1), S('L', 1e-5, 1e5, 2)}, {}, SPECIALS(0)},
  {"rint", {S('u', -10, 10, 2), S('L', 1e-5, 1e20, 2)}, {}, {}, SPECIALS(0.5L, 1.5L, 2.5L, -2.5L, -0.5L, 4503599627370495.5L)},
  {"nearbyint", {S('u', -10, 10, 2), S('L', 1e-5, 1e20, 2)}, {}, {}, SPECIALS(0.5L, 1.5L, 2.5L, -2.5L, -0.5L)},
  {"floor", {S('u', -10, 10, 2), S('L', 1e-5, 1e20, 2)}, {}, {}, SPECIALS(-0.5L, 0.5L, -1.0L)},
  {"ceil", {S('u', -10, 10, 2), S('L', 1e-5, 1e20, 2)}, {}, {}, SPECIALS(-0.5L, 0.5L, -1.0L)},
  {"trunc", {S('u', -10, 10, 2), S('L', 1e-5, 1e20, 2)}, {}, {}, SPECIALS(-0.5L, 0.5L, -1.5L)},
  {"round", {S('u', -10, 10, 2), S('L', 1e-5, 1e20, 2)}, {}, {}, SPECIALS(0.5L, -0.5L, 2.5L, -2.5L, 0.49999999999999994L)},
  {"nextafter", {S('b', 0, 0, 2), S('L', 1e-5, 1e5, 1)}, {S('b', 0, 0, 2), S('L', 1e-5, 1e5, 1)}, {}, SPECIALS(0)},
};

static const struct domain *find_domain(const char *name) {
  for (size_t i = 0; i < sizeof domains / sizeof domains[0]; i++)
    if (!strcmp(domains[i].name, name)) return &domains[i];
  /* A missing row ends the program, so callers use the result without a null check. */
  fprintf(stderr, "no domain for %s\n", name);
  exit(1);
}

/* A random finite value of the format, all bit patterns equally likely. */
static long double random_bits(int p) {
  /* Repeats until the pattern is finite; for float, the all-ones exponent rejects about one draw
     in 256. */
  for (;;) {
    uint64_t r = rng();
    if (p == P_F) {
      uint32_t b = (uint32_t)r;
      float f; memcpy(&f, &b, 4);
      if (isfinite(f)) return f;
    } else if (p == P_D) {
      double d; memcpy(&d, &r, 8);
      if (isfinite(d)) return d;
    } else {
      /* 15-bit exponent, explicit integer bit set (except subnormals). */
      uint16_t se = (uint16_t)(rng() & 0xffff);
      uint64_t m = r;
      if ((se & 0x7fff) == 0x7fff) continue;
      /* The explicit integer bit has to agree with the exponent: set for normal values and clear
         for subnormals and zero. Other combinations are not valid encodings. */
      if (se & 0x7fff) m |= 1ULL << 63; else m &= ~(1ULL << 63);
      long double v; unsigned char buf[16] = {0};
      /* Little-endian x87 layout: eight bytes of significand, then two bytes of sign and exponent.
         The remaining bytes of buf stay zero as padding. */
      memcpy(buf, &m, 8); memcpy(buf + 8, &se, 2);
      memcpy(&v, buf, sizeof v);
      return v;
    }
  }
}

static long double round_to(long double v, int p) {
  /* A value beyond the format's range becomes infinite here, and one far below it becomes zero:
     1e-300 turns into 0 as a float. */
  if (p == P_F) return (float)v;
  if (p == P_D) return (double)v;
  return v;
}

static long double sample(const struct seg *segs, int p) {
  int total = 0, n = 0;
  while (n < 6 && segs[n].mode) total += segs[n].weight, n++;
  /* With weights 3 and 1, picks 0 to 2 choose the first segment and pick 3 the second. */
  int pick = (int)(rng() % (uint64_t)total);
  const struct seg *s = segs;
  while (pick >= s->weight) pick -= s->weight, s++;
  long double v;
  switch (s->mode) {
  case 'u': v = s->lo + (s->hi - s->lo) * rng_unit(); break;
  /* The + 1 makes hi reachable: for -40 to 40, the 81 integers are equally likely. */
  case 'i': v = floorl(s->lo + (s->hi - s->lo + 1) * rng_unit()); break;
  /* Already a finite value of the format, so it needs neither the clamp nor the rounding below. */
  case 'b': return random_bits(p);
  default: {
    long double a = logl(s->lo), b = logl(s->hi);
    /* Uniform in the logarithm, so equal ratios are equally likely: 1e-10 to 1e-9 is drawn as
       often as 1 to 10. This is why lo must be positive. */
    v = expl(a + (b - a) * rng_unit());
    if (s->mode == 'L' && (rng() & 1)) v = -v;
  }
  }
  /* Limit to the format's range. */
  long double max = p == P_F ? 3.4e38L : p == P_D ? 1.79e308L : 1e4930L;
  /* Ranges such as 1e300 exceed float; without the clamp, round_to() would turn those draws into
     infinities. Many of them become 3.4e38 instead. */
  if (v > max) v = max;
  if (v < -max) v = -max;
  return round_to(v, p);
}

/* ------------------------------------------------------------ references */
/* Computes the exact result (to high precision) of `base` at the inputs;
 * returns 0 if the function has no reference here. */
static int reference(const char *base, mpfr_t r, mpfr_t x, mpfr_t y, mpfr_t z, long n) {
  /* The 256-bit result is itself rounded to nearest, far below the 64 bits of the widest format
     checked. For rint and nearbyint the same mode gives ties to even, so 2.5 becomes 2. */
  mpfr_rnd_t R = MPFR_RNDN;
#define R1(nm, f) if (!strcmp(base, nm)) { f(r, x, R); return 1; }
  R1("exp", mpfr_exp) R1("exp2", mpfr_exp2) R1("exp10", mpfr_exp10) R1("expm1", mpfr_expm1)
  R1("log", mpfr_log) R1("log2", mpfr_log2) R1("log10", mpfr_log10) R1("log1p", mpfr_log1p)
  R1("sin", mpfr_sin) R1("cos", mpfr_cos) R1("tan", mpfr_tan) R1("asin", mpfr_asin)
  R1("acos", mpfr_acos) R1("atan", mpfr_atan) R1("sinh", mpfr_sinh) R1("cosh", mpfr_cosh)
  R1("tanh", mpfr_tanh) R1("asinh", mpfr_asinh) R1("acosh", mpfr_acosh) R1("atanh", mpfr_atanh)
  R1("cbrt", mpfr_cbrt) R1("erf", mpfr_erf) R1("erfc", mpfr_erfc) R1("tgamma", mpfr_gamma)
  R1("j0", mpfr_j0) R1("j1", mpfr_j1) R1("y0", mpfr_y0) R1("y1", mpfr_y1) R1("sqrt", mpfr_sqrt)
  R1("rint", mpfr_rint) R1("nearbyint", mpfr_rint)
#undef R1
  if (!strcmp(base, "floor")) { mpfr_floor(r, x); return 1; }
  if (!strcmp(base, "ceil")) { mpfr_ceil(r, x); return 1; }
  if (!strcmp(base, "trunc")) { mpfr_trunc(r, x); return 1; }
  /* Rounds halves away from zero, as C's round does, so 2.5 becomes 3 here. */
  if (!strcmp(base, "round")) { mpfr_round(r, x); return 1; }
  /* Returns the logarithm of the absolute value of gamma; the sign is dropped. */
  if (!strcmp(base, "lgamma")) { int s; mpfr_lgamma(r, &s, x, R); return 1; }
  if (!strcmp(base, "pow")) { mpfr_pow(r, x, y, R); return 1; }
  /* The operands keep the C order: x here is the first argument of atan2, the ordinate. */
  if (!strcmp(base, "atan2")) { mpfr_atan2(r, x, y, R); return 1; }
  if (!strcmp(base, "hypot")) { mpfr_hypot(r, x, y, R); return 1; }
  if (!strcmp(base, "fmod")) { mpfr_fmod(r, x, y, R); return 1; }
  if (!strcmp(base, "remainder")) { mpfr_remainder(r, x, y, R); return 1; }
  if (!strcmp(base, "fma")) { mpfr_fma(r, x, y, z, R); return 1; }
  if (!strcmp(base, "jn")) { mpfr_jn(r, n, x, R); return 1; }
  if (!strcmp(base, "yn")) { mpfr_yn(r, n, x, R); return 1; }
  /* A domain row does not imply a reference: nextafter has one but no branch above. The
     development check then stops sampling that function, while the generator exits with an error. */
  return 0;
}

/* Rounds the exact value e to the format (with subnormals and overflow)
 * and returns it as a long double; *residual = (e - result) / ulp(e). */
static long double round_format(mpfr_t e, int p, double *residual) {
  const struct format *f = &formats[p];
  /* The exponent range is global MPFR state. It is narrowed to the target format for the rounding
     below and must be restored before any other MPFR work. */
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_t r;
  mpfr_init2(r, f->prec);
  mpfr_set_emin(f->emin);
  mpfr_set_emax(f->emax);
  int t = mpfr_set(r, e, MPFR_RNDN);
  /* t records which way mpfr_set rounded. Passing it on lets the range check and mpfr_subnormalize
     round as if directly from e, avoiding a double rounding for subnormal results. */
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  long double v = mpfr_get_ld(r, MPFR_RNDN);
  *residual = 0;
  /* Infinite and NaN results keep a residual of 0, as no ulp distance exists for them. */
  if (mpfr_number_p(r) && mpfr_number_p(e)) {
    /* ulp of the exact value: 2^(exponent - precision), floored at the
     * subnormal quantum. */
    mpfr_t d;
    mpfr_init2(d, 256);
    mpfr_sub(d, e, r, MPFR_RNDN);
    /* MPFR's exponent puts the significand in [0.5, 1), so 1.0 has exponent 1 and its double ulp
       is 2^(1-53) = 2^-52. Zero has no exponent and takes the subnormal quantum. */
    long ue = mpfr_zero_p(e) ? f->emin - 1 : (long)mpfr_get_exp(e) - f->prec;
    long umin = f->emin - 1; /* quantum of the subnormals: 2^(emin-1) */
    if (ue < umin) ue = umin;
    /* Scaling by 2^-ue expresses the difference in ulps; it is positive when the exact value lies
       above the rounded one. */
    mpfr_mul_2si(d, d, -ue, MPFR_RNDN);
    *residual = mpfr_get_d(d, MPFR_RNDN);
    mpfr_clear(d);
  }
  mpfr_clear(r);
  return v;
}

/* Error of `got` against the exact e, in ulps of e (see round_format). */
static double ulp_error(long double got, mpfr_t e, int p) {
  const struct format *f = &formats[p];
  /* A NaN matches only a NaN. The value 1e9 marks a result of the wrong class, large enough to
     stand out as the maximum. */
  if (mpfr_nan_p(e)) return isnan(got) ? 0 : 1e9;
  if (isnan(got)) return 1e9;
  double res;
  /* Only the rounded value is used; it decides whether the exact result overflows the format. */
  long double cr = round_format(e, p, &res);
  if (isinf(cr) || isinf(got)) {
    if (cr == got) return 0;
    /* One infinite: measure against the largest finite value. */
    if (!isinf(got)) return 1e9;
    if (!mpfr_inf_p(e)) {
      /* got infinite, exact finite: distance from max finite plus one. */
      long double max = p == P_F ? 3.40282346638528859812e+38L : p == P_D ? 1.79769313486231570815e+308L : 1.18973149535723176502e+4932L;
      /* Overflow is tolerable only when the exact value rounds to the largest finite number.
         Infinity is treated as the next step after it: an exact value 0.4 ulp past the maximum
         gives an error of 0.6. */
      if (cr == max || cr == -max) {
        mpfr_t d; mpfr_init2(d, 256);
        mpfr_set_ld(d, cr, MPFR_RNDN);
        mpfr_sub(d, e, d, MPFR_RNDN);
        mpfr_mul_2si(d, d, -((long)mpfr_get_exp(e) - f->prec), MPFR_RNDN);
        double x = 1 - fabs(mpfr_get_d(d, MPFR_RNDN));
        mpfr_clear(d);
        return x;
      }
    }
    return 1e9;
  }
  mpfr_t d;
  mpfr_init2(d, 256);
  mpfr_set_ld(d, got, MPFR_RNDN);
  /* Measured from the exact value and not from its rounding, so a correctly rounded result still
     scores up to 0.5. */
  mpfr_sub(d, d, e, MPFR_RNDN);
  long ue = mpfr_zero_p(e) ? f->emin - 1 : (long)mpfr_get_exp(e) - f->prec;
  /* Below the normal range the ulp stops shrinking; for double it stays at 2^-1074. */
  if (ue < f->emin - 1) ue = f->emin - 1;
  mpfr_mul_2si(d, d, -ue, MPFR_RNDN);
  double err = fabs(mpfr_get_d(d, MPFR_RNDN));
  mpfr_clear(d);
  /* Signed zeros and exact results must match exactly. */
  if (err == 0 && mpfr_zero_p(e) && got == 0 && (signbit(got) != 0) != (mpfr_signbit(e) != 0)) return 1e9;
  return err;
}

#endif
