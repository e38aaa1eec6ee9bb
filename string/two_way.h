// Two-way substring search, shared by strstr, memmem and wcsstr.
//
// The needle is split at a critical factorisation (from two maximal-suffix
// passes under opposite orderings); windows are checked right half first,
// left half second, and a periodic needle remembers how much of the next
// window is already known to match.  For bytes a bad-character shift on the
// window's last byte (a 256-bit set of needle bytes plus a table of last
// positions, both on the stack) skips most windows outright.  Time is linear
// in the haystack; extra space is constant.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace tarn {

template <class C>
struct two_way_needle {
  const C* n;
  size_t l;
  size_t ms1;  // ms + 1: the length of the left half
  size_t p;    // shift after a full match of the right half
  size_t mem0; // bytes known to match after that shift (periodic needles)
};

// One maximal-suffix pass; `greater` selects the ordering.  Returns ms + 1
// and stores the period of the suffix.
template <class U>
size_t maximal_suffix(const U* n, size_t l, bool reversed, size_t* period) {
  ptrdiff_t ip = -1;
  size_t jp = 0, k = 1, p = 1;
  while (jp + k < l) {
    U a = n[ip + static_cast<ptrdiff_t>(k)], b = n[jp + k];
    if (a == b) {
      if (k == p) {
        jp += p;
        k = 1;
      } else {
        k++;
      }
    } else if (reversed ? b > a : b < a) {
      jp += k;
      k = 1;
      p = jp - static_cast<size_t>(ip);
    } else {
      ip = static_cast<ptrdiff_t>(jp++);
      k = p = 1;
    }
  }
  *period = p;
  return static_cast<size_t>(ip + 1);
}

// U is the unsigned (bytes) or signed (wide) element type used to order
// the elements.
template <class C, class U>
two_way_needle<C> prepare_needle(const C* needle, size_t l) {
  const U* n = reinterpret_cast<const U*>(needle);
  size_t p1, p2;
  size_t m1 = maximal_suffix(n, l, false, &p1);
  size_t m2 = maximal_suffix(n, l, true, &p2);
  size_t ms1 = m1, p = p1;
  if (m2 > m1) {
    ms1 = m2;
    p = p2;
  }
  bool periodic = true;
  for (size_t i = 0; i < ms1; i++) {
    if (n[i] != n[i + p]) {
      periodic = false;
      break;
    }
  }
  two_way_needle<C> t{needle, l, ms1, p, 0};
  if (periodic) {
    t.mem0 = l - p;
  } else {
    size_t right = l - ms1;
    t.p = (ms1 > right ? ms1 : right) + 1;
  }
  return t;
}

// The needle's bytes as a set and the last position of each.
struct byte_shift {
  uint64_t set[4];
  size_t shift[256];
  void init(const unsigned char* n, size_t l) {
    set[0] = set[1] = set[2] = set[3] = 0;
    for (size_t i = 0; i < l; i++) {
      set[n[i] / 64] |= uint64_t{1} << (n[i] % 64);
      shift[n[i]] = i + 1;
    }
  }
  bool has(unsigned char b) const { return (set[b / 64] >> (b % 64)) & 1; }
};

// Searches from h.  `ensure(h)` tells whether a whole window of l
// elements starts at h (growing its knowledge of the haystack end as
// needed).  `bytes` is non-null for byte needles; then `find_last(p)`
// returns the first occurrence of the needle's last byte at or after p
// (null when the haystack ends first): a window whose last byte differs
// from the needle's and would move only a little jumps with it to the next
// place that can match, which keeps inputs like "aaa...ab" in "aaa...a" at
// the speed of a vector scan.
template <class C, class Ensure, class FindLast>
const C* two_way_search(const C* h, const two_way_needle<C>& t, const byte_shift* bytes, Ensure ensure,
                        FindLast find_last) {
  const C* n = t.n;
  size_t l = t.l, ms1 = t.ms1, mem = 0;
  for (;;) {
    if (!ensure(h)) return nullptr;
    if (bytes) {
      unsigned char c = static_cast<unsigned char>(h[l - 1]);
      if (!bytes->has(c)) {
        h += l;
        mem = 0;
        continue;
      }
      size_t s = l - bytes->shift[c];
      if (s) {
        if (s < 8 && s < l / 2) {
          const C* next = find_last(h + l);
          if (!next) return nullptr;
          const C* w = next - (l - 1);
          if (w > h + s) s = static_cast<size_t>(w - h);
        }
        h += s > mem ? s : mem;
        mem = 0;
        continue;
      }
    }
    size_t k = ms1 > mem ? ms1 : mem;
    while (k < l && n[k] == h[k]) k++;
    if (k < l) {
      h += k - ms1 + 1;
      mem = 0;
      continue;
    }
    k = ms1;
    while (k > mem && n[k - 1] == h[k - 1]) k--;
    if (k <= mem) return h;
    h += t.p;
    mem = t.mem0;
  }
}

}  // namespace tarn
