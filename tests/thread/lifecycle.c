/* Thread creation, joining, detaching, stacks, TLS and the ISO C mapping. */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <threads.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>
#include "check.h"

/* Tests threads from creation to release: results, thread-local storage, stacks, attributes,
   joining, detaching, names, signals and clocks. Small helpers either return a value at once or
   stay alive until a flag or signal releases them, so that the main thread can examine them while
   they run. tls_counter is both test data and a probe for where a thread's TLS block lies. The
   scenario that forks a child to be killed comes first, while the process has a single thread.
   attributes raises the process-wide default stack size, so the scenarios after it create their
   threads with larger stacks. */
static __thread int tls_counter = 5;
/* tls_counter shows that initial values are copied into a new thread, while this array shows that
   the uninitialised part is cleared. */
static __thread char tls_zero[64];

static void *echo(void *arg) { return arg; }

/* Returns 1, 2 or 3 to name the step that failed, or the address of its own tls_counter on
   success. */
static void *tls_check(void *arg) {
  /* Every thread starts with the template values and gets its own copy. */
  if (tls_counter != 5) return (void *)1;
  for (int i = 0; i < 64; i++) if (tls_zero[i]) return (void *)2;
  /* Each thread adds a different number, 1 to 64, so a copy shared with another thread would show
     a wrong sum after the yield. The thread given 7 expects 12. */
  tls_counter += (int)(intptr_t)arg;
  tls_zero[0] = 1;
  thrd_yield();
  if (tls_counter != 5 + (int)(intptr_t)arg) return (void *)3;
  return &tls_counter;
}

static void sequence_and_many_alive(void) {
  /* Hundreds one after another. */
  for (int i = 0; i < 500; i++) {
    pthread_t t;
    void *r = 0;
    /* A negated string literal is always 0, so this CHECK fails whenever it is reached and carries
       its message with it. */
    if (pthread_create(&t, 0, echo, (void *)(intptr_t)i) != 0) { CHECK(!"create in sequence"); return; }
    CHECK_INT(pthread_join(t, &r), 0);
    if ((intptr_t)r != i) { CHECK_INT((intptr_t)r, i); return; }
  }
  /* 64 alive at once, each with its own TLS block. */
  pthread_t t[64];
  void *addr[64];
  for (int i = 0; i < 64; i++) CHECK_INT(pthread_create(&t[i], 0, tls_check, (void *)(intptr_t)(i + 1)), 0);
  for (int i = 0; i < 64; i++) {
    CHECK_INT(pthread_join(t[i], &addr[i]), 0);
    /* Sorts out the failure codes 1 to 3, which are far below any real address. */
    CHECK((uintptr_t)addr[i] > 16);
  }
  for (int i = 0; i < 64; i++)
    for (int j = i + 1; j < 64; j++) if (addr[i] == addr[j]) CHECK(!"two threads share a TLS block");
  /* The main thread's own copy must be untouched by the 64 additions. */
  CHECK_INT(tls_counter, 5);
  CHECK(&tls_counter != addr[0]);
}

/* Number of lines in /proc/self/maps: a rough count of mappings. */
static int mapping_count(void) {
  int fd = open("/proc/self/maps", 0);
  if (fd < 0) return -1;
  char buf[4096];
  /* Newlines are counted instead of lines being parsed, so a line split between two reads still
     counts once. */
  int lines = 0;
  long n;
  while ((n = read(fd, buf, sizeof buf)) > 0)
    for (long i = 0; i < n; i++) lines += buf[i] == '\n';
  close(fd);
  return lines;
}

static volatile int detached_done;
static void *detached_worker(void *arg) {
  (void)arg;
  /* The thread still exists after this step, so a full count does not yet mean that its stack is
     gone. */
  __atomic_fetch_add(&detached_done, 1, __ATOMIC_SEQ_CST);
  return 0;
}

