// strverscmp: compares strings with embedded numbers by value.
//
// A run of digits that begins with 1-9 is an integer (the longer run is
// greater); a run of leading zeros reads as a fraction, so "01" < "1" and
// "000" < "00".
#include <string.h>

namespace {
inline bool digit(unsigned c) { return c - '0' < 10; }
}  // namespace

extern "C" int strverscmp(const char* left, const char* right) noexcept {
  auto l = reinterpret_cast<const unsigned char*>(left);
  auto r = reinterpret_cast<const unsigned char*>(right);
  size_t i = 0, dp = 0;
  bool zeros = true;
  for (; l[i] == r[i]; i++) {
    unsigned c = l[i];
    if (!c) return 0;
    if (!digit(c)) {
      dp = i + 1;
      zeros = true;
    } else if (c != '0') {
      zeros = false;
    }
  }
  if (unsigned{l[dp]} - '1' < 9u && unsigned{r[dp]} - '1' < 9u) {
    size_t j = i;
    for (; digit(l[j]); j++)
      if (!digit(r[j])) return 1;
    if (digit(r[j])) return -1;
  } else if (zeros && dp < i && (digit(l[i]) || digit(r[i]))) {
    return static_cast<unsigned char>(l[i] - '0') - static_cast<unsigned char>(r[i] - '0');
  }
  return l[i] - r[i];
}
