/* Minimax polynomial fits (Remez exchange) for the kernels of the
 * mathematics library.  Host program, links MPFR:
 *   gcc -O2 -o math-fit tools/math-fit.c -lmpfr -lgmp
 *   ./math-fit <target> [coefficients [lo hi]]   (targets: see the table)
 * Prints the coefficients rounded to double and the weighted error of the
 * rounded polynomial.  The coefficients in math/ that are not given as
 * decimal or hexadecimal constants by the design come from this tool. */
#include <math.h>
#include <mpfr.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Fits a polynomial to a chosen target by Remez exchange and prints its coefficients with the
   error left after rounding them. main solves a linear system for coefficients whose weighted
   error alternates in sign with equal size at a set of reference points, searches a grid for the
   real extrema of that error, and moves the points there until the extrema agree. The target
   callbacks supply the value to fit and the error weight. T, coef and the tmp variables are shared
   state that main must set up before eval_err or a callback runs. */
#define PREC 320
/* Bounds the coefficient count: coef has this many slots, and the linear system needs one more row
   than there are coefficients. */
#define MAXC 40
#define GRID 6000

/* Sets y to the value the polynomial must match and w to the factor applied to its error. Where y
   leaves out leading terms, w still uses the full function, so the error is relative to the final
   sum. */
typedef void (*target_fn)(mpfr_t y, mpfr_t w, const mpfr_t x);

/* Each target: approximate y(x) by sum c_j x^e_j, minimising |err| * w. */
struct target {
  const char *name;
  double lo, hi;
  int ncoef;
  /* With e0 3, estep 2 and 11 coefficients, the powers are 3, 5, and so on up to 23. */
  int e0, estep; /* exponents e0, e0 + estep, ... */
  target_fn f;
  int fmt; /* 0: double coefficients, 1: long double (64-bit) */
};

/* Scratch shared by the callbacks and solve(), so a value left here does not survive a call to
   either. */
static mpfr_t tmp1, tmp2, tmp3;

/* log2(1+x) - x/ln2 = sum c x^(2..); relative to log2(1+x). */
static void t_log2_1p(mpfr_t y, mpfr_t w, const mpfr_t x) {
  mpfr_log1p(tmp1, x, MPFR_RNDN);
  /* This constant is the natural logarithm of 2, so dividing by it turns ln(1+x) into log2(1+x). */
  mpfr_const_log2(tmp2, MPFR_RNDN);
  mpfr_div(tmp1, tmp1, tmp2, MPFR_RNDN); /* log2(1+x) */
  mpfr_div(tmp3, x, tmp2, MPFR_RNDN);
  mpfr_sub(y, tmp1, tmp3, MPFR_RNDN);
  mpfr_ui_div(w, 1, tmp1, MPFR_RNDN);
  mpfr_abs(w, w, MPFR_RNDN);
}

/* expm1 rational-free form: (expm1(x) - x - x^2/2) relative to expm1. */
static void t_atan(mpfr_t y, mpfr_t w, const mpfr_t x) {
  /* atan(x) = x + x^3 P(x^2): fit atan(x) - x relative to atan(x). */
  mpfr_atan(tmp1, x, MPFR_RNDN);
  mpfr_sub(y, tmp1, x, MPFR_RNDN);
  mpfr_ui_div(w, 1, tmp1, MPFR_RNDN);
  mpfr_abs(w, w, MPFR_RNDN);
}

static void t_asin(mpfr_t y, mpfr_t w, const mpfr_t x) {
  mpfr_asin(tmp1, x, MPFR_RNDN);
  mpfr_sub(y, tmp1, x, MPFR_RNDN);
  /* Infinite at x = 0, as in the other targets that vanish there; main keeps its sample points off
     zero for this reason. */
  mpfr_ui_div(w, 1, tmp1, MPFR_RNDN);
  mpfr_abs(w, w, MPFR_RNDN);
}

/* asin(sqrt(t))/sqrt(t) - 1 in t = x (for the region near 1 the caller
 * uses s = sqrt((1-|x|)/2)), relative to asin(sqrt t)/sqrt t. */
