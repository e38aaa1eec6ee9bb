/* Shared by the thread benchmarks: timing and output without stdio. */
#include "bench_common.h"
