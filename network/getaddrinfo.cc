// getaddrinfo, freeaddrinfo, gai_strerror.
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>
#include "network/address.h"
#include "runtime/lock.h"
#include "runtime/strerror.h"
#include "runtime/thread.h"

namespace {

using tarn::address_record;
using tarn::service_record;

// One result: the public record, its address, and the bookkeeping that
// lets any tail of the list be freed.
struct result_record {
  // Must stay the first member, because freeaddrinfo casts the caller's addrinfo pointer straight
  // back to a result_record.
  struct addrinfo ai;
  union {
    struct sockaddr_in in;
    struct sockaddr_in6 in6;
  } sa;
  volatile int lock;   // first record only
  // Index of this record in its block. Stepping back by it from any record reaches the first one,
  // which holds the lock and the count.
  uint16_t slot;
  uint16_t live;       // first record only: records not yet freed
};

constexpr int flag_mask = AI_PASSIVE | AI_CANONNAME | AI_NUMERICHOST | AI_V4MAPPED | AI_ALL | AI_ADDRCONFIG |
                          AI_NUMERICSERV;

// Whether a family is configured: 1 yes, 0 no, -1 a system error.
int family_configured(int family) {
  union {
    struct sockaddr sa;
    struct sockaddr_in in;
    struct sockaddr_in6 in6;
  } probe;
  memset(&probe, 0, sizeof probe);
  socklen_t len;
  if (family == AF_INET) {
    probe.in.sin_family = AF_INET;
    probe.in.sin_port = htons(65535);
    probe.in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    len = sizeof probe.in;
  } else {
    probe.in6.sin6_family = AF_INET6;
    probe.in6.sin6_port = htons(65535);
    probe.in6.sin6_addr.s6_addr[15] = 1;
    len = sizeof probe.in6;
  }
  int old = tarn::disable_cancellation();
  int result = 1;
  int fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  // Connecting a datagram socket sends no packet. It only makes the system pick a route and source
  // address for the loopback target, which fails when the family has none.
  if (fd < 0 || connect(fd, &probe.sa, len) < 0) {
    // Read before close below, which may change errno.
    int e = errno;
    // These codes mean that the family is missing or has no usable address or route. Any other
    // failure, such as running out of descriptors, becomes -1 and reaches the caller as
    // EAI_SYSTEM.
    result = (e == EAFNOSUPPORT || e == EADDRNOTAVAIL || e == ENETDOWN || e == ENETUNREACH || e == EHOSTUNREACH)
                 ? 0
                 : -1;
  }
  if (fd >= 0) close(fd);
  tarn::restore_cancellation(old);
  return result;
}

}  // namespace

