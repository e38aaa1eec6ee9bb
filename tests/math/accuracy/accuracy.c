/* Accuracy of the real functions against the reference data set
 * (tests/math/data/reference.bin, correctly rounded results from MPFR):
 * prints, per function and precision, the maximum error in ulps and the
 * number of results beyond 1 ulp (for the functions whose results must be
 * exact or correctly rounded, the distance from the rounded result).  Built twice by accuracy.sh, against
 * tarn and against the host C library, from this one source; it uses
 * only the mathematics functions and raw system calls. */
#define _GNU_SOURCE
#include <math.h>
#include <unistd.h>

#include "../functions.h"

enum { P_F, P_D, P_L };
enum { K_X, K_XY, K_XYZ, K_NX };

#define NAME_D(b) b
#define NAME_F(b) b##f
#define NAME_L(b) b##l
#define TN(p, b) NAME_##p(b)
#define ENTRY(p, b, k, bar) {#b, P_##p, (void *)TN(p, b)},
static const struct {
  const char *base;
  int prec;
  void *fn;
} fns[] = {MATH_FUNCTIONS(ENTRY)};

static unsigned char data[8 << 20];

static void out(const char *s) {
  unsigned long n = 0;
  while (s[n]) n++;
  syscall(1, 1, s, n);
}
static void out_num(unsigned long long v) {
  char b[24];
  int i = 24;
  do b[--i] = (char)('0' + v % 10), v /= 10; while (v);
  syscall(1, 1, b + i, 24 - i);
}
static void out_hex(unsigned long long v) {
  char b[20];
  int i = 20;
  do b[--i] = "0123456789abcdef"[v & 15], v >>= 4; while (v);
  syscall(1, 1, b + i, 20 - i);
}
static void out_fixed(long double v) {
  if (v > 1e15L) { out("huge"); return; }
  unsigned long long m = (unsigned long long)(v * 1000 + 0.5L);
  out_num(m / 1000);
  out(".");
  char f[4] = {(char)('0' + m / 100 % 10), (char)('0' + m / 10 % 10), (char)('0' + m % 10), 0};
  out(f);
}

static int emin_of(int p) { return p == P_F ? -149 : p == P_D ? -1074 : -16445; }
static int prec_of(int p) { return p == P_F ? 24 : p == P_D ? 53 : 64; }

/* 2^k as a long double, from the bits (k within the normal range). */
static long double pow2(int k) {
  union { long double v; struct { unsigned long long m; unsigned short se; } b; } u;
  u.v = 0;
  if (k < -16382) { u.b.m = 1ULL << (k + 16382 + 63); u.b.se = 0; }
  else { u.b.m = 1ULL << 63; u.b.se = (unsigned short)(k + 16383); }
  return u.v;
}
/* floor(log2 |x|) for finite nonzero x. */
static int exponent(long double x) {
  union { long double v; struct { unsigned long long m; unsigned short se; } b; } u;
  u.v = x;
  int e = u.b.se & 0x7fff;
  if (e) return e - 16383;
  return -16382 - 63 + (63 - __builtin_clzll(u.b.m));
}
static int is_pow2(long double x) {
  union { long double v; struct { unsigned long long m; unsigned short se; } b; } u;
  u.v = x;
  return (u.b.m & (u.b.m - 1)) == 0;
}

static long double get(const unsigned char **p, int prec) {
  long double v;
  if (prec == P_F) { float f; __builtin_memcpy(&f, *p, 4); *p += 4; v = f; }
  else if (prec == P_D) { double d; __builtin_memcpy(&d, *p, 8); *p += 8; v = d; }
  else { unsigned char b[16] = {0}; __builtin_memcpy(b, *p, 10); *p += 10; __builtin_memcpy(&v, b, sizeof v); }
  return v;
}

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

#define BIG 1e18L

/* |got - exact| in ulps of the exact value, from the rounded result cr
 * and the residual r = (exact - cr)/ulp(exact). */
