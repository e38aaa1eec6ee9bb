// random, srandom, initstate and setstate: the additive generator over a
// caller-supplied state array.
//
// A state buffer is one header word followed by n words of state; the
// header holds n << 16 | i << 8 | j and is written whenever the generator
// switches away from the buffer.  n = 0 selects a plain linear
// congruential generator on the single word.
#include <stdint.h>
#include <stdlib.h>

#include "runtime/lock.h"
#include "string/random.h"

namespace tarn {
volatile int random_lock;
}

namespace {

using word = uint32_t __attribute__((aligned(1), may_alias));

struct default_state {
  uint32_t w[32];
  // The table srandom(1) produces for n = 31, behind its header.
  constexpr default_state() : w() {
    uint64_t s = 1;
    for (int k = 0; k < 31; k++) {
      s = s * 6364136223846793005ull + 1;
      w[k + 1] = static_cast<uint32_t>(s >> 32);
    }
    w[1] |= 1;
    w[0] = 31 << 16 | 3 << 8 | 0;
  }
};

constinit default_state builtin;
static_assert(default_state().w[1] == 0x5851f42d);

word* table = builtin.w + 1;
unsigned n = 31, i = 3, j = 0;

void save_header() { table[-1] = n << 16 | i << 8 | j; }

void seed(unsigned s) {
  if (n == 0) {
    table[0] = s;
    return;
  }
  i = (n == 7 || n == 31) ? 3 : 1;
  j = 0;
  uint64_t x = s;
  for (unsigned k = 0; k < n; k++) {
    x = x * 6364136223846793005ull + 1;
    table[k] = static_cast<uint32_t>(x >> 32);
  }
  table[0] |= 1;
}

}  // namespace

extern "C" long random() noexcept {
  tarn::lock_guard guard(&tarn::random_lock);
  if (n == 0) {
    uint32_t x = (table[0] * 1103515245u + 12345u) & 0x7fffffff;
    table[0] = x;
    return x;
  }
  uint32_t sum = table[i] + table[j];
  table[i] = sum;
  if (++i == n) i = 0;
  if (++j == n) j = 0;
  return sum >> 1;
}

extern "C" void srandom(unsigned s) noexcept {
  tarn::lock_guard guard(&tarn::random_lock);
  seed(s);
}

extern "C" char* initstate(unsigned s, char* buf, size_t size) noexcept {
  if (size < 8) return nullptr;
  tarn::lock_guard guard(&tarn::random_lock);
  save_header();
  char* old = reinterpret_cast<char*>(table - 1);
  n = size < 32 ? 0 : size < 64 ? 7 : size < 128 ? 15 : size < 256 ? 31 : 63;
  table = reinterpret_cast<word*>(buf) + 1;
  i = j = 0;
  seed(s);
  save_header();
  return old;
}

extern "C" char* setstate(char* buf) noexcept {
  tarn::lock_guard guard(&tarn::random_lock);
  save_header();
  char* old = reinterpret_cast<char*>(table - 1);
  word* h = reinterpret_cast<word*>(buf);
  n = h[0] >> 16;
  i = (h[0] >> 8) & 255;
  j = h[0] & 255;
  table = h + 1;
  return old;
}
