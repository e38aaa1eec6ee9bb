// Host-side check of the sort's 128-bit tree bitmap: shifts across the word
// boundary and the distance to the next tree, including forests where a
// word is all zero (whose trailing-zero count must not be taken).  Exits
// with the number of the first failing case.
#include "string/qsort_bitmap.h"

using tarn::tree_bitmap;

int main() {
  struct distance_case { unsigned long low, high; unsigned want; };
  static const distance_case distances[] = {
      {1, 0, 0},                    // one tree: nothing further
      {3, 0, 1},
      {0x5, 0, 2},
      {1ul | 1ul << 63, 0, 63},
      {1, 1, 64},                   // next tree only in the high word
      {1, 1ul << 20, 84},
      {1, 1ul << 63, 127},
  };
  int n = 0;
  for (const distance_case &c : distances) {
    n++;
    tree_bitmap b = {c.low, c.high};
    if (b.next_tree_distance() != c.want) return n;
  }

  struct shift_case { unsigned long low, high; unsigned by; bool left; unsigned long want_low, want_high; };
  static const shift_case shifts[] = {
      {1, 0, 0, true, 1, 0},
      {0x8000000000000001ul, 0, 1, true, 2, 1},
      {3, 0, 63, true, 1ul << 63, 1},
      {3, 0, 64, true, 0, 3},
      {3, 0, 70, true, 0, 3ul << 6},
      {0, 3, 1, false, 1ul << 63, 1},
      {5, 3, 64, false, 3, 0},
      {5, 3ul << 6, 70, false, 3, 0},
      {0x10, 0x1, 4, false, 0x1000000000000001ul, 0},
  };
  for (const shift_case &c : shifts) {
    n++;
    tree_bitmap b = {c.low, c.high};
    if (c.left) b.shift_left(c.by);
    else b.shift_right(c.by);
    if (b.low != c.want_low || b.high != c.want_high) return n;
  }

  // Walking a forest of trees spread over both words visits each in turn.
  n++;
  tree_bitmap b = {1 | 1ul << 40, 1ul << 3 | 1ul << 60};
  unsigned order = 1, seen[4], count = 0;
  while (!b.is_one() && count < 4) {
    unsigned d = b.next_tree_distance();
    if (d == 0) return n;
    b.shift_right(d);
    order += d;
    seen[count++] = order;
  }
  if (count != 3 || seen[0] != 41 || seen[1] != 68 || seen[2] != 125 || !b.is_one()) return n;
  return 0;
}
