/* Heap integrity checks: each fault runs in a child process, which must die
 * at once by a signal from the trapping instruction, printing nothing. */
#define _GNU_SOURCE
#include <malloc.h>
#include <stdlib.h>
#include "alloc_test.h"

/* Results are stored here because a volatile write must be kept, so the compiler cannot drop the
   calls that produced them. */
static void *volatile sink;
/* Zero-filled and 16-aligned: for `not_heap + 64` the offset in front reads 0, which puts the
   supposed group header at `not_heap + 48`, still inside the array. */
static _Alignas(16) unsigned char not_heap[256];

/* The two bytes before a block give its distance from the group's first slot in 16-byte units, and
   the 16-byte group header sits just before that slot. An offset of 3 gives p - 64. Valid only
   while the block is live and its tag intact. */
static unsigned char *header_of(unsigned char *p) {
  unsigned off = *(unsigned short *)(p - 2);
  return p - 16 * (size_t)off - 16;
}

static void double_free_small(void) { void *p = malloc(40); free(p); free(p); }
static void double_free_class0(void) { void *p = malloc(0); void *keep = malloc(0); free(p); free(p); sink = keep; }
static void double_free_direct(void) { void *p = malloc(300000); free(p); free(p); }
static void double_free_aligned(void) { void *p = aligned_alloc(256, 1000); free(p); free(p); }
static void free_static(void) { free(not_heap + 64); }
static void free_stack(void) { _Alignas(16) unsigned char buf[64] = {0}; sink = buf; free(buf + 32); }
static void free_unaligned(void) { unsigned char *p = malloc(100); free(p + 1); }
/* 256 keeps the pointer 16-aligned, so unlike `p + 1` alignment cannot give it away; the bytes in
   front of it are block contents, not a tag. */
static void free_mid_slot(void) { unsigned char *p = malloc(1000); free(p + 256); }
static void free_mid_direct(void) { unsigned char *p = malloc(300000); free(p + 8192); }
/* 20 bytes plus a 4-byte tag take a 32-byte slot, leaving 28 usable: 8 are spare, and their count
   is kept in the word at p + 24. With 27 bytes one is spare and the tag holds the count; with 28
   none is, so p[28] is already the next slot's tag. */
static void overwrite_past_word(void) { unsigned char *p = malloc(20); p[20] = 1; free(p); }
static void overwrite_past_short(void) { unsigned char *p = malloc(27); p[27] = 1; free(p); }
static void overwrite_next_tag(void) { unsigned char *p = malloc(28); p[28] = 1; free(p); }
static void overwrite_count(void) { unsigned char *p = malloc(16); p[24] = 99; free(p); }
static void overwrite_past_direct(void) { unsigned char *p = malloc(200000); p[200000] = 1; free(p); }
static void overwrite_then_realloc(void) { unsigned char *p = malloc(50); p[50] = 7; sink = realloc(p, 60); }
static void overwrite_then_usable(void) { unsigned char *p = malloc(50); p[50] = 7; sink = (void *)malloc_usable_size(p); }
static void realloc_freed(void) { void *p = malloc(70); free(p); sink = realloc(p, 10); }
static void corrupt_meta_page(void) {
  unsigned char *p = malloc(200000);
  /* The header's first word points to the group's record; clearing its low 12 bits gives the start
     of the metadata page. */
  uintptr_t m = *(uintptr_t *)header_of(p);
  *(volatile unsigned long *)(m & ~4095UL) ^= 1;
  free(p);
}
static void corrupt_meta_base(void) {
  unsigned char *p = malloc(64);
  /* Index 2 is the word at byte 16 of the record. */
  uintptr_t m = *(uintptr_t *)header_of(p);
  ((volatile uintptr_t *)m)[2] += 16; /* group_base */
  free(p);
}
/* Moving the owner by 40 bytes, the spacing of records, leaves a plausible pointer, so the fault
   shows only when record and header are compared. */
static void corrupt_header_owner(void) {
  unsigned char *p = malloc(5000);
  *(uintptr_t *)header_of(p) += 40; /* another record */
  free(p);
}
static void fine(void) {
  void *p = malloc(100);
  free(p);
  p = malloc(300000);
  free(p);
}

static const struct {
  const char *name;
  void (*fn)(void);
} faults[] = {
    {"double free", double_free_small},
    {"double free of a zero-size block", double_free_class0},
    {"double free of a direct mapping", double_free_direct},
    {"double free of an aligned block", double_free_aligned},
    {"free of static memory", free_static},
    {"free of a stack address", free_stack},
    {"free of an unaligned pointer", free_unaligned},
    {"free of the middle of a slot", free_mid_slot},
    {"free of the middle of a direct mapping", free_mid_direct},
    {"byte past the request overwritten (count in word)", overwrite_past_word},
    {"byte past the request overwritten (short tail)", overwrite_past_short},
    {"next slot's tag overwritten", overwrite_next_tag},
    {"stored unused count overwritten", overwrite_count},
    {"byte past a direct mapping's request overwritten", overwrite_past_direct},
    {"overwrite caught by realloc", overwrite_then_realloc},
    {"overwrite caught by malloc_usable_size", overwrite_then_usable},
    {"realloc of a freed block", realloc_freed},
    {"metadata page check word corrupted", corrupt_meta_page},
    {"record's group base corrupted", corrupt_meta_base},
    {"group header's owner corrupted", corrupt_header_owner},
};

/* The valid child runs first: were it to die too, a trap in the fault children would prove
   nothing. */
int main(void) {
  long printed;
  int st = t_run_child(t_call, (void *)fine, &printed);
  CHECK_MSG(T_EXITED(st) && T_EXIT_CODE(st) == 0, "a valid child did not exit normally");
  for (unsigned i = 0; i < sizeof faults / sizeof faults[0]; i++) {
    t_expect_trap(faults[i].name, faults[i].fn);
  }
  return check_finish();
}
