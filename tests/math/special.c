/* Special values and exception flags of the real functions: the C
 * standard's annex F cases (signed zeros, infinities, NaN propagation,
 * exact results, poles, overflow and underflow), in table form.  Every
 * call goes through a function pointer so that the compiler cannot fold
 * it.  Expected flags are compared exactly for invalid, divide-by-zero,
 * overflow and underflow (inexact is not checked); errno must never
 * change. */
#define _GNU_SOURCE
#include <errno.h>
#include <fenv.h>
#include <float.h>
#include <limits.h>
#include <math.h>

#include "check.h"

/* Short names keep the table rows readable. They are defined after the includes because one-letter
   macros would otherwise rewrite identifiers inside the headers. */
#define I FE_INVALID
#define Z FE_DIVBYZERO
#define O FE_OVERFLOW
#define U FE_UNDERFLOW
/* Must stay outside the bits of CHECKED, as bad_flags tests it first and then skips the comparison
   altogether. A row marked ANY therefore has only its value checked. */
#define ANY 0x100 /* flags not checked */
/* FE_INEXACT is left out because ordinary rounded results raise it, and a row would otherwise have
   to say whether its result is exact. */
#define CHECKED (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW)

static const char *current;

/* Returns nonzero on a mismatch, whether a flag is missing or extra. exp(1.0) may raise inexact:
   the mask removes it, 0 equals the wanted 0 and the row passes. If overflow were raised as well,
   it would survive the mask and fail the row. Only raised is masked, so want may hold nothing but
   CHECKED bits or ANY. */
static int bad_flags(int raised, int want) {
  if (want & ANY) return 0;
  return (raised & CHECKED) != want;
}

/* Both sides are masked to the compared flags, so inexact is never printed and a row marked ANY
   shows a wanted value of 0x0. */
static void note_flags(int raised, int want) {
  CHECK_NOTE(" flags got 0x"); check_puthex((unsigned)raised & CHECKED);
  CHECK_NOTE(" want 0x"); check_puthex((unsigned)want & CHECKED);
}

/* got equals want (NaN matches NaN; zeros carry their sign), or lies
 * within tol units in the last place. */
static int same_d(double got, double want, int tol) {
  /* Only NaN differs from itself. The sign and payload of got are ignored, and this test has to
     come first because a bit comparison would reject a NaN with another payload. */
  if (want != want) return got != got;
  /* Zero and infinity have no usable exponent from which to derive a unit in the last place, so
     they are compared exactly even if the row has a tolerance. Comparing the bits separates -0.0
     from 0.0, which == treats as equal. */
  if (tol == 0 || want == 0 || __builtin_isinf(want)) {
    union { double d; unsigned long long u; } a = {got}, b = {want};
    return a.u == b.u;
  }
  /* From here want is finite and nonzero. A got that is NaN or infinite still fails below, because
     its distance from want is then NaN or infinity and the final <= is false. */
  if (__builtin_signbit(got) != __builtin_signbit(want)) return 0;
  /* A double has 52 fraction bits, so normal values in [2^e, 2^(e+1)) lie 2^(e-52) apart. For the
     row log(0x1p-1074), want is about -744.4, ilogb gives 9 and one unit is 2^-43. */
  double ulp = __builtin_ldexp(1.0, __builtin_ilogb(want) - 52);
  double d = got - want;
  if (d < 0) d = -d;
  return d <= tol * ulp;
}
/* Follows the same steps as same_d in float arithmetic, so the tolerance counts float units and
   not the much finer double ones. */
static int same_f(float got, float want, int tol) {
  if (want != want) return got != got;
  if (tol == 0 || want == 0 || __builtin_isinf(want)) {
    union { float f; unsigned u; } a = {got}, b = {want};
    return a.u == b.u;
  }
  if (__builtin_signbit(got) != __builtin_signbit(want)) return 0;
  /* With 23 fraction bits, a want of 1.0f gives a unit of 2^-23. */
  float ulp = __builtin_ldexpf(1.0f, __builtin_ilogbf(want) - 23);
  float d = got - want;
  if (d < 0) d = -d;
  return d <= tol * ulp;
}
static int same_l(long double got, long double want, int tol) {
  if (want != want) return got != got;
  /* Value and sign are compared here instead of the raw bits: the 80-bit format is stored with
     padding bytes, and their content is not part of the number. */
  if (tol == 0 || want == 0 || __builtin_isinf(want))
    return got == want && __builtin_signbit(got) == __builtin_signbit(want);
  if (__builtin_signbit(got) != __builtin_signbit(want)) return 0;
  /* The 80-bit format has a 64-bit significand with an explicit leading bit, which leaves 63
     fraction bits; for a want of 1.0L the unit is 2^-63. */
  long double ulp = __builtin_ldexpl(1.0L, __builtin_ilogbl(want) - 63);
  long double d = got - want;
  if (d < 0) d = -d;
  return d <= tol * ulp;
}

/* Counts a failure and prints it without stopping, so one run shows all failing rows. Values
   appear as the hexadecimal bits of a double, which keeps NaN payloads and signed zeros visible.
   One-argument callers pass 0 for y, so a second operand of 0 is printed for them too. Float
   arguments arrive widened: 1.0f shows as 3ff0000000000000. Long double arguments arrive narrowed,
   so a got and want that differ only in the lowest bits can look identical. */
static void report_d(int line, const char *name, double x, double y, double got, double want, int raised, int flags) {
  check_failures++;
  check_where(__FILE__, line);
  CHECK_NOTE(name);
  union { double d; unsigned long long u; } a = {x}, b = {y}, g = {got}, w = {want};
  CHECK_NOTE("("); check_puthex(a.u); CHECK_NOTE(", "); check_puthex(b.u);
  CHECK_NOTE("): got "); check_puthex(g.u); CHECK_NOTE(" want "); check_puthex(w.u);
  note_flags(raised, flags);
  CHECK_NOTE("\n");
}

/* One table row for a one-argument double function; the macro D1 fills the members by position, so
   their order must match it. The volatile member makes the compiler load the pointer at run time,
   even though the table is constant. tol is in units in the last place, and 0 asks for an exact
   match. */
struct d1 { int line; const char *name; double (*volatile f)(double); double x, want; int flags, tol; };
/* As d1 with a second operand. The float and long double structs below repeat the two layouts, so
   that arguments and results keep their own type up to the comparison. */
struct d2 { int line; const char *name; double (*volatile f)(double, double); double x, y, want; int flags, tol; };
struct f1 { int line; const char *name; float (*volatile f)(float); float x, want; int flags, tol; };
struct f2 { int line; const char *name; float (*volatile f)(float, float); float x, y, want; int flags, tol; };
struct l1 { int line; const char *name; long double (*volatile f)(long double); long double x, want; int flags, tol; };
struct l2 { int line; const char *name; long double (*volatile f)(long double, long double); long double x, y, want; int flags, tol; };

/* #fn turns the function into its printed name, and the trailing comma lets rows stand side by
   side. __LINE__ is that of the table line, so rows sharing a line share the number and are told
   apart by name and operands. */
#define D1(fn, x, w, fl, tol) {__LINE__, #fn, fn, x, w, fl, tol},
#define D2(fn, x, y, w, fl, tol) {__LINE__, #fn, fn, x, y, w, fl, tol},
/* INFINITY is a float constant, but infinity converts exactly to double and long double, so all
   six tables can use it. */
#define INF INFINITY
/* The double nearest to pi, slightly below it. PI2 and PI4 differ only in the exponent, so they
   are exact halves and quarters of it. As an input it does not give a zero: sin(PI) must return
   the remaining gap to pi, about 1.2e-16. */
#define PI 0x1.921fb54442d18p+1
#define PI2 0x1.921fb54442d18p+0
#define PI4 0x1.921fb54442d18p-1
/* A signalling NaN must raise invalid when it is used in arithmetic, while the quiet NAN passes
   through silently; the exp, log and sin rows check both. */
#define SNAN __builtin_nans("")

