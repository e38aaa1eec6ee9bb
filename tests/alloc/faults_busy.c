/* The integrity checks of free for blocks whose group stays in use around
 * them (neighbours live before and after, the group neither empties nor
 * fills), which take the quick path of free: each fault must still kill
 * the child at once with a trap and no output.  Sizes cover a short tail
 * (count in the tag) and a count in the word, and both a slot reused
 * through the recently-freed hints and one handed out fresh. */
#define _GNU_SOURCE
#include <malloc.h>
#include <stdlib.h>
#include "alloc_test.h"

static void *volatile sink;

static unsigned char *header_of(unsigned char *p) {
  unsigned off = *(unsigned short *)(p - 2);
  return p - 16 * (size_t)off - 16;
}

/* A block of n bytes with live neighbours in its group; with `reused` the
 * block's slot was freed once and taken again through the hints. */
static unsigned char *busy_block(size_t n, int reused) {
  void *before = malloc(n);
  unsigned char *p = malloc(n);
  void *after = malloc(n);
  sink = before;
  sink = after;
  if (reused) {
    free(p);
    p = malloc(n);
  }
  return p;
}

static size_t fault_size, fault_units;
static int fault_reused;

static void double_free(void) { unsigned char *p = busy_block(fault_size, fault_reused); free(p); free(p); }
static void past_request(void) {
  unsigned char *p = busy_block(fault_size, fault_reused);
  p[fault_size] = 1;
  free(p);
}
static void next_tag(void) {
  unsigned char *p = busy_block(fault_size, fault_reused);
  /* The slot end (the next slot's tag) from the slot's size in units and
   * the block's offset in units from the group's first slot. */
  unsigned off = *(unsigned short *)(p - 2);
  unsigned char *end = p - 16 * (size_t)(off % fault_units) + 16 * (size_t)fault_units - 4;
  end[0] = 1;
  free(p);
}
static void count_word(void) {
  unsigned char *p = busy_block(fault_size, fault_reused);
  unsigned off = *(unsigned short *)(p - 2);
  unsigned char *end = p - 16 * (size_t)(off % fault_units) + 16 * (size_t)fault_units - 4;
  if (p[-3] >> 5 != 5) syscall(SYS_kill, syscall(SYS_getpid), T_SIGSEGV); /* no count word here */
  *(unsigned *)(end - 4) = 4000; /* beyond the slot */
  free(p);
}
static void mid_slot(void) { unsigned char *p = busy_block(fault_size, fault_reused); free(p + 16); }
static void tag_put_back(void) {
  unsigned char *p = busy_block(fault_size, fault_reused);
  unsigned tag = *(unsigned *)(p - 4);
  free(p);
  *(unsigned *)(p - 4) = tag;
  free(p);
}
static void meta_page(void) {
  unsigned char *p = busy_block(fault_size, fault_reused);
  uintptr_t m = *(uintptr_t *)header_of(p);
  *(volatile unsigned long *)(m & ~4095UL) ^= 1;
  free(p);
}
static void meta_base(void) {
  unsigned char *p = busy_block(fault_size, fault_reused);
  uintptr_t m = *(uintptr_t *)header_of(p);
  ((volatile uintptr_t *)m)[2] += 16;
  free(p);
}
static void header_owner(void) {
  unsigned char *p = busy_block(fault_size, fault_reused);
  *(uintptr_t *)header_of(p) += 40;
  free(p);
}
static void fine(void) {
  unsigned char *p = busy_block(fault_size, fault_reused);
  p[fault_size - 1] = 1;
  free(p);
}

static const struct {
  const char *name;
  void (*fn)(void);
} faults[] = {
    {"double free", double_free},
    {"byte past the request overwritten", past_request},
    {"next slot's tag overwritten", next_tag},
    {"stored unused count overwritten", count_word},
    {"free of the middle of a slot", mid_slot},
    {"second free with the tag put back", tag_put_back},
    {"metadata page check word corrupted", meta_page},
    {"record's group base corrupted", meta_base},
    {"group header's owner corrupted", header_owner},
};

/* 27 bytes: a 32-byte slot, count in the tag; 20 and 300 bytes: counts in
 * the word (32- and 320-byte slots), 300 with room for rotating offsets
 * (its count is in the word only when the block starts the slot). */
static const size_t sizes[] = {27, 20, 300}, units[] = {2, 2, 20};

int main(void) {
  for (unsigned s = 0; s < sizeof sizes / sizeof sizes[0]; s++) {
    for (int reused = 0; reused < 2; reused++) {
      fault_size = sizes[s];
      fault_units = units[s];
      fault_reused = reused;
      long printed;
      int st = t_run_child(t_call, (void *)fine, &printed);
      CHECK_MSG(T_EXITED(st) && T_EXIT_CODE(st) == 0, "a valid child did not exit normally");
      for (unsigned i = 0; i < sizeof faults / sizeof faults[0]; i++) {
        st = t_run_child(t_call, (void *)faults[i].fn, &printed);
        if (!T_TRAPPED(st) || printed) {
          check_failures++;
          CHECK_NOTE(faults[i].name);
          CHECK_NOTE(reused ? " (reused slot), size " : ", size ");
          CHECK_NOTE_NUM(sizes[s]);
          CHECK_NOTE(": child not killed by a trap, or it printed; wait status ");
          CHECK_NOTE_NUM(st);
          CHECK_NOTE("\n");
        }
      }
    }
  }
  return check_finish();
}
