/* Randomised stress: sizes from 0 to several MiB around every class
 * boundary, realloc across classes and into and out of direct mappings,
 * aligned blocks at every power of two up to 1 MiB.  Every block carries a
 * pattern that is checked before each realloc and free. */
#define _GNU_SOURCE
#include <malloc.h>
#include <stdlib.h>
#include "alloc_test.h"

static const unsigned short units[48] = {
    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   12,   15,   18,   20,   25,   31,
    36,   42,   50,   63,   72,   84,   102,  127,  146,  170,  204,  255,  292,  340,  409,  511,
    584,  682,  818,  1023, 1169, 1364, 1637, 2047, 2340, 2730, 3276, 4095, 4680, 5460, 6552, 8191};

#define SLOTS 1500
struct block {
  unsigned char *p;
  size_t n;
  unsigned seed;
  size_t align;
};
static struct block blocks[SLOTS];
static long failures_seen;

static unsigned char pattern(unsigned seed, size_t i) { return (unsigned char)(seed ^ (i * 131) ^ (i >> 9)); }

/* Blocks above 4 KiB carry the pattern on their first and last 512 bytes and
 * on every 64th byte between; smaller ones on every byte. */
static size_t next_index(size_t i, size_t n) {
  if (n <= 4096 || i + 1 < 512 || i + 1 + 512 >= n) return i + 1;
  size_t j = (i + 64) & ~(size_t)63;
  return j + 512 >= n ? n - 512 : j;
}

static void paint(struct block *b) {
  for (size_t i = 0; i < b->n; i = next_index(i, b->n)) b->p[i] = pattern(b->seed, i);
}

/* Checks the pattern of the block's first `upto` bytes. */
static void verify(const struct block *b, size_t upto) {
  size_t n = upto < b->n ? upto : b->n;
  for (size_t i = 0; i < n; i = next_index(i, b->n)) {
    if (b->p[i] != pattern(b->seed, i)) {
      if (failures_seen++ < 5) {
        CHECK_NOTE("pattern broken at byte ");
        CHECK_NOTE_NUM(i);
        CHECK_NOTE(" of a block of ");
        CHECK_NOTE_NUM(b->n);
        CHECK_NOTE("\n");
      }
      check_failures++;
      return;
    }
  }
}

static size_t pick_size(void) {
  uint64_t r = t_rand();
  unsigned kind = r % 100;
  r >>= 8;
  if (kind < 70) { /* around a class boundary */
    size_t u = 16 * (size_t)units[r % 48] - 4;
    long d = (long)((r >> 8) % 5) - 2;
    return (size_t)((long)u + d < 0 ? 0 : (long)u + d);
  }
  if (kind < 90) return r % 4096;
  if (kind < 98) return 131052 - 2 + r % 5 + (r % 3 == 0 ? 0 : r % 300000); /* the mapping threshold and above */
  return 1 + r % (6 << 20);                                                  /* up to several MiB */
}

int main(void) {
  const long rounds = 80000;
  for (long round = 0; round < rounds; round++) {
    struct block *b = &blocks[t_rand() % SLOTS];
    unsigned op = t_rand() % 100;
    if (!b->p) {
      size_t n = pick_size();
      b->seed = (unsigned)t_rand();
      b->align = 0;
      if (op < 15) {
        b->align = (size_t)1 << (t_rand() % 21); /* 1 .. 1 MiB */
        b->p = aligned_alloc(b->align, n);
        if (b->p && ((uintptr_t)b->p & (b->align - 1))) {
          CHECK_NOTE("misaligned block\n");
          check_failures++;
        }
      } else if (op < 25) {
        b->p = calloc(1, n);
        if (b->p) {
          for (size_t i = 0; i < n; i = next_index(i, n)) {
            if (b->p[i]) {
              CHECK_NOTE("calloc block not zero\n");
              check_failures++;
              break;
            }
          }
        }
      } else {
        b->p = malloc(n);
      }
      CHECK(b->p != NULL);
      if (!b->p) continue;
      CHECK_INT((uintptr_t)b->p & 15, 0);
      b->n = n;
      if (malloc_usable_size(b->p) != n) {
        CHECK_INT(malloc_usable_size(b->p), n);
      }
      paint(b);
    } else if (op < 55) {
      verify(b, b->n);
      free(b->p);
      b->p = NULL;
    } else {
      size_t n = (op < 75) ? pick_size() : (t_rand() & 1 ? b->n * 2 + 1 : b->n / 3);
      if (n > (8 << 20)) n = b->n / 5;
      verify(b, b->n);
      unsigned char *q = realloc(b->p, n);
      CHECK(q != NULL);
      if (!q) continue;
      b->p = q;
      verify(b, n);
      b->n = n;
      if (malloc_usable_size(q) != n) {
        CHECK_INT(malloc_usable_size(q), n);
      }
      paint(b);
    }
    if (check_failures > 20) break;
  }
  for (int i = 0; i < SLOTS; i++) {
    if (!blocks[i].p) continue;
    verify(&blocks[i], blocks[i].n);
    free(blocks[i].p);
  }
  return check_finish();
}
