// MD5 (RFC 1321), SHA-256 and SHA-512 (FIPS 180).
#include <string.h>

#include "passwd/hash.h"
#include "passwd/hash_tables.h"

namespace tarn {

namespace {

inline uint32_t rotl32(uint32_t x, int n) { return x << n | x >> (32 - n); }
inline uint32_t rotr32(uint32_t x, int n) { return x >> n | x << (32 - n); }
inline uint64_t rotr64(uint64_t x, int n) { return x >> n | x << (64 - n); }

inline uint32_t load_be32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
inline uint64_t load_be64(const unsigned char* p) { return uint64_t{load_be32(p)} << 32 | load_be32(p + 4); }
inline uint32_t load_le32(const unsigned char* p) {
  return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// Shared buffering for the three block sizes.
template <size_t block_size, typename F>
void feed(unsigned char* buffer, uint64_t& length, const void* data, size_t len, F block) {
  auto* p = static_cast<const unsigned char*>(data);
  size_t used = length % block_size;
  length += len;
  if (used) {
    size_t take = block_size - used < len ? block_size - used : len;
    memcpy(buffer + used, p, take);
    p += take;
    len -= take;
    if (used + take < block_size) return;
    block(buffer);
  }
  for (; len >= block_size; p += block_size, len -= block_size) block(p);
  if (len) memcpy(buffer, p, len);
}

}  // namespace

md5_digest::md5_digest() : h_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void md5_digest::block(const unsigned char* p) {
  static constexpr int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
  uint32_t m[16];
  for (int i = 0; i < 16; i++) m[i] = load_le32(p + 4 * i);
  uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3];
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
  h_[0] += a;
  h_[1] += b;
  h_[2] += c;
  h_[3] += d;
}

void md5_digest::update(const void* data, size_t len) {
  feed<64>(buffer_, length_, data, len, [this](const unsigned char* p) { block(p); });
}

void md5_digest::finish(unsigned char* out) {
  uint64_t bits = length_ * 8;
  unsigned char pad[72] = {0x80};
  size_t used = length_ % 64;
  size_t n = used < 56 ? 56 - used : 120 - used;
  for (int i = 0; i < 8; i++) pad[n + i] = static_cast<unsigned char>(bits >> (8 * i));
  update(pad, n + 8);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) out[4 * i + j] = static_cast<unsigned char>(h_[i] >> (8 * j));
  wipe(this, sizeof *this);
}

sha256_digest::sha256_digest() { memcpy(h_, sha256_h, sizeof h_); }

void sha256_digest::block(const unsigned char* p) {
  uint32_t w[64];
  for (int i = 0; i < 16; i++) w[i] = load_be32(p + 4 * i);
  for (int i = 16; i < 64; i++) {
    uint32_t s0 = rotr32(w[i - 15], 7) ^ rotr32(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = rotr32(w[i - 2], 17) ^ rotr32(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
  for (int i = 0; i < 64; i++) {
    uint32_t t1 = h + (rotr32(e, 6) ^ rotr32(e, 11) ^ rotr32(e, 25)) + ((e & f) ^ (~e & g)) + sha256_k[i] + w[i];
    uint32_t t2 = (rotr32(a, 2) ^ rotr32(a, 13) ^ rotr32(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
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

void sha256_digest::update(const void* data, size_t len) {
  feed<64>(buffer_, length_, data, len, [this](const unsigned char* p) { block(p); });
}

void sha256_digest::finish(unsigned char* out) {
  uint64_t bits = length_ * 8;
  unsigned char pad[72] = {0x80};
  size_t used = length_ % 64;
  size_t n = used < 56 ? 56 - used : 120 - used;
  for (int i = 0; i < 8; i++) pad[n + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  update(pad, n + 8);
  for (int i = 0; i < 8; i++)
    for (int j = 0; j < 4; j++) out[4 * i + j] = static_cast<unsigned char>(h_[i] >> (24 - 8 * j));
  wipe(this, sizeof *this);
}

sha512_digest::sha512_digest() { memcpy(h_, sha512_h, sizeof h_); }

void sha512_digest::block(const unsigned char* p) {
  uint64_t w[80];
  for (int i = 0; i < 16; i++) w[i] = load_be64(p + 8 * i);
  for (int i = 16; i < 80; i++) {
    uint64_t s0 = rotr64(w[i - 15], 1) ^ rotr64(w[i - 15], 8) ^ (w[i - 15] >> 7);
    uint64_t s1 = rotr64(w[i - 2], 19) ^ rotr64(w[i - 2], 61) ^ (w[i - 2] >> 6);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint64_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
  for (int i = 0; i < 80; i++) {
    uint64_t t1 = h + (rotr64(e, 14) ^ rotr64(e, 18) ^ rotr64(e, 41)) + ((e & f) ^ (~e & g)) + sha512_k[i] + w[i];
    uint64_t t2 = (rotr64(a, 28) ^ rotr64(a, 34) ^ rotr64(a, 39)) + ((a & b) ^ (a & c) ^ (b & c));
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

void sha512_digest::update(const void* data, size_t len) {
  feed<128>(buffer_, length_, data, len, [this](const unsigned char* p) { block(p); });
}

void sha512_digest::finish(unsigned char* out) {
  uint64_t bits = length_ * 8;
  unsigned char pad[144] = {0x80};
  size_t used = length_ % 128;
  size_t n = used < 112 ? 112 - used : 240 - used;
  // The length field is 128 bits; its high half is zero here.
  for (int i = 0; i < 8; i++) pad[n + 8 + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  update(pad, n + 16);
  for (int i = 0; i < 8; i++)
    for (int j = 0; j < 8; j++) out[8 * i + j] = static_cast<unsigned char>(h_[i] >> (56 - 8 * j));
  wipe(this, sizeof *this);
}

}  // namespace tarn
