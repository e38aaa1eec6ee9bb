/* Calendar conversion and formatting: localtime_r in a zone file (table
 * instants and instants past the table, answered by the footer rule),
 * gmtime_r, mktime, strftime, and tzset with an unchanged TZ.  Each metric
 * is the time of a fixed number of calls. */
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { CALLS = 400000 };

static double now(void) {
  struct timespec t;
  syscall(228 /* clock_gettime */, 1 /* CLOCK_MONOTONIC */, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void metric(const char *name, double seconds) {
  char buf[128];
  size_t n = 0;
  for (const char *p = "metric "; *p; p++) buf[n++] = *p;
  for (const char *p = name; *p; p++) buf[n++] = *p;
  buf[n++] = ' ';
  long us = (long)(seconds * 1e6 + 0.5);
  char digits[24];
  int k = 0;
  do { digits[k++] = (char)('0' + us % 10); us /= 10; } while (us || k < 7);
  while (k > 6) buf[n++] = digits[--k];
  buf[n++] = '.';
  while (k > 0) buf[n++] = digits[--k];
  buf[n++] = '\n';
  write(1, buf, n);
}

static volatile long sink;
static unsigned long long state = 0x243f6a8885a308d3ULL;
static long long next_in(long long lo, long long hi) {
  state ^= state << 13; state ^= state >> 7; state ^= state << 17;
  return lo + (long long)(state % (unsigned long long)(hi - lo));
}

static time_t instants[4096];

static void fill(long long lo, long long hi) {
  for (int i = 0; i < 4096; i++) instants[i] = (time_t)next_in(lo, hi);
}

int main(void) {
  int zone_file = access("/usr/share/zoneinfo/Europe/Berlin", R_OK) == 0;
  setenv("TZ", zone_file ? "Europe/Berlin" : "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  struct tm tm;
  char buf[128];

  fill(-2000000000LL, 2000000000LL);
  double t0 = now();
  for (int i = 0; i < CALLS; i++) { localtime_r(&instants[i & 4095], &tm); sink += tm.tm_hour; }
  metric("localtime_table", now() - t0);

  fill(2200000000LL, 4000000000LL);
  t0 = now();
  for (int i = 0; i < CALLS; i++) { localtime_r(&instants[i & 4095], &tm); sink += tm.tm_hour; }
  metric("localtime_rule", now() - t0);

  t0 = now();
  for (int i = 0; i < CALLS; i++) { gmtime_r(&instants[i & 4095], &tm); sink += tm.tm_hour; }
  metric("gmtime", now() - t0);

  fill(0, 2000000000LL);
  t0 = now();
  for (int i = 0; i < CALLS / 2; i++) {
    localtime_r(&instants[i & 4095], &tm);
    tm.tm_isdst = -1;
    sink += mktime(&tm);
  }
  metric("mktime", now() - t0);

  localtime_r(&instants[0], &tm);
  t0 = now();
  for (int i = 0; i < CALLS / 4; i++) {
    tm.tm_sec = i % 60;
    sink += (long)strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %z %a %b %j", &tm);
  }
  metric("strftime_numeric", now() - t0);

  t0 = now();
  for (int i = 0; i < CALLS / 4; i++) {
    tm.tm_sec = i % 60;
    sink += (long)strftime(buf, sizeof buf, "%c %Z", &tm);
  }
  metric("strftime_c_zone", now() - t0);

  t0 = now();
  for (int i = 0; i < CALLS; i++) tzset();
  metric("tzset_unchanged", now() - t0);
  return 0;
}
