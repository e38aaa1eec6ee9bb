// rand, srand and rand_r.
#include <stdint.h>
#include <stdlib.h>

namespace {
// Process-wide and unguarded, as the standard allows.
uint64_t rand_state;
}  // namespace

extern "C" int rand() noexcept {
  rand_state = rand_state * 6364136223846793005ull + 1;
  return static_cast<int>(rand_state >> 33);
}

extern "C" void srand(unsigned seed) noexcept { rand_state = seed - 1; }

extern "C" int rand_r(unsigned* seed) noexcept {
  unsigned x = *seed * 1103515245u + 12345u;
  *seed = x;
  x ^= x >> 11;
  x ^= (x << 7) & 0x9D2C5680u;
  x ^= (x << 15) & 0xEFC60000u;
  x ^= x >> 18;
  return static_cast<int>(x >> 1);
}
