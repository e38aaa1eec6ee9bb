/* Complex functions: the special values of the C standard's annex G for
 * the main families, a few values checked against known results, and the
 * three precisions agreeing. */
#include <complex.h>
#include <fenv.h>
#include <math.h>

#include "check.h"

/* Drives the double functions from a table of arguments and expected results, comparing the two
   parts of each result and, where the row asks for it, the invalid and divide-by-zero flags.
   Single checks then cover cpow, cabs, carg and conj. Last, the float and long double forms are
   compared with the double forms at one common argument, so the double results act as the
   reference there. Failures do not stop the run; main ends with check_finish(). */
#define INF INFINITY

/* The tolerance is relative to b, so the expected value must come second. The 1e-300 floor keeps
   the bound from vanishing when b is 0, but leaves it tiny: with tol 1e-15 only a difference up to
   1e-315 passes. The sign of a zero is ignored. If only a is infinite, d is infinite and the
   comparison fails. */
static int near(double a, double b, double tol) {
  if (a != a || b != b) return a != a && b != b;
  if (__builtin_isinf(b)) return a == b;
  double d = a - b;
  if (d < 0) d = -d;
  double m = b < 0 ? -b : b;
  return d <= tol * (m > 1e-300 ? m : 1e-300);
}
/* Exact match of both parts, signs of zeros included; NaN matches NaN. */
static int same(double a, double b) {
  /* NaN has to be handled first, because NaN == NaN is false and the line below would reject a
     wanted NaN. */
  if (a != a || b != b) return a != a && b != b;
  /* 0.0 == -0.0 is true, so only the sign bits tell the two zeros apart. */
  return a == b && __builtin_signbit(a) == __builtin_signbit(b);
}

struct cc {
  /* Source line of the table row, so that a failure points at the row and not at the loop in main.
     Rows written on one source line share the number. */
  int line;
  double complex (*f)(double complex);
  double zr, zi, wr, wi;
  int exact;   /* 1: parts compared exactly; 0: within 4 ulps */
  int flags;   /* invalid/divide-by-zero expected, or -1 for not checked */
};

/* __LINE__ expands where the macro is used, which gives the row's line. The trailing comma belongs
   to the macro, so rows follow each other without a separator. */
#define C1(fn, a, b, c, d, ex, fl) {__LINE__, fn, a, b, c, d, ex, fl},
/* Signs of zero arguments matter, since they choose the side of a branch cut: csqrt of (-4, 0.0)
   is (0, 2), while (-4, -0.0) gives (0, -2). */
