/* Every scanning and copying routine on objects that end at the last byte
 * before an unreadable page (or start right after one): a read of a page
 * holding no byte of the object faults and fails the test. */
#define _GNU_SOURCE
#include <string.h>
#include <strings.h>
#include <wchar.h>
#include "check.h"

#define PAGE 4096

/* n usable pages between two unreadable ones.  Returns the first usable. */
static unsigned char *guarded_pages(long n) {
  long p = syscall(SYS_mmap, 0, (n + 2) * PAGE, 3, 0x22, -1, 0); /* RW, private|anonymous */
  if (p < 0 && p > -4096) return 0;
  syscall(SYS_mprotect, p, PAGE, 0);
  syscall(SYS_mprotect, p + (n + 1) * PAGE, PAGE, 0);
  return (unsigned char *)p + PAGE;
}
static unsigned char *guarded(void) { return guarded_pages(1); }

static unsigned char *page_a, *page_b, *page_w, *two_pages;
static char scratch[PAGE];

/* A string of len bytes (terminator included in the page) ending at the
 * page's last byte. */
static char *at_end(unsigned char *page, size_t len, char fill) {
  char *s = (char *)page + PAGE - 1 - len;
  for (size_t i = 0; i < len; i++) s[i] = (char)(fill + (i % 7 == 6));
  s[len] = 0;
  return s;
}

