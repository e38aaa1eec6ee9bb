/* Condition variables: signal, broadcast one at a time, timed waits and
 * their errors, clocks, cancellation inside a wait, relock errors, and a
 * stress of mixed signal/broadcast/time-out/cancel. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <threads.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>
#include "check.h"

/* Tests condition variables in scenarios that main runs in turn, with helper threads waiting on
   predicates kept in static variables. Where a helper raises a counter under the same mutex its
   wait releases, seeing that counter with the mutex held proves the helper is already waiting;
   only then does the main thread signal or broadcast. Deadlines are absolute, so they are built
   from the current time of the clock the wait uses, while durations are measured on
   CLOCK_MONOTONIC. Several scenarios share the same mutex and condition variable, so each must
   join its threads before the next begins. */
static struct timespec in_ms(clockid_t clock, long ms) {
  struct timespec t;
  clock_gettime(clock, &t);
  t.tv_nsec += ms * 1000000;
  /* The carry keeps tv_nsec below one second, and the division must come before the remainder. For
     example, 990,000,000 + 20,000,000 ns gives one more second and 10,000,000 ns. */
  t.tv_sec += t.tv_nsec / 1000000000;
  t.tv_nsec %= 1000000000;
  return t;
}

static long elapsed_ms(const struct timespec *a) {
  struct timespec b;
  clock_gettime(CLOCK_MONOTONIC, &b);
  /* The nanosecond part may be negative and the sum is still right: from 1.990 s to 2.010 s it is
     1000 - 980 = 20. */
  return (b.tv_sec - a->tv_sec) * 1000 + (b.tv_nsec - a->tv_nsec) / 1000000;
}

static pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t c = PTHREAD_COND_INITIALIZER;
/* All guarded by m. woken is first the release flag, set to 1 by the main thread, and then also
   counts the waiters that got through. */
static int ready, woken, inside, overlap;

static void *broadcast_waiter(void *arg) {
  (void)arg;
  pthread_mutex_lock(&m);
  ready++;
  while (!woken) pthread_cond_wait(&c, &m);
  /* Each returns holding the mutex: never two inside at once. */
  if (inside++) overlap = 1;
  /* Keeping the mutex for a millisecond widens the window in which a second waiter, returning
     without it, would find inside already raised. */
  usleep(1000);
  inside--;
  woken++;
  pthread_mutex_unlock(&m);
  return 0;
}

static void broadcast_five(void) {
  pthread_t t[5];
  ready = woken = inside = overlap = 0;
  for (int i = 0; i < 5; i++) pthread_create(&t[i], 0, broadcast_waiter, 0);
  /* ready can reach 5 with m free only when all five waiters have released m inside their wait, so
     the broadcast below finds every one of them there. */
  for (;;) {
    pthread_mutex_lock(&m);
    int r = ready;
    pthread_mutex_unlock(&m);
    if (r == 5) break;
    usleep(1000);
  }
  pthread_mutex_lock(&m);
  woken = 1;
  pthread_cond_broadcast(&c);
  pthread_mutex_unlock(&m);
  for (int i = 0; i < 5; i++) pthread_join(t[i], 0);
  /* The 1 set before the broadcast plus one for each of the five waiters. */
  CHECK_INT(woken, 6);
  CHECK_INT(overlap, 0);
}