static const struct cc cases[] = {
  /* cexp */
  C1(cexp, 0.0, 0.0, 1.0, 0.0, 1, 0) C1(cexp, -0.0, -0.0, 1.0, -0.0, 1, 0)
  C1(cexp, 1.0, INF, NAN, NAN, 1, FE_INVALID) C1(cexp, 1.0, NAN, NAN, NAN, 1, -1)
  C1(cexp, INF, 0.0, INF, 0.0, 1, 0) C1(cexp, -INF, 1.0, 0.0 * 0.5403023058681398, 0.0 * 0.8414709848078965, 1, 0)
  C1(cexp, INF, 1.0, INF, INF, 1, 0) C1(cexp, NAN, 0.0, NAN, 0.0, 1, 0) C1(cexp, NAN, 1.0, NAN, NAN, 1, -1)
  C1(cexp, 0.0, 0x1.921fb54442d18p+1, -1.0, 1.2246467991473532e-16, 0, 0)
  C1(cexp, 709.9, 0.5, 1.7739471950198739e+308, 9.6911176949076532e+307, 0, 0) C1(cexp, 710.0, 0.5, INF, 1.0710341440060488e+308, 0, -1)
  C1(cexp, 1.0, 1.0, 1.4686939399158851, 2.2873552871788423, 0, 0)
  /* clog */
  C1(clog, -0.0, 0.0, -INF, 0x1.921fb54442d18p+1, 1, FE_DIVBYZERO) C1(clog, 0.0, 0.0, -INF, 0.0, 1, FE_DIVBYZERO)
  C1(clog, 1.0, INF, INF, 0x1.921fb54442d18p+0, 1, 0) C1(clog, -INF, 1.0, INF, 0x1.921fb54442d18p+1, 1, 0)
  C1(clog, INF, 1.0, INF, 0.0, 1, 0) C1(clog, INF, NAN, INF, NAN, 1, -1) C1(clog, NAN, INF, INF, NAN, 1, -1)
  C1(clog, -1.0, 0.0, 0.0, 0x1.921fb54442d18p+1, 1, 0) C1(clog, 1.0, 1e-20, 5e-41, 1e-20, 0, 0)
  C1(clog, 0.6, 0.8, 2.2204460492503132e-17, 0.9272952180016123, 0, -1)
  /* csqrt */
  C1(csqrt, 0.0, 0.0, 0.0, 0.0, 1, 0) C1(csqrt, -0.0, -0.0, 0.0, -0.0, 1, 0) C1(csqrt, NAN, INF, INF, INF, 1, 0)
  C1(csqrt, -INF, 1.0, 0.0, INF, 1, 0) C1(csqrt, INF, -1.0, INF, -0.0, 1, 0) C1(csqrt, -4.0, 0.0, 0.0, 2.0, 1, 0)
  C1(csqrt, -4.0, -0.0, 0.0, -2.0, 1, 0) C1(csqrt, 3.0, 4.0, 2.0, 1.0, 1, 0)
  C1(csqrt, 1e308, 1e308, 1.09868411346781e154, 4.550898605622274e153, 0, 0)
  C1(csqrt, 0x1p-1074, 0x1p-1074, 2.4421097261308304e-162, 1.0115549693666347e-162, 0, 0)
  /* hyperbolic */
  C1(csinh, 0.0, 0.0, 0.0, 0.0, 1, 0) C1(csinh, INF, 0.0, INF, 0.0, 1, 0) C1(csinh, 1.0, INF, NAN, NAN, 1, FE_INVALID)
  C1(csinh, NAN, 0.0, NAN, 0.0, 1, 0) C1(csinh, 1.0, 1.0, 0.6349639147847361, 1.2984575814159773, 0, 0)
  C1(ccosh, 0.0, 0.0, 1.0, 0.0, 1, 0) C1(ccosh, INF, 0.0, INF, 0.0, 1, 0) C1(ccosh, 1.0, 1.0, 0.8337300251311491, 0.9888977057628651, 0, 0)
  C1(ccosh, 1.0, INF, NAN, NAN, 1, FE_INVALID)
  C1(ctanh, 0.0, 0.0, 0.0, 0.0, 1, 0) C1(ctanh, INF, 1.0, 1.0, 0.0, 1, 0) C1(ctanh, 1.0, INF, NAN, NAN, 1, FE_INVALID)
  C1(ctanh, 1.0, 1.0, 1.0839233273386946, 0.2717525853195118, 0, 0) C1(ctanh, 30.0, 1.0, 1.0, 1.5924545408982667e-26, 0, 0)
  C1(ctanh, NAN, 0.0, NAN, 0.0, 1, 0)
  /* circular */
  C1(csin, 0.0, 0.0, 0.0, 0.0, 1, 0) C1(csin, 1.0, 1.0, 1.2984575814159773, 0.6349639147847361, 0, 0)
  C1(ccos, 0.0, 0.0, 1.0, -0.0, 1, 0) C1(ccos, 1.0, 1.0, 0.8337300251311491, -0.9888977057628651, 0, 0)
  C1(ctan, 0.0, 0.0, 0.0, 0.0, 1, 0) C1(ctan, 1.0, 1.0, 0.2717525853195118, 1.0839233273386946, 0, 0)
  /* inverse functions */
  C1(casinh, 0.0, 0.0, 0.0, 0.0, 1, 0) C1(casinh, 1.0, INF, INF, 0x1.921fb54442d18p+0, 1, 0)
  C1(casinh, INF, 1.0, INF, 0.0, 1, 0) C1(casinh, INF, INF, INF, 0x1.921fb54442d18p-1, 1, 0)
  C1(casinh, NAN, 0.0, NAN, 0.0, 1, 0) C1(casinh, 1.0, 1.0, 1.0612750619050357, 0.6662394324925153, 0, 0)
  C1(casinh, -2.0, 3.0, -1.9686379257930964, 0.9646585044076028, 0, 0)
  C1(casin, 0.0, 0.0, 0.0, 0.0, 1, 0) C1(casin, 2.0, 0.0, 0x1.921fb54442d18p+0, 1.3169578969248166, 0, 0)
  C1(casin, 1.0, 1.0, 0.6662394324925153, 1.0612750619050357, 0, 0)
  C1(cacos, 0.0, 0.0, 0x1.921fb54442d18p+0, -0.0, 1, 0) C1(cacos, 1.0, INF, 0x1.921fb54442d18p+0, -INF, 1, 0)
  C1(cacos, -INF, 1.0, 0x1.921fb54442d18p+1, -INF, 1, 0) C1(cacos, INF, 1.0, 0.0, -INF, 1, 0)
  C1(cacos, NAN, INF, NAN, -INF, 1, -1) C1(cacos, 1.0, 1.0, 0.9045568943023814, -1.0612750619050357, 0, 0)
  C1(cacosh, 0.0, 0.0, 0.0, 0x1.921fb54442d18p+0, 1, 0) C1(cacosh, 1.0, INF, INF, 0x1.921fb54442d18p+0, 1, 0)
  C1(cacosh, -INF, 1.0, INF, 0x1.921fb54442d18p+1, 1, 0) C1(cacosh, 1.0, 1.0, 1.0612750619050357, 0.9045568943023814, 0, 0)
  C1(catanh, 0.0, 0.0, 0.0, 0.0, 1, 0) C1(catanh, 1.0, 0.0, INF, 0.0, 1, FE_DIVBYZERO)
  C1(catanh, 1.0, INF, 0.0, 0x1.921fb54442d18p+0, 1, 0) C1(catanh, INF, 1.0, 0.0, 0x1.921fb54442d18p+0, 1, 0)
  C1(catanh, NAN, INF, 0.0, 0x1.921fb54442d18p+0, 1, -1) C1(catanh, 0.5, 0.5, 0.4023594781085251, 0.5535743588970452, 0, 0)
  C1(catan, 0.0, 0.0, 0.0, 0.0, 1, 0) C1(catan, 1.0, 1.0, 1.0172219678978514, 0.4023594781085251, 0, 0)
  C1(cproj, 1.0, 2.0, 1.0, 2.0, 1, 0) C1(cproj, -INF, -3.0, INF, -0.0, 1, 0) C1(cproj, NAN, INF, INF, 0.0, 1, 0)
};