/* Many rows sit on both sides of a limit. exp overflows above about 709.78, so 709.7 is finite and
   709.8 gives INF with O; -745.1 still rounds to the smallest subnormal, while -745.2 gives 0. U
   belongs to tiny results that are also inexact: exp2(-1074) is exact and raises nothing,
   exp2(-1022.5) raises it. At negative integers lgamma has a pole (Z) but tgamma is invalid, since
   its sign differs on the two sides. round(0x1.fffffffffffffp-2) must be 0, which adding 0.5 and
   truncating would miss. */
static const struct d1 d1_cases[] = {
  /* exp family */
  D1(exp, 0.0, 1.0, 0, 0) D1(exp, -0.0, 1.0, 0, 0) D1(exp, INF, INF, 0, 0) D1(exp, -INF, 0.0, 0, 0)
  D1(exp, NAN, NAN, 0, 0) D1(exp, SNAN, NAN, I, 0) D1(exp, 709.8, INF, O, 0) D1(exp, 1e308, INF, O, 0)
  D1(exp, -745.2, 0.0, U, 0) D1(exp, -745.1, 0x1p-1074, U, 0) D1(exp, -1e308, 0.0, U, 0) D1(exp, 1.0, 0x1.5bf0a8b145769p+1, 0, 0)
  D1(exp, -708.5, 0x0.e6cf6d08897acp-1022, U, 1) D1(exp, 709.7, 0x1.d75ae7a50ee14p+1023, 0, 1)
  D1(exp2, 0.0, 1.0, 0, 0) D1(exp2, -1075.0, 0.0, U, 0) D1(exp2, 1024.0, INF, O, 0)
  D1(exp2, -1074.0, 0x1p-1074, 0, 0) D1(exp2, -1022.5, 0x1.6a09e667f3bccp-1023, U, 1)
  D1(exp2, -INF, 0.0, 0, 0) D1(exp2, INF, INF, 0, 0) D1(exp2, 10.0, 1024.0, 0, 0) D1(exp2, NAN, NAN, 0, 0)
  D1(exp10, 2.0, 100.0, 0, 0) D1(exp10, 0.5, 3.1622776601683795, 0, 1) D1(exp10, 20.0, 1e20, 0, 0)
  D1(exp10, -INF, 0.0, 0, 0) D1(exp10, 400.0, INF, O, 0) D1(exp10, -400.0, 0.0, U, 0)
  D1(exp10, 15.0, 1e15, 0, 0) D1(exp10, -5.0, 1e-5, 0, 0)
  D1(pow10, 3.0, 1000.0, 0, 0)
  D1(expm1, 0.0, 0.0, 0, 0) D1(expm1, -0.0, -0.0, 0, 0) D1(expm1, INF, INF, 0, 0) D1(expm1, -INF, -1.0, 0, 0)
  D1(expm1, 710.0, INF, O, 0) D1(expm1, -50.0, -1.0, 0, 1) D1(expm1, NAN, NAN, 0, 0)
  D1(expm1, 0x1p-1070, 0x1p-1070, U, 0)
  /* logarithms */
  D1(log, 1.0, 0.0, 0, 0) D1(log, 0.0, -INF, Z, 0) D1(log, -0.0, -INF, Z, 0) D1(log, -1.0, NAN, I, 0)
  D1(log, INF, INF, 0, 0) D1(log, -INF, NAN, I, 0) D1(log, NAN, NAN, 0, 0) D1(log, SNAN, NAN, I, 0)
  D1(log, 0x1p-1074, -0x1.74385446d71c3p+9, 0, 1) D1(log, 0x1p-1022, -0x1.6232bdd7abcd2p+9, 0, 1)
  D1(log2, 1.0, 0.0, 0, 0) D1(log2, 8.0, 3.0, 0, 0) D1(log2, 0x1p-1074, -1074.0, 0, 0) D1(log2, 0.0, -INF, Z, 0)
  D1(log2, -2.0, NAN, I, 0) D1(log2, INF, INF, 0, 0)
  D1(log10, 1.0, 0.0, 0, 0) D1(log10, 1000.0, 3.0, 0, 0) D1(log10, 0.0, -INF, Z, 0) D1(log10, -1.0, NAN, I, 0)
  D1(log10, INF, INF, 0, 0) D1(log10, 1e-300, -300.0, 0, 1)
  D1(log1p, 0.0, 0.0, 0, 0) D1(log1p, -0.0, -0.0, 0, 0) D1(log1p, -1.0, -INF, Z, 0) D1(log1p, -2.0, NAN, I, 0)
  D1(log1p, INF, INF, 0, 0) D1(log1p, -INF, NAN, I, 0) D1(log1p, 0x1p-1070, 0x1p-1070, U, 0)
  /* trigonometric */
  D1(sin, 0.0, 0.0, 0, 0) D1(sin, -0.0, -0.0, 0, 0) D1(sin, INF, NAN, I, 0) D1(sin, -INF, NAN, I, 0)
  D1(sin, NAN, NAN, 0, 0) D1(sin, SNAN, NAN, I, 0) D1(sin, 1e22, -0.8522008497671888, 0, 1)
  D1(sin, 0x1p1023, 0.5631277798508840, 0, 1) D1(sin, 0x1p-1030, 0x1p-1030, U, 0)
  D1(sin, PI, 0x1.1a62633145c07p-53, 0, 1) D1(sin, 1e300, -0.8178819121159085, 0, 1)
  D1(cos, 0.0, 1.0, 0, 0) D1(cos, -0.0, 1.0, 0, 0) D1(cos, INF, NAN, I, 0) D1(cos, NAN, NAN, 0, 0)
  D1(cos, 1e22, 0.5232147853951389, 0, 1) D1(cos, PI2, 0x1.1a62633145c07p-54, 0, 1) D1(cos, PI, -1.0, 0, 0)
  D1(tan, 0.0, 0.0, 0, 0) D1(tan, -0.0, -0.0, 0, 0) D1(tan, INF, NAN, I, 0) D1(tan, NAN, NAN, 0, 0)
  D1(tan, PI2, 1.633123935319537e16, 0, 1) D1(tan, PI4, 0x1.fffffffffffffp-1, 0, 1)
  D1(tan, 0x1p-1030, 0x1p-1030, U, 0)
  D1(asin, 0.0, 0.0, 0, 0) D1(asin, -0.0, -0.0, 0, 0) D1(asin, 1.0, PI2, 0, 0) D1(asin, -1.0, -PI2, 0, 0)
  D1(asin, 2.0, NAN, I, 0) D1(asin, -INF, NAN, I, 0) D1(asin, NAN, NAN, 0, 0)
  D1(acos, 1.0, 0.0, 0, 0) D1(acos, -1.0, PI, 0, 0) D1(acos, 0.0, PI2, 0, 0) D1(acos, 1.0000001, NAN, I, 0)
  D1(acos, INF, NAN, I, 0)
  D1(atan, 0.0, 0.0, 0, 0) D1(atan, -0.0, -0.0, 0, 0) D1(atan, INF, PI2, 0, 0) D1(atan, -INF, -PI2, 0, 0)
  D1(atan, 1.0, PI4, 0, 0) D1(atan, NAN, NAN, 0, 0)
  /* hyperbolic */
  D1(sinh, 0.0, 0.0, 0, 0) D1(sinh, -0.0, -0.0, 0, 0) D1(sinh, INF, INF, 0, 0) D1(sinh, -INF, -INF, 0, 0)
  D1(sinh, 711.0, INF, O, 0) D1(sinh, -711.0, -INF, O, 0) D1(sinh, 710.4, 0x1.da98a7371610bp+1023, 0, 1)
  D1(sinh, NAN, NAN, 0, 0)
  D1(cosh, 0.0, 1.0, 0, 0) D1(cosh, -0.0, 1.0, 0, 0) D1(cosh, INF, INF, 0, 0) D1(cosh, -INF, INF, 0, 0)
  D1(cosh, 711.0, INF, O, 0) D1(cosh, -710.4, 0x1.da98a7371610bp+1023, 0, 1)
  D1(tanh, 0.0, 0.0, 0, 0) D1(tanh, -0.0, -0.0, 0, 0) D1(tanh, INF, 1.0, 0, 0) D1(tanh, -INF, -1.0, 0, 0)
  D1(tanh, 30.0, 1.0, 0, 0) D1(tanh, NAN, NAN, 0, 0)
  D1(asinh, 0.0, 0.0, 0, 0) D1(asinh, -0.0, -0.0, 0, 0) D1(asinh, INF, INF, 0, 0) D1(asinh, -INF, -INF, 0, 0)
  D1(acosh, 1.0, 0.0, 0, 0) D1(acosh, 0.5, NAN, I, 0) D1(acosh, -INF, NAN, I, 0) D1(acosh, INF, INF, 0, 0)
  D1(atanh, 0.0, 0.0, 0, 0) D1(atanh, -0.0, -0.0, 0, 0) D1(atanh, 1.0, INF, Z, 0) D1(atanh, -1.0, -INF, Z, 0)
  D1(atanh, 1.5, NAN, I, 0) D1(atanh, INF, NAN, I, 0)
  /* roots */
  D1(sqrt, 0.0, 0.0, 0, 0) D1(sqrt, -0.0, -0.0, 0, 0) D1(sqrt, -1.0, NAN, I, 0) D1(sqrt, INF, INF, 0, 0)
  D1(sqrt, -INF, NAN, I, 0) D1(sqrt, 4.0, 2.0, 0, 0) D1(sqrt, 0x1p-1074, 0x1p-537, 0, 0)
  D1(cbrt, 0.0, 0.0, 0, 0) D1(cbrt, -0.0, -0.0, 0, 0) D1(cbrt, INF, INF, 0, 0) D1(cbrt, -INF, -INF, 0, 0)
  D1(cbrt, 27.0, 3.0, 0, 0) D1(cbrt, -8.0, -2.0, 0, 0) D1(cbrt, 0x1p-1074, 0x1p-358, 0, 0)
  D1(cbrt, 0x1p1023, 0x1p341, 0, 0) D1(cbrt, 0x1p1022, 0x1.965fea53d6e3dp+340, 0, 1) D1(cbrt, NAN, NAN, 0, 0)
  /* rounding to integers (to nearest here; the directed modes elsewhere) */
  D1(floor, -0.0, -0.0, 0, 0) D1(floor, -0.5, -1.0, 0, 0) D1(floor, 0.5, 0.0, 0, 0) D1(floor, -INF, -INF, 0, 0)
  D1(floor, NAN, NAN, 0, 0) D1(floor, 0x1p52 + 0.5 * 2, 0x1p52 + 1, 0, 0)
  D1(ceil, -0.5, -0.0, 0, 0) D1(ceil, 0.5, 1.0, 0, 0) D1(ceil, -0.0, -0.0, 0, 0) D1(ceil, INF, INF, 0, 0)
  D1(trunc, -1.5, -1.0, 0, 0) D1(trunc, 1.5, 1.0, 0, 0) D1(trunc, -0.5, -0.0, 0, 0)
  D1(round, 0.5, 1.0, 0, 0) D1(round, -0.5, -1.0, 0, 0) D1(round, 2.5, 3.0, 0, 0) D1(round, -2.5, -3.0, 0, 0)
  D1(round, 0x1.fffffffffffffp-2, 0.0, 0, 0) D1(round, -0.25, -0.0, 0, 0) D1(round, 4503599627370495.5, 4503599627370496.0, 0, 0)
  D1(rint, 2.5, 2.0, 0, 0) D1(rint, -2.5, -2.0, 0, 0) D1(rint, -0.5, -0.0, 0, 0) D1(rint, 3.5, 4.0, 0, 0)
  D1(rint, SNAN, NAN, I, 0)
  D1(nearbyint, 2.5, 2.0, 0, 0) D1(nearbyint, -0.5, -0.0, 0, 0) D1(nearbyint, 1e300, 1e300, 0, 0)
  /* special functions */
  D1(lgamma, 1.0, 0.0, 0, 0) D1(lgamma, 2.0, 0.0, 0, 0) D1(lgamma, 0.0, INF, Z, 0) D1(lgamma, -0.0, INF, Z, 0)
  D1(lgamma, -1.0, INF, Z, 0) D1(lgamma, -2.0, INF, Z, 0) D1(lgamma, -INF, INF, 0, 0) D1(lgamma, INF, INF, 0, 0)
  D1(lgamma, 3.0, 0x1.62e42fefa39efp-1, 0, 1) D1(lgamma, 0.5, 0x1.250d048e7a1bdp-1, 0, 1)
  D1(lgamma, 1e306, INF, O, 0) D1(lgamma, 1e305, 0x1.8f7797fbe814ep+1022, 0, 2) D1(lgamma, NAN, NAN, 0, 0)
  D1(tgamma, 0.0, INF, Z, 0) D1(tgamma, -0.0, -INF, Z, 0) D1(tgamma, -1.0, NAN, I, 0) D1(tgamma, -2.0, NAN, I, 0)
  D1(tgamma, -INF, NAN, I, 0) D1(tgamma, INF, INF, 0, 0) D1(tgamma, 5.0, 24.0, 0, 0) D1(tgamma, 0.5, 0x1.c5bf891b4ef6bp+0, 0, 1)
  D1(tgamma, 172.0, INF, O, 0) D1(tgamma, -0.5, -0x1.c5bf891b4ef6bp+1, 0, 1) D1(tgamma, NAN, NAN, 0, 0)
  D1(tgamma, -200.5, -0.0, U, 0) D1(tgamma, -201.5, 0.0, U, 0)
  D1(erf, 0.0, 0.0, 0, 0) D1(erf, -0.0, -0.0, 0, 0) D1(erf, INF, 1.0, 0, 0) D1(erf, -INF, -1.0, 0, 0)
  D1(erfc, -INF, 2.0, 0, 0) D1(erfc, INF, 0.0, 0, 0) D1(erfc, 0.0, 1.0, 0, 0) D1(erfc, 30.0, 0.0, U, 0)
  D1(j0, 0.0, 1.0, 0, 0) D1(j0, INF, 0.0, 0, 0) D1(j1, 0.0, 0.0, 0, 0) D1(j1, -0.0, -0.0, 0, 0)
  D1(y0, 0.0, -INF, Z, 0) D1(y0, -1.0, NAN, I, 0) D1(y0, INF, 0.0, 0, 0) D1(y1, 0.0, -INF, Z, 0)
  D1(y1, -1.0, NAN, I, 0)
  D1(logb, 0.0, -INF, Z, 0) D1(logb, INF, INF, 0, 0) D1(logb, 0x1p-1074, -1074.0, 0, 0) D1(logb, -8.0, 3.0, 0, 0)
  D1(significand, 12.0, 1.5, 0, 0)
};

