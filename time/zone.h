// Time-zone state and calendar arithmetic shared by the conversion and
// formatting code of time/.
#pragma once

#include <time.h>

namespace tarn {

// The zone lock; fork holds it across the system call.
extern volatile int timezone_lock;

// With the zone lock held: brings the zone state and tzname, timezone and
// daylight in line with the current TZ.
void zone_reload();

// Takes the zone lock and answers for instant `t`: UTC seconds when
// `is_local` is false, local wall-clock seconds counted as if they were UTC
// when it is true.  Offsets are seconds east of UTC; `opposite` (may be
// null) is the offset of the other daylight state near `t`.
void zone_lookup(long long t, bool is_local, int* isdst, long* offset, long* opposite, const char** abbreviation);

// `name` when it is one of the abbreviations the library hands out now (the
// constant "UTC" of gmtime, a current tzname entry, or a pointer into the
// mapped zone file's abbreviations); otherwise "".
const char* zone_name_check(const char* name);

// The constant abbreviation that gmtime_r stores.
extern const char utc_name[];

// Calendar arithmetic; `year` counts from 1900 as tm_year does.
long long year_start_seconds(long long year, bool* is_leap);
long long month_start_seconds(int month, bool is_leap);
long long calendar_to_seconds(const struct tm* tm);
// Fills tm_sec through tm_yday; -1 when `t` or the year is out of range.
int seconds_to_calendar(long long t, struct tm* tm);

}  // namespace tarn
