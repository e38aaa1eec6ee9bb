/* A program that defines its own malloc and free (but not aligned_alloc):
 * calloc and the duplicating functions allocate through the program's
 * malloc, and the aligned allocators refuse with ENOMEM because this heap
 * cannot make blocks that the program's free accepts. */
#define _GNU_SOURCE
#include <errno.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>
#if __has_include(<wchar.h>)
#include <wchar.h>
#else
wchar_t *wcsdup(const wchar_t *);
#endif
#include "alloc_test.h"

static _Alignas(16) unsigned char arena[1 << 20];
static size_t arena_used;
static int malloc_calls, free_calls;

static int in_arena(const void *p) {
  return (const unsigned char *)p >= arena && (const unsigned char *)p < arena + sizeof arena;
}

void *malloc(size_t n) {
  malloc_calls++;
  n = (n + 31) & ~(size_t)15;
  if (n > sizeof arena - arena_used) {
    errno = ENOMEM;
    return NULL;
  }
  unsigned char *p = arena + arena_used + 16;
  /* Dirty memory, so that calloc's zeroing shows. */
  for (size_t i = 0; i + 16 < n; i++) p[i] = 0xee;
  arena_used += n;
  return p;
}

void free(void *p) {
  if (!p) return;
  free_calls++;
  if (!in_arena(p)) {
    CHECK_NOTE("the program's free got a block that its malloc did not make\n");
    check_failures++;
  }
}

int main(void) {
  malloc_calls = free_calls = 0;
  unsigned char *p = calloc(3, 10);
  CHECK_INT(malloc_calls, 1);
  CHECK(in_arena(p));
  int nonzero = 0;
  for (int i = 0; i < 30; i++) nonzero += p[i] != 0;
  CHECK_INT(nonzero, 0);
  free(p);

  char *s = strdup("replaced");
  CHECK_INT(malloc_calls, 2);
  CHECK(in_arena(s));
  CHECK_STR(s, "replaced");
  free(s);
  s = strndup("replaced", 3);
  CHECK_INT(malloc_calls, 3);
  CHECK(in_arena(s));
  CHECK_STR(s, "rep");
  free(s);
  wchar_t w[] = {'w', 0};
  wchar_t *d = wcsdup(w);
  CHECK_INT(malloc_calls, 4);
  CHECK(in_arena(d) && d[0] == 'w' && d[1] == 0);
  free(d);
  CHECK_INT(free_calls, 4);

  errno = 0;
  CHECK(aligned_alloc(64, 100) == NULL);
  CHECK_INT(errno, ENOMEM);
  errno = 0;
  CHECK(memalign(64, 100) == NULL);
  CHECK_INT(errno, ENOMEM);
  errno = 0;
  CHECK(valloc(100) == NULL);
  CHECK_INT(errno, ENOMEM);
  void *r = NULL;
  CHECK_INT(posix_memalign(&r, 64, 100), ENOMEM);
  CHECK(r == NULL);
  return check_finish();
}