/* For pow with a negative base, the exponent decides: 1.0 / 3 is no integer and gives NaN, odd
   1025 keeps the minus sign on overflow, and a NaN exponent is ignored for base 1. fmod truncates
   the quotient and keeps the sign of x, while remainder rounds it to nearest, ties to even: 5/2 is
   2.5, taken as 2, leaving 1; 7/2 is 3.5, taken as 4, leaving -1. nextafter raises U or O when it
   steps to a subnormal, to zero or past DBL_MAX, although the step itself is exact. */
static const struct d2 d2_cases[] = {
  D2(pow, -8.0, 1.0 / 3, NAN, I, 0) D2(pow, -2.0, 3.0, -8.0, 0, 0) D2(pow, -0.0, -1.0, -INF, Z, 0)
  D2(pow, 0.0, -1.0, INF, Z, 0) D2(pow, 0.0, -2.0, INF, Z, 0) D2(pow, -0.0, -2.0, INF, Z, 0)
  D2(pow, -0.0, 3.0, -0.0, 0, 0) D2(pow, -0.0, 2.0, 0.0, 0, 0) D2(pow, 0.0, 0.5, 0.0, 0, 0)
  D2(pow, 0.0, -INF, INF, ANY, 0) D2(pow, -0.0, INF, 0.0, 0, 0)
  D2(pow, -1.0, INF, 1.0, 0, 0) D2(pow, -1.0, -INF, 1.0, 0, 0) D2(pow, 1.0, NAN, 1.0, 0, 0)
  D2(pow, 1.0, INF, 1.0, 0, 0) D2(pow, NAN, 0.0, 1.0, 0, 0) D2(pow, NAN, -0.0, 1.0, 0, 0)
  D2(pow, INF, 0.0, 1.0, 0, 0) D2(pow, 2.0, NAN, NAN, 0, 0) D2(pow, NAN, 2.0, NAN, 0, 0)
  D2(pow, 0.5, -INF, INF, 0, 0) D2(pow, 2.0, -INF, 0.0, 0, 0) D2(pow, 0.5, INF, 0.0, 0, 0)
  D2(pow, 2.0, INF, INF, 0, 0) D2(pow, -INF, -3.0, -0.0, 0, 0) D2(pow, -INF, -2.0, 0.0, 0, 0)
  D2(pow, -INF, 3.0, -INF, 0, 0) D2(pow, -INF, 2.5, INF, 0, 0) D2(pow, INF, -1.0, 0.0, 0, 0)
  D2(pow, INF, 1.0, INF, 0, 0) D2(pow, 2.0, 1e300, INF, O, 0) D2(pow, 0.5, 1e300, 0.0, U, 0)
  D2(pow, -2.0, 1025.0, -INF, O, 0) D2(pow, -2.0, -1075.0, -0.0, U, 0) D2(pow, 2.0, -1074.0, 0x1p-1074, ANY, 0)
  D2(pow, 10.0, 308.0, 1e308, 0, 1) D2(pow, 2.0, 0.5, 0x1.6a09e667f3bcdp+0, 0, 0) D2(pow, -1.0, 0x1p60, 1.0, 0, 0)
  D2(pow, 1.0000001, 1e300, INF, O, 0) D2(pow, 3.0, 2.0, 9.0, 0, 0)
  D2(atan2, 0.0, 0.0, 0.0, 0, 0) D2(atan2, -0.0, 0.0, -0.0, 0, 0) D2(atan2, 0.0, -0.0, PI, 0, 0)
  D2(atan2, -0.0, -0.0, -PI, 0, 0) D2(atan2, 0.0, -1.0, PI, 0, 0) D2(atan2, -0.0, -1.0, -PI, 0, 0)
  D2(atan2, 0.0, 1.0, 0.0, 0, 0) D2(atan2, -0.0, 1.0, -0.0, 0, 0) D2(atan2, -1.0, 0.0, -PI2, 0, 0)
  D2(atan2, 1.0, -0.0, PI2, 0, 0) D2(atan2, 1.0, -INF, PI, 0, 0) D2(atan2, -1.0, -INF, -PI, 0, 0)
  D2(atan2, 1.0, INF, 0.0, 0, 0) D2(atan2, -1.0, INF, -0.0, 0, 0) D2(atan2, INF, 1.0, PI2, 0, 0)
  D2(atan2, -INF, -5.0, -PI2, 0, 0) D2(atan2, INF, -INF, 3 * PI4, 0, 0) D2(atan2, -INF, -INF, -3 * PI4, 0, 0)
  D2(atan2, INF, INF, PI4, 0, 0) D2(atan2, -INF, INF, -PI4, 0, 0) D2(atan2, NAN, 1.0, NAN, 0, 0)
  D2(atan2, 1.0, 1.0, PI4, 0, 0) D2(atan2, 1e-300, 1e300, 0.0, U, 0)
  D2(hypot, INF, NAN, INF, 0, 0) D2(hypot, NAN, -INF, INF, 0, 0) D2(hypot, 0.0, -0.0, 0.0, 0, 0)
  D2(hypot, 3.0, 4.0, 5.0, 0, 0) D2(hypot, DBL_MAX, DBL_MAX, INF, O, 0) D2(hypot, NAN, 1.0, NAN, 0, 0)
  D2(hypot, 0x1p-1074, 0x1p-1074, 0x1p-1074, U, 0) D2(hypot, -3e-300, 4e-300, 5e-300, 0, 1)
  D2(fmod, 5.5, -2.0, 1.5, 0, 0) D2(fmod, -5.5, 2.0, -1.5, 0, 0) D2(fmod, 0.0, 3.0, 0.0, 0, 0)
  D2(fmod, -0.0, 3.0, -0.0, 0, 0) D2(fmod, INF, 3.0, NAN, I, 0) D2(fmod, 3.0, 0.0, NAN, I, 0)
  D2(fmod, 3.0, INF, 3.0, 0, 0) D2(fmod, NAN, 3.0, NAN, 0, 0) D2(fmod, 1e300, 0x1p-1074, 0.0, 0, 0)
  D2(fmod, 0x1p1023, 3.0, 2.0, 0, 0) D2(fmod, -4.0, 2.0, -0.0, 0, 0)
  D2(remainder, 5.0, 2.0, 1.0, 0, 0) D2(remainder, 7.0, 2.0, -1.0, 0, 0) D2(remainder, -7.0, 2.0, 1.0, 0, 0)
  D2(remainder, 3.0, 0.0, NAN, I, 0) D2(remainder, INF, 1.0, NAN, I, 0) D2(remainder, 3.0, INF, 3.0, 0, 0)
  D2(remainder, -4.0, 2.0, -0.0, 0, 0) D2(remainder, 0x1p1023, 3.0, -1.0, 0, 0) D2(remainder, 1.0, 3.0, 1.0, 0, 0)
  D2(remainder, 2.0, 3.0, -1.0, 0, 0) D2(remainder, 1.5, 3.0, 1.5, 0, 0) D2(remainder, 4.5, 3.0, -1.5, 0, 0)
  D2(drem, 5.0, 2.0, 1.0, 0, 0)
  D2(nextafter, 0.0, 1.0, 0x1p-1074, U, 0) D2(nextafter, DBL_MAX, INF, INF, O, 0) D2(nextafter, 1.0, 2.0, 0x1.0000000000001p+0, 0, 0)
  D2(nextafter, 1.0, 0.0, 0x1.fffffffffffffp-1, 0, 0) D2(nextafter, -0.0, 0.0, 0.0, 0, 0) D2(nextafter, 0x1p-1022, 0.0, 0x0.fffffffffffffp-1022, U, 0)
  D2(nextafter, 0x1p-1074, -1.0, 0.0, U, 0) D2(nextafter, NAN, 1.0, NAN, 0, 0) D2(nextafter, -INF, 0.0, -DBL_MAX, 0, 0)
  D2(fmax, NAN, 1.0, 1.0, 0, 0) D2(fmax, 1.0, NAN, 1.0, 0, 0) D2(fmax, -0.0, 0.0, 0.0, 0, 0) D2(fmax, 0.0, -0.0, 0.0, 0, 0)
  D2(fmin, -0.0, 0.0, -0.0, 0, 0) D2(fmin, 0.0, -0.0, -0.0, 0, 0) D2(fmin, NAN, -1.0, -1.0, 0, 0) D2(fmin, 2.0, 3.0, 2.0, 0, 0)
  D2(fdim, 5.0, 3.0, 2.0, 0, 0) D2(fdim, 3.0, 5.0, 0.0, 0, 0) D2(fdim, NAN, 1.0, NAN, 0, 0) D2(fdim, DBL_MAX, -DBL_MAX, INF, O, 0)
  D2(copysign, 1.0, -0.0, -1.0, 0, 0) D2(copysign, -INF, 1.0, INF, 0, 0)
  D2(scalb, 1.0, 2.5, NAN, I, 0) D2(scalb, 3.0, 2.0, 12.0, 0, 0)
};

