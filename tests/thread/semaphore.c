/* Semaphores: unnamed (limits, timed waits, threads) and named (name
 * rules, sharing within the process and with a child). */
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <limits.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>
#include "check.h"

/* Checks semaphores through their return values, errno and remaining counts. The unnamed part
   probes the limits and timeouts on a local semaphore, then passes 20000 items from one producer
   to two consumers through the items and spaces pair. The named part builds a name from the
   process id, tries refused names, and follows one semaphore through reopening, a forked child,
   closing and unlinking. It runs just when /dev/shm is writable. */
static sem_t items, spaces;
static volatile long consumed;

/* Waits for a free space and then announces an item. Its 20000 rounds must equal the two
   consumers' 10000 each, or one side would block forever. */
static void *producer(void *arg) {
  (void)arg;
  for (int i = 0; i < 20000; i++) {
    sem_wait(&spaces);
    sem_post(&items);
  }
  return 0;
}

static void *consumer(void *arg) {
  (void)arg;
  for (int i = 0; i < 10000; i++) {
    sem_wait(&items);
    /* Both consumers update this count, so the addition has to be atomic; volatile alone would
       lose increments. */
    __atomic_fetch_add(&consumed, 1, __ATOMIC_SEQ_CST);
    sem_post(&spaces);
  }
  return 0;
}

static void unnamed(void) {
  sem_t s;
  int v;
  /* One more than SEM_VALUE_MAX, which is 2147483647. */
  CHECK_INT(sem_init(&s, 0, 2147483648u), -1);
  CHECK_INT(errno, EINVAL);
  CHECK_INT(sem_init(&s, 0, SEM_VALUE_MAX), 0);
  CHECK_INT(sem_post(&s), -1);
  CHECK_INT(errno, EOVERFLOW);
  /* The refused post must leave the value at its maximum, not wrap it. */
  sem_getvalue(&s, &v);
  CHECK_INT(v, SEM_VALUE_MAX);
  CHECK_INT(sem_init(&s, 0, 1), 0);
  CHECK_INT(sem_trywait(&s), 0);
  CHECK_INT(sem_trywait(&s), -1);
  CHECK_INT(errno, EAGAIN);
  /* The count is 0 here, so the call would have to wait and the long-past deadline takes effect. */
  struct timespec past = {0, 0};
  CHECK_INT(sem_timedwait(&s, &past), -1);
  CHECK_INT(errno, ETIMEDOUT);
  struct timespec bad = {0, -1};
  CHECK_INT(sem_timedwait(&s, &bad), -1);
  CHECK_INT(errno, EINVAL);
  struct timespec soon;
  clock_gettime(CLOCK_REALTIME, &soon);
  soon.tv_nsec += 10000000;
  /* Carries into the seconds: 995000000 + 10000000 gives 1005000000, stored as one more second and
     5000000 ns. */
  if (soon.tv_nsec >= 1000000000) { soon.tv_sec++; soon.tv_nsec -= 1000000000; }
  CHECK_INT(sem_timedwait(&s, &soon), -1);
  CHECK_INT(errno, ETIMEDOUT);
  CHECK_INT(sem_post(&s), 0);
  CHECK_INT(sem_timedwait(&s, &past), 0);  /* available: no waiting at all */
  sem_getvalue(&s, &v);
  CHECK_INT(v, 0);

  sem_init(&items, 0, 0);
  /* Three spaces mean at most three items are outstanding, which forces the threads to block on
     each other often. */
  sem_init(&spaces, 0, 3);
  pthread_t p, c[2];
  pthread_create(&p, 0, producer, 0);
  pthread_create(&c[0], 0, consumer, 0);
  pthread_create(&c[1], 0, consumer, 0);
  pthread_join(p, 0);
  pthread_join(c[0], 0);
  pthread_join(c[1], 0);
  CHECK_INT(consumed, 20000);
  sem_getvalue(&items, &v);
  /* Each wait was paired with a post, so both semaphores return to their starting values of 0 and
     3. */
  CHECK_INT(v, 0);
  sem_getvalue(&spaces, &v);
  CHECK_INT(v, 3);
}

