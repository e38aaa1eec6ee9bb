/* Development check: measures tarn's real functions against MPFR on many
 * random inputs (and the host C library on the same inputs).  Host-side:
 * tools/math-devcheck.sh builds it against a copy of tarn's mathematics
 * objects whose symbols carry the prefix t_.
 *   math-devcheck [-n N] [-r mode] [name-substring...]   */
#define _GNU_SOURCE
#include <fenv.h>
#include "math-refs.h"

/* Scores two implementations of the same function, the t_-prefixed one and the host's, against a
   256-bit MPFR reference on identical inputs. MATH_FUNCTIONS is expanded twice, first into
   declarations and then into a table holding both function pointers. For a selected table entry,
   main draws inputs from the entry's domain, calls both pointers through call() and keeps the
   largest ulp error and the number of errors above 1. The random stream is shared by all entries,
   so which functions are selected changes the inputs of the later ones. */
#define NAME_D(b) b
#define NAME_F(b) b##f
#define NAME_L(b) b##l
#define TYPE_D double
#define TYPE_F float
#define TYPE_L long double
#define TN(p, b) NAME_##p(b)
#define CAT(a, b) a##b
/* The extra level lets TN expand before the paste: for F and sin, TN gives sinf and the result is
   t_sinf. */
#define XCAT(a, b) CAT(a, b)
#define ARGS_X(T) T
#define ARGS_XY(T) T, T
#define ARGS_XYZ(T) T, T, T
#define ARGS_NX(T) int, T
/* Weak, so a function absent from the linked objects gets a null address instead of a link error;
   main skips such entries. */
#define DECL(p, b, k, bar) extern TYPE_##p XCAT(t_, TN(p, b))(ARGS_##k(TYPE_##p)) __attribute__((weak));
MATH_FUNCTIONS(DECL)

struct fn {
  const char *name, *base;
  int prec, kind, bar;
  void *tarn, *host;
};
#define ENTRY(p, b, k, bar) {#b #p, #b, P_##p, K_##k, B_##bar, (void *)XCAT(t_, TN(p, b)), (void *)TN(p, b)},
static struct fn fns[] = {MATH_FUNCTIONS(ENTRY)};

/* The cast must match the real signature, since calling through another type is undefined.
   Arguments were already rounded to the format, so narrowing them here changes nothing, and
   widening the result is exact. */
static long double call(void *f, int prec, int kind, long double x, long double y, long double z, int n) {
  if (prec == P_F) {
    switch (kind) {
    case K_X: return ((float (*)(float))f)(x);
    case K_XY: return ((float (*)(float, float))f)(x, y);
    case K_XYZ: return ((float (*)(float, float, float))f)(x, y, z);
    default: return ((float (*)(int, float))f)(n, x);
    }
  } else if (prec == P_D) {
    switch (kind) {
    case K_X: return ((double (*)(double))f)(x);
    case K_XY: return ((double (*)(double, double))f)(x, y);
    case K_XYZ: return ((double (*)(double, double, double))f)(x, y, z);
    default: return ((double (*)(int, double))f)(n, x);
    }
  }
  switch (kind) {
  case K_X: return ((long double (*)(long double))f)(x);
  case K_XY: return ((long double (*)(long double, long double))f)(x, y);
  case K_XYZ: return ((long double (*)(long double, long double, long double))f)(x, y, z);
  default: return ((long double (*)(int, long double))f)(n, x);
  }
}

int main(int argc, char **argv) {
  long n = 100000;
  int mode = FE_TONEAREST;
  int first = 1;
  while (first < argc && argv[first][0] == '-') {
    if (!strcmp(argv[first], "-n")) n = atol(argv[++first]);
    else if (!strcmp(argv[first], "-r")) {
      const char *m = argv[++first];
      mode = *m == 'd' ? FE_DOWNWARD : *m == 'u' ? FE_UPWARD : *m == 'z' ? FE_TOWARDZERO : FE_TONEAREST;
    }
    first++;
  }
  mpfr_t x, y, z, e;
  mpfr_inits2(256, x, y, z, e, (mpfr_ptr)0);
  printf("%-14s %12s %8s %12s %8s\n", "function", "tarn max", ">1ulp", "host max", ">1ulp");
  for (size_t i = 0; i < sizeof fns / sizeof fns[0]; i++) {
    struct fn *f = &fns[i];
    if (!f->tarn) continue;
    int want = first >= argc;
    for (int a = first; a < argc; a++) if (strstr(f->name, argv[a])) want = 1;
    if (!want) continue;
    const struct domain *d = find_domain(f->base);
    double tmax = 0, hmax = 0; long tbad = 0, hbad = 0;
    long double tx = 0, hx = 0, ty = 0;
    int tn = 0;
    /* The special inputs come first, then n random ones. */
    for (long k = 0; k < n + d->nspecial; k++) {
      long double vx, vy = 0, vz = 0; int nn = 0;
      if (k < d->nspecial) vx = round_to(d->special[k], f->prec);
      else vx = sample(d->x, f->prec);
      if (f->kind == K_XY || f->kind == K_XYZ) vy = sample(d->y, f->prec);
      if (f->kind == K_XYZ) vz = sample(d->z, f->prec);
      /* Orders run from -2 to 37, so negative ones are covered too. */
      if (f->kind == K_NX) nn = (int)(rng() % 40) - 2;
      mpfr_set_ld(x, vx, MPFR_RNDN); mpfr_set_ld(y, vy, MPFR_RNDN); mpfr_set_ld(z, vz, MPFR_RNDN);
      if (!reference(f->base, e, x, y, z, nn)) break;
      fesetround(mode);
      long double tg = call(f->tarn, f->prec, f->kind, vx, vy, vz, nn);
      long double hg = call(f->host, f->prec, f->kind, vx, vy, vz, nn);
      /* Nearest must be back before the next draw: sample() and round_to() use hardware
         arithmetic, and the inputs would otherwise depend on the -r mode. */
      fesetround(FE_TONEAREST);
      double te = ulp_error(tg, e, f->prec), he = ulp_error(hg, e, f->prec);
      if (te > tmax) { tmax = te; tx = vx; ty = vy; tn = nn; }
      if (he > hmax) { hmax = he; hx = vx; }
      if (te > 1) tbad++;
      if (he > 1) hbad++;
    }
    printf("%-14s %12.3f %8ld %12.3f %8ld   worst x=%La y=%La n=%d (host %La)\n", f->name, tmax, tbad, hmax, hbad, tx, ty, tn, hx);
    fflush(stdout);
  }
  return 0;
}
