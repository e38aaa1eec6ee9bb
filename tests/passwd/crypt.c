/* crypt's settings and limits, and single-block DES through setkey and
 * encrypt.  The hashes themselves are compared with the host's in
 * crypt_host.sh. */
#define _GNU_SOURCE
#include <crypt.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "../check.h"

static char *repeat(char c, size_t n) {
  char *s = malloc(n + 1);
  memset(s, c, n);
  s[n] = 0;
  return s;
}

static int starts_with(const char *s, const char *prefix) { return strncmp(s, prefix, strlen(prefix)) == 0; }

static void des_settings(void) {
  /* Only the first 8 key bytes count in the traditional form. */
  char a[64], b[64];
  strcpy(a, crypt("abcdefghXYZ", "ab"));
  strcpy(b, crypt("abcdefgh123", "ab"));
  CHECK_STR(a, b);
  CHECK_INT(strlen(a), 13);
  CHECK(strcmp(crypt("abcdefg", "ab"), a) != 0);
  /* ... but all of them in the extended form. */
  strcpy(a, crypt("abcdefghXYZ", "_J9..abcd"));
  CHECK(strcmp(crypt("abcdefgh123", "_J9..abcd"), a) != 0);
  CHECK_INT(strlen(a), 20);
  CHECK(starts_with(a, "_J9..abcd"));

  static const char *failing[] = {"a:", "a\n", "a", "", "_....abcd", "_J9..ab!d", "_J9.", "*"};
  for (unsigned i = 0; i < sizeof failing / sizeof *failing; i++) {
    const char *r = crypt("key", failing[i]);
    CHECK_MSG(strcmp(r, failing[i][0] == '*' ? "x" : "*") == 0, failing[i]);
  }
  /* A setting "*" never reproduces itself; longer ones starting with '*'
   * are ordinary (if odd) salts. */
  CHECK_INT(strlen(crypt("key", "*LK*")), 13);
  /* Bytes outside the alphabet are taken modulo 64 in the traditional salt:
   * '!' (33) maps like 'z'+... = 33 - 46 + 64 = 51, the value of 'n'. */
  strcpy(a, crypt("key", "!a"));
  strcpy(b, crypt("key", "na"));
  CHECK_INT(strlen(a), 13);
  CHECK_INT(a[0], '!');
  CHECK_STR(a + 2, b + 2);
}

static void md5_and_sha_settings(void) {
  char *k257 = repeat('k', 257), *k256 = repeat('k', 256), *k30001 = repeat('k', 30001), *k30000 = repeat('k', 30000);
  CHECK_STR(crypt(k257, "$5$salt$"), "*");
  CHECK_STR(crypt(k257, "$6$salt$"), "*");
  CHECK(starts_with(crypt(k256, "$5$salt$"), "$5$salt$"));
  CHECK_STR(crypt(k30001, "$1$salt$"), "*");
  CHECK(starts_with(crypt(k30000, "$1$salt$"), "$1$salt$"));

  char *r = crypt("pw", "$5$rounds=10$salt$");
  CHECK(starts_with(r, "$5$rounds=1000$salt$"));
  CHECK_INT(strlen(r), strlen("$5$rounds=1000$salt$") + 43);
  char low[128];
  strcpy(low, r);
  CHECK_STR(crypt("pw", "$5$rounds=1000$salt$"), low);
  CHECK_STR(crypt("pw", "$5$rounds=10000000$salt$"), "*");
  CHECK_STR(crypt("pw", "$5$rounds=x$salt$"), "*");
  CHECK_STR(crypt("pw", "$5$rounds=$salt$"), "*");
  CHECK_STR(crypt("pw", "$5$rounds=1000salt$"), "*");

  /* Salts: cut to 16 (SHA) or 8 (MD5) characters; ':' and newline refused. */
  r = crypt("pw", "$6$0123456789abcdefXYZ$");
  CHECK(starts_with(r, "$6$0123456789abcdef$"));
  CHECK_INT(strlen(r), strlen("$6$0123456789abcdef$") + 86);
  CHECK_STR(crypt("pw", "$6$sa:lt$"), "*");
  CHECK_STR(crypt("pw", "$5$sa\nlt$"), "*");
  r = crypt("pw", "$1$0123456789$");
  CHECK(starts_with(r, "$1$01234567$"));
  CHECK_INT(strlen(r), strlen("$1$01234567$") + 22);
  /* A stored hash as setting reproduces itself. */
  strcpy(low, crypt("secret", "$6$abc$"));
  CHECK_STR(crypt("secret", low), low);
  strcpy(low, crypt("secret", "$1$abc$"));
  CHECK_STR(crypt("secret", low), low);
  free(k257), free(k256), free(k30001), free(k30000);
}

