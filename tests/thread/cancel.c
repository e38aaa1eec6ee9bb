/* Cancellation: deferred at blocking calls, asynchronous, the disabled and
 * masked states, cleanup handlers, and pthread_exit of the last thread. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdint.h>
#include <stdlib.h>
#include <threads.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>
#include "check.h"

/* Tests cancellation by starting helper threads, sending them a cancel request and judging the
   outcome from the join result and from static variables the helpers filled in. Helpers that block
   or spin publish started, which the main thread clears before creating them and polls in
   wait_started. The readers share one pipe that stays empty except when a scenario writes a byte
   to release a read, so scenarios run one after another and must leave no byte behind. The exit of
   a last thread is observed from outside, in a forked child whose letters and exit status the
   parent collects. */
static int pipe_fds[2];
static sem_t never_posted;
static volatile int started;
static char trail[16];
static volatile int trail_n;

/* Claims the next slot of trail atomically, so the order of the letters is the order in which the
   handlers ran. */
static void note(void *arg) { trail[__atomic_fetch_add(&trail_n, 1, __ATOMIC_SEQ_CST)] = *(char *)arg; }

static void wait_started(void) {
  while (!__atomic_load_n(&started, __ATOMIC_SEQ_CST)) thrd_yield();
  /* Give the thread time to block in its call. */
  struct timespec d = {0, 20000000};
  nanosleep(&d, 0);
}

/* The values index names in cancel_blocked_calls and bound its loop, so both lists must keep the
   same order and in_join must stay last. */
enum blocker { in_read, in_sleep, in_sem_wait, in_nanosleep, in_join };
static pthread_t join_target;

static void *blocked(void *arg) {
  static char a = 'a', b = 'b';
  /* Handlers run in the reverse order of pushing, so a cancelled thread leaves 'b' and then 'a' in
     trail. */
  pthread_cleanup_push(note, &a);
  pthread_cleanup_push(note, &b);
  __atomic_store_n(&started, 1, __ATOMIC_SEQ_CST);
  char c;
  struct timespec long_time = {100, 0};
  switch ((enum blocker)(intptr_t)arg) {
    case in_read: read(pipe_fds[0], &c, 1); break;
    case in_sleep: sleep(100); break;
    case in_sem_wait: sem_wait(&never_posted); break;
    case in_nanosleep: nanosleep(&long_time, 0); break;
    case in_join: pthread_join(join_target, 0); break;
  }
  /* An argument of 0 removes the handler without running it, so a call that returns normally
     leaves trail_n at 0. */
  pthread_cleanup_pop(0);
  pthread_cleanup_pop(0);
  return (void *)1;
}

static void *forever(void *arg) {
  (void)arg;
  for (;;) pause();
}

static void cancel_blocked_calls(void) {
  static const char *names[] = {"read", "sleep", "sem_wait", "nanosleep", "pthread_join"};
  pthread_t victim;
  /* This thread never returns by itself, so the pthread_join case stays blocked until it is
     cancelled. */
  pthread_create(&join_target, 0, forever, 0);
  for (int kind = in_read; kind <= in_join; kind++) {
    started = 0;
    trail_n = 0;
    pthread_t t;
    CHECK_INT(pthread_create(&t, 0, blocked, (void *)(intptr_t)kind), 0);
    wait_started();
    CHECK_INT(pthread_cancel(t), 0);
    void *r = 0;
    CHECK_INT(pthread_join(t, &r), 0);
    if (r != PTHREAD_CANCELED || trail_n != 2 || trail[0] != 'b' || trail[1] != 'a') {
      CHECK_NOTE("cancellation in ");
      CHECK_NOTE(names[kind]);
      CHECK_NOTE("\n");
      CHECK(r == PTHREAD_CANCELED);
      CHECK_INT(trail_n, 2);
    }
  }
  /* The cancelled pthread_join did not reap join_target, so it is still joinable and is ended
     here. */
  victim = join_target;
  pthread_cancel(victim);
  pthread_join(victim, 0);
}

