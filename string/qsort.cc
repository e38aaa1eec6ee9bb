// qsort and qsort_r: smoothsort over a forest of Leonardo heaps.
//
// The array is built, left to right, into a forest of max-heaps whose sizes
// are Leonardo numbers (1, 1, 3, 5, 9, 15, ...), the roots in ascending
// order; then the roots are taken off right to left.  Everything lives on
// this function's stack: the Leonardo table scaled by the element width, the
// 128-bit tree bitmap, the element paths of sift and trinkle, and a 256-byte
// buffer through which elements of any width are rotated.  No allocation, no
// recursion; O(n log n) comparisons at worst and O(n) on sorted input.  The
// positions touched depend only on the array's shape, never on what the
// comparator answers, so a comparator that contradicts itself yields some
// permutation of the input but no access outside the array.
#define _GNU_SOURCE 1
#include <stdlib.h>

#include "string/qsort_bitmap.h"

namespace tarn {
namespace {

using byte = unsigned char;
using size_t = __SIZE_TYPE__;

// Unaligned, alias-anything access for the element moves.
typedef unsigned long word64 __attribute__((__may_alias__, __aligned__(1)));
typedef unsigned int word32 __attribute__((__may_alias__, __aligned__(1)));
// Whole 4- and 8-byte elements, as types a template can take.
struct __attribute__((__packed__, __may_alias__)) element4 { unsigned int bits; };
struct __attribute__((__packed__, __may_alias__)) element8 { unsigned long bits; };

// Enough for any array: with width 1, entry 92 already exceeds 2^64.
constexpr int table_capacity = 96;
// A path holds one element per tree order (sift) or per tree (trinkle).
constexpr int path_capacity = table_capacity + 2;
constexpr size_t chunk_size = 256;

inline void copy_bytes(byte *d, const byte *s, size_t n) {
  while (n >= 8) {
    *reinterpret_cast<word64 *>(d) = *reinterpret_cast<const word64 *>(s);
    d += 8; s += 8; n -= 8;
  }
  if (n >= 4) {
    *reinterpret_cast<word32 *>(d) = *reinterpret_cast<const word32 *>(s);
    d += 4; s += 4; n -= 4;
  }
  while (n--) *d++ = *s++;
}

// Moves the contents of path[0..n-1] one step toward the front: path[0]
// receives path[1]'s bytes, ..., path[n-1] receives path[0]'s old bytes.
// Wide elements go in chunks of at most 256 bytes through a stack buffer.
void rotate_chunked(byte **path, int n, size_t width) {
  byte buffer[chunk_size];
  for (size_t offset = 0; offset < width; offset += chunk_size) {
    size_t len = width - offset < chunk_size ? width - offset : chunk_size;
    copy_bytes(buffer, path[0] + offset, len);
    for (int i = 0; i < n - 1; i++) copy_bytes(path[i] + offset, path[i + 1] + offset, len);
    copy_bytes(path[n - 1] + offset, buffer, len);
  }
}

// The same rotation for the common element widths, a word at a time.
template <class Word>
inline void rotate_words(byte **path, int n) {
  Word first = *reinterpret_cast<Word *>(path[0]);
  for (int i = 0; i < n - 1; i++) *reinterpret_cast<Word *>(path[i]) = *reinterpret_cast<Word *>(path[i + 1]);
  *reinterpret_cast<Word *>(path[n - 1]) = first;
}

// Element movers, picked by the width: any width in 256-byte chunks, whole
// words, or one fixed-size word.
struct any_width {
  size_t width;
  void rotate(byte **path, int n) const { rotate_chunked(path, n, width); }
};
// Widths that are a multiple of 8 up to the buffer's size: one chunk,
// moved a word at a time.
struct whole_words {
  size_t width;
  void rotate(byte **path, int n) const {
    word64 buffer[chunk_size / 8];
    size_t words = width / 8;
    for (size_t k = 0; k < words; k++) buffer[k] = reinterpret_cast<word64 *>(path[0])[k];
    for (int i = 0; i < n - 1; i++) {
      word64 *to = reinterpret_cast<word64 *>(path[i]);
      const word64 *from = reinterpret_cast<const word64 *>(path[i + 1]);
      for (size_t k = 0; k < words; k++) to[k] = from[k];
    }
    for (size_t k = 0; k < words; k++) reinterpret_cast<word64 *>(path[n - 1])[k] = buffer[k];
  }
};
template <class Word>
struct word_width {
  static constexpr size_t width = sizeof(Word);
  void rotate(byte **path, int n) const { rotate_words<Word>(path, n); }
};

template <class Compare, class Mover>
struct smoothsort {
  Compare cmp;
  Mover mover;
  size_t width;
  size_t table[table_capacity];  // Leonardo numbers times width

