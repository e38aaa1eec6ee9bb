/* Mutexes: the contract of each kind, robust owner death, priority
 * inheritance under contention, timed locks, attributes, ISO C mutexes. */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <string.h>
#include <threads.h>
#include <time.h>
#include <unistd.h>
#include "check.h"

/* Drives mutexes through their return codes, their owner checks and real contention, with each
   mismatch recorded by the CHECK macros and summed up by check_finish. The kinds table feeds both
   the contract test and the contention test, and make_mutex turns a row into an initialized mutex.
   Calls that need a non-owner go through on_other_thread, whose helper thread ends straight after
   the call, so a lock it takes is left with a dead owner. The robust tests share one mutex and a
   few flags, which must be reset before each new pair of threads. */
static struct timespec in_ms(long ms) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  t.tv_nsec += ms * 1000000;
  /* The carry has to reach the seconds before the next line drops it: 998000000 ns plus 5 ms is
     1003000000, which becomes one more second and 3000000 ns. */
  t.tv_sec += t.tv_nsec / 1000000000;
  t.tv_nsec %= 1000000000;
  return t;
}

/* Builds a mutex from one row's settings. shared goes straight to setpshared, so 0 and 1 must
   match PTHREAD_PROCESS_PRIVATE and PTHREAD_PROCESS_SHARED. The attribute object can be destroyed
   at the end because an initialized mutex no longer depends on it. */
static void make_mutex(pthread_mutex_t *m, int type, int robust, int pi, int shared) {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, type);
  if (robust) CHECK_INT(pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST), 0);
  if (pi) CHECK_INT(pthread_mutexattr_setprotocol(&a, PTHREAD_PRIO_INHERIT), 0);
  pthread_mutexattr_setpshared(&a, shared);
  CHECK_INT(pthread_mutex_init(m, &a), 0);
  pthread_mutexattr_destroy(&a);
}

/* Runs one call on another thread and returns its result. */
static pthread_mutex_t *other_target;
/* Plain globals are enough here: they are written before pthread_create and the caller joins
   before it returns, so just one helper uses them at a time. */
static int (*other_op)(pthread_mutex_t *);
static void *other_thread(void *arg) {
  (void)arg;
  return (void *)(long)other_op(other_target);
}
/* The result travels back as the thread's return value. The helper has ended by the time this
   returns, so a successful trylock leaves the mutex locked by a thread that no longer exists. */
static int on_other_thread(int (*op)(pthread_mutex_t *), pthread_mutex_t *m) {
  other_target = m;
  other_op = op;
  pthread_t t;
  void *r;
  pthread_create(&t, 0, other_thread, 0);
  pthread_join(t, &r);
  return (int)(long)r;
}

/* robust, pi and shared are 0 or 1 flags; name is used just to label failures. */
struct kind { const char *name; int type, robust, pi, shared; };
static const struct kind kinds[] = {
  {"normal", PTHREAD_MUTEX_NORMAL, 0, 0, 0},
  {"recursive", PTHREAD_MUTEX_RECURSIVE, 0, 0, 0},
  {"errorcheck", PTHREAD_MUTEX_ERRORCHECK, 0, 0, 0},
  {"normal robust", PTHREAD_MUTEX_NORMAL, 1, 0, 0},
  {"recursive robust", PTHREAD_MUTEX_RECURSIVE, 1, 0, 0},
  {"errorcheck robust", PTHREAD_MUTEX_ERRORCHECK, 1, 0, 0},
  {"normal pi", PTHREAD_MUTEX_NORMAL, 0, 1, 0},
  {"recursive pi", PTHREAD_MUTEX_RECURSIVE, 0, 1, 0},
  {"errorcheck pi", PTHREAD_MUTEX_ERRORCHECK, 0, 1, 0},
  {"errorcheck robust pi", PTHREAD_MUTEX_ERRORCHECK, 1, 1, 0},
  {"normal shared", PTHREAD_MUTEX_NORMAL, 0, 0, 1},
  {"recursive shared", PTHREAD_MUTEX_RECURSIVE, 0, 0, 1},
  {"errorcheck robust shared", PTHREAD_MUTEX_ERRORCHECK, 1, 0, 1},
  {"recursive pi shared", PTHREAD_MUTEX_RECURSIVE, 0, 1, 1},
};