/* A request made before the thread reaches its first cancellation point. */
static volatile int gate;
/* thrd_yield is not a cancellation point, so the request stays pending through the loop and takes
   effect at read. */
static void *late_reader(void *arg) {
  (void)arg;
  while (!__atomic_load_n(&gate, __ATOMIC_SEQ_CST)) thrd_yield();
  char c;
  read(pipe_fds[0], &c, 1);
  return 0;
}

static void cancel_before_the_call(void) {
  pthread_t t;
  gate = 0;
  CHECK_INT(pthread_create(&t, 0, late_reader, 0), 0);
  CHECK_INT(pthread_cancel(t), 0);
  /* Opened only after pthread_cancel has returned, so the request is certain to be pending when
     read is entered. The pipe is empty: a missed request would leave the join hanging. */
  gate = 1;
  void *r;
  CHECK_INT(pthread_join(t, &r), 0);
  CHECK(r == PTHREAD_CANCELED);
}

/* Written by the masked helper and read by the main thread only after pthread_join, which orders
   the accesses. */
static volatile int masked_result, masked_errno, state_after, second_read, close_result, state_after_close;
static void *masked(void *arg) {
  (void)arg;
  int old;
  pthread_setcancelstate(PTHREAD_CANCEL_MASKED, &old);
  __atomic_store_n(&started, 1, __ATOMIC_SEQ_CST);
  char c;
  masked_result = (int)read(pipe_fds[0], &c, 1);
  masked_errno = errno;
  /* old receives the state that the failed read left behind: reporting ECANCELED has turned masked
     into disabled. */
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old);
  state_after = old;
  /* Disabled now: the pending request no longer interrupts anything. */
  second_read = (int)read(pipe_fds[0], &c, 1);
  /* close is never a cancellation point in the masked state. */
  pthread_setcancelstate(PTHREAD_CANCEL_MASKED, 0);
  int fds[2];
  pipe(fds);
  close(fds[1]);
  /* The request is still pending here. A result of 0, with the state still masked afterwards,
     shows that close did not react to it. */
  close_result = close(fds[0]);
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &old);
  state_after_close = old;
  pthread_testcancel();
  return 0;
}

static void masked_state(void) {
  started = 0;
  pthread_t t;
  CHECK_INT(pthread_create(&t, 0, masked, 0), 0);
  wait_started();
  CHECK_INT(pthread_cancel(t), 0);
  /* Gives the first read time to fail before the byte arrives. The byte is for the second read,
     which ignores the request and would otherwise block. */
  usleep(20000);
  CHECK_INT(write(pipe_fds[1], "x", 1), 1);
  void *r;
  CHECK_INT(pthread_join(t, &r), 0);
  CHECK(r == PTHREAD_CANCELED);
  CHECK_INT(masked_result, -1);
  CHECK_INT(masked_errno, ECANCELED);
  CHECK_INT(state_after, PTHREAD_CANCEL_DISABLE);
  CHECK_INT(second_read, 1);
  CHECK_INT(close_result, 0);
  CHECK_INT(state_after_close, PTHREAD_CANCEL_MASKED);
}

static volatile int disabled_read;
static void *disabled(void *arg) {
  (void)arg;
  /* Set before started is published, so the request cannot arrive while cancellation is still
     enabled. */
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, 0);
  __atomic_store_n(&started, 1, __ATOMIC_SEQ_CST);
  char c;
  disabled_read = (int)read(pipe_fds[0], &c, 1);
  pthread_testcancel();  /* still disabled: nothing */
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, 0);
  pthread_testcancel();
  return 0;
}

static void disabled_state(void) {
  started = 0;
  pthread_t t;
  CHECK_INT(pthread_create(&t, 0, disabled, 0), 0);
  wait_started();
  CHECK_INT(pthread_cancel(t), 0);
  /* Leaves the request pending on the blocked read for a while, so that a result of 1 shows the
     read was not interrupted. */
  usleep(20000);
  write(pipe_fds[1], "y", 1);
  void *r;
  CHECK_INT(pthread_join(t, &r), 0);
  CHECK(r == PTHREAD_CANCELED);
  CHECK_INT(disabled_read, 1);
}

