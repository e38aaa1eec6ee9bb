/* Results in the four rounding directions for the functions that must
 * honour them: rint, nearbyint, lrint and llrint round in the current
 * direction (negative values included: rint(-2.5) is -3 downward and -2
 * upward), floor/ceil/trunc/round ignore it, fma and sqrt round their
 * exact results once in it.  Calls go through function pointers so the
 * compiler cannot fold them. */
#include <fenv.h>
#include <math.h>

#include "check.h"

static double (*volatile rint_p)(double) = rint;
static double (*volatile nearbyint_p)(double) = nearbyint;
static float (*volatile rintf_p)(float) = rintf;
static float (*volatile nearbyintf_p)(float) = nearbyintf;
static long double (*volatile rintl_p)(long double) = rintl;
static long double (*volatile nearbyintl_p)(long double) = nearbyintl;
static long (*volatile lrint_p)(double) = lrint;
static long long (*volatile llrint_p)(double) = llrint;
static long (*volatile lrintf_p)(float) = lrintf;
static long (*volatile lrintl_p)(long double) = lrintl;
static double (*volatile floor_p)(double) = floor;
static double (*volatile ceil_p)(double) = ceil;
static double (*volatile trunc_p)(double) = trunc;
static double (*volatile round_p)(double) = round;
static long double (*volatile floorl_p)(long double) = floorl;
static long double (*volatile ceill_p)(long double) = ceill;
static double (*volatile fma_p)(double, double, double) = fma;
static float (*volatile fmaf_p)(float, float, float) = fmaf;
static long double (*volatile fmal_p)(long double, long double, long double) = fmal;
static double (*volatile sqrt_p)(double) = sqrt;
static long double (*volatile sqrtl_p)(long double) = sqrtl;
static double (*volatile fmax_p)(double, double) = fmax;
static double (*volatile fmin_p)(double, double) = fmin;

static const int modes[4] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

struct rcase { double x, want[4]; };  /* nearest, down, up, toward zero */
static const struct rcase rint_cases[] = {
  {2.5, {2, 2, 3, 2}},      {-2.5, {-2, -3, -2, -2}},  {3.5, {4, 3, 4, 3}},
  {-3.5, {-4, -4, -3, -3}}, {0.3, {0, 0, 1, 0}},       {-0.3, {-0.0, -1, -0.0, -0.0}},
  {-0.7, {-1, -1, -0.0, -0.0}}, {1e300, {1e300, 1e300, 1e300, 1e300}},
  {4503599627370495.5, {4503599627370496.0, 4503599627370495.0, 4503599627370496.0, 4503599627370495.0}},
  {-4503599627370495.5, {-4503599627370496.0, -4503599627370496.0, -4503599627370495.0, -4503599627370495.0}},
};

static int same(double a, double b) { return a == b && __builtin_signbit(a) == __builtin_signbit(b); }

