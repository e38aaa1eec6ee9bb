// String to integer: strtol and its relatives, atoi and its relatives, and
// the integer helpers abs and div.
#define _GNU_SOURCE 1
#include <inttypes.h>
#include <limits.h>
#include <stdlib.h>

#include "stdio/scan.h"

namespace tarn {
namespace {

// Runs the shared scanner over s as an in-memory stream, then turns the count of consumed
// characters into the end pointer. A null end just drops that position. A negative base reaches
// the scanner as a huge unsigned value.
unsigned long long string_to_integer(const char* s, char** end, int base, unsigned long long limit) {
  FILE f;
  string_source(&f, s);
  unsigned long long v = scan_integer(&f, static_cast<unsigned>(base), 1, limit);
  if (end) *end = const_cast<char*>(s) + scan_consumed(&f);
  return v;
}

// Skips whitespace and a sign, then accumulates the digits negatively so
// that the most negative value is reachable; no overflow check.
template <typename T> T decimal_prefix(const char* s) {
  while (scan_is_space(static_cast<unsigned char>(*s))) s++;
  bool negative = false;
  // At most one sign is taken, so "+-5" stops at the second sign and gives 0.
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  unsigned long long n = 0;
  // The unsigned cast makes a character below '0', the terminator included, wrap to a large value,
  // so one comparison ends the loop on either side of the digits. For "42", n goes 0, -4, -42
  // modulo 2^64.
  for (unsigned d; (d = static_cast<unsigned>(*s - '0')) < 10; s++) n = n * 10 - d;
  // The cast keeps the low bits of T: as int, "4294967297" gives 1.
  return static_cast<T>(negative ? n : 0 - n);
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" {

TARN_STRING_TO_INTEGER_ENTRY_POINTS(str, char, string_to_integer)

long strtol_l(const char* __restrict s, char** __restrict end, int base, locale_t) noexcept {
  // The locale argument is ignored here and in the three functions below.
  return strtol(s, end, base);
}
unsigned long strtoul_l(const char* __restrict s, char** __restrict end, int base, locale_t) noexcept {
  return strtoul(s, end, base);
}
long long strtoll_l(const char* __restrict s, char** __restrict end, int base, locale_t) noexcept {
  return strtoll(s, end, base);
}
unsigned long long strtoull_l(const char* __restrict s, char** __restrict end, int base, locale_t) noexcept {
  return strtoull(s, end, base);
}

// The unnamed last int is ignored in these four.
long __strtol_internal(const char* s, char** end, int base, int) noexcept { return strtol(s, end, base); }
unsigned long __strtoul_internal(const char* s, char** end, int base, int) noexcept { return strtoul(s, end, base); }
long long __strtoll_internal(const char* s, char** end, int base, int) noexcept { return strtoll(s, end, base); }
unsigned long long __strtoull_internal(const char* s, char** end, int base, int) noexcept {
  return strtoull(s, end, base);
}

int atoi(const char* s) noexcept { return decimal_prefix<int>(s); }
long atol(const char* s) noexcept { return decimal_prefix<long>(s); }
long long atoll(const char* s) noexcept { return decimal_prefix<long long>(s); }

// Negating as unsigned avoids signed overflow; INT_MIN comes back unchanged.
int abs(int x) noexcept { return x < 0 ? static_cast<int>(0u - static_cast<unsigned>(x)) : x; }
long labs(long x) noexcept { return x < 0 ? static_cast<long>(0ul - static_cast<unsigned long>(x)) : x; }
long long llabs(long long x) noexcept {
  return x < 0 ? static_cast<long long>(0ull - static_cast<unsigned long long>(x)) : x;
}
intmax_t imaxabs(intmax_t x) { return llabs(x); }

// Division truncates toward zero and the remainder takes the sign of n: -7 by 2 gives -3 and -1.
// In all four, d must not be zero.
div_t div(int n, int d) noexcept { return {n / d, n % d}; }
ldiv_t ldiv(long n, long d) noexcept { return {n / d, n % d}; }
lldiv_t lldiv(long long n, long long d) noexcept { return {n / d, n % d}; }
imaxdiv_t imaxdiv(intmax_t n, intmax_t d) { return {n / d, n % d}; }

}  // extern "C"
