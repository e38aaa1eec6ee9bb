/* Prints many random printf conversions, one per line, so that a
 * host-built and a tarn-built copy can be compared (printf_diff.sh).
 * Argument: the number of cases, the seed, and the rounding mode (0 to
 * nearest, 1 downward, 2 upward, 3 toward zero).
 *
 * Outputs where tarn deliberately differs from the host are not
 * generated here (they are tested in printf.c):
 * - %p of a null pointer: tarn prints "0";
 * - %La: tarn's leading hexadecimal digit is always 1 (the value is
 *   normalised to [1, 2)), for long double as for double;
 * - %a of a subnormal double: tarn normalises it (0x1p-1074);
 * - %lc of a null wide character: tarn writes nothing;
 * - %p with a precision or sign flags (undefined; tarn raises a given
 *   precision to 16 digits and ignores the signs).
 * One host fault is marked rather than skipped: %#g of a value that rounds
 * up to the next power of ten (999999.5 with the default precision) loses
 * its trailing zeros on the host ("1.e+06" for "1.00000e+06").  Such lines
 * begin with '~'; printf_diff.sh does not compare them and printf.c checks
 * tarn's output for them. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <stdint.h>

static uint64_t state = 0x9e3779b97f4a7c15ULL;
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

static double random_double(void) {
  uint64_t bits;
  double d;
  switch (below(10)) {
    case 0: /* any bit pattern: the whole range, subnormals, inf, nan */
      bits = next();
      memcpy(&d, &bits, sizeof d);
      return d;
    case 1: /* halfway cases: k/2^n with few bits */
      return (double)(int64_t)(next() % 200000 - 100000) / (double)(1ULL << below(12));
    case 2: /* small integers and their halves */
      return (double)below(100) + 0.5 * below(2);
    case 3: /* decimal-looking values */
      return (double)(int64_t)(next() % 2000000000 - 1000000000) / 1000.0;
    case 4: { /* powers of ten and neighbours */
      static const double p[] = {1e-300, 1e-20, 1e-5, 1e-4, 0.1, 1, 10, 1e5, 1e6, 1e15, 1e16, 1e17, 1e22, 1e23, 1e300, 1.7976931348623157e308, 5e-324, 2.2250738585072014e-308};
      d = p[below(sizeof p / sizeof p[0])];
      bits = 0;
      memcpy(&bits, &d, sizeof d);
      bits += (uint64_t)(int)(below(5)) - 2;
      memcpy(&d, &bits, sizeof d);
      return below(2) ? -d : d;
    }
    case 5:
      return 0.0 * (below(2) ? -1 : 1);
    default: { /* moderate exponents */
      bits = (next() & 0x800fffffffffffffULL) | ((uint64_t)(1023 - 70 + below(140)) << 52);
      memcpy(&d, &bits, sizeof d);
      return d;
    }
  }
}

static long double random_long_double(void) {
  switch (below(4)) {
    case 0: {
      /* A valid finite pattern across the whole range (integer bit set). */
      union { long double f; struct { uint64_t m; uint16_t se; } b; } u;
      memset(&u, 0, sizeof u);
      u.b.m = next() | (1ULL << 63);
      u.b.se = (uint16_t)(below(0x7ffe) + 1) | (uint16_t)(below(2) << 15);
      return u.f;
    }
    case 1:
      return (long double)random_double() / 3.0L;
    default:
      return (long double)random_double();
  }
}

static const char *strings[] = {"", "a", "hello", "hello, world", "tab\there", "0123456789abcdefghijklmnopqrstuvwxyz"};

static long number(const char *s) {
  long v = 0;
  while (*s >= '0' && *s <= '9') v = v * 10 + (*s++ - '0');
  return v;
}