  // Restores the heap order of the tree of order `order` rooted at `head`,
  // whose subtrees are heaps already.
  void sift(byte *head, int order) {
    byte *path[path_capacity];
    int n = 0;
    path[n++] = head;
    while (order > 1) {
      byte *right = head - width;
      byte *left = right - table[order - 2];
      if (order >= 4) {
        // The next level down: fetch it while this one is compared.
        __builtin_prefetch(left - width);
        __builtin_prefetch(left - width - table[order - 3]);
        __builtin_prefetch(right - width);
        __builtin_prefetch(right - width - table[order - 4]);
      }
      if (cmp(path[0], left) >= 0 && cmp(path[0], right) >= 0) break;
      if (cmp(left, right) >= 0) {
        head = left;
        order -= 1;
      } else {
        head = right;
        order -= 2;
      }
      path[n++] = head;
    }
    if (n > 1) mover.rotate(path, n);
  }

  // Moves the root at `head` left along the roots of the forest described
  // by `trees` and `order` until the roots are ascending, then sifts it into
  // the tree it lands in.  A trusty root's own subtrees are known to be
  // no greater than it.
  void trinkle(byte *head, tree_bitmap trees, int order, bool trusty) {
    byte *path[path_capacity];
    int n = 0;
    path[n++] = head;
    while (!trees.is_one()) {
      byte *stepson = head - table[order];
      if (cmp(stepson, path[0]) <= 0) break;
      if (!trusty && order > 1) {
        byte *right = head - width;
        byte *left = right - table[order - 2];
        if (cmp(right, stepson) >= 0 || cmp(left, stepson) >= 0) break;
      }
      path[n++] = stepson;
      head = stepson;
      unsigned distance = trees.next_tree_distance();
      trees.shift_right(distance);
      order += (int)distance;
      trusty = false;
    }
    if (!trusty) {
      if (n > 1) mover.rotate(path, n);
      sift(head, order);
    }
  }

  void sort(byte *base, size_t nel) {
    width = mover.width;
    size_t size = nel * width;
    if (size == 0) return;
    table[0] = table[1] = width;
    for (int i = 2; table[i - 1] < size && i < table_capacity; i++) {
      size_t next = table[i - 1] + table[i - 2] + width;
      table[i] = next < table[i - 1] ? ~(size_t)0 : next;
    }

    tree_bitmap trees = {1, 0};
    int order = 1;
    byte *head = base;
    byte *high = base + size - width;

    while (head < high) {
      if ((trees.low & 3) == 3) {
        // The two smallest trees have consecutive orders: merge them under
        // the new root.
        sift(head, order);
        trees.shift_right(2);
        order += 2;
      } else {
        if (table[order - 1] >= (size_t)(high - head))
          trinkle(head, trees, order, false);  // this tree is final
        else
          sift(head, order);
        if (order == 1) {
          trees.shift_left(1);
          order = 0;
        } else {
          trees.shift_left((unsigned)(order - 1));
          order = 1;
        }
      }
      trees.low |= 1;
      head += width;
    }
    trinkle(head, trees, order, false);

    while (order != 1 || !trees.is_one()) {
      if (order <= 1) {
        unsigned distance = trees.next_tree_distance();
        trees.shift_right(distance);
        order += (int)distance;
      } else {
        // Remove the root; its two subtrees join the forest.
        trees.shift_left(2);
        order -= 2;
        trees.low ^= 7;
        trees.shift_right(1);
        trinkle(head - table[order] - width, trees, order + 1, true);
        trees.shift_left(1);
        trees.low |= 1;
        trinkle(head - width, trees, order, true);
      }
      head -= width;
    }
  }
};

struct compare_with_argument {
  int (*function)(const void *, const void *, void *);
  void *argument;
  int operator()(const void *a, const void *b) const { return function(a, b, argument); }
};

struct compare_plain {
  int (*function)(const void *, const void *);
  int operator()(const void *a, const void *b) const { return function(a, b); }
};

// One sort for both entry points; the element width picks the mover.  The
// sorter is left uninitialised: sort() fills as much of the table as the
// array needs.
template <class Mover, class Compare>
void sort_with(byte *array, size_t nel, Mover mover, Compare cmp) {
  smoothsort<Compare, Mover> sorter;
  sorter.cmp = cmp;
  sorter.mover = mover;
  sorter.sort(array, nel);
}

template <class Compare>
void sort_array(void *base, size_t nel, size_t width, Compare cmp) {
  byte *array = static_cast<byte *>(base);
  if (width == 4)
    sort_with(array, nel, word_width<element4>{}, cmp);
  else if (width == 8)
    sort_with(array, nel, word_width<element8>{}, cmp);
  else if (width % 8 == 0 && width <= chunk_size)
    sort_with(array, nel, whole_words{width}, cmp);
  else
    sort_with(array, nel, any_width{width}, cmp);
}

}  // namespace
}  // namespace tarn

// qsort shares qsort_r's sort; its comparator is called directly rather
// than through a forwarding function, which would add a call to every one
// of the comparisons.
extern "C" void qsort_r(void *base, size_t nel, size_t width,
                        int (*cmp)(const void *, const void *, void *), void *arg) {
  tarn::sort_array(base, nel, width, tarn::compare_with_argument{cmp, arg});
}

extern "C" void qsort(void *base, size_t nel, size_t width, int (*cmp)(const void *, const void *)) {
  tarn::sort_array(base, nel, width, tarn::compare_plain{cmp});
}
