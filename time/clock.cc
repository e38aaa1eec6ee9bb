// Clocks: clock_gettime through the vDSO with the system call as fallback,
// and the entry points built on it.
#include <errno.h>
#include <sys/time.h>
#include <sys/timeb.h>
#include <sys/times.h>
#include <time.h>
#include "runtime/atomic.h"
#include "runtime/syscall.h"
#include "runtime/vdso.h"

namespace tarn {
namespace {

using vdso_clock_fn = int (*)(clockid_t, timespec*);

// Declared early because the slot below starts out pointing at it.
int resolve_vdso_clock(clockid_t clock, timespec* ts);

// The vDSO's clock_gettime once looked up (null when it has none); the
// resolver until then.
constinit vdso_clock_fn vdso_clock_slot = resolve_vdso_clock;

// Runs in place of the real function on the first call, stores what it finds and finishes that
// call itself. The exchange succeeds while the slot still holds the resolver, so a thread that
// loses the race changes nothing. Without a vDSO function the slot becomes null, and -ENOSYS sends
// this first caller on to the system call.
int resolve_vdso_clock(clockid_t clock, timespec* ts) {
  auto f = reinterpret_cast<vdso_clock_fn>(vdso_symbol("LINUX_2.6", "__vdso_clock_gettime"));
  vdso_clock_fn expected = resolve_vdso_clock;
  __atomic_compare_exchange_n(&vdso_clock_slot, &expected, f, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return f ? f(clock, ts) : -ENOSYS;
}

}  // namespace
}  // namespace tarn

extern "C" int clock_gettime(clockid_t clock, struct timespec* ts) noexcept {
  if (auto f = __atomic_load_n(&tarn::vdso_clock_slot, __ATOMIC_RELAXED)) {
    int r = f(clock, ts);
    if (r == 0) return 0;
    // An invalid clock is final; other vDSO errors are tried again through the system call.
    if (r == -EINVAL) {
      tarn::set_errno(EINVAL);
      return -1;
    }
  }
  long r = tarn::sys(SYS_clock_gettime, clock, ts);
  if (r == -ENOSYS) {
    // On a kernel without this call, the real-time clock can still be had from gettimeofday, in
    // whole microseconds; other clocks are reported as invalid.
    if (clock != CLOCK_REALTIME) r = -EINVAL;
    else {
      struct timeval tv;
      r = tarn::sys(SYS_gettimeofday, &tv, nullptr);
      if (r == 0) {
        ts->tv_sec = tv.tv_sec;
        ts->tv_nsec = tv.tv_usec * 1000;
      }
    }
  }
  return static_cast<int>(tarn::syscall_result(r));
}

extern "C" int clock_getres(clockid_t clock, struct timespec* ts) noexcept {
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_clock_getres, clock, ts)));
}

extern "C" int clock_settime(clockid_t clock, const struct timespec* ts) noexcept {
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_clock_settime, clock, ts)));
}

extern "C" int clock_getcpuclockid(pid_t pid, clockid_t* id) noexcept {
  // The kernel encodes a process CPU clock as the inverted pid shifted left by three, with 2 in
  // the low bits for scheduler time. Pid 5 gives -6 * 8 + 2 = -46.
  clockid_t c = static_cast<clockid_t>((-static_cast<long>(pid) - 1) * 8 + 2);
  long r = tarn::sys(SYS_clock_getres, c, nullptr);
  // Asking for the resolution tests whether the process exists. The error is returned as a number
  // and errno is left alone; `*id` is written on success alone.
  if (r == -EINVAL) return ESRCH;
  if (r) return static_cast<int>(-r);
  *id = c;
  return 0;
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

extern "C" clock_t clock() noexcept {
  timespec ts;
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts)) return -1;
  // Bounds the seconds so that the multiplication by 1000000 cannot overflow. The next test covers
  // the sum: at exactly 9223372036854 seconds, at most 775807 microseconds still fit.
  if (ts.tv_sec > 9223372036854L) return -1;
  long us = ts.tv_nsec / 1000;
  if (ts.tv_sec * 1000000 > 9223372036854775807L - us) return -1;
  return ts.tv_sec * 1000000 + us;
}

extern "C" int gettimeofday(struct timeval* __restrict tv, void* __restrict) noexcept {
  // A null `tv` is accepted and nothing is stored; the second argument is ignored.
  if (!tv) return 0;
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tv->tv_sec = ts.tv_sec;
  tv->tv_usec = ts.tv_nsec / 1000;
  return 0;
}

extern "C" int settimeofday(const struct timeval* tv, const struct timezone* tz) noexcept {
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_settimeofday, tv, tz)));
}

extern "C" int ftime(struct timeb* tb) noexcept {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tb->time = ts.tv_sec;
  // Nanoseconds below one second give 0 to 999, which fits the narrow field. The zone fields are
  // plain zeros here.
  tb->millitm = static_cast<unsigned short>(ts.tv_nsec / 1000000);
  tb->timezone = 0;
  tb->dstflag = 0;
  return 0;
}

extern "C" clock_t times(struct tms* buf) noexcept { return tarn::sys(SYS_times, buf); }
