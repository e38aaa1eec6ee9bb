// The message digests behind the crypt schemes: MD5 and SHA-256/SHA-512.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace tarn {

class md5_digest {
 public:
  static constexpr size_t size = 16;
  md5_digest();
  void update(const void* data, size_t len);
  void finish(unsigned char* out);

 private:
  void block(const unsigned char* p);
  uint32_t h_[4];
  uint64_t length_ = 0;
  unsigned char buffer_[64];
};

// SHA-256 (Word uint32_t) and SHA-512 (Word uint64_t): one algorithm over
// the word size.
template <typename Word> class sha2_digest {
 public:
  static constexpr size_t size = 8 * sizeof(Word);
  sha2_digest();
  void update(const void* data, size_t len);
  void finish(unsigned char* out);

 private:
  static constexpr size_t block_size = 16 * sizeof(Word);
  void block(const unsigned char* p);
  Word h_[8];
  uint64_t length_ = 0;
  unsigned char buffer_[block_size];
};

extern template class sha2_digest<uint32_t>;
extern template class sha2_digest<uint64_t>;
using sha256_digest = sha2_digest<uint32_t>;
using sha512_digest = sha2_digest<uint64_t>;

// The crypt base-64 alphabet, value 0 first.
inline constexpr char crypt_alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Appends `n` characters of `v`, least significant six bits first.
inline char* put_base64(char* out, uint32_t v, int n) {
  while (n--) {
    *out++ = crypt_alphabet[v & 63];
    v >>= 6;
  }
  return out;
}

// Overwrites memory that held key material; the compiler may not drop it.
inline void wipe(void* p, size_t n) {
  __builtin_memset(p, 0, n);
  __asm__ volatile("" : : "r"(p) : "memory");
}

// The schemes: each writes its hash into `out` (at least 128 bytes) and
// returns it, or null when the key or setting is unusable.
char* crypt_des(const char* key, const char* setting, char* out);
char* crypt_md5(const char* key, const char* setting, char* out);
char* crypt_sha256(const char* key, const char* setting, char* out);
char* crypt_sha512(const char* key, const char* setting, char* out);
char* crypt_blowfish(const char* key, const char* setting, char* out);

}  // namespace tarn
