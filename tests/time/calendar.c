/* Calendar conversion limits, asctime/ctime, difftime, and the clock entry
 * points. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <sys/timeb.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>
#include "../check.h"

/* Checks conversions between time_t and struct tm at the edges of what an int year can hold, then
   the fixed 26-byte text form, then the calls that read or set clocks. The three tests share no
   data, but test_text sets TZ to UTC for the rest of the process. errno is set to 0 before the
   range checks, so an old value cannot pass for a fresh EOVERFLOW. The value main returns comes
   from check_finish, after the three tests have run. */
static void test_limits(void) {
  struct tm tm;
  time_t t = 0;
  CHECK(gmtime_r(&t, &tm) == &tm);
  CHECK_INT(tm.tm_year, 70);
  CHECK_INT(tm.tm_mon, 0);
  CHECK_INT(tm.tm_mday, 1);
  CHECK_INT(tm.tm_wday, 4);
  CHECK_INT(tm.tm_yday, 0);
  CHECK_STR(tm.tm_zone, "UTC");

  /* The accepted range: 2^31 leap years either side of the Epoch, and a
   * year that fits in int. */
  static const long long range = 31622400LL;
  /* 31622400 is 366 * 86400, the seconds in a leap year; the extra -1 puts t one second below the
     range. */
  t = -2147483648LL * range - 1;
  errno = 0;
  CHECK(gmtime(&t) == NULL);
  CHECK_INT(errno, EOVERFLOW);
  CHECK(localtime(&t) == NULL);
  t = -67768040609740800LL; /* 1 January of year -2^31 + 1900 */
  CHECK(gmtime_r(&t, &tm) == &tm);
  CHECK_INT(tm.tm_year, -2147483647 - 1);
  t--;
  errno = 0;
  CHECK(gmtime_r(&t, &tm) == NULL);
  CHECK_INT(errno, EOVERFLOW);
  t = 67768036191676799LL; /* the last second of year 2^31 - 1 + 1900 */
  CHECK(gmtime_r(&t, &tm) == &tm);
  CHECK_INT(tm.tm_year, 2147483647);
  CHECK_INT(tm.tm_mon, 11);
  CHECK_INT(tm.tm_mday, 31);
  t++;
  errno = 0;
  CHECK(gmtime_r(&t, &tm) == NULL);
  CHECK_INT(errno, EOVERFLOW);
  t = 0x7fffffffffffffffLL;
  CHECK(localtime_r(&t, &tm) == NULL);

  /* timegm normalises and fills the derived fields. */
  memset(&tm, 0, sizeof tm);
  /* Hour 24 of 29 February 2000 carries into 1 March. The day of the year is 31 + 29 = 60, counted
     from zero, and the daylight flag comes back as 0 because timegm works in UTC. */
  tm.tm_year = 100; tm.tm_mon = 1; tm.tm_mday = 29; tm.tm_hour = 24; tm.tm_isdst = 1;
  CHECK_INT(timegm(&tm), 951868800); /* 1 March 2000 */
  CHECK_INT(tm.tm_mon, 2);
  CHECK_INT(tm.tm_mday, 1);
  CHECK_INT(tm.tm_wday, 3);
  CHECK_INT(tm.tm_yday, 60);
  CHECK_INT(tm.tm_isdst, 0);
  memset(&tm, 0, sizeof tm);
  /* Month 12 carries into the next year, 2^31 in tm_year, which no longer fits in int. */
  tm.tm_year = 2147483647; tm.tm_mon = 12; tm.tm_mday = 1;
  errno = 0;
  CHECK_INT(timegm(&tm), -1);
  CHECK_INT(errno, EOVERFLOW);

  /* Leap rules across centuries, through the general and fast paths. */
  static const struct { int year; int leap; } years[] = {
    {1600, 1}, {1700, 0}, {1900, 0}, {1901, 0}, {1904, 1}, {2000, 1}, {2038, 0}, {2040, 1}, {2100, 0}, {2400, 1}, {-4, 1}, {-100, 0},
  };
  for (unsigned i = 0; i < sizeof years / sizeof years[0]; i++) {
    memset(&tm, 0, sizeof tm);
    /* Asks for 29 February: a leap year keeps month 1, any other year rolls over to 1 March, month
       2. So -4 stays in February, while -100, not divisible by 400, moves on. */
    tm.tm_year = years[i].year - 1900; tm.tm_mon = 1; tm.tm_mday = 29;
    timegm(&tm);
    int before = check_failures;
    CHECK_INT(tm.tm_mon, years[i].leap ? 1 : 2);
    if (check_failures != before) { CHECK_NOTE("  year "); CHECK_NOTE_NUM(years[i].year); CHECK_NOTE("\n"); }
  }
}

