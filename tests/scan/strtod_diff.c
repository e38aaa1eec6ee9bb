/* Differential test of the string-to-number conversions against the host
 * C library (strtod_diff.sh).  "gen N" prints N random inputs, one a line,
 * built by the host copy (its printf gives exact decimal expansions of
 * halfway points); "conv MODE" reads such lines and prints, for each, the
 * bits of strtof, strtod and strtold, the end offsets and errno, in the
 * given rounding mode (0 to nearest, 1 downward, 2 upward, 3 toward zero),
 * and the results of strtol and strtoul in bases 0, 10 and 16.
 *
 * What the standard leaves open is not compared: the sign and payload of a
 * NaN (tarn returns the default NaN), and errno when the result is zero or
 * subnormal (underflow reporting is implementation-defined). */
#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint64_t state = 0x2545f4914f6cdd1dULL;
static uint64_t next(void) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}
static unsigned below(unsigned n) { return (unsigned)(next() % n); }

static void set_rounding(int mode) {
  static const unsigned short x87[] = {0x037f, 0x077f, 0x0b7f, 0x0f7f};
  static const unsigned sse[] = {0x1f80, 0x3f80, 0x5f80, 0x7f80};
  __asm__ volatile("fldcw %0" : : "m"(x87[mode]));
  __asm__ volatile("ldmxcsr %0" : : "m"(sse[mode]));
}

static void digits(char *p, int n) {
  for (int i = 0; i < n; i++) p[i] = (char)('0' + below(10));
  p[n] = 0;
}

static void random_decimal(char *out) {
  char d[1000];
  int n;
  switch (below(4)) {
    case 0: n = 1 + below(17); break;
    case 1: n = 1 + below(40); break;
    case 2: n = 17; break;
    default: n = below(8) ? 1 + below(25) : 100 + below(800); break;
  }
  digits(d, n);
  if (d[0] == '0' && below(2)) d[0] = (char)('1' + below(9));
  int point = below(3) ? (int)below((unsigned)n + 1) : -1;
  int e = below(16) ? (int)below(700) - 350 : (int)below(10000) - 5000;
  if (below(64) == 0) e = (int)below(100) - 4970; /* long double subnormals */
  char *p = out;
  if (below(8) == 0) *p++ = ' ';
  if (below(3) == 0) *p++ = below(2) ? '-' : '+';
  if (below(10) == 0) *p++ = '0';
  for (int i = 0; i < n; i++) {
    if (i == point) *p++ = '.';
    *p++ = d[i];
  }
  if (point == n) *p++ = '.';
  if (below(5)) p += sprintf(p, "%c%d", below(2) ? 'e' : 'E', e);
  if (below(10) == 0) *p++ = "x.e+-9 "[below(7)];
  *p = 0;
}

static void random_hex(char *out) {
  char *p = out;
  if (below(3) == 0) *p++ = '-';
  *p++ = '0';
  *p++ = below(2) ? 'x' : 'X';
  int n = 1 + below(below(4) ? 18 : 40);
  int point = below(2) ? (int)below((unsigned)n + 1) : -1;
  for (int i = 0; i < n; i++) {
    if (i == point) *p++ = '.';
    *p++ = "0123456789abcdefABCDEF"[below(22)];
  }
  if (below(4)) p += sprintf(p, "p%d", below(4) ? (int)below(2400) - 1200 : (int)below(34000) - 17000);
  if (below(8) == 0) *p++ = "p.x+"[below(4)];
  *p = 0;
}

/* Exact or nearly exact decimal expansions of points halfway between
 * neighbouring doubles, floats and long doubles, and of the neighbours of
 * the overflow threshold and the smallest subnormals. */
