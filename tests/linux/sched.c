/* Scheduling: affinity masks for the process and for threads, the CPU
 * count, sched_getcpu, priorities and the process-level calls that are
 * refused. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include "check.h"

#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((long)(call), -1); CHECK_INT(errno, (e)); } while (0)

static volatile int stop;
static void *spin(void *arg) {
  (void)arg;
  while (!stop) sched_yield();
  return 0;
}

static int first_cpu(const cpu_set_t *set) {
  for (int i = 0; i < CPU_SETSIZE; i++)
    if (CPU_ISSET(i, set)) return i;
  return -1;
}

int main(void) {
  /* a set much larger than the kernel's: the tail is cleared, not left */
  unsigned char big[1024];
  memset(big, 0xff, sizeof big);
  CHECK_INT(sched_getaffinity(0, sizeof big, (cpu_set_t *)big), 0);
  long kernel_bytes = syscall(SYS_sched_getaffinity, 0, sizeof big, big);
  CHECK(kernel_bytes > 0 && kernel_bytes < (long)sizeof big);
  memset(big, 0xff, sizeof big);
  CHECK_INT(sched_getaffinity(0, sizeof big, (cpu_set_t *)big), 0);
  int tail_clear = 1;
  for (unsigned i = (unsigned)kernel_bytes; i < sizeof big; i++) tail_clear &= big[i] == 0;
  CHECK(tail_clear);

  cpu_set_t set;
  CHECK_INT(sched_getaffinity(0, sizeof set, &set), 0);
  int count = CPU_COUNT(&set);
  CHECK(count >= 1);
  CHECK_INT(__sched_cpucount(sizeof set, &set), count);
  CHECK_INT(__sched_cpucount(sizeof big, (cpu_set_t *)big), count);
  unsigned char odd[3] = {0x81, 0xff, 0x10};
  CHECK_INT(__sched_cpucount(3, (cpu_set_t *)odd), 2 + 8 + 1);
  CHECK_INT(__sched_cpucount(0, (cpu_set_t *)odd), 0);
  CHECK_ERR(sched_getaffinity(0, 1, &set), EINVAL);     /* smaller than the kernel's mask */
  CHECK_ERR(sched_getaffinity(-5, sizeof set, &set), ESRCH);

  /* the CPU we run on is one we may run on; pinned, it is that one */
  int cpu = sched_getcpu();
  CHECK(cpu >= 0 && cpu < CPU_SETSIZE);
  CHECK_INT(sched_getaffinity(0, sizeof set, &set), 0);
  CHECK(CPU_ISSET(cpu, &set));
  cpu_set_t one;
  CPU_ZERO(&one);
  int target = first_cpu(&set);
  for (int i = CPU_SETSIZE - 1; i >= 0; i--) if (CPU_ISSET(i, &set)) { target = i; break; }
  CPU_SET(target, &one);
  CHECK_INT(sched_setaffinity(0, sizeof one, &one), 0);
  for (int i = 0; i < 20; i++) CHECK_INT(sched_getcpu(), target);
  unsigned kcpu = 9999;
  CHECK_INT(syscall(SYS_getcpu, &kcpu, 0, 0), 0);
  CHECK_INT(kcpu, target);
  CHECK_INT(sched_setaffinity(0, sizeof set, &set), 0);
  cpu_set_t none;
  CPU_ZERO(&none);
  CHECK_ERR(sched_setaffinity(0, sizeof none, &none), EINVAL);

  /* another thread's mask through its descriptor; errors come back as numbers */
  pthread_t t;
  CHECK_INT(pthread_create(&t, 0, spin, 0), 0);
  CHECK_INT(pthread_setaffinity_np(t, sizeof one, &one), 0);
  cpu_set_t got;
  memset(&got, 0xff, sizeof got);
  CHECK_INT(pthread_getaffinity_np(t, sizeof got, &got), 0);
  CHECK(CPU_EQUAL(&got, &one));
  errno = 0;
  CHECK_INT(pthread_setaffinity_np(t, sizeof none, &none), EINVAL);
  CHECK_INT(pthread_getaffinity_np(t, 1, &got), EINVAL);
  CHECK_INT(errno, 0);
  CHECK_INT(sched_getaffinity(0, sizeof got, &got), 0);  /* the caller's mask is its own */
  CHECK(CPU_EQUAL(&got, &set));
  stop = 1;
  pthread_join(t, 0);

  CHECK_INT(sched_get_priority_max(SCHED_FIFO), 99);
  CHECK_INT(sched_get_priority_min(SCHED_FIFO), 1);
  CHECK_INT(sched_get_priority_max(SCHED_OTHER), 0);
  CHECK_ERR(sched_get_priority_max(12345), EINVAL);
  struct timespec slice;
  CHECK_INT(sched_rr_get_interval(0, &slice), 0);
  CHECK_INT(sched_yield(), 0);

  struct sched_param param = {0};
  CHECK_ERR(sched_setscheduler(0, SCHED_OTHER, &param), ENOSYS);
  CHECK_ERR(sched_getscheduler(0), ENOSYS);
  CHECK_ERR(sched_setparam(0, &param), ENOSYS);
  CHECK_ERR(sched_getparam(0, &param), ENOSYS);
  return check_finish();
}
