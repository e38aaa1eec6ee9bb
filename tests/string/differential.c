/* Runs the string functions whose results the standards fix over random
 * inputs and prints every result, one line per case.  Built once against
 * tarn and once against the host C library by differential.sh, which
 * compares the two outputs. */
#define _GNU_SOURCE
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>
#include <wchar.h>

static char out[1 << 16];
static size_t used;
/* Writes with a raw system call, so the output does not depend on the stdio of the library under
   test. A short write continues from off, and a failure ends the program with status 2. */
static void flush(void) {
  size_t off = 0;
  while (off < used) {
    long r = syscall(1 /* write */, 1, out + off, used - off);
    if (r <= 0) _exit(2);
    off += (size_t)r;
  }
  used = 0;
}
/* Flushes only when the buffer is full, so whatever is left at the end needs the explicit flush in
   main. */
static void put(const char *s) { while (*s) { if (used == sizeof out) flush(); out[used++] = *s++; } }
static void num(long long v) {
  /* Negating in unsigned arithmetic keeps the most negative value defined. 24 bytes hold the 20
     digits and sign of a 64-bit number. */
  char b[24]; int i = 24; unsigned long long u = v < 0 ? 0 - (unsigned long long)v : (unsigned long long)v;
  do b[--i] = (char)('0' + u % 10); while (u /= 10);
  if (v < 0) b[--i] = '-';
  for (; i < 24; i++) { char c[2] = {b[i], 0}; put(c); }
}
static void line(const char *name, long long v) { put(name); put(" "); num(v); put("\n"); }
/* Addresses differ between the two builds, so pointers are printed as byte offsets. */
static long long pos(const void *p, const void *base) { return p ? (const char *)p - (const char *)base : -1; }
/* The standards fix only the sign of a comparison result, not its size. */
static int sign(int x) { return (x > 0) - (x < 0); }

static unsigned long long seed = 2024;
/* The low bits of such a generator are the least random, so only the top 31 are returned. */
static unsigned next(void) { seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; return (unsigned)(seed >> 33); }

/* Text over a small alphabet (so matches happen), sometimes with bytes above 127. */
static void text(char *s, size_t n, unsigned alpha) {
  for (size_t i = 0; i < n; i++) {
    unsigned r = next() % alpha;
    /* No branch yields a zero byte, so the string length is exactly n. With the largest alphabet
       of 61, r runs to 60 and the high bytes are 0xb4 to 0xbc. */
    s[i] = (char)(r < 26 ? 'a' + r : r < 52 ? 'A' + r - 26 : 0x80 + r);
  }
  s[n] = 0;
}

