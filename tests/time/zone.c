/* The local time zone: TZ rule strings, zone files (small fixtures written
 * here, so the test needs no zoneinfo), the lookup and the globals. */
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include "../check.h"

/* Sets TZ to rule strings and to small zone files built here byte by byte, and checks the zone
   globals, localtime_r and mktime against known instants. A case runs from begin to end, which
   names it if a check failed in between; use_tz switches the zone for the whole process, and
   expect looks up one instant in it. Fixtures are assembled in one shared buffer by header and
   block, then written out by save, which empties the buffer for the next. The files land in the
   current directory and are read back as "./name". */
static const char *current_case;
static int failures_before;
/* Keeps the pointer, not a copy, so name must stay valid until end. */
static void begin(const char *name) { current_case = name; failures_before = check_failures; }
static void end(void) {
  if (check_failures != failures_before) { CHECK_NOTE("  (in case \""); CHECK_NOTE(current_case); CHECK_NOTE("\")\n"); }
}

/* A null tz removes the variable, which is not the same as an empty string. tzset is called at
   once so that timezone, daylight and tzname are current even before a conversion. */
static void use_tz(const char *tz) {
  if (tz) setenv("TZ", tz, 1);
  else unsetenv("TZ");
  tzset();
}

/* Returns a copy, but its tm_zone still points at the library's text, which a later use_tz can
   make stale. */
static struct tm at(time_t t) {
  struct tm tm;
  memset(&tm, 0, sizeof tm);
  CHECK(localtime_r(&t, &tm) == &tm);
  return tm;
}

/* The daylight flag, offset and abbreviation at t. */
static void expect(time_t t, int isdst, long gmtoff, const char *zone) {
  struct tm tm = at(t);
  CHECK_INT(tm.tm_isdst, isdst);
  CHECK_INT(tm.tm_gmtoff, gmtoff);
  CHECK_STR(tm.tm_zone, zone);
}

/* timezone counts seconds west of UTC, the opposite sign of tm_gmtoff: XYZ+12:30:15 is 43200 +
   1800 + 15 = 45015, and -1:02:03 is -3723. Names are cut to six characters, a zone without
   daylight time repeats its one name in tzname[1], and names that cannot be resolved fall back to
   UTC. */
static void test_globals(void) {
  static const struct {
    const char *tz;
    long timezone;
    int daylight;
    const char *std, *dst;
  } cases[] = {
    {"", 0, 0, "UTC", "UTC"},
    {"UTC", 0, 0, "UTC", "UTC"},
    {"GMT", 0, 0, "GMT", "GMT"},
    {"EST5EDT", 18000, 1, "EST", "EDT"},
    {"EST5EDT,M3.2.0,M11.1.0", 18000, 1, "EST", "EDT"},
    {"<+0330>-3:30", -12600, 0, "+0330", "+0330"},
    {"ABCDEFGH5", 18000, 0, "ABCDEF", "ABCDEF"},
    {"<ABCDEFGHIJ>-1:02:03<XY>", -3723, 1, "ABCDEF", "XY"},
    {"XYZ+12:30:15ABC+11", 45015, 1, "XYZ", "ABC"},
    {"Europe/../x", 0, 0, "UTC", "UTC"},
    {"no/such/zone", 0, 0, "UTC", "UTC"},
    {":no-such-file", 0, 0, "UTC", "UTC"},
  };
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    begin(cases[i].tz);
    use_tz(cases[i].tz);
    CHECK_INT(timezone, cases[i].timezone);
    CHECK_INT(daylight, cases[i].daylight);
    CHECK_STR(tzname[0], cases[i].std);
    CHECK_STR(tzname[1], cases[i].dst);
    end();
  }
  /* A name of 256 characters or more is never searched for. */
  char long_name[300];
  memset(long_name, 'a', sizeof long_name - 1);
  long_name[sizeof long_name - 1] = 0;
  /* The slash makes the 299 characters look like a zone path and not like a rule string. */
  long_name[3] = '/';
  begin("long name");
  use_tz(long_name);
  CHECK_STR(tzname[0], "UTC");
  end();
}

