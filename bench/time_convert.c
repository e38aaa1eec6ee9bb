/* Calendar conversion and formatting: localtime_r in a zone file (table
 * instants and instants past the table, answered by the footer rule),
 * gmtime_r, mktime, strftime, and tzset with an unchanged TZ.  Each metric
 * is the time of a fixed number of calls. */
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "bench_common.h"

/* Fills a table with random instants from a chosen range, then cycles through it while timing one
   conversion function after another. The time zone is set once at the start and stays the same
   throughout. Results are added to sink, whose volatile accesses keep them in use. */
enum { CALLS = 400000 };

static volatile long sink;
static uint64_t state = 0x243f6a8885a308d3ULL;
/* Returns a value from lo up to but not including hi; hi must be greater than lo, since an equal
   pair would divide by zero. */
static long long next_in(long long lo, long long hi) {
  return lo + (long long)(bench_xorshift(&state) % (unsigned long long)(hi - lo));
}

/* The size is a power of two, so i & 4095 wraps the index: 4096 goes back to 0. */
static time_t instants[4096];

static void fill(long long lo, long long hi) {
  for (int i = 0; i < 4096; i++) instants[i] = (time_t)next_in(lo, hi);
}

int main(void) {
  int zone_file = access("/usr/share/zoneinfo/Europe/Berlin", R_OK) == 0;
  /* Without the zone file, a POSIX rule gives the same current offsets: summer time from the last
     Sunday in March to the last Sunday in October. */
  setenv("TZ", zone_file ? "Europe/Berlin" : "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  /* localtime_r is not required to read TZ itself. */
  tzset();
  struct tm tm;
  char buf[128];

  fill(-2000000000LL, 2000000000LL);
  double t0 = bench_now();
  for (int i = 0; i < CALLS; i++) { localtime_r(&instants[i & 4095], &tm); sink += tm.tm_hour; }
  bench_metric("localtime_table", bench_now() - t0);

  /* The range starts in 2039, past the 32-bit limit of 2147483647. */
  fill(2200000000LL, 4000000000LL);
  t0 = bench_now();
  for (int i = 0; i < CALLS; i++) { localtime_r(&instants[i & 4095], &tm); sink += tm.tm_hour; }
  bench_metric("localtime_rule", bench_now() - t0);

  t0 = bench_now();
  for (int i = 0; i < CALLS; i++) { gmtime_r(&instants[i & 4095], &tm); sink += tm.tm_hour; }
  bench_metric("gmtime", bench_now() - t0);

  fill(0, 2000000000LL);
  t0 = bench_now();
  for (int i = 0; i < CALLS / 2; i++) {
    localtime_r(&instants[i & 4095], &tm);
    /* Makes mktime work out whether summer time applies instead of taking localtime_r's answer.
       The metric covers both calls. */
    tm.tm_isdst = -1;
    sink += mktime(&tm);
  }
  bench_metric("mktime", bench_now() - t0);

  localtime_r(&instants[0], &tm);
  t0 = bench_now();
  for (int i = 0; i < CALLS / 4; i++) {
    /* Varies the input a little between calls: i = 125 gives second 5. */
    tm.tm_sec = i % 60;
    sink += (long)strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %z %a %b %j", &tm);
  }
  bench_metric("strftime_numeric", bench_now() - t0);

  t0 = bench_now();
  for (int i = 0; i < CALLS / 4; i++) {
    tm.tm_sec = i % 60;
    sink += (long)strftime(buf, sizeof buf, "%c %Z", &tm);
  }
  bench_metric("strftime_c_zone", bench_now() - t0);

  t0 = bench_now();
  for (int i = 0; i < CALLS; i++) tzset();
  bench_metric("tzset_unchanged", bench_now() - t0);
  return 0;
}
