// The C locale's time texts and integer formatting for the time code.
#include "time/text.h"
#include "runtime/strerror.h"

namespace tarn {
namespace {

// Holds the C texts in one index-ordered table, optionally translates them for a locale, and turns
// integers into padded decimal digits written straight to the caller's buffer.
constexpr int lc_time = 2;

// The order must match time_item_index: May is 14 + 4 = 18 abbreviated and 26 + 4 = 30 in full.
constexpr const char* c_time_texts[] = {
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
    "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
    "November", "December",
    "AM", "PM",
    "%a %b %e %T %Y", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p",
};
constexpr int c_time_count = sizeof(c_time_texts) / sizeof(c_time_texts[0]);
static_assert(c_time_count == 44);

}  // namespace

const char* time_item_c(int index) {
  return index >= 0 && index < c_time_count ? c_time_texts[index] : "";
}

const char* time_item(int index, locale_t loc) {
  const char* text = time_item_c(index);
  return *text ? translate_item(text, lc_time, loc) : text;
}

int format_integer(char* out, long long v, int width, char pad) {
  char digits[24];
  int n = 0;
  // Negating in unsigned arithmetic gives the magnitude even for the smallest long long, where -v
  // would overflow.
  unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  int length = n + (v < 0 ? 1 : 0);
  // For v = -5 and width 4, length is 2 and fill is 2, giving "  -5" with spaces or "-005" with
  // zeros.
  int fill = pad && width > length ? width - length : 0;
  int k = 0;
  if (pad == ' ')
    while (fill-- > 0) out[k++] = ' ';
  if (v < 0) out[k++] = '-';
  if (pad == '0')
    while (fill-- > 0) out[k++] = '0';
  while (n) out[k++] = digits[--n];
  return k;
}

}  // namespace tarn
