// clock_gettime through the vDSO, with the system call as fallback.
#include <errno.h>
#include <time.h>
#include "runtime/atomic.h"
#include "runtime/syscall.h"
#include "runtime/vdso.h"

namespace tarn {
namespace {

using vdso_clock_fn = int (*)(clockid_t, timespec*);

// 0: not looked up yet; 1: the vDSO has none; otherwise the function.
constinit uintptr_t vdso_clock_gettime = 0;

vdso_clock_fn clock_function() {
  uintptr_t f = atomic_load_relaxed(&vdso_clock_gettime);
  if (!f) {
    void* p = vdso_symbol("LINUX_2.6", "__vdso_clock_gettime");
    f = p ? reinterpret_cast<uintptr_t>(p) : 1;
    __atomic_store_n(&vdso_clock_gettime, f, __ATOMIC_RELAXED);
  }
  return f == 1 ? nullptr : reinterpret_cast<vdso_clock_fn>(f);
}

}  // namespace
}  // namespace tarn

extern "C" int clock_gettime(clockid_t clock, struct timespec* ts) noexcept {
  if (auto f = tarn::clock_function()) {
    int r = f(clock, ts);
    if (r == 0) return 0;
    if (r != -ENOSYS && r != -EINVAL) return static_cast<int>(tarn::syscall_result(r));
  }
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_clock_gettime, clock, ts)));
}

extern "C" int clock_getres(clockid_t clock, struct timespec* ts) noexcept {
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_clock_getres, clock, ts)));
}

extern "C" time_t time(time_t* t) noexcept {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  if (t) *t = ts.tv_sec;
  return ts.tv_sec;
}

extern "C" int timespec_get(struct timespec* ts, int base) noexcept {
  if (base != TIME_UTC) return 0;
  return clock_gettime(CLOCK_REALTIME, ts) ? 0 : base;
}
