/* Throughput of the common mathematics functions: each metric is the time
 * for a fixed number of calls over inputs spread across a typical range.
 * Calls go through function pointers so that both sides call their
 * library. */
#include <math.h>
#include <unistd.h>

#include "string_bench.h"

/* Measures each function over the same 4096 inputs, 200 times, which makes 819,200 calls per
   metric. The inputs sit in shared arrays that fill overwrites, so main must call it with a
   suitable range before the functions that need that range. Each sum of results ends in a volatile
   sink, which keeps the calls from being optimised away. */
#define N 4096
#define REPS 200

static double dx[N], dy[N];
static float fx[N], fy[N];
static volatile double sink;
static volatile float sinkf;
static volatile long sinkl;

static unsigned long long state = 88172645463325252ULL;
/* The top 53 bits of the state, scaled by 2^-53, give a fraction from 0 up to but not including 1,
   which is then stretched over lo to hi. */
static double uniform(double lo, double hi) {
  state ^= state << 13; state ^= state >> 7; state ^= state << 17;
  return lo + (hi - lo) * (double)(state >> 11) * 0x1p-53;
}

/* The float arrays are narrowed copies of the double ones, so both precisions see the same inputs. */
static void fill(double lo, double hi, double ylo, double yhi) {
  for (int i = 0; i < N; i++) {
    dx[i] = uniform(lo, hi);
    dy[i] = uniform(ylo, yhi);
    fx[i] = (float)dx[i];
    fy[i] = (float)dy[i];
  }
}

/* Reading the volatile parameter once into g hides the target from the compiler, yet spares the
   loop a reload of the pointer at each call. */
static void run1(const char *name, double (*volatile f)(double)) {
  double (*g)(double) = f;
  double s = 0, t0 = bench_now();
  for (int r = 0; r < REPS; r++)
    for (int i = 0; i < N; i++) s += g(dx[i]);
  double t = bench_now() - t0;
  sink = s;
  bench_metric(name, "4k", t);
}
static void run2(const char *name, double (*volatile f)(double, double)) {
  double (*g)(double, double) = f;
  double s = 0, t0 = bench_now();
  for (int r = 0; r < REPS; r++)
    for (int i = 0; i < N; i++) s += g(dx[i], dy[i]);
  double t = bench_now() - t0;
  sink = s;
  bench_metric(name, "4k", t);
}
static void run1f(const char *name, float (*volatile f)(float)) {
  float (*g)(float) = f;
  float s = 0;
  double t0 = bench_now();
  for (int r = 0; r < REPS; r++)
    for (int i = 0; i < N; i++) s += g(fx[i]);
  double t = bench_now() - t0;
  sinkf = s;
  bench_metric(name, "4k", t);
}
static void run2f(const char *name, float (*volatile f)(float, float)) {
  float (*g)(float, float) = f;
  float s = 0;
  double t0 = bench_now();
  for (int r = 0; r < REPS; r++)
    for (int i = 0; i < N; i++) s += g(fx[i], fy[i]);
  double t = bench_now() - t0;
  sinkf = s;
  bench_metric(name, "4k", t);
}
/* Results are summed as integers; with inputs up to 1e6 in size the total stays within about
   8.2e11, which needs a 64-bit long. */
static void runl(const char *name, long (*volatile f)(double)) {
  long (*g)(double) = f;
  long s = 0;
  double t0 = bench_now();
  for (int r = 0; r < REPS; r++)
    for (int i = 0; i < N; i++) s += g(dx[i]);
  double t = bench_now() - t0;
  sinkl = s;
  bench_metric(name, "4k", t);
}

int main(void) {
  fill(-10, 10, -10, 10);
  run1("exp", exp);
  run1f("expf", expf);
  run1("sin", sin);
  run1("cos", cos);
  run1("tan", tan);
  run1f("sinf", sinf);
  run1f("cosf", cosf);
  run2("atan2", atan2);
  fill(1e-3, 1e3, -5, 5);
  run1("log", log);
  run1f("logf", logf);
  /* A positive base keeps pow from returning NaN for fractional exponents. */
  fill(0.5, 10, -5, 5);
  run2("pow", pow);
  run2f("powf", powf);
  fill(0, 1e6, 0, 1);
  run1("sqrt", sqrt);
  fill(-1e6, 1e6, 0, 1);
  run1("floor", floor);
  runl("lrint", lrint);
  return 0;
}
