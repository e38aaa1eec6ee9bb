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

class sha256_digest {
 public:
  static constexpr size_t size = 32;
  sha256_digest();
  void update(const void* data, size_t len);
  void finish(unsigned char* out);

 private:
  void block(const unsigned char* p);
  uint32_t h_[8];
  uint64_t length_ = 0;
  unsigned char buffer_[64];
};

class sha512_digest {
 public:
  static constexpr size_t size = 64;
  sha512_digest();
  void update(const void* data, size_t len);
  void finish(unsigned char* out);

 private:
  void block(const unsigned char* p);
  uint64_t h_[8];
  uint64_t length_ = 0;
  unsigned char buffer_[128];
};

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