static long double error(long double got, long double cr, float r, int prec, int exact) {
  if (cr != cr) return got != got ? 0 : BIG;
  if (got != got) return BIG;
  if (__builtin_isinf(cr) || __builtin_isinf(got)) return got == cr ? 0 : BIG;
  if (cr == 0 && got == 0 && __builtin_signbit(cr) != __builtin_signbit(got)) return BIG;
  long double a = cr < 0 ? -cr : cr;
  long double min_normal = pow2(prec == P_F ? -126 : prec == P_D ? -1022 : -16382);
  long double u;
  if (a < min_normal) {
    u = pow2(emin_of(prec));
  } else {
    u = pow2(exponent(a) - prec_of(prec) + 1);
    /* The exact value lies in the binade below a power-of-two result. */
    if (is_pow2(a) && r != 0 && ((r < 0) != (cr < 0)) && a > min_normal) u = u / 2;
  }
  /* The exact functions are measured against the rounded result. */
  long double e = (got - cr) / u - (exact ? 0 : r);
  return e < 0 ? -e : e;
}

int main(int argc, char **argv) {
  if (argc < 2) { out("usage: accuracy reference.bin\n"); return 2; }
  long fd = syscall(257, -100, argv[1], 0, 0);
  if (fd < 0) { out("cannot open the reference data\n"); return 2; }
  unsigned long size = 0;
  for (;;) {
    long r = syscall(0, fd, data + size, sizeof data - size);
    if (r <= 0) break;
    size += (unsigned long)r;
  }
  syscall(3, fd);
  const unsigned char *p = data, *end = data + size;
  if (size < 16 || __builtin_memcmp(p, "TARNMREF", 8)) { out("bad reference data\n"); return 2; }
  unsigned nblocks;
  __builtin_memcpy(&nblocks, p + 12, 4);
  p += 16;
  for (unsigned b = 0; b < nblocks && p + 24 <= end; b++) {
    const char *name = (const char *)p;
    int prec = p[16], kind = p[17], exact = p[18] == 0;
    unsigned count;
    __builtin_memcpy(&count, p + 20, 4);
    p += 24;
    void *fn = 0;
    for (unsigned i = 0; i < sizeof fns / sizeof fns[0]; i++) {
      const char *a = fns[i].base, *c = name;
      while (*a && *a == *c) a++, c++;
      if (!*a && !*c && fns[i].prec == prec) fn = fns[i].fn;
    }
    long double worst = 0, wx = 0, wy = 0;
    unsigned long bad = 0;
    for (unsigned k = 0; k < count; k++) {
      int n = 0;
      long double x, y = 0, z = 0;
      if (kind == K_NX) { __builtin_memcpy(&n, p, 4); p += 4; }
      x = get(&p, prec);
      if (kind == K_XY || kind == K_XYZ) y = get(&p, prec);
      if (kind == K_XYZ) z = get(&p, prec);
      long double cr = get(&p, prec);
      float r;
      __builtin_memcpy(&r, p, 4);
      p += 4;
      if (!fn) continue;
      long double got = call(fn, prec, kind, x, y, z, n);
      long double e = error(got, cr, r, prec, exact);
      if (e > 1) bad++;
      if (e > worst) worst = e, wx = x, wy = y;
    }
    out(name);
    out(prec == P_F ? " F " : prec == P_D ? " D " : " L ");
    if (!fn) { out("missing\n"); continue; }
    out_fixed(worst);
    out(" ");
    out_num(bad);
    out(" ");
    out_num(count);
    union { long double v; struct { unsigned long long m; unsigned short se; } b; } ux = {wx}, uy = {wy};
    out(" worst 0x"); out_hex(ux.b.se); out(":"); out_hex(ux.b.m);
    out(" 0x"); out_hex(uy.b.se); out(":"); out_hex(uy.b.m);
    out("\n");
  }
  return 0;
}
