// The "$2a$", "$2b$", "$2x$" and "$2y$" schemes: the expensive key schedule
// of Blowfish repeated 2^cost times, then a fixed text encrypted with the
// resulting cipher.
#include <string.h>

#include "passwd/hash.h"
#include "passwd/hash_tables.h"
#include "passwd/blowfish.h"

namespace tarn {

namespace {

// Computes bcrypt password hashes. blowfish_hash checks the setting, decodes its salt, and has
// blowfish_key_words spread the key over 18 words by the rules of the variant letter. A bf_state
// then starts from the fixed tables, is keyed once with key and salt together and 2^cost times
// with each in turn, and finally encrypts a constant text. The output is the setting followed by
// 31 encoded characters. crypt_blowfish is the ordinary entry with a cost floor of 4, which the
// self-test lowers by calling blowfish_hash directly.
constexpr char bf_alphabet[] = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The terminating NUL is outside the 64 entries and gives -1, which is how bf_decode notices a
// string that ends early.
int bf_value(char c) {
  for (int i = 0; i < 64; i++)
    if (bf_alphabet[i] == c) return i;
  return -1;
}

// Decodes `n` bytes from the Blowfish alphabet; false on a stray character.
bool bf_decode(unsigned char* dst, size_t n, const char* src) {
  size_t o = 0;
  while (o < n) {
    // The second character is looked up only if the first was valid, so decoding does not run past
    // the terminator.
    int c1 = bf_value(src[0]), c2 = c1 < 0 ? -1 : bf_value(src[1]);
    if (c2 < 0) return false;
    dst[o++] = static_cast<unsigned char>(c1 << 2 | c2 >> 4);
    // Sixteen bytes take five groups of four characters and then two more, 22 in total; the low
    // four bits of the last one are ignored.
    if (o >= n) break;
    int c3 = bf_value(src[2]);
    if (c3 < 0) return false;
    dst[o++] = static_cast<unsigned char>((c2 & 15) << 4 | c3 >> 2);
    if (o >= n) break;
    int c4 = bf_value(src[3]);
    if (c4 < 0) return false;
    dst[o++] = static_cast<unsigned char>((c3 & 3) << 6 | c4);
    src += 4;
  }
  return true;
}

// Writes no terminator and returns the end position. 23 bytes become seven groups of four
// characters plus three, 31 in all.
char* bf_encode(char* dst, const unsigned char* src, size_t n) {
  for (size_t i = 0; i < n; i += 3) {
    unsigned c1 = src[i];
    *dst++ = bf_alphabet[c1 >> 2];
    c1 = (c1 & 3) << 4;
    if (i + 1 >= n) {
      *dst++ = bf_alphabet[c1];
      break;
    }
    unsigned c2 = src[i + 1];
    *dst++ = bf_alphabet[c1 | c2 >> 4];
    c1 = (c2 & 15) << 2;
    if (i + 2 >= n) {
      *dst++ = bf_alphabet[c1];
      break;
    }
    c2 = src[i + 2];
    *dst++ = bf_alphabet[c1 | c2 >> 6];
    *dst++ = bf_alphabet[c2 & 63];
  }
  return dst;
}

struct bf_state {
  uint32_t p[18];
  uint32_t s[4][256];

  uint32_t f(uint32_t x) const {
    return ((s[0][x >> 24] + s[1][(x >> 16) & 255]) ^ s[2][(x >> 8) & 255]) + s[3][x & 255];
  }

  void encrypt(uint32_t& l, uint32_t& r) const {
    uint32_t a = l ^ p[0], b = r;
    // Two rounds per pass with the halves trading roles, so no swap is needed inside the loop; the
    // last one is done by the crossed assignments below.
    for (int i = 0; i < 16; i += 2) {
      b ^= f(a) ^ p[i + 1];
      a ^= f(b) ^ p[i + 2];
    }
    l = b ^ p[17];
    r = a;
  }