static void hard_case(char *out) {
  uint64_t bits = next();
  double d;
  memcpy(&d, &bits, sizeof d);
  if (!isfinite(d)) d = 1.5;
  switch (below(6)) {
    case 0: {
      long double mid = ((long double)d + (long double)nextafter(d, INFINITY)) / 2;
      sprintf(out, "%.*Le", below(2) ? 1100 : (int)below(40) + 15, mid);
      break;
    }
    case 1: {
      float f = (float)ldexp((double)(next() >> 40) / (double)(1ULL << 24), (int)below(300) - 150);
      double mid = ((double)f + (double)nextafterf(f, INFINITY)) / 2;
      sprintf(out, "%.*e", below(2) ? 200 : (int)below(20) + 8, mid);
      break;
    }
    case 2: {
      long double x;
      uint64_t m = next() | 1ULL << 63;
      x = ldexpl((long double)m, below(8) ? (int)below(2400) - 1200 : (int)below(32000) - 16000 - 63);
      sprintf(out, "%.*Le", (int)below(40) + 18, x);
      break;
    }
    case 3: {
      double edge[] = {DBL_MAX, DBL_MIN, 4.9406564584124654e-324, FLT_MAX, FLT_MIN, 1.4e-45};
      long double e = edge[below(6)];
      long double step = e * 1e-16L * (long double)((int)below(200) - 100);
      sprintf(out, "%.*Le", (int)below(30) + 15, e + step);
      break;
    }
    case 4:
      sprintf(out, "%.17g", d);
      break;
    default: {
      const char *words[] = {"inf", "INF", "infinity", "infinit", "infinityx", "nan", "NaN", "nan(", "nan()",
                             "nan(abc_12)", "nan(abc", "nan(a-b)", "-inf", "+nan", "in", "na", "0x", "0x.",
                             "0x.p1", "0xp1", "0x1p", "0x1p+", "1e", "1e+", "1e-x", ".", "-.", "+.e1", "0x1.p-2"};
      strcpy(out, words[below(sizeof words / sizeof *words)]);
      break;
    }
  }
}

static void hex_bytes(const void *p, int n) {
  const unsigned char *b = p;
  for (int i = n - 1; i >= 0; i--) printf("%02x", b[i]);
}

static void show(const char *name, const void *v, int size, int isnan_, int tiny, long end, int err) {
  printf(" %s=", name);
  if (isnan_) printf("nan");
  else hex_bytes(v, size);
  printf("/%ld", end);
  if (!tiny) printf("/%d", err);
}

int main(int argc, char **argv) {
  if (argc < 2) return 0;
  if (!strcmp(argv[1], "gen")) {
    int n = atoi(argv[2]);
    char buf[4096];
    for (int i = 0; i < n; i++) {
      unsigned k = below(10);
      if (k < 5) random_decimal(buf);
      else if (k < 7) random_hex(buf);
      else hard_case(buf);
      puts(buf);
    }
    return 0;
  }
  set_rounding(atoi(argv[2]));
  static char line[8192];
  while (fgets(line, sizeof line, stdin)) {
    line[strcspn(line, "\n")] = 0;
    char *e;
    errno = 0;
    float f = strtof(line, &e);
    show("f", &f, 4, isnan(f), f == 0 || fabsf(f) < FLT_MIN, e - line, errno);
    errno = 0;
    double d = strtod(line, &e);
    show("d", &d, 8, isnan(d), d == 0 || fabs(d) < DBL_MIN, e - line, errno);
    errno = 0;
    long double ld = strtold(line, &e);
    show("ld", &ld, 10, isnan(ld), ld == 0 || fabsl(ld) < LDBL_MIN, e - line, errno);
    static const int bases[] = {0, 10, 16};
    for (int b = 0; b < 3; b++) {
      errno = 0;
      long l = strtol(line, &e, bases[b]);
      printf(" l%d=%lx/%ld/%d", bases[b], l, (long)(e - line), errno);
      errno = 0;
      unsigned long u = strtoul(line, &e, bases[b]);
      printf(" u%d=%lx/%ld/%d", bases[b], u, (long)(e - line), errno);
    }
    putchar('\n');
  }
  return 0;
}
