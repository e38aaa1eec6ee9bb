// Wide string to number: wcstol ... wcstold.  Leading wide whitespace is
// skipped here; the rest is read through a record that narrows the wide
// characters for the same scanners the byte strings use.
#include <inttypes.h>
#include <limits.h>
#include <wchar.h>
#include <wctype.h>

#include "stdio/scan.h"

namespace tarn {
namespace {

const wchar_t* skip_wide_space(const wchar_t* s) {
  while (iswspace(static_cast<wint_t>(*s))) s++;
  return s;
}

void set_end(wchar_t** end, const wchar_t* start, const wchar_t* t, const wide_source& w) {
  if (!end) return;
  long n = scan_consumed(&w.file);
  *end = const_cast<wchar_t*>(n ? t + n : start);
}

unsigned long long wide_to_integer(const wchar_t* s, wchar_t** end, int base, unsigned long long limit) {
  const wchar_t* t = skip_wide_space(s);
  wide_source w;
  wide_string_source(&w, t);
  unsigned long long v = scan_integer(&w.file, static_cast<unsigned>(base), 1, limit);
  set_end(end, s, t, w);
  return v;
}

template <typename T> T wide_to_float(const wchar_t* s, wchar_t** end, int kind) {
  const wchar_t* t = skip_wide_space(s);
  wide_source w;
  wide_string_source(&w, t);
  long double v = scan_float(&w.file, kind, 1);
  set_end(end, s, t, w);
  return static_cast<T>(v);
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" {

TARN_STRING_TO_INTEGER_ENTRY_POINTS(wcs, wchar_t, wide_to_integer)

float wcstof(const wchar_t* __restrict s, wchar_t** __restrict end) noexcept { return wide_to_float<float>(s, end, 0); }
double wcstod(const wchar_t* __restrict s, wchar_t** __restrict end) noexcept {
  return wide_to_float<double>(s, end, 1);
}
long double wcstold(const wchar_t* __restrict s, wchar_t** __restrict end) noexcept {
  return wide_to_float<long double>(s, end, 2);
}

}  // extern "C"
