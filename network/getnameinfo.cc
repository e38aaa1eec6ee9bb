// Addresses and ports to names.
#include <arpa/inet.h>
#include <errno.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include "network/address.h"
#include "stdio/stream.h"

namespace {

using tarn::address_record;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void as_mapped(unsigned char* out, const address_record& r) {
  if (r.family == AF_INET6) {
    memcpy(out, r.address, 16);
  } else {
    memset(out, 0, 10);
    out[10] = out[11] = 0xff;
    memcpy(out + 12, r.address, 4);
  }
}

// The reverse-lookup name of an address in IPv6 (mapped) form.
void reverse_name(char* s, const unsigned char* a) {
  // An IPv6 address that is itself mapped also takes this branch and is looked up as IPv4.
  if (!memcmp(a, "\0\0\0\0\0\0\0\0\0\0\xff\xff", 12)) {
    char* p = s;
    for (int i = 15; i >= 12; i--) {
      p = tarn::put_decimal(p, a[i]);
      *p++ = '.';
    }
    strcpy(p, "in-addr.arpa");
    return;
  }
  char* p = s;
  // Each byte gives two hex digits, low half first, each followed by a dot. That makes 64
  // characters, and with the suffix and terminator 73, which fits the caller's 80.
  for (int i = 15; i >= 0; i--) {
    *p++ = "0123456789abcdef"[a[i] & 15];
    *p++ = '.';
    *p++ = "0123456789abcdef"[a[i] >> 4];
    *p++ = '.';
  }
  strcpy(p, "ip6.arpa");
}

bool hosts_reverse(char* name, const unsigned char* a, int scope) {
  FILE record;
  unsigned char buffer[1032];
  // Keeps thread cancellation off while the stream is open, so the function cannot be left before
  // fclose.
  tarn::cancellation_off hold;
  FILE* f = tarn::open_read_only_stream("/etc/hosts", &record, buffer, sizeof buffer);
  if (!f) return false;
  char line[512];
  bool found = false;
  while (!found && tarn::read_line(f, line, sizeof line)) {
    char* hash = strchr(line, '#');
    // The comment is cut, but a newline is put in its place, so a word that touches the '#' still
    // ends in white space as the scan below expects.
    if (hash) {
      *hash++ = '\n';
      *hash = 0;
    }
    char* p = line;
    while (is_space(*p)) p++;
    char* e = p;
    while (*e && !is_space(*e)) e++;
    // The address ran to the end of the line, so no name follows it.
    if (!*e) continue;
    *e++ = 0;
    address_record r;
    if (tarn::lookup_ipliteral(&r, p, AF_UNSPEC) <= 0) continue;
    unsigned char m[16];
    as_mapped(m, r);
    // The scope must match as well, since the same link-local address can exist on several
    // interfaces.
    if (memcmp(m, a, 16) || r.scope_id != scope) continue;
    while (is_space(*e)) e++;
    char* t = e;
    while (*t && !is_space(*t)) t++;
    // Names of 256 characters or more are skipped, because the caller's buffer is only sure to
    // hold 255 and the terminator. Only the first name after the address is taken.
    if (t == e || t - e >= 256) continue;
    memcpy(name, e, static_cast<size_t>(t - e));
    name[t - e] = 0;
    found = true;
  }
  fclose(f);
  return found;
}

struct ptr_context {
  char* name;
  bool found;
};

int ptr_record(void* c, int type, const unsigned char* data, int, const unsigned char* msg, int len) {
  ptr_context* ctx = static_cast<ptr_context*>(c);
  // Type 12 is PTR. Other records in the answer, such as a CNAME, are passed over.
  if (type != 12) return 0;
  char tmp[256];
  // Expanding into tmp first leaves the name untouched if the data is malformed. With several PTR
  // records the last good one wins, as each overwrites the one before.
  if (dn_expand(msg, msg + len, data, tmp, sizeof tmp) > 0) {
    strcpy(ctx->name, tmp);
    ctx->found = true;
  }
  return 0;
}

bool services_reverse(char* name, int port, bool dgram) {
  FILE record;
  unsigned char buffer[1032];
  tarn::cancellation_off hold;
  FILE* f = tarn::open_read_only_stream("/etc/services", &record, buffer, sizeof buffer);
  if (!f) return false;
  char line[128];
  bool found = false;
  const char* want = dgram ? "/udp" : "/tcp";
  while (!found && tarn::read_line(f, line, sizeof line)) {
    char* hash = strchr(line, '#');
    if (hash) *hash = 0;
    char* p = line;
    while (*p && !is_space(*p)) p++;
    // Skips a line with no white space after its first word, one that starts with white space, and
    // a name over 31 characters, which would overflow the caller's 32 bytes.
    if (!*p || p == line || p - line > 31) continue;
    char* n = p;
    while (is_space(*p)) p++;
    // strtoul would accept a sign, so a digit is required first.
    if (static_cast<unsigned>(*p - '0') >= 10u) continue;
    char* end;
    unsigned long v = strtoul(p, &end, 10);
    // For "http 80/tcp", v is 80 and end points at "/tcp". Both the port and the protocol must
    // match.
    if (v != static_cast<unsigned long>(port) || strncmp(end, want, 4)) continue;
    memcpy(name, line, static_cast<size_t>(n - line));
    name[n - line] = 0;
    found = true;
  }
  fclose(f);
  return found;
}

}  // namespace

