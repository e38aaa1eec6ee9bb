/* setjmp/longjmp and the saved-mask forms, also out of a signal handler. */
#define _GNU_SOURCE
#include <setjmp.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>
#include "check.h"

static jmp_buf env;
static sigjmp_buf senv;
static volatile int depth;

static void __attribute__((noinline)) jump_from_deep(int n, int val) {
  volatile char pad[256];
  pad[0] = (char)n;
  if (n > 0) jump_from_deep(n - 1, val + pad[0] * 0);
  longjmp(env, val);
}

static int blocked(int sig) {
  sigset_t now;
  sigprocmask(SIG_BLOCK, 0, &now);
  return sigismember(&now, sig);
}

static void on_usr1(int sig) {
  (void)sig;
  depth++;
  siglongjmp(senv, 7);     /* SIGUSR1 is blocked inside the handler */
}

static void on_segv(int sig) {
  (void)sig;
  siglongjmp(senv, 11);
}

int main(void) {
  /* longjmp returns its value, and 0 becomes 1 */
  int vals[] = {0, 1, 5, -3};
  for (unsigned i = 0; i < 4; i++) {
    volatile int r = setjmp(env);
    if (r == 0) jump_from_deep(5, vals[i]);
    CHECK_INT(r, vals[i] ? vals[i] : 1);
  }
  /* callee-saved state comes back: a local kept in a register across setjmp */
  volatile int counter = 0;
  register long kept = 0x1234;
  if (_setjmp(env) < 3) {
    counter++;
    _longjmp(env, counter);
  }
  CHECK_INT(counter, 3);
  CHECK_INT(kept, 0x1234);
  CHECK_INT(__setjmp(env), 0);

  /* sigsetjmp(env, 1) restores the mask it saw */
  sigset_t s;
  sigemptyset(&s);
  sigprocmask(SIG_SETMASK, &s, 0);
  volatile int r = sigsetjmp(senv, 1);
  if (r == 0) {
    sigaddset(&s, SIGUSR2);
    sigprocmask(SIG_BLOCK, &s, 0);
    CHECK_INT(blocked(SIGUSR2), 1);
    siglongjmp(senv, 5);
  }
  CHECK_INT(r, 5);
  CHECK_INT(blocked(SIGUSR2), 0);

  /* without savemask the mask stays as the jump found it */
  r = sigsetjmp(senv, 0);
  if (r == 0) {
    sigprocmask(SIG_BLOCK, &s, 0);
    siglongjmp(senv, 0);
  }
  CHECK_INT(r, 1);
  CHECK_INT(blocked(SIGUSR2), 1);
  sigemptyset(&s);
  sigprocmask(SIG_SETMASK, &s, 0);

  /* out of a handler: the handler's own blocking of the signal is undone */
  signal(SIGUSR1, on_usr1);
  for (int round = 0; round < 3; round++) {
    r = __sigsetjmp(senv, 1);
    if (r == 0) {
      raise(SIGUSR1);
      CHECK(0);
    }
    CHECK_INT(r, 7);
    CHECK_INT(blocked(SIGUSR1), 0);
  }
  CHECK_INT(depth, 3);

  /* and out of a fault, repeatedly */
  signal(SIGSEGV, on_segv);
  for (int round = 0; round < 2; round++) {
    r = sigsetjmp(senv, 1);
    if (r == 0) {
      *(volatile int *)16 = 1;
      CHECK(0);
    }
    CHECK_INT(r, 11);
    CHECK_INT(blocked(SIGSEGV), 0);
  }
  signal(SIGSEGV, SIG_DFL);
  return check_finish();
}