static void timed_and_errors(void) {
  pthread_mutex_t e = PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP;
  pthread_cond_t cv;
  memset(&cv, 0, sizeof cv);  /* zero-filled: private, CLOCK_REALTIME */
  /* Not holding an owner-tracking mutex: EPERM before anything changes. */
  CHECK_INT(pthread_cond_wait(&cv, &e), EPERM);
  pthread_mutex_lock(&e);
  /* Valid nanoseconds run from 0 to 999,999,999, so this is one above the range and the -1 below
     is one under it. */
  struct timespec bad = {0, 1000000000};
  CHECK_INT(pthread_cond_timedwait(&cv, &e, &bad), EINVAL);
  bad.tv_nsec = -1;
  CHECK_INT(pthread_cond_timedwait(&cv, &e, &bad), EINVAL);
  /* Still held: unlocking an error-checking mutex tells. */
  CHECK_INT(pthread_mutex_unlock(&e), 0);
  pthread_mutex_lock(&e);
  /* One second after the epoch, long past on CLOCK_REALTIME, so the wait times out without really
     sleeping. */
  struct timespec past = {1, 0};
  CHECK_INT(pthread_cond_timedwait(&cv, &e, &past), ETIMEDOUT);
  struct timespec soon = in_ms(CLOCK_REALTIME, 20);
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  CHECK_INT(pthread_cond_timedwait(&cv, &e, &soon), ETIMEDOUT);
  /* The 15 leaves slack under the 20 ms deadline, since the deadline and the measurement use
     different clocks. There is no upper limit, because a loaded machine may wake the thread late. */
  CHECK(elapsed_ms(&start) >= 15);
  CHECK_INT(pthread_mutex_unlock(&e), 0);

  /* A condition variable timed on CLOCK_MONOTONIC. */
  pthread_condattr_t a;
  clockid_t clk;
  int v;
  pthread_condattr_init(&a);
  CHECK_INT(pthread_condattr_setclock(&a, CLOCK_THREAD_CPUTIME_ID), EINVAL);
  CHECK_INT(pthread_condattr_setclock(&a, CLOCK_PROCESS_CPUTIME_ID), EINVAL);
  CHECK_INT(pthread_condattr_setclock(&a, -1), EINVAL);
  CHECK_INT(pthread_condattr_setclock(&a, CLOCK_MONOTONIC), 0);
  CHECK_INT(pthread_condattr_setpshared(&a, 2), EINVAL);
  pthread_condattr_getclock(&a, &clk);
  CHECK_INT(clk, CLOCK_MONOTONIC);
  pthread_condattr_getpshared(&a, &v);
  CHECK_INT(v, PTHREAD_PROCESS_PRIVATE);
  pthread_cond_t mono;
  pthread_cond_init(&mono, &a);
  pthread_mutex_lock(&m);
  soon = in_ms(CLOCK_MONOTONIC, 20);
  clock_gettime(CLOCK_MONOTONIC, &start);
  /* If this deadline were read on CLOCK_REALTIME it would be long past and the wait would return
     at once, which the lower bound on took rules out. */
  CHECK_INT(pthread_cond_timedwait(&mono, &m, &soon), ETIMEDOUT);
  long took = elapsed_ms(&start);
  CHECK(took >= 15);
  /* A realtime deadline read as a monotonic one is far in the future;
   * a monotonic one read as realtime is long past. */
  soon = in_ms(CLOCK_MONOTONIC, 0);
  CHECK_INT(pthread_cond_timedwait(&c, &m, &soon), ETIMEDOUT);
  pthread_mutex_unlock(&m);
  pthread_cond_destroy(&mono);

  /* Two different mutexes on one condition variable at once. */
  pthread_mutex_t other = PTHREAD_MUTEX_INITIALIZER;
  CHECK_INT(pthread_mutex_lock(&other), 0);
  pthread_t t;
  /* broadcast_waiter serves here as the one thread that ties c to m. The loop below ends only once
     it is inside its wait. */
  ready = woken = 0;
  pthread_create(&t, 0, broadcast_waiter, 0);
  for (;;) {
    pthread_mutex_lock(&m);
    int r = ready;
    pthread_mutex_unlock(&m);
    if (r) break;
    usleep(1000);
  }
  soon = in_ms(CLOCK_REALTIME, 10);
  /* c already has a waiter that uses m, so waiting with another mutex is refused. The short
     deadline keeps the test from hanging if it were accepted. */
  CHECK_INT(pthread_cond_timedwait(&c, &other, &soon), EINVAL);
  pthread_mutex_unlock(&other);
  pthread_mutex_lock(&m);
  woken = 1;
  pthread_cond_signal(&c);
  pthread_mutex_unlock(&m);
  pthread_join(t, 0);

  /* ISO C forms. */
  cnd_t ic;
  mtx_t im;
  CHECK_INT(cnd_init(&ic), thrd_success);
  mtx_init(&im, mtx_plain);
  mtx_lock(&im);
  /* cnd_timedwait takes an absolute TIME_UTC time, supplied here from CLOCK_REALTIME, and reports
     expiry as thrd_timedout instead of an errno value. */
  soon = in_ms(CLOCK_REALTIME, 5);
  CHECK_INT(cnd_timedwait(&ic, &im, &soon), thrd_timedout);
  CHECK_INT(cnd_signal(&ic), thrd_success);
  CHECK_INT(cnd_broadcast(&ic), thrd_success);
  mtx_unlock(&im);
  cnd_destroy(&ic);
}

