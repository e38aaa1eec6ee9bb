/* Generates the accuracy reference data set tests/math/data/reference.bin:
 * for every real function of tests/math/functions.h, random inputs over its
 * domain (tools/math-refs.h) plus hard cases, each with the correctly
 * rounded result and the rounding residual (exact - rounded)/ulp.
 *
 *   gcc -O2 -o math-gen-refdata tools/math-gen-refdata.c -lmpfr -lgmp -lm
 *   ./math-gen-refdata tests/math/data/reference.bin
 *
 * Host program (MPFR); the output is committed.  The inputs come from a
 * fixed seed, so the file is reproduced bit for bit.
 *
 * Format (little endian): "TARNMREF", u32 version 1, u32 block count; per
 * block a 16-byte name, u8 precision (0 float, 1 double, 2 long double),
 * u8 kind (0 x, 1 x y, 2 x y z, 3 n x), u8 bar (0 exact, 1 one ulp, 2 the
 * host's maximum), u8 0, u32 record count; per record [s32 n] inputs,
 * result (4, 8 or 10 bytes each) and the residual as a float. */
#include "math-refs.h"

#define ENTRY(p, b, k, bar) {#b, P_##p, K_##k, B_##bar},
static const struct {
  const char *base;
  int prec, kind, bar;
} fns[] = {MATH_FUNCTIONS(ENTRY)};

static void put(FILE *f, const void *p, size_t n) {
  if (fwrite(p, 1, n, f) != n) { perror("write"); exit(1); }
}
static void put_u32(FILE *f, uint32_t v) { put(f, &v, 4); }
static void put_value(FILE *f, long double v, int prec) {
  if (prec == P_F) { float x = (float)v; put(f, &x, 4); }
  else if (prec == P_D) { double x = (double)v; put(f, &x, 8); }
  else { unsigned char b[16] = {0}; memcpy(b, &v, 10); put(f, b, 10); }
}

/* Records per function: random inputs, fewer for the exact functions. */
static int count_for(int bar, int kind) {
  if (bar == B_EXACT) return 400;
  return kind == K_X ? 900 : 1200;
}

int main(int argc, char **argv) {
  if (argc != 2) { fprintf(stderr, "usage: %s output\n", argv[0]); return 2; }
  FILE *f = fopen(argv[1], "wb");
  if (!f) { perror(argv[1]); return 1; }
  size_t nf = sizeof fns / sizeof fns[0];
  put(f, "TARNMREF", 8);
  put_u32(f, 1);
  put_u32(f, (uint32_t)nf);
  mpfr_t x, y, z, e;
  mpfr_inits2(256, x, y, z, e, (mpfr_ptr)0);
  for (size_t i = 0; i < nf; i++) {
    const struct domain *d = find_domain(fns[i].base);
    int prec = fns[i].prec, kind = fns[i].kind;
    /* Each function draws from its own stream: adding a function does not
     * change the others' inputs. */
    rng_state = 0x9e3779b97f4a7c15ULL ^ ((uint64_t)(i + 1) * 0xbf58476d1ce4e5b9ULL);
    int nrand = count_for(fns[i].bar, kind);
    int nspec = kind == K_X ? d->nspecial : 0;
    char name[16] = {0};
    strncpy(name, fns[i].base, 15);
    put(f, name, 16);
    unsigned char hdr[4] = {(unsigned char)prec, (unsigned char)kind, (unsigned char)fns[i].bar, 0};
    put(f, hdr, 4);
    put_u32(f, (uint32_t)(nrand + nspec));
    for (int k = 0; k < nrand + nspec; k++) {
      long double vx, vy = 0, vz = 0;
      int n = 0;
      if (k < nspec) vx = round_to(d->special[k], prec);
      else vx = sample(d->x, prec);
      if (kind == K_XY || kind == K_XYZ) vy = sample(d->y, prec);
      if (kind == K_XYZ) vz = sample(d->z, prec);
      if (kind == K_NX) n = (int)(rng() % 40) - 2;
      mpfr_set_ld(x, vx, MPFR_RNDN);
      mpfr_set_ld(y, vy, MPFR_RNDN);
      mpfr_set_ld(z, vz, MPFR_RNDN);
      if (!reference(fns[i].base, e, x, y, z, n)) { fprintf(stderr, "no reference for %s\n", fns[i].base); return 1; }
      double residual;
      long double cr = round_format(e, prec, &residual);
      if (kind == K_NX) put(f, &n, 4);
      put_value(f, vx, prec);
      if (kind == K_XY || kind == K_XYZ) put_value(f, vy, prec);
      if (kind == K_XYZ) put_value(f, vz, prec);
      put_value(f, cr, prec);
      float r = (float)residual;
      put(f, &r, 4);
    }
  }
  if (fclose(f)) { perror("close"); return 1; }
  return 0;
}