int main(void) {
  for (int m = 0; m < 4; m++) {
    CHECK_INT(fesetround(modes[m]), 0);
    for (unsigned i = 0; i < sizeof rint_cases / sizeof rint_cases[0]; i++) {
      const struct rcase *c = &rint_cases[i];
      double w = c->want[m];
      feclearexcept(FE_ALL_EXCEPT);
      if (!same(rint_p(c->x), w)) { CHECK_NOTE("rint mode "); CHECK_NOTE_NUM(m); CHECK_NOTE(" case "); CHECK_NOTE_NUM(i); CHECK(0); }
      CHECK((fetestexcept(FE_INEXACT) != 0) == (w != c->x));
      feclearexcept(FE_ALL_EXCEPT);
      if (!same(nearbyint_p(c->x), w)) { CHECK_NOTE("nearbyint mode "); CHECK_NOTE_NUM(m); CHECK_NOTE(" case "); CHECK_NOTE_NUM(i); CHECK(0); }
      CHECK_INT(fetestexcept(FE_INEXACT), 0);
      CHECK(same(rintf_p((float)c->x), (float)w) || (float)c->x != c->x);
      CHECK(same((double)rintl_p(c->x), w));
      CHECK(same((double)nearbyintl_p(c->x), w));
      if (__builtin_fabs(c->x) < 1e18) {
        CHECK_INT(lrint_p(c->x), (long)w);
        CHECK_INT(llrint_p(c->x), (long long)w);
        CHECK_INT(lrintl_p(c->x), (long)w);
        if ((float)c->x == c->x) CHECK_INT(lrintf_p((float)c->x), (long)w);
      }
      /* Independent of the mode. */
      CHECK(same(floor_p(c->x), c->want[1]));
      CHECK(same(ceil_p(c->x), c->want[2]));
    }
    CHECK(same(floor_p(-0.5), -1.0) && same(ceil_p(-0.5), -0.0) && same(trunc_p(-2.7), -2.0));
    CHECK(same(round_p(2.5), 3.0) && same(round_p(-2.5), -3.0) && same(round_p(0.49999999999999994), 0.0));
    CHECK(floorl_p(-0.5L) == -1.0L && ceill_p(0.5L) == 1.0L);
    feclearexcept(FE_ALL_EXCEPT);
    CHECK(same(floor_p(2.5), 2.0));

    /* fma: 1 + 2^-60 lies between 1 and the next double. */
    double up = 0x1.0000000000001p+0, dn = 1.0;
    double f = fma_p(1.0, 1.0, 0x1p-60);
    CHECK(f == (modes[m] == FE_UPWARD ? up : dn));
    f = fma_p(-1.0, 1.0, -0x1p-60);
    CHECK(f == (modes[m] == FE_DOWNWARD ? -up : -dn));
    /* Exact cancellation gives -0 only when rounding downward. */
    f = fma_p(2.0, 3.0, -6.0);
    CHECK(same(f, modes[m] == FE_DOWNWARD ? -0.0 : 0.0));
    /* Rounding to nearest even at a halfway point of the product. */
    f = fma_p(0x1.0000000000001p+0, 0x1.8p+0, 0.0);
    CHECK(f == (modes[m] == FE_UPWARD ? 0x1.8000000000002p+0 : modes[m] == FE_TONEAREST ? 0x1.8000000000002p+0 : 0x1.8000000000001p+0));
    float ff = fmaf_p(1.0f, 1.0f, 0x1p-30f);
    CHECK(ff == (modes[m] == FE_UPWARD ? 0x1.000002p+0f : 1.0f));
    long double fl = fmal_p(1.0L, 1.0L, 0x1p-70L);
    CHECK(fl == (modes[m] == FE_UPWARD ? 0x1.0000000000000002p+0L : 1.0L));
    /* Overflow rounds to the largest finite value toward zero. */
    f = fma_p(0x1p1023, 4.0, 0.0);
    CHECK(modes[m] == FE_TOWARDZERO || modes[m] == FE_DOWNWARD ? f == 0x1.fffffffffffffp+1023 : __builtin_isinf(f));

    /* sqrt(2) rounds in the mode; the two neighbours straddle it. */
    double s = sqrt_p(2.0);
    CHECK(s == (modes[m] == FE_UPWARD ? 0x1.6a09e667f3bcdp+0 : modes[m] == FE_TONEAREST ? 0x1.6a09e667f3bcdp+0 : 0x1.6a09e667f3bccp+0));
    long double sl = sqrtl_p(2.0L);
    CHECK(sl == (modes[m] == FE_UPWARD ? 0xb.504f333f9de6485p-3L : 0xb.504f333f9de6484p-3L));

    /* fmax and fmin do not depend on the mode. */
    CHECK(same(fmax_p(-0.0, 0.0), 0.0) && same(fmin_p(0.0, -0.0), -0.0) && fmax_p(NAN, 1.0) == 1.0);

    /* The exponential and logarithm stay accurate in every direction. */
    double e = exp(1.0), l = log(10.0);
    CHECK(__builtin_fabs(e - 2.718281828459045) < 4e-16 && __builtin_fabs(l - 2.302585092994046) < 4e-16);
    CHECK(__builtin_fabs(sin(1e22) + 0.8522008497671888) < 4e-16);
    CHECK(pow(2.0, 10.0) == 1024.0);
  }
  fesetround(FE_TONEAREST);
  return check_finish();
}