/* Takes each kind through the same sequence: lock, relock by the owner, interference from another
   thread, release, and then a lock whose owner ends. The steps build on each other, since each
   expects the lock count left by the one before. */
static void contracts(void) {
  for (unsigned i = 0; i < sizeof kinds / sizeof kinds[0]; i++) {
    const struct kind *k = &kinds[i];
    int before = check_failures;
    pthread_mutex_t m;
    make_mutex(&m, k->type, k->robust, k->pi, k->shared);
    /* A plain mutex keeps no check of who unlocks it, so the EPERM checks below are skipped for
       it. Robust and priority-inheriting normal mutexes do check their owner. */
    int plain = k->type == PTHREAD_MUTEX_NORMAL && !k->robust && !k->pi;
    CHECK_INT(pthread_mutex_lock(&m), 0);
    CHECK_INT(on_other_thread(pthread_mutex_trylock, &m), EBUSY);
    /* Relocking by the owner: a normal kind deadlocks (until the time
     * limit), a recursive one counts, an error-checking one refuses. */
    struct timespec soon = in_ms(5);
    int expect = k->type == PTHREAD_MUTEX_NORMAL ? ETIMEDOUT : k->type == PTHREAD_MUTEX_RECURSIVE ? 0 : EDEADLK;
    CHECK_INT(pthread_mutex_timedlock(&m, &soon), expect);
    /* Undoes the relock that a recursive mutex granted, so that each kind is held exactly once
       from here on. */
    if (expect == 0) CHECK_INT(pthread_mutex_unlock(&m), 0);
    if (k->type == PTHREAD_MUTEX_ERRORCHECK) {
      CHECK_INT(pthread_mutex_lock(&m), EDEADLK);
      /* An error-checking mutex reports EDEADLK from lock, but trylock gives its owner the same
         EBUSY as anyone else. */
      CHECK_INT(pthread_mutex_trylock(&m), EBUSY);
    }
    /* The count goes from 1 to 3 and back to 1, so the mutex must still look busy to another
       thread after the two unlocks. */
    if (k->type == PTHREAD_MUTEX_RECURSIVE) {
      CHECK_INT(pthread_mutex_lock(&m), 0);
      CHECK_INT(pthread_mutex_trylock(&m), 0);
      CHECK_INT(pthread_mutex_unlock(&m), 0);
      CHECK_INT(pthread_mutex_unlock(&m), 0);
      CHECK_INT(on_other_thread(pthread_mutex_trylock, &m), EBUSY);
    }
    CHECK_INT(pthread_mutex_destroy(&m), EBUSY);
    /* On a plain mutex this call would really release the lock and spoil the owner's unlock below. */
    if (!plain) CHECK_INT(on_other_thread(pthread_mutex_unlock, &m), EPERM);
    CHECK_INT(pthread_mutex_unlock(&m), 0);
    if (!plain) CHECK_INT(pthread_mutex_unlock(&m), EPERM);
    /* Free again: another thread takes and gives it. */
    CHECK_INT(on_other_thread(pthread_mutex_trylock, &m), 0);
    if (plain) CHECK_INT(pthread_mutex_unlock(&m), 0);  /* no ownership check */
    else if (k->robust) {
      /* Its owner ended holding it: a robust mutex reports that. */
      CHECK_INT(pthread_mutex_trylock(&m), EOWNERDEAD);
      /* Clears the owner-died state while this thread holds the lock; unlocking without it would
         make the mutex unusable for the checks that follow. */
      CHECK_INT(pthread_mutex_consistent(&m), 0);
      CHECK_INT(pthread_mutex_unlock(&m), 0);
    } else {
      /* Others stay locked for good. */
      CHECK_INT(pthread_mutex_trylock(&m), EBUSY);
    }
    /* Kinds that are neither plain nor robust are still locked by the ended thread, so they can be
       neither locked again nor destroyed here. */
    if (plain || k->robust) {
      /* Valid nanoseconds end at 999999999, so this deadline is malformed by one. */
      struct timespec bad = {0, 1000000000};
      CHECK_INT(pthread_mutex_timedlock(&m, &bad), 0);  /* free: no wait, no check */
      CHECK_INT(pthread_mutex_unlock(&m), 0);
      CHECK_INT(pthread_mutex_destroy(&m), 0);
    }
    /* Comparing with the count from the start of this pass names just the kinds that failed. */
    if (check_failures != before) { CHECK_NOTE("  in kind: "); CHECK_NOTE(k->name); CHECK_NOTE("\n"); }
  }

  /* A zero-filled object is a normal mutex. */
  pthread_mutex_t z;
  memset(&z, 0, sizeof z);
  CHECK_INT(pthread_mutex_lock(&z), 0);
  CHECK_INT(pthread_mutex_trylock(&z), EBUSY);
  struct timespec bad = {0, 1000000000}, past = {0, 0};
  /* Here the mutex is held, so the call would have to wait and the deadline is examined, unlike
     the free case above. */
  CHECK_INT(pthread_mutex_timedlock(&z, &bad), EINVAL);
  CHECK_INT(pthread_mutex_timedlock(&z, &past), ETIMEDOUT);
  CHECK_INT(pthread_mutex_unlock(&z), 0);
  pthread_mutex_t r = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
  CHECK_INT(pthread_mutex_lock(&r), 0);
  CHECK_INT(pthread_mutex_lock(&r), 0);
  CHECK_INT(pthread_mutex_unlock(&r), 0);
  CHECK_INT(pthread_mutex_unlock(&r), 0);
  CHECK_INT(pthread_mutex_unlock(&r), EPERM);
  pthread_mutex_t e = PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP;
  CHECK_INT(pthread_mutex_lock(&e), 0);
  CHECK_INT(pthread_mutex_lock(&e), EDEADLK);
  CHECK_INT(pthread_mutex_unlock(&e), 0);
  int ceiling;
  /* A priority ceiling belongs to the PTHREAD_PRIO_PROTECT protocol, which this mutex does not
     use. */
  CHECK_INT(pthread_mutex_getprioceiling(&e, &ceiling), EINVAL);
  CHECK_INT(pthread_mutex_setprioceiling(&e, 1, &ceiling), EINVAL);
}

