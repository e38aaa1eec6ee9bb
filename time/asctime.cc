// asctime: the fixed 26-byte text "Www Mmm dd hh:mm:ss yyyy\n" in the C
// locale's names, whatever the current locale.
#include <errno.h>
#include <time.h>
#include "runtime/syscall.h"
#include "time/text.h"

namespace tarn {
namespace {

constexpr int asctime_size = 26;
constinit char asctime_buffer[asctime_size];

// `v` as "%.2d": a sign when negative, then at least two digits.
int two_digits(char* out, long long v) {
  if (v >= 0) return format_integer(out, v, 2, '0');
  out[0] = '-';
  return 1 + format_integer(out + 1, -v, 2, '0');
}

const char* c_name(int first_item, int value, int count) {
  return value >= 0 && value < count ? time_item_c(first_item + value) : "???";
}

}  // namespace
}  // namespace tarn

using namespace tarn;

// Values whose text would not fit the 26 bytes (years beyond four digits,
// fields far outside their ranges) give EOVERFLOW and null; the buffer is
// then left as it was.
extern "C" char* asctime_r(const struct tm* __restrict tm, char* __restrict buf) noexcept {
  char text[128];
  int k = 0;
  const char* day = c_name(item_abday_1, tm->tm_wday, 7);
  const char* month = c_name(item_abmon_1, tm->tm_mon, 12);
  for (int i = 0; i < 3; i++) text[k++] = day[i];
  text[k++] = ' ';
  for (int i = 0; i < 3; i++) text[k++] = month[i];
  k += format_integer(text + k, tm->tm_mday, 3, ' ');
  text[k++] = ' ';
  k += two_digits(text + k, tm->tm_hour);
  text[k++] = ':';
  k += two_digits(text + k, tm->tm_min);
  text[k++] = ':';
  k += two_digits(text + k, tm->tm_sec);
  text[k++] = ' ';
  k += format_integer(text + k, static_cast<long long>(tm->tm_year) + 1900, 0, 0);
  text[k++] = '\n';
  if (k >= asctime_size) {
    set_errno(EOVERFLOW);
    return nullptr;
  }
  for (int i = 0; i < k; i++) buf[i] = text[i];
  buf[k] = '\0';
  return buf;
}

extern "C" char* asctime(const struct tm* tm) noexcept { return asctime_r(tm, asctime_buffer); }
