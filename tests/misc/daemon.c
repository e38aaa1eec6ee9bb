/* daemon: the caller continues in a new session in "/" with its standard
 * streams on /dev/null, while the original process exits; getloadavg. */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "../check.h"

int main(void) {
  double avg[3] = {-1, -1, -1};
  CHECK_INT(getloadavg(avg, 3), 3);
  CHECK(avg[0] >= 0 && avg[1] >= 0 && avg[2] >= 0);
  CHECK_INT(getloadavg(avg, 5), 3);
  CHECK_INT(getloadavg(avg, 1), 1);
  CHECK_INT(getloadavg(avg, -1), -1);

  int p[2];
  CHECK_INT(pipe(p), 0);
  pid_t child = fork();
  if (child == 0) {
    close(p[0]);
    pid_t before = getpid();
    if (daemon(0, 0) != 0) _exit(3);
    /* Now the grandchild: report through the pipe and leave. */
    char cwd[8] = "";
    struct stat null_st, out_st;
    int ok = getpid() != before && getsid(0) == getpid() && getcwd(cwd, sizeof cwd) && !strcmp(cwd, "/") &&
             stat("/dev/null", &null_st) == 0 && fstat(1, &out_st) == 0 && null_st.st_rdev == out_st.st_rdev;
    if (write(p[1], ok ? "y" : "n", 1) < 0) _exit(4);
    _exit(0);
  }
  close(p[1]);
  int status;
  CHECK_INT(waitpid(child, &status, 0), child);
  CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  char c = 0;
  CHECK_INT(read(p[0], &c, 1), 1);
  CHECK_INT(c, 'y');
  return check_finish();
}
