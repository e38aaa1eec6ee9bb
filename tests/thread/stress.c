/* Many threads at once on shared library state: the allocator (blocks
 * handed between threads) and one output stream (no line torn or lost). */
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "check.h"

/* Runs eight threads first against the allocator and then against a single output stream.
   Allocator workers fill blocks with known bytes, check them before freeing, and pass some to a
   neighbour through the handoff table; main frees what is left there once they are joined. The
   stream test then has eight writers share one file, and reads it back after closing it to account
   for each line. */
enum { workers = 8 };

/* Allocator: each thread allocates, fills, checks and frees blocks of many
 * sizes; half of its blocks are freed by the next thread. */
enum { handoff_slots = 256 };
/* Row i is filled by thread i - 1 (row 0 by the last thread) and emptied by thread i. Pointers
   move by atomic exchange, so each block has exactly one owner who must free it. */
static void *volatile handoff[workers][handoff_slots];
/* Zero means no error; 1 is a damaged block, 2 a failed malloc, 3 a damaged handed-over block. A
   later error overwrites an earlier one. */
static volatile int alloc_errors;

/* The state wraps modulo 2^32; the low 8 bits are dropped because they repeat with a short period
   in this kind of generator. */
static uint32_t next_random(uint32_t *s) { *s = *s * 1103515245u + 12345u; return *s >> 8; }

static void *allocator_worker(void *arg) {
  int id = (int)(intptr_t)arg;
  /* Gives each thread its own repeatable sequence: id 0 starts at 1, id 1 at 7920. */
  uint32_t seed = (uint32_t)id * 7919u + 1;
  void *mine[64] = {0};
  size_t sizes[64] = {0};
  for (int round = 0; round < 20000; round++) {
    int k = (int)(next_random(&seed) % 64);
    if (mine[k]) {
      unsigned char *p = mine[k];
      /* Sampling each 61st byte keeps the check of large blocks cheap. */
      for (size_t i = 0; i < sizes[k]; i += 61) if (p[i] != (unsigned char)(k + id)) alloc_errors = 1;
      free(p);
      mine[k] = 0;
    } else {
      /* About one block in 16 may be as large as 70000 bytes; the others are 1 to 600. */
      size_t n = 1 + next_random(&seed) % (next_random(&seed) % 16 == 0 ? 70000 : 600);
      unsigned char *p = malloc(n);
      if (!p) { alloc_errors = 2; continue; }
      memset(p, k + id, n);
      mine[k] = p;
      sizes[k] = n;
    }
    /* Hand a block to the next thread and free what the previous left. */
    int slot = (int)(next_random(&seed) % handoff_slots);
    void *give = malloc(48);
    if (give) memset(give, 0x5a, 48);
    /* A non-null old is a block the neighbour has not collected yet, so it falls to this thread to
       free it. */
    void *old = __atomic_exchange_n(&handoff[(id + 1) % workers][slot], give, __ATOMIC_SEQ_CST);
    free(old);
    void *got = __atomic_exchange_n(&handoff[id][slot], 0, __ATOMIC_SEQ_CST);
    /* Offset 47 is the last byte of the 48-byte block. */
    if (got && ((unsigned char *)got)[47] != 0x5a) alloc_errors = 3;
    free(got);
  }
  for (int k = 0; k < 64; k++) free(mine[k]);
  return 0;
}

/* One stream, many writers. */
enum { lines_per_writer = 5000 };
static FILE *shared_out;

static void *writer(void *arg) {
  int id = (int)(intptr_t)arg;
  for (int i = 0; i < lines_per_writer; i++) {
    if (i % 3 == 0) {
      /* One line in three pieces, held together by the stream lock. */
      flockfile(shared_out);
      fputs("w", shared_out);
      fprintf(shared_out, "%d:", id);
      fprintf(shared_out, "%d:end\n", i);
      funlockfile(shared_out);
    } else {
      fprintf(shared_out, "w%d:%d:end\n", id, i);
    }
  }
  return 0;
}

/* Moves *p past the digits, so "12:" gives 12 and leaves *p at the colon. Returns -1 when there is
   no digit. */
static int parse_number(char **p) {
  int n = 0, digits = 0;
  while (**p >= '0' && **p <= '9') { n = n * 10 + (*(*p)++ - '0'); digits++; }
  return digits ? n : -1;
}

static void stream_stress(void) {
  char path[] = "stress-out.txt";
  shared_out = fopen(path, "w");
  CHECK(shared_out != 0);
  if (!shared_out) return;
  pthread_t t[workers];
  for (int i = 0; i < workers; i++) pthread_create(&t[i], 0, writer, (void *)(intptr_t)i);
  for (int i = 0; i < workers; i++) pthread_join(t[i], 0);
  CHECK_INT(fclose(shared_out), 0);

  /* One mark for each expected line; static, so it starts zeroed and keeps 40000 bytes off the
     stack. */
  static unsigned char seen[workers][lines_per_writer];
  int next[workers] = {0};
  FILE *in = fopen(path, "r");
  CHECK(in != 0);
  if (!in) return;
  char line[128];
  long total = 0, torn = 0, out_of_order = 0;
  while (fgets(line, sizeof line, in)) {
    int id = -1, n = -1;
    char *p = line;
    if (*p++ != 'w') { torn++; continue; }
    id = parse_number(&p);
    if (*p++ != ':') { torn++; continue; }
    n = parse_number(&p);
    /* The range checks must come before id and n are used as indexes below. */
    if (strcmp(p, ":end\n") != 0 || id < 0 || id >= workers || n < 0 || n >= lines_per_writer) { torn++; continue; }
    /* A line seen twice counts as torn. */
    if (seen[id][n]++) torn++;
    /* Lines of one writer must keep their order, while different writers may interleave freely.
       Expecting n + 1 next makes a single gap count once. */
    if (n != next[id]) out_of_order++;
    next[id] = n + 1;
    total++;
  }
  fclose(in);
  unlink(path);
  CHECK_INT(torn, 0);
  CHECK_INT(out_of_order, 0);
  /* 8 * 5000 = 40000; a smaller total means lines were lost or damaged. */
  CHECK_INT(total, (long)workers * lines_per_writer);
}

int main(void) {
  pthread_t t[workers];
  for (int i = 0; i < workers; i++) pthread_create(&t[i], 0, allocator_worker, (void *)(intptr_t)i);
  for (int i = 0; i < workers; i++) pthread_join(t[i], 0);
  for (int i = 0; i < workers; i++)
    for (int j = 0; j < handoff_slots; j++) free(handoff[i][j]);
  CHECK_INT(alloc_errors, 0);
  stream_stress();
  return check_finish();
}
