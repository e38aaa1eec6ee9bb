/* Metadata pages: one page of the program break per 101 group records, and
 * reserved mappings once the break cannot grow. */
#define _GNU_SOURCE
#include <errno.h>
#include <malloc.h>
#include <stdlib.h>
#include "alloc_test.h"

#define BLOCKS 420
static void *blocks[BLOCKS];

static uintptr_t current_break(void) { return (uintptr_t)syscall(SYS_brk, 0); }

static void break_growth(void) {
  /* Every direct mapping takes one record. */
  int grew_at[8], grew = 0;
  /* the heap opens its first metadata page (after a guard) on first use */
  free(malloc(1));
  uintptr_t before = current_break();
  for (int i = 0; i < BLOCKS; i++) {
    blocks[i] = malloc(200000);
    CHECK(blocks[i] != NULL);
    uintptr_t now = current_break();
    if (now != before) {
      CHECK_INT(now - before, 4096);
      if (grew < 8) grew_at[grew++] = i;
      before = now;
    }
  }
  CHECK(grew >= 3);
  for (int k = 1; k < grew; k++) CHECK_INT(grew_at[k] - grew_at[k - 1], 101);
  for (int i = 0; i < BLOCKS; i++) free(blocks[i]);
  /* Released records are used again before any new page. */
  before = current_break();
  for (int i = 0; i < BLOCKS; i++) blocks[i] = malloc(200000);
  CHECK_INT(current_break(), before);
  for (int i = 0; i < BLOCKS; i++) free(blocks[i]);
}

/* With the page after the break taken, metadata comes from reserved
 * mappings of 2, 4, 8, ... pages. */
static void blocked_break(void *unused) {
  (void)unused;
  free(malloc(1));
  uintptr_t brk_end = current_break();
  long r = t_mmap((void *)brk_end, 4096, T_PROT_NONE, T_MAP_PRIVATE_ANON | T_MAP_FIXED_NOREPLACE);
  if (r != (long)brk_end) syscall(SYS_exit_group, 77);
  int ok = 1;
  for (int i = 0; i < BLOCKS && ok; i++) {
    blocks[i] = malloc(200000);
    ok = blocks[i] != NULL;
    if (ok) ((unsigned char *)blocks[i])[i] = 1;
  }
  if (!ok) syscall(SYS_exit_group, 2);
  if (current_break() != brk_end) syscall(SYS_exit_group, 3);
  for (int i = 0; i < BLOCKS; i++) {
    if (malloc_usable_size(blocks[i]) != 200000) syscall(SYS_exit_group, 4);
    free(blocks[i]);
  }
  syscall(SYS_exit_group, 0);
}

int main(void) {
  break_growth();
  long printed;
  int st = t_run_child(blocked_break, 0, &printed);
  if (T_EXITED(st) && T_EXIT_CODE(st) == 77) CHECK_NOTE("note: could not block the program break\n");
  else CHECK_MSG(T_EXITED(st) && T_EXIT_CODE(st) == 0, "allocation with a blocked program break failed");
  return check_finish();
}
