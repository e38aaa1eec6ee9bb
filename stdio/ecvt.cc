// ecvt, fcvt and gcvt: digit strings through the printf engine.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

char ecvt_digits[32];
char fcvt_digits[1500 + 320];

}  // namespace

extern "C" {

char* ecvt(double x, int n, int* __restrict decpt, int* __restrict sign) noexcept {
  char text[40];
  if (n < 1 || n > 16) n = 15;
  snprintf(text, sizeof text, "%.*e", n - 1, x);
  const char* p = text;
  *sign = *p == '-';
  if (*sign) p++;
  int i = 0;
  for (; *p && *p != 'e'; p++)
    if (*p != '.') ecvt_digits[i++] = *p;
  ecvt_digits[i] = 0;
  *decpt = *p == 'e' ? atoi(p + 1) + 1 : 0;
  return ecvt_digits;
}

// The digits come from the text rounded to n decimals itself, so a carry
// that adds an integer digit (9.96 to one decimal is 10.0) is kept.
char* fcvt(double x, int n, int* __restrict decpt, int* __restrict sign) noexcept {
  static const char zeros[] = "000000000000000";
  if (n > 1400) n = 1400;
  if (n < 0) n = 0;
  char* text = fcvt_digits;
  snprintf(text, sizeof fcvt_digits, "%.*f", n, x);
  const char* p = text;
  *sign = *p == '-';
  if (*sign) p++;
  if (*p < '0' || *p > '9') {  // inf, nan
    *decpt = 0;
    memmove(text, p, strlen(p) + 1);
    return text;
  }
  int integer_digits = static_cast<int>(strcspn(p, "."));
  char* out = text;
  bool leading = true;
  int point = integer_digits;
  for (; *p; p++) {
    if (*p == '.') continue;
    if (leading && *p == '0') {
      point--;
      continue;
    }
    leading = false;
    *out++ = *p;
  }
  *out = 0;
  if (leading) {
    // Nothing but zeros at this many decimals.
    *decpt = 1;
    return const_cast<char*>(zeros + sizeof zeros - 1 - (n < 14 ? n : 14) - 1);
  }
  *decpt = point;
  return text;
}

char* gcvt(double x, int n, char* buf) noexcept {
  sprintf(buf, "%.*g", n, x);
  return buf;
}

}  // extern "C"