int main(int argc, char **argv) {
  long cases = argc > 1 ? number(argv[1]) : 10000;
  state ^= argc > 2 ? (uint64_t)number(argv[2]) * 0x2545F4914F6CDD1DULL : 0;
  if (argc > 3) set_rounding((int)number(argv[3]));
  static char fmt[64], out[8192];
  for (long i = 0; i < cases; i++) {
    char *f = fmt;
    *f++ = '%';
    static const char flags[] = "-+ #0";
    for (int k = 0; k < 5; k++)
      if (below(4) == 0) *f++ = flags[k];
    int star_w = 0, star_p = 0, wv = 0, pv = 0;
    switch (below(6)) {
      case 0: case 1: break;
      case 2: f += sprintf(f, "%u", below(30)); break;
      case 3: f += sprintf(f, "%u", below(300)); break;
      case 4: star_w = 1; *f++ = '*'; wv = (int)below(60) - 20; break;
      default: f += sprintf(f, "%u", below(10)); break;
    }
    int prec = -1;
    switch (below(7)) {
      case 0: case 1: break;
      case 2: *f++ = '.'; prec = 0; break;
      case 3: prec = (int)below(30); f += sprintf(f, ".%d", prec); break;
      case 4: prec = (int)below(400); f += sprintf(f, ".%d", prec); break;
      case 5: star_p = 1; f += sprintf(f, ".*"); pv = (int)below(40) - 10; prec = pv < 0 ? -1 : pv; break;
      default: prec = (int)below(20); f += sprintf(f, ".%d", prec); break;
    }
    int marked = 0;
    int kind = (int)below(12);
    int n = -1;
#define EMIT(...)                                                                \
  do {                                                                           \
    if (star_w && star_p) n = snprintf(out, sizeof out, fmt, wv, pv, __VA_ARGS__); \
    else if (star_w) n = snprintf(out, sizeof out, fmt, wv, __VA_ARGS__);          \
    else if (star_p) n = snprintf(out, sizeof out, fmt, pv, __VA_ARGS__);          \
    else n = snprintf(out, sizeof out, fmt, __VA_ARGS__);                          \
  } while (0)
    if (kind <= 3) {
      static const char *mods[] = {"", "hh", "h", "l", "ll", "z", "j", "t"};
      const char *m = mods[below(8)];
      static const char convs[] = "diouxX";
      char c = convs[below(6)];
      f += sprintf(f, "%s%c", m, c);
      uint64_t v = next();
      switch (below(4)) {
        case 0: v &= 0xff; break;
        case 1: v = (uint64_t)(int64_t)(int)(v & 0xffff) - 0x8000; break;
        case 2: v = below(3) == 0 ? 0 : v; break;
        default: break;
      }
      if (below(8) == 0) v = (uint64_t[]){0, 1, (uint64_t)-1, 0x8000000000000000ULL, 0x7fffffffffffffffULL, 0x80000000ULL}[below(6)];
      if (!strcmp(m, "") || !strcmp(m, "hh") || !strcmp(m, "h")) EMIT((int)v);
      else EMIT((long long)v);
    } else if (kind <= 8) {
      int is_long = below(4) == 0;
      static const char convs[] = "eEfFgGaA";
      char c = convs[below(8)];
      if (is_long && (c == 'a' || c == 'A')) is_long = 0;
      if (is_long) *f++ = 'L';
      *f++ = c;
      *f = 0;
      long double lv;
      if (is_long) {
        long double v = random_long_double();
        EMIT(v);
        lv = v;
      } else {
        double v = random_double();
        if ((c == 'a' || c == 'A') && v != 0 && __builtin_fpclassify(0, 1, 4, 3, 2, v) == 3) v = 1.0;
        EMIT(v);
        lv = v;
      }
      if ((c == 'g' || c == 'G') && strchr(fmt, '#') && __builtin_isfinite(lv) && lv != 0) {
        /* Rounding to P digits carries into a new power of ten? */
        static char e1[512], e2[512];
        int digits = prec < 0 ? 6 : prec ? prec : 1;
        snprintf(e1, sizeof e1, "%.*Le", digits - 1, lv);
        snprintf(e2, sizeof e2, "%.70Le", lv);
        const char *m1 = e1 + (e1[0] == '-'), *m2 = e2 + (e2[0] == '-');
        marked = m1[0] == '1' && strspn(m1 + 2, "0") == strcspn(m1 + 2, "e") &&
                 !(m2[0] == '1' && strspn(m2 + 2, "0") == strcspn(m2 + 2, "e"));
      }
    } else if (kind == 9) {
      *f++ = 's';
      *f = 0;
      EMIT(strings[below(6)]);
    } else if (kind == 10) {
      *f++ = 'c';
      *f = 0;
      EMIT((int)(' ' + below(90)));
    } else {
      /* %p: only a width and '-'. */
      f = fmt;
      *f++ = '%';
      if (below(2)) *f++ = '-';
      if (below(2)) f += sprintf(f, "%u", below(30));
      star_w = star_p = 0;
      wv = pv = 0;
      *f++ = 'p';
      *f = 0;
      EMIT((void *)(uintptr_t)(next() >> below(60) | 1));
    }
    *f = 0;
    printf("%s%ld %s w=%d p=%d -> %d |", marked ? "~" : "", i, fmt, wv, pv, n);
    fwrite(out, 1, n > 0 ? (size_t)(n < (int)sizeof out ? n : (int)sizeof out - 1) : 0, stdout);
    putchar('\n');
  }
  return 0;
}