/* Cancelled inside the wait: the cleanup handler runs with the mutex held. */
static pthread_mutex_t cm = PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP;
/* -1 means that the handler has not run, since an unlock returns 0 or a positive error number. */
static volatile int cleanup_unlock = -1, cancel_ready;
/* An error-checking mutex refuses an unlock by a thread that does not own it, so a result of 0
   proves that the cancelled wait took cm again before the handler ran. */
static void unlock_in_cleanup(void *arg) {
  (void)arg;
  cleanup_unlock = pthread_mutex_unlock(&cm);
}
static void *cancelled_waiter(void *arg) {
  (void)arg;
  pthread_mutex_lock(&cm);
  cancel_ready = 1;
  pthread_cleanup_push(unlock_in_cleanup, 0);
  /* There is no predicate to test: cancellation is the only way out of this loop. */
  for (;;) pthread_cond_wait(&c, &cm);
  pthread_cleanup_pop(0);
  return 0;
}

static volatile int masked_result, state_after;
static void *masked_waiter(void *arg) {
  (void)arg;
  pthread_setcancelstate(PTHREAD_CANCEL_MASKED, 0);
  pthread_mutex_lock(&cm);
  cancel_ready = 1;
  /* Nothing signals c in this scenario, so the pending request is what ends the wait. It comes
     back as an error with cm held, and the thread goes on. */
  masked_result = pthread_cond_wait(&c, &cm);
  int old;
  /* old is the state the wait left behind. As with a masked read, reporting the request has turned
     masked into disabled. */
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old);
  state_after = old;
  pthread_mutex_unlock(&cm);
  return 0;
}

static void cancellation(void) {
  pthread_t t;
  void *r;
  cancel_ready = 0;
  pthread_create(&t, 0, cancelled_waiter, 0);
  while (!cancel_ready) usleep(1000);
  /* cancel_ready is raised just before the wait begins, so the extra 10 ms lets the thread get to
     sleep in it. */
  usleep(10000);
  CHECK_INT(pthread_cancel(t), 0);
  CHECK_INT(pthread_join(t, &r), 0);
  CHECK(r == PTHREAD_CANCELED);
  CHECK_INT(cleanup_unlock, 0);

  cancel_ready = 0;
  pthread_create(&t, 0, masked_waiter, 0);
  while (!cancel_ready) usleep(1000);
  usleep(10000);
  pthread_cancel(t);
  pthread_join(t, 0);
  CHECK_INT(masked_result, ECANCELED);
  CHECK_INT(state_after, PTHREAD_CANCEL_DISABLE);
}

/* A signalled waiter whose mutex's owner died reports EOWNERDEAD, and
 * leaves its cancellation state as it found it. */
