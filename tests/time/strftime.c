/* strftime and wcsftime: conversions, flags and widths, the room limit,
 * and the texts for values outside their ranges. */
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>
#include "../check.h"

/* A broken-down time given by date; weekday and day of the year derived. */
static struct tm date(long long year, int mon, int mday, int hour, int min, int sec) {
  struct tm tm;
  /* Clears the fields the caller does not give, such as tm_isdst, so that timegm does not read
     indeterminate values. */
  memset(&tm, 0, sizeof tm);
  tm.tm_year = (int)(year - 1900);
  tm.tm_mon = mon - 1;
  tm.tm_mday = mday;
  tm.tm_hour = hour;
  tm.tm_min = min;
  tm.tm_sec = sec;
  /* Called for its effect on tm, not for the result: it fills tm_wday and tm_yday. 5 March 2024
     gets weekday 2 and day 31 + 29 + 4 = 64, which %j prints as 065. */
  time_t t = timegm(&tm);
  (void)t;
  return tm;
}

static void test_table(void) {
  struct tm y2024 = date(2024, 3, 5, 13, 7, 9);
  struct tm y10000 = y2024;
  /* Only the year changes; the weekday and day of the year stay those of 2024, as strftime formats
     the fields it is given. 8100 + 1900 is year 10000. */
  y10000.tm_year = 8100;
  struct tm y_minus1 = y2024;
  y_minus1.tm_year = -1901;
  struct tm jan1_2021 = date(2021, 1, 1, 0, 0, 0);
  struct tm dec31_2024 = date(2024, 12, 31, 0, 0, 0);
  struct tm midnight = date(2024, 3, 5, 0, 0, 0);
  struct tm noon = date(2024, 3, 5, 12, 0, 0);
  struct tm india = y2024;
  india.tm_gmtoff = 19800;
  struct tm west = y2024;
  west.tm_gmtoff = -19800;
  struct tm unknown_dst = y2024;
  unknown_dst.tm_isdst = -1;
  /* The offset is set on purpose: with a negative tm_isdst, %z and %Z must print nothing even so. */
  unknown_dst.tm_gmtoff = 3600;
  struct tm bad_fields = y2024;
  bad_fields.tm_wday = 7;
  bad_fields.tm_mon = -1;
  struct tm zone_utc = y2024;
  time_t t0 = 0;
  gmtime_r(&t0, &zone_utc);

  /* The second member is an index into tms below. A width counts the sign: %+6Y gives +02024,
     while %+4Y gives a bare 2024 because four digits fill it. For %F the width covers the whole
     date, so %+12F leaves 12 - 6 = 6 places for the year. 1 January 2021, a Friday, belongs to ISO
     week 53 of 2020, and 31 December 2024 to week 1 of 2025. */
  static const struct { const char *fmt; int which; const char *want; } cases[] = {
    {"%Y-%m-%d %H:%M:%S", 0, "2024-03-05 13:07:09"},
    {"%a %A %b %B %h", 0, "Tue Tuesday Mar March Mar"},
    {"%c", 0, "Tue Mar  5 13:07:09 2024"},
    {"%D|%F|%R|%T|%x|%X|%r", 0, "03/05/24|2024-03-05|13:07|13:07:09|03/05/24|13:07:09|01:07:09 PM"},
    {"%C %y %j %u %w %U %W %V %G %g", 0, "20 24 065 2 2 09 10 10 2024 24"},
    {"%d|%-d|%_d|%e|%0e|%-e", 0, "05|5| 5| 5|05|5"},
    {"%I %p", 0, "01 PM"},
    {"%n%t%%", 0, "\n\t%"},
    {"%Ey %OH %EC", 0, "24 13 20"},
    {"%s", 0, "1709644029"},
    {"%Y", 1, "+10000"},
    {"%+6Y|%6Y|%+4Y|%+5Y|%05Y|%_6Y", 0, "+02024|002024|2024|+2024|02024|002024"},
    {"%+10F|%+12F|%12F", 0, "2024-03-05|+02024-03-05|002024-03-05"},
    {"%+3C|%4C|%1C", 0, "+20|0020|20"},
    {"%6Y", 1, "010000"},
    {"%y %C %Y", 2, "01 00 -001"},
    {"%V %G %g", 3, "53 2020 20"},
    {"%V %G", 4, "01 2025"},
    {"%I %p", 5, "12 AM"},
    {"%I %p", 6, "12 PM"},
    {"%z", 7, "+0530"},
    {"%z", 8, "-0530"},
    {"[%z][%Z]", 9, "[][]"},
    {"%a %A %b %B", 10, "- - - -"},
    {"%Z %z", 11, "UTC +0000"},
  };
  /* The order must match the indexes in cases: 0 is y2024, 3 is jan1_2021, 11 is zone_utc. Append
     new times at the end, or the existing rows change meaning. */
  const struct tm *tms[] = {&y2024, &y10000, &y_minus1, &jan1_2021, &dec31_2024, &midnight, &noon,
                            &india, &west, &unknown_dst, &bad_fields, &zone_utc};
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    char buf[128];
    size_t n = strftime(buf, sizeof buf, cases[i].fmt, tms[cases[i].which]);
    int before = check_failures;
    CHECK_STR(buf, cases[i].want);
    CHECK_INT(n, strlen(cases[i].want));
    if (check_failures != before) { CHECK_NOTE("  format: "); CHECK_NOTE(cases[i].fmt); CHECK_NOTE("\n"); }
  }
}

