// Address text conversions and byte order.
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/ether.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include "network/address.h"
#include "runtime/syscall.h"

// The kernel and callers share these layouts, and sizeof of these types is what gets passed as an
// address length.
static_assert(sizeof(struct sockaddr_in) == 16);
static_assert(sizeof(struct sockaddr_in6) == 28);
static_assert(__builtin_offsetof(struct sockaddr_in6, sin6_scope_id) == 24);

extern "C" {
// constinit forces compile-time initialisation, so start-up code in other files can use these
// constants at any point.
constinit const struct in6_addr in6addr_any = IN6ADDR_ANY_INIT;
constinit const struct in6_addr in6addr_loopback = IN6ADDR_LOOPBACK_INIT;
}

// An unconditional swap assumes a little-endian machine. Swapping twice restores the value, so the
// ntoh functions have the same body.
extern "C" uint32_t htonl(uint32_t v) noexcept { return __builtin_bswap32(v); }
extern "C" uint16_t htons(uint16_t v) noexcept { return __builtin_bswap16(v); }
extern "C" uint32_t ntohl(uint32_t v) noexcept { return __builtin_bswap32(v); }
extern "C" uint16_t ntohs(uint16_t v) noexcept { return __builtin_bswap16(v); }

namespace tarn {

// Digits come out lowest first into tmp and are then copied in reverse. Returns the position after
// the last digit and writes no terminator, so the caller can append more.
char* put_decimal(char* p, unsigned v) {
  char tmp[12];
  int n = 0;
  // do-while, so that zero still prints one digit.
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) *p++ = tmp[--n];
  return p;
}

char* put_hex(char* p, unsigned v) {
  char tmp[8];
  int n = 0;
  do {
    tmp[n++] = "0123456789abcdef"[v & 15];
    v >>= 4;
  } while (v);
  while (n) *p++ = tmp[--n];
  return p;
}

// Unlike the two helpers above, this one writes a terminator. It returns the terminator's position
// and needs up to 16 bytes.
char* format_ipv4(char* p, const unsigned char* a) {
  for (int i = 0; i < 4; i++) {
    if (i) *p++ = '.';
    p = put_decimal(p, a[i]);
  }
  *p = 0;
  return p;
}

}  // namespace tarn

namespace {

// Characters below '0' wrap to large unsigned values, so one comparison checks both ends.
bool is_digit(unsigned char c) { return static_cast<unsigned>(c - '0') < 10u; }

int hex_value(unsigned char c) {
  if (static_cast<unsigned>(c - '0') < 10u) return c - '0';
  // Setting this bit turns 'A' to 'F' into lower case.
  c |= 32;
  if (static_cast<unsigned>(c - 'a') < 6u) return c - 'a' + 10;
  return -1;
}

int pton4(const char* s, unsigned char* a) {
  for (int i = 0; i < 4; i++) {
    if (!is_digit(static_cast<unsigned char>(*s))) return 0;
    int v = 0, n = 0;
    const char* start = s;
    while (n < 3 && is_digit(static_cast<unsigned char>(*s))) v = v * 10 + (*s++ - '0'), n++;
    if (is_digit(static_cast<unsigned char>(*s))) return 0;
    // "0" passes but "01" does not, which avoids reading such parts as octal.
    if (n > 1 && *start == '0') return 0;
    if (v > 255) return 0;
    a[i] = static_cast<unsigned char>(v);
    if (i < 3) {
      if (*s != '.') return 0;
      s++;
    }
  }
  return *s ? 0 : 1;
}

// Collects the written groups in order and remembers in gap where "::" stood, then spreads them
// over eight positions at the end.
int pton6(const char* s, unsigned char* a) {
  uint16_t groups[8];
  int n = 0, gap = -1;
  if (*s == ':') {
    if (s[1] != ':') return 0;
    s += 2;
    gap = 0;
    if (!*s) goto done;
  }
  for (;;) {
    // A trailing dotted IPv4 part.
    if (n <= 6 && (n == 6 || gap >= 0)) {
      // A dotted tail fills two groups, so it may come only after exactly six groups or somewhere
      // after "::".
      const char* q = s;
      while (is_digit(static_cast<unsigned char>(*q))) q++;
      if (*q == '.' && q > s) {
        unsigned char v4[4];
        if (!pton4(s, v4)) return 0;
        groups[n++] = static_cast<uint16_t>(v4[0] << 8 | v4[1]);
        groups[n++] = static_cast<uint16_t>(v4[2] << 8 | v4[3]);
        // pton4 has checked the text to its end, so nothing can follow.
        break;
      }
    }
    if (n == 8) return 0;
    int v = 0, d = 0;
    while (d < 4 && hex_value(static_cast<unsigned char>(*s)) >= 0) v = v * 16 + hex_value(static_cast<unsigned char>(*s++)), d++;
    // Rejects an empty group and a fifth hex digit.
    if (!d || hex_value(static_cast<unsigned char>(*s)) >= 0) return 0;
    groups[n++] = static_cast<uint16_t>(v);
    if (!*s) break;
    if (*s != ':') return 0;
    s++;
    if (*s == ':') {
      // A second "::" would make the length of each gap ambiguous.
      if (gap >= 0) return 0;
      gap = n;
      s++;
      if (!*s) break;
    } else if (!*s) {
      return 0;
    }
  }
done:
  // Without a gap all eight groups must be present. With one, at most seven may be, so "::" stands
  // for at least one zero group.
  if (gap < 0 ? n != 8 : n > 7) return 0;
  {
    int out = 0;
    for (int i = 0; i < 8; i++) {
      uint16_t g = 0;
      // For 2001:db8::1, n is 3 and gap is 2, so positions 2 to 6 become zero and the last group
      // lands in position 7.
      if (gap >= 0 && i >= gap && i < gap + 8 - n) g = 0;
      else g = groups[out++];
      a[2 * i] = static_cast<unsigned char>(g >> 8);
      a[2 * i + 1] = static_cast<unsigned char>(g);
    }
  }
  return 1;
}

}  // namespace