static pthread_mutex_t rm;
static pthread_cond_t rc = PTHREAD_COND_INITIALIZER;
static volatile int rwaiting, rflag, robust_result = -1, robust_state = -1;
static void *robust_waiter(void *arg) {
  (void)arg;
  pthread_mutex_lock(&rm);
  rwaiting = 1;
  while (!rflag) {
    robust_result = pthread_cond_wait(&rc, &rm);
    /* An error ends the loop whatever rflag says. With EOWNERDEAD the thread does hold rm, so it
       may repair and unlock it below. */
    if (robust_result) break;
  }
  int old;
  /* The call is made for old, the state that the failed wait left in place. */
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &old);
  robust_state = old;
  /* Unlocking a robust mutex after EOWNERDEAD without this step would make it permanently
     unusable. */
  if (robust_result == EOWNERDEAD) pthread_mutex_consistent(&rm);
  pthread_mutex_unlock(&rm);
  return 0;
}
/* The signalled waiter needs rm to return from its wait and cannot have it while this thread
   lives. When the thread ends, the robust mutex passes on with EOWNERDEAD. */
static void *signal_and_die(void *arg) {
  (void)arg;
  pthread_mutex_lock(&rm);
  rflag = 1;
  pthread_cond_signal(&rc);
  return 0;  /* ends holding the mutex */
}

static void relock_error(void) {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&rm, &a);
  pthread_t w, d;
  pthread_create(&w, 0, robust_waiter, 0);
  for (;;) {
    pthread_mutex_lock(&rm);
    int r = rwaiting;
    pthread_mutex_unlock(&rm);
    if (r) break;
    usleep(1000);
  }
  pthread_create(&d, 0, signal_and_die, 0);
  pthread_join(d, 0);
  pthread_join(w, 0);
  CHECK_INT(robust_result, EOWNERDEAD);
  CHECK_INT(robust_state, PTHREAD_CANCEL_ENABLE);
}

/* Stress: tokens handed from producers to consumers that wait with short
 * time-outs, while other waiters are cancelled in the middle of waits. */
enum { consumers = 12, producers = 3, per_producer = 4000 };
static pthread_mutex_t sm = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t sc = PTHREAD_COND_INITIALIZER;
/* All guarded by sm. While no thread holds sm, tokens plus taken equals the number of tokens
   produced so far. */
static long tokens, taken, produced_done;

static void *producer(void *arg) {
  long id = (long)arg;
  for (int i = 0; i < per_producer; i++) {
    pthread_mutex_lock(&sm);
    tokens++;
    /* One step in seven broadcasts, shifted by id so that the producers differ: id 0 at i = 0, 7,
       14 and id 1 at i = 6, 13, 20. */
    if ((i + id) % 7 == 0) pthread_cond_broadcast(&sc);
    else pthread_cond_signal(&sc);
    pthread_mutex_unlock(&sm);
    if (i % 64 == 0) thrd_yield();
  }
  pthread_mutex_lock(&sm);
  /* Each finished producer broadcasts, so that consumers sleeping without a time-out look at the
     end condition again. Without it the even ones could sleep forever. */
  produced_done++;
  pthread_cond_broadcast(&sc);
  pthread_mutex_unlock(&sm);
  return 0;
}

static void *consumer(void *arg) {
  long id = (long)arg;
  pthread_mutex_lock(&sm);
  for (;;) {
    /* Sleeps only while there is nothing to take and more may come. Leaving the loop with tokens
       at 0 therefore means that all producers are done. */
    while (!tokens && produced_done < producers) {
      if (id % 2) {
        /* Odd consumers use deadlines of 1 to 3 ms: id 1 gets 2, id 3 gets 1, id 5 gets 3. The
           result of the wait is ignored because the loop condition decides. */
        struct timespec soon = in_ms(CLOCK_REALTIME, 1 + id % 3);
        pthread_cond_timedwait(&sc, &sm, &soon);
      } else {
        pthread_cond_wait(&sc, &sm);
      }
    }
    if (!tokens) break;
    tokens--;
    taken++;
  }
  pthread_mutex_unlock(&sm);
  return 0;
}

/* A thread cancelled in its wait owns sm again, so without this unlock all other threads of the
   stress would block. */
