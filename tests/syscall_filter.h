/* Tests of the library's fallbacks for older kernels: a seccomp filter makes
 * chosen system calls fail as such a kernel would, in a child process.
 * Include after check.h. */
#ifndef TARN_TEST_SYSCALL_FILTER_H
#define TARN_TEST_SYSCALL_FILTER_H

struct filter_insn { unsigned short code; unsigned char jt, jf; unsigned int k; };
struct filter_prog { unsigned short len; struct filter_insn *insns; };
enum { LD_ABS = 0x20, JEQ = 0x15, RET = 0x06 };
#define RET_ALLOW 0x7fff0000u
#define RET_ERRNO 0x00050000u

/* A system call (optionally only with a given value of one argument, arg
 * >= 0) that fails with the given error. */
struct rule { long nr; int arg; unsigned int value; int error; };

/* Installs the rules for this process and its future children. */
static __attribute__((unused)) int install(const struct rule *r, int n) {
  static struct filter_insn p[128];
  int i = 0;
  p[i++] = (struct filter_insn){LD_ABS, 0, 0, 4};
  p[i++] = (struct filter_insn){JEQ, 1, 0, 0xc000003eu};
  p[i++] = (struct filter_insn){RET, 0, 0, RET_ALLOW};
  p[i++] = (struct filter_insn){LD_ABS, 0, 0, 0};
  for (int k = 0; k < n; k++) {
    if (r[k].arg < 0) {
      p[i++] = (struct filter_insn){JEQ, 0, 1, (unsigned)r[k].nr};
      p[i++] = (struct filter_insn){RET, 0, 0, RET_ERRNO | (unsigned)r[k].error};
    } else {
      p[i++] = (struct filter_insn){JEQ, 0, 4, (unsigned)r[k].nr};
      p[i++] = (struct filter_insn){LD_ABS, 0, 0, 16 + 8 * (unsigned)r[k].arg};
      p[i++] = (struct filter_insn){JEQ, 0, 1, r[k].value};
      p[i++] = (struct filter_insn){RET, 0, 0, RET_ERRNO | (unsigned)r[k].error};
      p[i++] = (struct filter_insn){LD_ABS, 0, 0, 0};
    }
  }
  p[i++] = (struct filter_insn){RET, 0, 0, RET_ALLOW};
  struct filter_prog prog = {(unsigned short)i, p};
  if (syscall(SYS_prctl, 38 /* PR_SET_NO_NEW_PRIVS */, 1, 0, 0, 0)) return -1;
  return (int)syscall(SYS_prctl, 22 /* PR_SET_SECCOMP */, 2 /* filter */, &prog, 0, 0);
}

/* Runs fn in a child under the rules; its check failures become the exit
 * status (77 when the filter cannot be installed), which is returned. */
static __attribute__((unused)) int run(const char *what, const struct rule *r, int n, void (*fn)(void)) {
  long pid = fork();  /* the library's, so the child's own process id is known */
  if (pid == 0) {
    if (install(r, n)) syscall(SYS_exit_group, 77);
    fn();
    syscall(SYS_exit_group, check_failures ? 1 : 0);
  }
  int status = -1;
  syscall(SYS_wait4, pid, &status, 0, 0);
  int code = (status & 0x7f) ? 100 + (status & 0x7f) : (status >> 8) & 0xff;
  if (code && code != 77) {
    check_failures++;
    CHECK_NOTE(what);
    CHECK_NOTE(" failed with status ");
    CHECK_NOTE_NUM(code);
    CHECK_NOTE("\n");
  }
  return code;
}

#endif
