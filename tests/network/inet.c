/* Address text conversions: inet_pton/inet_ntop round trips and rejects,
 * the classful inet_aton forms, byte order and the ether helpers. */
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/ether.h>
#include <string.h>
#include "../check.h"

/* Three tables drive the loops in main: strict dotted IPv4, IPv6 with its canonical text, and the
   looser inet_aton forms. Accepted text is converted to bytes and, for the first two tables,
   printed again and compared. The cases after the loops cover error codes, exact buffer sizes,
   byte order, the classful helpers and Ethernet addresses. */
static const struct { const char *text; int ok; unsigned char a[4]; } v4[] = {
  {"1.2.3.4", 1, {1, 2, 3, 4}},
  {"255.255.255.255", 1, {255, 255, 255, 255}},
  {"0.0.0.0", 1, {0, 0, 0, 0}},
  {"01.2.3.4", 0, {0}},
  {"1.2.3.256", 0, {0}},
  {"1.2.3", 0, {0}},
  {"1.2.3.4.5", 0, {0}},
  {"1.2.3.4 ", 0, {0}},
  {"1..3.4", 0, {0}},
  {"1.2.3.0x4", 0, {0}},
  {"1234.2.3.4", 0, {0}},
  {"", 0, {0}},
};

/* Text, then the canonical form inet_ntop gives back (NULL: rejected). */
static const struct { const char *text, *canon; } v6[] = {
  {"::", "::"},
  {"::1", "::1"},
  {"1::", "1::"},
  {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},
  {"2001:0db8:0000:0000:0000:0000:0000:0001", "2001:db8::1"},
  {"fe80::1:2:3:4", "fe80::1:2:3:4"},
  {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
  {"1:0:3:4:5:6:7:8", "1:0:3:4:5:6:7:8"},
  {"0:0:1:0:0:0:0:0", "0:0:1::"},
  {"0:0:1:0:0:2:3:4", "::1:0:0:2:3:4"},
  {"1:0:0:2:0:0:0:3", "1:0:0:2::3"},
  {"1:2:3:4:5:6:7:0", "1:2:3:4:5:6:7:0"},
  {"::ffff:1.2.3.4", "::ffff:1.2.3.4"},
  {"::1.2.3.4", "::102:304"},
  {"1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:102:304"},
  {"ABCD::EF", "abcd::ef"},
  {":1::2", NULL},
  {"1:::2", NULL},
  {"1::2::3", NULL},
  {"1:2:3:4:5:6:7:8:9", NULL},
  {"1:2:3:4:5:6:7", NULL},
  {"12345::", NULL},
  {"1:2:3:4:5:1.2.3.4", NULL},
  {"::1.2.3", NULL},
  {"1:", NULL},
  {"g::", NULL},
  {"", NULL},
};

static const struct { const char *text; int ok; unsigned h; } aton[] = {
  {"127.0.0.1", 1, 0x7f000001},
  {"0x7f.1", 1, 0x7f000001},
  {"127.1", 1, 0x7f000001},
  {"10.1.2", 1, 0x0a010002},
  {"0177.0.0.01", 1, 0x7f000001},
  {"4294967295", 1, 0xffffffff},
  {"4294967296", 0, 0},
  {"1.16777216", 0, 0},
  {"1.2.65536", 0, 0},
  {"1.2.3.256", 0, 0},
  {"1.2.3.4.5", 0, 0},
  {"1.2.3.4x", 0, 0},
  {".1.2.3", 0, 0},
  {"", 0, 0},
};

int main(void) {
  char buf[64];
  for (unsigned i = 0; i < sizeof v4 / sizeof *v4; i++) {
    unsigned char a[4] = {9, 9, 9, 9};
    int r = inet_pton(AF_INET, v4[i].text, a);
    CHECK_MSG(r == v4[i].ok, v4[i].text);
    if (r == 1) {
      CHECK_MSG(!memcmp(a, v4[i].a, 4), v4[i].text);
      CHECK_STR(inet_ntop(AF_INET, a, buf, sizeof buf), v4[i].text);
    }
  }
  for (unsigned i = 0; i < sizeof v6 / sizeof *v6; i++) {
    unsigned char a[16];
    int r = inet_pton(AF_INET6, v6[i].text, a);
    CHECK_MSG(r == (v6[i].canon != NULL), v6[i].text);
    if (r == 1) {
      CHECK_STR(inet_ntop(AF_INET6, a, buf, sizeof buf), v6[i].canon);
      unsigned char b[16];
      /* The canonical text must parse back to the same 16 bytes, so shortening zeros loses
         nothing. */
      CHECK_MSG(inet_pton(AF_INET6, buf, b) == 1 && !memcmp(a, b, 16), v6[i].text);
    }
  }
  for (unsigned i = 0; i < sizeof aton / sizeof *aton; i++) {
    struct in_addr a;
    a.s_addr = 0;
    CHECK_MSG(inet_aton(aton[i].text, &a) == aton[i].ok, aton[i].text);
    if (aton[i].ok) CHECK_HEX(ntohl(a.s_addr), aton[i].h);
    CHECK_HEX(inet_addr(aton[i].text), aton[i].ok ? htonl(aton[i].h) : 0xffffffffu);
  }

  /* Errors. */
  unsigned char a[16];
  errno = 0;
  CHECK_INT(inet_pton(AF_UNIX, "1.2.3.4", a), -1);
  CHECK_INT(errno, EAFNOSUPPORT);
  memset(a, 0, 16);
  errno = 0;
  /* "::" needs 3 bytes with its terminating zero, so 2 fail and 3 suffice. */
  CHECK(inet_ntop(AF_INET6, a, buf, 2) == NULL);
  CHECK_INT(errno, ENOSPC);
  CHECK(inet_ntop(AF_INET6, a, buf, 3) == buf);
  inet_pton(AF_INET, "255.255.255.255", a);
  /* The longest IPv4 text has 15 characters and needs 16 bytes. */
  CHECK(inet_ntop(AF_INET, a, buf, 15) == NULL);
  CHECK(inet_ntop(AF_INET, a, buf, 16) == buf);

  /* Byte order and the classful helpers. */
  CHECK_HEX(htons(0x1234), 0x3412);
  /* The swapped values hold on a little-endian machine; a big-endian one would return the argument
     unchanged. */
  CHECK_HEX(ntohl(0x12345678), 0x78563412);
  struct in_addr in;
  in.s_addr = htonl(0xc0a80102);
  CHECK_STR(inet_ntoa(in), "192.168.1.2");
  /* 192 lies in class C, so the first three bytes are the network and the last is the host. */
  CHECK_HEX(inet_netof(in), 0xc0a801);
  CHECK_HEX(inet_lnaof(in), 2);
  /* The size of the network number picks the class: 10 is shifted by 24 bits, 0x8001 by 16. */
  CHECK_HEX(ntohl(inet_makeaddr(10, 5).s_addr), 0x0a000005);
  CHECK_HEX(ntohl(inet_makeaddr(0x8001, 5).s_addr), 0x80010005);
  CHECK_HEX(inet_network("10.1"), 0x0a000001);

  /* Ethernet addresses. */
  struct ether_addr e;
  CHECK(ether_aton_r("0:1a:2B:ff:4:5", &e) == &e);
  CHECK_STR(ether_ntoa_r(&e, buf), "00:1A:2B:FF:04:05");
  /* Too few parts, a part above 0xff (parts are hexadecimal) and too many parts. */
  CHECK(ether_aton("0:1:2:3:4") == NULL);
  CHECK(ether_aton("0:1:2:3:4:100") == NULL);
  CHECK(ether_aton("0:1:2:3:4:5:6") == NULL);
  return check_finish();
}
