/* Running out of memory: with the address space capped a little above what
 * the process uses, hsearch ENTER fails when the table must grow and
 * tsearch fails when a node cannot be allocated; both leave the structure
 * as it was, and both work again once memory is back. */
#define _GNU_SOURCE 1
#include <search.h>
#include <errno.h>
#include <stdlib.h>
#include "check.h"

struct limit { unsigned long cur, max; };
enum { LIMIT_AS = 9 };

static unsigned long address_space_in_use(void) {
  char buf[128];
  long fd = syscall(SYS_open, "/proc/self/statm", 0);
  if (fd < 0) return 0;
  long n = syscall(SYS_read, fd, buf, sizeof buf - 1);
  syscall(SYS_close, fd);
  if (n <= 0) return 0;
  unsigned long pages = 0;
  for (long i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; i++) pages = pages * 10 + (unsigned long)(buf[i] - '0');
  return pages * 4096;
}

static struct limit saved;

static int cap_address_space(unsigned long margin) {
  struct limit l;
  if (syscall(SYS_prlimit64, 0, LIMIT_AS, 0, &saved) != 0) return 0;
  unsigned long used = address_space_in_use();
  if (!used) return 0;
  l.cur = used + margin;
  l.max = saved.max;
  return syscall(SYS_prlimit64, 0, LIMIT_AS, &l, 0) == 0;
}

static void uncap_address_space(void) { syscall(SYS_prlimit64, 0, LIMIT_AS, &saved, 0); }

enum { MAX_KEYS = 1 << 20 };
static char text[MAX_KEYS][8];
static int values[MAX_KEYS];

static char *key(int i) {
  char *p = text[i];
  if (!*p) {
    int v = i, n = 0;
    char d[8];
    do { d[n++] = (char)('0' + v % 10); v /= 10; } while (v);
    *p++ = 'k';
    while (n) *p++ = d[--n];
    *p = 0;
  }
  return text[i];
}

static ENTRY item(int i) {
  ENTRY e;
  e.key = key(i);
  e.data = &values[i];
  return e;
}

static int cmp_int(const void *a, const void *b) {
  int x = *(const int *)a, y = *(const int *)b;
  return (x > y) - (x < y);
}

static int test_hsearch(void) {
  for (int i = 0; i < MAX_KEYS; i++) key(i); /* touch the key text first */
  CHECK(hcreate(0) != 0);
  if (!cap_address_space(1 << 20)) CHECK_SKIP("cannot limit the address space");
  int failed = -1;
  for (int i = 0; i < MAX_KEYS; i++) {
    errno = 0;
    ENTRY *e = hsearch(item(i), ENTER);
    if (!e) { failed = i; break; }
  }
  int err = errno;
  uncap_address_space();
  CHECK(failed >= 0);
  if (failed < 0) return 0;
  CHECK_INT(err, ENOMEM);
  /* Everything entered before is there; the failed key is not. */
  int bad = 0;
  for (int i = 0; i < failed; i++) {
    ENTRY *e = hsearch(item(i), FIND);
    if (!e || e->data != &values[i]) bad++;
  }
  CHECK_INT(bad, 0);
  CHECK(hsearch(item(failed), FIND) == NULL);
  /* With memory back, the same key goes in. */
  ENTRY *e = hsearch(item(failed), ENTER);
  CHECK(e && e->data == &values[failed]);
  CHECK(hsearch(item(failed), FIND) == e);
  hdestroy();
  return 0;
}

static int count;
static void count_nodes(const void *node, VISIT v, int depth) {
  if (v == postorder || v == leaf) count++;
}

static int test_tsearch(void) {
  for (int i = 0; i < MAX_KEYS; i++) values[i] = i;
  void *root = NULL;
  if (!cap_address_space(1 << 20)) CHECK_SKIP("cannot limit the address space");
  int failed = -1;
  for (int i = 0; i < MAX_KEYS; i++)
    if (!tsearch(&values[i], &root, cmp_int)) { failed = i; break; }
  uncap_address_space();
  CHECK(failed >= 0);
  if (failed < 0) return 0;
  count = 0;
  twalk(root, count_nodes);
  CHECK_INT(count, failed);
  CHECK(tfind(&values[failed], &root, cmp_int) == NULL);
  if (failed > 0) CHECK(tfind(&values[failed - 1], &root, cmp_int) != NULL);
  CHECK(tsearch(&values[failed], &root, cmp_int) != NULL);
  tdestroy(root, NULL);
  return 0;
}

int main(void) {
  if (test_hsearch() == 77 || test_tsearch() == 77) return 77;
  return check_finish();
}