static void named(void) {
  char name[64] = "/tarn-sem-test-";
  int n = (int)strlen(name);
  long pid = getpid();
  char digits[16]; int k = 0;
  /* Digits come out lowest first, so 407 is stored as 7, 0, 4 and copied to the name in reverse. */
  do { digits[k++] = (char)('0' + pid % 10); pid /= 10; } while (pid);
  while (k) name[n++] = digits[--k];
  name[n] = 0;
  /* Removes a leftover of the same name, which would break the ENOENT and O_EXCL checks below. */
  sem_unlink(name);

  /* Name rules. */
  CHECK(sem_open("/a/b", O_CREAT, 0600, 0) == SEM_FAILED);
  CHECK_INT(errno, EINVAL);
  CHECK(sem_open("/", O_CREAT, 0600, 0) == SEM_FAILED);
  CHECK_INT(errno, EINVAL);
  CHECK(sem_open("..", O_CREAT, 0600, 0) == SEM_FAILED);
  CHECK_INT(errno, EINVAL);
  char long_name[258];
  /* 256 characters is one over the usual NAME_MAX of 255. */
  memset(long_name, 'n', 256);
  long_name[256] = 0;
  CHECK(sem_open(long_name, O_CREAT, 0600, 0) == SEM_FAILED);
  CHECK_INT(errno, ENAMETOOLONG);
  CHECK(sem_open(name, 0) == SEM_FAILED);
  CHECK_INT(errno, ENOENT);
  CHECK(sem_open(name, O_CREAT, 0600, 2147483648u) == SEM_FAILED);
  CHECK_INT(errno, EINVAL);

  sem_t *s = sem_open(name, O_CREAT | O_EXCL, 0600, 1);
  CHECK(s != SEM_FAILED);
  if (s == SEM_FAILED) return;
  CHECK(sem_open(name, O_CREAT | O_EXCL, 0600, 1) == SEM_FAILED);
  CHECK_INT(errno, EEXIST);
  /* Same semaphore again, also through extra leading slashes: same address. */
  char slashed[70] = "/";
  strcat(slashed, name);
  sem_t *again = sem_open(slashed, 0);
  CHECK(again == s);
  int v;
  sem_getvalue(s, &v);
  CHECK_INT(v, 1);
  /* The semaphore was opened twice, so one close must leave it usable through s. */
  CHECK_INT(sem_close(again), 0);
  sem_getvalue(s, &v);  /* still mapped */
  CHECK_INT(v, 1);

  /* Shared with a child process. */
  long child = syscall(SYS_fork);
  if (child == 0) {
    sem_t *c = sem_open(name, 0);
    if (c == SEM_FAILED) syscall(SYS_exit_group, 1);
    for (int i = 0; i < 100; i++) sem_post(c);
    sem_wait(c);  /* the parent's extra post */
    syscall(SYS_exit_group, 0);
  }
  /* The count starts at 1, gains 100 posts from the child and one from the parent, and loses 100
     waits here and one in the child: 102 - 101 leaves 1. */
  for (int i = 0; i < 100; i++) sem_wait(s);
  sem_post(s);
  int status = -1;
  syscall(SYS_wait4, child, &status, 0, 0);
  CHECK_INT(status, 0);
  sem_getvalue(s, &v);
  CHECK_INT(v, 1);
  CHECK_INT(sem_close(s), 0);
  CHECK_INT(sem_unlink(name), 0);
  CHECK_INT(sem_unlink(name), -1);
  CHECK_INT(errno, ENOENT);

  /* A shared-memory object of the same name that is too short to be a
   * semaphore: refused rather than left to fault on first use. */
  char path[96] = "/dev/shm";
  strcat(path, name);
  /* Creates an empty file where the semaphore's own file would be. */
  int fd = open(path, O_CREAT | O_RDWR, 0600);
  CHECK(fd >= 0);
  close(fd);
  CHECK(sem_open(name, 0) == SEM_FAILED);
  CHECK_INT(errno, EINVAL);
  CHECK(sem_open(name, O_CREAT, 0600, 0) == SEM_FAILED);
  CHECK_INT(errno, EINVAL);
  /* The undersized file has to go, or the creation below would find it and be refused. */
  unlink(path);
  /* Without O_EXCL an absent name is created. */
  s = sem_open(name, O_CREAT, 0600, 5);
  CHECK(s != SEM_FAILED);
  if (s != SEM_FAILED) {
    sem_getvalue(s, &v);
    CHECK_INT(v, 5);
    sem_close(s);
  }
  sem_unlink(name);
}

int main(void) {
  unnamed();
  if (access("/dev/shm", W_OK) == 0) named();
  else CHECK_NOTE("no writable /dev/shm: named semaphores not tested\n");
  return check_finish();
}
