// strftime and wcsftime: broken-down time to text.  Each conversion is
// produced as bytes into a small scratch buffer, then copied out.
#include <stdlib.h>
#include <time.h>
#include <wchar.h>
#include "runtime/thread.h"
#include "time/strftime.h"
#include "time/text.h"
#include "time/zone.h"

namespace tarn {
namespace {

inline long long floor_mod(long long a, long long b) {
  long long r = a % b;
  return r < 0 ? r + b : r;
}

// Leap-year test on a year reduced modulo 400 (so nothing overflows).
bool leap_year(long long year) {
  long long y = floor_mod(year, 400);
  return y % 4 == 0 && (y % 100 != 0 || y == 0);
}

// ISO 8601 week number, from tm_year, tm_wday and tm_yday only.
int iso_week(const struct tm* tm) {
  long long wday = tm->tm_wday, yday = tm->tm_yday;
  long long year = static_cast<long long>(tm->tm_year) + 1900;
  // Counts the Mondays so far this year, today included. `floor_mod(wday + 6, 7)` is the number of
  // days since Monday.
  long long w = (yday - floor_mod(wday + 6, 7) + 7) / 7;
  // wday - yday modulo 7 is the weekday of 1 January, and 369 shifts Tuesday, Wednesday and
  // Thursday to 0, 1 and 2. In those years the days before the first Monday already form week 1,
  // so the count is one short.
  if (floor_mod(wday - yday + 369, 7) <= 2) {
    w++;
  } else if (w == 0) {
    // The last week of the previous year.
    long long j = floor_mod(wday - yday + 6, 7);
    // `j` is the weekday of 1 January counted from Monday. On a Friday, the previous year ended on
    // a Thursday and has 53 weeks; on a Saturday it has 53 if it was a leap year; on a Sunday it
    // has 52.
    if (j == 4) return 53;
    if (j != 5) return 52;
    return leap_year(year - 1) ? 53 : 52;
  }
  if (w == 53) {
    // 371 is a multiple of 7, so here `j` counts from Sunday. A year has a week 53 when it begins
    // on a Thursday, or on a Wednesday in a leap year; otherwise these last days are week 1 of the
    // next year.
    long long j = floor_mod(wday - yday + 371, 7);
    if (!(j == 4 || (j == 3 && leap_year(year)))) w = 1;
  }
  return static_cast<int>(w);
}

long long iso_year(const struct tm* tm) {
  long long year = static_cast<long long>(tm->tm_year) + 1900;
  int week = iso_week(tm);
  // The ISO year differs from the calendar year for at most three days at either end, hence the
  // limits on the day of the year.
  if (tm->tm_yday <= 2 && week != 1) return year - 1;
  if (tm->tm_yday >= 361 && week == 1) return year + 1;
  return year;
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

int copy_text(char* out, const char* text) {
  int k = 0;
  // Stops at 99 bytes and stores no NUL; callers go by the returned length.
  while (k < conversion_size - 1 && text[k]) {
    out[k] = text[k];
    k++;
  }
  return k;
}

int name_text(char* out, int first_item, int value, int count, locale_t loc) {
  if (value < 0 || value >= count) return copy_text(out, "-");
  return copy_text(out, time_item(first_item + value, loc));
}

// A sub-format expanded into the scratch buffer; -1 when it fails.
int sub_format(char* out, const char* format, const struct tm* tm, locale_t loc) {
  // format_time calls produce_conversion, which may come back here for composite formats. The
  // shared size limit leaves at most 99 bytes of text plus the NUL.
  long r = format_time(out, conversion_size, format, tm, loc);
  return r < 0 ? -1 : static_cast<int>(r);
}

}  // namespace

int produce_conversion(char* out, int conv, char pad, const struct tm* tm, locale_t loc) {
  // Number printing: '-' plain, '_' spaces, '0' or nothing zeros.
  auto number = [&](long long v, int width, char default_pad = '0') {
    // A pad flag in the format overrides the conversion's default, so `%_d` gives a space where
    // `%d` gives a zero; 0 stands for no padding.
    char p = pad == '-' ? 0 : pad == '_' ? ' ' : pad == '0' ? '0' : default_pad;
    return format_integer(out, v, width, p);
  };
  long long year = static_cast<long long>(tm->tm_year) + 1900;
  switch (conv) {
    case 'a': return name_text(out, item_abday_1, tm->tm_wday, 7, loc);
    case 'A': return name_text(out, item_day_1, tm->tm_wday, 7, loc);
    case 'b':
    case 'h': return name_text(out, item_abmon_1, tm->tm_mon, 12, loc);
    case 'B': return name_text(out, item_mon_1, tm->tm_mon, 12, loc);
    case 'c': return sub_format(out, time_item(item_d_t_fmt, loc), tm, loc);
    case 'C': return number(year / 100, 2);
    case 'd': return number(tm->tm_mday, 2);
    case 'D': return sub_format(out, "%m/%d/%y", tm, loc);
    case 'e': return number(tm->tm_mday, 2, ' ');
    case 'F': return sub_format(out, "%Y-%m-%d", tm, loc);
    case 'G': return number(iso_year(tm), 4);
    case 'g': return number(iso_year(tm) % 100, 2);
    case 'H': return number(tm->tm_hour, 2);
    case 'I': {
      int h = tm->tm_hour;
      return number(h == 0 ? 12 : h <= 12 ? h : h - 12, 2);
    }
    case 'j': return number(static_cast<long long>(tm->tm_yday) + 1, 3);
    case 'm': return number(static_cast<long long>(tm->tm_mon) + 1, 2);
    case 'M': return number(tm->tm_min, 2);
    case 'n': return copy_text(out, "\n");
    case 'p': return copy_text(out, time_item(tm->tm_hour <= 11 ? item_am_str : item_pm_str, loc));
    case 'r': return sub_format(out, time_item(item_t_fmt_ampm, loc), tm, loc);
    case 'R': return sub_format(out, "%H:%M", tm, loc);
    // calendar_to_seconds reads the fields as UTC, so the record's own offset is taken off to
    // reach Epoch seconds.
    case 's': return number(calendar_to_seconds(tm) - tm->tm_gmtoff, 1);
    case 'S': return number(tm->tm_sec, 2);
    case 't': return copy_text(out, "\t");
    case 'T': return sub_format(out, "%H:%M:%S", tm, loc);
    case 'u': return number(tm->tm_wday == 0 ? 7 : tm->tm_wday, 1);
    // Counts the Sundays so far. A 1 January that is a Sunday gives (0 - 0 + 7) / 7 = 1; on a
    // Saturday, (0 - 6 + 7) / 7 = 0. `%W` does the same with Mondays.
    case 'U': return number((static_cast<long long>(tm->tm_yday) - tm->tm_wday + 7) / 7, 2);
    case 'V': return number(iso_week(tm), 2);
    case 'w': return number(tm->tm_wday, 1);
    case 'W': return number((static_cast<long long>(tm->tm_yday) - (static_cast<long long>(tm->tm_wday) + 6) % 7 + 7) / 7, 2);
    case 'x': return sub_format(out, time_item(item_d_fmt, loc), tm, loc);
    case 'X': return sub_format(out, time_item(item_t_fmt, loc), tm, loc);
    case 'y': {
      long long y = year % 100;
      return number(y < 0 ? -y : y, 2);
    }
    case 'Y':
      // From year 10000 on a plus sign precedes the digits.
      if (tm->tm_year > 8099) {
        out[0] = '+';
        return 1 + format_integer(out + 1, year, 0, 0);
      }
      return number(year, 4);
    case 'z': {
      if (tm->tm_isdst < 0) return 0;
      long minutes = tm->tm_gmtoff / 60;
      // Turns minutes into hhmm digits: 19800 seconds are 330 minutes, then 5 * 100 + 30 = 530,
      // printed as +0530. Division and remainder both truncate toward zero, so -12600 gives -330
      // and the sign can be split off.
      long v = minutes / 60 * 100 + minutes % 60;
      out[0] = v < 0 ? '-' : '+';
      return 1 + format_integer(out + 1, v < 0 ? -v : v, 4, '0');
    }
    case 'Z':
      if (tm->tm_isdst < 0) return 0;
      return copy_text(out, zone_name_check(tm->tm_zone));
    case '%': return copy_text(out, "%");
    default: return -1;
  }
}

bool width_applies(int conv) { return conv == 'C' || conv == 'F' || conv == 'G' || conv == 'Y'; }

long format_time(char* s, size_t n, const char* f, const struct tm* tm, locale_t loc) {
  size_t l = 0;
  // Having `l < n` at the top guarantees room for the NUL when the format ends. Leaving the loop
  // by its condition therefore means that the text did not fit.
  while (l < n) {
    char c = *f;
    if (!c) {
      s[l] = '\0';
      return static_cast<long>(l);
    }
    f++;
    if (c != '%') {
      s[l++] = c;
      continue;
    }
    conversion_spec spec = read_conversion_spec(f);
    char text[conversion_size];
    int k = produce_conversion(text, static_cast<unsigned char>(spec.conversion), spec.pad, tm, loc);
    // A format that ends inside a conversion also lands here, since NUL is an unknown conversion;
    // `f` is thus not moved past the terminator.
    if (k < 0) {
      s[l] = '\0';
      return -1;
    }
    f++;
    const char* p = text;
    if (spec.has_width && width_applies(spec.conversion)) {
      const char* end = text + k;
      // The sign and leading zeros are dropped, down to one digit, because both are worked out
      // anew for the requested width.
      if (p < end && (*p == '+' || *p == '-')) p++;
      while (p + 1 < end && *p == '0' && is_digit(p[1])) p++;
      size_t rest = static_cast<size_t>(end - p);
      // `d` is the length of the leading number. It differs from `rest` for `%F`, where
      // "2024-01-05" has 10 bytes but 4 year digits.
      size_t d = 0;
      while (d < rest && is_digit(p[d])) d++;
      size_t field = spec.width > rest ? spec.width : rest;
      char sign = 0;
      if (tm->tm_year < -1900) sign = '-';
      else if (spec.plus && field + d - rest >= (spec.conversion == 'C' ? 3u : 5u)) sign = '+';
      // The sign takes up one place of the field. `%+5Y` for 2024 has field 5, which meets the
      // limit of 5, and gives "+2024"; `%+4Y` gives "2024".
      if (sign) {
        s[l++] = sign;
        field--;
      }
      // The test on `l` also ends this loop early for a huge width.
      while (field > rest && l < n) {
        s[l++] = '0';
        field--;
      }
      k = static_cast<int>(rest);
    }
    for (int i = 0; i < k && l < n; i++) s[l++] = p[i];
  }
  // Cuts the text at the last byte; with `n` 0 there is no byte to write.
  if (n) s[n - 1] = '\0';
  return -1;
}

}  // namespace tarn

using namespace tarn;

extern "C" size_t strftime_l(char* __restrict s, size_t n, const char* __restrict f, const struct tm* __restrict tm,
                             locale_t loc) noexcept {
  long r = format_time(s, n, f, tm, loc);
  // Failure and an empty result both come out as 0.
  return r < 0 ? 0 : static_cast<size_t>(r);
}

extern "C" size_t strftime(char* __restrict s, size_t n, const char* __restrict f,
                           const struct tm* __restrict tm) noexcept {
  return strftime_l(s, n, f, tm, current_thread()->current_locale);
}
