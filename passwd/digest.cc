// MD5 (RFC 1321), SHA-256 and SHA-512 (FIPS 180).
#include <string.h>

#include "passwd/hash.h"
#include "passwd/hash_tables.h"

namespace tarn {

namespace {

// n must lie strictly between 0 and the word size, as shifting by the full width is undefined. The
// constants passed here and to rotr keep to that.
inline uint32_t rotl32(uint32_t x, int n) { return x << n | x >> (32 - n); }
template <typename Word> inline Word rotr(Word x, int n) { return x >> n | x << (8 * sizeof(Word) - n); }

inline uint32_t load_be32(const unsigned char* p) {
  // Widening to uint32_t first matters: a byte promotes to int, and shifting one of 0x80 or more
  // by 24 would overflow it.
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
inline uint64_t load_be64(const unsigned char* p) { return uint64_t{load_be32(p)} << 32 | load_be32(p + 4); }
template <typename Word> inline Word load_be(const unsigned char* p) {
  if constexpr (sizeof(Word) == 4) return load_be32(p);
  else return load_be64(p);
}
inline uint32_t load_le32(const unsigned char* p) {
  return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// Shared buffering for the three block sizes.
template <size_t block_size, typename F>
void feed(unsigned char* buffer, uint64_t& length, const void* data, size_t len, F block) {
  auto* p = static_cast<const unsigned char*>(data);
  // The bytes waiting in buffer are not counted separately; they follow from the total length, so
  // length must change only here.
  size_t used = length % block_size;
  length += len;
  if (used) {
    size_t take = block_size - used < len ? block_size - used : len;
    memcpy(buffer + used, p, take);
    p += take;
    len -= take;
    // The block is still not full, so all the input has been stored. With 60 bytes waiting in a
    // 64-byte block, 3 more return here, while 10 complete the block and leave 6.
    if (used + take < block_size) return;
    block(buffer);
  }
  // Whole blocks are hashed straight from the caller's data; only the tail is copied, to the start
  // of the buffer, which is empty by now.
  for (; len >= block_size; p += block_size, len -= block_size) block(p);
  if (len) memcpy(buffer, p, len);
}

// The SHA-2 constants of each word size: rounds, round constants, initial
// state, and the rotations (then shift) of the four mixing functions.
template <typename Word> struct sha2_constants;

template <> struct sha2_constants<uint32_t> {
  static constexpr int rounds = 64;
  static constexpr const uint32_t* k = sha256_k;
  static constexpr const uint32_t* h = sha256_h;
  static constexpr int sum0[3] = {2, 13, 22}, sum1[3] = {6, 11, 25};
  static constexpr int sigma0[3] = {7, 18, 3}, sigma1[3] = {17, 19, 10};
};

template <> struct sha2_constants<uint64_t> {
  static constexpr int rounds = 80;
  static constexpr const uint64_t* k = sha512_k;
  static constexpr const uint64_t* h = sha512_h;
  static constexpr int sum0[3] = {28, 34, 39}, sum1[3] = {14, 18, 41};
  static constexpr int sigma0[3] = {1, 8, 7}, sigma1[3] = {19, 61, 6};
};

}  // namespace

md5_digest::md5_digest() : h_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void md5_digest::block(const unsigned char* p) {
  static constexpr int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
  uint32_t m[16];
  for (int i = 0; i < 16; i++) m[i] = load_le32(p + 4 * i);
  uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3];
  // Four groups of sixteen steps, each with its own mixing function and its own order g of reading
  // the message words. In the second group, i = 16 reads word 81 % 16 = 1.
  for (int i = 0; i < 64; i++) {
    uint32_t f;
    int g;
    switch (i / 16) {
      case 0: f = (b & c) | (~b & d); g = i; break;
      case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
    }
    uint32_t t = d;
    d = c;
    c = b;
    b = b + rotl32(a + f + md5_k[i] + m[g], shifts[i / 16][i % 4]);
    a = t;
  }
  // Adding the old state to the result makes each block depend on all the blocks before it.
  h_[0] += a;
  h_[1] += b;
  h_[2] += c;
  h_[3] += d;
}

void md5_digest::update(const void* data, size_t len) {
  feed<64>(buffer_, length_, data, len, [this](const unsigned char* p) { block(p); });
}

void md5_digest::finish(unsigned char* out) {
  // The bit count has to be taken before the padding goes through update, which adds to length_.
  uint64_t bits = length_ * 8;
  unsigned char pad[72] = {0x80};
  size_t used = length_ % 64;
  // Pads to 56 bytes within a block, leaving 8 for the length. With 56 or more bytes used the
  // length no longer fits and a further block is needed: used = 56 gives n = 64, which with the
  // length fills pad's 72 bytes exactly.
  size_t n = used < 56 ? 56 - used : 120 - used;
  for (int i = 0; i < 8; i++) pad[n + i] = static_cast<unsigned char>(bits >> (8 * i));
  update(pad, n + 8);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) out[4 * i + j] = static_cast<unsigned char>(h_[i] >> (8 * j));
  // Clears the state and buffered input, so the object cannot take more data after finish; a new
  // digest needs a new object.
  wipe(this, sizeof *this);
}

template <typename Word> sha2_digest<Word>::sha2_digest() { memcpy(h_, sha2_constants<Word>::h, sizeof h_); }

template <typename Word> void sha2_digest<Word>::block(const unsigned char* p) {
  using C = sha2_constants<Word>;
  Word w[C::rounds];
  for (int i = 0; i < 16; i++) w[i] = load_be<Word>(p + sizeof(Word) * i);
  // Extends the sixteen message words to one per round, each built from words 2, 7, 15 and 16
  // places back, so they must be filled in ascending order.
  for (int i = 16; i < C::rounds; i++) {
    Word s0 = rotr(w[i - 15], C::sigma0[0]) ^ rotr(w[i - 15], C::sigma0[1]) ^ (w[i - 15] >> C::sigma0[2]);
    Word s1 = rotr(w[i - 2], C::sigma1[0]) ^ rotr(w[i - 2], C::sigma1[1]) ^ (w[i - 2] >> C::sigma1[2]);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  Word a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
  for (int i = 0; i < C::rounds; i++) {
    // t1 uses e to h and t2 uses a to c, so both must be computed before the variables move down
    // one place.
    Word t1 = h + (rotr(e, C::sum1[0]) ^ rotr(e, C::sum1[1]) ^ rotr(e, C::sum1[2])) + ((e & f) ^ (~e & g)) + C::k[i] +
              w[i];
    Word t2 = (rotr(a, C::sum0[0]) ^ rotr(a, C::sum0[1]) ^ rotr(a, C::sum0[2])) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h_[0] += a;
  h_[1] += b;
  h_[2] += c;
  h_[3] += d;
  h_[4] += e;
  h_[5] += f;
  h_[6] += g;
  h_[7] += h;
}

template <typename Word> void sha2_digest<Word>::update(const void* data, size_t len) {
  feed<block_size>(buffer_, length_, data, len, [this](const unsigned char* p) { block(p); });
}

// The padding ends in the message length in bits, big-endian, in a field
// of two words; the length is below 2^64, so only the last 8 bytes of the
// field are ever non-zero.
template <typename Word> void sha2_digest<Word>::finish(unsigned char* out) {
  constexpr size_t field = 2 * sizeof(Word);
  uint64_t bits = length_ * 8;
  unsigned char pad[block_size + field] = {0x80};
  size_t used = length_ % block_size;
  // The same rule as for MD5, by block size: SHA-512 pads to byte 112 of 128. With 111 bytes used
  // n is 1; with 112 it is 128, and pad is just large enough.
  size_t n = used < block_size - field ? block_size - field - used : 2 * block_size - field - used;
  for (int i = 0; i < 8; i++) pad[n + field - 8 + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  update(pad, n + field);
  // State words are written most significant byte first, the opposite of MD5.
  for (int i = 0; i < 8; i++)
    for (size_t j = 0; j < sizeof(Word); j++)
      out[sizeof(Word) * i + j] = static_cast<unsigned char>(h_[i] >> (8 * (sizeof(Word) - 1 - j)));
  wipe(this, sizeof *this);
}

// The member templates are defined in this source file, so the two word sizes are instantiated
// here for other files to link against.
template class sha2_digest<uint32_t>;
template class sha2_digest<uint64_t>;

}  // namespace tarn