static void test_rules(void) {
  begin("EST5EDT: daylight time all year");
  use_tz("EST5EDT");
  /* 1704067200 is 1 January 2024 and 1719792000 is 1 July 2024, both at 00:00 UTC; they serve as
     the winter and summer samples throughout. With a daylight name but no rule, both must be in
     daylight time. */
  expect(1704067200, 1, -14400, "EDT");
  expect(1719792000, 1, -14400, "EDT");
  end();

  begin("EST5EDT,M3.2.0,M11.1.0");
  use_tz("EST5EDT,M3.2.0,M11.1.0");
  expect(1710053999, 0, -18000, "EST"); /* 2024-03-10 01:59:59 EST */
  expect(1710054000, 1, -14400, "EDT"); /* 03:00:00 EDT */
  expect(1730613599, 1, -14400, "EDT"); /* 2024-11-03 01:59:59 EDT */
  expect(1730613600, 0, -18000, "EST"); /* 01:00:00 EST */
  end();

  begin("Julian day J60 is 1 March");
  use_tz("XXX3YYY,J60/2,J300/2");
  expect(1709269199, 0, -10800, "XXX");
  /* The J form does not count 29 February, so J60 is 1 March in leap years too. 02:00 at three
     hours west is 05:00 UTC, which is this instant. */
  expect(1709269200, 1, -7200, "YYY");
  end();

  begin("zero-based day 59 counts 29 February");
  use_tz("ABC-2DEF,59/0,300/0");
  expect(1709157599, 0, 7200, "ABC");
  /* Counting from zero with the leap day, 59 is 31 + 28, which is 29 February 2024. Midnight there
     is 22:00 UTC on the 28th. */
  expect(1709157600, 1, 10800, "DEF");
  end();

  begin("southern rules across the new year");
  use_tz("AEST-10AEDT,M10.1.0,M4.1.0/3");
  /* Daylight time starts in October and ends in April, so January falls inside it although the
     start month is the larger number. */
  expect(1704067200, 1, 39600, "AEDT");
  expect(1719792000, 0, 36000, "AEST");
  end();

  begin("out-of-range rule numbers");
  use_tz("AAA3BBB,M13.9.9/99,M0.0.0/-99"); /* must not read out of bounds */
  /* Only the success of the lookup is checked; no offset is expected from such a rule. */
  at(1719792000);
  end();
}

static void test_mktime(void) {
  use_tz("EST5EDT,M3.2.0,M11.1.0");
  struct tm tm;

  begin("mktime in the spring gap");
  memset(&tm, 0, sizeof tm);
  tm.tm_year = 124; tm.tm_mon = 2; tm.tm_mday = 10; tm.tm_hour = 2; tm.tm_min = 30; tm.tm_isdst = -1;
  /* 02:30 does not exist on this day. It is taken with the daylight offset, 06:30 UTC, which reads
     back as 01:30 EST. */
  CHECK_INT(mktime(&tm), 1710052200);
  CHECK_INT(tm.tm_hour, 1);
  CHECK_INT(tm.tm_isdst, 0);
  end();

  begin("mktime in the autumn overlap");
  memset(&tm, 0, sizeof tm);
  tm.tm_year = 124; tm.tm_mon = 10; tm.tm_mday = 3; tm.tm_hour = 1; tm.tm_min = 30; tm.tm_isdst = -1;
  /* 01:30 happens twice on this day; with tm_isdst at -1 the earlier one, in EDT, is chosen. */
  CHECK_INT(mktime(&tm), 1730611800);
  CHECK_INT(tm.tm_isdst, 1);
  /* mktime has rewritten the structure, so the input is set again. A flag of 0 now selects the
     second 01:30, 3600 seconds later. */
  tm.tm_hour = 1; tm.tm_min = 30; tm.tm_isdst = 0;
  CHECK_INT(mktime(&tm), 1730615400);
  end();

  begin("mktime with a daylight flag that does not hold");
  memset(&tm, 0, sizeof tm);
  tm.tm_year = 124; tm.tm_mon = 0; tm.tm_mday = 15; tm.tm_hour = 12; tm.tm_isdst = 1;
  /* Noon marked as daylight time is 16:00 UTC; January has no daylight time, so it comes back as
     11:00 EST. */
  CHECK_INT(mktime(&tm), 1705334400);
  CHECK_INT(tm.tm_hour, 11);
  CHECK_INT(tm.tm_isdst, 0);
  CHECK_STR(tm.tm_zone, "EST");
  end();

  begin("mktime normalises");
  use_tz("UTC");
  memset(&tm, 0, sizeof tm);
  /* Month -1 is December 2023, and its day 0 is the last day of November. */
  tm.tm_year = 124; tm.tm_mon = -1; tm.tm_mday = 0; tm.tm_isdst = -1;
  CHECK_INT(mktime(&tm), 1701302400); /* 2023-11-30 */
  CHECK_INT(tm.tm_year, 123);
  CHECK_INT(tm.tm_mon, 10);
  CHECK_INT(tm.tm_mday, 30);
  CHECK_INT(tm.tm_wday, 4);
  CHECK_INT(tm.tm_yday, 333);
  end();

  begin("mktime overflow");
  memset(&tm, 0, sizeof tm);
  /* 12000 months carry 1000 years past the largest int year. */
  tm.tm_year = 2147483647; tm.tm_mon = 12 * 1000; tm.tm_isdst = -1;
  struct tm before = tm;
  errno = 0;
  CHECK_INT(mktime(&tm), -1);
  CHECK_INT(errno, EOVERFLOW);
  /* A failed call must not leave half-normalised fields behind. */
  CHECK(memcmp(&tm, &before, sizeof tm) == 0);
  end();
}

