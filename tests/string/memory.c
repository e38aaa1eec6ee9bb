/* Block routines at every alignment of source and destination and every
 * length 0..80 (plus larger sizes), checked byte by byte against a simple
 * model, with guard bytes around the destination. */
#define _GNU_SOURCE
#include <string.h>
#include <strings.h>
#include "check.h"

/* Each copy, set or move case fills dst with pseudo-random bytes, works out the expected contents
   of the whole array in model with a plain loop, calls the routine and compares all AREA bytes, so
   a stray write on either side of the block shows up. Comparison cases copy a block, check that it
   is equal, then change one byte. main sweeps offsets, lengths and distances, and offset plus
   length must stay within AREA. Cases refill what they read, so only the generator's seed carries
   over between them. */
#define AREA 9000
static unsigned char src[AREA], dst[AREA], model[AREA];

static unsigned seed = 12345;
/* The shift drops the low 8 bits, which repeat with short periods in a generator modulo 2^32. The
   fixed seed makes a failing case repeatable. */
static unsigned next(void) { seed = seed * 1103515245u + 12345u; return seed >> 8; }

static void fill_random(unsigned char *p, size_t n) { for (size_t i = 0; i < n; i++) p[i] = (unsigned char)next(); }

/* A hand-written loop rather than memcmp, so the verdict does not rest on a routine under test. */
static int same(const unsigned char *a, const unsigned char *b, size_t n) {
  for (size_t i = 0; i < n; i++) if (a[i] != b[i]) return 0;
  return 1;
}

static const size_t big_sizes[] = {100, 127, 128, 129, 200, 255, 256, 257, 1000, 2047, 2048, 2049, 4095, 4096, 5000, 8000};

static void note_case(const char *what, size_t so, size_t dof, size_t n) {
  CHECK_NOTE(what); CHECK_NOTE(" src+"); CHECK_NOTE_NUM(so); CHECK_NOTE(" dst+"); CHECK_NOTE_NUM(dof);
  CHECK_NOTE(" n="); CHECK_NOTE_NUM(n); CHECK_NOTE("\n");
}

static void one_copy(size_t so, size_t dof, size_t n) {
  fill_random(src, AREA); fill_random(dst, AREA);
  memcpy(model, dst, AREA);
  for (size_t i = 0; i < n; i++) model[dof + i] = src[so + i];
  void *r = memcpy(dst + dof, src + so, n);
  if (r != dst + dof || !same(dst, model, AREA)) { note_case("memcpy", so, dof, n); CHECK(0); }
  /* dst is randomised again so that bytes left by the memcpy above cannot make a mempcpy that
     copies nothing pass. */
  fill_random(dst, AREA); memcpy(model, dst, AREA);
  for (size_t i = 0; i < n; i++) model[dof + i] = src[so + i];
  r = mempcpy(dst + dof, src + so, n);
  if (r != dst + dof + n || !same(dst, model, AREA)) { note_case("mempcpy", so, dof, n); CHECK(0); }
}

static void one_set(size_t dof, size_t n, int c) {
  fill_random(dst, AREA); memcpy(model, dst, AREA);
  for (size_t i = 0; i < n; i++) model[dof + i] = (unsigned char)c;
  void *r = memset(dst + dof, c, n);
  if (r != dst + dof || !same(dst, model, AREA)) { note_case("memset", 0, dof, n); CHECK(0); }
  fill_random(dst, AREA); memcpy(model, dst, AREA);
  for (size_t i = 0; i < n; i++) model[dof + i] = 0;
  bzero(dst + dof, n);
  if (!same(dst, model, AREA)) { note_case("bzero", 0, dof, n); CHECK(0); }
}

/* memmove inside one buffer: every distance in both directions. */
static void one_move(size_t from, size_t to, size_t n, int use_bcopy) {
  fill_random(dst, AREA); memcpy(model, dst, AREA);
  /* The model reads from dst, which is still unmodified here, so overlap cannot disturb the
     expected bytes. */
  for (size_t i = 0; i < n; i++) model[to + i] = dst[from + i];
  /* bcopy takes the source first and returns nothing, so only memmove has a result to check. */
  if (use_bcopy) bcopy(dst + from, dst + to, n);
  else if (memmove(dst + to, dst + from, n) != dst + to) CHECK(0);
  if (!same(dst, model, AREA)) { note_case(use_bcopy ? "bcopy" : "memmove", from, to, n); CHECK(0); }
}

