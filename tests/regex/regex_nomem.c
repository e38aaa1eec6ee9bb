/* Allocation failures: the program replaces the allocator with one that
 * fails after a given number of calls.  regcomp, regexec and glob must
 * report REG_ESPACE / GLOB_NOSPACE (or succeed) and leave nothing
 * allocated, whichever allocation fails. */
#include <errno.h>
#include <fcntl.h>
#include <glob.h>
#include <regex.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../check.h"

/* Serves malloc, calloc and realloc from one static array, with a countdown that makes a chosen
   allocation and those after it fail. The round functions raise the countdown from 0 until the
   tested call completes, and check after each round that no block is still counted as live. The
   countdown has to go back to -1 after a tested call, or later allocations would fail too. */
static _Alignas(16) unsigned char heap[64 << 20];
static size_t heap_used;
/* fail_after is the number of allocations still allowed: -1 sets no limit, and 0 refuses requests
   until a caller assigns a new value. */
static long live, fail_after = -1;

struct header { size_t size; size_t pad; };

void *malloc(size_t n) {
  if (fail_after == 0) { errno = ENOMEM; return NULL; }
  if (fail_after > 0) fail_after--;
  /* Rounding the total up to 16 keeps the next block aligned. With 8-byte size_t, n = 1 gives (1 +
     16 + 15) & ~15 = 32. */
  size_t total = (n + sizeof(struct header) + 15) & ~(size_t)15;
  if (total > sizeof heap - heap_used) { errno = ENOMEM; return NULL; }
  struct header *h = (struct header *)(heap + heap_used);
  heap_used += total;
  h->size = n;
  live++;
  return h + 1;
}

/* Only the count drops; the space comes back when reset_heap rewinds the array. */
void free(void *p) {
  if (!p) return;
  live--;
}

void *calloc(size_t a, size_t b) {
  if (b && a > (size_t)-1 / b) { errno = ENOMEM; return NULL; }
  void *p = malloc(a * b);
  if (p) memset(p, 0, a * b);
  return p;
}

/* Moves the block even when it shrinks, taking the old size from the header in front of it. On
   failure the old block stays valid and counted. */
void *realloc(void *old, size_t n) {
  if (!old) return malloc(n);
  void *p = malloc(n);
  if (!p) return NULL;
  size_t m = ((struct header *)old - 1)->size;
  memcpy(p, old, m < n ? m : n);
  free(old);
  return p;
}

static void reset_heap(void) {
  if (heap_used > sizeof heap / 2) heap_used = 0; /* nothing is live between rounds */
}

static void compile_rounds(const char *pattern, int cflags, const char *subject) {
  int succeeded = 0;
  for (long k = 0; k < 100000 && !succeeded; k++) {
    reset_heap();
    live = 0;
    fail_after = k;
    regex_t re;
    int r = regcomp(&re, pattern, cflags);
    if (k == 0) CHECK_INT(r, REG_ESPACE); /* the replacement allocator is in use */
    if (r != 0 && r != REG_ESPACE) { CHECK_NOTE(pattern); CHECK_NOTE("\n"); CHECK_INT(r, REG_ESPACE); }
    if (r == 0) {
      regmatch_t m[4];
      int e = regexec(&re, subject, 4, m, 0);
      if (e != 0 && e != REG_ESPACE) { CHECK_NOTE(pattern); CHECK_NOTE("\n"); CHECK_INT(e, 0); }
      /* If fail_after is 0, the limit was used up and a failure may have been absorbed. A pair
         needing 5 allocations ends k = 5 with 0 left, so k = 6 runs as well, leaves 1 and stops
         the loop. */
      succeeded = e == 0 && fail_after != 0;
      regfree(&re);
    }
    fail_after = -1;
    if (live != 0) { CHECK_NOTE(pattern); CHECK_NOTE(": leak after failure number "); CHECK_NOTE_NUM(k); CHECK_NOTE("\n"); }
    CHECK_INT(live, 0);
  }
  CHECK(succeeded);
}

/* Compiles without a limit, then refuses the first allocation of regexec. The live count must
   return to its value after regcomp, so the compiled pattern is neither leaked into nor partly
   freed. */
static void exec_failure(const char *pattern, int cflags, const char *subject) {
  regex_t re;
  live = 0;
  CHECK_INT(regcomp(&re, pattern, cflags), 0);
  long before = live;
  regmatch_t m[2];
  fail_after = 0;
  CHECK_INT(regexec(&re, subject, 2, m, 0), REG_ESPACE);
  fail_after = -1;
  CHECK_INT(live, before);
  regfree(&re);
  CHECK_INT(live, 0);
}

static void glob_rounds(void) {
  char dir[64] = "/tmp/tarn-glob-nomem-";
  size_t l = strlen(dir);
  long v = getpid();
  char d[24]; int n = 0;
  /* Digits come out lowest first, so the next loop copies them backwards. */
  do d[n++] = (char)('0' + v % 10), v /= 10; while (v);
  while (n) dir[l++] = d[--n];
  dir[l] = 0;
  CHECK_INT(mkdir(dir, 0755), 0);
  char path[128], pattern[128];
  static const char *names[] = {"/a1", "/a2", "/b1", "/sub"};
  for (int i = 0; i < 3; i++) {
    strcpy(path, dir); strcat(path, names[i]);
    int fd = open(path, O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) close(fd);
  }
  strcpy(pattern, dir);
  strcat(pattern, "/[ab]*");
  int succeeded = 0;
  for (long k = 0; k < 1000 && !succeeded; k++) {
    reset_heap();
    live = 0;
    fail_after = k;
    glob_t g;
    int r = glob(pattern, GLOB_MARK, NULL, &g);
    fail_after = -1;
    CHECK(r == 0 || r == GLOB_NOSPACE || r == GLOB_NOMATCH);
    if (k == 0) CHECK_INT(r, GLOB_NOSPACE);
    if (r == 0) {
      /* A result of 0 with fewer than three paths does not end the loop. */
      succeeded = g.gl_pathc == 3;
      globfree(&g);
    }
    if (live != 0) { CHECK_NOTE("glob: leak after failure number "); CHECK_NOTE_NUM(k); CHECK_NOTE("\n"); }
    CHECK_INT(live, 0);
  }
  CHECK(succeeded);
  for (int i = 0; i < 3; i++) { strcpy(path, dir); strcat(path, names[i]); unlink(path); }
  rmdir(dir);
}

int main(void) {
  compile_rounds("(a|ab)(c|bcd)(d*)", REG_EXTENDED, "abcd");
  compile_rounds("[[:alpha:]_][^[:digit:]x-z]*\\w{2,4}(x|y)*$", REG_EXTENDED | REG_ICASE, "ab_cdq");
  compile_rounds("\\(a*\\)b\\1", 0, "aabaa");
  compile_rounds("^(([a-c]+)|x){2,3}", REG_EXTENDED | REG_NEWLINE, "abx");
  exec_failure("(a|b)*c", REG_EXTENDED, "ababc");
  exec_failure("\\(a\\)\\1", 0, "xaa");
  glob_rounds();
  return check_finish();
}