/* The double constants INF and NAN may be passed here too, as the initializer converts them to the
   member's type. */
#define F1(fn, x, w, fl, tol) {__LINE__, #fn, fn, x, w, fl, tol},
#define F2(fn, x, y, w, fl, tol) {__LINE__, #fn, fn, x, y, w, fl, tol},
/* Rounded to float, pi comes out slightly too large, whereas the double PI is slightly too small.
   That is why sinf(PIF), cosf(PI2F) and tanf(PI2F) are expected to be negative while sin(PI) and
   cos(PI2) are positive. */
#define PIF 0x1.921fb6p+1f
#define PI2F 0x1.921fb6p+0f
/* The limits are those of float. exp2f(-149) is exactly the smallest subnormal and raises nothing;
   exp2f(-150) is half of it, a tie that goes to even, so 0 with U. tgammaf(36) is 35!, about 1e40
   and thus beyond FLT_MAX. */
static const struct f1 f1_cases[] = {
  F1(expf, 0.0f, 1.0f, 0, 0) F1(expf, 88.72284f, INF, O, 0) F1(expf, -103.98f, 0.0f, U, 0) F1(expf, -INF, 0.0f, 0, 0)
  F1(expf, -88.0f, 0x1.07b71p-127f, U, 1) F1(expf, NAN, NAN, 0, 0)
  F1(exp2f, -150.0f, 0.0f, U, 0) F1(exp2f, 128.0f, INF, O, 0) F1(exp2f, -149.0f, 0x1p-149f, 0, 0) F1(exp2f, 3.0f, 8.0f, 0, 0)
  F1(exp10f, 2.0f, 100.0f, 0, 0) F1(exp10f, 39.0f, INF, O, 0)
  F1(expm1f, -INF, -1.0f, 0, 0) F1(expm1f, 89.0f, INF, O, 0) F1(expm1f, -0.0f, -0.0f, 0, 0)
  F1(logf, 1.0f, 0.0f, 0, 0) F1(logf, 0.0f, -INF, Z, 0) F1(logf, -1.0f, NAN, I, 0) F1(logf, INF, INF, 0, 0)
  F1(logf, 0x1p-149f, -0x1.9d1da0p+6f, 0, 1)
  F1(log2f, 1.0f, 0.0f, 0, 0) F1(log2f, 0x1p-149f, -149.0f, 0, 0) F1(log2f, -0.0f, -INF, Z, 0) F1(log2f, 1024.0f, 10.0f, 0, 0)
  F1(log10f, 100.0f, 2.0f, 0, 0) F1(log10f, 0.0f, -INF, Z, 0) F1(log1pf, -1.0f, -INF, Z, 0) F1(log1pf, -2.0f, NAN, I, 0)
  F1(sinf, -0.0f, -0.0f, 0, 0) F1(sinf, INF, NAN, I, 0) F1(sinf, 0x1p-140f, 0x1p-140f, U, 0) F1(sinf, PIF, -0x1.777a5cp-24f, 0, 1)
  F1(sinf, 1e30f, -0x1.95136p-1f, 0, 1) F1(cosf, 0.0f, 1.0f, 0, 0) F1(cosf, INF, NAN, I, 0) F1(cosf, PI2F, -0x1.777a5cp-25f, 0, 1)
  F1(tanf, -0.0f, -0.0f, 0, 0) F1(tanf, INF, NAN, I, 0) F1(tanf, PI2F, -0x1.5d1496p+24f, 0, 1)
  F1(asinf, 2.0f, NAN, I, 0) F1(asinf, 1.0f, PI2F, 0, 0) F1(acosf, -1.0f, PIF, 0, 0) F1(acosf, 1.0f, 0.0f, 0, 0)
  F1(atanf, INF, PI2F, 0, 0) F1(atanf, -0.0f, -0.0f, 0, 0)
  F1(sinhf, 90.0f, INF, O, 0) F1(sinhf, -0.0f, -0.0f, 0, 0) F1(coshf, -90.0f, INF, O, 0) F1(tanhf, -INF, -1.0f, 0, 0)
  F1(asinhf, -INF, -INF, 0, 0) F1(acoshf, 0.0f, NAN, I, 0) F1(atanhf, 1.0f, INF, Z, 0)
  F1(sqrtf, -1.0f, NAN, I, 0) F1(sqrtf, -0.0f, -0.0f, 0, 0) F1(cbrtf, -27.0f, -3.0f, 0, 0)
  F1(floorf, -0.5f, -1.0f, 0, 0) F1(ceilf, -0.5f, -0.0f, 0, 0) F1(truncf, -0.5f, -0.0f, 0, 0) F1(roundf, -2.5f, -3.0f, 0, 0)
  F1(rintf, -2.5f, -2.0f, 0, 0) F1(nearbyintf, 0.5f, 0.0f, 0, 0)
  F1(lgammaf, 0.0f, INF, Z, 0) F1(lgammaf, -3.0f, INF, Z, 0) F1(lgammaf, 1.0f, 0.0f, 0, 0)
  F1(tgammaf, -1.0f, NAN, I, 0) F1(tgammaf, 0.0f, INF, Z, 0) F1(tgammaf, 4.0f, 6.0f, 0, 0) F1(tgammaf, 36.0f, INF, O, 0)
  F1(erff, -INF, -1.0f, 0, 0) F1(erfcf, INF, 0.0f, 0, 0) F1(j0f, 0.0f, 1.0f, 0, 0) F1(y0f, 0.0f, -INF, Z, 0)
  F1(logbf, 0.0f, -INF, Z, 0) F1(logbf, 0x1p-149f, -149.0f, 0, 0)
};
/* 0x1.2d97c8p+1f, the result for atan2f(INF, -INF), is 3/4 of pi rounded to float. powf(-2, 129)
   overflows to -INF because the exponent is odd. */
