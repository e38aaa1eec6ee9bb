// Adjusting the system clock: adjtime, adjtimex, clock_adjtime, the NTP
// interface, and stime.
#include <errno.h>
#include <sys/time.h>
#include <sys/timex.h>
#include <time.h>
#include "runtime/syscall.h"

using tarn::sys;
using tarn::syscall_result;

// Reads and adjusts the system clock, with most calls ending in clock_adjtime, which passes a
// struct timex to the kernel. That struct's layout is shared with the kernel, hence the size
// check. The modes field decides whether a call changes the clock or only reads it. stime stands
// apart and sets the time through settimeofday.
static_assert(sizeof(struct timex) == 208);

namespace {

constexpr unsigned adjust_single_shot = 0x8001;  // ADJ_OFFSET_SINGLESHOT
constexpr unsigned read_single_shot = 0xa001;    // ADJ_OFFSET_SS_READ
constexpr long micro = 1000000;

}  // namespace

extern "C" {

int clock_adjtime(clockid_t clock, struct timex* buffer) noexcept {
  if (clock == CLOCK_REALTIME) return static_cast<int>(syscall_result(sys(SYS_adjtimex, buffer)));
  return static_cast<int>(syscall_result(sys(SYS_clock_adjtime, clock, buffer)));
}

int adjtimex(struct timex* buffer) noexcept { return clock_adjtime(CLOCK_REALTIME, buffer); }

int ntp_adjtime(struct timex* buffer) noexcept { return adjtimex(buffer); }

int ntp_gettime(struct ntptimeval* value) noexcept {
  // Zeroed modes ask for no change, so this only reads the clock state.
  struct timex t = {};
  int state = adjtimex(&t);
  if (state < 0) return state;
  value->time = t.time;
  value->maxerror = t.maxerror;
  value->esterror = t.esterror;
  value->tai = t.tai;
  return state;
}

// Slews the clock by `delta`; the bounds keep the microsecond count far
// inside a long.
int adjtime(const struct timeval* delta, struct timeval* old) noexcept {
  struct timex t = {};
  if (delta) {
    // Within these bounds the offset is at most 1000 * 1000000 + 1000000000, or 2000000000
    // microseconds either way.
    if (delta->tv_sec > 1000 || delta->tv_sec < -1000 || delta->tv_usec > 1000000000L ||
        delta->tv_usec < -1000000000L) {
      tarn::set_errno(EINVAL);
      return -1;
    }
    t.modes = adjust_single_shot;
    t.offset = delta->tv_sec * micro + delta->tv_usec;
  } else {
    // A null delta only queries the adjustment still pending.
    t.modes = read_single_shot;
  }
  if (adjtimex(&t) < 0) return -1;
  if (old) {
    old->tv_sec = t.offset / micro;
    old->tv_usec = t.offset % micro;
    // Division truncates toward zero, so -1500000 splits into -1 and -500000; the borrow turns
    // that into -2 s and 500000 us, keeping tv_usec non-negative.
    if (old->tv_usec < 0) {
      old->tv_sec--;
      old->tv_usec += micro;
    }
  }
  return 0;
}

int stime(const time_t* t) noexcept {
  struct timeval tv = {*t, 0};
  return settimeofday(&tv, nullptr);
}

}  // extern "C"
