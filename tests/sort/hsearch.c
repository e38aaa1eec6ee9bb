/* hcreate/hsearch/hdestroy and the _r forms: tables filled far past their
 * first size, growth at three quarters, separate tables, failed creation. */
#define _GNU_SOURCE 1
#include <search.h>
#include <errno.h>
#include "check.h"

enum { N = 100000 };
static char key_text[N][12];
static char *key(int i) { return key_text[i]; }

static void make_keys(void) {
  for (int i = 0; i < N; i++) {
    char *p = key_text[i];
    int v = i, n = 0;
    char digits[12];
    do { digits[n++] = (char)('0' + v % 10); v /= 10; } while (v);
    *p++ = 'k';
    while (n) *p++ = digits[--n];
    *p = 0;
  }
}

static ENTRY item(char *k, long data) {
  ENTRY e;
  e.key = k;
  e.data = (void *)data;
  return e;
}

/* A table started at its smallest size takes 10^5 keys. */
static void test_fill(void) {
  CHECK(hcreate(0) != 0);
  for (int i = 0; i < N; i++) {
    ENTRY *e = hsearch(item(key(i), i), ENTER);
    if (!e || e->key != key(i) || (long)e->data != i) {
      CHECK_NOTE("ENTER of key "); CHECK_NOTE_NUM(i); CHECK_NOTE("\n");
      CHECK(e && e->key == key(i) && (long)e->data == i);
      break;
    }
  }
  int bad = 0;
  for (int i = 0; i < N; i++) {
    /* Look up through a copy of the text: keys compare as strings. */
    char copy[12];
    int j = 0;
    do copy[j] = key(i)[j]; while (key(i)[j++]);
    ENTRY *e = hsearch(item(copy, -1), FIND);
    if (!e || e->key != key(i) || (long)e->data != i) bad++;
  }
  CHECK_INT(bad, 0);
  /* ENTER of a present key returns the entry and keeps its data. */
  ENTRY *e = hsearch(item(key(5), 999), ENTER);
  CHECK(e && e->key == key(5) && (long)e->data == 5);
  char missing[] = "absent";
  CHECK(hsearch(item(missing, 0), FIND) == NULL);
  char empty[] = "";
  CHECK(hsearch(item(empty, 0), FIND) == NULL);
  CHECK(hsearch(item(empty, 77), ENTER) != NULL);
  e = hsearch(item(empty, 0), FIND);
  CHECK(e && (long)e->data == 77);
  hdestroy();
  /* A second table after hdestroy. */
  CHECK(hcreate(N) != 0);
  CHECK(hsearch(item(key(1), 0), FIND) == NULL);
  hdestroy();
}

/* Size 8 holds six keys; the seventh moves the table to a new array. */
static void test_growth_point(void) {
  CHECK(hcreate(0) != 0);
  ENTRY *first = hsearch(item(key(0), 0), ENTER);
  for (int i = 1; i < 6; i++) CHECK(hsearch(item(key(i), i), ENTER) != NULL);
  CHECK(hsearch(item(key(0), 0), FIND) == first);
  ENTRY *seventh = hsearch(item(key(6), 6), ENTER);
  CHECK(seventh != NULL && seventh->key == key(6));
  CHECK(hsearch(item(key(6), 0), FIND) == seventh);
  CHECK(hsearch(item(key(0), 0), FIND) != first);
  for (int i = 0; i < 7; i++) {
    ENTRY *e = hsearch(item(key(i), 0), FIND);
    CHECK(e && (long)e->data == i);
  }
  hdestroy();
}

/* The re-entrant tables are independent of each other. */
static void test_reentrant(void) {
  struct hsearch_data a = {0}, b = {0};
  ENTRY *r = (ENTRY *)1;
  CHECK(hcreate_r(10, &a) != 0);
  CHECK(hcreate_r(0, &b) != 0);
  for (int i = 0; i < 1000; i++) {
    CHECK(hsearch_r(item(key(i), i), ENTER, &r, &a) == 1 && r && (long)r->data == i);
    if (i % 2) CHECK(hsearch_r(item(key(i), -i), ENTER, &r, &b) == 1 && r && (long)r->data == -i);
  }
  int bad = 0;
  for (int i = 0; i < 1000; i++) {
    if (hsearch_r(item(key(i), 0), FIND, &r, &a) != 1 || (long)r->data != i) bad++;
    int found = hsearch_r(item(key(i), 0), FIND, &r, &b);
    if (i % 2 ? found != 1 || (long)r->data != -i : found != 0 || r != NULL) bad++;
  }
  CHECK_INT(bad, 0);
  /* A live table is not created over. */
  CHECK_INT(hcreate_r(10, &a), 0);
  hdestroy_r(&a);
  hdestroy_r(&b);
  CHECK(a.__table == NULL && b.__table == NULL);
  CHECK(hcreate_r(1, &a) != 0);
  CHECK_INT(hsearch_r(item(key(1), 0), FIND, &r, &a), 0);
  CHECK(r == NULL);
  hdestroy_r(&a);
}

/* Sizes whose entry array cannot exist: failure, and no table is left. */
static void test_too_big(void) {
  static const size_t sizes[] = {(size_t)1 << 50, (size_t)1 << 62, ~(size_t)0};
  for (int i = 0; i < 3; i++) {
    errno = 0;
    CHECK_INT(hcreate(sizes[i]), 0);
    CHECK_INT(errno, ENOMEM);
    struct hsearch_data d = {0};
    CHECK_INT(hcreate_r(sizes[i], &d), 0);
    CHECK(d.__table == NULL);
  }
  CHECK(hcreate(4) != 0);
  CHECK(hsearch(item(key(3), 3), ENTER) != NULL);
  hdestroy();
}

int main(void) {
  make_keys();
  test_growth_point();
  test_fill();
  test_reentrant();
  test_too_big();
  return check_finish();
}
