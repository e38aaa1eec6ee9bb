/* Slot groups: a free that empties the current group while the next group
 * holds only slots beyond its live limit, nested groups giving their slot
 * back, and the churn counter keeping a class's last group. */
#define _GNU_SOURCE
#include <malloc.h>
#include <stdlib.h>
#include "alloc_test.h"

/* Emptying the current group while the next group of the ring has free
 * slots only above its live limit is a valid program. */
static void empty_current_group(void) {
  void *p[108];
  for (int i = 0; i < 108; i++) p[i] = malloc(300);
  free(p[54]);
  void *q = malloc(300);
  free(q);
  for (int i = 0; i < 108; i++)
    if (i != 54) free(p[i]);
  /* The class still works afterwards. */
  for (int i = 0; i < 108; i++) p[i] = malloc(300);
  for (int i = 107; i >= 0; i--) free(p[i]);
}

static void empty_current_group_child(void *unused) {
  (void)unused;
  empty_current_group();
  for (int round = 0; round < 20; round++) {
    /* The same pattern at other sizes and positions. */
    static const size_t sizes[] = {300, 600, 1500, 3000, 7000};
    size_t n = sizes[round % 5];
    int count = 40 + round * 7, hole = round * 3 % count;
    void **v = malloc(count * sizeof *v);
    for (int i = 0; i < count; i++) v[i] = malloc(n);
    free(v[hole]);
    void *q = malloc(n);
    free(q);
    for (int i = 0; i < count; i++)
      if (i != hole) free(v[i]);
    free(v);
  }
}

/* The last free in a nested group frees the enclosing slot of the bigger
 * class.  The group of the first block is new and small, so it lives in a
 * slot of a bigger class whose tag marks it as holding a group; once all
 * its blocks are freed that slot's tag reads freed (or its whole group is
 * gone). */
static void nested_release(void) {
  unsigned char *p[64];
  for (int i = 0; i < 64; i++) p[i] = malloc(280);
  unsigned off = *(unsigned short *)(p[0] - 2);
  unsigned char *group = p[0] - 16 * (size_t)off - 16;
  CHECK_INT(group[-3] >> 5, 6);
  for (int i = 0; i < 64; i++) free(p[i]);
  if (t_page_mapped(group - 3)) CHECK_INT(group[-3], 255);
}

/* Allocating and freeing one block of a churn-tracked class: the first
 * hundred cycles unmap the group, after that the class counts as churning
 * and keeps its last group. */
static void churn(void) {
  int unmapped = 0, first_kept = -1, kept_after = 0;
  for (int cycle = 0; cycle < 130; cycle++) {
    unsigned char *p = malloc(10000);
    p[0] = 1;
    free(p);
    if (!t_page_mapped(p)) {
      unmapped++;
      if (first_kept >= 0) kept_after = -1000;
    } else {
      if (first_kept < 0) first_kept = cycle;
      kept_after++;
    }
  }
  CHECK_MSG(unmapped >= 100 && unmapped <= 103, "the churn counter did not reach its limit after 100 cycles");
  CHECK_INT(kept_after, 130 - first_kept);

  /* A class outside the tracked ones is unmapped every time. */
  unmapped = 0;
  for (int cycle = 0; cycle < 150; cycle++) {
    unsigned char *p = malloc(100000);
    p[0] = 1;
    free(p);
    unmapped += !t_page_mapped(p);
  }
  CHECK_INT(unmapped, 150);
}

/* A burst needing several groups of a tracked class (2028 bytes: groups of
 * two slots, both ready at once), repeated: once the class counts as
 * churning its emptied groups stay instead of being mapped and unmapped on
 * every round. */
static void churn_burst(void) {
  enum { BURST = 10, ROUNDS = 400 };
  unsigned char *p[BURST];
  int late_unmaps = 0;
  for (int round = 0; round < ROUNDS; round++) {
    for (int i = 0; i < BURST; i++) p[i] = malloc(2028);
    for (int i = 0; i < BURST; i++) free(p[i]);
    int unmapped = 0;
    for (int i = 0; i < BURST; i++) unmapped += !t_page_mapped(p[i]);
    if (round >= ROUNDS - 100) late_unmaps += unmapped > 0;
  }
  CHECK_MSG(late_unmaps <= 20, "a churning class keeps mapping and unmapping its groups");
}

/* Eight tracked classes cycling together: each class's remap comes more
 * than ten mapping events after its unmap, and still counts as churn. */
static void churn_interleaved(void) {
  static const size_t sizes[8] = {2332, 2716, 3260, 4076, 4668, 5436, 6540, 8172};
  enum { ROUNDS = 300 };
  int late_unmaps = 0;
  for (int round = 0; round < ROUNDS; round++) {
    unsigned char *p[8];
    for (int i = 0; i < 8; i++) p[i] = malloc(sizes[i]);
    for (int i = 0; i < 8; i++) free(p[i]);
    int unmapped = 0;
    for (int i = 0; i < 8; i++) unmapped += !t_page_mapped(p[i]);
    if (round >= ROUNDS - 100) late_unmaps += unmapped > 0;
  }
  CHECK_MSG(late_unmaps <= 10, "interleaved classes keep mapping and unmapping their groups");
}

int main(void) {
  long printed;
  int st = t_run_child(empty_current_group_child, 0, &printed);
  CHECK_MSG(T_EXITED(st) && T_EXIT_CODE(st) == 0, "emptying the current group stopped the process");
  nested_release();
  churn();
  churn_burst();
  churn_interleaved();
  return check_finish();
}