static void detached_threads_free_their_stacks(void) {
  pthread_attr_t a;
  pthread_attr_init(&a);
  CHECK_INT(pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED), 0);
  CHECK_INT(pthread_attr_setstacksize(&a, 1 << 20), 0);
  int before = mapping_count();
  const int n = 1000;
  for (int i = 0; i < n; i++) {
    pthread_t t;
    /* Keeps the result of the last attempt, so an EAGAIN that outlasts all the retries still fails
       the check below. */
    int r;
    /* a container's task limit can refuse a burst for a moment */
    for (int tries = 0; (r = pthread_create(&t, &a, detached_worker, 0)) == EAGAIN && tries < 1000; tries++)
      usleep(1000);
    CHECK_INT(r, 0);
  }
  while (__atomic_load_n(&detached_done, __ATOMIC_SEQ_CST) < n) thrd_yield();
  /* The last ones may still be unmapping themselves. */
  int after = 0;
  /* Polls for up to 3000 * 10 ms = 30 s. Four mappings more than before are tolerated, while a
     thousand stacks left behind would be far above that. */
  for (int tries = 0; tries < 3000; tries++) {
    after = mapping_count();
    if (after <= before + 4) break;
    usleep(10000);
  }
  if (after > before + 4) {
    CHECK_NOTE("mappings before/after: ");
    CHECK_NOTE_NUM(before); CHECK_NOTE(" "); CHECK_NOTE_NUM(after); CHECK_NOTE("\n");
    CHECK(!"detached threads left their memory behind");
  }
  pthread_attr_destroy(&a);
}

/* The flag belongs to the caller and must outlive the thread, so callers that pass a local
   variable join before they return. */
static void *spin_until(void *arg) {
  while (!__atomic_load_n((volatile int *)arg, __ATOMIC_SEQ_CST)) thrd_yield();
  return (void *)42;
}

static void join_forms(void) {
  volatile int go = 0;
  pthread_t t;
  CHECK_INT(pthread_create(&t, 0, spin_until, (void *)&go), 0);
  /* go is still 0, so the thread is certain to be running and the attempt must report it as busy
     without waiting. */
  CHECK_INT(pthread_tryjoin_np(t, 0), EBUSY);
  struct timespec past = {0, 0};
  CHECK_INT(pthread_timedjoin_np(t, 0, &past), ETIMEDOUT);
  struct timespec bad = {0, 1000000000};
  CHECK_INT(pthread_timedjoin_np(t, 0, &bad), EINVAL);
  struct timespec soon;
  clock_gettime(CLOCK_REALTIME, &soon);
  /* The deadline is an absolute CLOCK_REALTIME time 20 ms ahead. The carry keeps tv_nsec valid:
     990,000,000 + 20,000,000 becomes 10,000,000 and one second more. */
  soon.tv_nsec += 20000000;
  if (soon.tv_nsec >= 1000000000) { soon.tv_sec++; soon.tv_nsec -= 1000000000; }
  CHECK_INT(pthread_timedjoin_np(t, 0, &soon), ETIMEDOUT);
  /* Still joinable after the failed attempts. */
  go = 1;
  void *r = 0;
  CHECK_INT(pthread_join(t, &r), 0);
  CHECK_INT((intptr_t)r, 42);

  /* Detaching a thread that has already returned frees it. */
  CHECK_INT(pthread_create(&t, 0, echo, 0), 0);
  /* Lets echo return first, so that the detach meets a thread that has already ended. t must not
     be used after the detach. */
  usleep(20000);
  CHECK_INT(pthread_detach(t), 0);

  CHECK_INT(pthread_join(pthread_self(), 0), EDEADLK);
  CHECK(pthread_equal(pthread_self(), pthread_self()));
  CHECK_INT(pthread_create(&t, 0, echo, 0), 0);
  /* t stays a valid id until it is joined, even if echo has already returned. */
  CHECK(!pthread_equal(t, pthread_self()));
  pthread_join(t, 0);
}

/* Two sizes for two cases: this one has room for the TLS block as well, while tiny_stack is small
   enough that TLS is placed elsewhere. */
static char own_stack[65536] __attribute__((aligned(16)));
static char tiny_stack[8192] __attribute__((aligned(16)));

