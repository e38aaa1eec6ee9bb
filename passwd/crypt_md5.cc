// The "$1$" scheme: 1000 rounds of MD5 over the key, the salt and the
// previous digest.
#include <string.h>

#include "passwd/hash.h"

namespace tarn {

char* crypt_md5(const char* key, const char* setting, char* out) {
  // The scan stops one byte past the limit, which is enough to tell an overlong key without
  // walking all of it.
  size_t klen = strnlen(key, 30001);
  if (klen > 30000) return nullptr;
  const char* salt = setting + 3;
  size_t slen = 0;
  while (slen < 8 && salt[slen] && salt[slen] != '$') slen++;

  unsigned char d[16];
  md5_digest alt;
  alt.update(key, klen);
  alt.update(salt, slen);
  alt.update(key, klen);
  alt.finish(d);

  md5_digest ctx;
  ctx.update(key, klen);
  ctx.update("$1$", 3);
  ctx.update(salt, slen);
  // Adds as many digest bytes as the key is long, repeating the digest: a 20-byte key takes 16 and
  // then 4.
  for (size_t n = klen; n > 0; n -= n > 16 ? 16 : n) ctx.update(d, n > 16 ? 16 : n);
  d[0] = 0;
  // Adds one byte for each bit of the key length, lowest first: the zero just stored in d[0] for a
  // 1, the key's first byte for a 0. Length 5 gives zero, key[0], zero.
  for (size_t n = klen; n; n >>= 1) ctx.update(n & 1 ? static_cast<const void*>(d) : key, 1);
  ctx.finish(d);

  for (int i = 0; i < 1000; i++) {
    md5_digest r;
    if (i & 1)
      r.update(key, klen);
    else
      r.update(d, 16);
    if (i % 3) r.update(salt, slen);
    if (i % 7) r.update(key, klen);
    if (i & 1)
      r.update(d, 16);
    else
      r.update(key, klen);
    r.finish(d);
  }

  char* p = out;
  memcpy(p, "$1$", 3);
  p += 3;
  memcpy(p, salt, slen);
  p += slen;
  *p++ = '$';
  static constexpr unsigned char order[5][3] = {{0, 6, 12}, {1, 7, 13}, {2, 8, 14}, {3, 9, 15}, {4, 10, 5}};
  for (auto& o : order) p = put_base64(p, uint32_t{d[o[0]]} << 16 | uint32_t{d[o[1]]} << 8 | d[o[2]], 4);
  // Five groups of three leave byte 11, which takes two characters.
  p = put_base64(p, d[11], 2);
  *p = 0;
  wipe(d, sizeof d);
  return out;
}

}  // namespace tarn
