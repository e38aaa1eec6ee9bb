/* rand, rand_r, random with its state functions, and the rand48 family:
 * the exact sequences they are defined to give. */
#include <stdlib.h>
#include <string.h>
#include "check.h"

int main(void) {
  /* rand: a 64-bit LCG, the top 31 bits; srand(1) restarts the fresh sequence. */
  int first[4];
  for (int i = 0; i < 4; i++) first[i] = rand();
  unsigned long long x = 0;
  for (int i = 0; i < 4; i++) {
    x = x * 6364136223846793005ULL + 1;
    CHECK_INT(first[i], (int)(x >> 33));
  }
  srand(1);
  for (int i = 0; i < 4; i++) CHECK_INT(rand(), first[i]);
  srand(0);
  CHECK_INT(rand(), (int)((0xffffffffULL * 6364136223846793005ULL + 1) >> 33)); /* s - 1 in unsigned arithmetic */

  unsigned s = 1;
  int r1 = rand_r(&s);
  CHECK_INT(s, 1103515245u + 12345u);
  unsigned t = 1103515245u + 12345u;
  t ^= t >> 11; t ^= (t << 7) & 0x9D2C5680u; t ^= (t << 15) & 0xEFC60000u; t ^= t >> 18;
  CHECK_INT(r1, (int)(t >> 1));

  /* random: the built-in state is what srandom(1) gives. */
  long a[40];
  for (int i = 0; i < 40; i++) a[i] = random();
  srandom(1);
  for (int i = 0; i < 40; i++) CHECK_INT(random(), a[i]);
  for (int i = 0; i < 40; i++) CHECK(a[i] >= 0 && a[i] <= RAND_MAX);

  /* initstate: too small, the plain LCG below 32 bytes, switching back. */
  static char small[7], lcg[16], big[256];
  CHECK(initstate(1, small, sizeof small) == 0);
  char *old = initstate(5, lcg, sizeof lcg);
  CHECK(old != 0);
  unsigned w = 5;
  for (int i = 0; i < 5; i++) {
    w = (w * 1103515245u + 12345u) & 0x7fffffff;
    CHECK_INT(random(), w);
  }
  char *prev = setstate(old);
  CHECK(prev == lcg);
  srandom(1);
  for (int i = 0; i < 10; i++) CHECK_INT(random(), a[i]);
  /* Switching away and back resumes where it stopped. */
  initstate(77, big, sizeof big);
  long b1 = random(), b2 = random();
  char *def = setstate(lcg);
  long l1 = random();
  w = (w * 1103515245u + 12345u) & 0x7fffffff;
  CHECK_INT(l1, w);
  setstate(big);
  long b3 = random();
  initstate(77, big, sizeof big);
  CHECK_INT(random(), b1);
  CHECK_INT(random(), b2);
  CHECK_INT(random(), b3);
  setstate(def);

  /* rand48: 48-bit LCG with a = 0x5DEECE66D, c = 0xB. */
  srand48(0);
  unsigned long long X = 0x330e;
  for (int i = 0; i < 5; i++) {
    X = (X * 0x5DEECE66DULL + 0xB) & 0xffffffffffffULL;
    CHECK_INT(lrand48(), (long)(X >> 17));
  }
  srand48(0);
  long again = lrand48();
  srand48(0);
  CHECK_INT(lrand48(), again);
  X = (0x1234ULL << 16 | 0x330e);
  srand48(0x1234);
  X = (X * 0x5DEECE66DULL + 0xB) & 0xffffffffffffULL;
  CHECK_INT(mrand48(), (long)(int)(X >> 16));
  unsigned short st[3] = {1, 2, 3};
  unsigned long long Y = 1 | 2ULL << 16 | 3ULL << 32;
  Y = (Y * 0x5DEECE66DULL + 0xB) & 0xffffffffffffULL;
  CHECK_INT(nrand48(st), (long)(Y >> 17));
  CHECK_INT(st[0] | (unsigned long long)st[1] << 16 | (unsigned long long)st[2] << 32, Y);
  Y = (Y * 0x5DEECE66DULL + 0xB) & 0xffffffffffffULL;
  CHECK_INT(jrand48(st), (long)(int)(Y >> 16));
  Y = (Y * 0x5DEECE66DULL + 0xB) & 0xffffffffffffULL;
  double d = erand48(st);
  CHECK(d == (double)Y / 281474976710656.0);
  unsigned short p7[7] = {0, 0, 0, 0, 0, 0, 0xffff}; /* a = 0: every step yields c */
  lcong48(p7);
  double dm = drand48();
  CHECK(dm < 1.0 && dm >= 0.0);
  CHECK(dm == (double)0xffff / 281474976710656.0);
  /* lcong48 parameters stay until srand48 or seed48 restores the standard ones. */
  srand48(0);
  CHECK_INT(lrand48(), again);
  lcong48(p7);
  unsigned short seedv[3] = {0x330e, 0, 0};
  unsigned short *saved = seed48(seedv);
  CHECK(saved != 0);
  CHECK_INT(lrand48(), again);
  unsigned short cur[3] = {9, 8, 7};
  saved = seed48(cur);
  X = 0x330e;
  X = (X * 0x5DEECE66DULL + 0xB) & 0xffffffffffffULL;
  CHECK_INT(saved[0] | (unsigned long long)saved[1] << 16 | (unsigned long long)saved[2] << 32, X);
  for (int i = 0; i < 1000; i++) {
    double v = drand48();
    CHECK(v >= 0.0 && v < 1.0);
  }
  return check_finish();
}