static void *where_am_i(void *arg) {
  (void)arg;
  char local;
  pthread_attr_t a;
  void *lo; size_t size;
  pthread_getattr_np(pthread_self(), &a);
  pthread_attr_getstack(&a, &lo, &size);
  /* Static, because the caller reads it after this thread and its stack are finished. The slots
     hold the address of a local, the address of a TLS variable and the two ends of the reported
     stack. Only one such thread runs at a time. */
  static uintptr_t out[4];
  out[0] = (uintptr_t)&local;
  out[1] = (uintptr_t)&tls_counter;
  out[2] = (uintptr_t)lo;
  out[3] = (uintptr_t)lo + size;
  /* The TLS contents must be right wherever the block was placed. A result of 0 tells the caller
     that they were not. */
  if (tls_counter != 5) return 0;
  return out;
}

static void caller_supplied_stacks(void) {
  pthread_attr_t a;
  pthread_attr_init(&a);
  CHECK_INT(pthread_attr_setstack(&a, own_stack, sizeof own_stack), 0);
  void *got; size_t size;
  CHECK_INT(pthread_attr_getstack(&a, &got, &size), 0);
  CHECK(got == own_stack);
  CHECK_INT(size, sizeof own_stack);
  pthread_t t;
  uintptr_t *r = 0;
  CHECK_INT(pthread_create(&t, &a, where_am_i, 0), 0);
  CHECK_INT(pthread_join(t, (void **)&r), 0);
  uintptr_t lo = (uintptr_t)own_stack, hi = lo + sizeof own_stack;
  CHECK(r != 0);
  if (r) {
    CHECK(r[0] > lo && r[0] < hi);
    /* TLS (and the descriptor) carved from the top of the given stack. */
    CHECK(r[1] > lo && r[1] < hi);
    /* The stack grows down from below the carved-off part, so TLS lies above the thread's locals. */
    CHECK(r[1] > r[0]);
    /* The reported range may be smaller than the array, because its top is in use, but it must not
       reach outside it. */
    CHECK(r[3] <= hi && r[2] >= lo);
  }
  /* A small stack keeps all of itself; TLS goes to a separate mapping. */
  CHECK_INT(pthread_attr_setstack(&a, tiny_stack, sizeof tiny_stack), 0);
  r = 0;
  CHECK_INT(pthread_create(&t, &a, where_am_i, 0), 0);
  CHECK_INT(pthread_join(t, (void **)&r), 0);
  lo = (uintptr_t)tiny_stack; hi = lo + sizeof tiny_stack;
  CHECK(r != 0);
  if (r) {
    CHECK(r[0] > lo && r[0] < hi);
    CHECK(r[1] < lo || r[1] >= hi);
    /* The reported end is exactly the end of the array, which shows that nothing was taken from
       its top. */
    CHECK_HEX(r[3], hi);
  }
  pthread_attr_destroy(&a);
}