static const struct f2 f2_cases[] = {
  F2(powf, -8.0f, 1.0f / 3, NAN, I, 0) F2(powf, -2.0f, 3.0f, -8.0f, 0, 0) F2(powf, -0.0f, -1.0f, -INF, Z, 0)
  F2(powf, -1.0f, INF, 1.0f, 0, 0) F2(powf, NAN, 0.0f, 1.0f, 0, 0) F2(powf, 1.0f, NAN, 1.0f, 0, 0)
  F2(powf, 2.0f, 1e30f, INF, O, 0) F2(powf, 0.5f, 1e30f, 0.0f, U, 0) F2(powf, -2.0f, 129.0f, -INF, O, 0)
  F2(powf, 2.0f, -149.0f, 0x1p-149f, 0, 0) F2(powf, -INF, 3.0f, -INF, 0, 0) F2(powf, 0.0f, -INF, INF, ANY, 0)
  F2(atan2f, 0.0f, -0.0f, PIF, 0, 0) F2(atan2f, -0.0f, -0.0f, -PIF, 0, 0) F2(atan2f, INF, -INF, 0x1.2d97c8p+1f, 0, 0)
  F2(hypotf, INF, NAN, INF, 0, 0) F2(hypotf, 3.0f, 4.0f, 5.0f, 0, 0) F2(hypotf, FLT_MAX, FLT_MAX, INF, O, 0)
  F2(fmodf, 5.5f, -2.0f, 1.5f, 0, 0) F2(fmodf, INF, 1.0f, NAN, I, 0) F2(remainderf, 5.0f, 2.0f, 1.0f, 0, 0)
  F2(remainderf, 7.0f, 2.0f, -1.0f, 0, 0) F2(nextafterf, 0.0f, -1.0f, -0x1p-149f, U, 0) F2(nextafterf, FLT_MAX, INF, INF, O, 0)
  F2(fmaxf, NAN, 2.0f, 2.0f, 0, 0) F2(fminf, -0.0f, 0.0f, -0.0f, 0, 0) F2(copysignf, 2.0f, -0.0f, -2.0f, 0, 0)
};

#define L1(fn, x, w, fl, tol) {__LINE__, #fn, fn, x, w, fl, tol},
#define L2(fn, x, y, w, fl, tol) {__LINE__, #fn, fn, x, y, w, fl, tol},
/* Sixteen hexadecimal digits with a leading c fill the 64-bit significand exactly, so the literal
   needs no further rounding in the 80-bit format. PI2L is its exact half. */
