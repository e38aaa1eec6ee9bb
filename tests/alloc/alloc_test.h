/* Helpers for the allocator tests: raw system calls for processes, memory
 * queries and a tiny random-number generator. */
#ifndef TARN_TEST_ALLOC_H
#define TARN_TEST_ALLOC_H

#include "check.h"
#include <stddef.h>
#include <stdint.h>

#define T_PROT_NONE 0
#define T_PROT_RW 3
#define T_MAP_PRIVATE_ANON 0x22
#define T_MAP_FIXED_NOREPLACE 0x100000
#define T_SIGILL 4
#define T_SIGTRAP 5
#define T_SIGBUS 7
#define T_SIGSEGV 11

static __attribute__((unused)) long t_mmap(void *at, size_t len, int prot, int flags) {
  return syscall(SYS_mmap, at, len, prot, flags, -1, 0);
}

/* 1 when the page holding p is mapped, 0 when it is not. */
static __attribute__((unused)) int t_page_mapped(const void *p) {
  unsigned char vec;
  long r = syscall(SYS_mincore, (uintptr_t)p & ~4095UL, 4096, &vec);
  return r == 0;
}

/* 1 when the page holding p is resident. */
static __attribute__((unused)) int t_page_resident(const void *p) {
  unsigned char vec = 0;
  long r = syscall(SYS_mincore, (uintptr_t)p & ~4095UL, 4096, &vec);
  return r == 0 && (vec & 1);
}

/* Resident set size in pages. */
static __attribute__((unused)) long t_rss_pages(void) {
  /* smaps_rollup's Rss is exact; statm's counters may lag by dozens of
   * pages per processor */
  char buf[4096];
  long fd = syscall(SYS_open, "/proc/self/smaps_rollup", 0, 0);
  if (fd >= 0) {
    long n = syscall(SYS_read, fd, buf, sizeof buf - 1);
    syscall(SYS_close, fd);
    if (n > 0) {
      buf[n] = 0;
      for (char *s = buf; *s; s++) {
        if ((s == buf || s[-1] == '\n') && s[0] == 'R' && s[1] == 's' && s[2] == 's' && s[3] == ':') {
          long kb = 0;
          for (s += 4; *s == ' '; s++) {}
          for (; *s >= '0' && *s <= '9'; s++) kb = kb * 10 + (*s - '0');
          return kb / 4;
        }
      }
    }
  }
  fd = syscall(SYS_open, "/proc/self/statm", 0, 0);
  if (fd < 0) return -1;
  long n = syscall(SYS_read, fd, buf, 127);
  syscall(SYS_close, fd);
  if (n <= 0) return -1;
  buf[n] = 0;
  char *s = buf;
  while (*s && *s != ' ') s++;
  long v = 0;
  for (s++; *s >= '0' && *s <= '9'; s++) v = v * 10 + (*s - '0');
  return v;
}

/* Runs fn in a child whose standard output and error go to a pipe.  Returns
 * the raw wait status; *printed receives how many bytes the child wrote. */
static __attribute__((unused)) int t_run_child(void (*fn)(void *), void *arg, long *printed) {
  int fds[2];
  if (syscall(SYS_pipe2, fds, 0) != 0) return -1;
  long pid = syscall(SYS_fork);
  if (pid == 0) {
    unsigned long no_core[2] = {0, 0};
    syscall(SYS_prlimit64, 0, 4 /* RLIMIT_CORE */, no_core, 0);
    syscall(SYS_dup2, fds[1], 1);
    syscall(SYS_dup2, fds[1], 2);
    syscall(SYS_close, fds[0]);
    fn(arg);
    syscall(SYS_exit_group, 0);
  }
  syscall(SYS_close, fds[1]);
  long total = 0;
  char buf[256];
  for (;;) {
    long n = syscall(SYS_read, fds[0], buf, sizeof buf);
    if (n <= 0) break;
    total += n;
  }
  syscall(SYS_close, fds[0]);
  int status = 0;
  syscall(SYS_wait4, pid, &status, 0, 0);
  *printed = total;
  return status;
}

#define T_EXITED(s) (((s) & 0x7f) == 0)
#define T_EXIT_CODE(s) (((s) >> 8) & 0xff)
#define T_SIGNALED(s) (((s) & 0x7f) != 0 && ((s) & 0x7f) != 0x7f)
#define T_TERMSIG(s) ((s) & 0x7f)

/* 1 when the wait status says a trap signal ended the process, as the
 * allocator's integrity checks do. */
#define T_TRAPPED(s) \
  (T_SIGNALED(s) && (T_TERMSIG(s) == T_SIGSEGV || T_TERMSIG(s) == T_SIGILL || \
                     T_TERMSIG(s) == T_SIGTRAP || T_TERMSIG(s) == T_SIGBUS))

/* For t_run_child: calls the function of no arguments that arg points to. */
static __attribute__((unused)) void t_call(void *fn) { ((void (*)(void))fn)(); }

/* Runs fn in a child that must be stopped by a trap with nothing printed;
 * otherwise a failure is counted and noted under name. */
static __attribute__((unused)) void t_expect_trap(const char *name, void (*fn)(void)) {
  long printed;
  int st = t_run_child(t_call, (void *)fn, &printed);
  if (!T_TRAPPED(st)) {
    check_failures++;
    CHECK_NOTE(name);
    CHECK_NOTE(": child not killed by a trap; wait status ");
    CHECK_NOTE_NUM(st);
    CHECK_NOTE("\n");
  }
  if (printed) {
    check_failures++;
    CHECK_NOTE(name);
    CHECK_NOTE(": child printed something\n");
  }
}

/* xorshift64* */
static __attribute__((unused)) uint64_t t_rng_state = 0x9e3779b97f4a7c15ULL;
static __attribute__((unused)) uint64_t t_rand(void) {
  uint64_t x = t_rng_state;
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  t_rng_state = x;
  return x * 0x2545f4914f6cdd1dULL;
}

#endif