static void attributes(void) {
  pthread_attr_t a;
  size_t n;
  int v;
  CHECK_INT(pthread_attr_init(&a), 0);
  CHECK_INT(pthread_attr_getstacksize(&a, &n), 0);
  CHECK(n >= 65536);
  /* 2048 bytes is the smallest size accepted: 2047 is refused here and 2048 is taken below. */
  CHECK_INT(pthread_attr_setstacksize(&a, 2047), EINVAL);
  CHECK_INT(pthread_attr_setstacksize(&a, 0), EINVAL);
  CHECK_INT(pthread_attr_setstacksize(&a, (size_t)-1), EINVAL);
  CHECK_INT(pthread_attr_setstacksize(&a, 2048), 0);
  CHECK_INT(pthread_attr_setstack(&a, own_stack, 100), EINVAL);
  CHECK_INT(pthread_attr_setguardsize(&a, (size_t)1 << 61), EINVAL);
  /* This guard size of 0 and the 2048 bytes set above stay in the attribute and are what the
     minimal thread below runs with. */
  CHECK_INT(pthread_attr_setguardsize(&a, 0), 0);
  CHECK_INT(pthread_attr_setdetachstate(&a, 2), EINVAL);
  CHECK_INT(pthread_attr_setinheritsched(&a, 2), EINVAL);
  CHECK_INT(pthread_attr_setscope(&a, PTHREAD_SCOPE_PROCESS), ENOTSUP);
  CHECK_INT(pthread_attr_setscope(&a, 7), EINVAL);
  CHECK_INT(pthread_attr_setscope(&a, PTHREAD_SCOPE_SYSTEM), 0);
  CHECK_INT(pthread_attr_getscope(&a, &v), 0);
  CHECK_INT(v, PTHREAD_SCOPE_SYSTEM);
  void *p;
  /* The only pthread_attr_setstack call on this attribute was refused, so there is no stack
     address to return. */
  CHECK_INT(pthread_attr_getstack(&a, &p, &n), EINVAL);
  /* A thread on the minimal stack with no guard still runs. */
  pthread_t t;
  void *r = 0;
  CHECK_INT(pthread_create(&t, &a, echo, (void *)7), 0);
  CHECK_INT(pthread_join(t, &r), 0);
  CHECK_INT((intptr_t)r, 7);

  /* A stack that cannot be mapped: EAGAIN, and creation still works later. */
  CHECK_INT(pthread_attr_setstacksize(&a, (size_t)1 << 61), 0);
  CHECK_INT(pthread_create(&t, &a, echo, 0), EAGAIN);
  /* A scheduling policy the kernel refuses: the error, no thread runs. */
  pthread_attr_destroy(&a);
  pthread_attr_init(&a);
  struct sched_param sp = {0};
  CHECK_INT(pthread_attr_setinheritsched(&a, PTHREAD_EXPLICIT_SCHED), 0);
  /* The attribute stores this number without complaint. It is refused only when pthread_create
     tries to apply it. */
  CHECK_INT(pthread_attr_setschedpolicy(&a, 12345), 0);
  CHECK_INT(pthread_attr_setschedparam(&a, &sp), 0);
  /* Never set, so a thread started against expectation would keep spinning on it. Being static, it
     would still be valid after this function returns. */
  static volatile int ran;
  CHECK_INT(pthread_create(&t, &a, spin_until, (void *)&ran), EINVAL);
  /* Explicit scheduling that the kernel accepts. */
  CHECK_INT(pthread_attr_setschedpolicy(&a, SCHED_OTHER), 0);
  CHECK_INT(pthread_create(&t, &a, echo, (void *)9), 0);
  CHECK_INT(pthread_join(t, &r), 0);
  CHECK_INT((intptr_t)r, 9);
  pthread_attr_destroy(&a);

  /* Process defaults only grow, within their caps. */
  pthread_attr_init(&a);
  CHECK_INT(pthread_attr_setstacksize(&a, 16 << 20), 0);
  CHECK_INT(pthread_setattr_default_np(&a), 0);
  CHECK_INT(pthread_getattr_default_np(&a), 0);
  pthread_attr_getstacksize(&a, &n);
  /* 16 MiB was asked for and the cap made it 8 MiB. */
  CHECK_INT(n, 8 << 20);
  CHECK_INT(pthread_attr_setstacksize(&a, 65536), 0);
  CHECK_INT(pthread_setattr_default_np(&a), 0);
  /* A fresh attribute picks up the process defaults, so n shows the default and not the 65536 just
     set. That smaller request has left the default at 8 MiB. */
  pthread_attr_init(&a);
  pthread_attr_getstacksize(&a, &n);
  CHECK_INT(n, 8 << 20);
  CHECK_INT(pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED), 0);
  CHECK_INT(pthread_setattr_default_np(&a), EINVAL);

  /* pthread_getattr_np of a created thread and of the initial one. */
  pthread_attr_init(&a);
  pthread_attr_setstacksize(&a, 300000);
  volatile int go = 0;
  CHECK_INT(pthread_create(&t, &a, spin_until, (void *)&go), 0);
  pthread_attr_t got;
  CHECK_INT(pthread_getattr_np(t, &got), 0);
  pthread_attr_getstack(&got, &p, &n);
  /* A lower bound only, as the size actually used may be larger than the 300000 bytes requested. */
  CHECK(n >= 300000);
  pthread_attr_getguardsize(&got, &n);
  /* The attribute was given no guard size of its own, so this is the default. */
  CHECK_INT(n, 8192);
  pthread_attr_getdetachstate(&got, &v);
  CHECK_INT(v, PTHREAD_CREATE_JOINABLE);
  go = 1;
  pthread_join(t, 0);
  CHECK_INT(pthread_getattr_np(pthread_self(), &got), 0);
  pthread_attr_getstack(&got, &p, &n);
  char here;
  /* The size of the initial stack is not known in advance, so the check is that the reported range
     contains a local variable. */
  CHECK((uintptr_t)&here > (uintptr_t)p && (uintptr_t)&here < (uintptr_t)p + n);
  CHECK_INT(pthread_getconcurrency(), 0);
  CHECK_INT(pthread_setconcurrency(-1), EINVAL);
  CHECK_INT(pthread_setconcurrency(0), 0);
}

