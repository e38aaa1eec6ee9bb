/* Recently freed slots are reused first, newest first; every check of a
 * free still holds for blocks whose slots wait to be reused; hints to
 * groups that were given back are never followed; and the same paths hold
 * up with threads, where frees run without the heap lock. */
#define _GNU_SOURCE
#include <malloc.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include "alloc_test.h"

static void *volatile sink;

/* 100 bytes fill a 112-byte slot exactly (no slack, so no rotating offset):
 * a reused slot gives back the very pointer freed. */
static void newest_first(void) {
  void *v[64];
  for (int i = 0; i < 64; i++) v[i] = malloc(100);
  free(v[10]);
  free(v[40]);
  free(v[25]);
  void *a = malloc(100), *b = malloc(100), *c = malloc(100);
  CHECK(a == v[25]);
  CHECK(b == v[40]);
  CHECK(c == v[10]);
  CHECK_INT(malloc_usable_size(a), 100);
  /* A slot with room to spare starts the reused block further in; the block
   * stays in the freed slot and its size reads back exactly. */
  unsigned char *p = malloc(236), *keep = malloc(236); /* 240-byte slots */
  free(p);
  unsigned char *q = malloc(190);
  CHECK(q == p + 16);
  CHECK_INT(malloc_usable_size(q), 190);
  free(q);
  free(keep);
  for (int i = 0; i < 64; i++)
    if (i != 10 && i != 25 && i != 40) free(v[i]);
  free(a);
  free(b);
  free(c);
}

/* Groups given back while their slots were the newest freed ones: the next
 * requests of the class must not be served from the released memory.  3000
 * bytes make groups of their own mapping, 300 bytes nested groups; the
 * blocks are written so that a block placed in unmapped memory faults. */
static void released_groups(void) {
  static const size_t sizes[] = {3000, 300, 2000, 48, 131000};
  for (int round = 0; round < 300; round++) {
    size_t n = sizes[round % 5];
    int count = 1 + round % 37;
    unsigned char *v[40];
    for (int i = 0; i < count; i++) {
      v[i] = malloc(n);
      memset(v[i], round, n);
    }
    for (int i = 0; i < count; i++) {
      for (size_t k = 0; k < n; k += 997)
        if (v[i][k] != (unsigned char)round) check_failures++;
      free(v[i]);
    }
  }
}

/* Faults in a child: each must stop the process with a trap, silently. */
static void double_free_waiting(void) {
  void *a = malloc(40), *b = malloc(40);
  free(a);
  free(b);
  free(a);
}
static void double_free_newest(void) {
  void *a = malloc(40), *keep = malloc(40);
  free(a);
  free(a);
  sink = keep;
}
static void double_free_after_reuse(void) {
  void *a = malloc(100), *keep = malloc(100);
  free(a);
  void *b = malloc(100); /* the same slot */
  free(b);
  free(a);
  sink = keep;
}
/* The freed block's tag is put back as it was: the masks still know the slot
 * is free. */
static void double_free_restored_tag(void) {
  unsigned char *a = malloc(100), *keep = malloc(100);
  uint32_t tag;
  memcpy(&tag, a - 4, 4);
  free(a);
  memcpy(a - 4, &tag, 4);
  free(a);
  sink = keep;
}
static void overwrite_then_free_waiting(void) {
  unsigned char *a = malloc(50), *b = malloc(50);
  free(b);
  a[50] = 1;
  free(a);
}
/* The header of a group (its first 16 bytes) claims another stride. */
static void corrupt_header_stride(void) {
  unsigned char *p = malloc(100);
  unsigned off = *(unsigned short *)(p - 2);
  unsigned char *header = p - 16 * (size_t)off - 16;
  *(unsigned short *)(header + 10) += 1;
  sink = malloc(100);
  free(p);
}

static const struct {
  const char *name;
  void (*fn)(void);
  int must_trap;
} children[] = {
    {"double free of a block waiting for reuse", double_free_waiting, 1},
    {"double free of the newest freed block", double_free_newest, 1},
    {"double free after the slot was reused and freed", double_free_after_reuse, 1},
    {"double free with the tag put back", double_free_restored_tag, 1},
    {"overwrite past the request with a freed neighbour", overwrite_then_free_waiting, 1},
    /* The record decides: a header whose stride disagrees sends the free to
     * the full checks, which accept the block. */
    {"group header's stride changed", corrupt_header_stride, 0},
};

