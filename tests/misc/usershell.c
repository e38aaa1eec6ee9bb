/* getusershell over a fixture "/etc/shells" and with none at all; the
 * fixture is mounted over the real file in a private mount namespace. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>
#include "../check.h"

/* Everything runs in a private mount namespace. A temporary file is bind-mounted over /etc/shells
   and getusershell walks it twice; then /etc is hidden under an empty tmpfs and the built-in pair
   is read. The position in the list is state inside the library, so setusershell must rewind
   between passes and endusershell must end the first list before the second part begins. */
int main(void) {
  if (unshare(CLONE_NEWNS) != 0) CHECK_SKIP("no mount namespace (needs root)");
  if (mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0) CHECK_SKIP("cannot make mounts private");

  char fixture[] = "/tmp/tarn-shells-XXXXXX";
  int fd = mkstemp(fixture);
  CHECK(fd >= 0);
  const char text[] = "# valid login shells\n/bin/sh\n\n   # indented comment\n  /bin/bash  \n"
                      "/usr/bin/fish # with a comment\n\t/bin/zsh\n/no/newline";
  /* sizeof counts the terminating zero, so one is subtracted; the file then really ends in
     "/no/newline" with no newline after it. */
  CHECK_INT(write(fd, text, sizeof text - 1), (long)sizeof text - 1);
  close(fd);
  /* A bind mount needs an existing target. */
  int have_etc_shells = access("/etc/shells", F_OK) == 0;
  if (!have_etc_shells || mount(fixture, "/etc/shells", NULL, MS_BIND, NULL) != 0) {
    unlink(fixture);
    CHECK_SKIP("cannot mount a fixture over /etc/shells");
  }
  static const char *const want[] = {"/bin/sh", "/bin/bash", "/usr/bin/fish", "/bin/zsh", "/no/newline"};
  for (int round = 0; round < 2; round++) {
    for (size_t i = 0; i < sizeof want / sizeof *want; i++) CHECK_STR(getusershell(), want[i]);
    CHECK(getusershell() == NULL);
    /* The end must be stable: another call may not wrap round to the first shell. */
    CHECK(getusershell() == NULL);
    setusershell();  /* starts over */
  }
  CHECK_STR(getusershell(), "/bin/sh");
  endusershell();
  umount("/etc/shells");
  unlink(fixture);

  /* No "/etc/shells": the two standard shells. */
  if (mount("none", "/etc", "tmpfs", 0, NULL) != 0) CHECK_SKIP("cannot hide /etc");
  CHECK_STR(getusershell(), "/bin/sh");
  CHECK_STR(getusershell(), "/bin/csh");
  CHECK(getusershell() == NULL);
  setusershell();
  CHECK_STR(getusershell(), "/bin/sh");
  endusershell();
  return check_finish();
}