static int iso_minus_one(void *arg) { (void)arg; return -1; }
static int iso_exit(void *arg) { thrd_exit((int)(intptr_t)arg); }

static void iso_threads(void) {
  thrd_t t;
  int r = 0;
  CHECK_INT(thrd_create(&t, iso_minus_one, 0), thrd_success);
  CHECK_INT(thrd_join(t, &r), thrd_success);
  CHECK_INT(r, -1);
  void *p = 0;
  CHECK_INT(thrd_create(&t, iso_minus_one, 0), thrd_success);
  CHECK_INT(pthread_join(t, &p), 0);
  /* A thread made by thrd_create can be joined through pthread_join. Its int result arrives
     widened with its sign, so -1 becomes a pointer with all bits set. */
  CHECK(p == (void *)-1);
  CHECK_INT(thrd_create(&t, iso_exit, (void *)77), thrd_success);
  CHECK_INT(thrd_join(t, &r), thrd_success);
  CHECK_INT(r, 77);
  CHECK(thrd_equal(thrd_current(), thrd_current()));
  struct timespec ts = {0, 1000000};
  CHECK_INT(thrd_sleep(&ts, 0), 0);
  thrd_yield();
}

/* Stays alive until the flag is set, so that its name can be changed and read from outside. */
static void *named(void *arg) {
  while (!__atomic_load_n((volatile int *)arg, __ATOMIC_SEQ_CST)) usleep(1000);
  return 0;
}

static void names(void) {
  char buf[32];
  CHECK_INT(pthread_setname_np(pthread_self(), "main-thread"), 0);
  CHECK_INT(pthread_getname_np(pthread_self(), buf, sizeof buf), 0);
  CHECK_STR(buf, "main-thread");
  /* Linux thread names hold 15 characters and a terminator. A 15-byte buffer is refused even
     though the 11 characters of this name would fit, and the 16-character name below is one too
     long. */
  CHECK_INT(pthread_getname_np(pthread_self(), buf, 15), ERANGE);
  CHECK_INT(pthread_setname_np(pthread_self(), "0123456789abcdef"), ERANGE);
  volatile int stop = 0;
  pthread_t t;
  CHECK_INT(pthread_create(&t, 0, named, (void *)&stop), 0);
  CHECK_INT(pthread_setname_np(t, "worker-7"), 0);
  CHECK_INT(pthread_getname_np(t, buf, 16), 0);
  CHECK_STR(buf, "worker-7");
  /* The longest name possible: 15 characters and the terminator fill the 16 bytes exactly. */
  CHECK_INT(pthread_setname_np(t, "0123456789abcde"), 0);
  CHECK_INT(pthread_getname_np(t, buf, 16), 0);
  CHECK_STR(buf, "0123456789abcde");
  /* An empty name: nothing is written outside the buffer. */
  char guarded[20];
  for (int i = 0; i < 20; i++) guarded[i] = 'x';
  CHECK_INT(pthread_setname_np(t, ""), 0);
  /* The call is given bytes 2 to 17 only, so the markers around them must survive. */
  CHECK_INT(pthread_getname_np(t, guarded + 2, 16), 0);
  CHECK_STR(guarded + 2, "");
  CHECK_INT(guarded[0], 'x');
  CHECK_INT(guarded[1], 'x');
  CHECK_INT(guarded[19], 'x');
  stop = 1;
  pthread_join(t, 0);
}

static void *wait_for_signal(void *arg) {
  (void)arg;
  pause();
  return 0;
}
/* Does nothing, but having a handler makes pause return, where the default action of SIGUSR1 would
   end the process. */
