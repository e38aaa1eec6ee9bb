// String to floating point: strtof, strtod, strtold and atof.
#define _GNU_SOURCE 1
#include <stdlib.h>

#include "stdio/scan.h"

namespace tarn {
namespace {

// The scanner's result is already rounded to the kind (or overflows), so
// the conversion to T rounds at most once, in the current mode.
template <typename T> T string_to_float(const char* s, char** end, int kind) {
  FILE f;
  string_source(&f, s);
  long double v = scan_float(&f, kind, 1);
  if (end) *end = const_cast<char*>(s) + scan_consumed(&f);
  return static_cast<T>(v);
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" {

float strtof(const char* __restrict s, char** __restrict end) noexcept { return string_to_float<float>(s, end, 0); }
double strtod(const char* __restrict s, char** __restrict end) noexcept { return string_to_float<double>(s, end, 1); }
long double strtold(const char* __restrict s, char** __restrict end) noexcept {
  return string_to_float<long double>(s, end, 2);
}

float strtof_l(const char* __restrict s, char** __restrict end, locale_t) noexcept { return strtof(s, end); }
double strtod_l(const char* __restrict s, char** __restrict end, locale_t) noexcept { return strtod(s, end); }
long double strtold_l(const char* __restrict s, char** __restrict end, locale_t) noexcept { return strtold(s, end); }

float __strtof_internal(const char* s, char** end, int) noexcept { return strtof(s, end); }
double __strtod_internal(const char* s, char** end, int) noexcept { return strtod(s, end); }
long double __strtold_internal(const char* s, char** end, int) noexcept { return strtold(s, end); }

double atof(const char* s) noexcept { return strtod(s, nullptr); }

}  // extern "C"
