// crypt and crypt_r: the scheme is chosen by the setting's prefix, and
// every hash is only handed out after the scheme has hashed a fixed test
// key to its known answer in the same stack frame (which also overwrites
// the key material the first run left on the stack).
#include <crypt.h>
#include <string.h>
#include <unistd.h>

#include "passwd/blowfish.h"
#include "passwd/hash.h"

namespace tarn {

namespace {

using scheme = char* (*)(const char*, const char*, char*);

struct known_answer {
  const char* key;
  const char* setting;
  const char* hash;
};

// Eight rounds keep the check cheap next to a traditional hash's 25.
constexpr known_answer des_answer = {"Xy01 test long key", "_6...abcd", "_6...abcdrJGfcWuiang"};
constexpr known_answer md5_answer = {"Xy01 test", "$1$abcd0123$", "$1$abcd0123$s0kOexp68Q3RUoUQZ7kc2."};
constexpr known_answer sha256_answer = {"Xy01 test", "$5$rounds=1000$saltstring$",
                                        "$5$rounds=1000$saltstring$3A8n1NLuSrcaRXJr1xtB13DwaKlswdgtvi/9Ut01nIC"};
constexpr known_answer sha512_answer = {
    "Xy01 test", "$6$rounds=1000$saltstring$",
    "$6$rounds=1000$saltstring$6qzMAfyRQvvkANCpO4uRKzogsraePo4DPZzOy1BNpfaPTXD.jnjqOEaRWJTG8z6VQRicy7jTH.5st5Ls2VZl91"};

// Keys with bytes above 0x7f: in the first the plain and sign-extended
// expansions agree (so "$2a$" applies its safety rule), in the second they
// differ (so "$2x$" differs from "$2b$").
constexpr char bf_key_agree[] = "\xff\xa3" "34" "\xff\xff\xff\xa3" "345";
constexpr char bf_key_differ[] = "\xff\xa3" "34" "\xff\xff\xff\xa3" "345U\xaa";
constexpr known_answer bf_answers[4] = {
    {bf_key_agree, "$2a$04$abcdefghijklmnopqrstuu", "$2a$04$abcdefghijklmnopqrstuuE8Lpo1/qkGPTBDBxEsJjeEzh9nkZ9uW"},
    {bf_key_agree, "$2b$04$abcdefghijklmnopqrstuu", "$2b$04$abcdefghijklmnopqrstuu9f4sA9SRA0scUKcRyC5kce8dao2.GKe"},
    {bf_key_differ, "$2x$04$abcdefghijklmnopqrstuu", "$2x$04$abcdefghijklmnopqrstuukesBYbDtBWEtRodylJXBQ9c9uCEF5G6"},
    {bf_key_agree, "$2y$04$abcdefghijklmnopqrstuu", "$2y$04$abcdefghijklmnopqrstuu9f4sA9SRA0scUKcRyC5kce8dao2.GKe"},
};

// "$2a$" and "$2y$" expansions of a key with high bytes in the later
// positions of its groups must differ only in bit 16 of the first word.
bool blowfish_variants_agree() {
  uint32_t a[18], y[18];
  blowfish_key_words(bf_key_agree, 'a', a);
  blowfish_key_words(bf_key_agree, 'y', y);
  if ((a[0] ^ y[0]) != 0x10000) return false;
  for (int i = 1; i < 18; i++)
    if (a[i] != y[i]) return false;
  return true;
}

__attribute__((noinline)) char* checked(scheme run, const known_answer& test, const char* key, const char* setting,
                                        char* out) {
  char* r = run(key, setting, out);
  char local[128];
  char* t = run(test.key, test.setting, local);
  bool good = t && strcmp(t, test.hash) == 0;
  wipe(local, sizeof local);
  return good ? r : nullptr;
}

char* blowfish_checked(const char* key, const char* setting, char* out) {
  char* r = crypt_blowfish(key, setting, out);
  const known_answer* test = &bf_answers[1];
  switch (setting[2]) {
    case 'a': test = &bf_answers[0]; break;
    case 'x': test = &bf_answers[2]; break;
    case 'y': test = &bf_answers[3]; break;
  }
  char local[128];
  char* t = blowfish_hash(test->key, test->setting, local, 0);
  bool good = t && strcmp(t, test->hash) == 0 && blowfish_variants_agree();
  wipe(local, sizeof local);
  return good ? r : nullptr;
}

}  // namespace

}  // namespace tarn

using namespace tarn;

extern "C" char* crypt_r(const char* key, const char* setting, crypt_data* data) noexcept {
  char* out = data->__buf;
  char* r;
  if (setting[0] == '$' && setting[1] && setting[2]) {
    if (setting[1] == '1' && setting[2] == '$')
      r = checked(crypt_md5, md5_answer, key, setting, out);
    else if (setting[1] == '2' && setting[3] == '$')
      r = blowfish_checked(key, setting, out);
    else if (setting[1] == '5' && setting[2] == '$')
      r = checked(crypt_sha256, sha256_answer, key, setting, out);
    else if (setting[1] == '6' && setting[2] == '$')
      r = checked(crypt_sha512, sha512_answer, key, setting, out);
    else
      r = checked(crypt_des, des_answer, key, setting, out);
  } else {
    r = checked(crypt_des, des_answer, key, setting, out);
  }
  if (r) return r;
  // A failure never equals the setting it was given: "*" stored as a
  // locked password must not be reproduced.
  return const_cast<char*>(setting[0] == '*' ? "x" : "*");
}

extern "C" char* crypt(const char* key, const char* setting) noexcept {
  static constinit crypt_data data;
  return crypt_r(key, setting, &data);
}
