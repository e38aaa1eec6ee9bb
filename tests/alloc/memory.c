/* Memory goes back to the system, and running out of it gives ENOMEM while
 * leaving the heap usable. */
#define _GNU_SOURCE
#include <errno.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>
#include "alloc_test.h"

static void *blocks[8192];

static void rss_falls(void) {
  static const struct { size_t size; int count; } cases[] = {
      {1 << 20, 96},  /* direct mappings */
      {20000, 4000},  /* groups of a big class */
      {3000, 20000},  /* groups of a medium class */
      {200, 8000},    /* nested groups */
  };
  for (unsigned c = 0; c < sizeof cases / sizeof cases[0]; c++) {
    int count = cases[c].count;
    void **v = count > 8192 ? malloc(count * sizeof *v) : blocks;
    long base = t_rss_pages();
    for (int i = 0; i < count; i++) {
      v[i] = malloc(cases[c].size);
      memset(v[i], 0x5a, cases[c].size);
    }
    long peak = t_rss_pages();
    for (int i = 0; i < count; i++) free(v[i]);
    long after = t_rss_pages();
    long grown = (long)(cases[c].size * count / 4096);
    if (peak - base < grown * 9 / 10 || after - base > grown / 10) {
      check_failures++;
      CHECK_NOTE("resident pages for blocks of ");
      CHECK_NOTE_NUM(cases[c].size);
      CHECK_NOTE(": before ");
      CHECK_NOTE_NUM(base);
      CHECK_NOTE(", peak ");
      CHECK_NOTE_NUM(peak);
      CHECK_NOTE(", after free ");
      CHECK_NOTE_NUM(after);
      CHECK_NOTE("\n");
    }
    if (v != blocks) free(v);
  }
}

/* Virtual size in pages, from /proc/self/statm. */
static long vm_pages(void) {
  char buf[128];
  long fd = syscall(SYS_open, "/proc/self/statm", 0, 0);
  long n = fd < 0 ? -1 : syscall(SYS_read, fd, buf, sizeof buf - 1);
  if (fd >= 0) syscall(SYS_close, fd);
  long v = 0;
  for (long i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; i++) v = v * 10 + (buf[i] - '0');
  return v;
}

/* Under a small address-space limit every kind of request fails with
 * ENOMEM, and after freeing the heap serves requests again.  The blocks of
 * each round are chained through their first word. */
static void exhaustion(void *unused) {
  (void)unused;
  unsigned long limit[2];
  limit[0] = limit[1] = (unsigned long)vm_pages() * 4096 + (48UL << 20);
  if (syscall(SYS_prlimit64, 0, 9 /* RLIMIT_AS */, limit, 0) != 0) syscall(SYS_exit_group, 77);
  errno = 0;
  if (malloc(64UL << 20) != NULL || errno != ENOMEM) syscall(SYS_exit_group, 2);
  static const size_t sizes[] = {1 << 20, 40000, 3000, 100, 16};
  for (unsigned s = 0; s < sizeof sizes / sizeof sizes[0]; s++) {
    void *chain = NULL;
    long n = 0;
    for (;;) {
      void **p = malloc(sizes[s]);
      if (!p) break;
      *p = chain;
      chain = p;
      n++;
    }
    if (errno != ENOMEM || n == 0) syscall(SYS_exit_group, 3);
    errno = 0;
    if (calloc(1, sizes[s]) != NULL || errno != ENOMEM) syscall(SYS_exit_group, 4);
    while (chain) {
      void *next = *(void **)chain;
      free(chain);
      chain = next;
    }
    void *p = malloc(sizes[s]);
    if (!p) syscall(SYS_exit_group, 5);
    memset(p, 1, sizes[s]);
    free(p);
  }
  syscall(SYS_exit_group, 0);
}

int main(void) {
  rss_falls();
  long printed;
  int st = t_run_child(exhaustion, 0, &printed);
  if (!(T_EXITED(st) && T_EXIT_CODE(st) == 0)) {
    check_failures++;
    CHECK_NOTE("exhaustion child: wait status ");
    CHECK_NOTE_NUM(st);
    CHECK_NOTE("\n");
  }
  return check_finish();
}