int main(void) {
  static char a[2100], b[2100], c[2100];
  for (int it = 0; it < 4000; it++) {
    unsigned alpha = 2 + next() % 60;
    size_t la = next() % (it % 50 == 0 ? 2000 : 100), lb = next() % 12;
    size_t oa = next() % 16;
    /* The varying offset exercises different alignments. The longest text ends at 15 + 1999 + 1 =
       2015 bytes, within the 2100 of a. */
    char *s = a + oa;
    text(s, la, alpha);
    text(b, lb, alpha);
    /* Planting a piece of the haystack makes matches of long needles common. The la > lb test
       keeps the modulus nonzero, and the terminator of b stays in place. */
    if (la > lb && next() % 2) memcpy(b, s + next() % (la - lb), lb);
    int ch = (int)(unsigned char)(lb ? b[0] : 'q');
    line("strlen", (long long)strlen(s));
    line("strnlen", (long long)strnlen(s, next() % 120));
    line("strchr", pos(strchr(s, ch), s));
    line("strrchr", pos(strrchr(s, ch), s));
    line("strchrnul", pos(strchrnul(s, ch), s));
    line("memchr", pos(memchr(s, ch, la), s));
    line("memrchr", pos(memrchr(s, ch, la), s));
    line("strspn", (long long)strspn(s, b));
    line("strcspn", (long long)strcspn(s, b));
    line("strpbrk", pos(strpbrk(s, b), s));
    line("strstr", pos(strstr(s, b), s));
    line("memmem", pos(memmem(s, la, b, lb), s));
    /* tarn deliberately finds nothing in an empty haystack, even an empty
       needle (strings.c checks that); the host finds the empty needle. */
    if (la || lb) line("strcasestr", pos(strcasestr(s, b), s));
    /* Comparisons: a copy with one change, or unrelated text. */
    size_t lc = la;
    /* The copy starts at an offset of 3, so the two operands are usually aligned differently. */
    memcpy(c + 3, s, la + 1);
    if (la && next() % 4) c[3 + next() % la] = (char)(next() % 2 ? 'a' + next() % 26 : 0x80 + next() % 100);
    if (next() % 5 == 0) { lc = next() % 40; text(c + 3, lc, alpha); }
    size_t n = next() % (la + 5);
    line("strcmp", sign(strcmp(s, c + 3)));
    line("strncmp", sign(strncmp(s, c + 3, n)));
    /* memcmp does not stop at a terminator, so the length is held to the shorter of the two texts. */
    line("memcmp", sign(memcmp(s, c + 3, n < la && n < lc ? n : (la < lc ? la : lc))));
    line("strcasecmp", sign(strcasecmp(s, c + 3)));
    line("strncasecmp", sign(strncasecmp(s, c + 3, n)));
    line("strverscmp", sign(strverscmp(s, c + 3)));
    /* Bounded copies. */
    memset(c, '#', sizeof c);
    line("stpncpy", pos(stpncpy(c + 1, s, n), c + 1));
    /* The first '#' left shows how far the zero padding went, as the text never contains that
       byte. With "ab" and n = 5, stpncpy returns offset 2 while the first '#' is at index 6. */
    line("stpncpy_bytes", (long long)(memchr(c + 1, '#', sizeof c - 1) ? (char *)memchr(c + 1, '#', sizeof c - 1) - c : -1));
    memset(c, '#', sizeof c);
    line("memccpy", pos(memccpy(c + 2, s, ch, n < la ? n : la), c + 2));
    strcpy(c, "xy");
    strncat(c, s, n);
    line("strncat", (long long)strlen(c));
    /* Tokens. */
    memcpy(c, s, la + 1);
    char delim[3] = {(char)ch, (char)(lb > 1 ? b[1] : 'z'), 0};
    long long count = 0, sum = 0;
    char *save = 0;
    for (char *t = strtok_r(c, delim, &save); t; t = strtok_r(0, delim, &save)) count++, sum += t - c;
    /* Packs token count and offsets into one number for comparison. For "abba" split at 'b', the
       tokens at 0 and 3 give 200003. */
    line("strtok_r", count * 100000 + sum);
    /* strtok_r wrote terminators into c, so strsep needs a fresh copy. It also returns the empty
       tokens: "abba" gives three, with total length 2, hence 300002. */
    memcpy(c, s, la + 1);
    char *p = c;
    count = sum = 0;
    for (char *t; (t = strsep(&p, delim));) count++, sum += (long long)strlen(t);
    line("strsep", count * 100000 + sum);
    /* Wide forms. */
    static wchar_t ws[2100], wn[20];
    /* Scaling by 1000 makes values that do not fit in a byte, and bytes above 127 become negative
       wide characters. Zero stays zero, which carries the terminator over. */
    for (size_t i = 0; i <= la; i++) ws[i] = (wchar_t)(signed char)s[i] * 1000;
    for (size_t i = 0; i <= lb; i++) wn[i] = (wchar_t)(signed char)b[i] * 1000;
    line("wcslen", (long long)wcslen(ws));
    line("wcschr", pos(wcschr(ws, wn[0]), ws) / 4);
    line("wcsrchr", pos(wcsrchr(ws, wn[0]), ws) / 4);
    line("wcsstr", pos(wcsstr(ws, wn), ws) / 4);
    line("wcsspn", (long long)wcsspn(ws, wn));
    line("wcscspn", (long long)wcscspn(ws, wn));
    line("wcscmp", sign(wcscmp(ws, wn)));
    line("wcsncmp", sign(wcsncmp(ws, wn, n % 8)));
    line("wmemcmp", sign(wmemcmp(ws, wn, lb < la ? lb : la)));
  }
  /* The rand48 family follows one standard recurrence. */
  srand48(12345);
  for (int i = 0; i < 200; i++) { line("lrand48", lrand48()); line("mrand48", mrand48()); line("drand48", (long long)(drand48() * 1e15)); }
  unsigned short st[3] = {1, 2, 3};
  for (int i = 0; i < 50; i++) { line("nrand48", nrand48(st)); line("jrand48", jrand48(st)); }
  unsigned short p7[7] = {5, 6, 7, 8, 9, 10, 11};
  /* Replaces the state, multiplier and addend that lrand48 uses. */
  lcong48(p7);
  for (int i = 0; i < 50; i++) line("lcong48", lrand48());
  unsigned short sd[3] = {100, 200, 300};
  /* Sets a new state and also restores the standard multiplier and addend, undoing lcong48. */
  seed48(sd);
  for (int i = 0; i < 50; i++) line("seed48", lrand48());
  /* The product sets bits in both halves of the word and is zero when i is a multiple of 8. For i
     = 2 it is 0x40004, so ffs gives 3. */
  for (int i = -3; i < 40; i++) line("ffs", ffs(i * 0x10001 * (i & 7)));
  char sw[9] = "abcdefgh", sw2[9] = "--------";
  /* With an odd length only the first six bytes form pairs, giving "badcfe". The dashes show which
     bytes of the destination were left alone. */
  swab(sw, sw2, 7);
  put(sw2); put("\n");
  flush();
  return 0;
}