static void cleanup_unlock_sm(void *arg) { (void)arg; pthread_mutex_unlock(&sm); }
/* May absorb signals that a consumer could have used. No token is lost that way, since consumers
   test the counter itself and the producers' last broadcasts wake the sleepers. */
static void *victim(void *arg) {
  (void)arg;
  pthread_mutex_lock(&sm);
  pthread_cleanup_push(cleanup_unlock_sm, 0);
  for (;;) {
    struct timespec soon = in_ms(CLOCK_REALTIME, 2);
    pthread_cond_timedwait(&sc, &sm, &soon);
  }
  pthread_cleanup_pop(0);
  return 0;
}

static void stress(void) {
  pthread_t p[producers], q[consumers];
  for (int i = 0; i < consumers; i++) pthread_create(&q[i], 0, consumer, (void *)(long)i);
  for (int i = 0; i < producers; i++) pthread_create(&p[i], 0, producer, (void *)(long)i);
  /* Waiters cancelled while signals are flying. */
  for (int i = 0; i < 20; i++) {
    pthread_t v;
    pthread_create(&v, 0, victim, 0);
    /* The same length as the victim's own deadline, so requests can land close to the moment its
       wait times out. */
    usleep(2000);
    pthread_cancel(v);
    void *r;
    pthread_join(v, &r);
    CHECK(r == PTHREAD_CANCELED);
  }
  for (int i = 0; i < producers; i++) pthread_join(p[i], 0);
  for (int i = 0; i < consumers; i++) pthread_join(q[i], 0);
  /* 3 * 4000 = 12,000 tokens, each taken once. A wake-up lost at the end would show as a hanging
     join instead. */
  CHECK_INT(taken, producers * per_producer);
  CHECK_INT(tokens, 0);
}

/* Timed-out waiters racing with signallers (leaving waiters inside a
 * group cut off by a signaller). */
static volatile int racing;
static void *racer(void *arg) {
  (void)arg;
  pthread_mutex_lock(&sm);
  while (__atomic_load_n(&racing, __ATOMIC_SEQ_CST)) {
    struct timespec soon = in_ms(CLOCK_REALTIME, 0);
    /* in_ms works in whole milliseconds, so the 50 microseconds are added by hand and need their
       own carry into seconds. */
    soon.tv_nsec += 50000;
    if (soon.tv_nsec >= 1000000000) { soon.tv_sec++; soon.tv_nsec -= 1000000000; }
    pthread_cond_timedwait(&sc, &sm, &soon);
  }
  pthread_mutex_unlock(&sm);
  return 0;
}
/* Signals without holding sm, so a signal can arrive at any stage of a waiter's entering, timing
   out or leaving. With id 0 it broadcasts at n = 0, 3, 6 and signals in between. */
static void *signaller(void *arg) {
  long id = (long)arg;
  unsigned n = 0;
  while (__atomic_load_n(&racing, __ATOMIC_SEQ_CST)) {
    if ((n++ + id) % 3) pthread_cond_signal(&sc);
    else pthread_cond_broadcast(&sc);
  }
  return 0;
}

/* There is nothing to compare at the end: the scenario passes when all threads can be joined. The
   racers notice that racing is 0 because each of their waits is short. */
static void leave_race(void) {
  pthread_t w[24], s[3];
  racing = 1;
  for (int i = 0; i < 24; i++) pthread_create(&w[i], 0, racer, 0);
  for (int i = 0; i < 3; i++) pthread_create(&s[i], 0, signaller, (void *)(long)i);
  usleep(500000);
  racing = 0;
  for (int i = 0; i < 3; i++) pthread_join(s[i], 0);
  for (int i = 0; i < 24; i++) pthread_join(w[i], 0);
}

/* Broadcast rounds whose waiters keep being interrupted by a signal while
 * they sleep, some of them after being handed on to the mutex: every
 * waiter of every round wakes. */
static pthread_mutex_t im = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t ic = PTHREAD_COND_INITIALIZER, idone = PTHREAD_COND_INITIALIZER;
/* Guarded by im. igen is the last round released and iarrived counts the waiters that have come
   for the next one. */
