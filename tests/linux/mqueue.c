/* POSIX message queues: names, attributes, priorities, time-outs and the
 * three kinds of notification. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <mqueue.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include "check.h"

/* main takes one queue of four 64-byte messages through its whole life, from creation to removal
   of the name. It receives and changes settings through q and sends through q2. Each section
   drains the queue before the next begins, because a notification fires only when a message
   arrives at an empty queue. For thread notifications, on_message stores what it saw and posts a
   semaphore, and main reads those values only after wait_notified succeeds. */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((long)(call), -1); CHECK_INT(errno, (e)); } while (0)

static char name[40];
static sem_t notified;
static union sigval notified_value;
static pthread_t notify_thread;

static void on_message(union sigval v) {
  /* Both values are stored before the post, which is what lets main read them without a lock. */
  notified_value = v;
  notify_thread = pthread_self();
  sem_post(&notified);
}

static void make_name(void) {
  strcpy(name, "/tarn-mq-");
  long pid = getpid();
  char d[16]; int k = 0, n = (int)strlen(name);
  /* Digits come out lowest first and are appended in reverse: 58 is stored as 8, 5 and gives
     "/tarn-mq-58". */
  do { d[k++] = (char)('0' + pid % 10); pid /= 10; } while (pid);
  while (k) name[n++] = d[--k];
  name[n] = 0;
}

static int wait_notified(void) {
  struct timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  /* sem_timedwait takes an absolute CLOCK_REALTIME time, so a lost notification ends as a failed
     check after 30 seconds, not as a hang. */
  deadline.tv_sec += 30;
  return sem_timedwait(&notified, &deadline);
}

