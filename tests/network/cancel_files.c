/* Lookups that read /etc/hosts, /etc/services and /etc/resolv.conf, cancelled
 * at every moment of their run, leave no descriptor open. */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#include "../check.h"

/* A thread repeats one kind of lookup while main cancels it after a varying delay, joins it and
   compares the number of open descriptors with the count taken before. The variable which selects
   the lookup; main changes it only while no such thread runs, so it needs no lock. */
static int open_descriptors(void) {
  int n = 0;
  for (int fd = 0; fd < 256; fd++) n += fcntl(fd, F_GETFD) >= 0;
  return n;
}

static int which;
static void *lookups(void *arg) {
  (void)arg;
  for (;;) {
    if (which == 0) {
      struct addrinfo *r;
      if (!getaddrinfo("localhost", "http", 0, &r)) freeaddrinfo(r);
    } else if (which == 1) {
      gethostbyname("localhost");
    } else if (which == 2) {
      struct sockaddr_in s = {0};
      s.sin_family = AF_INET;
      s.sin_port = htons(80);
      s.sin_addr.s_addr = htonl(0x7f000001);
      char h[64], v[32];
      getnameinfo((struct sockaddr *)&s, sizeof s, h, sizeof h, v, sizeof v, 0);
    } else {
      getservbyname("http", "tcp");
    }
    /* Gives the loop a certain cancellation point, whatever the lookup itself contains. */
    pthread_testcancel();
  }
  return 0;
}

int main(void) {
  static const char *names[] = {"getaddrinfo", "gethostbyname", "getnameinfo", "getservbyname"};
  for (which = 0; which < 4; which++) {
    int leaks = 0;
    for (int k = 0; k < 200; k++) {
      int before = open_descriptors();
      pthread_t t;
      CHECK_INT(pthread_create(&t, 0, lookups, 0), 0);
      /* The delay runs from 0 to 49 * 20000 = 980000 ns, and 200 rounds use each step four times. */
      struct timespec d = {0, (k % 50) * 20000L};
      nanosleep(&d, 0);
      pthread_cancel(t);
      /* Until the join returns, the thread may still legitimately hold a file open. */
      pthread_join(t, 0);
      leaks += open_descriptors() != before;
    }
    if (leaks) {
      CHECK_NOTE(names[which]);
      CHECK_NOTE(": a cancellation left a descriptor open\n");
      check_failures++;
    }
  }
  return check_finish();
}