static void on_usr1(int s) { (void)s; }

static void signals_and_clocks(void) {
  struct sigaction sa = {0};
  sa.sa_handler = on_usr1;
  sigaction(SIGUSR1, &sa, 0);
  pthread_t t;
  CHECK_INT(pthread_create(&t, 0, wait_for_signal, 0), 0);
  usleep(10000);
  /* Signal 0 delivers nothing and only tests whether the thread can be signalled. */
  CHECK_INT(pthread_kill(t, 0), 0);
  clockid_t clk;
  CHECK_INT(pthread_getcpuclockid(t, &clk), 0);
  struct timespec ts;
  CHECK_INT(clock_gettime(clk, &ts), 0);
  int policy;
  struct sched_param sp;
  CHECK_INT(pthread_getschedparam(t, &policy, &sp), 0);
  CHECK_INT(policy, SCHED_OTHER);
  CHECK_INT(pthread_setschedprio(t, 0), 0);
  CHECK_INT(pthread_kill(t, 999), EINVAL);
  /* The thread may reach pause() only after a signal: repeat until it ends. */
  CHECK_INT(pthread_kill(t, SIGUSR1), 0);
  for (;;) {
    struct timespec soon;
    clock_gettime(CLOCK_REALTIME, &soon);
    soon.tv_nsec += 20000000;
    if (soon.tv_nsec >= 1000000000) { soon.tv_sec++; soon.tv_nsec -= 1000000000; }
    /* Only a successful join leaves the loop, and t must not be used afterwards. Each time-out
       sends the signal again. */
    if (pthread_timedjoin_np(t, 0, &soon) == 0) break;
    pthread_kill(t, SIGUSR1);
  }
  CHECK_INT(pthread_getcpuclockid(pthread_self(), &clk), 0);
  CHECK_INT(clock_gettime(clk, &ts), 0);
}

static void *ended(void *arg) { (void)arg; return 0; }

/* Ended but not joined: signals succeed without delivery, scheduling fails. */
static void ended_not_joined(void) {
  pthread_t t;
  CHECK_INT(pthread_create(&t, 0, ended, 0), 0);
  /* The values are of no interest here: the return code of pthread_getschedparam is what shows
     that the thread has ended. */
  int policy;
  struct sched_param sp;
  /* Wait (without a fixed sleep, which a loaded machine can outlast) until
   * the thread is seen to have ended. */
  for (int i = 0; i < 5000 && pthread_getschedparam(t, &policy, &sp) == 0; i++) usleep(1000);
  CHECK_INT(pthread_kill(t, SIGUSR1), 0);
  /* The signal number is checked even though the thread has ended and nothing could be delivered. */
  CHECK_INT(pthread_kill(t, 65), EINVAL);
  CHECK_INT(pthread_getschedparam(t, &policy, &sp), ESRCH);
  CHECK_INT(pthread_setschedprio(t, 0), ESRCH);
  CHECK_INT(pthread_join(t, 0), 0);
}

/* Joining a detached thread is a contract violation: the process stops. */
static void join_of_detached_stops(void) {
  /* Done in a child process, so that the stop does not take the test itself down. */
  long pid = syscall(SYS_fork);
  if (pid == 0) {
    /* Never set, so the detached thread is still running when the join is tried. */
    static volatile int never;
    pthread_attr_t a;
    pthread_attr_init(&a);
    pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED);
    pthread_t t;
    pthread_create(&t, &a, spin_until, (void *)&never);
    pthread_join(t, 0);
    /* Reached only if the join returned. The child then exits normally and the parent's check
       fails. */
    syscall(SYS_exit_group, 0);
  }
  int status = 0;
  syscall(SYS_wait4, pid, &status, 0, 0);
  /* The low seven bits of a wait status hold the terminating signal and are 0 after a normal exit. */
  CHECK((status & 0x7f) != 0);  /* ended by a signal */
}

int main(void) {
  join_of_detached_stops();
  sequence_and_many_alive();
  join_forms();
  detached_threads_free_their_stacks();
  caller_supplied_stacks();
  attributes();
  iso_threads();
  names();
  signals_and_clocks();
  ended_not_joined();
  return check_finish();
}
