// wcsftime: the strftime loop over a wide format, each conversion produced
// as bytes and widened with mbstowcs.
#include <stdlib.h>
#include <time.h>
#include <wchar.h>
#include "runtime/thread.h"
#include "time/strftime.h"

namespace tarn {
namespace {

// Expands a wide strftime format by copying ordinary characters and, for each conversion, reading
// its spec, producing narrow text, widening it and applying any field width before copying it out.
// Output is bounded by `n`: the text and its terminator must both fit, so "abc" needs n = 4, and
// with n = 3 the loop ends before the format's end is seen. Failure is -1 inside, which the public
// functions turn into 0; wcsftime supplies the thread's current locale.
long format_wide(wchar_t* s, size_t n, const wchar_t* f, const struct tm* tm, locale_t loc) {
  size_t l = 0;
  while (l < n) {
    wchar_t c = *f;
    if (!c) {
      s[l] = L'\0';
      return static_cast<long>(l);
    }
    f++;
    if (c != L'%') {
      s[l++] = c;
      continue;
    }
    conversion_spec spec = read_conversion_spec(f);
    char text[conversion_size];
    int k = produce_conversion(text, spec.conversion, spec.pad, tm, loc);
    if (k < 0) {
      s[l] = L'\0';
      return -1;
    }
    f++;
    text[k] = '\0';
    wchar_t wide[conversion_size + 1];
    size_t w = mbstowcs(wide, text, conversion_size);
    if (w == static_cast<size_t>(-1)) {
      s[l] = L'\0';
      return -1;
    }
    const wchar_t* p = wide;
    // Existing signs and leading zeros are stripped, keeping at least one character, then the sign
    // is rebuilt ahead of fresh zeros. In year -5, text "-5" with width 6 leaves rest = 1 and
    // field = 6; the sign takes one column and four zeros follow, giving "-00005".
    if (spec.has_width && width_applies(spec.conversion)) {
      while (p + 1 < wide + w && (*p == L'+' || *p == L'-' || *p == L'0')) p++;
      size_t rest = static_cast<size_t>(wide + w - p);
      size_t field = spec.width > rest ? spec.width : rest;
      wchar_t sign = 0;
      // tm_year counts from 1900, so 8099 is the year 9999.
      if (spec.plus && tm->tm_year > 8099) sign = L'+';
      else if (tm->tm_year < -1900) sign = L'-';
      if (sign) {
        s[l++] = sign;
        field--;
      }
      while (field > rest && l < n) {
        s[l++] = L'0';
        field--;
      }
      w = rest;
    }
    for (size_t i = 0; i < w && l < n; i++) s[l++] = p[i];
  }
  if (n) s[n - 1] = L'\0';
  return -1;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" size_t wcsftime_l(wchar_t* __restrict s, size_t n, const wchar_t* __restrict f,
                             const struct tm* __restrict tm, locale_t loc) noexcept {
  long r = format_wide(s, n, f, tm, loc);
  return r < 0 ? 0 : static_cast<size_t>(r);
}

extern "C" __attribute__((visibility("default"))) size_t __wcsftime_l(wchar_t* __restrict s, size_t n,
                                                                      const wchar_t* __restrict f,
                                                                      const struct tm* __restrict tm,
                                                                      locale_t loc) noexcept {
  return wcsftime_l(s, n, f, tm, loc);
}

extern "C" size_t wcsftime(wchar_t* __restrict s, size_t n, const wchar_t* __restrict f,
                           const struct tm* __restrict tm) noexcept {
  return wcsftime_l(s, n, f, tm, current_thread()->current_locale);
}
