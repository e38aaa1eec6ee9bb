/* fgets, getline, getdelim and fgetln on lines longer than any buffer,
 * at end of file, and when the allocator fails. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "check.h"
#include "util.h"

/* A tiny allocator of our own, so that realloc can be made to fail: the
 * library serves streams and lines through it as well. */
static char arena[8 << 20];
static size_t arena_used;
static int fail_realloc_above;   /* sizes above this fail when non-zero */

void *malloc(size_t n) {
  n = (n + 31) & ~(size_t)15;
  if (arena_used + n > sizeof arena) return NULL;
  char *p = arena + arena_used + 16;
  ((size_t *)p)[-1] = n - 16;
  arena_used += n;
  return p;
}
void free(void *p) { (void)p; }
void *calloc(size_t a, size_t b) {
  void *p = malloc(a * b);
  if (p) memset(p, 0, a * b);
  return p;
}
void *realloc(void *p, size_t n) {
  if (fail_realloc_above && n > (size_t)fail_realloc_above) return NULL;
  void *q = malloc(n);
  if (q && p) {
    size_t old = ((size_t *)p)[-1];
    memcpy(q, p, old < n ? old : n);
  }
  return q;
}

static char text[200000];

int main(void) {
  /* Lines of 1, 1023, 1024, 1025 and 150000 bytes, and a last line
   * without a newline. */
  const int lens[] = {0, 1023, 1024, 1025, 150000, 10};
  long total = 0;
  for (int i = 0; i < 6; i++) {
    for (int j = 0; j < lens[i]; j++) text[total++] = (char)('A' + (i + j) % 26);
    if (i < 5) text[total++] = '\n';
  }
  write_file("lines.txt", text, total);

  FILE *f = fopen("lines.txt", "r");
  char *line = NULL;
  size_t cap = 0;
  long off = 0;
  for (int i = 0; i < 6; i++) {
    ssize_t n = getline(&line, &cap, f);
    long want = lens[i] + (i < 5);
    CHECK_INT(n, want);
    CHECK(cap > (size_t)n);
    CHECK(n < 0 || memcmp(line, text + off, (size_t)n) == 0);
    CHECK(n < 0 || line[n] == 0);
    off += want;
  }
  CHECK_INT(getline(&line, &cap, f), -1);
  CHECK(feof(f));
  /* Growth by half again: a 1-byte start grows past the line at once. */
  rewind(f);
  free(line);
  line = NULL;
  cap = 0;
  getline(&line, &cap, f);
  CHECK_INT(cap, 3);             /* "\n" found in the window: i + k + 2 */
  getline(&line, &cap, f);
  CHECK(cap >= 1025);
  /* Other delimiters, and a null pointer argument. */
  rewind(f);
  CHECK_INT(getdelim(&line, &cap, 'C', f), 3);
  CHECK_STR(line, "\nBC");
  errno = 0;
  CHECK_INT(getdelim(NULL, &cap, '\n', f), -1);
  CHECK_INT(errno, EINVAL);
  CHECK(ferror(f));
  clearerr(f);

  /* fgets splits long lines at the size and keeps the rest. */
  rewind(f);
  char buf[600];
  CHECK(fgets(buf, sizeof buf, f) != NULL);
  CHECK_STR(buf, "\n");
  CHECK(fgets(buf, sizeof buf, f) != NULL);
  CHECK_INT(strlen(buf), 599);
  CHECK(fgets(buf, sizeof buf, f) != NULL);
  CHECK_INT(strlen(buf), 1023 - 599 + 1);
  CHECK(fgets(buf, 1, f) == buf && buf[0] == 0);
  CHECK(fgets(buf, 0, f) == NULL);

  /* fgetln: a line inside the buffer comes back in place, a long one
   * through the stream's own line buffer. */
  rewind(f);
  size_t len;
  char *l = fgetln(f, &len);
  CHECK(l != NULL && len == 1 && l[0] == '\n');
  l = fgetln(f, &len);
  CHECK(l != NULL && len == 1024 && l[1023] == '\n' && l[0] == 'B');
  l = fgetln(f, &len);
  CHECK(l != NULL && len == 1025);
  fclose(f);

  /* Allocation failure: -1, ENOMEM, error indicator, what fit is kept. */
  f = fopen("lines.txt", "r");
  fgets(buf, 2, f);   /* skip the empty line */
  free(line);
  line = NULL;
  cap = 0;
  fail_realloc_above = 500;
  errno = 0;
  CHECK_INT(getline(&line, &cap, f), -1);
  CHECK_INT(errno, ENOMEM);
  CHECK(ferror(f));
  fail_realloc_above = 0;
  fclose(f);

  /* End of file right after a partial line ends it; nothing read is -1. */
  f = fmemopen("tail", 4, "r");
  CHECK_INT(getline(&line, &cap, f), 4);
  CHECK_STR(line, "tail");
  CHECK_INT(getline(&line, &cap, f), -1);
  fclose(f);
  return check_finish();
}
