/* The allocation entry points: sizes at the class and mapping boundaries,
 * realloc in place and moving, calloc, the aligned allocators, the exact
 * malloc_usable_size and the duplicating functions. */
#define _GNU_SOURCE
#include <errno.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>
#if __has_include(<wchar.h>)
#include <wchar.h>
#else
/* Without the header the prototype has to be given here, since an undeclared function would not be
   known to return a pointer; wchar_t itself comes from <stdlib.h>. */
wchar_t *wcsdup(const wchar_t *);
#endif
#include "alloc_test.h"

/* The byte at i is seed + 7 * i modulo 256, so seed 3 gives 3, 10, 17. As 7 is odd, the pattern
   repeats only after 256 bytes, and data moved by a smaller distance does not match. */
static void fill(unsigned char *p, size_t n, unsigned seed) {
  for (size_t i = 0; i < n; i++) p[i] = (unsigned char)(seed + i * 7);
}
/* Needs the seed given to fill, but n may be smaller, which lets a caller check just the part that
   survives a shrink. With n of 0 it returns 1. */
static int filled(const unsigned char *p, size_t n, unsigned seed) {
  for (size_t i = 0; i < n; i++)
    if (p[i] != (unsigned char)(seed + i * 7)) return 0;
  return 1;
}

/* All blocks stay allocated until the second loop, each filled with its index as seed, so a block
   overlapping another shows up as changed contents. */
static void test_sizes(void) {
  static const size_t sizes[] = {0, 1, 12, 13, 28, 29, 100, 108, 109, 1000, 4092, 4093, 65536,
                                 131051, 131052, 200000, 1 << 20, (1 << 20) + 1};
  void *blocks[sizeof sizes / sizeof sizes[0]];
  for (unsigned i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
    unsigned char *p = malloc(sizes[i]);
    blocks[i] = p;
    CHECK(p != NULL);
    if (!p) continue;
    CHECK_INT((uintptr_t)p & 15, 0);
    /* The size must be the one requested, not that of the slot holding it: 13 has to come back as
       13. */
    CHECK_INT(malloc_usable_size(p), sizes[i]);
    fill(p, sizes[i], i);
  }
  /* malloc(0) blocks are distinct. */
  void *z1 = malloc(0), *z2 = malloc(0);
  CHECK(z1 && z2 && z1 != z2);
  free(z1);
  free(z2);
  for (unsigned i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
    if (!blocks[i]) continue;
    CHECK_MSG(filled(blocks[i], sizes[i], i), "block contents changed");
    free(blocks[i]);
  }
  free(NULL);
  CHECK_INT(malloc_usable_size(NULL), 0);
}

static void test_impossible_sizes(void) {
  static const size_t sizes[] = {(size_t)-1, (size_t)-4096, 0x7fffffffffffefffUL, 0x8000000000000000UL};
  for (unsigned i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
    errno = 0;
    CHECK(malloc(sizes[i]) == NULL);
    CHECK_INT(errno, ENOMEM);
    void *p = malloc(8);
    /* Cleared again because the ENOMEM from the failed malloc above would otherwise satisfy the
       check after realloc. */
    errno = 0;
    CHECK(realloc(p, sizes[i]) == NULL);
    CHECK_INT(errno, ENOMEM);
    CHECK_INT(malloc_usable_size(p), 8); /* the old block stays */
    free(p);
  }
  errno = 0;
  /* The product is 2^66, which wraps to 0 in 64 bits; without an overflow check this would succeed
     as a request for 0 bytes. */
  CHECK(calloc((size_t)1 << 33, (size_t)1 << 33) == NULL);
  CHECK_INT(errno, ENOMEM);
  errno = 0;
  CHECK(calloc((size_t)-1, 2) == NULL);
  CHECK_INT(errno, ENOMEM);
  void *p = malloc(16);
  errno = 0;
  CHECK(reallocarray(p, (size_t)1 << 40, (size_t)1 << 40) == NULL);
  CHECK_INT(errno, ENOMEM);
  CHECK_INT(malloc_usable_size(p), 16);
  p = reallocarray(p, 10, 30);
  CHECK(p != NULL);
  CHECK_INT(malloc_usable_size(p), 300);
  free(p);
}

