// strerror_r (the POSIX form, also __xpg_strerror_r) and the form that
// returns the message, which <string.h> maps strerror_r to under
// _GNU_SOURCE.
#include <errno.h>
#include <string.h>

extern "C" int strerror_r(int e, char* buf, size_t size) noexcept {
  const char* msg = strerror(e);
  size_t len = strlen(msg);
  if (len < size) {
    memcpy(buf, msg, len + 1);
    return 0;
  }
  if (size) {
    memcpy(buf, msg, size - 1);
    buf[size - 1] = 0;
  }
  return ERANGE;
}

extern "C" int __xpg_strerror_r(int e, char* buf, size_t size) noexcept { return strerror_r(e, buf, size); }

extern "C" char* __gnu_strerror_r(int e, char* buf, size_t size) noexcept { return strerror(e); }
