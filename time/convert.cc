// Conversions between seconds since the Epoch and broken-down time.
#include <errno.h>
#include <time.h>
#include "runtime/syscall.h"
#include "time/zone.h"

namespace tarn {
namespace {

constexpr long long leap_year_seconds = 31622400;

// The same bounds as in seconds_to_calendar, tested before the zone lookup. They lie near 6.8e16,
// so adding a zone offset afterwards cannot overflow.
bool in_calendar_range(long long t) {
  return t >= -2147483648LL * leap_year_seconds && t <= 2147483647LL * leap_year_seconds;
}

// Shared by all threads and overwritten by the next call; ctime goes through localtime and so
// overwrites its record too.
constinit struct tm localtime_record;
constinit struct tm gmtime_record;

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" struct tm* localtime_r(const time_t* __restrict t, struct tm* __restrict tm) noexcept {
  if (!in_calendar_range(*t)) {
    set_errno(EOVERFLOW);
    return nullptr;
  }
  int isdst;
  long offset;
  const char* abbreviation;
  zone_lookup(*t, false, &isdst, &offset, nullptr, &abbreviation);
  tm->tm_isdst = isdst;
  tm->tm_gmtoff = offset;
  tm->tm_zone = abbreviation;
  // The offset counts seconds east of UTC, so adding it gives local time. The three zone fields
  // are set by now and stay set if this fails.
  if (seconds_to_calendar(*t + offset, tm) < 0) {
    set_errno(EOVERFLOW);
    return nullptr;
  }
  return tm;
}

extern "C" struct tm* localtime(const time_t* t) noexcept { return localtime_r(t, &localtime_record); }

extern "C" struct tm* gmtime_r(const time_t* __restrict t, struct tm* __restrict tm) noexcept {
  if (seconds_to_calendar(*t, tm) < 0) {
    set_errno(EOVERFLOW);
    return nullptr;
  }
  tm->tm_isdst = 0;
  tm->tm_gmtoff = 0;
  tm->tm_zone = utc_name;
  return tm;
}

extern "C" struct tm* gmtime(const time_t* t) noexcept { return gmtime_r(t, &gmtime_record); }

extern "C" time_t timegm(struct tm* tm) noexcept {
  // The fields are read as UTC and tm_isdst is ignored. The normalized form is built in a separate
  // record, so that the caller's is unchanged on failure.
  long long t = calendar_to_seconds(tm);
  struct tm normal;
  if (seconds_to_calendar(t, &normal) < 0) {
    set_errno(EOVERFLOW);
    return -1;
  }
  // seconds_to_calendar does not set these three fields, and `normal` starts out uninitialized.
  normal.tm_isdst = 0;
  normal.tm_gmtoff = 0;
  normal.tm_zone = utc_name;
  *tm = normal;
  return t;
}

extern "C" time_t mktime(struct tm* tm) noexcept {
  long long local = calendar_to_seconds(tm);
  int isdst;
  long offset, opposite;
  const char* abbreviation;
  // With `true` the seconds are taken as local time; `opposite` receives the offset of the other
  // daylight setting.
  zone_lookup(local, true, &isdst, &offset, &opposite, &abbreviation);
  // The caller's daylight flag, when given, decides which offset applies.
  if (tm->tm_isdst >= 0 && (tm->tm_isdst > 0) != (isdst > 0)) local += offset - opposite;
  // When the flags disagree, the adjustment above makes this the original local time minus
  // `opposite`. With offset 3600, opposite 7200 and a caller who claims daylight time, 12:00 is
  // read as 10:00 UTC.
  long long t = local - offset;
  // The offset really in force at `t` may differ from the one used to reach it, so it is looked up
  // again. In the same example it is 3600, and the record comes back as 11:00 without daylight
  // time.
  zone_lookup(t, false, &isdst, &offset, nullptr, &abbreviation);
  struct tm normal;
  if (seconds_to_calendar(t + offset, &normal) < 0) {
    set_errno(EOVERFLOW);
    return -1;
  }
  normal.tm_isdst = isdst;
  normal.tm_gmtoff = offset;
  normal.tm_zone = abbreviation;
  *tm = normal;
  return t;
}

extern "C" time_t timelocal(struct tm* tm) noexcept { return mktime(tm); }

extern "C" char* ctime_r(const time_t* t, char* buf) noexcept {
  struct tm local;
  if (!localtime_r(t, &local)) return nullptr;
  return asctime_r(&local, buf);
}

extern "C" char* ctime(const time_t* t) noexcept {
  struct tm* local = localtime(t);
  return local ? asctime(local) : nullptr;
}

extern "C" double difftime(time_t a, time_t b) noexcept {
  time_t d;
  // Subtracting as integers keeps the difference exact up to the final conversion, where large
  // times turned into doubles first would lose their low digits. The doubles are subtracted when
  // the integer result would overflow.
  if (__builtin_sub_overflow(a, b, &d)) return static_cast<double>(a) - static_cast<double>(b);
  return static_cast<double>(d);
}
