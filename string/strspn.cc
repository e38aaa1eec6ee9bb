// strspn, strcspn and strpbrk over a 256-bit byte set.
#include <stdint.h>
#include <string.h>

namespace {

// One bit for each byte value, in four words of 64. 'a' (97) is bit 33 of word 1.
struct byte_set {
  uint64_t w[4] = {};
  void add(unsigned char b) { w[b / 64] |= uint64_t{1} << (b % 64); }
  bool has(unsigned char b) const { return (w[b / 64] >> (b % 64)) & 1; }
};

}  // namespace

extern "C" size_t strspn(const char* s, const char* accept) noexcept {
  auto p = reinterpret_cast<const unsigned char*>(s);
  auto a = reinterpret_cast<const unsigned char*>(accept);
  if (!a[0]) return 0;
  // With a single accepted byte no set is built. That byte is non-zero, so the loop also stops at
  // the terminator.
  if (!a[1]) {
    const unsigned char* q = p;
    while (*q == a[0]) q++;
    return static_cast<size_t>(q - p);
  }
  byte_set set;
  for (; *a; a++) set.add(*a);
  const unsigned char* q = p;
  while (*q && set.has(*q)) q++;
  return static_cast<size_t>(q - p);
}

extern "C" size_t strcspn(const char* s, const char* reject) noexcept {
  auto r = reinterpret_cast<const unsigned char*>(reject);
  // An empty reject passes zero to strchrnul, which gives the whole length of s.
  if (!r[0] || !r[1]) return static_cast<size_t>(strchrnul(s, r[0]) - s);
  byte_set set;
  for (; *r; r++) set.add(*r);
  // With zero in the set, one test per byte ends the loop at a rejected byte or at the terminator.
  set.add(0);
  auto q = reinterpret_cast<const unsigned char*>(s);
  while (!set.has(*q)) q++;
  return static_cast<size_t>(q - reinterpret_cast<const unsigned char*>(s));
}

extern "C" char* strpbrk(const char* s, const char* accept) noexcept {
  s += strcspn(s, accept);
  return *s ? const_cast<char*>(s) : nullptr;
}
