/* syslog datagrams as a daemon at "/dev/log" receives them.  The test
 * becomes that daemon: it mounts a private /dev in its own mount namespace
 * and binds the socket itself. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>
#include "../check.h"

static int daemon_fd = -1;

static void start_daemon(void) {
  struct sockaddr_un a = {0};
  a.sun_family = AF_UNIX;
  strcpy(a.sun_path, "/dev/log");
  unlink("/dev/log");
  daemon_fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  CHECK(daemon_fd >= 0);
  CHECK_INT(bind(daemon_fd, (struct sockaddr *)&a, sizeof a), 0);
}

/* One datagram, or -1 when none is waiting. */
static long receive(char *buf, size_t size) {
  long n = recv(daemon_fd, buf, size - 1, MSG_DONTWAIT);
  if (n >= 0) buf[n] = 0;
  return n;
}

/* "<pri>Mmm dd hh:mm:ss " and the rest; the stamp is checked against the
 * clock (UTC) and the rest returned. */
static const char *after_stamp(const char *msg, int pri, time_t before) {
  char head[16];
  int h = snprintf(head, sizeof head, "<%d>", pri);
  if (strncmp(msg, head, h) != 0) {
    CHECK_STR(msg, head);
    return "";
  }
  int ok = 0;
  for (time_t t = before; t <= time(NULL) && !ok; t++) {
    struct tm tm;
    char stamp[32];
    gmtime_r(&t, &tm);
    strftime(stamp, sizeof stamp, "%b %e %T ", &tm);
    ok = strncmp(msg + h, stamp, 16) == 0;
  }
  CHECK_MSG(ok, msg);
  return msg + h + 16;
}

static void expect(int pri, const char *rest, time_t before) {
  char buf[2048];
  long n = receive(buf, sizeof buf);
  CHECK_MSG(n > 0, rest);
  if (n > 0) CHECK_STR(after_stamp(buf, pri, before), rest);
}

static void expect_nothing(void) {
  char buf[2048];
  CHECK_INT(receive(buf, sizeof buf), -1);
}

/* What fd 2 receives while f runs. */
static void capture_stderr(void (*f)(void), char *out, size_t size) {
  int p[2];
  CHECK_INT(pipe(p), 0);
  int saved = dup(2);
  dup2(p[1], 2);
  f();
  dup2(saved, 2);
  close(saved);
  close(p[1]);
  long n = read(p[0], out, size - 1);
  out[n > 0 ? n : 0] = 0;
  close(p[0]);
}

static volatile int thread_sent;

/* Logs until cancelled; each syslog call runs to its end first. */
static void *flood(void *arg) {
  (void)arg;
  for (;;) {
    syslog(LOG_INFO, "%0900d", thread_sent);
    thread_sent++;
    pthread_testcancel();
  }
  return NULL;
}

static void log_perror(void) { syslog(LOG_ERR, "also on %s", "stderr"); }

