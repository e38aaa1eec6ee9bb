/* Thread creation and joining with the same explicit stack size on both
 * sides, and thread-specific data access. */
#include <pthread.h>
#include "bench_common.h"

static void *nothing(void *arg) { return arg; }

int main(void) {
  pthread_attr_t a;
  pthread_attr_init(&a);
  pthread_attr_setstacksize(&a, 131072);
  pthread_attr_setguardsize(&a, 4096);
  enum { creations = 20000 };
  double t0 = bench_now();
  for (int i = 0; i < creations; i++) {
    pthread_t t;
    if (pthread_create(&t, &a, nothing, 0)) return 1;
    pthread_join(t, 0);
  }
  bench_metric("create_join", bench_now() - t0);

  pthread_key_t k;
  pthread_key_create(&k, 0);
  enum { accesses = 50000000 };
  volatile long sink = 0;
  t0 = bench_now();
  for (long i = 0; i < accesses; i++) {
    pthread_setspecific(k, (void *)(i & 3));
    sink += (long)pthread_getspecific(k);
  }
  bench_metric("tsd_set_get", bench_now() - t0);
  return sink == -1;
}
