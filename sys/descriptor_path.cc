/*
 * Spells a descriptor's /proc path without any library formatting: the digits are collected lowest
 * first, then copied out in reverse.
 */
#include "sys/descriptor.h"

namespace tarn {

void descriptor_path(char (&buf)[descriptor_path_size], int fd) {
  static constexpr char prefix[] = "/proc/self/fd/";
  int n = 0;
  for (; prefix[n]; n++) buf[n] = prefix[n];
  unsigned int v = static_cast<unsigned int>(fd);
  if (fd < 0) {
    buf[n++] = '-';
    // Unsigned negation also gives the magnitude of INT_MIN, which no int can hold.
    v = 0u - v;
  }
  char digits[10];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (k) buf[n++] = digits[--k];
  buf[n] = 0;
}

}  // namespace tarn
