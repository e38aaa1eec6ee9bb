// The strftime engine, shared by the byte and wide forms.
#pragma once

#include <stddef.h>
#include <bits/locale_t.h>
#include <time.h>

namespace tarn {

// Each conversion is produced into a scratch buffer of this size.
constexpr int conversion_size = 100;

// What follows a '%': flags, width and the conversion character.
struct conversion_spec {
  char pad;        // '-', '_', '0' or 0
  bool plus;
  bool has_width;
  size_t width;
  int conversion;
};

// Reads the flags and width after a '%' the way strtoul reads a number;
// leaves `f` at the conversion character (past an E or O modifier).
template <typename C> conversion_spec read_conversion_spec(const C*& f) {
  conversion_spec spec = {0, false, false, 0, 0};
  if (*f == '-' || *f == '_' || *f == '0') spec.pad = static_cast<char>(*f++);
  if (*f == '+') {
    spec.plus = true;
    f++;
  }
  const C* p = f;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p >= '0' && *p <= '9') {
    size_t v = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; p++) {
      size_t digit = static_cast<size_t>(*p - '0');
      if (v > (~size_t{0} - digit) / 10) overflow = true;
      else v = v * 10 + digit;
    }
    if (overflow) v = ~size_t{0};
    else if (negative) v = 0 - v;
    spec.has_width = true;
    spec.width = v ? v : 1;
    f = p;
  }
  if (*f == 'E' || *f == 'O') f++;
  spec.conversion = static_cast<int>(*f);
  return spec;
}

// Produces one conversion into `out` (conversion_size bytes, no NUL);
// returns its length, or -1 for an unknown conversion or failed sub-format.
int produce_conversion(char* out, int conv, char pad, const struct tm* tm, locale_t loc);

// The byte loop: the length written (with its NUL stored), or -1 when the
// text does not fit or a conversion fails (a NUL is stored when n > 0).
long format_time(char* s, size_t n, const char* f, const struct tm* tm, locale_t loc);

// Whether a width given in the format applies to the conversion.
bool width_applies(int conv);

}  // namespace tarn