/* ---- TZif fixtures ---- */

static unsigned char file[4096];
/* Next write position in file, and the length that save writes. byte does not compare it with the
   4096 bytes available, so a fixture must stay below that. */
static size_t flen;
static void byte(unsigned v) { file[flen++] = (unsigned char)v; }
/* TZif numbers are stored high byte first: 1000 becomes 00 00 03 e8. */
static void be32(unsigned v) { byte(v >> 24); byte(v >> 16); byte(v >> 8); byte(v); }
/* The shift is done on the unsigned value, so negative times split into two halves without relying
   on how a signed shift behaves. */
static void be64(long long v) { be32((unsigned)((unsigned long long)v >> 32)); be32((unsigned)v); }

/* offset is in seconds east of UTC; abbr is a byte position in the abbreviation text, not a count
   of names. */
struct ttype { int offset; int isdst; int abbr; };

/* Writes the 44-byte TZif header: 4 of magic, 1 of version, 15 reserved, and six counts of 4. The
   three zero counts are for optional tables that block does not write. */
static void header(char version, unsigned timecnt, unsigned typecnt, unsigned charcnt) {
  byte('T'); byte('Z'); byte('i'); byte('f'); byte((unsigned char)version);
  for (int i = 0; i < 15; i++) byte(0);
  be32(0); be32(0); be32(0); be32(timecnt); be32(typecnt); be32(charcnt);
}

/* The order is fixed by the format: times, one type index per time, types of 6 bytes each, then
   abbreviations. width is 8 for 64-bit times and otherwise means 4. With n at 0, times and index
   are not read and may be null. The counts must agree with those given to header, unless a broken
   file is wanted. */
static void block(int width, unsigned n, const long long *times, const unsigned char *index,
                  unsigned ntypes, const struct ttype *types, const char *chars, unsigned charcnt) {
  for (unsigned i = 0; i < n; i++) { if (width == 8) be64(times[i]); else be32((unsigned)times[i]); }
  for (unsigned i = 0; i < n; i++) byte(index[i]);
  for (unsigned i = 0; i < ntypes; i++) { be32((unsigned)types[i].offset); byte(types[i].isdst); byte(types[i].abbr); }
  for (unsigned i = 0; i < charcnt; i++) byte((unsigned char)chars[i]);
}

static void save(const char *name) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  CHECK(fd >= 0);
  CHECK_INT(write(fd, file, flen), (long)flen);
  close(fd);
  /* Without this the next fixture would begin with the bytes of this one. */
  flen = 0;
}