static volatile unsigned long spins;
/* The loop has no cancellation point, so only the asynchronous type lets the request end this
   thread. */
static void *busy(void *arg) {
  (void)arg;
  pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, 0);
  __atomic_store_n(&started, 1, __ATOMIC_SEQ_CST);
  for (;;) spins++;
  return 0;
}

static void *self_cancel(void *arg) {
  (void)arg;
  /* The early returns give 0 instead of PTHREAD_CANCELED, so a failed step shows in the caller's
     join result. */
  if (pthread_cancel(pthread_self()) != 0) return 0;
  int old;
  /* Deferred: the request waits for a cancellation point. */
  pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &old);
  if (old != PTHREAD_CANCEL_DEFERRED) return 0;
  pthread_testcancel();
  return 0;
}

static void *self_cancel_async(void *arg) {
  (void)arg;
  pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, 0);
  pthread_cancel(pthread_self());
  return 0;
}

static void asynchronous_and_self(void) {
  started = 0;
  pthread_t t;
  void *r;
  CHECK_INT(pthread_create(&t, 0, busy, 0), 0);
  wait_started();
  CHECK_INT(pthread_cancel(t), 0);
  CHECK_INT(pthread_join(t, &r), 0);
  CHECK(r == PTHREAD_CANCELED);
  CHECK_INT(pthread_create(&t, 0, self_cancel, 0), 0);
  CHECK_INT(pthread_join(t, &r), 0);
  CHECK(r == PTHREAD_CANCELED);
  CHECK_INT(pthread_create(&t, 0, self_cancel_async, 0), 0);
  CHECK_INT(pthread_join(t, &r), 0);
  CHECK(r == PTHREAD_CANCELED);
  CHECK_INT(pthread_setcancelstate(3, 0), EINVAL);
  CHECK_INT(pthread_setcanceltype(2, 0), EINVAL);
}

/* pthread_exit in the only thread: cleanup, destructors, atexit, status 0. */
static int report_fd;
static void report(void *arg) { write(report_fd, arg, 1); }
static void report_exit(void) { write(report_fd, "e", 1); }

static void last_thread_exit(void) {
  int fds[2];
  pipe(fds);
  long pid = syscall(SYS_fork);
  if (pid == 0) {
    close(fds[0]);
    report_fd = fds[1];
    atexit(report_exit);
    pthread_key_t k;
    pthread_key_create(&k, report);
    pthread_setspecific(k, "d");
    /* Each stage writes one letter: this handler 'c', the key destructor 'd', the atexit function
       'e'. The parent therefore reads "cde". */
    pthread_cleanup_push(report, "c");
    pthread_exit(0);
    /* Not reached, but push and pop are macros that open and close one block, so the pair is
       needed to compile. */
    pthread_cleanup_pop(0);
  }
  /* While the parent kept its own write end open, its read loop would never see end of file. */
  close(fds[1]);
  /* At most 7 bytes are read into the 8 zeroed ones, so the string stays terminated. */
  char buf[8] = {0};
  int n = 0;
  long got;
  while (n < 7 && (got = read(fds[0], buf + n, 7 - n)) > 0) n += (int)got;
  close(fds[0]);
  int status = -1;
  syscall(SYS_wait4, pid, &status, 0, 0);
  CHECK_STR(buf, "cde");
  CHECK_INT(status, 0);
}

int main(void) {
  last_thread_exit();  /* first, while the process still has one thread */
  if (pipe(pipe_fds)) CHECK_SKIP("no pipe");
  sem_init(&never_posted, 0, 0);
  cancel_blocked_calls();
  cancel_before_the_call();
  masked_state();
  disabled_state();
  asynchronous_and_self();
  return check_finish();
}
