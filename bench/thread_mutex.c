/* Mutexes: uncontended lock/unlock pairs of each kind, and two and four
 * threads contending on one mutex. */
#include <pthread.h>
#include "bench_common.h"

/* Times lock and unlock pairs on one thread for five kinds of mutex, then has two and later four
   threads increment one counter under a shared mutex. The main thread first creates and joins a
   thread that does nothing, so the timed loops run in a process that has already had a second
   thread. The final counter value decides the exit status. */
static void *nothing(void *arg) { return arg; }

/* The robust and pi flags are applied on top of the type; zero leaves that attribute at its
   default. */
static void init_kind(pthread_mutex_t *m, int type, int robust, int pi) {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, type);
  if (robust) pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
  if (pi) pthread_mutexattr_setprotocol(&a, PTHREAD_PRIO_INHERIT);
  pthread_mutex_init(m, &a);
}

static pthread_mutex_t shared_m = PTHREAD_MUTEX_INITIALIZER;
/* Changed only with shared_m held, since volatile does not make the increment atomic. */
static volatile long counter;
enum { per_thread = 2000000 };

static void *contend(void *arg) {
  (void)arg;
  for (int i = 0; i < per_thread; i++) {
    pthread_mutex_lock(&shared_m);
    counter++;
    pthread_mutex_unlock(&shared_m);
  }
  return 0;
}

/* n must not exceed 4, the size of t. The time includes creating and joining the threads. */
static void contention(const char *name, int n) {
  pthread_t t[4];
  double t0 = bench_now();
  for (int i = 0; i < n; i++) pthread_create(&t[i], 0, contend, 0);
  for (int i = 0; i < n; i++) pthread_join(t[i], 0);
  bench_metric(name, bench_now() - t0);
}

int main(void) {
  pthread_t t;
  pthread_create(&t, 0, nothing, 0);
  pthread_join(t, 0);
  static const struct { const char *name; int type, robust, pi; } kinds[] = {
    {"lock_normal", PTHREAD_MUTEX_NORMAL, 0, 0},
    {"lock_recursive", PTHREAD_MUTEX_RECURSIVE, 0, 0},
    {"lock_errorcheck", PTHREAD_MUTEX_ERRORCHECK, 0, 0},
    {"lock_robust", PTHREAD_MUTEX_NORMAL, 1, 0},
    {"lock_pi", PTHREAD_MUTEX_NORMAL, 0, 1},
  };
  enum { pairs = 20000000 };
  for (unsigned k = 0; k < sizeof kinds / sizeof kinds[0]; k++) {
    pthread_mutex_t m;
    init_kind(&m, kinds[k].type, kinds[k].robust, kinds[k].pi);
    double t0 = bench_now();
    for (int i = 0; i < pairs; i++) {
      pthread_mutex_lock(&m);
      pthread_mutex_unlock(&m);
    }
    bench_metric(kinds[k].name, bench_now() - t0);
  }
  contention("contend_2", 2);
  contention("contend_4", 4);
  /* The two runs use 2 + 4 = 6 threads, so the total must be 12000000; a lost increment makes the
     exit status 1. */
  return counter != 6L * per_thread;
}