static void t_asin_s(mpfr_t y, mpfr_t w, const mpfr_t x) {
  mpfr_sqrt(tmp2, x, MPFR_RNDN);
  mpfr_asin(tmp1, tmp2, MPFR_RNDN);
  /* At zero the quotient would be 0/0; its limit 1 is used instead, giving y = 0 and w = 1. */
  if (mpfr_zero_p(tmp2)) mpfr_set_ui(tmp1, 1, MPFR_RNDN);
  else mpfr_div(tmp1, tmp1, tmp2, MPFR_RNDN);
  mpfr_sub_ui(y, tmp1, 1, MPFR_RNDN);
  mpfr_ui_div(w, 1, tmp1, MPFR_RNDN);
}

/* Serves both the sinf and sinl rows, which differ in coefficient count and output format. */
static void t_sinf(mpfr_t y, mpfr_t w, const mpfr_t x) {
  mpfr_sin(tmp1, x, MPFR_RNDN);
  mpfr_sub(y, tmp1, x, MPFR_RNDN);
  mpfr_ui_div(w, 1, tmp1, MPFR_RNDN);
  mpfr_abs(w, w, MPFR_RNDN);
}

static void t_cos(mpfr_t y, mpfr_t w, const mpfr_t x) {
  mpfr_cos(tmp1, x, MPFR_RNDN);
  mpfr_sqr(tmp2, x, MPFR_RNDN);
  mpfr_div_2ui(tmp2, tmp2, 1, MPFR_RNDN);
  mpfr_sub_ui(y, tmp1, 1, MPFR_RNDN);
  /* What remains starts at x^4/24, so the row's exponents start at 4. The cancellation is heavy:
     at the smallest grid point, near 7.9e-13, the result is about 2^-165, which uses up roughly
     half of the 320 bits. */
  mpfr_add(y, y, tmp2, MPFR_RNDN); /* cos - 1 + x^2/2 */
  mpfr_ui_div(w, 1, tmp1, MPFR_RNDN);
}

static void t_tan(mpfr_t y, mpfr_t w, const mpfr_t x) {
  mpfr_tan(tmp1, x, MPFR_RNDN);
  mpfr_sub(y, tmp1, x, MPFR_RNDN);
  mpfr_ui_div(w, 1, tmp1, MPFR_RNDN);
  mpfr_abs(w, w, MPFR_RNDN);
}

/* expm1(x) - x - x^2/2, relative to expm1(x). */
static void t_expm1(mpfr_t y, mpfr_t w, const mpfr_t x) {
  mpfr_expm1(tmp1, x, MPFR_RNDN);
  mpfr_sqr(tmp2, x, MPFR_RNDN);
  mpfr_div_2ui(tmp2, tmp2, 1, MPFR_RNDN);
  mpfr_sub(y, tmp1, x, MPFR_RNDN);
  mpfr_sub(y, y, tmp2, MPFR_RNDN);
  mpfr_ui_div(w, 1, tmp1, MPFR_RNDN);
  mpfr_abs(w, w, MPFR_RNDN);
}

/* expm1's rational kernel: (6/r)(coth(r/2) - 2/r) - 1 in powers of r^2,
 * relative to (6/r)(coth(r/2) - 2/r). */
static void t_expm1_r(mpfr_t y, mpfr_t w, const mpfr_t x) {
  mpfr_div_2ui(tmp1, x, 1, MPFR_RNDN);
  mpfr_coth(tmp1, tmp1, MPFR_RNDN);
  mpfr_ui_div(tmp2, 2, x, MPFR_RNDN);
  mpfr_sub(tmp1, tmp1, tmp2, MPFR_RNDN);
  mpfr_ui_div(tmp2, 6, x, MPFR_RNDN);
  mpfr_mul(tmp1, tmp1, tmp2, MPFR_RNDN);
  /* The product tends to 1 - r^2/60 for small r, so after removing the 1 the fit starts at the
     second power. */
  mpfr_sub_ui(y, tmp1, 1, MPFR_RNDN);
  mpfr_ui_div(w, 1, tmp1, MPFR_RNDN);
}