static const struct ttype types[] = {{1000, 0, 0}, {3600, 0, 4}, {7200, 1, 8}};
static const char chars[] = "LMT\0AAA\0BBB"; /* 12 bytes with the last NUL */

/* A version-2 file: a decoy 32-bit block, the real 64-bit block, a footer. */
static void write_v2(const char *name, unsigned n, const long long *times, const unsigned char *index, const char *footer) {
  /* A reader that stopped at the 32-bit block would show "BAD" and 999, values no check expects. */
  static const struct ttype bad = {999, 0, 0};
  header('2', 0, 1, 4);
  block(4, 0, 0, 0, 1, &bad, "BAD", 4);
  header('2', n, 3, 12);
  block(8, n, times, index, 3, types, chars, 12);
  byte('\n');
  for (const char *p = footer; *p; p++) byte((unsigned char)*p);
  byte('\n');
  save(name);
}

static void test_files(void) {
  static const long long times[] = {1000000, 2000000, 3000000};
  static const unsigned char index[] = {1, 2, 1};

  /* Version NUL: the 32-bit block, no footer. */
  header(0, 3, 3, 12);
  block(4, 3, times, index, 3, types, chars, 12);
  save("v1zone");
  begin("version-1 file");
  use_tz("./v1zone");
  CHECK_STR(tzname[0], "LMT");
  CHECK_STR(tzname[1], "BBB");
  /* The offset of LMT, 1000 seconds east, with its sign turned for timezone. */
  CHECK_INT(timezone, -1000);
  CHECK_INT(daylight, 1);
  expect(999999, 0, 1000, "LMT");
  expect(1000000, 0, 3600, "AAA");
  expect(1999999, 0, 3600, "AAA");
  expect(2000000, 1, 7200, "BBB");
  /* Beyond the table the last transition's type holds. */
  expect(3000000, 0, 3600, "AAA");
  expect(1719792000, 0, 3600, "AAA");
  struct tm tm = at(2500000);
  /* Makes mktime find the daylight flag from the table; 2500000 lies in the BBB stretch and must
     come back unchanged. */
  tm.tm_isdst = -1;
  CHECK_INT(mktime(&tm), 2500000);
  end();

  begin("name searched, not a path");
  /* Without a slash the name is looked up in the zone directories and not in the current one, so
     the file just used is not found. */
  use_tz(":v1zone");
  CHECK_STR(tzname[0], "UTC");
  use_tz(":./v1zone");
  CHECK_STR(tzname[0], "LMT");
  end();

  /* Version 2: 64-bit times (one before 1901) and a footer rule. */
  static const long long times64[] = {-3000000000LL, 1000000, 2000000};
  static const unsigned char index64[] = {1, 2, 1};
  write_v2("v2zone", 3, times64, index64, "AAA-1BBB,M3.5.0,M10.5.0/3");
  begin("version-2 file with footer");
  use_tz("./v2zone");
  CHECK_STR(tzname[0], "AAA");
  CHECK_STR(tzname[1], "BBB");
  CHECK_INT(timezone, -3600);
  CHECK_INT(daylight, 1);
  expect(-3000000001LL, 0, 1000, "LMT");
  expect(-2999999999LL, 0, 3600, "AAA");
  expect(1500000, 1, 7200, "BBB");
  expect(1704067200, 0, 3600, "AAA");
  /* The last transition in the table leads to AAA, so BBB in July can only come from the footer
     rule. */
  expect(1719792000, 1, 7200, "BBB");
  end();

  /* %Z never reads an abbreviation of a zone file that is gone. */
  begin("stale abbreviation");
  tm = at(1500000);
  char buf[32];
  CHECK_INT(strftime(buf, sizeof buf, "[%Z]", &tm), 5);
  CHECK_STR(buf, "[BBB]");
  /* tm still holds the abbreviation pointer from v2zone. After the switch %Z must print nothing,
     where following the pointer could read memory no longer in use. */
  use_tz("EST5");
  CHECK_INT(strftime(buf, sizeof buf, "[%Z]", &tm), 2);
  CHECK_STR(buf, "[]");
  /* A string of the caller's own is likewise not printed, even though it is valid. */
  tm.tm_zone = "XYZ";
  strftime(buf, sizeof buf, "[%Z]", &tm);
  CHECK_STR(buf, "[]");
  end();

  /* One transition: the first standard type before it, the footer after. */
  static const long long one[] = {0};
  static const unsigned char one_index[] = {1};
  write_v2("onezone", 1, one, one_index, "AAA-1");
  begin("one transition");
  use_tz("./onezone");
  expect(-1, 0, 1000, "LMT");
  expect(0, 0, 3600, "AAA");
  expect(1719792000, 0, 3600, "AAA");
  end();

  /* An empty footer: the globals come from the types. */
  write_v2("emptyfooter", 3, times64, index64, "");
  begin("empty footer");
  use_tz("./emptyfooter");
  /* With no footer rule to name the zone, the first standard type supplies the name;
     write_v2zone's "AAA" came from its footer. */
  CHECK_STR(tzname[0], "LMT");
  expect(1719792000, 0, 3600, "AAA");
  end();

  /* Malformed files are refused: UTC. */
  static const unsigned char bad_index[] = {1, 3, 1};
  /* Two ways to point just past a table: type index 3 where 0 to 2 exist, and abbreviation
     position 12 in a text of 12 bytes. */
  static const struct ttype bad_abbr[] = {{1000, 0, 0}, {3600, 0, 4}, {7200, 1, 12}};
  header(0, 3, 3, 12);
  block(4, 3, times, bad_index, 3, types, chars, 12);
  save("badindex");
  header(0, 3, 3, 12);
  block(4, 3, times, index, 3, bad_abbr, chars, 12);
  save("badabbr");
  header(0, 3, 3, 12);
  block(4, 3, times, index, 3, types, chars, 12);
  /* Cuts into the 12 abbreviation bytes, so the file ends before the counts in its header are met. */
  flen -= 10;
  save("truncated");
  header(0, 3, 3, 12);
  block(4, 3, times, index, 3, types, chars, 12);
  file[3] = 'F';
  save("badmagic");
  /* Version 2 promises a second header and block after this one, and neither follows. */
  header('2', 3, 3, 12);
  block(4, 3, times, index, 3, types, chars, 12);
  save("nosecondheader");
  static const char *bad[] = {"./badindex", "./badabbr", "./truncated", "./badmagic", "./nosecondheader", "/dev/null", "."};
  for (unsigned i = 0; i < sizeof bad / sizeof bad[0]; i++) {
    begin(bad[i]);
    use_tz(bad[i]);
    CHECK_STR(tzname[0], "UTC");
    expect(1719792000, 0, 0, "UTC");
    end();
  }
}