/* Owner death of robust mutexes, and recovery or its refusal. */
static pthread_mutex_t robust_m;
static volatile int holding, may_die;
/* Ends without unlocking, which is what makes the owner dead. With a null arg it ends at once;
   otherwise it raises holding and keeps the lock until may_die is set, so that a waiter can queue
   up first. */
static void *die_holding(void *arg) {
  pthread_mutex_lock(&robust_m);
  holding = 1;
  if (arg) while (!may_die) usleep(1000);
  return 0;
}
/* -1 is no error number, so it shows that the waiter has not returned from its lock call. */
static volatile int waiter_result = -1;
static void *robust_waiter(void *arg) {
  (void)arg;
  waiter_result = pthread_mutex_lock(&robust_m);
  if (waiter_result == EOWNERDEAD) pthread_mutex_consistent(&robust_m);
  pthread_mutex_unlock(&robust_m);
  return 0;
}

/* Runs the whole sequence once without and once with priority inheritance. Each scenario must
   leave robust_m consistent and unlocked, because the next die_holding thread has to lock it
   normally. */
static void robust(void) {
  for (int pi = 0; pi < 2; pi++) {
    make_mutex(&robust_m, PTHREAD_MUTEX_NORMAL, 1, pi, 0);
    pthread_t t;
    pthread_create(&t, 0, die_holding, 0);
    pthread_join(t, 0);
    CHECK_INT(pthread_mutex_consistent(&robust_m), EINVAL);  /* no owner */
    CHECK_INT(pthread_mutex_lock(&robust_m), EOWNERDEAD);
    CHECK_INT(pthread_mutex_consistent(&robust_m), 0);
    /* The first call already cleared the state, so there is nothing left to make consistent. */
    CHECK_INT(pthread_mutex_consistent(&robust_m), EINVAL);
    CHECK_INT(pthread_mutex_unlock(&robust_m), 0);
    CHECK_INT(pthread_mutex_lock(&robust_m), 0);
    CHECK_INT(pthread_mutex_unlock(&robust_m), 0);

    /* A thread sleeping on the mutex when the owner dies is woken with
     * EOWNERDEAD. */
    holding = may_die = 0;
    waiter_result = -1;
    pthread_create(&t, 0, die_holding, (void *)1);
    while (!holding) usleep(1000);
    pthread_t w;
    pthread_create(&w, 0, robust_waiter, 0);
    /* Gives the waiter time to go to sleep inside the lock call; nothing signals that it has got
       there. */
    usleep(20000);
    may_die = 1;
    pthread_join(t, 0);
    pthread_join(w, 0);
    CHECK_INT(waiter_result, EOWNERDEAD);

    /* This time the owner is gone before the waiter starts, so EOWNERDEAD comes from the lock call
       itself and not from a wake-up. */
    pthread_create(&t, 0, die_holding, 0);
    pthread_join(t, 0);
    waiter_result = -1;
    pthread_create(&w, 0, robust_waiter, 0);
    pthread_join(w, 0);
    CHECK_INT(waiter_result, EOWNERDEAD);

    /* Unlocked without being made consistent: not recoverable, for good. */
    pthread_create(&t, 0, die_holding, 0);
    pthread_join(t, 0);
    CHECK_INT(pthread_mutex_lock(&robust_m), EOWNERDEAD);
    CHECK_INT(pthread_mutex_unlock(&robust_m), 0);
    CHECK_INT(pthread_mutex_lock(&robust_m), ENOTRECOVERABLE);
    CHECK_INT(pthread_mutex_trylock(&robust_m), ENOTRECOVERABLE);
    struct timespec soon = in_ms(5);
    CHECK_INT(pthread_mutex_timedlock(&robust_m, &soon), ENOTRECOVERABLE);
    /* An unrecoverable mutex can still be destroyed, which lets the next pass initialize the same
       object again. */
    CHECK_INT(pthread_mutex_destroy(&robust_m), 0);
    if (check_failures) { CHECK_NOTE(pi ? "  (robust pi)\n" : "  (robust)\n"); return; }
  }
}