/* 2^x - 1 for the long double exponential kernels, relative. */
static void t_exp2m1(mpfr_t y, mpfr_t w, const mpfr_t x) {
  mpfr_exp2(tmp1, x, MPFR_RNDN);
  mpfr_sub_ui(y, tmp1, 1, MPFR_RNDN);
  /* No leading term is split off here, so the weight is the reciprocal of y itself. */
  mpfr_ui_div(w, 1, y, MPFR_RNDN);
  mpfr_abs(w, w, MPFR_RNDN);
}

/* cbrt(x) on [1, 2), absolute. */
static void t_cbrt(mpfr_t y, mpfr_t w, const mpfr_t x) {
  mpfr_cbrt(y, x, MPFR_RNDN);
  /* A constant weight makes the fit minimise absolute error. */
  mpfr_set_ui(w, 1, MPFR_RNDN);
}

/* erf(x)/x - 1 ... direct: erf(x) - x*2/sqrt(pi), relative to erf. */
static void t_erf_small(mpfr_t y, mpfr_t w, const mpfr_t x) {
  mpfr_erf(tmp1, x, MPFR_RNDN);
  mpfr_ui_div(w, 1, tmp1, MPFR_RNDN);
  mpfr_abs(w, w, MPFR_RNDN);
  /* The whole erf(x) is fitted, so the coefficient of x^1 carries 2/sqrt(pi) as well. */
  mpfr_set(y, tmp1, MPFR_RNDN);
}

/* lgamma(1 + x)/x and lgamma(2 + x)/x, relative. */
static void t_lgamma1(mpfr_t y, mpfr_t w, const mpfr_t x) {
  int sg;
  mpfr_add_ui(tmp1, x, 1, MPFR_RNDN);
  mpfr_lgamma(tmp1, &sg, tmp1, MPFR_RNDN);
  /* lgamma(1+x) is zero at x = 0; dividing by x removes that root, so the relative error stays
     bounded near it. At x = 0 itself this is 0/0. */
  mpfr_div(y, tmp1, x, MPFR_RNDN);
  mpfr_ui_div(w, 1, y, MPFR_RNDN);
  mpfr_abs(w, w, MPFR_RNDN);
}
static void t_lgamma2(mpfr_t y, mpfr_t w, const mpfr_t x) {
  int sg;
  mpfr_add_ui(tmp1, x, 2, MPFR_RNDN);
  mpfr_lgamma(tmp1, &sg, tmp1, MPFR_RNDN);
  /* Gamma(2) is 1, so the same division removes the root at x = 0 here. */
  mpfr_div(y, tmp1, x, MPFR_RNDN);
  mpfr_ui_div(w, 1, y, MPFR_RNDN);
  mpfr_abs(w, w, MPFR_RNDN);
}

/* A row's e0 must be the lowest power left in its callback's y. A symmetric interval with estep 2
   is fitted on its positive half. */
static const struct target targets[] = {
  {"lgamma1", -0.1, 0.1, 14, 0, 1, t_lgamma1, 0},
  {"lgamma2", -0.1, 0.1, 12, 0, 1, t_lgamma2, 0},
  {"log2-main", -0x1.02p-7, 0x1.02p-7 * 1.03, 6, 2, 1, t_log2_1p, 0},
  {"log2-near1", 0x1.ea4afp-1 - 1, 0x1.0b559p0 - 1, 10, 2, 1, t_log2_1p, 0},
  {"atan", -0.4375, 0.4375, 11, 3, 2, t_atan, 0},
  {"atanl", -0.1, 0.1, 10, 3, 2, t_atan, 1},
  {"asin", -0.5, 0.5, 11, 3, 2, t_asin, 0},
  {"asin-s", 0, 0.25, 11, 1, 1, t_asin_s, 0},
  {"asinl-s", 0, 0.25, 18, 1, 1, t_asin_s, 1},
  {"sinf", -0.7854, 0.7854, 4, 3, 2, t_sinf, 0},
  {"sinl", -0.7854, 0.7854, 10, 3, 2, t_sinf, 1},
  {"cosl", -0.7854, 0.7854, 9, 4, 2, t_cos, 1},
  {"tanl", -0.6745, 0.6745, 22, 3, 2, t_tan, 1},
  {"expm1", -0.3466, 0.3466, 10, 3, 1, t_expm1, 0},
  {"expm1-r", -0.3466, 0.3466, 5, 2, 2, t_expm1_r, 0},
  {"exp2m1l", -1.0 / 64, 1.0 / 64, 9, 1, 1, t_exp2m1, 1},
  {"cbrt", 1, 2, 6, 0, 1, t_cbrt, 0},
  {"erf-small", -0.84375, 0.84375, 10, 1, 2, t_erf_small, 0},
};

