# Differential test: inet_pton (both families) on generated texts and
# inet_ntop on generated addresses with runs of zero groups give the same
# results under tarn and under the host C library.  Addresses whose first
# 96 bits are zero are left out of the inet_ntop comparison: tarn prints
# them in hexadecimal (only IPv4-mapped addresses get the dotted tail),
# where the host prints the deprecated IPv4-compatible dotted form.
set -e
cat > prog.c <<'EOS'
#include <arpa/inet.h>
#include <string.h>
#include <unistd.h>

static unsigned long long state = 88172645463325252ULL;
static unsigned next(void) { state ^= state << 13; state ^= state >> 7; state ^= state << 17; return (unsigned)state; }

static char out[1 << 20];
static size_t used;
static void put(const char *s) { size_t l = strlen(s); memcpy(out + used, s, l); used += l; }
static void flush(void) { write(1, out, used); used = 0; }

int main(void) {
  static const char alphabet[] = "0123456789abcdefABCDEF::::..0000";
  char text[48], buf[64];
  unsigned char a[16];
  for (int i = 0; i < 60000; i++) {
    int len = 0;
    if (i & 1) {
      len = 1 + (int)(next() % 24);
      for (int k = 0; k < len; k++) text[k] = alphabet[next() % (sizeof alphabet - 1)];
    } else {
      /* Nearly well-formed: groups of digits with separators. */
      int groups = 1 + (int)(next() % 9), dotted = next() % 3 == 0;
      for (int g = 0; g < groups && len < 40; g++) {
        if (g) text[len++] = dotted && g >= groups - 3 ? '.' : ':';
        if (next() % 7 == 0 && len < 40) text[len++] = ':';
        int digits = (int)(next() % 5);
        for (int k = 0; k < digits && len < 44; k++)
          text[len++] = dotted && g >= groups - 4 ? (char)('0' + next() % 10) : alphabet[next() % 22];
      }
    }
    text[len] = 0;
    for (int f = 0; f < 2; f++) {
      int af = f ? AF_INET6 : AF_INET;
      int r = inet_pton(af, text, a);
      put(text);
      put(r == 1 ? " 1 " : " 0 ");
      int compat = af == AF_INET6 && !memcmp(a, "\0\0\0\0\0\0\0\0\0\0\0\0", 12);
      put(r != 1 ? "-" : compat ? "(compatible)" : inet_ntop(af, a, buf, sizeof buf));
      put("\n");
    }
    if (used > sizeof out - 4096) flush();
  }
  for (int i = 0; i < 60000; i++) {
    for (int g = 0; g < 8; g++) {
      unsigned v = next() % 4 ? 0 : next() & 0xffff;
      if (next() % 8 == 0) v = next() % 16;
      a[2 * g] = (unsigned char)(v >> 8);
      a[2 * g + 1] = (unsigned char)v;
    }
    if (next() % 16 == 0) memcpy(a, "\0\0\0\0\0\0\0\0\0\0\xff\xff", 12);
    if (!memcmp(a, "\0\0\0\0\0\0\0\0\0\0\0\0", 12)) continue;
    put(inet_ntop(AF_INET6, a, buf, sizeof buf));
    put("\n");
    if (used > sizeof out - 4096) flush();
  }
  flush();
  return 0;
}
EOS
gcc -O1 -o host prog.c
$CC -O1 -o tarn prog.c
./host > host.txt
./tarn > tarn.txt
if ! cmp -s host.txt tarn.txt; then
  diff host.txt tarn.txt | head -20
  exit 1
fi