static int igen, iarrived;
static volatile int iover;
enum { iwaiters = 4, irounds = 500 };
/* Empty, but it has to be installed: the default action of SIGUSR1 would end the process instead
   of interrupting a sleep. */
static void on_usr1(int sig) { (void)sig; }
static void *interrupted_waiter(void *arg) {
  (void)arg;
  pthread_mutex_lock(&im);
  /* A waiter sleeps until igen reaches its own round g. The main thread moves on only after all
     four have arrived again, so no waiter can miss a round. */
  for (int g = 1; g <= irounds; g++) {
    if (++iarrived == iwaiters) pthread_cond_signal(&idone);
    while (igen < g) pthread_cond_wait(&ic, &im);
  }
  pthread_mutex_unlock(&im);
  return 0;
}
static void *interrupter(void *arg) {
  pthread_t *w = arg;
  for (unsigned i = 0; !iover; i++) {
    pthread_kill(w[i % iwaiters], SIGUSR1);
  }
  return 0;
}
static void interrupted_broadcasts(void) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_usr1;
  sigaction(SIGUSR1, &sa, 0);
  pthread_t w[iwaiters], k;
  for (int i = 0; i < iwaiters; i++) pthread_create(&w[i], 0, interrupted_waiter, 0);
  pthread_create(&k, 0, interrupter, w);
  pthread_mutex_lock(&im);
  for (int g = 1; g <= irounds; g++) {
    while (iarrived < iwaiters) pthread_cond_wait(&idone, &im);
    /* Reset before im is released, so arrivals for the next round count from zero. */
    iarrived = 0;
    igen = g;
    pthread_cond_broadcast(&ic);
  }
  pthread_mutex_unlock(&im);
  for (int i = 0; i < iwaiters; i++) pthread_join(w[i], 0);
  iover = 1;
  pthread_join(k, 0);
  CHECK_INT(igen, irounds);
}

/* Process-shared: a parent and a child take turns through shared memory. */
struct shared_block { pthread_mutex_t m; pthread_cond_t c; int turn; };
static void process_shared(void) {
  /* Mapped before the fork, so that both processes work on the same mutex, condition variable and
     turn instead of on private copies. */
  struct shared_block *b = (struct shared_block *)syscall(SYS_mmap, 0, 4096, 3, 0x21, -1, 0);
  pthread_mutexattr_t ma;
  pthread_condattr_t ca;
  pthread_mutexattr_init(&ma);
  pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED);
  pthread_condattr_init(&ca);
  pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED);
  int v;
  pthread_condattr_getpshared(&ca, &v);
  CHECK_INT(v, PTHREAD_PROCESS_SHARED);
  pthread_mutex_init(&b->m, &ma);
  pthread_cond_init(&b->c, &ca);
  enum { rounds = 500 };
  long pid = syscall(SYS_fork);
  /* The parent is 0 and moves at even turns, the child is 1 and moves at odd ones. */
  int me = pid == 0;
  for (int i = 0; i < rounds; i++) {
    pthread_mutex_lock(&b->m);
    while (b->turn % 2 != me) pthread_cond_wait(&b->c, &b->m);
    b->turn++;
    pthread_cond_broadcast(&b->c);
    pthread_mutex_unlock(&b->m);
  }
  /* The raw exit ends the child here, without atexit functions and without going on to the checks,
     which are the parent's. */
  if (me) syscall(SYS_exit_group, 0);
  int status = -1;
  syscall(SYS_wait4, pid, &status, 0, 0);
  CHECK_INT(status, 0);
  CHECK_INT(b->turn, 2 * rounds);
  CHECK_INT(pthread_cond_destroy(&b->c), 0);
}

int main(void) {
  broadcast_five();
  timed_and_errors();
  cancellation();
  relock_error();
  stress();
  leave_race();
  interrupted_broadcasts();
  process_shared();
  return check_finish();
}