static void test_realloc(void) {
  /* 100 bytes: class 6, whose slot leaves no slack. */
  unsigned char *p = malloc(100);
  fill(p, 100, 3);
  unsigned char *q = realloc(p, 105);
  CHECK(q == p);
  CHECK_INT(malloc_usable_size(q), 105);
  q = realloc(q, 100);
  CHECK(q == p);
  unsigned char *r = realloc(q, 120);
  CHECK(r != p);
  CHECK_INT(malloc_usable_size(r), 120);
  /* Only the first 100 bytes were ever filled; the growth to 105 added bytes of unspecified value. */
  CHECK(filled(r, 100, 3));
  p = realloc(r, 10);
  CHECK(p != r);
  CHECK(filled(p, 10, 3));
  CHECK_INT(malloc_usable_size(p), 10);
  /* realloc(p, 0): a block of size 0; in place only for class 0. */
  q = realloc(p, 0);
  CHECK(q == p);
  CHECK_INT(malloc_usable_size(q), 0);
  p = malloc(500);
  q = realloc(p, 0);
  /* A size of 0 must yield a live block here, not free the old one and return NULL. */
  CHECK(q != NULL && q != p);
  CHECK_INT(malloc_usable_size(q), 0);
  free(q);
  /* A direct mapping grows and shrinks by remapping and keeps its data. */
  p = malloc(1 << 20);
  fill(p, 1 << 20, 9);
  q = realloc(p, 2 << 20);
  CHECK(q != NULL);
  CHECK_INT(malloc_usable_size(q), 2 << 20);
  CHECK(filled(q, 1 << 20, 9));
  /* The upper half has no pattern after growing, so the whole block is refilled, with a new seed,
     before the shrink is checked. */
  fill(q, 2 << 20, 11);
  p = realloc(q, 300000);
  CHECK_INT(malloc_usable_size(p), 300000);
  CHECK(filled(p, 300000, 11));
  q = realloc(p, 1000); /* back to a small class */
  CHECK(filled(q, 1000, 11));
  CHECK_INT(malloc_usable_size(q), 1000);
  free(q);
  /* realloc(NULL, n) is malloc. */
  p = realloc(NULL, 77);
  CHECK(p != NULL);
  CHECK_INT(malloc_usable_size(p), 77);
  free(p);
}

static void test_calloc(void) {
  static const size_t sizes[] = {1, 100, 4095, 4096, 5000, 9000, 30000, 70000, 131052, 1 << 22};
  for (unsigned i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
    /* Pattern 0 dirties every byte. Pattern 1 leaves the block almost all zero, which catches a
       calloc that skips clearing after looking at too few bytes. */
    for (int pattern = 0; pattern < 2; pattern++) {
      /* A block kept alive holds the group, so the freed dirty slot is
       * likely the one calloc gets back. */
      unsigned char *pin = malloc(sizes[i]);
      unsigned char *d = malloc(sizes[i]);
      if (pattern == 0) {
        memset(d, 0xa5, sizes[i]);
      } else {
        memset(d, 0, sizes[i]);
        /* A step of 4099 moves the mark three bytes further into each 4096-byte stretch: 0, 4099
           and 8198 lie at offsets 0, 3 and 6. */
        for (size_t k = 0; k < sizes[i]; k += 4099) d[k] = 1;
        d[sizes[i] - 1] = 1;
      }
      free(d);
      unsigned char *p = calloc(1, sizes[i]);
      CHECK(p != NULL);
      size_t bad = 0;
      for (size_t k = 0; k < sizes[i]; k++) bad += p[k] != 0;
      CHECK_INT(bad, 0);
      CHECK_INT(malloc_usable_size(p), sizes[i]);
      free(p);
      free(pin);
    }
  }
  unsigned char *p;
  /* A fresh large mapping is not written: its pages stay non-resident. */
  size_t big = 64 << 20;
  p = calloc(big, 1);
  CHECK(p != NULL);
  long resident = 0;
  /* Residency is queried through mincore because reading the bytes would itself fault the pages
     in. The loop covers 16383 pages, so a calloc that cleared them would far exceed the limit. */
  for (size_t k = 4096; k < big; k += 4096) resident += t_page_resident(p + k);
  CHECK_MSG(resident < 4, "calloc touched a fresh mapping");
  free(p);
}

