// The DES schemes: the traditional 13-character hash (12-bit salt, 25
// rounds, 8 key bytes) and the extended "_" form (24-bit salt, a chosen
// count, keys of any length folded in), plus setkey and encrypt.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "passwd/hash.h"

namespace tarn {

namespace {

// FIPS 46 tables, bits numbered from 1 at the most significant end.
constexpr unsigned char initial_perm[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46, 38, 30, 22, 14, 6,
    64, 56, 48, 40, 32, 24, 16, 8, 57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
constexpr unsigned char round_perm[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                          2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr unsigned char key_perm1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                         10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                         63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                         14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr unsigned char key_perm2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                         26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                         51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr unsigned char key_shifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr unsigned char sboxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,  13, 1,  10, 6, 12, 11,
     9,  5,  3,  8, 4,  1,  14, 8,  13, 6,  2,  11, 15, 12, 9, 7,  3, 10, 5,  0,  15, 12, 8,  2,  4,  9, 1,  7,
     5,  11, 3,  14, 10, 0, 6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9, 7,  2,  13, 12, 0,  5, 10, 3, 13, 4, 7, 15, 2,  8,  14, 12, 0, 1,  10,
     6,  9,  11, 5,  0,  14, 7,  11, 10, 4, 13, 1,  5,  8,  12, 6, 9,  3, 2, 15, 13, 8,  10, 1,  3,  15, 4, 2,
     11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2, 8,  13, 7, 0,  9,  3,  4, 6,  10, 2,  8, 5,  14,
     12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0,  11, 1,  2, 12, 5,  10, 14, 7, 1,  10, 13, 0,  6, 9, 8,  7,
     4,  15, 14, 3,  11, 5, 2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2, 8,  5,  11, 12, 4,  15, 13, 8,  11, 5, 6,  15, 0, 3,  4,  7, 2,  12,
     1,  10, 14, 9,  10, 6,  9,  0,  12, 11, 7, 13, 15, 1,  3,  14, 5,  2,  8,  4, 3,  15, 0, 6,  10, 1, 13, 8,
     9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4,  7, 13, 1,  5,  0, 15, 10,
     3,  9,  8,  6,  4,  2,  1,  11, 10, 13, 7,  8,  15, 9, 12, 5,  6,  3,  0,  14, 11, 8, 12, 7,  1,  14, 2, 13,
     6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5, 11, 10, 15, 4,  2,  7,  12, 9, 5,  6,  1, 13, 14,
     0,  11, 3,  8,  9, 14, 15, 5,  2,  8,  12, 3,  7,  0,  4, 10, 1,  13, 11, 6,  4,  3,  2, 12, 9,  5, 15, 10,
     11, 14, 1,  7,  6, 0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9, 7,  5,  10, 6,  1,  13, 0,  11, 7, 4,  9,  1, 10, 14, 3, 5,  12,
     2,  15, 8,  6,  1,  4,  11, 13, 12, 3,  7, 14, 10, 15, 6,  8,  0,  5,  9,  2, 6,  11, 13, 8, 1,  4, 10, 7,
     9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5, 0,  12, 7, 1,  15, 13, 8, 10, 3,  7, 4,  12, 5, 6,  11,
     0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2,  0, 6,  10, 13, 15, 3, 5,  8, 2,  1,  14, 7, 4,  10, 8, 13,
     15, 12, 9,  0,  3,  5,  6,  11}};

// Applies a permutation table: output bit i (from the top of `out_bits`)
// is input bit table[i] (from the top of `in_bits`).
constexpr uint64_t permute(uint64_t v, const unsigned char* table, int out_bits, int in_bits) {
  uint64_t r = 0;
  // Table entries count from 1 at the top, so entry t reads bit in_bits - t: with in_bits 64,
  // entry 58 reads bit 6. Each bit enters at the bottom of r, which leaves the first entry's bit
  // highest.
  for (int i = 0; i < out_bits; i++) r = r << 1 | ((v >> (in_bits - table[i])) & 1);
  return r;
}

// S-box and round permutation in one: sp[i][six bits] is the 32-bit
// contribution of box i.
struct sp_tables {
  uint32_t sp[8][64];
};

constexpr sp_tables make_sp() {
  sp_tables t{};
  for (int i = 0; i < 8; i++)
    for (int v = 0; v < 64; v++) {
      // The outer two of the six bits pick the row and the middle four the column. For v = 27
      // (011011) that is row 1, column 13, where box 0 holds 5.
      int row = (v >> 4 & 2) | (v & 1), col = v >> 1 & 15;
      // Box 0's nibble starts at bits 31 to 28 and box 7's at bits 3 to 0. After round_perm the
      // boxes still own separate bits, which is why des_block can simply OR the eight lookups.
      uint64_t s = uint64_t{sboxes[i][row * 16 + col]} << (28 - 4 * i);
      t.sp[i][v] = static_cast<uint32_t>(permute(s, round_perm, 32, 32));
    }
  return t;
}

constexpr sp_tables sp = make_sp();

struct des_key {
  uint64_t sub[16];  // 48-bit subkeys
};

void des_key_setup(uint64_t key, des_key& k) {
  uint64_t cd = permute(key, key_perm1, 56, 64);
  uint32_t c = static_cast<uint32_t>(cd >> 28), d = static_cast<uint32_t>(cd & 0xfffffff);
  for (int i = 0; i < 16; i++) {
    for (int s = 0; s < key_shifts[i]; s++) {
      // c and d are 28-bit halves in 32-bit words: c >> 27 brings the top bit round to the bottom
      // and the mask clears what spilled into bit 28. The rotations add up from round to round, so
      // the subkeys have to be made in order.
      c = ((c << 1) | (c >> 27)) & 0xfffffff;
      d = ((d << 1) | (d >> 27)) & 0xfffffff;
    }
    k.sub[i] = permute(uint64_t{c} << 28 | d, key_perm2, 48, 56);
  }
}

inline uint64_t expand(uint32_t r) {
  uint64_t e = 0;
  for (int i = 0; i < 8; i++) {
    // The left rotation is 31, 3, 7 and so on up to 27. It brings group i into the top six bits:
    // one nibble of r with the neighbouring bit on either side, wrapping round at both ends.
    uint32_t rot = (4 * i + 31) % 32;
    uint32_t x = rot ? (r << rot | r >> (32 - rot)) : r;
    e = e << 6 | (x >> 26);
  }
  return e;
}

// `salt_mask` marks (at bit 23 - j) the E outputs j < 24 swapped with j + 24.
uint64_t des_block(uint64_t block, const des_key& k, uint32_t salt_mask, bool decrypt, unsigned count) {
  // The initial permutation is done once, before all `count` passes, and its inverse once after
  // them; between two passes they would cancel out.
  uint64_t v = permute(block, initial_perm, 64, 64);
  uint32_t l = static_cast<uint32_t>(v >> 32), r = static_cast<uint32_t>(v);
  while (count--) {
    for (int i = 0; i < 16; i++) {
      uint64_t e = expand(r);
      // t marks the selected positions where the two 24-bit halves of e differ; flipping those
      // bits in both halves swaps them. A zero mask leaves plain DES.
      uint64_t t = ((e >> 24) ^ e) & salt_mask;
      e ^= t | t << 24;
      // Decryption runs the same rounds with the subkeys in reverse order.
      e ^= k.sub[decrypt ? 15 - i : i];
      uint32_t f = 0;
      for (int b = 0; b < 8; b++) f |= sp.sp[b][(e >> (42 - 6 * b)) & 63];
      uint32_t nl = r;
      r = l ^ f;
      l = nl;
    }
    // The round loop exchanges the halves after each round, but a DES pass ends without an
    // exchange. Undoing the last one gives the order that both the next pass and the final
    // permutation need.
    uint32_t tmp = l;
    l = r;
    r = tmp;
  }
  // The final permutation is the inverse of the initial one.
  uint64_t pre = uint64_t{l} << 32 | r, out = 0;
  // Bit i from the top returns to the place it was taken from: i = 0 goes to position 58, which is
  // bit 6 of out.
  for (int i = 0; i < 64; i++)
    if ((pre >> (63 - i)) & 1) out |= uint64_t{1} << (64 - initial_perm[i]);
  return out;
}

int alphabet_value(char c) {
  for (int i = 0; i < 64; i++)
    if (crypt_alphabet[i] == c) return i;
  return -1;
}

// The traditional form's permissive mapping of any salt byte to 6 bits.
unsigned loose_value(unsigned char c) {
  // '.' gives 0, '9' 11, 'A' 12, 'Z' 37 and 'a' 38. Bytes outside those ranges wrap through the
  // mask: ',' is -2 and becomes 62.
  int v = c > 'Z' ? c - 59 : c > '9' ? c - 53 : c - '.';
  return static_cast<unsigned>(v) & 63;
}

// Packs the next eight key bytes and moves the caller's pointer past them. The pointer stays on
// the terminator, so a short key is filled up with zeros: "ab" gives 0xc2c4000000000000.
uint64_t key_bytes(const char*& key) {
  uint64_t k = 0;
  for (int i = 0; i < 8; i++) {
    unsigned char c = static_cast<unsigned char>(*key);
    if (c) key++;
    // DES takes seven bits per key byte. The shift drops the character's top bit and leaves the
    // low bit, a position key_perm1 never picks, at zero.
    k = k << 8 | static_cast<unsigned char>(c << 1);
  }
  return k;
}

// Mirrors the salt into the order des_block expects: salt bit 0 lands on bit 23 and bit 11 on bit
// 12. With 12 bits, only the first twelve pairs of E outputs can be swapped.
uint32_t salt_mask_of(uint32_t salt, int bits) {
  uint32_t m = 0;
  for (int j = 0; j < bits; j++)
    if (salt >> j & 1) m |= uint32_t{1} << (23 - j);
  return m;
}

// Written by setkey and read by encrypt, so one setkey serves all later encrypt calls until the
// next one.
constinit des_key block_key;

}  // namespace

char* crypt_des(const char* key, const char* setting, char* out) {
  uint32_t salt = 0, count;
  des_key k;
  const char* p = key;
  // p is left at the first unread byte. Only the "_" form goes on from there; the traditional form
  // ignores whatever follows the eighth byte.
  uint64_t kv = key_bytes(p);
  des_key_setup(kv, k);
  int prefix;
  int salt_bits;
  if (setting[0] == '_') {
    uint32_t fields[2] = {0, 0};
    for (int f = 0; f < 2; f++)
      for (int i = 0; i < 4; i++) {
        int v = alphabet_value(setting[1 + 4 * f + i]);
        if (v < 0) return nullptr;
        // The lowest six bits come first: values 21, 11, 0, 0 make 21 + 11 * 64 = 725.
        fields[f] |= static_cast<uint32_t>(v) << (6 * i);
      }
    count = fields[0];
    salt = fields[1];
    // With no passes at all the result would not depend on the key.
    if (!count) return nullptr;
    while (*p) {
      // Each further block of key bytes is mixed in by encrypting the running key under itself and
      // XORing the block on top. The encryption must come before des_key_setup replaces the
      // schedule.
      kv = des_block(kv, k, 0, false, 1);
      kv ^= key_bytes(p);
      des_key_setup(kv, k);
    }
    prefix = 9;
    salt_bits = 24;
  } else {
    for (int i = 0; i < 2; i++) {
      char c = setting[i];
      // A setting that ends early is refused here, before the next byte is read. Newline and colon
      // would break the line format of the password files.
      if (!c || c == '\n' || c == ':') return nullptr;
      salt |= loose_value(static_cast<unsigned char>(c)) << (6 * i);
    }
    count = 25;
    prefix = 2;
    salt_bits = 12;
  }
  uint64_t h = des_block(0, k, salt_mask_of(salt, salt_bits), false, count);
  memcpy(out, setting, prefix);
  char* o = out + prefix;
  // Ten characters carry the top 60 bits; the last four are shifted up by two to fill an eleventh.
  // With the prefix and terminator, out needs 14 bytes for the traditional form and 21 for the
  // extended one.
  for (int i = 0; i < 10; i++) *o++ = crypt_alphabet[(h >> (58 - 6 * i)) & 63];
  *o++ = crypt_alphabet[(h << 2) & 63];
  *o = 0;
  wipe(&k, sizeof k);
  return out;
}

// Plain DES for tests of the tables: one block under a 64-bit key.
uint64_t des_encrypt_block(uint64_t key, uint64_t block) {
  des_key k;
  des_key_setup(key, k);
  return des_block(block, k, 0, false, 1);
}

}  // namespace tarn

using namespace tarn;

extern "C" void setkey(const char* key) noexcept {
  uint64_t k = 0;
  // Each of the 64 bytes carries one bit, the first being the most significant. Only the low bit
  // counts, so '0' and '1' work as well as 0 and 1.
  for (int i = 0; i < 64; i++) k = k << 1 | (key[i] & 1);
  des_key_setup(k, block_key);
}

extern "C" void encrypt(char* block, int edflag) noexcept {
  uint64_t b = 0;
  for (int i = 0; i < 64; i++) b = b << 1 | (block[i] & 1);
  b = des_block(b, block_key, 0, edflag != 0, 1);
  // The result replaces the input in the same layout, as bytes 0 and 1.
  for (int i = 0; i < 64; i++) block[i] = static_cast<char>((b >> (63 - i)) & 1);
}
