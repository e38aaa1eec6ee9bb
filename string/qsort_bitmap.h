// The 128-bit tree bitmap of the sort's heap forest: bit k is set when the
// forest holds a Leonardo tree of order (shift + k).  Kept as two 64-bit
// words so that the forest of any array the address space can hold fits.
// Self-contained (no includes) so a host-side unit test can compile it.
#ifndef TARN_STRING_QSORT_BITMAP_H
#define TARN_STRING_QSORT_BITMAP_H

namespace tarn {

struct tree_bitmap {
  unsigned long low;
  unsigned long high;

  void shift_left(unsigned n) {
    if (n >= 64) {
      high = low << (n - 64);
      low = 0;
    } else if (n) {
      high = high << n | low >> (64 - n);
      low <<= n;
    }
  }

  void shift_right(unsigned n) {
    if (n >= 64) {
      low = high >> (n - 64);
      high = 0;
    } else if (n) {
      low = low >> n | high << (64 - n);
      high >>= n;
    }
  }

  bool is_one() const { return low == 1 && high == 0; }

  // Distance from the lowest tree to the next one: the trailing zeros above
  // bit 0.  Each word is tested before it is counted, since the count of an
  // all-zero word is undefined; a forest with one tree gives 0.
  unsigned next_tree_distance() const {
    unsigned long rest = low - 1;
    if (rest) return (unsigned)__builtin_ctzl(rest);
    if (high) return 64 + (unsigned)__builtin_ctzl(high);
    return 0;
  }
};

}  // namespace tarn

#endif
