// ffs, ffsl and ffsll: the position of the lowest set bit, counted from 1.
#include <strings.h>

extern "C" int ffs(int i) noexcept { return __builtin_ffs(i); }
extern "C" int ffsl(long i) noexcept { return __builtin_ffsl(i); }
extern "C" int ffsll(long long i) noexcept { return __builtin_ffsll(i); }