int main(void) {
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    const struct cc *c = &cases[i];
    /* The flags are sticky; without this, one raised by an earlier row would be charged to this
       one. */
    feclearexcept(FE_ALL_EXCEPT);
    double complex w = c->f(CMPLX(c->zr, c->zi));
    /* Sampled right after the call, before the checks do arithmetic of their own. Overflow,
       underflow and inexact are left out of the mask, so a row with flags 0 may still raise them. */
    int raised = fetestexcept(FE_INVALID | FE_DIVBYZERO);
    double wr = creal(w), wi = cimag(w);
    int ok = c->exact ? same(wr, c->wr) && same(wi, c->wi) : near(wr, c->wr, 1e-15) && near(wi, c->wi, 1e-15);
    /* Equality, not a subset test: a row expecting FE_DIVBYZERO also fails if FE_INVALID comes
       with it. */
    if (c->flags >= 0 && raised != c->flags) ok = 0;
    if (!ok) {
      check_failures++;
      check_where(__FILE__, c->line);
      /* The bit patterns show what decimal output could hide, such as -0.0 or a difference in the
         last bit. */
      union { double d; unsigned long long u; } a = {wr}, b = {wi};
      CHECK_NOTE("got ("); check_puthex(a.u); CHECK_NOTE(", "); check_puthex(b.u);
      CHECK_NOTE(") flags 0x"); check_puthex((unsigned)raised); CHECK_NOTE("\n");
    }
  }
  /* cpow, cabs, carg, conj. */
  double complex (*volatile cpow_p)(double complex, double complex) = cpow;
  double complex p = cpow_p(CMPLX(-1.0, 0.0), CMPLX(0.5, 0.0));
  /* The real part should be 0, where a relative tolerance is of no use, so it gets an absolute
     bound. */
  CHECK(__builtin_fabs(creal(p)) < 1e-15 && near(cimag(p), 1.0, 1e-15));
  p = cpow_p(CMPLX(2.0, 0.0), CMPLX(10.0, 0.0));
  CHECK(near(creal(p), 1024.0, 1e-14) && __builtin_fabs(cimag(p)) < 1e-12);
  CHECK(cabs(CMPLX(3.0, -4.0)) == 5.0 && cabs(CMPLX(INF, NAN)) == INF);
  /* The sign of the zero imaginary part selects +pi or -pi. */
  CHECK(carg(CMPLX(-1.0, 0.0)) == 0x1.921fb54442d18p+1 && carg(CMPLX(-1.0, -0.0)) == -0x1.921fb54442d18p+1);
  /* same() is needed for conj, as == would accept an unchanged 0.0. */
  CHECK(same(cimag(conj(CMPLX(1.0, 0.0))), -0.0) && creal(CMPLX(2.0, 3.0)) == 2.0 && cimag(CMPLX(2.0, 3.0)) == 3.0);

  /* float and long double agree with double. */
  float complex zf = CMPLXF(0.5f, 0.25f);
  /* 0.5 and 0.25 are exact in all three formats, so the arguments add no rounding difference. */
  double complex zd = CMPLX(0.5, 0.25);
  long double complex zl = CMPLXL(0.5L, 0.25L);
  /* The three arrays run in parallel: an index must name the same function in each, and the loop
     bound of 15 must follow their length. A failure prints only the index, for example 3 for csin. */
  double complex (*df[])(double complex) = {cexp, clog, csqrt, csin, ccos, ctan, csinh, ccosh, ctanh, casin, cacos, catan, casinh, cacosh, catanh};
  float complex (*ff[])(float complex) = {cexpf, clogf, csqrtf, csinf, ccosf, ctanf, csinhf, ccoshf, ctanhf, casinf, cacosf, catanf, casinhf, cacoshf, catanhf};
  long double complex (*lf[])(long double complex) = {cexpl, clogl, csqrtl, csinl, ccosl, ctanl, csinhl, ccoshl, ctanhl, casinl, cacosl, catanl, casinhl, cacoshl, catanhl};
  for (int i = 0; i < 15; i++) {
    double complex a = df[i](zd);
    float complex b = ff[i](zf);
    long double complex c = lf[i](zl);
    /* 4e-7 is a little over three times the float epsilon of about 1.2e-7. */
    if (!near(crealf(b), creal(a), 4e-7) || !near(cimagf(b), cimag(a), 4e-7)) { CHECK_NOTE("float form "); CHECK_NOTE_NUM(i); CHECK(0); }
    /* The results are narrowed to double first, so the extra bits of long double are not tested
       here. */
    if (!near((double)creall(c), creal(a), 1e-15) || !near((double)cimagl(c), cimag(a), 1e-15)) { CHECK_NOTE("long double form "); CHECK_NOTE_NUM(i); CHECK(0); }
  }
  CHECK(cabsf(CMPLXF(3.0f, 4.0f)) == 5.0f && cabsl(CMPLXL(3.0L, 4.0L)) == 5.0L);
  CHECK(near(creal(cpowf(CMPLXF(-1.0f, 0.0f), CMPLXF(0.5f, 0.0f))), 0.0, 1) && near(cimagf(cpowf(CMPLXF(-1.0f, 0.0f), CMPLXF(0.5f, 0.0f))), 1.0, 1e-6));
  long double complex pl = cpowl(CMPLXL(-1.0L, 0.0L), CMPLXL(0.5L, 0.0L));
  CHECK(near((double)cimagl(pl), 1.0, 1e-15));
  return check_finish();
}