static void strings_at_end(size_t len) {
  char *s = at_end(page_a, len, 'a');
  char *t = at_end(page_b, len, 'a');
  CHECK_INT(strlen(s), len);
  CHECK_INT(strnlen(s, (size_t)-1), len);
  CHECK(strchr(s, 'z') == 0);
  CHECK(strchr(s, 0) == s + len);
  CHECK(strchrnul(s, 'z') == s + len);
  CHECK(strrchr(s, 'z') == 0);
  CHECK(strrchr(s, 0) == s + len);
  CHECK(memchr(s, 0, (size_t)-1) == s + len);
  CHECK(rawmemchr(s, 0) == s + len);
  CHECK(memrchr(s, 'z', len + 1) == 0);
  CHECK_INT(strcmp(s, t), 0);
  CHECK_INT(strncmp(s, t, (size_t)-1), 0);
  CHECK_INT(strcasecmp(s, t), 0);
  CHECK_INT(strncasecmp(s, t, (size_t)-1), 0);
  CHECK_INT(strverscmp(s, t), 0);
  CHECK_INT(memcmp(s, t, len + 1), 0);
  CHECK_INT(strspn(s, "ab"), len);
  CHECK_INT(strspn(s, "a") <= len, 1);
  CHECK_INT(strcspn(s, "xyz"), len);
  CHECK_INT(strcspn(s, "z"), len);
  CHECK(strpbrk(s, "xy") == 0);
  CHECK(stpcpy(scratch, s) == scratch + len);
  CHECK_INT(strcmp(scratch, s), 0);
  CHECK(strncpy(scratch, s, len + 20) == scratch);
  CHECK(stpncpy(scratch, s, (size_t)len + 3) == scratch + len);
  CHECK_INT(strlcpy(scratch, s, 5), len);
  scratch[0] = 0;
  CHECK(strcat(scratch, s) == scratch);
  CHECK(strncat(scratch, s, (size_t)-1) == scratch);
  CHECK(memccpy(scratch, s, 'z', len + 1) == 0);
  /* Needles that are absent, of the lengths each search method handles. */
  static const char *needles[] = {"z", "az", "aaz", "aaaz", "aaaaz", "aaaaaaaaaaz", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbz"};
  for (size_t i = 0; i < sizeof needles / sizeof *needles; i++) {
    CHECK(strstr(s, needles[i]) == 0);
    CHECK(memmem(s, len, needles[i], strlen(needles[i])) == 0);
  }
  CHECK(strcasestr(s, "aaz") == 0);
  /* A needle that is the string's own tail is found. */
  char *r = strstr(s, s + len / 2);
  CHECK(r && r <= s + len / 2);
  CHECK(strstr(s, s) == s);
  CHECK(memmem(s, len, s, len) == s);
}

/* Blocks that end at the page end on one side and begin at the page start
 * on the other. */
static void blocks(size_t n) {
  unsigned char *end_a = page_a + PAGE - n, *start_b = page_b;
  memset(end_a, 'q', n);
  memcpy(start_b, end_a, n);
  CHECK_INT(memcmp(start_b, end_a, n), 0);
  memmove(page_b + PAGE - n, start_b, n);
  CHECK_INT(memcmp(page_b + PAGE - n, end_a, n), 0);
  CHECK(memchr(end_a, 'z', n) == 0);
  CHECK(memrchr(start_b, 'z', n) == 0);
  CHECK(memrchr(page_b + PAGE - n, 'z', n) == 0);
  CHECK(memchr(start_b, 'z', n) == 0);
  CHECK(memmem(end_a, n, "qqqqqqz", 7) == 0);
  CHECK(memmem(start_b, n, "qqz", 3) == 0);
}

/* The comparison the routines must give: the difference of the first
 * differing bytes as unsigned chars, within n. */
static int naive_compare(const char *a, const char *b, size_t n) {
  for (size_t i = 0; i < n; i++) {
    int d = (unsigned char)a[i] - (unsigned char)b[i];
    if (d || !a[i]) return d;
  }
  return 0;
}

static int compare_failures;
static void compare_pair(const char *a, const char *b, size_t k) {
  int want = naive_compare(a, b, (size_t)-1);
  int got = strcmp(a, b), got_n = strncmp(a, b, (size_t)-1), got_k1 = strncmp(a, b, k + 1);
  int got_k = strncmp(a, b, k), want_k = naive_compare(a, b, k);
  if (got != want || got_n != want || got_k1 != naive_compare(a, b, k + 1) || got_k != want_k) {
    if (compare_failures++ < 10) {
      CHECK_NOTE("at "); CHECK_NOTE_NUM((size_t)a & (PAGE - 1)); CHECK_NOTE(" and ");
      CHECK_NOTE_NUM((size_t)b & (PAGE - 1)); CHECK_NOTE(", stop at "); CHECK_NOTE_NUM(k); CHECK_NOTE("\n");
    }
    CHECK_INT(got, want);
    CHECK_INT(got_n, want);
    CHECK_INT(got_k1, naive_compare(a, b, k + 1));
    CHECK_INT(got_k, want_k);
  }
}

/* Compares e and x both ways: equal, then with x changed at k (a byte
 * above 127, then a terminator). */
static void compare_variants(char *e, char *x, size_t len, size_t k) {
  if (k >= len) return;
  char saved = x[k];
  compare_pair(e, x, k);
  compare_pair(x, e, k);
  x[k] = (char)0xe0;
  compare_pair(e, x, k);
  compare_pair(x, e, k);
  x[k] = 0;
  compare_pair(e, x, k);
  compare_pair(x, e, k);
  x[k] = saved;
}

/* strcmp and strncmp on a string that ends at its page's last byte, before
 * an unreadable page, against one that crosses a page boundary j bytes in
 * (differing just before, at and just after that boundary), and against
 * one that ends g bytes before its own unreadable page. */
static void compare_near_page_ends(size_t len) {
  char *e = at_end(page_a, len, 'a');
  for (size_t j = 1; j <= len; j += len <= 300 ? 1 : 37) {
    char *x = (char *)two_pages + PAGE - j;
    memcpy(x, e, len + 1);
    compare_variants(e, x, len, j - 1);
    compare_variants(e, x, len, j);
    compare_variants(e, x, len, j + 1);
  }
  for (size_t g = 0; g <= 64 && g + len < PAGE - 1; g++) {
    char *x = (char *)page_b + PAGE - 1 - g - len;
    memcpy(x, e, len + 1);
    compare_variants(e, x, len, 0);
    compare_variants(e, x, len, len / 2);
    compare_variants(e, x, len, len - 1);
  }
}

static void wide_at_end(size_t len) {
  wchar_t *s = (wchar_t *)(page_w + PAGE) - 1 - len;
  for (size_t i = 0; i < len; i++) s[i] = L'a';
  s[len] = 0;
  CHECK_INT(wcslen(s), len);
  CHECK_INT(wcsnlen(s, (size_t)-1), len);
  CHECK(wcschr(s, L'z') == 0);
  CHECK(wcsrchr(s, L'z') == 0);
  CHECK(wcsstr(s, L"aaaaaz") == 0);
  CHECK(wcsstr(s, L"az") == 0);
  CHECK(wmemchr(s, 0, (size_t)-1) == s + len);
  CHECK_INT(wcscmp(s, s), 0);
}

int main(void) {
  page_a = guarded(); page_b = guarded(); page_w = guarded(); two_pages = guarded_pages(2);
  if (!page_a || !page_b || !page_w || !two_pages) CHECK_SKIP("cannot map guard pages");
  for (size_t len = 0; len <= 200; len++) strings_at_end(len);
  for (size_t len = 1000; len <= 1100; len += 33) strings_at_end(len);
  for (size_t len = 1; len <= 300; len++) compare_near_page_ends(len);
  for (size_t len = 500; len <= 4000; len += 499) compare_near_page_ends(len);
  for (size_t n = 0; n <= 300; n++) blocks(n);
  blocks(PAGE);
  for (size_t len = 0; len <= 100; len++) wide_at_end(len);
  return check_finish();
}
