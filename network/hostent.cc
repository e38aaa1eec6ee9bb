// The older host and service interfaces, and the protocol table.
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include "network/address.h"
#include "runtime/strerror.h"
#include "runtime/thread.h"

using tarn::address_record;

extern "C" int gethostbyname2_r(const char* name, int af, struct hostent* h, char* buf, size_t buflen,
                                struct hostent** res, int* err) {
  *res = nullptr;
  // The lookup result lives on the stack, so whatever the caller keeps must be packed into buf
  // further down.
  address_record addrs[tarn::max_addresses];
  char canon[256];
  int cnt = tarn::lookup_name(addrs, canon, name, af, AI_CANONNAME);
  if (cnt < 0) {
    switch (cnt) {
      // A name that does not exist is not a failure of the call. It returns 0 with a null result,
      // and the reason goes to err.
      case EAI_NONAME:
        *err = HOST_NOT_FOUND;
        return 0;
      case EAI_NODATA:
        *err = NO_DATA;
        return 0;
      case EAI_AGAIN:
        *err = TRY_AGAIN;
        return EAGAIN;
      case EAI_SYSTEM:
        *err = NO_RECOVERY;
        return errno;
      default:
        *err = NO_RECOVERY;
        return EBADMSG;
    }
  }
  h->h_addrtype = af;
  h->h_length = af == AF_INET6 ? 16 : 4;

  // Layout: aliases[3], addr_list[cnt + 1], addresses, canonical name,
  // queried name.
  uintptr_t misalign = reinterpret_cast<uintptr_t>(buf) & 7;
  // Pointer arrays come first in buf and need 8-byte alignment. A buffer whose address ends in 3
  // loses 5 bytes here, and they count towards the space needed.
  size_t skip = misalign ? 8 - misalign : 0;
  size_t canon_len = strlen(canon) + 1;
  // The queried name is stored only if it differs from the canonical one.
  bool distinct = strcmp(canon, name) != 0;
  size_t name_len = distinct ? strlen(name) + 1 : 0;
  size_t need = skip + (3 + static_cast<size_t>(cnt) + 1) * sizeof(char*) + static_cast<size_t>(cnt * h->h_length) +
                canon_len + name_len;
  // Checked before anything is written to buf. with_growing_buffer takes ERANGE as the signal to
  // retry with more room.
  if (need > buflen) return ERANGE;
  buf += skip;
  char** aliases = reinterpret_cast<char**>(buf);
  char** list = aliases + 3;
  char* p = reinterpret_cast<char*>(list + cnt + 1);
  int k = 0;
  for (int i = 0; i < cnt; i++) {
    // The size above counts all cnt addresses, so skipping one only leaves space unused.
    if (addrs[i].family != af) continue;
    list[k++] = p;
    memcpy(p, addrs[i].address, static_cast<size_t>(h->h_length));
    p += h->h_length;
  }
  // Uses k rather than cnt, so the list ends right after the last address stored.
  list[k] = nullptr;
  memcpy(p, canon, canon_len);
  h->h_name = p;
  aliases[0] = p;
  p += canon_len;
  if (distinct) {
    memcpy(p, name, name_len);
    aliases[1] = p;
    aliases[2] = nullptr;
  } else {
    aliases[1] = nullptr;
  }
  h->h_aliases = aliases;
  h->h_addr_list = list;
  *res = h;
  return 0;
}

extern "C" int gethostbyname_r(const char* name, struct hostent* h, char* buf, size_t buflen, struct hostent** res,
                               int* err) {
  return gethostbyname2_r(name, AF_INET, h, buf, buflen, res, err);
}