extern "C" int getnameinfo(const struct sockaddr* __restrict sa, socklen_t salen, char* __restrict host,
                           socklen_t hostlen, char* __restrict serv, socklen_t servlen, int flags) {
  address_record rec;
  memset(&rec, 0, sizeof rec);
  int port;
  if (sa->sa_family == AF_INET) {
    // A short length is refused before any field beyond the family is read.
    if (salen < sizeof(struct sockaddr_in)) return EAI_FAMILY;
    const struct sockaddr_in* in = reinterpret_cast<const struct sockaddr_in*>(sa);
    rec.family = AF_INET;
    memcpy(rec.address, &in->sin_addr, 4);
    port = ntohs(in->sin_port);
  } else if (sa->sa_family == AF_INET6) {
    if (salen < sizeof(struct sockaddr_in6)) return EAI_FAMILY;
    const struct sockaddr_in6* in6 = reinterpret_cast<const struct sockaddr_in6*>(sa);
    rec.family = AF_INET6;
    memcpy(rec.address, &in6->sin6_addr, 16);
    rec.scope_id = static_cast<int>(in6->sin6_scope_id);
    port = ntohs(in6->sin6_port);
  } else {
    return EAI_FAMILY;
  }
  unsigned char mapped[16];
  as_mapped(mapped, rec);

  if (host && hostlen) {
    // Room for a 255-character name, or for a numeric address with '%' and an interface name.
    char buf[256 + IF_NAMESIZE + 2];
    buf[0] = 0;
    bool named = false;
    if (!(flags & NI_NUMERICHOST)) {
      named = hosts_reverse(buf, mapped, rec.scope_id);
      if (!named) {
        char rname[80];
        reverse_name(rname, mapped);
        unsigned char q[280], answer[512];
        int ql = res_mkquery(0, rname, 1, 12, nullptr, 0, nullptr, q, sizeof q);
        if (ql > 0) {
          // Byte 3 of a DNS header holds the AD bit among others. Clearing it asks for no
          // authentication data.
          q[3] = 0;
          int al = res_send(q, ql, answer, sizeof answer);
          if (al > 0) {
            ptr_context ctx = {buf, false};
            // The length is capped at the size of answer, so the walk stays inside the buffer if a
            // larger reply length is reported.
            tarn::dns_answer_walk(answer, al < 512 ? al : 512, ptr_record, &ctx);
            named = ctx.found;
          }
        }
      }
    }
    // Any failed lookup ends here, whether no query could be built, no reply came or no PTR was
    // found. The address text is used unless the caller insists on a name.
    if (!named) {
      if (flags & NI_NAMEREQD) return EAI_NONAME;
      inet_ntop(rec.family, rec.address, buf, sizeof buf);
      if (rec.scope_id) {
        char* p = buf + strlen(buf);
        *p++ = '%';
        const unsigned char* a = rec.address;
        // True for fe80::/10 and for link-local multicast such as ff02::1. Only there does the
        // scope number name an interface, so fe80::1 with scope 2 may print as fe80::1%eth0, and
        // otherwise as fe80::1%2.
        bool link = rec.family == AF_INET6 && ((a[0] == 0xfe && (a[1] & 0xc0) == 0x80) ||
                                               (a[0] == 0xff && (a[1] & 15) == 2));
        char ifname[IF_NAMESIZE];
        if (link && !(flags & NI_NUMERICSCOPE) && if_indextoname(static_cast<unsigned>(rec.scope_id), ifname)) {
          strcpy(p, ifname);
        } else {
          p = tarn::put_decimal(p, static_cast<unsigned>(rec.scope_id));
          *p = 0;
        }
      }
    }
    size_t l = strlen(buf);
    // Equality also fails, since the terminator needs a byte.
    if (l >= hostlen) return EAI_OVERFLOW;
    memcpy(host, buf, l + 1);
  }

  if (serv && servlen) {
    char buf[32];
    // An unknown port falls back to its decimal text, so this part fails only when serv is too
    // small. By then host may already have been written.
    if ((flags & NI_NUMERICSERV) || !services_reverse(buf, port, flags & NI_DGRAM)) {
      char* p = tarn::put_decimal(buf, static_cast<unsigned>(port));
      *p = 0;
    }
    size_t l = strlen(buf);
    if (l >= servlen) return EAI_OVERFLOW;
    memcpy(serv, buf, l + 1);
  }
  return 0;
}
