// strptime: text to broken-down time, setting only the fields that the
// conversions name.
#include <time.h>
#include "runtime/thread.h"
#include "time/text.h"

namespace tarn {
namespace {

bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// Folds ASCII letters alone, so other bytes of locale names must match exactly.
unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

const char* skip_space(const char* s) {
  while (is_space(static_cast<unsigned char>(*s))) s++;
  return s;
}

// The two-digit year and century seen since the last %Y.
enum : unsigned { saw_year_digits = 1, saw_century = 2 };
// Collected during parsing and turned into tm_year at the end, because `%C` and `%y` may come in
// either order.
struct century_state {
  long long century;
  long long year_digits;
  unsigned seen;
};

// A number of at most as many digits as minimum + range has, within
// [minimum, minimum + range).
const char* bounded_number(const char* s, int minimum, int range, int* out) {
  if (!is_digit(static_cast<unsigned char>(*s))) return nullptr;
  int v = 0;
  // `place` grows tenfold per digit, so the bound limits the digits read: 0 + 24 allows two, 1 +
  // 366 three and 0 + 7 one. Digits beyond that are left for the next part of the format.
  for (int place = 1; place <= minimum + range && is_digit(static_cast<unsigned char>(*s)); place *= 10) v = v * 10 + (*s++ - '0');
  if (v < minimum || v >= minimum + range) return nullptr;
  *out = v;
  return s;
}

// [+|-] and one to `digits` digits.
const char* signed_number(const char* s, size_t digits, long long* out) {
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  if (!is_digit(static_cast<unsigned char>(*s))) return nullptr;
  // A width of zero still reads one digit.
  if (digits == 0) digits = 1;
  long long v = 0;
  for (size_t i = 0; i < digits && is_digit(static_cast<unsigned char>(*s)); i++) {
    int d = *s++ - '0';
    // Sticks at the largest value instead of overflowing; the callers' year checks then refuse it.
    // Negating that value is still in range.
    v = v > (9223372036854775807LL - d) / 10 ? 9223372036854775807LL : v * 10 + d;
  }
  *out = negative ? -v : v;
  return s;
}

// Matches one of `count` locale names, tried from the last to the first,
// full names before abbreviations, ignoring case over each name's length.
const char* match_name(const char* s, int full_item, int short_item, int count, int* out) {
  locale_t loc = current_thread()->current_locale;
  // Full names go first so that "Monday" is not taken as "Mon", which would leave "day" unread.
  for (int pass = 0; pass < 2; pass++) {
    int first = pass ? short_item : full_item;
    for (int i = count - 1; i >= 0; i--) {
      const char* name = time_item(first + i, loc);
      // An empty name would match any input.
      if (!*name) continue;
      size_t k = 0;
      while (name[k] && lower(static_cast<unsigned char>(name[k])) == lower(static_cast<unsigned char>(s[k]))) k++;
      if (!name[k]) {
        *out = i;
        return s + k;
      }
    }
  }
  return nullptr;
}

// Whether `s` starts with `word`, ignoring case; the position after it.
const char* match_word(const char* s, const char* word) {
  size_t k = 0;
  while (word[k] && lower(static_cast<unsigned char>(word[k])) == lower(static_cast<unsigned char>(s[k]))) k++;
  return word[k] ? nullptr : s + k;
}

const char* parse_time(const char* s, const char* f, struct tm* tm) {
  // A sub-format parsed by recursion has a state of its own and settles its year before returning.
  century_state state = {0, 0, 0};
  locale_t loc = current_thread()->current_locale;
  while (*f) {
    unsigned char c = static_cast<unsigned char>(*f++);
    if (is_space(c)) {
      // White space in the format matches any amount in the input, including none.
      s = skip_space(s);
      continue;
    }
    if (c != '%') {
      if (static_cast<unsigned char>(*s) != c) return nullptr;
      s++;
      continue;
    }
    if (*f == '+') f++;
    bool has_width = false;
    size_t width = 0;
    while (is_digit(static_cast<unsigned char>(*f))) {
      has_width = true;
      size_t d = static_cast<size_t>(*f++ - '0');
      // Saturates on overflow. The width is used by `%C` and `%Y`; the other conversions read past
      // it.
      width = width > (~size_t{0} - d) / 10 ? ~size_t{0} : width * 10 + d;
    }
    char conv = *f;
    if (!conv) return nullptr;
    f++;
    int v;
    long long n;
    const char* sub = nullptr;
    switch (conv) {
      case 'H':
        if (!(s = bounded_number(s, 0, 24, &v))) return nullptr;
        tm->tm_hour = v;
        break;
      case 'I':
        if (!(s = bounded_number(s, 1, 12, &v))) return nullptr;
        // Stores 1 to 12 as read; a later `%p` turns it into a 24-hour value.
        tm->tm_hour = v;
        break;
      case 'M':
        if (!(s = bounded_number(s, 0, 60, &v))) return nullptr;
        tm->tm_min = v;
        break;
      case 'S':
        // The range of 61 admits 60, a leap second.
        if (!(s = bounded_number(s, 0, 61, &v))) return nullptr;
        tm->tm_sec = v;
        break;
      case 'd':
      case 'e':
        if (!(s = bounded_number(s, 1, 31, &v))) return nullptr;
        tm->tm_mday = v;
        break;
      case 'j':
        if (!(s = bounded_number(s, 1, 366, &v))) return nullptr;
        tm->tm_yday = v - 1;
        break;
      case 'm':
        if (!(s = bounded_number(s, 1, 12, &v))) return nullptr;
        tm->tm_mon = v - 1;
        break;
      case 'w':
        if (!(s = bounded_number(s, 0, 7, &v))) return nullptr;
        tm->tm_wday = v;
        break;
      case 'U':
      case 'W':
        // Week numbers are checked and consumed, but no field is set from them.
        if (!(s = bounded_number(s, 0, 54, &v))) return nullptr;
        break;
      case 'Y':
        if (!(s = signed_number(s, has_width ? width : 4, &n))) return nullptr;
        // Keeps the year within the int that tm_year is.
        if (n - 1900 < -2147483648LL || n - 1900 > 2147483647LL) return nullptr;
        tm->tm_year = static_cast<int>(n - 1900);
        // A full year cancels any century or two-digit year read before it; ones that follow count
        // again.
        state.seen = 0;
        break;
      case 'C':
        if (!(s = signed_number(s, has_width ? width : 2, &n))) return nullptr;
        state.century = n;
        state.seen |= saw_century;
        break;
      case 'y':
        if (!(s = signed_number(s, 2, &n))) return nullptr;
        state.year_digits = n;
        state.seen |= saw_year_digits;
        break;
      case 'a':
      case 'A':
        if (!(s = match_name(s, item_day_1, item_abday_1, 7, &v))) return nullptr;
        tm->tm_wday = v;
        break;
      case 'b':
      case 'B':
      case 'h':
        if (!(s = match_name(s, item_mon_1, item_abmon_1, 12, &v))) return nullptr;
        tm->tm_mon = v;
        break;
      case 'p':
        if (const char* after = match_word(s, time_item(item_am_str, loc))) {
          s = after;
          // Works on the hour stored so far, so the hour has to come earlier in the format. 12
          // becomes 0 here; in the other branch 12 stays 12 and 3 becomes 15.
          tm->tm_hour %= 12;
        } else if ((after = match_word(s, time_item(item_pm_str, loc)))) {
          s = after;
          tm->tm_hour = tm->tm_hour % 12 + 12;
        } else {
          return nullptr;
        }
        break;
      case 'c': sub = time_item(item_d_t_fmt, loc); break;
      case 'x': sub = time_item(item_d_fmt, loc); break;
      case 'X': sub = time_item(item_t_fmt, loc); break;
      case 'r': sub = time_item(item_t_fmt_ampm, loc); break;
      case 'D': sub = "%m/%d/%y"; break;
      case 'R': sub = "%H:%M"; break;
      case 'T': sub = "%H:%M:%S"; break;
      case 'n':
      case 't': s = skip_space(s); break;
      case '%':
        if (*s != '%') return nullptr;
        s++;
        break;
      default: return nullptr;
    }
    // The recursion fills the same record and returns the position from which this format goes on.
    if (sub && !(s = parse_time(s, sub, tm))) return nullptr;
  }
  if (state.seen) {
    // Without a century, 0 to 68 mean 2000 to 2068 and 69 to 99 mean 1969 to 1999: 24 gives 124,
    // counted from 1900.
    long long year = state.year_digits + (state.year_digits <= 68 ? 100 : 0);
    if (state.seen & saw_century) {
      // With a century the sum starts afresh: 20 and 24 give 2000 + 24 - 1900 = 124. A century
      // alone leaves the digits at 0, so 20 means 2000. The check matters because a long width can
      // let in a century near the limit of the type.
      if (__builtin_mul_overflow(state.century, 100, &year)) return nullptr;
      year += state.year_digits - 1900;
    }
    if (year < -2147483648LL || year > 2147483647LL) return nullptr;
    tm->tm_year = static_cast<int>(year);
  }
  return s;
}

}  // namespace
}  // namespace tarn

extern "C" char* strptime(const char* __restrict s, const char* __restrict f, struct tm* __restrict tm) noexcept {
  // Returns the position after the last input used, or null on a mismatch; fields set before the
  // mismatch keep their new values.
  return const_cast<char*>(tarn::parse_time(s, f, tm));
}