int main(void) {
  make_name();
  struct mq_attr attr = {0, 4, 64, 0, {0}};
  mqd_t q = mq_open(name, O_RDWR | O_CREAT | O_EXCL, 0600, &attr);
  if (q < 0 && (errno == ENOSYS || errno == EACCES || errno == ENOENT)) CHECK_SKIP("no message queues");
  CHECK(q >= 0);
  if (q < 0) return check_finish();
  CHECK_INT(fcntl(q, F_GETFD) >= 0, 1);
  CHECK_ERR(mq_open(name, O_RDWR | O_CREAT | O_EXCL, 0600, &attr), EEXIST);
  /* the leading slash is optional */
  mqd_t q2 = mq_open(name + 1, O_WRONLY);
  CHECK(q2 >= 0);

  struct mq_attr a;
  CHECK_INT(mq_getattr(q, &a), 0);
  CHECK_INT(a.mq_maxmsg, 4);
  CHECK_INT(a.mq_msgsize, 64);
  CHECK_INT(a.mq_curmsgs, 0);

  CHECK_INT(mq_send(q2, "low", 3, 1), 0);
  /* Sent second but with priority 7 against 1, this message must be received first. */
  CHECK_INT(mq_send(q2, "high", 4, 7), 0);
  CHECK_INT(mq_getattr(q, &a), 0);
  CHECK_INT(a.mq_curmsgs, 2);
  char buf[64];
  unsigned prio = 0;
  /* The buffer is measured against the queue's 64-byte limit, not the 4 bytes waiting, and the
     refused message stays queued. */
  CHECK_ERR(mq_receive(q, buf, 10, &prio), EMSGSIZE);    /* smaller than mq_msgsize */
  CHECK_INT(mq_receive(q, buf, sizeof buf, &prio), 4);
  CHECK_INT(prio, 7);
  CHECK_INT(memcmp(buf, "high", 4), 0);
  CHECK_INT(mq_receive(q, buf, sizeof buf, &prio), 3);
  CHECK_INT(prio, 1);

  /* a deadline in the past times out at once; O_NONBLOCK gives EAGAIN */
  struct timespec past = {1, 0};
  CHECK_ERR(mq_timedreceive(q, buf, sizeof buf, 0, &past), ETIMEDOUT);
  struct mq_attr nb = {O_NONBLOCK, 0, 0, 0, {0}}, old;
  /* Only mq_flags is taken from the new attributes; the zero sizes are ignored. The flag belongs
     to q's open description, so q2 still blocks. */
  CHECK_INT(mq_setattr(q, &nb, &old), 0);
  CHECK_INT(old.mq_flags, 0);
  CHECK_ERR(mq_receive(q, buf, sizeof buf, 0), EAGAIN);
  CHECK_INT(mq_getattr(q, &a), 0);
  CHECK_INT(a.mq_flags, O_NONBLOCK);
  /* A past deadline matters only when the call would have to wait: four sends find room, and the
     fifth meets a full queue and times out. */
  for (int i = 0; i < 4; i++) CHECK_INT(mq_timedsend(q2, "x", 1, 0, &past), 0);
  CHECK_ERR(mq_timedsend(q2, "x", 1, 0, &past), ETIMEDOUT);
  for (int i = 0; i < 4; i++) CHECK_INT(mq_receive(q, buf, sizeof buf, 0), 1);

  /* notification by a thread: the function runs once with the value */
  sem_init(&notified, 0, 0);
  struct sigevent ev;
  memset(&ev, 0, sizeof ev);
  ev.sigev_notify = SIGEV_THREAD;
  ev.sigev_notify_function = on_message;
  ev.sigev_value.sival_int = 4242;
  CHECK_INT(mq_notify(q, &ev), 0);
  /* only one registration per queue: the second one's error comes back */
  CHECK_ERR(mq_notify(q, &ev), EBUSY);
  CHECK_INT(mq_send(q2, "wake", 4, 0), 0);
  CHECK_INT(wait_notified(), 0);
  CHECK_INT(notified_value.sival_int, 4242);
  CHECK(!pthread_equal(notify_thread, pthread_self()));
  /* Taking the message out empties the queue for the next round. The registration was used up by
     firing, so mq_notify can be called again. */
  CHECK_INT(mq_receive(q, buf, sizeof buf, 0), 4);

  /* with attributes of the caller's; a detached request still works */
  pthread_attr_t at;
  pthread_attr_init(&at);
  pthread_attr_setdetachstate(&at, PTHREAD_CREATE_DETACHED);
  ev.sigev_notify_attributes = &at;
  ev.sigev_value.sival_int = 7;
  CHECK_INT(mq_notify(q, &ev), 0);
  CHECK_INT(mq_send(q2, "again", 5, 0), 0);
  CHECK_INT(wait_notified(), 0);
  CHECK_INT(notified_value.sival_int, 7);
  CHECK_INT(mq_receive(q, buf, sizeof buf, 0), 5);

  /* a signal, and removing a registration */
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGUSR1);
  /* The signal is blocked before registration, so it stays pending for sigtimedwait instead of
     ending the process. */
  pthread_sigmask(SIG_BLOCK, &set, 0);
  memset(&ev, 0, sizeof ev);
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = SIGUSR1;
  ev.sigev_value.sival_int = 99;
  CHECK_INT(mq_notify(q, &ev), 0);
  CHECK_INT(mq_send(q2, "s", 1, 0), 0);
  siginfo_t si;
  struct timespec limit = {30, 0};
  CHECK_INT(sigtimedwait(&set, &si, &limit), SIGUSR1);
  CHECK_INT(si.si_code, SI_MESGQ);
  CHECK_INT(si.si_value.sival_int, 99);
  CHECK_INT(mq_receive(q, buf, sizeof buf, 0), 1);
  ev.sigev_notify = SIGEV_NONE;
  CHECK_INT(mq_notify(q, &ev), 0);
  /* A null event removes the registration that SIGEV_NONE made just before. */
  CHECK_INT(mq_notify(q, 0), 0);
  CHECK_ERR(mq_notify(-1, 0), EBADF);

  CHECK_INT(mq_close(q2), 0);
  CHECK_INT(mq_close(q), 0);
  /* The descriptor is already closed, while the queue's name lives on until mq_unlink. */
  CHECK_ERR(mq_close(q), EBADF);
  CHECK_INT(mq_unlink(name), 0);
  CHECK_ERR(mq_unlink(name), ENOENT);
  CHECK_ERR(mq_open(name, O_RDONLY), ENOENT);
  return check_finish();
}
