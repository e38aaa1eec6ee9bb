// The 48-bit linear congruential family: drand48, lrand48, mrand48, their
// forms on a caller's state, srand48, seed48 and lcong48.
#include <stdint.h>
#include <stdlib.h>

namespace {

// X (low word first), the multiplier a, the addend c.
unsigned short state[7] = {0, 0, 0, 0xe66d, 0xdeec, 0x5, 0xb};
// Shared by all seed48 calls: each one overwrites the words an earlier call returned.
unsigned short saved[3];

void standard_parameters() {
  state[3] = 0xe66d;
  state[4] = 0xdeec;
  state[5] = 0x5;
  state[6] = 0xb;
}

// a and c come from state even for a caller's x, so lcong48 also alters erand48, nrand48 and
// jrand48.
uint64_t step(unsigned short x[3]) {
  uint64_t v = uint64_t{x[0]} | uint64_t{x[1]} << 16 | uint64_t{x[2]} << 32;
  uint64_t a = uint64_t{state[3]} | uint64_t{state[4]} << 16 | uint64_t{state[5]} << 32;
  v = (a * v + state[6]) & 0xffffffffffffull;
  x[0] = static_cast<unsigned short>(v);
  x[1] = static_cast<unsigned short>(v >> 16);
  x[2] = static_cast<unsigned short>(v >> 32);
  return v;
}

}  // namespace

extern "C" double erand48(unsigned short x[3]) noexcept {
  // Puts the 48 bits at the top of the fraction of a double in [1, 2): X = 2^47 gives 1.5, and 0.5
  // is returned.
  uint64_t bits = 0x3ff0000000000000ull | step(x) << 4;
  double d;
  __builtin_memcpy(&d, &bits, sizeof d);
  return d - 1.0;
}

extern "C" double drand48() noexcept { return erand48(state); }
extern "C" long nrand48(unsigned short x[3]) noexcept { return static_cast<long>(step(x) >> 17); }
extern "C" long lrand48() noexcept { return nrand48(state); }
// The cast makes values from 2^31 up negative.
extern "C" long jrand48(unsigned short x[3]) noexcept { return static_cast<int32_t>(step(x) >> 16); }
extern "C" long mrand48() noexcept { return jrand48(state); }

extern "C" void srand48(long s) noexcept {
  state[0] = 0x330e;
  // Only the low 32 bits of s count: s = 1 gives X = 0x1330e.
  state[1] = static_cast<unsigned short>(s);
  state[2] = static_cast<unsigned short>(s >> 16);
  standard_parameters();
}

extern "C" unsigned short* seed48(unsigned short x[3]) noexcept {
  saved[0] = state[0];
  saved[1] = state[1];
  saved[2] = state[2];
  state[0] = x[0];
  state[1] = x[1];
  state[2] = x[2];
  standard_parameters();
  return saved;
}

// The a and c set here last until srand48 or seed48 restores the standard ones.
extern "C" void lcong48(unsigned short p[7]) noexcept {
  for (int k = 0; k < 7; k++) state[k] = p[k];
}
