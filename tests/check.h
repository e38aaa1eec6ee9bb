/* Check macros for tests.  Everything goes through the raw write system
 * call with its own number formatting, so tests run before stdio exists. */
#ifndef TARN_TEST_CHECK_H
#define TARN_TEST_CHECK_H

#include <unistd.h>
#include <bits/syscall.h>

/* Each check macro evaluates its operands once and, on a mismatch, adds one to check_failures,
   prints the place and the expression text to descriptor 2, and lets the test go on. check_finish
   turns the count into the exit status of main: 1 after a failure, otherwise 0. The counter is
   static, so a forked child counts in its own copy and has to hand its result back through its
   exit status. */
static int check_failures;

static unsigned long check_strlen(const char *s) {
  unsigned long n = 0;
  if (!s) return 0;
  while (s[n]) n++;
  return n;
}

/* A short write goes on from where it stopped. An error or a zero return drops the rest of the
   text, but the macros raise the failure count before they print, so the result stands. */
static void check_write(int fd, const char *s, unsigned long n) {
  while (n) {
    long r = syscall(SYS_write, fd, s, n);
    if (r <= 0) return;
    s += r; n -= (unsigned long)r;
  }
}

static void check_puts(const char *s) { check_write(2, s ? s : "(null)", s ? check_strlen(s) : 6); }

/* Digits fill the buffer from its end. Negating in unsigned arithmetic keeps the smallest long
   long from overflowing, and the do loop still prints one digit for zero. For -42, '2', '4' and
   '-' land at 23, 22 and 21, and three bytes are written. */
static void check_putnum(long long v) {
  char buf[24]; int i = 24; unsigned long long u = v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v;
  do { buf[--i] = (char)('0' + u % 10); u /= 10; } while (u);
  if (v < 0) buf[--i] = '-';
  check_write(2, buf + i, (unsigned long)(24 - i));
}

static void check_puthex(unsigned long long v) {
  char buf[18]; int i = 18;
  do { buf[--i] = "0123456789abcdef"[v & 15]; v >>= 4; } while (v);
  buf[--i] = 'x'; buf[--i] = '0';
  check_write(2, buf + i, (unsigned long)(18 - i));
}

static void check_where(const char *file, int line) {
  check_puts(file); check_puts(":"); check_putnum(line); check_puts(": ");
}

/* A null pointer equals only another null pointer. For "ab" and "abc" the loop stops at the
   terminator of the first, which differs from 'c'. */
static int check_streq(const char *a, const char *b) {
  if (!a || !b) return a == b;
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

#define CHECK(cond) do { if (!(cond)) { check_failures++; check_where(__FILE__, __LINE__); \
  check_puts("check failed: " #cond "\n"); } } while (0)

#define CHECK_MSG(cond, msg) do { if (!(cond)) { check_failures++; check_where(__FILE__, __LINE__); \
  check_puts("check failed: " #cond ": "); check_puts(msg); check_puts("\n"); } } while (0)

#define CHECK_INT(a, b) do { long long check_a_ = (long long)(a), check_b_ = (long long)(b); \
  if (check_a_ != check_b_) { check_failures++; check_where(__FILE__, __LINE__); \
  check_puts(#a " == " #b ": got "); check_putnum(check_a_); check_puts(", expected "); \
  check_putnum(check_b_); check_puts("\n"); } } while (0)

#define CHECK_HEX(a, b) do { unsigned long long check_a_ = (unsigned long long)(a), check_b_ = (unsigned long long)(b); \
  if (check_a_ != check_b_) { check_failures++; check_where(__FILE__, __LINE__); \
  check_puts(#a " == " #b ": got "); check_puthex(check_a_); check_puts(", expected "); \
  check_puthex(check_b_); check_puts("\n"); } } while (0)

#define CHECK_STR(a, b) do { const char *check_a_ = (a), *check_b_ = (b); \
  if (!check_streq(check_a_, check_b_)) { check_failures++; check_where(__FILE__, __LINE__); \
  check_puts(#a " == " #b ": got \""); check_puts(check_a_); check_puts("\", expected \""); \
  check_puts(check_b_); check_puts("\"\n"); } } while (0)

/* Print a note (for example, which table row failed). */
#define CHECK_NOTE(s) check_puts(s)
#define CHECK_NOTE_NUM(v) check_putnum((long long)(v))

/* Returns from the function that uses it, so it fits only in one that returns int. */
#define CHECK_SKIP(why) do { check_puts("skipped: "); check_puts(why); check_puts("\n"); return 77; } while (0)

static int check_finish(void) {
  if (check_failures) { check_putnum(check_failures); check_puts(" check(s) failed\n"); return 1; }
  return 0;
}

#endif
