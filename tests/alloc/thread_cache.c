/* The per-thread cache of freed slots: with threads, a freed block waits in
 * its thread's cache for the next allocation of its class.  A second free of
 * a cached block must still stop the process (its tag put back or not, from
 * its own thread or another), blocks from the cache must carry exact sizes
 * and tails, and the blocks cached by a thread that ends must come back. */
#define _GNU_SOURCE
#include <malloc.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include "alloc_test.h"

static void *volatile sink;
static int gate[2];

/* A thread that waits until the gate pipe is closed: while it lives the
 * process has threads. */
static void *wait_at_gate(void *arg) {
  char c;
  while (syscall(SYS_read, gate[0], &c, 1) > 0) {}
  return arg;
}

static pthread_t open_gate(void) {
  pthread_t t;
  syscall(SYS_pipe2, gate, 0);
  pthread_create(&t, 0, wait_at_gate, 0);
  return t;
}

static void close_gate(pthread_t t) {
  syscall(SYS_close, gate[1]);
  pthread_join(t, 0);
  syscall(SYS_close, gate[0]);
}

static void double_free(void) {
  open_gate();
  void *p = malloc(40);
  free(p);
  free(p);
}

static void double_free_restored_tag(void) {
  open_gate();
  unsigned char *p = malloc(100);
  uint32_t tag;
  memcpy(&tag, p - 4, 4);
  free(p);
  memcpy(p - 4, &tag, 4);
  free(p);
}

/* The second free comes from a thread with a cache of its own. */
static unsigned char *restored_block;
static void *free_restored(void *arg) {
  sink = malloc(100); /* gives this thread a cache */
  free(restored_block);
  return arg;
}
static void double_free_restored_other_thread(void) {
  open_gate();
  unsigned char *p = malloc(100);
  uint32_t tag;
  memcpy(&tag, p - 4, 4);
  free(p);
  memcpy(p - 4, &tag, 4);
  restored_block = p;
  pthread_t t;
  pthread_create(&t, 0, free_restored, 0);
  pthread_join(t, 0);
}

/* A block given out again from the cache keeps an exact tail. */
static void overwrite_cached_reuse(void) {
  open_gate();
  unsigned char *p = malloc(40);
  free(p);
  unsigned char *q = malloc(37);
  q[37] = 1;
  free(q);
}

static void realloc_cached(void) {
  open_gate();
  void *p = malloc(70);
  free(p);
  sink = realloc(p, 10);
}

/* Valid use with threads: reuse through the cache, exact sizes, a full
 * cache, calloc of a reused block. */
static void fine(void) {
  pthread_t t = open_gate();
  for (int round = 0; round < 3; round++) {
    void *blocks[40];
    for (int i = 0; i < 40; i++) blocks[i] = malloc(100 + i % 3);
    for (int i = 0; i < 40; i++) {
      if (malloc_usable_size(blocks[i]) != (size_t)(100 + i % 3)) _exit(3);
      memset(blocks[i], 0xee, 100);
      free(blocks[i]);
    }
    for (int i = 0; i < 40; i++) {
      unsigned char *c = calloc(1, 98);
      for (int k = 0; k < 98; k++)
        if (c[k]) _exit(4);
      if (malloc_usable_size(c) != 98) _exit(5);
      blocks[i] = c;
    }
    for (int i = 0; i < 40; i++) free(blocks[i]);
  }
  close_gate(t);
  void *p = malloc(100);
  free(p);
}

static const struct {
  const char *name;
  void (*fn)(void);
} faults[] = {
    {"double free of a cached block", double_free},
    {"double free of a cached block with its tag put back", double_free_restored_tag},
    {"double free of a cached block from another thread", double_free_restored_other_thread},
    {"overwrite past the request of a block from the cache", overwrite_cached_reuse},
    {"realloc of a cached block", realloc_cached},
};

/* Threads that end one after another, each leaving blocks in its cache. */
enum { ROUNDS = 200, BLOCKS = 12, SIZE = 1000 };
static unsigned char *seen[ROUNDS * BLOCKS + BLOCKS];
static int seen_count;
static void note(unsigned char *p) {
  for (int i = 0; i < seen_count; i++)
    if (seen[i] == p) return;
  seen[seen_count++] = p;
}
static void *use_and_end(void *arg) {
  unsigned char *b[BLOCKS];
  for (int i = 0; i < BLOCKS; i++) b[i] = malloc(SIZE);
  for (int i = 0; i < BLOCKS; i++) {
    note(b[i]);
    free(b[i]);
  }
  return arg;
}

int main(void) {
  long printed;
  int st = t_run_child(t_call, (void *)fine, &printed);
  CHECK_MSG(T_EXITED(st) && T_EXIT_CODE(st) == 0, "valid use with threads did not exit normally");
  for (unsigned i = 0; i < sizeof faults / sizeof faults[0]; i++) {
    t_expect_trap(faults[i].name, faults[i].fn);
  }

  /* Each ended thread's cached blocks go to the next thread: the same few
   * blocks serve every round.  (Lost blocks would make it ROUNDS * BLOCKS.) */
  pthread_t keep = open_gate();
  for (int r = 0; r < ROUNDS; r++) {
    pthread_t t;
    CHECK_INT(pthread_create(&t, 0, use_and_end, 0), 0);
    pthread_join(t, 0);
  }
  CHECK_MSG(seen_count <= 4 * BLOCKS, "blocks cached by ended threads were not reused");
  /* Single-threaded again: the cached blocks go back to their groups and
   * serve the main thread. */
  close_gate(keep);
  int reused = 0;
  unsigned char *b[3 * BLOCKS];
  for (int i = 0; i < 3 * BLOCKS; i++) {
    b[i] = malloc(SIZE);
    for (int k = 0; k < seen_count; k++) reused += seen[k] == b[i];
  }
  for (int i = 0; i < 3 * BLOCKS; i++) free(b[i]);
  CHECK_MSG(reused >= BLOCKS, "blocks cached by ended threads did not come back");
  return check_finish();
}
