// Interval timers.
#include <sys/time.h>
#include "runtime/syscall.h"

// Passes both interval-timer calls straight to the kernel, so struct itimerval must keep this
// 32-byte size; failures are reported through syscall_result.
static_assert(sizeof(struct itimerval) == 32);

extern "C" int getitimer(int which, struct itimerval* value) noexcept {
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_getitimer, which, value)));
}

extern "C" int setitimer(int which, const struct itimerval* __restrict value, struct itimerval* __restrict old) noexcept {
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_setitimer, which, value, old)));
}