static void test_text(void) {
  setenv("TZ", "UTC", 1);
  time_t t = 0;
  CHECK_STR(ctime(&t), "Thu Jan  1 00:00:00 1970\n");
  char buf[26];
  CHECK(ctime_r(&t, buf) == buf);
  CHECK_STR(buf, "Thu Jan  1 00:00:00 1970\n");
  struct tm tm;
  gmtime_r(&t, &tm);
  /* Year 9999 is the last with four digits: the text is 25 characters, and the NUL fills the 26th
     byte. */
  tm.tm_year = 8099;
  CHECK_STR(asctime(&tm), "Thu Jan  1 00:00:00 9999\n");
  /* Text that would not fit in 26 bytes. */
  tm.tm_year = 8100;
  /* Ten bytes are the nine letters and the NUL; finding them intact afterwards shows that the
     refused call left the buffer alone. */
  memcpy(buf, "untouched", 10);
  errno = 0;
  CHECK(asctime_r(&tm, buf) == NULL);
  CHECK_INT(errno, EOVERFLOW);
  CHECK_STR(buf, "untouched");
  /* Names out of range, numbers that still fit. */
  tm.tm_year = 70; tm.tm_wday = 9; tm.tm_mon = -1; tm.tm_mday = -5; tm.tm_hour = 1;
  CHECK_STR(asctime_r(&tm, buf), "??? ??? -5 01:00:00 1970\n");
  t = 0x7fffffffffffffffLL;
  CHECK(ctime(&t) == NULL);

  CHECK(difftime(10, 3) == 7.0);
  /* The difference is 2^64 - 1, too large for a signed 64-bit subtraction, so the operands must
     not be subtracted as time_t. As doubles, both sides round to 2^64. */
  CHECK(difftime(0x7fffffffffffffffLL, -0x7fffffffffffffffLL - 1) == 18446744073709551615.0);
}

static void test_clocks(void) {
  struct timespec ts;
  CHECK_INT(clock_gettime(CLOCK_REALTIME, &ts), 0);
  struct timeval tv;
  CHECK_INT(gettimeofday(&tv, NULL), 0);
  /* ts was read first, so tv may not be earlier; up to five seconds leave room for a slow machine. */
  CHECK(tv.tv_sec >= ts.tv_sec && tv.tv_sec - ts.tv_sec < 5);
  CHECK(tv.tv_usec >= 0 && tv.tv_usec < 1000000);
  CHECK_INT(gettimeofday(NULL, NULL), 0);
  struct timeb tb;
  CHECK_INT(ftime(&tb), 0);
  CHECK(tb.time >= ts.tv_sec && tb.millitm < 1000 && tb.timezone == 0 && tb.dstflag == 0);
  CHECK(time(NULL) >= ts.tv_sec);
  errno = 0;
  CHECK_INT(clock_gettime(12345, &ts), -1);
  CHECK_INT(errno, EINVAL);

  /* clock() counts this process's processor time in microseconds. */
  clock_t c0 = clock();
  CHECK(c0 >= 0);
  /* The loop burns 20000 ticks, 20 ms of processor time. It ends only if clock() advances, so a
     stuck clock shows up as a hang. */
  volatile unsigned long spin = 0;
  while (clock() - c0 < 20000) spin++;
  struct tms tms;
  CHECK(times(&tms) != (clock_t)-1);

  clockid_t id;
  CHECK_INT(clock_getcpuclockid(0, &id), 0);
  CHECK_INT(clock_getcpuclockid(getpid(), &id), 0);
  /* Linux encodes a process clock as the inverted pid shifted left by three, with 2 in the low
     bits: pid 100 gives -101 * 8 + 2 = -806. */
  CHECK_INT(id, (-(long)getpid() - 1) * 8 + 2);
  CHECK_INT(clock_gettime(id, &ts), 0);
  /* The pid is above the largest Linux hands out. The error is the return value here, not errno. */
  CHECK_INT(clock_getcpuclockid(0x3ffffff0, &id), ESRCH);

  /* Setting the clock needs privilege; an invalid value is refused first. */
  struct timespec bad = {0, 2000000000L};
  CHECK_INT(clock_settime(CLOCK_REALTIME, &bad), -1);
  /* Either error will do, since the outcome depends on whether the value or the privilege is
     looked at first. */
  CHECK(errno == EINVAL || errno == EPERM);
  CHECK_INT(clock_settime(CLOCK_MONOTONIC, &ts), -1);
}

int main(void) {
  test_limits();
  test_text();
  test_clocks();
  return check_finish();
}
