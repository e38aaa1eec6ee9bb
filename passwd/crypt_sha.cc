// The "$5$" and "$6$" schemes: SHA-256 or SHA-512 over the key, the salt and
// the previous digest for a chosen number of rounds.
#include <stdlib.h>
#include <string.h>

#include "passwd/hash.h"

namespace tarn {

namespace {

constexpr size_t max_key = 256;
constexpr size_t max_salt = 16;
constexpr unsigned long min_rounds = 1000, max_rounds = 9999999, default_rounds = 5000;

// The output order of the digest bytes, three at a time.
constexpr unsigned char order256[11][3] = {{0, 10, 20}, {21, 1, 11}, {12, 22, 2}, {3, 13, 23},
                                           {24, 4, 14}, {15, 25, 5}, {6, 16, 26}, {27, 7, 17},
                                           {18, 28, 8}, {9, 19, 29}, {0, 31, 30}};
constexpr unsigned char order512[22][3] = {
    {0, 21, 42},  {22, 43, 1},  {44, 2, 23},  {3, 24, 45},  {25, 46, 4},  {47, 5, 26},  {6, 27, 48},  {28, 49, 7},
    {50, 8, 29},  {9, 30, 51},  {31, 52, 10}, {53, 11, 32}, {12, 33, 54}, {34, 55, 13}, {56, 14, 35}, {15, 36, 57},
    {37, 58, 16}, {59, 17, 38}, {18, 39, 60}, {40, 61, 19}, {62, 20, 41}, {0, 0, 63}};

// Computes either scheme; Digest sets the digest size and with it the output order. The caller
// must have checked the three-byte prefix, which is skipped unread.
template <typename Digest>
char* sha_crypt(const char* key, const char* setting, char* out, char id) {
  constexpr size_t hl = Digest::size;
  size_t klen = strnlen(key, max_key + 1);
  if (klen > max_key) return nullptr;
  const char* s = setting + 3;
  unsigned long rounds = default_rounds;
  bool named = false;
  if (strncmp(s, "rounds=", 7) == 0) {
    s += 7;
    // strtoul would also accept leading spaces and a sign, so the first character has to be a
    // digit.
    if (*s < '0' || *s > '9') return nullptr;
    char* end;
    unsigned long r = strtoul(s, &end, 10);
    if (*end != '$') return nullptr;
    // Too large a count is refused, including one that overflows strtoul, while too small a count
    // is raised to the minimum.
    if (r > max_rounds) return nullptr;
    rounds = r < min_rounds ? min_rounds : r;
    named = true;
    s = end + 1;
  }
  size_t slen = 0;
  // Salt characters past the sixteenth are ignored and do not appear in the output.
  while (slen < max_salt && s[slen] && s[slen] != '$') {
    if (s[slen] == '\n' || s[slen] == ':') return nullptr;
    slen++;
  }

  unsigned char a[hl], b[hl], p_bytes[max_key], s_bytes[max_salt];
  Digest db;
  db.update(key, klen);
  db.update(s, slen);
  db.update(key, klen);
  db.finish(b);

  Digest da;
  da.update(key, klen);
  da.update(s, slen);
  size_t n;
  // Adds klen bytes of the repeated digest b: with a 32-byte digest, a 70-byte key takes 32, 32
  // and 6.
  for (n = klen; n > hl; n -= hl) da.update(b, hl);
  da.update(b, n);
  // One step for each bit of the key length, lowest first. Unlike the MD5 scheme, each step adds
  // the whole digest or the whole key.
  for (n = klen; n; n >>= 1) {
    if (n & 1)
      da.update(b, hl);
    else
      da.update(key, klen);
  }
  da.finish(a);

  Digest dp;
  // Hashes the key klen times over and stretches the digest to klen bytes; the rounds use p_bytes
  // in place of the key.
  for (n = 0; n < klen; n++) dp.update(key, klen);
  dp.finish(b);
  for (n = 0; n < klen; n++) p_bytes[n] = b[n % hl];

  Digest ds;
  // The salt is repeated 16 to 271 times, depending on the first byte of a. This must come after
  // da.finish and before the rounds overwrite a.
  for (n = 0; n < 16u + a[0]; n++) ds.update(s, slen);
  ds.finish(b);
  for (n = 0; n < slen; n++) s_bytes[n] = b[n % hl];

  for (unsigned long i = 0; i < rounds; i++) {
    Digest dc;
    if (i & 1)
      dc.update(p_bytes, klen);
    else
      dc.update(a, hl);
    if (i % 3) dc.update(s_bytes, slen);
    if (i % 7) dc.update(p_bytes, klen);
    if (i & 1)
      dc.update(a, hl);
    else
      dc.update(p_bytes, klen);
    dc.finish(a);
  }

  char* o = out;
  *o++ = '$';
  *o++ = id;
  *o++ = '$';
  // The count is written only if the setting named one, and as the value used: "rounds=10" comes
  // back as "rounds=1000".
  if (named) {
    memcpy(o, "rounds=", 7);
    o += 7;
    char digits[24];
    int d = 0;
    unsigned long r = rounds;
    // Digits come out lowest first, so they are collected and then copied in reverse.
    do digits[d++] = static_cast<char>('0' + r % 10); while (r /= 10);
    while (d) *o++ = digits[--d];
    *o++ = '$';
  }
  memcpy(o, s, slen);
  o += slen;
  *o++ = '$';
  if constexpr (hl == 32) {
    for (int i = 0; i < 10; i++)
      o = put_base64(o, uint32_t{a[order256[i][0]]} << 16 | uint32_t{a[order256[i][1]]} << 8 | a[order256[i][2]], 4);
    // 32 bytes are ten groups of three and two left over, so the last group has three characters,
    // 43 in all. SHA-512 leaves one byte after 21 groups and gives 86.
    o = put_base64(o, uint32_t{a[31]} << 8 | a[30], 3);
  } else {
    for (int i = 0; i < 21; i++)
      o = put_base64(o, uint32_t{a[order512[i][0]]} << 16 | uint32_t{a[order512[i][1]]} << 8 | a[order512[i][2]], 4);
    o = put_base64(o, a[63], 2);
  }
  *o = 0;
  wipe(a, sizeof a);
  wipe(b, sizeof b);
  wipe(p_bytes, sizeof p_bytes);
  wipe(s_bytes, sizeof s_bytes);
  return out;
}

}  // namespace

char* crypt_sha256(const char* key, const char* setting, char* out) {
  return sha_crypt<sha256_digest>(key, setting, out, '5');
}

char* crypt_sha512(const char* key, const char* setting, char* out) {
  return sha_crypt<sha512_digest>(key, setting, out, '6');
}

}  // namespace tarn
