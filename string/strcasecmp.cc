// strcasecmp and strncasecmp (ASCII folding), with their _l forms.
#include <strings.h>

namespace {

// Characters below 'A' wrap to large unsigned values, so one comparison tests both ends of the
// range. 'A' (65) becomes 65 | 32 = 97, 'a'; '[' gives 26 and is left alone.
inline int fold(int c) { return static_cast<unsigned>(c - 'A') < 26 ? c | 32 : c; }

inline int compare(const char* l, const char* r, size_t n) {
  auto a = reinterpret_cast<const unsigned char*>(l);
  auto b = reinterpret_cast<const unsigned char*>(r);
  for (; n; n--, a++, b++) {
    // Equal bytes need no folding. The terminator is tested only here, because a zero against a
    // non-zero byte still differs after folding and returns below.
    if (*a == *b) {
      if (*a == 0) return 0;
      continue;
    }
    int x = fold(*a), y = fold(*b);
    if (x != y) return x - y;
  }
  return 0;
}

}  // namespace

extern "C" int strcasecmp(const char* l, const char* r) noexcept { return compare(l, r, static_cast<size_t>(-1)); }
extern "C" int strncasecmp(const char* l, const char* r, size_t n) noexcept { return compare(l, r, n); }
extern "C" int strcasecmp_l(const char* l, const char* r, locale_t) noexcept { return strcasecmp(l, r); }
extern "C" int __strcasecmp_l(const char* l, const char* r, locale_t) noexcept { return strcasecmp(l, r); }
extern "C" int strncasecmp_l(const char* l, const char* r, size_t n, locale_t) noexcept {
  return strncasecmp(l, r, n);
}
extern "C" int __strncasecmp_l(const char* l, const char* r, size_t n, locale_t) noexcept {
  return strncasecmp(l, r, n);
}
