// getpass: a prompt and one line read from the terminal with echo off.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Holds the returned line of at most 127 bytes, which the next call overwrites. The terminal's
// settings are saved, changed for the prompt and the reading, and put back before returning.
constinit char password[128];
}

extern "C" char* getpass(const char* prompt) {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  int in = fd, out = fd;
  // With no terminal to open, reads standard input and prompts on stderr.
  if (fd < 0) {
    in = 0;
    out = 2;
  }
  termios saved, quiet;
  bool terminal = tcgetattr(in, &saved) == 0;
  if (terminal) {
    quiet = saved;
    quiet.c_lflag &= ~ECHO;
    quiet.c_lflag |= ICANON;
    quiet.c_iflag &= ~(INLCR | IGNCR);
    // Enter may send a carriage return; mapping it to a newline lets the loop below end.
    quiet.c_iflag |= ICRNL;
    tcsetattr(in, TCSAFLUSH, &quiet);
  }
  if (prompt) {
    size_t n = strlen(prompt);
    while (n) {
      ssize_t w = write(out, prompt, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      prompt += w;
      n -= static_cast<size_t>(w);
    }
  }
  // Reads to the end of the line; what does not fit is dropped.
  size_t used = 0;
  bool failed = false, any = false;
  for (;;) {
    char c;
    ssize_t r = read(in, &c, 1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      failed = true;
      break;
    }
    if (r == 0 || c == '\n') break;
    any = true;
    if (used < sizeof password - 1) password[used++] = c;
  }
  password[used] = 0;
  int saved_errno = errno;
  if (terminal) {
    tcsetattr(in, TCSAFLUSH, &saved);
    // The user's own newline was not echoed, so the cursor is moved on here.
    ssize_t ignored = write(out, "\n", 1);
    (void)ignored;
  }
  if (fd >= 0) close(fd);
  errno = saved_errno;
  // An immediate end of input gives an empty string, not null.
  if (failed && !any) return nullptr;
  return password;
}