extern "C" int gethostbyaddr_r(const void* addr, socklen_t len, int af, struct hostent* h, char* buf, size_t buflen,
                               struct hostent** res, int* err) {
  *res = nullptr;
  // The length must fit the family exactly, because the copies below use fixed sizes of 4 and 16.
  if (!((af == AF_INET && len == 4) || (af == AF_INET6 && len == 16))) {
    *err = NO_RECOVERY;
    return EINVAL;
  }
  union {
    struct sockaddr sa;
    struct sockaddr_in in;
    struct sockaddr_in6 in6;
  } sa;
  memset(&sa, 0, sizeof sa);
  socklen_t sl;
  if (af == AF_INET) {
    sa.in.sin_family = AF_INET;
    memcpy(&sa.in.sin_addr, addr, 4);
    sl = sizeof sa.in;
  } else {
    sa.in6.sin6_family = AF_INET6;
    memcpy(&sa.in6.sin6_addr, addr, 16);
    sl = sizeof sa.in6;
  }
  uintptr_t misalign = reinterpret_cast<uintptr_t>(buf) & 7;
  size_t skip = misalign ? 8 - misalign : 0;
  // Two alias slots and two list slots, then the raw address. For IPv4 in an aligned buffer that
  // is 32 + 4 = 36 bytes.
  size_t fixed = skip + 4 * sizeof(char*) + len;
  // Equality fails too, since the name needs at least one byte.
  if (buflen <= fixed) return ERANGE;
  buf += skip;
  char** aliases = reinterpret_cast<char**>(buf);
  char** list = aliases + 2;
  char* a = reinterpret_cast<char*>(list + 2);
  memcpy(a, addr, len);
  char* name = a + len;
  size_t room = buflen - fixed;
  // The name is written straight into the rest of buf. With flags 0, getnameinfo falls back to the
  // address text, so an address without a name still gives an entry.
  int r = getnameinfo(&sa.sa, sl, name, static_cast<socklen_t>(room), nullptr, 0, 0);
  switch (r) {
    case 0:
      break;
    case EAI_AGAIN:
      *err = TRY_AGAIN;
      return EAGAIN;
    // The name did not fit, which becomes ERANGE so that the caller can retry with a larger
    // buffer.
    case EAI_OVERFLOW:
      return ERANGE;
    case EAI_MEMORY:
    case EAI_SYSTEM:
      *err = NO_RECOVERY;
      return errno;
    default:
      *err = NO_RECOVERY;
      return EBADMSG;
  }
  // The pointers are filled in only after the lookup succeeds, and the result is published last.
  list[0] = a;
  list[1] = nullptr;
  aliases[0] = name;
  aliases[1] = nullptr;
  h->h_name = name;
  h->h_aliases = aliases;
  h->h_addrtype = af;
  h->h_length = static_cast<int>(len);
  h->h_addr_list = list;
  *res = h;
  return 0;
}

namespace {

// Shared by gethostbyname, gethostbyname2 and gethostbyaddr. Each call overwrites what the earlier
// one returned, and growing the buffer frees the memory those pointers used.
struct hostent_storage {
  struct hostent h;
  char* buf;
  size_t size;
};
hostent_storage host_storage;

// Runs a reentrant lookup against the static storage and repeats it with a larger buffer for as
// long as it returns ERANGE.
template <typename F> struct hostent* with_growing_buffer(F call) {
  hostent_storage& s = host_storage;
  if (!s.buf) {
    s.size = 127;
    s.buf = static_cast<char*>(malloc(s.size));
    if (!s.buf) {
      // With buf still null, the next call tries the allocation again.
      s.size = 0;
      h_errno = NO_RECOVERY;
      return nullptr;
    }
  }
  for (;;) {
    struct hostent* res;
    int err = 0;
    int r = call(&s.h, s.buf, s.size, &res, &err);
    if (r == ERANGE) {
      // Sizes go 127, 255, 511, 1023 and so on. The larger buffer is kept for later calls.
      size_t bigger = s.size * 2 + 1;
      char* nb = static_cast<char*>(malloc(bigger));
      // The old buffer is still in place here, so storage stays consistent after a failed
      // allocation.
      if (!nb) {
        h_errno = NO_RECOVERY;
        return nullptr;
      }
      // Nothing is copied over, because the repeated call fills the new buffer from the start.
      free(s.buf);
      s.buf = nb;
      s.size = bigger;
      continue;
    }
    // Covers both a name not found, where r is 0, and real errors. On success h_errno keeps its
    // old value.
    if (!res) h_errno = err;
    return res;
  }
}

}  // namespace

extern "C" struct hostent* gethostbyname2(const char* name, int af) {
  return with_growing_buffer([&](struct hostent* h, char* b, size_t l, struct hostent** r, int* e) {
    return gethostbyname2_r(name, af, h, b, l, r, e);
  });
}

extern "C" struct hostent* gethostbyname(const char* name) { return gethostbyname2(name, AF_INET); }

extern "C" struct hostent* gethostbyaddr(const void* addr, socklen_t len, int af) {
  return with_growing_buffer([&](struct hostent* h, char* b, size_t l, struct hostent** r, int* e) {
    return gethostbyaddr_r(addr, len, af, h, b, l, r, e);
  });
}