/* ---------------------------------------------------------------- solve */
static void solve(int n, mpfr_t a[MAXC + 2][MAXC + 2], mpfr_t *b, mpfr_t *x) {
  mpfr_t t;
  mpfr_init2(t, PREC);
  /* Gaussian elimination with partial pivoting; a and b are overwritten, and tmp1 is used as
     scratch. */
  for (int c = 0; c < n; c++) {
    int p = c;
    for (int r = c + 1; r < n; r++)
      if (mpfr_cmpabs(a[r][c], a[p][c]) > 0) p = r;
    if (p != c) {
      for (int k = 0; k < n; k++) mpfr_swap(a[c][k], a[p][k]);
      mpfr_swap(b[c], b[p]);
    }
    for (int r = c + 1; r < n; r++) {
      /* The factor must be saved first, because the loop below overwrites a[r][c] in its first
         step. */
      mpfr_div(t, a[r][c], a[c][c], MPFR_RNDN);
      for (int k = c; k < n; k++) {
        mpfr_mul(tmp1, t, a[c][k], MPFR_RNDN);
        mpfr_sub(a[r][k], a[r][k], tmp1, MPFR_RNDN);
      }
      mpfr_mul(tmp1, t, b[c], MPFR_RNDN);
      mpfr_sub(b[r], b[r], tmp1, MPFR_RNDN);
    }
  }
  /* Back substitution runs from the last unknown up, since row r needs the x[k] with k > r. */
  for (int r = n - 1; r >= 0; r--) {
    mpfr_set(t, b[r], MPFR_RNDN);
    for (int k = r + 1; k < n; k++) {
      mpfr_mul(tmp1, a[r][k], x[k], MPFR_RNDN);
      mpfr_sub(t, t, tmp1, MPFR_RNDN);
    }
    mpfr_div(x[r], t, a[r][r], MPFR_RNDN);
  }
  mpfr_clear(t);
}

static const struct target *T;
/* Kept at full precision; rounding to the target format happens when printing and in eval_err. */
static mpfr_t coef[MAXC];

static void eval_err(mpfr_t err, const mpfr_t x, int rounded) {
  mpfr_t y, w, p, xp, c;
  mpfr_inits2(PREC, y, w, p, xp, c, (mpfr_ptr)0);
  T->f(y, w, x);
  mpfr_set_ui(p, 0, MPFR_RNDN);
  for (int j = 0; j < T->ncoef; j++) {
    mpfr_pow_si(xp, x, T->e0 + j * T->estep, MPFR_RNDN);
    if (rounded) {
      /* The coefficient is rounded and then widened again, so the sum is still formed at 320 bits
         and shows the effect of coefficient rounding alone, not of evaluation in the target
         format. */
      if (T->fmt) mpfr_set_ld(c, mpfr_get_ld(coef[j], MPFR_RNDN), MPFR_RNDN);
      else mpfr_set_d(c, mpfr_get_d(coef[j], MPFR_RNDN), MPFR_RNDN);
    } else mpfr_set(c, coef[j], MPFR_RNDN);
    mpfr_mul(xp, xp, c, MPFR_RNDN);
    mpfr_add(p, p, xp, MPFR_RNDN);
  }
  /* Positive where the polynomial lies above the target; main relies on this sign to find
     alternations. */
  mpfr_sub(err, p, y, MPFR_RNDN);
  mpfr_mul(err, err, w, MPFR_RNDN);
  mpfr_clears(y, w, p, xp, c, (mpfr_ptr)0);
}