extern "C" int inet_pton(int af, const char* __restrict s, void* __restrict dst) noexcept {
  // Parsing into a local array leaves dst unchanged when the text is bad.
  unsigned char a[16];
  if (af == AF_INET) {
    if (!pton4(s, a)) return 0;
    memcpy(dst, a, 4);
    return 1;
  }
  if (af == AF_INET6) {
    if (!pton6(s, a)) return 0;
    memcpy(dst, a, 16);
    return 1;
  }
  tarn::set_errno(EAFNOSUPPORT);
  return -1;
}

extern "C" const char* inet_ntop(int af, const void* __restrict src, char* __restrict dst, socklen_t size) noexcept {
  const unsigned char* a = static_cast<const unsigned char*>(src);
  char buf[64];
  if (af == AF_INET) {
    tarn::format_ipv4(buf, a);
  } else if (af == AF_INET6) {
    bool mapped = !memcmp(a, "\0\0\0\0\0\0\0\0\0\0\xff\xff", 12);
    // A mapped address prints six groups and then the last four bytes in dotted form, as in
    // ::ffff:192.0.2.1.
    int ngroups = mapped ? 6 : 8;
    unsigned groups[8];
    for (int i = 0; i < 8; i++) groups[i] = static_cast<unsigned>(a[2 * i] << 8 | a[2 * i + 1]);
    // The longest run of two or more zero groups (the first of equal
    // runs) becomes "::".
    int best = -1, best_len = 1;
    for (int i = 0; i < ngroups;) {
      if (groups[i]) {
        i++;
        continue;
      }
      int j = i;
      while (j < ngroups && !groups[j]) j++;
      if (j - i > best_len) best = i, best_len = j - i;
      i = j;
    }
    char* p = buf;
    for (int i = 0; i < ngroups; i++) {
      if (i == best) {
        *p++ = ':';
        // In the middle, the group before has already written one colon. At the start both are
        // needed.
        if (!i) *p++ = ':';
        // One less than the run, as the loop's own increment covers the last group.
        i += best_len - 1;
        continue;
      }
      p = tarn::put_hex(p, groups[i]);
      if (i < ngroups - 1) *p++ = ':';
    }
    if (mapped) {
      if (p[-1] != ':') *p++ = ':';
      p = tarn::format_ipv4(p, a + 12);
    }
    *p = 0;
  } else {
    tarn::set_errno(EAFNOSUPPORT);
    return nullptr;
  }
  size_t l = strlen(buf);
  if (l >= size) {
    tarn::set_errno(ENOSPC);
    return nullptr;
  }
  memcpy(dst, buf, l + 1);
  return dst;
}