/* Contention: the counter must come out exact. */
static pthread_mutex_t contended;
/* Deliberately not atomic: contended is its sole protection, so a failure of exclusion can show up
   as lost increments. */
static long counter;
static void *hammer(void *arg) {
  long n = (long)arg;
  for (long i = 0; i < n; i++) {
    pthread_mutex_lock(&contended);
    counter++;
    pthread_mutex_unlock(&contended);
  }
  return 0;
}

/* Four threads hammer one mutex of each kind in turn, so the expected total is 4 * 20000 = 80000,
   or 4 * 3000 = 12000 with priority inheritance. */
static void contention(void) {
  for (unsigned i = 0; i < sizeof kinds / sizeof kinds[0]; i++) {
    const struct kind *k = &kinds[i];
    make_mutex(&contended, k->type, k->robust, k->pi, k->shared);
    counter = 0;
    long each = k->pi ? 3000 : 20000;  /* every contended PI step is a system call */
    pthread_t t[4];
    for (int j = 0; j < 4; j++) pthread_create(&t[j], 0, hammer, (void *)each);
    for (int j = 0; j < 4; j++) pthread_join(t[j], 0);
    if (counter != 4 * each) {
      CHECK_NOTE("contention on kind ");
      CHECK_NOTE(k->name);
      CHECK_NOTE("\n");
      CHECK_INT(counter, 4 * each);
    }
    pthread_mutex_destroy(&contended);
  }
}