#define PIL 0xc.90fdaa22168c235p-2L
#define PI2L 0xc.90fdaa22168c235p-3L
/* The range is that of a 15-bit exponent: expl overflows above about 11356.5, exp2l at 16384, and
   2^-16446 is half the smallest subnormal and ties to 0. sinl(1e22L) is allowed two units because
   its argument must first be reduced by a huge multiple of pi. */
static const struct l1 l1_cases[] = {
  L1(expl, 0.0L, 1.0L, 0, 0) L1(expl, INF, INF, 0, 0) L1(expl, -INF, 0.0L, 0, 0) L1(expl, 11357.3L, INF, O, 0)
  L1(expl, -11400.0L, 0.0L, U, 0) L1(expl, 1.0L, 0xa.df85458a2bb4a9bp-2L, 0, 1) L1(expl, NAN, NAN, 0, 0)
  L1(exp2l, 10.0L, 1024.0L, 0, 0) L1(exp2l, 16384.0L, INF, O, 0) L1(exp2l, -16446.0L, 0.0L, U, 0)
  L1(exp10l, 3.0L, 1000.0L, 0, 0) L1(expm1l, -INF, -1.0L, 0, 0) L1(expm1l, -0.0L, -0.0L, 0, 0)
  L1(logl, 1.0L, 0.0L, 0, 0) L1(logl, 0.0L, -INF, Z, 0) L1(logl, -1.0L, NAN, I, 0) L1(logl, INF, INF, 0, 0)
  L1(log2l, 8.0L, 3.0L, 0, 0) L1(log10l, 100.0L, 2.0L, 0, 0) L1(log1pl, -1.0L, -INF, Z, 0) L1(log1pl, -0.0L, -0.0L, 0, 0)
  L1(sinl, -0.0L, -0.0L, 0, 0) L1(sinl, INF, NAN, I, 0) L1(sinl, 1e22L, -0xd.a29d5bb5f9cb87dp-4L, 0, 2)
  L1(cosl, 0.0L, 1.0L, 0, 0) L1(cosl, INF, NAN, I, 0) L1(tanl, -0.0L, -0.0L, 0, 0) L1(tanl, NAN, NAN, 0, 0)
  L1(asinl, 2.0L, NAN, I, 0) L1(asinl, 1.0L, PI2L, 0, 0) L1(acosl, 1.0L, 0.0L, 0, 0) L1(acosl, -1.0L, PIL, 0, 0)
  L1(atanl, INF, PI2L, 0, 0) L1(atanl, -0.0L, -0.0L, 0, 0)
  L1(sinhl, -0.0L, -0.0L, 0, 0) L1(sinhl, 12000.0L, INF, O, 0) L1(coshl, 0.0L, 1.0L, 0, 0) L1(tanhl, INF, 1.0L, 0, 0)
  L1(asinhl, -0.0L, -0.0L, 0, 0) L1(acoshl, 1.0L, 0.0L, 0, 0) L1(atanhl, -1.0L, -INF, Z, 0)
  L1(sqrtl, -1.0L, NAN, I, 0) L1(sqrtl, 4.0L, 2.0L, 0, 0) L1(cbrtl, -27.0L, -3.0L, 0, 0) L1(cbrtl, INF, INF, 0, 0)
  L1(floorl, -0.5L, -1.0L, 0, 0) L1(ceill, -0.5L, -0.0L, 0, 0) L1(truncl, -1.5L, -1.0L, 0, 0) L1(roundl, -2.5L, -3.0L, 0, 0)
  L1(rintl, 2.5L, 2.0L, 0, 0) L1(nearbyintl, -0.5L, -0.0L, 0, 0)
  L1(lgammal, 0.0L, INF, Z, 0) L1(lgammal, -2.0L, INF, Z, 0) L1(lgammal, 2.0L, 0.0L, 0, 0)
  L1(tgammal, -1.0L, NAN, I, 0) L1(tgammal, 5.0L, 24.0L, 0, 0) L1(tgammal, -0.0L, -INF, Z, 0)
  L1(erfl, INF, 1.0L, 0, 0) L1(erfcl, -INF, 2.0L, 0, 0) L1(logbl, 0.0L, -INF, Z, 0) L1(logbl, 1024.0L, 10.0L, 0, 0)
};
/* fmodl(0x1p16000L, 3) is 1, since even powers of two leave 1 when divided by 3. 1e4000L is
   rounded to 64 bits before the call, so its expected remainder of 0 belongs to the rounded
   number; 10^4000 itself would leave 1. */
static const struct l2 l2_cases[] = {
  L2(powl, -2.0L, 3.0L, -8.0L, 0, 0) L2(powl, -8.0L, 1.0L / 3, NAN, I, 0) L2(powl, -0.0L, -1.0L, -INF, Z, 0)
  L2(powl, NAN, 0.0L, 1.0L, 0, 0) L2(powl, 1.0L, NAN, 1.0L, 0, 0) L2(powl, 2.0L, 1e300L, INF, O, 0)
  L2(powl, 0.5L, 1e300L, 0.0L, U, 0) L2(powl, -1.0L, -INF, 1.0L, 0, 0) L2(powl, 2.0L, 0.5L, 0xb.504f333f9de6484p-3L, 0, 1)
  L2(atan2l, 0.0L, -0.0L, PIL, 0, 0) L2(atan2l, -INF, INF, -PIL / 4, 0, 1) L2(atan2l, 1.0L, 0.0L, PI2L, 0, 0)
  L2(hypotl, INF, NAN, INF, 0, 0) L2(hypotl, 3.0L, 4.0L, 5.0L, 0, 0)
  L2(fmodl, 5.5L, -2.0L, 1.5L, 0, 0) L2(fmodl, INF, 1.0L, NAN, I, 0) L2(fmodl, 1e4000L, 3.0L, 0.0L, 0, 0) L2(fmodl, 0x1p16000L, 3.0L, 1.0L, 0, 0)
  L2(remainderl, 5.0L, 2.0L, 1.0L, 0, 0) L2(remainderl, 3.0L, 0.0L, NAN, I, 0)
  L2(nextafterl, 0.0L, 1.0L, 0x1p-16445L, U, 0) L2(nextafterl, 1.0L, 2.0L, 0x1.0000000000000002p+0L, 0, 0)
  L2(nextafterl, 1.0L, 0.0L, 0x1.fffffffffffffffep-1L, 0, 0) L2(nextafterl, LDBL_MAX, INF, INF, O, 0)
  L2(fmaxl, NAN, 1.0L, 1.0L, 0, 0) L2(fminl, 0.0L, -0.0L, -0.0L, 0, 0) L2(copysignl, 1.0L, -2.0L, -1.0L, 0, 0)
};

/* Runs the six tables first, then the functions that return extra results, then fma and the
   classification helpers. errno is cleared here once and read only at the end, so a call in
   between that sets it fails the last check without being named there. */