  // Re-keys with `key` (18 words XORed into P), stirring `salt` (four
  // words, cycled; null for none) into the chained encryptions.
  void expand(const uint32_t* key, const uint32_t* salt) {
    for (int i = 0; i < 18; i++) p[i] ^= key[i];
    // This pair is carried through P and then the S-boxes, and every result replaces entries that
    // the next encryption uses. The order therefore cannot change.
    uint32_t l = 0, r = 0;
    int k = 0;
    auto step = [&](uint32_t& x, uint32_t& y) {
      if (salt) {
        l ^= salt[k];
        r ^= salt[k + 1];
        // Alternates between salt words 0-1 and 2-3.
        k ^= 2;
      }
      encrypt(l, r);
      x = l;
      y = r;
    };
    for (int i = 0; i < 18; i += 2) step(p[i], p[i + 1]);
    for (auto& box : s)
      for (int i = 0; i < 256; i += 2) step(box[i], box[i + 1]);
  }
};

}  // namespace

void blowfish_key_words(const char* key, char variant, uint32_t* out) {
  uint32_t plain[18], extended[18];
  const char* p = key;
  bool late_high = false;
  uint32_t diff = 0;
  for (int i = 0; i < 18; i++) {
    uint32_t u = 0, x = 0;
    for (int j = 0; j < 4; j++) {
      unsigned char c = static_cast<unsigned char>(*p);
      u = u << 8 | c;
      // A byte of 0x80 or more sets all the bits above it and so overwrites the earlier bytes of
      // the word: 0x61 0xff gives 0x61ff plain but 0xffffffff extended.
      x = x << 8 | static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
      // For the first byte of a word the extension is shifted out again, so it does not count.
      if (j && (c & 0x80)) late_high = true;
      // The key repeats with its NUL included: "ab" fills the words as a b 0 a, b 0 a b. Bytes
      // after the 72nd have no effect.
      if (*p)
        p++;
      else
        p = key;
    }
    plain[i] = u;
    extended[i] = x;
    diff |= u ^ x;
  }
  memcpy(out, variant == 'x' ? extended : plain, sizeof plain);
  // Applies when high bytes sit in later positions yet both expansions agree, as with ff a3 33 34,
  // which gives 0xffa33334 either way.
  if (variant == 'a' && late_high && !diff) out[0] ^= 0x10000;
  wipe(plain, sizeof plain);
  wipe(extended, sizeof extended);
}

char* blowfish_hash(const char* key, const char* setting, char* out, unsigned min_cost) {
  if (setting[0] != '$' || setting[1] != '2') return nullptr;
  char variant = setting[2];
  if (variant != 'a' && variant != 'b' && variant != 'x' && variant != 'y') return nullptr;
  if (setting[3] != '$' || (setting[4] != '0' && setting[4] != '1') || setting[5] < '0' || setting[5] > '9' ||
      setting[6] != '$')
    return nullptr;
  // The first digit is 0 or 1, so the cost is at most 19 and the shift below stays in range; "12"
  // means 4096 passes.
  unsigned cost = static_cast<unsigned>((setting[4] - '0') * 10 + setting[5] - '0');
  if (cost < min_cost) return nullptr;
  unsigned char salt_bytes[16];
  // Success proves that 22 salt characters follow, so the reads up to setting[28] stay inside the
  // string.
  if (!bf_decode(salt_bytes, 16, setting + 7)) return nullptr;
  uint32_t salt[4];
  for (int i = 0; i < 4; i++)
    salt[i] = uint32_t{salt_bytes[4 * i]} << 24 | uint32_t{salt_bytes[4 * i + 1]} << 16 |
              uint32_t{salt_bytes[4 * i + 2]} << 8 | salt_bytes[4 * i + 3];
  // The safety rule of "$2a$" touches only the first, salted key setup;
  // the repeated setups use the plain words.
  uint32_t first_words[18], key_words[18], salt_words[18];
  blowfish_key_words(key, variant, first_words);
  blowfish_key_words(key, variant == 'a' ? 'b' : variant, key_words);
  for (int i = 0; i < 18; i++) salt_words[i] = salt[i % 4];

  bf_state st;
  memcpy(st.p, blowfish_p, sizeof st.p);
  memcpy(st.s, blowfish_s, sizeof st.s);
  st.expand(first_words, salt);
  for (uint32_t n = uint32_t{1} << cost; n; n--) {
    st.expand(key_words, nullptr);
    st.expand(salt_words, nullptr);
  }
  // "OrpheanBeholderScryDoubt" as big-endian words.
  uint32_t text[6];
  static constexpr char magic[] = "OrpheanBeholderScryDoubt";
  for (int i = 0; i < 6; i++)
    text[i] = uint32_t{static_cast<unsigned char>(magic[4 * i])} << 24 |
              uint32_t{static_cast<unsigned char>(magic[4 * i + 1])} << 16 |
              uint32_t{static_cast<unsigned char>(magic[4 * i + 2])} << 8 | static_cast<unsigned char>(magic[4 * i + 3]);
  for (int n = 0; n < 64; n++)
    for (int i = 0; i < 6; i += 2) st.encrypt(text[i], text[i + 1]);
  unsigned char result[24];
  for (int i = 0; i < 6; i++)
    for (int j = 0; j < 4; j++) result[4 * i + j] = static_cast<unsigned char>(text[i] >> (24 - 8 * j));

  // The 22nd salt character carries two useful bits. Clearing the other four writes equal salts
  // the same way: 'v' (49) becomes 'u' (48).
  memcpy(out, setting, 28);
  out[28] = bf_alphabet[bf_value(setting[28]) & 0x30];
  // The 24th result byte is left out. With the terminator `out` needs 61 bytes.
  char* o = bf_encode(out + 29, result, 23);
  *o = 0;
  wipe(&st, sizeof st);
  wipe(key_words, sizeof key_words);
  wipe(first_words, sizeof first_words);
  wipe(result, sizeof result);
  return out;
}

char* crypt_blowfish(const char* key, const char* setting, char* out) { return blowfish_hash(key, setting, out, 4); }

}  // namespace tarn