extern "C" int getservbyname_r(const char* name, const char* proto, struct servent* se, char* buf, size_t buflen,
                               struct servent** res) {
  *res = nullptr;
  // A name made only of digits is a port number, not a service name. An empty name ends here too,
  // because strspn returns 0 and finds the terminator.
  if (!name[strspn(name, "0123456789")]) return ENOENT;
  int p;
  if (!proto) p = 0;
  else if (!strcmp(proto, "tcp")) p = IPPROTO_TCP;
  else if (!strcmp(proto, "udp")) p = IPPROTO_UDP;
  else return EINVAL;
  uintptr_t misalign = reinterpret_cast<uintptr_t>(buf) & 7;
  size_t skip = misalign ? 8 - misalign : 0;
  // Only the two alias pointers go into buf, as the name is not copied.
  if (buflen < skip + 2 * sizeof(char*)) return ERANGE;
  char** aliases = reinterpret_cast<char**>(buf + skip);
  tarn::service_record svcs[2];
  int n = tarn::lookup_serv(svcs, name, p, 0, 0);
  // Lookup errors fold into two codes: ENOMEM for memory and system failures, ENOENT for the rest.
  if (n < 0) return n == EAI_MEMORY || n == EAI_SYSTEM ? ENOMEM : ENOENT;
  aliases[0] = const_cast<char*>(name);
  aliases[1] = nullptr;
  // Points at the caller's own string, so the entry is good only while that string lives.
  se->s_name = const_cast<char*>(name);
  se->s_aliases = aliases;
  se->s_port = htons(svcs[0].port);
  se->s_proto = const_cast<char*>(svcs[0].proto == IPPROTO_TCP ? "tcp" : "udp");
  *res = se;
  return 0;
}

extern "C" int getservbyport_r(int port, const char* proto, struct servent* se, char* buf, size_t buflen,
                               struct servent** res) {
  *res = nullptr;
  // Without a protocol, tcp is tried first and udp only if that fails. The recursion is one level
  // deep because both calls pass a protocol.
  if (!proto) {
    int r = getservbyport_r(port, "tcp", se, buf, buflen, res);
    if (r) r = getservbyport_r(port, "udp", se, buf, buflen, res);
    return r;
  }
  bool udp;
  if (!strcmp(proto, "tcp")) udp = false;
  else if (!strcmp(proto, "udp")) udp = true;
  else return EINVAL;
  uintptr_t misalign = reinterpret_cast<uintptr_t>(buf) & 7;
  size_t skip = misalign ? 8 - misalign : 0;
  if (buflen < skip + 2 * sizeof(char*) + 1) return ERANGE;
  char** aliases = reinterpret_cast<char**>(buf + skip);
  char* name = buf + skip + 2 * sizeof(char*);
  // What remains after the padding and the two alias pointers. The check above leaves at least one
  // byte.
  size_t room = buflen - skip - 2 * sizeof(char*);
  struct sockaddr_in sin;
  memset(&sin, 0, sizeof sin);
  sin.sin_family = AF_INET;
  // The port arrives in network order, as the interface demands, so it is stored without htons.
  sin.sin_port = static_cast<in_port_t>(port);
  int r = getnameinfo(reinterpret_cast<struct sockaddr*>(&sin), sizeof sin, nullptr, 0, name,
                      static_cast<socklen_t>(room > 32 ? 32 : room), udp ? NI_DGRAM : 0);
  if (r == EAI_OVERFLOW) return ERANGE;
  if (r) return ENOENT;
  char* end;
  unsigned long v = strtoul(name, &end, 10);
  // getnameinfo writes the decimal port when it finds no service. Text that is wholly a number
  // equal to the port therefore means that there is no entry.
  if (!*end && v == ntohs(static_cast<uint16_t>(port))) return ENOENT;
  aliases[0] = name;
  aliases[1] = nullptr;
  se->s_name = name;
  se->s_aliases = aliases;
  se->s_port = port;
  se->s_proto = const_cast<char*>(udp ? "udp" : "tcp");
  *res = se;
  return 0;
}