/* Threads: each allocates and frees blocks of random sizes, hands every
 * eighth block to the next thread to free, and checks every block's pattern
 * before freeing it. */
enum { THREADS = 4, ROUNDS = 60000, LIVE = 256, HANDOFF = 64 };
struct handoff {
  volatile int lock;
  int count;
  unsigned char *p[HANDOFF];
  size_t n[HANDOFF];
};
static struct handoff handoffs[THREADS];
static volatile long thread_failures;

static void fill(unsigned char *p, size_t n) {
  for (size_t i = 0; i < n; i++) p[i] = (unsigned char)(n + i);
}
static int intact(const unsigned char *p, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (p[i] != (unsigned char)(n + i)) return 0;
  return 1;
}
static void take(volatile int *l) {
  while (__atomic_exchange_n(l, 1, __ATOMIC_ACQUIRE)) {
  }
}
static void give(volatile int *l) { __atomic_store_n(l, 0, __ATOMIC_RELEASE); }

static void *churn_thread(void *arg) {
  int self = (int)(intptr_t)arg;
  uint64_t rng = 0x9e3779b97f4a7c15ULL * (self + 1);
  unsigned char *live[LIVE] = {0};
  size_t sizes[LIVE] = {0};
  for (int round = 0; round < ROUNDS; round++) {
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    unsigned k = (unsigned)(rng % LIVE);
    if (live[k]) {
      if (!intact(live[k], sizes[k])) __atomic_fetch_add(&thread_failures, 1, __ATOMIC_RELAXED);
      struct handoff *h = &handoffs[(self + 1) % THREADS];
      int handed = 0;
      if (round % 8 == 0) {
        take(&h->lock);
        if (h->count < HANDOFF) {
          h->p[h->count] = live[k];
          h->n[h->count] = sizes[k];
          h->count++;
          handed = 1;
        }
        give(&h->lock);
      }
      if (!handed) free(live[k]);
    }
    sizes[k] = (rng >> 32) % (round % 100 == 0 ? 20000 : 600);
    live[k] = malloc(sizes[k]);
    if (!live[k]) {
      __atomic_fetch_add(&thread_failures, 1, __ATOMIC_RELAXED);
      continue;
    }
    fill(live[k], sizes[k]);
    struct handoff *mine = &handoffs[self];
    if (mine->count) {
      take(&mine->lock);
      for (int i = 0; i < mine->count; i++) {
        if (!intact(mine->p[i], mine->n[i])) __atomic_fetch_add(&thread_failures, 1, __ATOMIC_RELAXED);
        free(mine->p[i]);
      }
      mine->count = 0;
      give(&mine->lock);
    }
  }
  for (int k = 0; k < LIVE; k++) free(live[k]);
  return 0;
}

static void threads(void) {
  pthread_t t[THREADS];
  for (int i = 0; i < THREADS; i++) CHECK_INT(pthread_create(&t[i], 0, churn_thread, (void *)(intptr_t)i), 0);
  for (int i = 0; i < THREADS; i++) CHECK_INT(pthread_join(t[i], 0), 0);
  for (int i = 0; i < THREADS; i++)
    for (int j = 0; j < handoffs[i].count; j++) free(handoffs[i].p[j]);
  CHECK_INT(thread_failures, 0);
  /* Single-threaded again: the heap carries on. */
  newest_first();
}

int main(void) {
  newest_first();
  released_groups();
  for (unsigned i = 0; i < sizeof children / sizeof children[0]; i++) {
    long printed;
    int st = t_run_child(t_call, (void *)children[i].fn, &printed);
    int trapped = T_TRAPPED(st);
    int clean = T_EXITED(st) && T_EXIT_CODE(st) == 0;
    if (children[i].must_trap ? !trapped : !clean) {
      check_failures++;
      CHECK_NOTE(children[i].name);
      CHECK_NOTE(children[i].must_trap ? ": child not killed by a trap" : ": child did not exit normally");
      CHECK_NOTE("; wait status ");
      CHECK_NOTE_NUM(st);
      CHECK_NOTE("\n");
    }
    if (printed) {
      check_failures++;
      CHECK_NOTE(children[i].name);
      CHECK_NOTE(": child printed something\n");
    }
  }
  threads();
  return check_finish();
}
