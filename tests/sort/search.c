/* bsearch, lsearch/lfind and insque/remque. */
#define _GNU_SOURCE 1
#include <search.h>
#include <stdlib.h>
#include "check.h"

/* Checks searches over arrays, and insertion and removal in linked queues, by comparing the
   resulting pointers with the exact addresses expected. Both comparators add to one shared
   counter, which must be cleared before the calls whose comparisons are to be measured. */
static long calls;
static int cmp_int(const void *a, const void *b) {
  calls++;
  int x = *(const int *)a, y = *(const int *)b;
  /* Yields -1, 0 or 1 and cannot overflow, as x - y could for values far apart. */
  return (x > y) - (x < y);
}

/* 3-byte elements: key in the first byte, payload in the others. */
static int cmp_first_byte(const void *a, const void *b) {
  calls++;
  return *(const unsigned char *)a - *(const unsigned char *)b;
}

/* Every element of every array size is found where it is; every value
 * between elements is missing; at most log2(n) + 1 comparisons each. */
static void test_bsearch(void) {
  static int a[1100];
  /* Only odd numbers are stored, so each even value falls in a gap or before the first element. */
  for (int i = 0; i < 1100; i++) a[i] = 2 * i + 1;
  int key = 5;
  calls = 0;
  CHECK(bsearch(&key, a, 0, sizeof(int), cmp_int) == NULL);
  CHECK(bsearch(&key, NULL, 0, sizeof(int), cmp_int) == NULL);
  CHECK_INT(calls, 0);
  int bad = 0;
  for (int n = 1; n <= 1100; n += (n < 70 ? 1 : 97)) {
    int limit = 0; /* floor(log2 n) + 1 */
    while ((1 << limit) <= n) limit++;
    for (int v = 0; v <= 2 * n + 1; v++) {
      calls = 0;
      int *r = bsearch(&v, a, (size_t)n, sizeof(int), cmp_int);
      /* An odd v belongs at index v / 2, so 7 is expected at a[3]. The last v, 2 * n + 1, exists
         in the full array but lies just past the n elements searched, so it must miss. */
      int *want = v % 2 && v / 2 < n ? &a[v / 2] : NULL;
      if (r != want || calls > limit) {
        /* Only the first five failures are reported, which keeps a broken search from flooding the
           output. */
        if (bad++ < 5) {
          CHECK_NOTE("bsearch n="); CHECK_NOTE_NUM(n); CHECK_NOTE(" key="); CHECK_NOTE_NUM(v); CHECK_NOTE("\n");
          CHECK(r == want);
          CHECK(calls <= limit);
        }
      }
    }
  }
  /* The key is passed first. */
  unsigned char odd[30];
  for (int i = 0; i < 10; i++) odd[3 * i] = (unsigned char)(i * 10), odd[3 * i + 1] = 0xee, odd[3 * i + 2] = (unsigned char)i;
  unsigned char k = 70;
  unsigned char *hit = bsearch(&k, odd, 10, 3, cmp_first_byte);
  /* Key 70 is in element 7, at byte 7 * 3 = 21. */
  CHECK(hit == odd + 21);
  k = 71;
  CHECK(bsearch(&k, odd, 10, 3, cmp_first_byte) == NULL);
}

static void test_linear(void) {
  int a[8] = {4, 8, 15, 16, 23};
  size_t n = 5;
  int key = 15;
  CHECK(lfind(&key, a, &n, sizeof(int), cmp_int) == &a[2]);
  CHECK(lsearch(&key, a, &n, sizeof(int), cmp_int) == &a[2]);
  CHECK_INT(n, 5);
  key = 42;
  CHECK(lfind(&key, a, &n, sizeof(int), cmp_int) == NULL);
  CHECK_INT(n, 5);
  /* A miss appends at a[n] and raises n, so the array needs a spare slot; this one has 8 for 5
     values. */
  int *added = lsearch(&key, a, &n, sizeof(int), cmp_int);
  CHECK(added == &a[5]);
  CHECK_INT(n, 6);
  CHECK_INT(a[5], 42);
  CHECK(lfind(&key, a, &n, sizeof(int), cmp_int) == &a[5]);
  /* The first of equal elements; an empty array. */
  a[1] = 42;
  CHECK(lfind(&key, a, &n, sizeof(int), cmp_int) == &a[1]);
  size_t zero = 0;
  calls = 0;
  CHECK(lfind(&key, a, &zero, sizeof(int), cmp_int) == NULL);
  CHECK_INT(calls, 0);
  /* With a count of zero the key goes to the base address itself, here the last slot of a. */
  CHECK(lsearch(&key, a + 7, &zero, sizeof(int), cmp_int) == a + 7);
  CHECK_INT(zero, 1);
  CHECK_INT(a[7], 42);
  /* Odd widths copy the whole key. */
  unsigned char bytes[12] = {1, 2, 3, 4, 5, 6};
  unsigned char k3[3] = {9, 8, 7};
  size_t nb = 2;
  unsigned char *p = lsearch(k3, bytes, &nb, 3, cmp_first_byte);
  /* The zero at bytes[9] shows that the copy stopped after three bytes. */
  CHECK(p == bytes + 6 && nb == 3 && p[0] == 9 && p[1] == 8 && p[2] == 7 && bytes[9] == 0);
}

/* The two links must come first, forward then backward, because insque and remque treat any
   element as starting with them. */
struct element {
  struct element *next, *prev;
  int value;
};

static void test_queue(void) {
  /* The first element starts with junk links, so the check after insque with NULL proves that both
     were cleared. */
  struct element e[4] = {{(void *)1, (void *)1, 0}, {0}, {0}, {0}};
  for (int i = 0; i < 4; i++) e[i].value = i;
  insque(&e[0], NULL);
  CHECK(e[0].next == NULL && e[0].prev == NULL);
  insque(&e[2], &e[0]);       /* 0 2 */
  insque(&e[1], &e[0]);       /* 0 1 2 */
  insque(&e[3], &e[2]);       /* 0 1 2 3 */
  struct element *p = &e[0];
  for (int i = 0; i < 4; i++, p = p->next) {
    CHECK(p == &e[i]);
    CHECK(p->prev == (i ? &e[i - 1] : NULL));
  }
  CHECK(p == NULL);
  remque(&e[1]);              /* 0 2 3 */
  CHECK(e[0].next == &e[2] && e[2].prev == &e[0]);
  CHECK(e[1].next == &e[2] && e[1].prev == &e[0]); /* its own links stay */
  remque(&e[3]);              /* 0 2 */
  CHECK(e[2].next == NULL);
  remque(&e[0]);              /* 2 */
  CHECK(e[2].prev == NULL && e[2].next == NULL);
  /* A circular queue, as with struct qelem. */
  struct qelem q[3];
  /* A circular queue starts as one element linked to itself; later insertions then keep the ring
     closed. */
  q[0].q_forw = q[0].q_back = &q[0];
  insque(&q[1], &q[0]);
  insque(&q[2], &q[1]);
  CHECK(q[0].q_forw == &q[1] && q[1].q_forw == &q[2] && q[2].q_forw == &q[0]);
  CHECK(q[0].q_back == &q[2] && q[2].q_back == &q[1] && q[1].q_back == &q[0]);
  remque(&q[1]);
  CHECK(q[0].q_forw == &q[2] && q[2].q_back == &q[0]);
}

int main(void) {
  test_bsearch();
  test_linear();
  test_queue();
  return check_finish();
}
