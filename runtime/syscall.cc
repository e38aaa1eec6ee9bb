// The exported variadic syscall().
#include <stdarg.h>
#include <unistd.h>
#include "runtime/syscall.h"

// Reads six longs whatever the caller passed, since the kernel ignores the argument registers a
// given call does not use.
extern "C" long syscall(long n, ...) noexcept {
  va_list ap;
  va_start(ap, n);
  long a = va_arg(ap, long), b = va_arg(ap, long), c = va_arg(ap, long);
  long d = va_arg(ap, long), e = va_arg(ap, long), f = va_arg(ap, long);
  va_end(ap);
  return tarn::syscall_result(tarn::raw_syscall(n, a, b, c, d, e, f));
}