int main(void) {
  errno = 0;
  for (unsigned i = 0; i < sizeof d1_cases / sizeof d1_cases[0]; i++) {
    const struct d1 *c = &d1_cases[i];
    current = c->name;
    /* Exception flags are sticky: without clearing them for each row, one overflow would show up
       in all the rows after it. */
    feclearexcept(FE_ALL_EXCEPT);
    double got = c->f(c->x);
    /* The flags are read before same_d runs, because its subtraction and scaling can raise flags
       of their own. */
    int raised = fetestexcept(FE_ALL_EXCEPT);
    /* Value and flags are joined in one condition, so a row that is wrong in both is still
       reported once. */
    if (!same_d(got, c->want, c->tol) || bad_flags(raised, c->flags)) report_d(c->line, c->name, c->x, 0, got, c->want, raised, c->flags);
  }
  for (unsigned i = 0; i < sizeof d2_cases / sizeof d2_cases[0]; i++) {
    const struct d2 *c = &d2_cases[i];
    feclearexcept(FE_ALL_EXCEPT);
    double got = c->f(c->x, c->y);
    int raised = fetestexcept(FE_ALL_EXCEPT);
    if (!same_d(got, c->want, c->tol) || bad_flags(raised, c->flags)) report_d(c->line, c->name, c->x, c->y, got, c->want, raised, c->flags);
  }
  for (unsigned i = 0; i < sizeof f1_cases / sizeof f1_cases[0]; i++) {
    const struct f1 *c = &f1_cases[i];
    feclearexcept(FE_ALL_EXCEPT);
    float got = c->f(c->x);
    int raised = fetestexcept(FE_ALL_EXCEPT);
    /* The comparison has already been made in float; widening to double for the report is exact
       and happens after the flags were saved. */
    if (!same_f(got, c->want, c->tol) || bad_flags(raised, c->flags)) report_d(c->line, c->name, c->x, 0, got, c->want, raised, c->flags);
  }
  for (unsigned i = 0; i < sizeof f2_cases / sizeof f2_cases[0]; i++) {
    const struct f2 *c = &f2_cases[i];
    feclearexcept(FE_ALL_EXCEPT);
    float got = c->f(c->x, c->y);
    int raised = fetestexcept(FE_ALL_EXCEPT);
    if (!same_f(got, c->want, c->tol) || bad_flags(raised, c->flags)) report_d(c->line, c->name, c->x, c->y, got, c->want, raised, c->flags);
  }
  for (unsigned i = 0; i < sizeof l1_cases / sizeof l1_cases[0]; i++) {
    const struct l1 *c = &l1_cases[i];
    feclearexcept(FE_ALL_EXCEPT);
    long double got = c->f(c->x);
    int raised = fetestexcept(FE_ALL_EXCEPT);
    /* Narrowing to double happens only for the report. It may overflow, underflow or round, but
       same_l has judged the full values and raised is already stored. */
    if (!same_l(got, c->want, c->tol) || bad_flags(raised, c->flags)) report_d(c->line, c->name, (double)c->x, 0, (double)got, (double)c->want, raised, c->flags);
  }
  for (unsigned i = 0; i < sizeof l2_cases / sizeof l2_cases[0]; i++) {
    const struct l2 *c = &l2_cases[i];
    feclearexcept(FE_ALL_EXCEPT);
    long double got = c->f(c->x, c->y);
    int raised = fetestexcept(FE_ALL_EXCEPT);
    if (!same_l(got, c->want, c->tol) || bad_flags(raised, c->flags)) report_d(c->line, c->name, (double)c->x, (double)c->y, (double)got, (double)c->want, raised, c->flags);
  }

  /* Functions with extra results. */
  int e = 99;
  /* The volatile pointers serve the same end as the volatile members of the tables: the compiler
     must load the target and cannot evaluate the call from its constant arguments. */
  double (*volatile frexp_p)(double, int *) = frexp;
  double (*volatile remquo_p)(double, double, int *) = remquo;
  double (*volatile ldexp_p)(double, int) = ldexp;
  double (*volatile modf_p)(double, double *) = modf;
  int (*volatile ilogb_p)(double) = ilogb;
  /* frexp returns a fraction in [0.5, 1), so 8 is 0.5 * 2^4. Starting e at 99 shows that the
     exponent is really written. */
  CHECK(frexp_p(8.0, &e) == 0.5 && e == 4);
  /* e still holds 4 from the line above, so this also proves that 0 is stored for a zero argument. */
  CHECK(frexp_p(0.0, &e) == 0.0 && e == 0);
  /* A subnormal has no implicit leading bit and must be normalized first: -2^-1074 is -0.5 *
     2^-1073. */
  CHECK(frexp_p(-0x1p-1074, &e) == -0.5 && e == -1073);
  /* The exponent is not looked at, since the standard leaves it unspecified for an infinity. */
  CHECK(frexp_p(INF, &e) == INF);
  int q = 0;
  /* The quotient 3.5 ties to even 4, and 7 - 8 is -1. Only the low three bits of the quotient are
     guaranteed, hence the mask. */
  CHECK(remquo_p(7.0, 2.0, &q) == -1.0 && (q & 7) == 4);
  /* q takes the sign of x/y. It is negated before masking, because the low bits of a negative
     two's complement number are not those of its magnitude. */
  CHECK(remquo_p(-7.0, 2.0, &q) == 1.0 && q < 0 && (-q & 7) == 4);
  CHECK(remquo_p(10.0, 3.0, &q) == 1.0 && (q & 7) == 3);
  int ql = 0;
  CHECK(remquol(7.0L, 2.0L, &ql) == -1.0L && (ql & 7) == 4);
  /* 2^100 leaves 1 when divided by 3, and the quotient (2^100 - 1) / 3 is ...010101 in binary, so
     its low three bits are 101, or 5. The full quotient would not fit an int. */
  CHECK(remquol(0x1p100L, 3.0L, &ql) == 1.0L && (ql & 7) == 5);
  feclearexcept(FE_ALL_EXCEPT);
  CHECK(ldexp_p(1.0, 1024) == INF && fetestexcept(FE_OVERFLOW));
  feclearexcept(FE_ALL_EXCEPT);
  /* 2^-1075 is halfway between 0 and the smallest subnormal; the tie goes to even, which is 0, and
     the lost value raises underflow. */
  CHECK(ldexp_p(1.0, -1075) == 0.0 && fetestexcept(FE_UNDERFLOW));
  feclearexcept(FE_ALL_EXCEPT);
  /* The result is subnormal but exact, so underflow must stay clear. */
  CHECK(ldexp_p(1.0, -1074) == 0x1p-1074 && !fetestexcept(FE_UNDERFLOW));
  /* Crosses the whole range, from 2^-1074 to 2^1023. The factor 2^2097 does not itself fit a
     double, so one multiplication by a power of two cannot do it; the next line goes the opposite
     way. */
  CHECK(ldexp_p(0x1p-1074, 2097) == 0x1p1023);
  CHECK(ldexp_p(0x1p1023, -2097) == 0x1p-1074);
  CHECK(ldexp_p(0x1.8p-1070, -4) == 0x1p-1074 * 2);  /* 1.5 * 2^-1074 rounds to even */
  /* The count needs more than 32 bits. Cut down to an int, 2^40 would become 0 and the result
     would be 1.0 instead of infinity. */
  CHECK(scalbln(1.0, 1L << 40) == INF);
  double ip;
  /* Both parts take the sign of the argument, and the integer part is truncated, not floored: -3
     and -0.75, not -4 and 0.25. */
  CHECK(modf_p(-3.75, &ip) == -0.75 && ip == -3.0);
  /* The fraction has to be set to 0 explicitly here, as subtracting the integer part would be INF
     - INF, a NaN. */
  CHECK(modf_p(INF, &ip) == 0.0 && ip == INF);
  /* The fraction of -4.0 is -0.0, which == cannot tell from 0.0, so the sign bit is read. */
  CHECK(__builtin_signbit(modf_p(-4.0, &ip)) && ip == -4.0);
  feclearexcept(FE_ALL_EXCEPT);
  CHECK(ilogb_p(0.0) == FP_ILOGB0 && fetestexcept(FE_INVALID));
  feclearexcept(FE_ALL_EXCEPT);
  /* The flags were cleared once more just above; otherwise the invalid left by ilogb(0.0) would
     satisfy this test. */
  CHECK(ilogb_p(NAN) == FP_ILOGBNAN && fetestexcept(FE_INVALID));
  CHECK(ilogb_p(INF) == INT_MAX);
  /* The sign is ignored: 10 lies in [8, 16), which gives 3. For the subnormal the true exponent is
     wanted, not that of the smallest normal number. */
  CHECK(ilogb_p(0x1p-1074) == -1074 && ilogb_p(-10.0) == 3);
  CHECK(ilogbf(0x1p-149f) == -149 && ilogbl(0x1p-16445L) == -16445 && ilogbl(3.0L) == 1);
  float fe;
  CHECK(frexpf(0x1p-149f, &e) == 0.5f && e == -148);
  CHECK(frexpl(0x1p-16445L, &e) == 0.5L && e == -16444);
  CHECK(modff(2.5f, &fe) == 0.5f && fe == 2.0f);
  double s, c;
  sincos(0.0, &s, &c);
  CHECK(s == 0.0 && c == 1.0);
  sincos(1e22, &s, &c);
  /* Exact equality is asked for, with no tolerance: sincos must deliver the very values of sin and
     cos, also for 1e22, where the argument needs a long reduction. */
  CHECK(s == sin(1e22) && c == cos(1e22));
  sincos(-2.0, &s, &c);
  CHECK(s == sin(-2.0) && c == cos(-2.0));
  float sf, cf;
  sincosf(100.0f, &sf, &cf);
  CHECK(sf == sinf(100.0f) && cf == cosf(100.0f));
  sincosf(2.0f, &sf, &cf);
  CHECK(sf == sinf(2.0f) && cf == cosf(2.0f));
  long double sl, cl;
  sincosl(3.0L, &sl, &cl);
  CHECK(sl == sinl(3.0L) && cl == cosl(3.0L));
  /* Gamma(-0.5) is about -3.545. The logarithm of its magnitude is about 1.2655, and the lost sign
     comes back through the pointer. */
  CHECK(lgamma_r(-0.5, &e) > 1.26 && e == -1);
  /* This variant reports the sign in the global signgam; && guarantees that the call finishes
     before it is read. Gamma(-2.5) is about -0.945, so both the logarithm and the sign are
     negative. */
  CHECK(lgamma(-2.5) < 0 && signgam == -1);
  /* Gamma(3) is 2. signgam still holds -1 from the previous call, so it must be written for
     positive results as well. */
  CHECK(lgamma(3.0) > 0 && signgam == 1);
  CHECK(lgammaf_r(-0.5f, &e) > 1.26f && e == -1);
  /* Orders 0 and 1 must agree exactly with the dedicated functions, not merely to within a
     tolerance. */
  CHECK(jn(0, 1.0) == j0(1.0) && jn(1, 2.0) == j1(2.0) && yn(1, 2.0) == y1(2.0));
  CHECK(jn(2, 0.0) == 0.0 && yn(2, 0.0) == -INF);

  /* fma: one rounding, flags of the exact result. */
  double (*volatile fma_p)(double, double, double) = fma;
  feclearexcept(FE_ALL_EXCEPT);
  CHECK(fma_p(0x1p-1074, 0.5, 0.0) == 0.0 && fetestexcept(FE_UNDERFLOW));
  feclearexcept(FE_ALL_EXCEPT);
  /* The product is 1.5 units of 2^-1074, a tie between 1 and 2 units; the even choice is 2 units,
     or 2^-1073, and underflow is due because the result is tiny and inexact. */
  CHECK(fma_p(0x1p-1074, 1.5, 0.0) == 0x1p-1073 && fetestexcept(FE_UNDERFLOW));
  feclearexcept(FE_ALL_EXCEPT);
  /* The exact square is 1 + 2^-51 + 2^-104. Rounding it before the addition would drop the last
     term and give 0; a single rounding leaves exactly 2^-104, so inexact must stay clear. */
  CHECK(fma_p(0x1.0000000000001p+0, 0x1.0000000000001p+0, -0x1.0000000000002p+0) == 0x1p-104 && !fetestexcept(FE_INEXACT));
  feclearexcept(FE_ALL_EXCEPT);
  /* Infinity times zero is invalid even with a finite addend. The two calls compare unequal only
     because both return NaN. */
  CHECK(fma_p(INF, 0.0, 1.0) != fma_p(INF, 0.0, 1.0) && fetestexcept(FE_INVALID));
  feclearexcept(FE_ALL_EXCEPT);
  CHECK(fma_p(INF, 1.0, -INF) != 0 && fetestexcept(FE_INVALID));
  /* In the second call the product 2^1024 is beyond the double range on its own, but the sum is
     2^1023; overflow may be decided only after the addition. */
  CHECK(fma_p(2.0, 3.0, 4.0) == 10.0 && fma_p(0x1p1023, 2.0, -0x1p1023) == 0x1p1023);
  feclearexcept(FE_ALL_EXCEPT);
  CHECK(fma_p(0x1p1023, 4.0, 0x1p1023) == INF && fetestexcept(FE_OVERFLOW));
  /* Single rounding in the subnormal range: 2.25 + 1 units of 2^-1074. */
  feclearexcept(FE_ALL_EXCEPT);
  /* The sum of 3.25 units rounds to 3, which is 1.5 * 2^-1073, and the lost quarter raises
     underflow. */
  CHECK(fma_p(0x1.8p-537, 0x1.8p-537, 0x1p-1074) == 0x1.8p-1073 && fetestexcept(FE_UNDERFLOW));
  /* Here the addend is 4 units, and 4 - 2.25 is 1.75, which rounds to 2. */
  CHECK(fma_p(0x1.8p-537, -0x1.8p-537, 0x1p-1072) == 0x1p-1074 * 2);
  CHECK(fmaf(0x1p-149f, 0.5f, 0.0f) == 0.0f && fmal(0x1p-16445L, 0.5L, 0.0L) == 0.0L);
  /* The exact result 2^-62 + 2^-126 spans 65 bits, one more than the significand holds. The sum on
     the right rounds in the same way, so both sides are the tie rounded to even, 2^-62. */
  CHECK(fmal(1.0L + 0x1p-63L, 1.0L + 0x1p-63L, -1.0L) == 0x1p-62L + 0x1p-126L);

  /* Classification helpers. */
  CHECK(__fpclassify(0.0) == FP_ZERO && __fpclassify(0x1p-1074) == FP_SUBNORMAL && __fpclassify(1.0) == FP_NORMAL);
  CHECK(__fpclassify(INF) == FP_INFINITE && __fpclassify(NAN) == FP_NAN);
  /* Float needs its own function: widened to double, 2^-149 would be a normal number. */
  CHECK(__fpclassifyf(0x1p-149f) == FP_SUBNORMAL && __fpclassifyf(-INF) == FP_INFINITE);
  /* Likewise, narrowing to double would turn 2^-16445 into zero and LDBL_MAX into infinity. */
  CHECK(__fpclassifyl(0x1p-16445L) == FP_SUBNORMAL && __fpclassifyl(LDBL_MAX) == FP_NORMAL && __fpclassifyl(NAN) == FP_NAN);
  /* Only the truth of the result is used, as a set sign may be reported by any nonzero value. */
  CHECK(__signbit(-0.0) && !__signbit(0.0) && __signbitf(-1.0f) && __signbitl(-0.0L) && !__signbitl(1.0L));
  CHECK(finite(1.0) && !finite(INF) && !finitef(NAN) && finitel(LDBL_MAX) && !finitel(-INF));
  /* nanf gets a tag that is not a number and must return a NaN all the same. */
  CHECK(isnan(nan("")) && isnan(nanf("x")) && isnan(nanl("")));
  /* 1e-310 lies below the smallest normal double, about 2.2e-308. The generic macros are given
     double, float and long double arguments to reach the different types. */
  CHECK(fpclassify(1e-310) == FP_SUBNORMAL && isinf(-INF) && signbit(-0.0f) && isnormal(1.0L));
  /* With a NaN operand the ordered comparisons are false and only isunordered is true. */
  CHECK(isgreater(2.0, 1.0) && !isgreater(NAN, 1.0) && isunordered(NAN, 1.0) && islessgreater(1.0, 2.0));
  /* Equality, not a bit test: MATH_ERRNO must be absent, in line with the errno check below. */
  CHECK(math_errhandling == MATH_ERREXCEPT);
  /* The standard would allow a large finite value here; this test insists on infinity in all three
     types. */
  CHECK(__builtin_isinf(HUGE_VAL) && __builtin_isinf(HUGE_VALF) && __builtin_isinf(HUGE_VALL));

  /* Covers everything since errno was cleared at the top of main, including the rows that
     overflow, divide by zero or are invalid. */
  CHECK_INT(errno, 0);
  return check_finish();
}
