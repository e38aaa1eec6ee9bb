/* psignal and psiginfo write their line on standard error and keep errno. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include "check.h"

/* Points descriptor 2 at err.txt, with the real standard error kept in a duplicate, so that what
   the calls print can be read back and compared as a single string. */
int main(void) {
  int fd = open("err.txt", O_CREAT | O_RDWR | O_TRUNC, 0600);
  int saved = dup(2);
  dup2(fd, 2);
  errno = 1234;
  psignal(SIGSEGV, "x");
  CHECK_INT(errno, 1234);
  psignal(SIGUSR1, 0);
  psignal(SIGINT, "");
  psignal(99, "odd");
  siginfo_t si;
  memset(&si, 0, sizeof si);
  si.si_signo = SIGTERM;
  psiginfo(&si, "info");
  CHECK_INT(errno, 1234);
  fflush(stderr);
  dup2(saved, 2);
  char buf[256] = {0};
  /* The writes moved the file offset to the end, so the read names offset 0 itself. One byte of
     buf is held back to keep the text terminated. */
  CHECK(pread(fd, buf, sizeof buf - 1, 0) > 0);
  CHECK_STR(buf, "x: Segmentation fault\n"
                 "User defined signal 1\n"
                 "Interrupt\n"
                 "odd: Unknown signal\n"
                 "info: Terminated\n");
  /* a failing stream reports through errno */
  close(2);
  errno = 0;
  psignal(SIGINT, "closed");
  CHECK(errno != 0);
  dup2(saved, 2);
  return check_finish();
}