static double errd(double x, int rounded) {
  mpfr_t a, e;
  mpfr_inits2(PREC, a, e, (mpfr_ptr)0);
  mpfr_set_d(a, x, MPFR_RNDN);
  eval_err(e, a, rounded);
  double r = mpfr_get_d(e, MPFR_RNDN);
  mpfr_clears(a, e, (mpfr_ptr)0);
  return r;
}

int main(int argc, char **argv) {
  if (argc < 2) {
    for (size_t i = 0; i < sizeof targets / sizeof targets[0]; i++) printf("%s\n", targets[i].name);
    return 0;
  }
  for (size_t i = 0; i < sizeof targets / sizeof targets[0]; i++)
    if (!strcmp(targets[i].name, argv[1])) T = &targets[i];
  if (!T) { fprintf(stderr, "unknown target\n"); return 1; }
  mpfr_inits2(PREC, tmp1, tmp2, tmp3, (mpfr_ptr)0);
  static struct target custom;
  /* The table is const, so command-line overrides go into a copy. */
  custom = *T;
  if (argc > 2) custom.ncoef = atoi(argv[2]);
  if (argc > 4) { custom.lo = strtod(argv[3], 0); custom.hi = strtod(argv[4], 0); }
  T = &custom;
  /* The system has n coefficients plus the common error size as unknowns, hence n + 1 points. */
  int n = T->ncoef, m = n + 1;
  double lo = T->lo, hi = T->hi;
  /* Symmetric odd/even fits on [-a, a] only need the half interval. */
  int sym = lo == -hi && T->estep == 2;
  double a0 = sym ? 0 : lo;
  double ref[MAXC + 2];
  /* Starting points are Chebyshev nodes in ascending order, crowded toward the ends. On [0, 1]
     with m = 2 they are about 0.146 and 0.854. */
  for (int i = 0; i < m; i++) ref[i] = a0 + (hi - a0) * (0.5 - 0.5 * cos(M_PI * (i + 0.5) / m));
  static mpfr_t A[MAXC + 2][MAXC + 2];
  mpfr_t B[MAXC + 2], X[MAXC + 2];
  for (int i = 0; i < m; i++) {
    for (int j = 0; j < m; j++) mpfr_init2(A[i][j], PREC);
    mpfr_init2(B[i], PREC);
    mpfr_init2(X[i], PREC);
  }
  for (int j = 0; j < MAXC; j++) mpfr_init2(coef[j], PREC);
  double grid[GRID + 1];
  /* Same spacing, but with both ends of the interval included. */
  for (int i = 0; i <= GRID; i++) grid[i] = a0 + (hi - a0) * (0.5 - 0.5 * cos(M_PI * i / GRID));
  if (sym) grid[0] = hi * 1e-12;
  /* Handles a zero inside or at the end of an interval, such as the midpoint of the expm1 row,
     where weights or quotients are undefined. */
  for (int i = 0; i <= GRID; i++) if (grid[i] == 0) grid[i] = hi * 1e-13;
  double emax = 0, emin = 0;
  for (int iter = 0; iter < 40; iter++) {
    mpfr_t x, y, w;
    mpfr_inits2(PREC, x, y, w, (mpfr_ptr)0);
    for (int i = 0; i < m; i++) {
      mpfr_set_d(x, ref[i], MPFR_RNDN);
      T->f(y, w, x);
      for (int j = 0; j < n; j++) mpfr_pow_si(A[i][j], x, T->e0 + j * T->estep, MPFR_RNDN);
      /* Row i states p(x_i) + (-1)^i E / w = y, so the weighted error is E in size at every
         reference point with alternating sign. E is the last unknown and is not copied to coef. */
      mpfr_ui_div(A[i][n], 1, w, MPFR_RNDN);
      if (i & 1) mpfr_neg(A[i][n], A[i][n], MPFR_RNDN);
      mpfr_set(B[i], y, MPFR_RNDN);
    }
    mpfr_clears(x, y, w, (mpfr_ptr)0);
    solve(m, A, B, X);
    for (int j = 0; j < n; j++) mpfr_set(coef[j], X[j], MPFR_RNDN);
    /* Local extrema of the error on the grid, refined by golden section. */
    double ext[GRID], eval[GRID];
    int ne = 0;
    double prev = errd(grid[0], 0), cur = errd(grid[1], 0);
    /* The interval ends count as extrema without a slope test, since the error often peaks there. */
    ext[ne] = grid[0]; eval[ne++] = prev;
    for (int i = 1; i < GRID; i++) {
      double next = errd(grid[i + 1], 0);
      /* Strict on one side and loose on the other, so two equal neighbours at a peak give one
         extremum, not two. */
      if ((cur > prev && cur >= next) || (cur < prev && cur <= next)) {
        double a = grid[i - 1], b = grid[i + 1];
        double s = cur > 0 ? 1 : -1;
        /* Sixty steps shrink the bracket by about 3e-13. The factor s turns a negative trough into
           a peak, so one search serves both. */
        for (int k = 0; k < 60; k++) {
          double c1 = b - (b - a) * 0.618033988749895, c2 = a + (b - a) * 0.618033988749895;
          if (s * errd(c1, 0) > s * errd(c2, 0)) b = c2; else a = c1;
        }
        ext[ne] = (a + b) / 2;
        eval[ne] = errd(ext[ne], 0);
        ne++;
      }
      prev = cur; cur = next;
    }
    ext[ne] = grid[GRID]; eval[ne++] = cur;
    /* Merge runs of equal sign keeping the largest. */
    double sx[GRID], sv[GRID];
    int ns = 0;
    for (int i = 0; i < ne; i++) {
      /* For example, errors 3, 5, -4, -2, 1 become 5, -4, 1. The result alternates in sign, as the
         next reference set must. */
      if (ns && (sv[ns - 1] > 0) == (eval[i] > 0)) {
        if (fabs(eval[i]) > fabs(sv[ns - 1])) sx[ns - 1] = ext[i], sv[ns - 1] = eval[i];
      } else sx[ns] = ext[i], sv[ns++] = eval[i];
    }
    while (ns > m) {
      /* Points may be dropped only at the ends, because removing an inner one would put two equal
         signs side by side. The smaller end goes first. */
      if (fabs(sv[0]) < fabs(sv[ns - 1])) { memmove(sx, sx + 1, (ns - 1) * sizeof *sx); memmove(sv, sv + 1, (ns - 1) * sizeof *sv); }
      ns--;
    }
    emax = 0; emin = 1e300;
    for (int i = 0; i < ns; i++) { if (fabs(sv[i]) > emax) emax = fabs(sv[i]); if (fabs(sv[i]) < emin) emin = fabs(sv[i]); }
    /* Too few sign changes to fill the next reference set, so the loop ends with the coefficients
       just solved. */
    if (ns < m) {
      fprintf(stderr, "iteration %d: only %d alternations\n", iter, ns);
      for (int i = 0; i < ns; i++) fprintf(stderr, "  %g %g\n", sx[i], sv[i]);
      break;
    }
    for (int i = 0; i < m; i++) ref[i] = sx[i];
    /* When the largest and smallest extrema agree to 0.01 percent, the error is level and the
       polynomial is minimax to about that accuracy. */
    if (emax / emin < 1.0001) break;
  }
  printf("# %s on [%g, %g]: minimax weighted error %.3g (2^%.1f)\n", T->name, lo, hi, emax, log2(emax));
  for (int j = 0; j < n; j++) {
    if (T->fmt) printf("  x^%d: %.21Lg  %La\n", T->e0 + j * T->estep, mpfr_get_ld(coef[j], MPFR_RNDN), mpfr_get_ld(coef[j], MPFR_RNDN));
    else printf("  x^%d: %a  (%.20g)\n", T->e0 + j * T->estep, mpfr_get_d(coef[j], MPFR_RNDN), mpfr_get_d(coef[j], MPFR_RNDN));
  }
  double re = 0;
  /* A symmetric fit used the positive half only, so the mirrored points are checked here too. */
  for (int i = 0; i <= GRID; i++) { double e = fabs(errd(grid[i], 1)); if (e > re) re = e; if (sym) { e = fabs(errd(-grid[i], 1)); if (e > re) re = e; } }
  printf("# with rounded coefficients: %.3g (2^%.1f)\n", re, log2(re));
  return 0;
}