static void test_aligned(void) {
  for (size_t a = 1; a <= (1 << 20); a <<= 1) {
    size_t sizes[] = {0, 1, 100, 5000, 200000};
    for (unsigned i = 0; i < 5; i++) {
      unsigned char *p = aligned_alloc(a, sizes[i]);
      CHECK(p != NULL);
      if (!p) continue;
      CHECK_INT((uintptr_t)p & (a - 1), 0);
      CHECK_INT(malloc_usable_size(p), sizes[i]);
      fill(p, sizes[i], (unsigned)a);
      /* realloc of an aligned block keeps the contents */
      unsigned char *q = realloc(p, sizes[i] + 64);
      /* Alignment is not checked again, as realloc does not promise to keep it. */
      CHECK(filled(q, sizes[i], (unsigned)a));
      free(q);
    }
  }
  void *p = aligned_alloc(4096, 100);
  CHECK(p && ((uintptr_t)p & 4095) == 0);
  free(p);
  p = memalign(64, 10);
  CHECK(p && ((uintptr_t)p & 63) == 0);
  free(p);
  p = aligned_alloc(0, 10);
  CHECK(p != NULL);
  free(p);
  p = valloc(10);
  CHECK(p && ((uintptr_t)p & 4095) == 0);
  CHECK_INT(malloc_usable_size(p), 10);
  free(p);

  /* An alignment that is not a power of two gives EINVAL; a valid one that cannot be met, or a
     size too large, gives ENOMEM. */
  static const struct { size_t align, n; int err; } bad[] = {
      {24, 8, EINVAL}, {3, 8, EINVAL}, {(size_t)1 << 35, 8, ENOMEM},
      {(size_t)1 << 40, 8, ENOMEM}, {4096, (size_t)-100, ENOMEM}, {16, (size_t)-1, ENOMEM},
  };
  for (unsigned i = 0; i < sizeof bad / sizeof bad[0]; i++) {
    errno = 0;
    CHECK(aligned_alloc(bad[i].align, bad[i].n) == NULL);
    CHECK_INT(errno, bad[i].err);
  }
  /* A marker no allocation can return, showing below that failed calls leave the pointer alone. */
  void *r = (void *)1;
  /* 4 is a power of two but smaller than a pointer, which posix_memalign rejects although
     aligned_alloc accepts it above. */
  CHECK_INT(posix_memalign(&r, 4, 8), EINVAL);
  CHECK_INT(posix_memalign(&r, 24, 8), EINVAL);
  CHECK_INT(posix_memalign(&r, (size_t)1 << 36, 8), ENOMEM);
  CHECK(r == (void *)1);
  /* posix_memalign reports errors by its return value, so a successful call must leave this
     arbitrary errno as it was. */
  errno = 1234;
  CHECK_INT(posix_memalign(&r, 8, 100), 0);
  CHECK_INT(errno, 1234);
  CHECK(r != (void *)1 && ((uintptr_t)r & 7) == 0);
  free(r);
  CHECK_INT(posix_memalign(&r, 1 << 16, 100), 0);
  CHECK_INT((uintptr_t)r & 0xffff, 0);
  free(r);
}

static void test_dup(void) {
  char *s = strdup("heap");
  CHECK_STR(s, "heap");
  CHECK_INT(malloc_usable_size(s), 5);
  free(s);
  s = strndup("heaps of it", 4);
  CHECK_STR(s, "heap");
  CHECK_INT(malloc_usable_size(s), 5);
  free(s);
  s = strndup("ab", 10);
  CHECK_STR(s, "ab");
  /* The limit of 10 must not set the size: two characters and the terminator make 3. */
  CHECK_INT(malloc_usable_size(s), 3);
  free(s);
  wchar_t w[] = {'w', 'i', 'd', 'e', 0};
  wchar_t *d = wcsdup(w);
  CHECK(d && memcmp(d, w, sizeof w) == 0);
  CHECK_INT(malloc_usable_size(d), sizeof w);
  free(d);
}

int main(void) {
  test_sizes();
  test_impossible_sizes();
  test_realloc();
  test_calloc();
  test_aligned();
  test_dup();
  return check_finish();
}
