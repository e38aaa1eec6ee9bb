/*
 * Forwards device requests; the unsigned cast keeps a request with its top bit set from being
 * sign-extended.
 */
#include <stdarg.h>
#include <sys/ioctl.h>
#include "runtime/syscall.h"

extern "C" int ioctl(int fd, int request, ...) noexcept {
  va_list ap;
  va_start(ap, request);
  unsigned long arg = va_arg(ap, unsigned long);
  va_end(ap);
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_ioctl, fd, static_cast<unsigned>(request), arg)));
}
