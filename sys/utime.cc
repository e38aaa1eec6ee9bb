// Setting file times.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <utime.h>
#include "runtime/syscall.h"

using tarn::sys;
using tarn::syscall_result;

// Sets file times through utimensat, which the other entry points reach after converting their
// times to timespec. It tries the nanosecond call first; only if the kernel lacks it and flags is
// zero does it fall back to futimesat and then utimes. The fallback cuts to microseconds, so 1999
// ns becomes 1, and it refuses a lone UTIME_NOW or any UTIME_OMIT with ENOSYS. A pair of UTIME_NOW
// still works there, having been replaced by a null pointer at the start.
extern "C" int utimensat(int fd, const char* path, const struct timespec times[2], int flags) noexcept {
  if (times && times[0].tv_nsec == UTIME_NOW && times[1].tv_nsec == UTIME_NOW) times = nullptr;
  long r = sys(SYS_utimensat, fd, path, times, flags);
  if (r != -ENOSYS || flags) return static_cast<int>(syscall_result(r));

  // Older kernels: microsecond times, which cannot say "now" or "leave".
  struct timeval tv[2];
  struct timeval* tvp = nullptr;
  if (times) {
    for (int i = 0; i < 2; i++) {
      // The unsigned cast catches negative values in the same test; UTIME_NOW and UTIME_OMIT also
      // lie above the limit.
      if (static_cast<unsigned long>(times[i].tv_nsec) >= 1000000000ul) {
        bool special = times[i].tv_nsec == UTIME_NOW || times[i].tv_nsec == UTIME_OMIT;
        return static_cast<int>(syscall_result(special ? -ENOSYS : -EINVAL));
      }
      tv[i].tv_sec = times[i].tv_sec;
      tv[i].tv_usec = times[i].tv_nsec / 1000;
    }
    tvp = tv;
  }
  r = sys(SYS_futimesat, fd, path, tvp);
  // utimes takes no descriptor, so it can replace the call only for AT_FDCWD.
  if (r == -ENOSYS && fd == AT_FDCWD) r = sys(SYS_utimes, path, tvp);
  return static_cast<int>(syscall_result(r));
}

// The null path makes the kernel act on the open file itself.
extern "C" int futimens(int fd, const struct timespec times[2]) noexcept { return utimensat(fd, nullptr, times, 0); }

namespace {
int times_from_timeval(int fd, const char* path, const struct timeval tv[2], int flags) {
  if (!tv) return utimensat(fd, path, nullptr, flags);
  struct timespec ts[2];
  for (int i = 0; i < 2; i++) {
    // Checked before scaling, as 1000000 microseconds would make a full second in tv_nsec.
    if (static_cast<unsigned long>(tv[i].tv_usec) > 999999ul) return static_cast<int>(syscall_result(-EINVAL));
    ts[i].tv_sec = tv[i].tv_sec;
    ts[i].tv_nsec = tv[i].tv_usec * 1000;
  }
  return utimensat(fd, path, ts, flags);
}
}  // namespace

extern "C" int futimesat(int fd, const char* path, const struct timeval tv[2]) noexcept {
  return times_from_timeval(fd, path, tv, 0);
}
extern "C" int utimes(const char* path, const struct timeval tv[2]) noexcept { return futimesat(AT_FDCWD, path, tv); }
extern "C" int futimes(int fd, const struct timeval tv[2]) noexcept { return times_from_timeval(fd, nullptr, tv, 0); }
extern "C" int lutimes(const char* path, const struct timeval tv[2]) noexcept {
  return times_from_timeval(AT_FDCWD, path, tv, AT_SYMLINK_NOFOLLOW);
}

extern "C" int utime(const char* path, const struct utimbuf* times) noexcept {
  if (!times) return utimensat(AT_FDCWD, path, nullptr, 0);
  struct timespec ts[2] = {{times->actime, 0}, {times->modtime, 0}};
  return utimensat(AT_FDCWD, path, ts, 0);
}