// Accepts one to four parts, each decimal, octal or hex, and the last part fills all the remaining
// bytes.
extern "C" int inet_aton(const char* s, struct in_addr* dst) noexcept {
  unsigned long parts[4];
  int n = 0;
  for (;;) {
    // Needed because strtoul would skip white space and accept a sign.
    if (!is_digit(static_cast<unsigned char>(*s))) return 0;
    char* end;
    // strtoul may set errno on overflow, and this function reports errors only by its result.
    int saved = errno;
    parts[n] = strtoul(s, &end, 0);
    errno = saved;
    n++;
    s = end;
    if (!*s) break;
    if (*s != '.' || n == 4) return 0;
    s++;
  }
  uint32_t v;
  switch (n) {
    case 1:
      if (parts[0] > 0xffffffffUL) return 0;
      v = static_cast<uint32_t>(parts[0]);
      break;
    case 2:
      if (parts[0] > 255 || parts[1] > 0xffffff) return 0;
      // "127.1" gives 127.0.0.1.
      v = static_cast<uint32_t>(parts[0] << 24 | parts[1]);
      break;
    case 3:
      if (parts[0] > 255 || parts[1] > 255 || parts[2] > 0xffff) return 0;
      v = static_cast<uint32_t>(parts[0] << 24 | parts[1] << 16 | parts[2]);
      break;
    default:
      for (int i = 0; i < 4; i++)
        if (parts[i] > 255) return 0;
      v = static_cast<uint32_t>(parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3]);
      break;
  }
  // A null dst only tests whether the text is valid.
  if (dst) dst->s_addr = htonl(v);
  return 1;
}

extern "C" in_addr_t inet_addr(const char* s) noexcept {
  struct in_addr a;
  if (!inet_aton(s, &a)) return INADDR_NONE;
  return a.s_addr;
}

extern "C" in_addr_t inet_network(const char* s) noexcept { return ntohl(inet_addr(s)); }

extern "C" char* inet_ntoa(struct in_addr in) noexcept {
  // Holds 15 characters and the terminator. The next call overwrites it.
  static char buf[16];
  tarn::format_ipv4(buf, reinterpret_cast<const unsigned char*>(&in));
  return buf;
}

extern "C" struct in_addr inet_makeaddr(in_addr_t net, in_addr_t host) noexcept {
  uint32_t v;
  // The size of net decides how far it is shifted: net 10 with host 5 gives 10.0.0.5.
  if (net < 256) v = net << 24 | (host & 0xffffff);
  else if (net < 65536) v = net << 16 | (host & 0xffff);
  else if (net < 16777216) v = net << 8 | (host & 0xff);
  else v = net | host;
  struct in_addr a;
  a.s_addr = htonl(v);
  return a;
}

extern "C" in_addr_t inet_lnaof(struct in_addr in) noexcept {
  uint32_t h = ntohl(in.s_addr);
  if (h >> 24 < 128) return h & 0xffffff;
  if (h >> 24 < 192) return h & 0xffff;
  return h & 0xff;
}

extern "C" in_addr_t inet_netof(struct in_addr in) noexcept {
  uint32_t h = ntohl(in.s_addr);
  if (h >> 24 < 128) return h >> 24;
  if (h >> 24 < 192) return h >> 16;
  return h >> 8;
}

extern "C" struct ether_addr* ether_aton_r(const char* s, struct ether_addr* e) noexcept {
  // Filled first and copied only after all six bytes parse, so e is untouched on failure.
  struct ether_addr a;
  for (int i = 0; i < 6; i++) {
    if (i) {
      if (*s != ':') return nullptr;
      s++;
    }
    // Keeps strtoul from accepting white space, a sign or an empty part.
    if (hex_value(static_cast<unsigned char>(*s)) < 0) return nullptr;
    char* end;
    unsigned long v = strtoul(s, &end, 16);
    if (v > 255) return nullptr;
    a.ether_addr_octet[i] = static_cast<uint8_t>(v);
    s = end;
  }
  if (*s) return nullptr;
  *e = a;
  return e;
}

extern "C" struct ether_addr* ether_aton(const char* s) noexcept {
  static struct ether_addr a;
  return ether_aton_r(s, &a);
}

// buf needs 18 bytes: twelve digits, five colons and the terminator.
extern "C" char* ether_ntoa_r(const struct ether_addr* e, char* buf) noexcept {
  char* p = buf;
  for (int i = 0; i < 6; i++) {
    if (i) *p++ = ':';
    *p++ = "0123456789ABCDEF"[e->ether_addr_octet[i] >> 4];
    *p++ = "0123456789ABCDEF"[e->ether_addr_octet[i] & 15];
  }
  *p = 0;
  return buf;
}

extern "C" char* ether_ntoa(const struct ether_addr* e) noexcept {
  static char buf[18];
  return ether_ntoa_r(e, buf);
}

extern "C" int ether_line(const char*, struct ether_addr*, char*) noexcept { return -1; }
extern "C" int ether_ntohost(char*, const struct ether_addr*) noexcept { return -1; }
extern "C" int ether_hostton(const char*, struct ether_addr*) noexcept { return -1; }