extern "C" int getaddrinfo(const char* __restrict host, const char* __restrict serv,
                           const struct addrinfo* __restrict hints, struct addrinfo** __restrict res) {
  if (!host && !serv) return EAI_NONAME;
  int family = AF_UNSPEC, flags = 0, proto = 0, socktype = 0;
  if (hints) {
    family = hints->ai_family;
    flags = hints->ai_flags;
    proto = hints->ai_protocol;
    socktype = hints->ai_socktype;
    if (flags & ~flag_mask) return EAI_BADFLAGS;
    if (family != AF_UNSPEC && family != AF_INET && family != AF_INET6) return EAI_FAMILY;
  }
  bool no_family = false;
  if (flags & AI_ADDRCONFIG) {
    static constexpr int families[2] = {AF_INET, AF_INET6};
    for (int f : families) {
      // Skip a family the caller has ruled out by asking for the other one.
      if (family == (f == AF_INET ? AF_INET6 : AF_INET)) continue;
      int r = family_configured(f);
      if (r < 0) return EAI_SYSTEM;
      if (r) continue;
      // With AF_UNSPEC and no IPv4, family narrows to AF_INET6. If the IPv6 probe then finds
      // nothing either, family already equals f and no_family is set.
      if (family == f) no_family = true;
      else family = f == AF_INET ? AF_INET6 : AF_INET;
    }
  }

  service_record svcs[2];
  int nservs = tarn::lookup_serv(svcs, serv, proto, socktype, flags);
  if (nservs < 0) return nservs;
  address_record addrs[tarn::max_addresses];
  char canon[256];
  int naddrs = tarn::lookup_name(addrs, canon, host, family, flags);
  if (naddrs < 0) return naddrs;
  // Held back until both lookups are done, so a bad service or an unknown name reports its own
  // error first.
  if (no_family) return EAI_NODATA;

  // Two addresses and two services give four records: address 0 with each service, then address 1
  // with each service.
  int n = naddrs * nservs;
  size_t canon_len = strlen(canon);
  // A single allocation holds the n records and, behind them, the canonical name with its
  // terminator, so one free releases everything.
  size_t size = static_cast<size_t>(n) * sizeof(result_record) + (canon_len ? canon_len + 1 : 0);
  result_record* block = static_cast<result_record*>(calloc(1, size));
  if (!block) return EAI_MEMORY;
  char* shared_canon = nullptr;
  if (canon_len) {
    shared_canon = reinterpret_cast<char*>(block + n);
    memcpy(shared_canon, canon, canon_len + 1);
  }
  int k = 0;
  for (int i = 0; i < naddrs; i++) {
    for (int j = 0; j < nservs; j++, k++) {
      result_record& r = block[k];
      r.slot = static_cast<uint16_t>(k);
      r.ai.ai_family = addrs[i].family;
      r.ai.ai_socktype = svcs[j].socktype;
      r.ai.ai_protocol = svcs[j].proto;
      r.ai.ai_addr = reinterpret_cast<struct sockaddr*>(&r.sa);
      // All records share one copy of the name, or null if there is none. It is part of the block
      // and must not be freed alone.
      r.ai.ai_canonname = shared_canon;
      if (addrs[i].family == AF_INET) {
        r.ai.ai_addrlen = sizeof r.sa.in;
        r.sa.in.sin_family = AF_INET;
        r.sa.in.sin_port = htons(svcs[j].port);
        memcpy(&r.sa.in.sin_addr, addrs[i].address, 4);
      } else {
        r.ai.ai_addrlen = sizeof r.sa.in6;
        r.sa.in6.sin6_family = AF_INET6;
        r.sa.in6.sin6_port = htons(svcs[j].port);
        r.sa.in6.sin6_scope_id = static_cast<uint32_t>(addrs[i].scope_id);
        memcpy(&r.sa.in6.sin6_addr, addrs[i].address, 16);
      }
      r.ai.ai_next = k + 1 < n ? &block[k + 1].ai : nullptr;
    }
  }
  block[0].live = static_cast<uint16_t>(n);
  *res = &block[0].ai;
  return 0;
}

extern "C" void freeaddrinfo(struct addrinfo* ai) noexcept {
  if (!ai) return;
  size_t count = 0;
  // Counts from the given record to the end of its list. A caller who frees a tail must first cut
  // the list in front of it, or freeing the head would count those records twice.
  for (struct addrinfo* p = ai; p; p = p->ai_next) count++;
  result_record* r = reinterpret_cast<result_record*>(ai);
  result_record* block = r - r->slot;
  tarn::internal_lock(&block->lock);
  // With four records, freeing a cut-off tail of two leaves 2, and freeing the other two brings it
  // to 0.
  block->live = static_cast<uint16_t>(block->live - count);
  // Decided under the lock, so just one of several threads sees zero. The free comes after
  // unlocking because the lock lies inside the block.
  bool last = !block->live;
  tarn::internal_unlock(&block->lock);
  if (last) free(block);
}

namespace {
constexpr const char* gai_texts[] = {
    "Invalid flags", "Name does not resolve", "Try again", "Non-recoverable error", "Name has no usable address",
    "Unrecognized address family or invalid length", "Unrecognized socket type", "Unrecognized service",
    "Unknown error", "Out of memory", "System error", "Overflow",
};
}

extern "C" const char* gai_strerror(int code) noexcept {
  // Code -1 picks entry 0 and -12 picks entry 11. Zero, positive codes and anything below -12 get
  // the fallback text.
  const char* s = code <= -1 && code >= -12 ? gai_texts[-code - 1] : "Unknown error";
  return tarn::translate_item(s, 5, tarn::current_thread()->current_locale);
}

// Callers read these structures directly, so their 64-bit layout is part of the binary interface
// and must not shift.
static_assert(sizeof(struct addrinfo) == 48);
static_assert(__builtin_offsetof(struct addrinfo, ai_addr) == 24);
static_assert(__builtin_offsetof(struct addrinfo, ai_next) == 40);
static_assert(sizeof(struct hostent) == 32);
static_assert(sizeof(struct servent) == 32);
