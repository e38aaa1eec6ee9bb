// Proleptic Gregorian calendar arithmetic with 86400-second days.
#include "time/zone.h"

namespace tarn {

namespace {

// Seconds from 1 January to the first of each month in a common year; month_start_seconds adds the
// leap day.
constexpr long long common_year = 31536000;  // 365 days
constexpr long long day = 86400;

constexpr long long month_starts[12] = {0,        2678400,  5097600,  7776000,  10368000, 13046400,
                                        15638400, 18316800, 20995200, 23587200, 26265600, 28857600};

// Month lengths counted from March, so that the leap day ends the cycle.
constexpr unsigned char march_months[12] = {31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 29};

// Floor division and the matching non-negative remainder.
inline long long floor_div(long long a, long long b) {
  long long q = a / b;
  if ((a % b) < 0) q--;
  return q;
}
inline long long floor_mod(long long a, long long b) {
  long long r = a % b;
  return r < 0 ? r + b : r;
}

}  // namespace

// `year` counts from 1900, as tm_year does, and the result is the Epoch time of its 1 January,
// 00:00. A leap year's own 29 February is still ahead on that date, so both branches take one day
// off for it. For 100 (2000) the short branch has (100 - 68) >> 2 = 8 leap days, less one, and 30
// * 365 + 7 = 10957 days.
long long year_start_seconds(long long year, bool* is_leap) {
  if (year >= 2 && year <= 138) {
    // 1902-2038: every fourth year is a leap year.
    long long leaps = (year - 68) >> 2;
    bool leap = (year & 3) == 0;
    if (leap) leaps--;
    if (is_leap) *is_leap = leap;
    return (year - 70) * common_year + leaps * day;
  }
  // Outside the short range, years are placed in 400-year cycles of 97 leap days that begin at
  // 2000. Floor division keeps the remainder within 0 to 399 for earlier years too.
  long long cycles = floor_div(year - 100, 400);
  long long r = floor_mod(year - 100, 400);
  long long centuries, leaps;
  bool leap;
  if (r == 0) {
    leap = true;
    centuries = 0;
    leaps = 0;
  } else {
    centuries = r / 100;
    long long within = r - 100 * centuries;
    // A century year other than the cycle's first has `within` 0 and is no leap year: 2100 gives r
    // = 100, one century and no further leap days.
    leap = (r % 4 == 0) && within != 0;
    leaps = within / 4;
  }
  if (is_leap) *is_leap = leap;
  long long total = 97 * cycles + 24 * centuries + leaps - (leap ? 1 : 0);
  return year * common_year + total * day - 2206828800LL;
}

long long month_start_seconds(int month, bool is_leap) {
  long long s = month_starts[month];
  if (is_leap && month >= 2) s += day;
  return s;
}

long long calendar_to_seconds(const struct tm* tm) {
  long long year = tm->tm_year;
  int month = tm->tm_mon;
  // The unsigned comparison catches negative months as well. Month 14 becomes March of the next
  // year, month -1 December of the year before.
  if (static_cast<unsigned>(month) >= 12) {
    year += month / 12;
    month %= 12;
    if (month < 0) {
      month += 12;
      year--;
    }
  }
  bool leap;
  long long t = year_start_seconds(year, &leap);
  t += month_start_seconds(month, leap);
  // The remaining fields are added without range checks, so excess values carry over: day 0 is the
  // last day of the previous month.
  t += day * (static_cast<long long>(tm->tm_mday) - 1);
  t += 3600LL * tm->tm_hour;
  t += 60LL * tm->tm_min;
  t += tm->tm_sec;
  return t;
}

int seconds_to_calendar(long long t, struct tm* tm) {
  constexpr long long leap_year = 31622400;
  if (t < -2147483648LL * leap_year || t > 2147483647LL * leap_year) return -1;

  // Counted from 1 March 2000, a Wednesday.
  long long secs = t - 951868800;
  long long days = floor_div(secs, day);
  long long secs_of_day = floor_mod(secs, day);
  int wday = static_cast<int>(floor_mod(3 + days, 7));

  long long qc = floor_div(days, 146097);
  long long rem = floor_mod(days, 146097);
  long long c = rem / 36524;
  // The last day of a 400-year cycle, a 29 February, gives 146096 / 36524 = 4 and belongs to the
  // fourth century. The year quotient below has the same case at the end of four years.
  if (c == 4) c = 3;
  rem -= 36524 * c;
  long long q = rem / 1461;
  rem -= 1461 * q;
  long long r = rem / 365;
  if (r == 4) r = 3;
  rem -= 365 * r;

  bool leap = r == 0 && (q != 0 || c == 0);
  long long yday = rem < 306 ? rem + 59 + (leap ? 1 : 0) : rem - 306;
  long long years = r + 4 * q + 100 * c + 400 * qc;

  int m = 0;
  while (rem >= march_months[m]) rem -= march_months[m++];
  // Counting from March leaves January and February as months 10 and 11, which belong to the next
  // calendar year.
  if (m >= 10) {
    m -= 12;
    years++;
  }
  // The record is written after this last check, so a failed call leaves it unchanged.
  if (years + 100 > 2147483647LL || years + 100 < -2147483648LL) return -1;

  tm->tm_year = static_cast<int>(years + 100);
  tm->tm_mon = m + 2;
  tm->tm_mday = static_cast<int>(rem + 1);
  tm->tm_wday = wday;
  tm->tm_yday = static_cast<int>(yday);
  tm->tm_hour = static_cast<int>(secs_of_day / 3600);
  tm->tm_min = static_cast<int>(secs_of_day / 60 % 60);
  tm->tm_sec = static_cast<int>(secs_of_day % 60);
  return 0;
}

}  // namespace tarn