static int sign(int x) { return (x > 0) - (x < 0); }

static void one_compare(size_t ao, size_t bo, size_t n) {
  fill_random(src, n + ao + 1);
  memcpy(dst + bo, src + ao, n);
  CHECK_INT(memcmp(src + ao, dst + bo, n), 0);
  CHECK_INT(bcmp(src + ao, dst + bo, n), 0);
  if (!n) return;
  size_t k = next() % n;
  unsigned char old = dst[bo + k];
  /* Adds 1 to 255 modulo 256, so the byte always changes: old 200 with a remainder of 100 gives
     301, stored as 45. */
  dst[bo + k] = (unsigned char)(old + 1 + next() % 255);
  int want = src[ao + k] - dst[bo + k];
  int got = memcmp(src + ao, dst + bo, n);
  if (got != want) { note_case("memcmp", ao, bo, n); CHECK_INT(got, want); }
  /* A later difference must not matter. */
  if (k + 1 < n) { dst[bo + n - 1] ^= 0x80; CHECK_INT(memcmp(src + ao, dst + bo, n), want); }
  /* bcmp promises only zero or non-zero, so its value is not compared with want. */
  CHECK(sign(bcmp(src + ao, dst + bo, n)) != 0);
}

int main(void) {
  for (size_t so = 0; so < 16; so++)
    for (size_t dof = 0; dof < 16; dof++)
      for (size_t n = 0; n <= 80; n++) one_copy(so + 32, dof + 32, n);
  for (size_t i = 0; i < sizeof big_sizes / sizeof *big_sizes; i++)
    for (size_t so = 0; so < 16; so += 5)
      for (size_t dof = 0; dof < 16; dof += 3) one_copy(so, dof + 16, big_sizes[i] > AREA - 40 ? AREA - 40 : big_sizes[i]);

  /* c runs from -128 to 383, covering negative values and values above one byte. */
  for (size_t dof = 0; dof < 16; dof++)
    for (size_t n = 0; n <= 140; n++) one_set(dof + 16, n, (int)(next() & 0x1ff) - 128);
  for (size_t i = 0; i < sizeof big_sizes / sizeof *big_sizes; i++)
    for (size_t dof = 0; dof < 16; dof += 3) one_set(dof, big_sizes[i], 0xa5);
  /* Only the low byte of c counts. */
  one_set(3, 50, 0x1234);

  for (size_t n = 0; n <= 70; n++)
    for (size_t d = 0; d <= 70; d++) {
      /* The blocks overlap when 0 < d < n; moving up then needs a backward copy, and moving down a
         forward one. */
      one_move(100, 100 + d, n, 0);
      one_move(100 + d, 100, n, 0);
      one_move(101, 100 + d, n, 1);
    }
  for (size_t i = 0; i < sizeof big_sizes / sizeof *big_sizes; i++) {
    size_t n = big_sizes[i] > 4000 ? 4000 : big_sizes[i];
    /* The furthest byte touched is below 301 + 3999 + 4000 = 8300, inside AREA; a larger distance
       or cap must keep to that limit. */
    static const size_t dists[] = {1, 7, 15, 16, 17, 63, 64, 65, 200, 1000, 3999};
    for (size_t k = 0; k < sizeof dists / sizeof *dists; k++) {
      one_move(300, 300 + dists[k], n, 0);
      one_move(300 + dists[k], 300, n, 0);
      one_move(301, 300 + dists[k] + 1, n, 0);
    }
  }

  for (size_t ao = 0; ao < 16; ao++)
    for (size_t bo = 0; bo < 16; bo++)
      for (size_t n = 0; n <= 70; n++) one_compare(ao, bo + 100, n);
  for (size_t i = 0; i < sizeof big_sizes / sizeof *big_sizes; i++) one_compare(3, 107, big_sizes[i] > 4000 ? 4000 : big_sizes[i]);
  /* Bytes compare as unsigned chars, with their full difference. */
  CHECK_INT(memcmp("\x80", "\x01", 1), 0x7f);
  CHECK_INT(memcmp("a\xff", "a\x00", 2), 255);
  CHECK_INT(memcmp("abc", "abd", 3), -1);
  CHECK_INT(memcmp("x", "y", 0), 0);
  return check_finish();
}
