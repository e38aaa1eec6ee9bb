// uname, gethostname, getlogin, getlogin_r, nice.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/utsname.h>
#include <unistd.h>
#include "runtime/syscall.h"

static_assert(sizeof(struct utsname) == 6 * 65);

extern "C" int uname(struct utsname* u) noexcept {
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_uname, u)));
}

extern "C" int gethostname(char* buf, size_t len) noexcept {
  struct utsname u;
  if (uname(&u)) return -1;
  if (len > sizeof u.nodename) len = sizeof u.nodename;
  size_t i = 0;
  for (; i < len; i++) {
    buf[i] = u.nodename[i];
    if (!buf[i]) return 0;
  }
  // Truncated: end the text inside the buffer (nothing to do when no byte
  // may be written at all).
  if (i) buf[i - 1] = 0;
  return 0;
}

extern "C" char* getlogin() noexcept { return getenv("LOGNAME"); }

extern "C" int getlogin_r(char* buf, size_t size) noexcept {
  const char* name = getenv("LOGNAME");
  if (!name) return ENXIO;
  size_t n = strlen(name) + 1;
  if (n > size) return ERANGE;
  memcpy(buf, name, n);
  return 0;
}

// The kernel's priority calls count 40 - (nice + 20): 1 is the lowest
// priority (nice 19), 40 the highest (nice -20).
extern "C" int nice(int inc) noexcept {
  constexpr int prio_process = 0;
  int value = inc;
  if (inc > -40 && inc < 40) {
    long r = tarn::sys(SYS_getpriority, prio_process, 0);
    if (r < 0) return static_cast<int>(tarn::syscall_result(r));
    value += 20 - static_cast<int>(r);
  }
  if (value < -20) value = -20;
  if (value > 19) value = 19;
  long r = tarn::sys(SYS_setpriority, prio_process, 0, value);
  if (r < 0) return static_cast<int>(tarn::syscall_result(r == -EACCES ? -EPERM : r));
  return value;
}
