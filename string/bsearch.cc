// bsearch: binary search of a sorted array.
#include <stdlib.h>

// Halves a range of nel elements from lo, outside which no match can lie. Among equal elements,
// whichever is probed first is returned.
extern "C" void *bsearch(const void *key, const void *base, size_t nel, size_t width,
                         int (*cmp)(const void *, const void *)) {
  const unsigned char *lo = static_cast<const unsigned char *>(base);
  while (nel > 0) {
    size_t half = nel / 2;
    const unsigned char *probe = lo + half * width;
    int sign = cmp(key, probe);
    if (sign < 0) {
      nel = half;
    } else if (sign > 0) {
      lo = probe + width;
      // Drops the probe too: 5 elements, half 2, leaves 2.
      nel -= half + 1;
    } else {
      return const_cast<unsigned char *>(probe);
    }
  }
  return nullptr;
}