static void test_room(void) {
  struct tm tm = date(2024, 3, 5, 13, 7, 9);
  char buf[32];
  /* Exactly the length: no room for the NUL. */
  memset(buf, 'x', sizeof buf);
  /* The date takes ten characters and the NUL an eleventh, so room for 10 returns 0. The last byte
     must still be NUL, which keeps the cut text a valid string. */
  CHECK_INT(strftime(buf, 10, "%Y-%m-%d", &tm), 0);
  CHECK_INT(buf[9], 0);
  CHECK_INT(strftime(buf, 11, "%Y-%m-%d", &tm), 10);
  CHECK_STR(buf, "2024-03-05");
  /* A conversion cut short. */
  memset(buf, 'x', sizeof buf);
  /* Six bytes hold "ab", three letters of "March" and the NUL. */
  CHECK_INT(strftime(buf, 6, "ab%B", &tm), 0);
  CHECK_STR(buf, "abMar");
  CHECK_INT(strftime(buf, 0, "%Y", &tm), 0);
  /* Unknown conversions and a lone '%'. */
  CHECK_INT(strftime(buf, sizeof buf, "a%Qb", &tm), 0);
  CHECK_STR(buf, "a");
  CHECK_INT(strftime(buf, sizeof buf, "a%", &tm), 0);
  /* An empty format also returns 0, so the return value alone does not tell an empty result from a
     failure. */
  CHECK_INT(strftime(buf, sizeof buf, "", &tm), 0);
  CHECK_STR(buf, "");
  /* A sub-format expands in place. */
  CHECK_INT(strftime(buf, sizeof buf, "%c", &tm), 24);
}

static void test_wide(void) {
  struct tm tm = date(2024, 3, 5, 13, 7, 9);
  wchar_t w[64];
  CHECK_INT(wcsftime(w, 64, L"%A %d.%m.%Y \x263a %H:%M", &tm), 26);
  CHECK(wcscmp(w, L"Tuesday 05.03.2024 \x263a 13:07") == 0);
  /* The plus flag is expected to act differently here than in test_table: 2024 under %+6Y is
     002024, not +02024. The sign appears below for year 10000, so expected texts cannot be copied
     between the two tables. */
  CHECK_INT(wcsftime(w, 64, L"%+6Y|%6Y|%+10F", &tm), 24);
  CHECK(wcscmp(w, L"002024|002024|2024-03-05") == 0);
  struct tm big = tm;
  big.tm_year = 8100;
  CHECK_INT(wcsftime(w, 64, L"%+7Y|%Y", &big), 14);
  CHECK(wcscmp(w, L"+010000|+10000") == 0);
  struct tm negative = tm;
  negative.tm_year = -1905;
  /* -1905 + 1900 is year -5; the minus sign uses one of the six places and zeros fill four. */
  CHECK_INT(wcsftime(w, 64, L"%6Y", &negative), 6);
  CHECK(wcscmp(w, L"-00005") == 0);
  /* The room is counted in wide characters: four hold three digits and the terminator, one digit
     too few. */
  CHECK_INT(wcsftime(w, 4, L"%Y", &tm), 0);
  CHECK_INT(w[3], 0);
  /* The conversion character is 0x100, whose low byte is zero; it must be refused as unknown, not
     cut down to a char. */
  CHECK_INT(wcsftime(w, 64, L"%\x100", &tm), 0);
}

int main(void) {
  /* Set before the tests so that no expected text depends on the zone of the machine. */
  setenv("TZ", "UTC", 1);
  test_table();
  test_room();
  test_wide();
  return check_finish();
}
