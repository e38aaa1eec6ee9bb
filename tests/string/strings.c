/* Tables of cases for the string functions: comparisons, bounded copies at
 * their limits, spans, tokenisers, version order, messages. */
#define _GNU_SOURCE
#include <errno.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>
#include "check.h"

/* Checks each string function against literal expected results, from tables or from single calls
   with hand-worked values. Where a function writes, the buffer is first filled with '#', so the
   byte after the permitted range shows whether the write went too far. Many expectations are exact
   values rather than signs, and so stricter than the C standard; this helper reduces a result to
   -1, 0 or 1 where only the order matters. The groups called from main do not depend on each
   other, but calls inside a group often do, as with the tokenisers' saved position. */
static int sign(int x) { return (x > 0) - (x < 0); }

static void comparisons(void) {
  /* cmp is the exact difference of the first differing bytes as unsigned chars, with the
     terminator counting as 0. "\x80" against "\x7f" gives 128 - 127 = 1, where signed chars would
     give a negative result. */
  static const struct { const char *a, *b; int cmp; } t[] = {
    {"", "", 0}, {"a", "", 'a'}, {"", "a", -'a'}, {"abc", "abd", -1}, {"abc", "abc", 0},
    {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz0123456789", 0},
    {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012345678", '9'},
    {"\x80", "\x7f", 1}, {"\xff", "\x01", 0xfe}, {"a\xe9", "a", 0xe9},
  };
  for (size_t i = 0; i < sizeof t / sizeof *t; i++) {
    CHECK_INT(strcmp(t[i].a, t[i].b), t[i].cmp);
    /* The largest possible bound must act as no bound at all; adding it to a pointer to find an
       end would wrap round. */
    CHECK_INT(strncmp(t[i].a, t[i].b, (size_t)-1), t[i].cmp);
  }
  CHECK_INT(strncmp("abcx", "abcy", 3), 0);
  CHECK_INT(strncmp("abcx", "abcy", 4), 'x' - 'y');
  CHECK_INT(strncmp("a", "b", 0), 0);
  CHECK_INT(strncmp("abc", "abc", 100), 0);
  /* Long strings at every relative alignment, differing at every place. */
  static char x[300], y[300];
  for (size_t ao = 0; ao < 16; ao++)
    for (size_t bo = 0; bo < 16; bo++)
      for (size_t len = 0; len < 120; len += 7) {
        char *a = x + ao, *b = y + bo;
        /* The letters run from 'A' to 'r', so the '~' written below differs from any of them and
           sorts after them. */
        for (size_t i = 0; i < len; i++) a[i] = b[i] = (char)('A' + i % 50);
        a[len] = b[len] = 0;
        CHECK_INT(strcmp(a, b), 0);
        if (len) {
          size_t k = (ao * 7 + bo) % len;
          b[k] = '~';
          CHECK_INT(strcmp(a, b), a[k] - '~');
          /* A bound of k stops just before the changed byte, and k + 1 just takes it in. */
          CHECK_INT(strncmp(a, b, k), 0);
          CHECK_INT(strncmp(a, b, k + 1), a[k] - '~');
          b[k] = a[k];
        }
      }

  CHECK_INT(strcasecmp("HeLLo", "hello"), 0);
  /* The difference is taken after folding to lower case: -1 here, whereas the raw bytes 'a' - 'B'
     would give 31. */
  CHECK_INT(strcasecmp("a", "B"), 'a' - 'b');
  CHECK_INT(strcasecmp("[", "a"), '[' - 'a'); /* '[' is past 'Z': no folding */
  CHECK_INT(strcasecmp("\xc9", "\xe9"), 0xc9 - 0xe9); /* ASCII folding only */
  CHECK_INT(strncasecmp("abcD", "ABCe", 3), 0);
  CHECK_INT(sign(strncasecmp("abcD", "ABCe", 4)), -1);
  CHECK_INT(strcasecmp_l("ABC", "abc", 0), 0);
  CHECK_INT(strncasecmp_l("ABx", "aby", 2, 0), 0);
}

static void version_order(void) {
  /* Digit runs without leading zeros compare as numbers, so item2 sorts before item10. Runs with
     leading zeros compare like fractions, so item010 sorts before item09 and "000" before "00". */
  static const struct { const char *a, *b; int sign; } t[] = {
    {"000", "00", -1}, {"00", "000", 1}, {"01", "1", -1}, {"9", "10", -1}, {"a", "a", 0},
    {"item2", "item10", -1}, {"item010", "item09", -1}, {"item10", "item9", 1}, {"1.2.10", "1.2.9", 1}, {"abc", "abd", -1},
    {"a1b", "a1", 1}, {"0", "a", -1}, {"x00y", "x0y", -1}, {"", "0", -1}, {"1", "01", 1},
  };
  for (size_t i = 0; i < sizeof t / sizeof *t; i++) {
    int got = sign(strverscmp(t[i].a, t[i].b));
    if (got != t[i].sign) { CHECK_NOTE(t[i].a); CHECK_NOTE(" vs "); CHECK_NOTE(t[i].b); CHECK_NOTE("\n"); }
    CHECK_INT(got, t[i].sign);
  }
}

/* Bounded copies: exactly the bytes they may write, nothing past. */
static void bounded(void) {
  char buf[32];
  /* The sizes run from 0 to well past the 5 letters of "hello", covering truncation, an exact fit
     and spare room. */
  for (size_t n = 0; n <= 12; n++) {
    memset(buf, '#', sizeof buf);
    char *r = stpncpy(buf, "hello", n);
    /* stpncpy returns the first terminator it wrote, or buf + n if there was no room for one. For
       n = 3 that is buf + 3 with no terminator; for n = 8 it is buf + 5, with zeros up to index 7. */
    size_t copied = n < 5 ? n : 5;
    CHECK(r == buf + copied);
    for (size_t i = 0; i < n; i++) CHECK_INT(buf[i], i < 5 ? "hello"[i] : 0);
    CHECK_INT(buf[n], '#');

    memset(buf, '#', sizeof buf);
    CHECK(strncpy(buf, "hello", n) == buf);
    CHECK_INT(buf[n], '#');

    memset(buf, '#', sizeof buf);
    /* The result is the full source length whatever n is, which is how a caller detects
       truncation. */
    CHECK_INT(strlcpy(buf, "hello", n), 5);
    if (n) {
      /* One byte of n is kept for the terminator: n = 3 leaves "he" and a zero at index 2. Unlike
         strncpy there is no zero padding, so the byte after the terminator is still '#'. */
      size_t k = n - 1 < 5 ? n - 1 : 5;
      CHECK(memcmp(buf, "hello", k) == 0);
      CHECK_INT(buf[k], 0);
      CHECK_INT(buf[k + 1], '#');
    } else {
      CHECK_INT(buf[0], '#');
    }

    memset(buf, '#', sizeof buf);
    strcpy(buf, "ab");
    /* n is the size of the whole destination, including the "ab" already there. With n = 4 only
       "c" fits, giving "abc" and a result of 2 + 4 = 6. */
    size_t r2 = strlcat(buf, "cdef", n);
    if (n <= 2) {
      CHECK_INT(r2, n + 4); /* no terminator within n: nothing written */
      CHECK_STR(buf, "ab");
    } else {
      CHECK_INT(r2, 6);
      size_t k = n - 1 < 6 ? n - 1 : 6;
      CHECK(memcmp(buf, "abcdef", k) == 0);
      CHECK_INT(buf[k], 0);
    }

    memset(buf, '#', sizeof buf);
    strcpy(buf, "xy");
    /* Here n limits the characters appended, and the terminator comes on top: n = 3 writes four
       bytes, at indexes 2 to 5. */
    CHECK(strncat(buf, "12345", n) == buf);
    size_t k = n < 5 ? n : 5;
    CHECK(memcmp(buf + 2, "12345", k) == 0);
    CHECK_INT(buf[2 + k], 0);
    CHECK_INT(buf[3 + k], '#');
  }
  /* strlcat on a destination without a terminator within size. */
  memset(buf, 'z', 8);
  /* With no terminator in the first 8 bytes the destination length counts as 8, so the result is 8
     + 3 = 11 and nothing is written. */
  CHECK_INT(strlcat(buf, "abc", 8), 11);
  CHECK_INT(buf[7], 'z');
  CHECK_INT(strlcpy(buf, "", 0), 0);
  /* Word-sized copies with matching alignment at the limits. */
  static char src[64], dst[80];
  for (size_t i = 0; i < 40; i++) src[i] = (char)('a' + i % 26);
  src[40] = 0;
  for (size_t n = 0; n <= 48; n++) {
    memset(dst, '#', sizeof dst);
    strlcpy(dst, src, n);
    if (n) CHECK_INT(dst[n - 1 < 40 ? n - 1 : 40], 0);
    CHECK_INT(dst[n], '#');
    memset(dst, '#', sizeof dst);
    stpncpy(dst, src, n);
    CHECK_INT(dst[n], '#');
    memset(dst, '#', sizeof dst);
    /* Copying stops after the zero byte or after n bytes, so n = 48 writes 41 bytes and n = 20
       writes 20 without a terminator. */
    memccpy(dst, src, 0, n);
    CHECK_INT(dst[n], '#');
  }
  CHECK(stpcpy(buf, "") == buf);
  CHECK(stpcpy(buf, "abc") == buf + 3);
  CHECK_STR(strcat(strcpy(buf, "foo"), "bar"), "foobar");
}

static void searching(void) {
  static const char s[] = "hello, world";
  CHECK(strchr(s, 'o') == s + 4);
  CHECK(strchr(s, 0) == s + 12);
  CHECK(strchr(s, 'o' + 256) == s + 4); /* converted to char */
  CHECK(strchr(s, 'z') == 0);
  CHECK(strrchr(s, 'o') == s + 8);
  CHECK(strrchr(s, 0) == s + 12);
  CHECK(index(s, 'l') == s + 2);
  CHECK(rindex(s, 'l') == s + 10);
  CHECK(strchrnul(s, 'z') == s + 12);
  /* 0xe9 arrives as a positive int while a signed char holds it as negative, so the match depends
     on converting the argument to char. */
  CHECK(strchr("\xe9t\xe9", 0xe9) != 0);
  static const struct { const char *s, *set; size_t spn, cspn; } t[] = {
    {"abcabc", "", 0, 6}, {"aaab", "a", 3, 0}, {"abcde", "cba", 3, 0}, {"xyzabc", "abc", 0, 3},
    {"", "abc", 0, 0}, {"hello world", " ", 0, 5}, {"\xff\xfe" "a", "\xfe\xff", 2, 0},
  };
  for (size_t i = 0; i < sizeof t / sizeof *t; i++) {
    CHECK_INT(strspn(t[i].s, t[i].set), t[i].spn);
    CHECK_INT(strcspn(t[i].s, t[i].set), t[i].cspn);
    const char *p = strpbrk(t[i].s, t[i].set);
    /* If no byte is in the set, cspn is the whole length and indexes the terminator, so strpbrk
       must give null. */
    CHECK(p == (t[i].s[t[i].cspn] ? t[i].s + t[i].cspn : 0));
  }
  CHECK(strcasestr("Hello World", "WORLD") != 0 && strcasestr("Hello World", "WORLD")[0] == 'W');
  CHECK(strcasestr("abc", "") != 0);
  CHECK(strcasestr("", "") == 0);
  CHECK(strcasestr("abc", "abcd") == 0);
}

static void tokens(void) {
  /* An array, not a pointer to a literal, because strtok overwrites delimiters with terminators. */
  char a[] = "  one, two,,three  ";
  const char *want[] = {"one", "two", "three"};
  int k = 0;
  for (char *t = strtok(a, " ,"); t; t = strtok(0, " ,")) {
    if (k < 3) CHECK_STR(t, want[k]);
    /* Counting continues past the table so that surplus tokens fail the check after the loop. */
    k++;
  }
  CHECK_INT(k, 3);
  CHECK(strtok(0, " ,") == 0);
  char b[] = "a:b";
  char *save;
  CHECK_STR(strtok_r(b, ":", &save), "a");
  CHECK_STR(strtok_r(0, ":", &save), "b");
  CHECK(strtok_r(0, ":", &save) == 0);
  /* Asking again after the end must keep giving null, so the saved position has to stay usable. */
  CHECK(strtok_r(0, ":", &save) == 0);
  char c[] = ":::";
  CHECK(strtok_r(c, ":", &save) == 0);
  /* Unlike strtok, strsep reports the empty field between adjacent delimiters, and sets p to null
     once the last field is taken. */
  char d[] = "x,,y", *p = d;
  CHECK_STR(strsep(&p, ","), "x");
  CHECK_STR(strsep(&p, ","), "");
  CHECK_STR(strsep(&p, ","), "y");
  CHECK(p == 0);
  CHECK(strsep(&p, ",") == 0);
}

/* The plain symbol is the POSIX form whatever the header maps the name to. */
int plain_strerror_r(int, char *, size_t) __asm__("strerror_r");

static void messages(void) {
  char buf[64];
  const char *m = strerror(EINVAL);
  size_t len = strlen(m);
  CHECK_INT(plain_strerror_r(EINVAL, buf, sizeof buf), 0);
  CHECK_STR(buf, m);
  CHECK_INT(__xpg_strerror_r(EINVAL, buf, len + 1), 0);
  CHECK_STR(buf, m);
  memset(buf, '#', sizeof buf);
  /* One byte short: the message is cut to len - 1 characters, still terminated, and the call
     reports ERANGE. */
  CHECK_INT(__xpg_strerror_r(EINVAL, buf, len), ERANGE);
  CHECK_INT(strlen(buf), len - 1);
  CHECK(memcmp(buf, m, len - 1) == 0);
  CHECK_INT(__xpg_strerror_r(EINVAL, buf, 0), ERANGE);
  memset(buf, '#', sizeof buf);
  CHECK_INT(plain_strerror_r(EINVAL, buf, 5), ERANGE);
  CHECK_STR(buf, "Inva");
  /* With _GNU_SOURCE the header's strerror_r returns the message. */
  CHECK_STR(strerror_r(ENOENT, buf, sizeof buf), strerror(ENOENT));

  /* Signals are given as raw numbers, so the table relies on a platform where 17 is the child
     status signal and 19 is stop. 0, 65 and the negatives check both ends of the valid range 1 to
     64. */
  static const struct { int sig; const char *text; } t[] = {
    {0, "Unknown signal"}, {65, "Unknown signal"}, {-1, "Unknown signal"}, {-100, "Unknown signal"},
    {1, "Hangup"}, {6, "Aborted"}, {8, "Arithmetic exception"}, {11, "Segmentation fault"},
    {17, "Child process status"}, {19, "Stopped (signal)"}, {31, "Bad system call"},
    {32, "RT32"}, {34, "RT34"}, {64, "RT64"},
  };
  for (size_t i = 0; i < sizeof t / sizeof *t; i++) CHECK_STR(strsignal(t[i].sig), t[i].text);
}

static void odds_and_ends(void) {
  char out[8];
  memset(out, '#', sizeof out);
  /* Bytes are swapped in pairs, so the odd fifth byte is not stored and out[4] stays '#'. */
  swab("abcde", out, 5);
  CHECK(memcmp(out, "badc#", 5) == 0);
  swab("ab", out, -2);
  CHECK_INT(out[0], 'b');
  CHECK_INT(ffs(0), 0);
  CHECK_INT(ffs(1), 1);
  CHECK_INT(ffs(0x80000000), 32);
  /* Bits are numbered from 1, so bit 40 gives 41. This needs a 64-bit long and a search beyond the
     low 32 bits. */
  CHECK_INT(ffsl(1L << 40), 41);
  CHECK_INT(ffsll(1LL << 63), 64);
  char z[4] = {1, 2, 3, 4};
  explicit_bzero(z, 3);
  CHECK(z[0] == 0 && z[2] == 0 && z[3] == 4);
}

int main(void) {
  comparisons();
  version_order();
  bounded();
  searching();
  tokens();
  messages();
  odds_and_ends();
  return check_finish();
}
