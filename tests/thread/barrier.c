/* Barriers: one serial thread per cycle, immediate reuse, process-shared. */
#include <errno.h>
#include <pthread.h>
#include <stdint.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "check.h"

/* Runs barriers through a count of one, many cycles with four threads, teardown while other
   threads are leaving, and use by two processes. The threads report through shared arrays and
   mismatch, whose value 1, 2 or 3 tells which check failed; main reads them only after joining.
   The four-thread cycles run twice, with the private and then the shared attribute. */
enum { threads = 4, rounds = 2000 };
static pthread_barrier_t bar;
static volatile int serial_count[rounds];
static volatile int phase_seen[rounds];
static volatile int mismatch;

static void *cycler(void *arg) {
  (void)arg;
  for (int i = 0; i < rounds; i++) {
    /* The arrival is counted before the wait, so anyone released in round i must read 4 in this
       slot. */
    __atomic_fetch_add(&phase_seen[i], 1, __ATOMIC_SEQ_CST);
    int r = pthread_barrier_wait(&bar);
    /* Everyone of this round has arrived before anyone leaves. */
    if (__atomic_load_n(&phase_seen[i], __ATOMIC_SEQ_CST) != threads) mismatch = 1;
    if (r == PTHREAD_BARRIER_SERIAL_THREAD) __atomic_fetch_add(&serial_count[i], 1, __ATOMIC_SEQ_CST);
    else if (r != 0) mismatch = 2;
  }
  return 0;
}

/* The serial thread of each round destroys its barrier and unmaps it at
 * once, while the others may still be on their way out. */
enum { unmap_rounds = 300 };
static pthread_barrier_t *pages[unmap_rounds];

static void *unmapper(void *arg) {
  (void)arg;
  for (int i = 0; i < unmap_rounds; i++)
    if (pthread_barrier_wait(pages[i]) == PTHREAD_BARRIER_SERIAL_THREAD) {
      /* Destroy has to hold until the other threads have stopped using the barrier, since any
         later access would hit an unmapped page. */
      if (pthread_barrier_destroy(pages[i])) mismatch = 3;
      syscall(SYS_munmap, pages[i], 4096);
    }
  return 0;
}

int main(void) {
  pthread_barrierattr_t a;
  int v;
  CHECK_INT(pthread_barrier_init(&bar, 0, 0), EINVAL);
  CHECK_INT(pthread_barrier_init(&bar, 0, (unsigned)-1), EINVAL);
  CHECK_INT(pthread_barrier_init(&bar, 0, 1), 0);
  /* With a count of one the caller never blocks and is always the serial thread; the second wait
     shows that the barrier resets. */
  CHECK_INT(pthread_barrier_wait(&bar), PTHREAD_BARRIER_SERIAL_THREAD);
  CHECK_INT(pthread_barrier_wait(&bar), PTHREAD_BARRIER_SERIAL_THREAD);
  pthread_barrier_destroy(&bar);

  pthread_barrierattr_init(&a);
  CHECK_INT(pthread_barrierattr_setpshared(&a, 2), EINVAL);
  pthread_barrierattr_getpshared(&a, &v);
  CHECK_INT(v, PTHREAD_PROCESS_PRIVATE);

  for (int shared = 0; shared < 2; shared++) {
    pthread_barrierattr_setpshared(&a, shared);
    pthread_barrierattr_getpshared(&a, &v);
    CHECK_INT(v, shared);
    CHECK_INT(pthread_barrier_init(&bar, &a, threads), 0);
    /* The first pass leaves counts behind that would spoil the second. */
    for (int i = 0; i < rounds; i++) serial_count[i] = phase_seen[i] = 0;
    pthread_t t[threads];
    for (int i = 0; i < threads; i++) pthread_create(&t[i], 0, cycler, 0);
    for (int i = 0; i < threads; i++) pthread_join(t[i], 0);
    CHECK_INT(mismatch, 0);
    int bad = 0;
    for (int i = 0; i < rounds; i++) bad += serial_count[i] != 1;
    CHECK_INT(bad, 0);
    CHECK_INT(pthread_barrier_destroy(&bar), 0);
  }

  for (int i = 0; i < unmap_rounds; i++) {
    /* Each barrier gets its own page, so unmapping one leaves the rest usable. */
    pages[i] = (pthread_barrier_t *)syscall(SYS_mmap, 0, 4096, 3, 0x22, -1, 0);
    pthread_barrier_init(pages[i], 0, threads);
  }
  {
    pthread_t t[threads];
    for (int i = 0; i < threads; i++) pthread_create(&t[i], 0, unmapper, 0);
    for (int i = 0; i < threads; i++) pthread_join(t[i], 0);
    CHECK_INT(mismatch, 0);
  }

  /* Process-shared across fork: parent and child meet many times. */
  pthread_barrier_t *pb = (pthread_barrier_t *)syscall(SYS_mmap, 0, 4096, 3, 0x21, -1, 0);
  /* The counter follows the barrier in the same shared page and starts at 0, as new anonymous
     memory is zeroed. */
  volatile int *counter = (volatile int *)(pb + 1);
  pthread_barrierattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
  CHECK_INT(pthread_barrier_init(pb, &a, 2), 0);
  long pid = syscall(SYS_fork);
  int serial = 0;
  for (int i = 0; i < 200; i++) {
    /* The child adds in all 200 rounds and the parent in the 100 odd ones, which makes the 300
       checked below. */
    if (pid == 0 || i % 2) __atomic_fetch_add(counter, 1, __ATOMIC_SEQ_CST);
    int r = pthread_barrier_wait(pb);
    serial += r == PTHREAD_BARRIER_SERIAL_THREAD;
  }
  /* The child's serial count travels as its exit status; at most 200, it fits in eight bits. */
  if (pid == 0) syscall(SYS_exit_group, serial);
  int status = 0;
  syscall(SYS_wait4, pid, &status, 0, 0);
  /* Either process may be the serial one in a round, so only the sum is fixed. */
  CHECK_INT(serial + ((status >> 8) & 255), 200);
  CHECK_INT(*counter, 300);
  pthread_barrier_destroy(pb);
  return check_finish();
}
