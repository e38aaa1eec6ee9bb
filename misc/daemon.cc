// daemon: continue in the background, detached from the terminal.
#include <fcntl.h>
#include <unistd.h>

// Detaches the process from its session; the directory and descriptor changes come before the
// fork, so their failure still returns -1 to the caller.
extern "C" int daemon(int nochdir, int noclose) {
  if (!nochdir && chdir("/") != 0) return -1;
  if (!noclose) {
    int fd = open("/dev/null", O_RDWR);
    if (fd < 0) return -1;
    for (int i = 0; i < 3; i++)
      if (fd != i && dup2(fd, i) < 0) {
        if (fd > 2) close(fd);
        return -1;
      }
    if (fd > 2) close(fd);
  }
  pid_t pid = fork();
  if (pid < 0) return -1;
  // _exit leaves exit handlers and stdio buffers to the child.
  if (pid > 0) _exit(0);
  if (setsid() < 0) return -1;
  return 0;
}