namespace {
struct servent_storage {
  struct servent se;
  // The alignment makes the padding zero, so 16 bytes are exactly enough for getservbyname.
  // getservbyport uses all 32: 16 for the pointers and 16 for the name with its terminator.
  alignas(8) char buf[32];
};
servent_storage serv_storage;
}  // namespace

extern "C" struct servent* getservbyname(const char* name, const char* proto) {
  struct servent* res;
  if (getservbyname_r(name, proto, &serv_storage.se, serv_storage.buf, 16, &res)) return nullptr;
  return res;
}

extern "C" struct servent* getservbyport(int port, const char* proto) {
  struct servent* res;
  if (getservbyport_r(port, proto, &serv_storage.se, serv_storage.buf, 32, &res)) return nullptr;
  return res;
}

// The protocol table.
namespace {
// Each entry is a number byte, a name and a zero byte. The last entry uses the terminator the
// compiler adds to the literal.
constexpr char protocol_table[] =
    "\000ip\0\001icmp\0\002igmp\0\003ggp\0\004ipencap\0\005st\0\006tcp\0\010egp\0\014pup\0\021udp\0"
    "\024hmp\0\026xns-idp\0\033rdp\0\035iso-tp4\0\044xtp\0\045ddp\0\046idpr-cmtp\0\051ipv6\0"
    "\053ipv6-route\0\054ipv6-frag\0\055idrp\0\056rsvp\0\057gre\0\062esp\0\063ah\0\071skip\0"
    "\072ipv6-icmp\0\073ipv6-nonxt\0\074ipv6-opts\0\111rspf\0\121vmtp\0\131ospf\0\136ipip\0"
    "\142encap\0\147pim\0\377raw";
// Offset of the next entry. The lookups below move it too, so they disturb an enumeration in
// progress.
size_t protocol_position;
struct protoent protocol_record;
char* no_aliases[1];
}  // namespace

extern "C" void setprotoent(int) { protocol_position = 0; }
extern "C" void endprotoent() { protocol_position = 0; }

extern "C" struct protoent* getprotoent() {
  if (protocol_position >= sizeof protocol_table) return nullptr;
  const char* p = protocol_table + protocol_position;
  // The cast keeps numbers above 127 from turning negative where char is signed.
  protocol_record.p_proto = static_cast<unsigned char>(p[0]);
  protocol_record.p_name = const_cast<char*>(p + 1);
  protocol_record.p_aliases = no_aliases;
  // Skips the number byte, the name and its zero: 5 for "tcp". After the last entry the offset
  // equals the table size, which ends the walk.
  protocol_position += 2 + strlen(p + 1);
  return &protocol_record;
}

extern "C" struct protoent* getprotobyname(const char* name) {
  setprotoent(0);
  struct protoent* p;
  // Ends at a match or at null after the last entry, so p is already the answer.
  while ((p = getprotoent()) && strcmp(name, p->p_name)) {
  }
  return p;
}

extern "C" struct protoent* getprotobynumber(int num) {
  setprotoent(0);
  struct protoent* p;
  while ((p = getprotoent()) && num != p->p_proto) {
  }
  return p;
}

// Error texts.
extern "C" const char* hstrerror(int e) noexcept {
  const char* s;
  switch (e) {
    case HOST_NOT_FOUND: s = "Host not found"; break;
    case TRY_AGAIN: s = "Try again"; break;
    case NO_RECOVERY: s = "Non-recoverable error"; break;
    case NO_DATA: s = "Address not available"; break;
    default: s = "Unknown error"; break;
  }
  return tarn::translate_item(s, 5, tarn::current_thread()->current_locale);
}

extern "C" void herror(const char* s) {
  // A null prefix drops the colon as well, leaving only the message.
  fprintf(stderr, "%s%s%s\n", s ? s : "", s ? ": " : "", hstrerror(h_errno));
}

// The databases the library does not enumerate.
extern "C" void sethostent(int) {}
extern "C" void endhostent() {}
// Null at once, so a caller's enumeration loop ends before its first turn.
extern "C" struct hostent* gethostent() { return nullptr; }
extern "C" void setnetent(int) {}
extern "C" void endnetent() {}
extern "C" struct netent* getnetent() { return nullptr; }
extern "C" struct netent* getnetbyaddr(uint32_t, int) { return nullptr; }
extern "C" struct netent* getnetbyname(const char*) { return nullptr; }
extern "C" void setservent(int) {}
extern "C" void endservent() {}
extern "C" struct servent* getservent() { return nullptr; }