static void attributes(void) {
  pthread_mutexattr_t a;
  int v;
  pthread_mutexattr_init(&a);
  CHECK_INT(pthread_mutexattr_settype(&a, 3), EINVAL);
  CHECK_INT(pthread_mutexattr_settype(&a, -1), EINVAL);
  CHECK_INT(pthread_mutexattr_setpshared(&a, 2), EINVAL);
  CHECK_INT(pthread_mutexattr_setrobust(&a, 2), EINVAL);
  /* PTHREAD_PRIO_PROTECT is a defined protocol that is not supported, hence ENOTSUP; the undefined
     value 3 gives EINVAL. */
  CHECK_INT(pthread_mutexattr_setprotocol(&a, PTHREAD_PRIO_PROTECT), ENOTSUP);
  CHECK_INT(pthread_mutexattr_setprotocol(&a, 3), EINVAL);
  CHECK_INT(pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE), 0);
  CHECK_INT(pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST), 0);
  CHECK_INT(pthread_mutexattr_setprotocol(&a, PTHREAD_PRIO_INHERIT), 0);
  CHECK_INT(pthread_mutexattr_setpshared(&a, PTHREAD_PROCESS_SHARED), 0);
  /* Read back after all four settings are made, so a setter that overwrote another's value would
     be noticed. */
  pthread_mutexattr_gettype(&a, &v);
  CHECK_INT(v, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutexattr_getrobust(&a, &v);
  CHECK_INT(v, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_getprotocol(&a, &v);
  CHECK_INT(v, PTHREAD_PRIO_INHERIT);
  pthread_mutexattr_getpshared(&a, &v);
  CHECK_INT(v, PTHREAD_PROCESS_SHARED);
  CHECK_INT(pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_STALLED), 0);
  pthread_mutexattr_getrobust(&a, &v);
  CHECK_INT(v, PTHREAD_MUTEX_STALLED);
}

static mtx_t iso;
/* Matches the signature on_other_thread expects. It relies on mtx_t and pthread_mutex_t being the
   same type, and its result is a thrd_ code, not an error number. */
static int iso_try(pthread_mutex_t *m) { return mtx_trylock(m); }

static void iso_mutexes(void) {
  CHECK_INT(mtx_init(&iso, mtx_plain), thrd_success);
  CHECK_INT(mtx_lock(&iso), thrd_success);
  CHECK_INT(mtx_trylock(&iso), thrd_busy);
  struct timespec soon = in_ms(5);
  CHECK_INT(mtx_timedlock(&iso, &soon), thrd_timedout);
  CHECK_INT(mtx_unlock(&iso), thrd_success);
  CHECK_INT(mtx_init(&iso, mtx_recursive | mtx_timed), thrd_success);
  CHECK_INT(mtx_lock(&iso), thrd_success);
  CHECK_INT(mtx_trylock(&iso), thrd_success);
  CHECK_INT(on_other_thread(iso_try, &iso), thrd_busy);
  CHECK_INT(mtx_unlock(&iso), thrd_success);
  CHECK_INT(mtx_unlock(&iso), thrd_success);
  /* Two locks were matched by two unlocks, so a third finds no owner and must fail. */
  CHECK_INT(mtx_unlock(&iso), thrd_error);
  mtx_destroy(&iso);
}

int main(void) {
  contracts();
  robust();
  contention();
  attributes();
  iso_mutexes();
  return check_finish();
}
