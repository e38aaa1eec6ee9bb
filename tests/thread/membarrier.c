/* membarrier: the system call, and its fallback for kernels without it
 * (a seccomp filter in a child makes the call fail with ENOSYS): every
 * other thread is interrupted once, blocked calls carry on afterwards. */
#include <errno.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "check.h"

#include "syscall_filter.h"

static int refuse_membarrier(void) {
  static const struct rule r[] = {{SYS_membarrier, -1, 0, ENOSYS}};
  return install(r, 1);
}

static int pipe_fds[2];
static sem_t sem;
static volatile int stop, spinning;

static void *reader(void *arg) {
  (void)arg;
  char c = 0;
  long n = read(pipe_fds[0], &c, 1);
  return (void *)(long)(n == 1 && c == 'x');
}
static void *sem_waiter(void *arg) {
  (void)arg;
  return (void *)(long)(sem_wait(&sem) == 0);
}
static void *spinner(void *arg) {
  (void)arg;
  __atomic_fetch_add(&spinning, 1, __ATOMIC_SEQ_CST);
  while (!stop) {
  }
  return (void *)1L;
}

static void with_threads(void) {
  pipe(pipe_fds);
  sem_init(&sem, 0, 0);
  pthread_t t[4];
  pthread_create(&t[0], 0, reader, 0);
  pthread_create(&t[1], 0, sem_waiter, 0);
  pthread_create(&t[2], 0, spinner, 0);
  pthread_create(&t[3], 0, spinner, 0);
  while (spinning < 2) usleep(1000);
  usleep(20000);
  for (int i = 0; i < 50; i++) CHECK_INT(membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0), 0);
  /* The interrupted calls went on waiting; they finish normally now. */
  write(pipe_fds[1], "x", 1);
  sem_post(&sem);
  stop = 1;
  for (int i = 0; i < 4; i++) {
    void *r = 0;
    pthread_join(t[i], &r);
    CHECK(r == (void *)1L);
  }
}

int main(void) {
  CHECK(membarrier(MEMBARRIER_CMD_QUERY, 0) >= 0);
  with_threads();
  long pid = syscall(SYS_fork);
  if (pid == 0) {
    if (refuse_membarrier()) syscall(SYS_exit_group, 77);
    CHECK_INT(syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0), -1);
    /* Other commands report the kernel's answer. */
    CHECK_INT(membarrier(MEMBARRIER_CMD_QUERY, 0), -1);
    CHECK_INT(errno, ENOSYS);
    stop = 0;
    spinning = 0;
    with_threads();
    syscall(SYS_exit_group, check_failures ? 1 : 0);
  }
  int status = -1;
  syscall(SYS_wait4, pid, &status, 0, 0);
  if (((status >> 8) & 255) == 77) CHECK_NOTE("no seccomp: fallback not tested\n");
  else CHECK_INT(status, 0);
  return check_finish();
}
