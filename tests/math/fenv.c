/* The floating-point environment: flags raised by SSE and x87 arithmetic
 * alike, rounding directions in both units, environments and exception
 * flag objects. */
#include <fenv.h>
#include <float.h>
#include <math.h>

#include "check.h"

static volatile double vd;
static volatile long double vl;

static void x87_divzero(void) { vl = 1.0L / (vl - vl); }
static void sse_overflow(void) { vd = vd * 1e308; }

int main(void) {
  CHECK_INT(FE_ALL_EXCEPT, 0x3f);
  CHECK_INT(feclearexcept(FE_ALL_EXCEPT), 0);
  CHECK_INT(fetestexcept(FE_ALL_EXCEPT), 0);

  /* Raising and testing. */
  CHECK_INT(feraiseexcept(FE_OVERFLOW), 0);
  CHECK(fetestexcept(FE_ALL_EXCEPT) & FE_OVERFLOW);
  CHECK_INT(fetestexcept(FE_INVALID), 0);
  feraiseexcept(FE_INVALID | FE_INEXACT);
  CHECK_INT(fetestexcept(FE_INVALID | FE_INEXACT | FE_DIVBYZERO), FE_INVALID | FE_INEXACT);
  feclearexcept(FE_INVALID);
  CHECK_INT(fetestexcept(FE_ALL_EXCEPT), FE_OVERFLOW | FE_INEXACT);
  feclearexcept(FE_ALL_EXCEPT);

  /* Flags from x87 code and SSE code, cleared alike. */
  vl = 3;
  x87_divzero();
  CHECK(fetestexcept(FE_DIVBYZERO));
  vd = 1e300;
  sse_overflow();
  CHECK(fetestexcept(FE_OVERFLOW));
  feclearexcept(FE_DIVBYZERO);
  CHECK_INT(fetestexcept(FE_DIVBYZERO), 0);
  CHECK(fetestexcept(FE_OVERFLOW));  /* other flags survive the x87 clear */
  feclearexcept(FE_ALL_EXCEPT);
  x87_divzero();
  sse_overflow();
  feclearexcept(FE_ALL_EXCEPT);
  CHECK_INT(fetestexcept(FE_ALL_EXCEPT), 0);

  /* Rounding directions: both units follow. */
  CHECK_INT(fegetround(), FE_TONEAREST);
  CHECK_INT(fesetround(7), -1);
  CHECK_INT(fesetround(FE_TONEAREST | 1), -1);
  int modes[4] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
  int flt[4] = {1, 3, 2, 0};
  for (int i = 0; i < 4; i++) {
    CHECK_INT(fesetround(modes[i]), 0);
    CHECK_INT(fegetround(), modes[i]);
    CHECK_INT(__flt_rounds(), flt[i]);
    vd = 1.0;
    double d = vd / 3.0;
    vl = 1.0L;
    long double l = vl / 3.0L;
    /* 1/3: the double nearest lies below, the extended nearest above. */
    CHECK(d == (modes[i] == FE_UPWARD ? 0x1.5555555555556p-2 : 0x1.5555555555555p-2));
    CHECK(l == (modes[i] == FE_UPWARD || modes[i] == FE_TONEAREST ? 0xa.aaaaaaaaaaaaaabp-5L : 0xa.aaaaaaaaaaaaaaap-5L));
  }
  fesetround(FE_TONEAREST);

  /* Environments. */
  fenv_t env, env2;
  feraiseexcept(FE_UNDERFLOW);
  fesetround(FE_UPWARD);
  CHECK_INT(fegetenv(&env), 0);
  CHECK_INT(sizeof(fenv_t), 32);
  feclearexcept(FE_ALL_EXCEPT);
  fesetround(FE_TONEAREST);
  CHECK_INT(fesetenv(&env), 0);
  CHECK_INT(fegetround(), FE_UPWARD);
  CHECK(fetestexcept(FE_UNDERFLOW));
  CHECK_INT(fesetenv(FE_DFL_ENV), 0);
  CHECK_INT(fegetround(), FE_TONEAREST);
  CHECK_INT(fetestexcept(FE_ALL_EXCEPT), 0);

  /* feholdexcept clears the flags and keeps the traps masked. */
  feraiseexcept(FE_INEXACT);
  CHECK_INT(feholdexcept(&env), 0);
  CHECK_INT(fetestexcept(FE_ALL_EXCEPT), 0);
  vd = 0.0;
  vd = 1.0 / vd;  /* no trap */
  CHECK(fetestexcept(FE_DIVBYZERO));
  /* feupdateenv: restore, then raise what was raised meanwhile. */
  CHECK_INT(feupdateenv(&env), 0);
  CHECK_INT(fetestexcept(FE_INEXACT | FE_DIVBYZERO), FE_INEXACT | FE_DIVBYZERO);
  feclearexcept(FE_ALL_EXCEPT);
  fegetenv(&env2);
  CHECK_INT(env2.__mxcsr & 0x1f80, 0x1f80);  /* all exceptions still masked */

  /* Exception flag objects. */
  fexcept_t saved;
  feraiseexcept(FE_OVERFLOW | FE_INEXACT);
  CHECK_INT(fegetexceptflag(&saved, FE_OVERFLOW | FE_INVALID), 0);
  feclearexcept(FE_ALL_EXCEPT);
  feraiseexcept(FE_INVALID);
  CHECK_INT(fesetexceptflag(&saved, FE_OVERFLOW | FE_INVALID), 0);
  CHECK_INT(fetestexcept(FE_ALL_EXCEPT), FE_OVERFLOW);
  feclearexcept(FE_ALL_EXCEPT);
  return check_finish();
}