static void blowfish_settings(void) {
  static const char *failing[] = {
      "$2b$03$abcdefghijklmnopqrstuu", "$2b$20$abcdefghijklmnopqrstuu", "$2c$05$abcdefghijklmnopqrstuu",
      "$2z$05$abcdefghijklmnopqrstuu", "$2b$5$abcdefghijklmnopqrstuu",  "$2b$05$abcdefghijklmnopqrst!u",
      "$2b$05$abcdefghij",             "$2b$x5$abcdefghijklmnopqrstuu",
  };
  for (unsigned i = 0; i < sizeof failing / sizeof *failing; i++) {
    CHECK_MSG(strcmp(crypt("key", failing[i]), "*") == 0, failing[i]);
  }
  /* The last salt character is normalised to the bits it carries. */
  char a[64];
  strcpy(a, crypt("key", "$2b$04$abcdefghijklmnopqrstuv"));
  CHECK_INT(strlen(a), 60);
  CHECK_INT(a[28], 'u');
  CHECK_STR(crypt("key", "$2b$04$abcdefghijklmnopqrstuu"), a);
  CHECK_STR(crypt("key", a), a);
  /* Plain ASCII keys hash alike under every variant. */
  CHECK_STR(crypt("key", "$2y$04$abcdefghijklmnopqrstuu") + 4, a + 4);
  CHECK_STR(crypt("key", "$2x$04$abcdefghijklmnopqrstuu") + 4, a + 4);
}

static void reentrant(void) {
  struct crypt_data d1, d2;
  memset(&d1, 0, sizeof d1);
  memset(&d2, 0, sizeof d2);
  char *x = crypt_r("one", "$5$s$", &d1), *y = crypt_r("two", "$5$s$", &d2);
  CHECK(x != y);
  CHECK(strcmp(x, y) != 0);
  CHECK(starts_with(x, "$5$s$"));
}

static void single_block(void) {
  /* FIPS 46 worked example: key 133457799BBCDFF1, 0123456789ABCDEF. */
  static const unsigned long long key = 0x133457799BBCDFF1ULL, plain = 0x0123456789ABCDEFULL,
                                  cipher = 0x85E813540F0AB405ULL;
  char k[64], b[64];
  for (int i = 0; i < 64; i++) {
    k[i] = (char)((key >> (63 - i)) & 1);
    b[i] = (char)('0' + ((plain >> (63 - i)) & 1)); /* only the low bit counts */
  }
  setkey(k);
  encrypt(b, 0);
  unsigned long long got = 0;
  for (int i = 0; i < 64; i++) {
    CHECK(b[i] == 0 || b[i] == 1);
    got = got << 1 | (unsigned)(b[i] & 1);
  }
  CHECK_HEX(got, cipher);
  encrypt(b, 1);
  got = 0;
  for (int i = 0; i < 64; i++) got = got << 1 | (unsigned)(b[i] & 1);
  CHECK_HEX(got, plain);
}

int main(void) {
  des_settings();
  md5_and_sha_settings();
  blowfish_settings();
  reentrant();
  single_block();
  return check_finish();
}