int main(void) {
  if (unshare(CLONE_NEWNS) != 0) CHECK_SKIP("no mount namespace (needs root)");
  if (mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0 ||
      mount("none", "/dev", "tmpfs", 0, "mode=755") != 0)
    CHECK_SKIP("cannot mount a private /dev");

  time_t t0 = time(NULL);
  char buf[2048];

  /* No daemon: LOG_CONS writes to the console without priority and stamp. */
  int cons = open("/dev/console", O_CREAT | O_RDWR, 0600);
  CHECK(cons >= 0);
  openlog("cons", LOG_CONS, LOG_DAEMON);
  syslog(LOG_ERR, "no daemon %d", 5);
  long n = pread(cons, buf, sizeof buf - 1, 0);
  buf[n > 0 ? n : 0] = 0;
  CHECK_STR(buf, "cons: no daemon 5\n");
  close(cons);
  unlink("/dev/console");
  closelog();

  start_daemon();

  /* Identity, process id, facility from openlog or the priority. */
  openlog("tester", LOG_PID, LOG_LOCAL3);
  syslog(LOG_INFO, "hello %s", "world");
  char want[256];
  snprintf(want, sizeof want, "tester[%d]: hello world\n", (int)getpid());
  expect(LOG_LOCAL3 | LOG_INFO, want, t0);
  syslog(LOG_MAIL | LOG_WARNING, "mail");
  snprintf(want, sizeof want, "tester[%d]: mail\n", (int)getpid());
  expect(LOG_MAIL | LOG_WARNING, want, t0);

  /* Without LOG_PID; a message ending in a newline keeps just that one;
   * "%m" reports the caller's errno. */
  openlog("tester", 0, LOG_LOCAL3);
  syslog(LOG_NOTICE, "ends\n");
  expect(LOG_LOCAL3 | LOG_NOTICE, "tester: ends\n", t0);
  errno = ENOENT;
  syslog(LOG_NOTICE, "open: %m");
  snprintf(want, sizeof want, "tester: open: %s\n", strerror(ENOENT));
  expect(LOG_LOCAL3 | LOG_NOTICE, want, t0);
  CHECK_INT(errno, ENOENT);

  /* A long message is cut to 1023 bytes and a newline added. */
  static char big[3000];
  memset(big, 'a', sizeof big - 1);
  syslog(LOG_INFO, "%s", big);
  n = receive(buf, sizeof buf);
  CHECK_INT(n, 1024);
  if (n == 1024) {
    CHECK_INT(buf[1023], '\n');
    CHECK_INT(buf[1022], 'a');
    CHECK_STR(strstr(after_stamp(buf, LOG_LOCAL3 | LOG_INFO, t0), "tester: aaa") ? "found" : "not found",
              "found");
  }
  /* Exactly 1023 bytes of header and message: the newline is the 1024th. */
  int header = (int)strlen("<158>Mmm dd hh:mm:ss tester: ");
  syslog(LOG_INFO, "%.*s", 1023 - header, big);
  CHECK_INT(receive(buf, sizeof buf), 1024);
  syslog(LOG_INFO, "%.*s", 1022 - header, big);
  CHECK_INT(receive(buf, sizeof buf), 1023);

  /* The mask: setlogmask(0) only reads it; masked levels and priorities
   * of 1024 and above are dropped. */
  CHECK_INT(setlogmask(LOG_UPTO(LOG_WARNING)), 0xff);
  CHECK_INT(setlogmask(0), LOG_UPTO(LOG_WARNING));
  syslog(LOG_INFO, "masked");
  expect_nothing();
  syslog(LOG_ERR, "passes");
  expect(LOG_LOCAL3 | LOG_ERR, "tester: passes\n", t0);
  CHECK_INT(setlogmask(0xff), LOG_UPTO(LOG_WARNING));
  syslog(1024 | LOG_ERR, "too big");
  syslog(LOG_INFO | 0x4000, "too big");
  expect_nothing();

  /* Identities are cut to 31 bytes. */
  openlog("0123456789012345678901234567890123456789", 0, LOG_LOCAL3);
  syslog(LOG_INFO, "cut");
  expect(LOG_LOCAL3 | LOG_INFO, "0123456789012345678901234567890: cut\n", t0);

  /* LOG_PERROR copies the message, from the identity on, to fd 2. */
  openlog("tester", LOG_PERROR, LOG_LOCAL3);
  capture_stderr(log_perror, buf, sizeof buf);
  CHECK_STR(buf, "tester: also on stderr\n");
  expect(LOG_LOCAL3 | LOG_ERR, "tester: also on stderr\n", t0);

  /* A restarted daemon: the next message reconnects and arrives. */
  openlog("tester", 0, LOG_LOCAL3);
  close(daemon_fd);
  syslog(LOG_INFO, "lost");
  start_daemon();
  syslog(LOG_INFO, "after restart");
  expect(LOG_LOCAL3 | LOG_INFO, "tester: after restart\n", t0);

  /* A thread cancelled while its send blocks on a full daemon queue
   * finishes the message, leaves the lock free and ends at its next
   * cancellation point. */
  pthread_t t;
  thread_sent = 0;
  CHECK_INT(pthread_create(&t, NULL, flood, NULL), 0);
  struct timespec pause = {0, 200 * 1000 * 1000};
  nanosleep(&pause, NULL);
  CHECK_INT(pthread_cancel(t), 0);
  /* Drain the queue until the thread has ended and nothing is left; the
   * thread needs the room to finish its last message. */
  int received = 0, joined = 0;
  void *result = NULL;
  time_t limit = time(NULL) + 60;
  for (;;) {
    if (recv(daemon_fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
      received++;
      continue;
    }
    if (joined || time(NULL) > limit) break;
    struct timespec tick = {0, 1000 * 1000};
    if (pthread_tryjoin_np(t, &result) == 0) joined = 1;
    else nanosleep(&tick, NULL);
  }
  CHECK_MSG(joined, "the cancelled thread did not end");
  CHECK(result == PTHREAD_CANCELED);
  CHECK(received > 0);
  CHECK_INT(received, thread_sent);
  syslog(LOG_INFO, "lock free");
  n = recv(daemon_fd, buf, sizeof buf - 1, MSG_DONTWAIT);
  buf[n > 0 ? n : 0] = 0;
  CHECK_STR(after_stamp(buf, LOG_LOCAL3 | LOG_INFO, t0), "tester: lock free\n");

  /* No identity: the program's name; facility 0 keeps the default. */
  closelog();
  openlog(NULL, LOG_NDELAY, 0);
  syslog(LOG_NOTICE, "anonymous");
  expect(LOG_LOCAL3 | LOG_NOTICE, "syslog: anonymous\n", t0);
  closelog();
  return check_finish();
}