static void test_system_zones(void) {
  /* Skipped where the system has no zone files, so the test does not depend on them. */
  if (access("/usr/share/zoneinfo/Europe/Berlin", R_OK) == 0) {
    begin("Europe/Berlin");
    use_tz("Europe/Berlin");
    CHECK_STR(tzname[0], "CET");
    CHECK_STR(tzname[1], "CEST");
    expect(1719792000, 1, 7200, "CEST");
    expect(1704067200, 0, 3600, "CET");
    end();
  }
  /* TZ unset means "/etc/localtime". */
  begin("TZ unset");
  use_tz("/etc/localtime");
  struct tm explicit_tm = at(1719792000);
  char name[16];
  /* The abbreviation is copied out as text before the zone changes, since afterwards %Z could no
     longer print it from explicit_tm. */
  strftime(name, sizeof name, "%Z", &explicit_tm);
  use_tz(0);
  struct tm unset_tm = at(1719792000);
  CHECK_INT(unset_tm.tm_gmtoff, explicit_tm.tm_gmtoff);
  char unset_name[16];
  strftime(unset_name, sizeof unset_name, "%Z", &unset_tm);
  CHECK_STR(unset_name, name);
  end();
}

int main(void) {
  test_globals();
  test_rules();
  test_mktime();
  test_files();
  test_system_zones();
  return check_finish();
}
