// strfmon: monetary amounts in the C locale's plain form.
#include <errno.h>
#include <monetary.h>
#include <stdarg.h>
#include <stdio.h>

#include "runtime/syscall.h"

namespace tarn {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Moves p past all the digits but stops accumulating once v reaches 100000, so v cannot overflow:
// "1234567" gives 123456. No digits give 0.
int read_number(const char*& p) {
  int v = 0;
  while (is_digit(*p)) {
    if (v < 100000) v = v * 10 + (*p - '0');
    p++;
  }
  return v;
}

ssize_t format_money(char* s, size_t n, const char* fmt, va_list ap) {
  size_t used = 0;
  auto fail = [] {
    set_errno(E2BIG);
    return ssize_t{-1};
  };
  while (*fmt) {
    if (*fmt != '%' || fmt[1] == '%') {
      // One byte stays reserved for the terminating NUL: with n = 3, two literal characters fit
      // and a third fails.
      if (used + 1 >= n) return fail();
      s[used++] = *fmt;
      fmt += *fmt == '%' ? 2 : 1;
      continue;
    }
    fmt++;
    bool left = false;
    for (;; fmt++) {
      if (*fmt == '=') {
        // The fill character after '=' is skipped. The test keeps fmt from stepping over the end
        // of the string.
        if (fmt[1]) fmt++;
      } else if (*fmt == '-') {
        left = true;
      } else if (*fmt != '^' && *fmt != '(' && *fmt != '+' && *fmt != '!') {
        break;
      }
    }
    int field = read_number(fmt);
    int lp = 1, rp = 2;
    if (*fmt == '#') {
      fmt++;
      lp = read_number(fmt) + 1;
    }
    if (*fmt == '.') {
      fmt++;
      rp = read_number(fmt);
    }
    if (!*fmt) break;
    fmt++;
    double value = va_arg(ap, double);
    // The width is a minimum, so longer amounts are not cut. "#5" and ".2" give lp = 6, rp = 2 and
    // width 8, which pads 1234.56 with one space.
    int width = field > lp + rp ? field : lp + rp;
    size_t room = n - used;
    int k = left ? snprintf(s + used, room, "%-*.*f", width, rp, value)
                 : snprintf(s + used, room, "%*.*f", width, rp, value);
    // snprintf returns the length it needed, so k equal to room already means the output was
    // truncated.
    if (k < 0 || static_cast<size_t>(k) >= room) return fail();
    used += static_cast<size_t>(k);
  }
  if (used >= n) return fail();
  s[used] = 0;
  return static_cast<ssize_t>(used);
}

}  // namespace
}  // namespace tarn

extern "C" ssize_t strfmon(char* __restrict s, size_t n, const char* __restrict fmt, ...) noexcept {
  va_list ap;
  va_start(ap, fmt);
  ssize_t r = tarn::format_money(s, n, fmt, ap);
  va_end(ap);
  return r;
}

extern "C" ssize_t strfmon_l(char* __restrict s, size_t n, locale_t, const char* __restrict fmt, ...) noexcept {
  va_list ap;
  va_start(ap, fmt);
  ssize_t r = tarn::format_money(s, n, fmt, ap);
  va_end(ap);
  return r;
}
