// Network interfaces: names and indices, and the address list, through
// rtnetlink dumps and interface ioctls.
#include <errno.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>
#include "network/address.h"
#include "runtime/syscall.h"

namespace {

// Answers two kinds of question about the machine's interfaces. Single name and index lookups are
// one ioctl on a throwaway socket. Whole lists come from netlink: netlink_enumerate dumps links
// first and addresses second, and hands each message to a callback that adds heap records to a
// context on the caller's stack. if_nameindex then packs its records into one block and frees
// them, while getifaddrs hands its records to the caller as the list itself. The
// link-before-address order matters, because address messages are matched to link records already
// stored.
constexpr int siocgifname = 0x8910;
constexpr int siocgifindex = 0x8933;

// rtnetlink wire records.
struct nl_header {
  uint32_t length;
  uint16_t type;
  uint16_t flags;
  uint32_t sequence;
  uint32_t port;
};
struct link_message {
  unsigned char family, pad;
  uint16_t type;
  int32_t index;
  uint32_t flags, change;
};
struct address_message {
  unsigned char family, prefix_length, flags, scope;
  uint32_t index;
};
struct route_attribute {
  uint16_t length;
  uint16_t type;
};
static_assert(sizeof(nl_header) == 16 && sizeof(link_message) == 16 && sizeof(address_message) == 8);

constexpr int netlink_route = 0;
constexpr uint16_t nlmsg_error = 2, nlmsg_done = 3;
constexpr uint16_t rtm_newlink = 16, rtm_getlink = 18, rtm_newaddr = 20, rtm_getaddr = 22;
constexpr uint16_t nlm_f_request = 1, nlm_f_dump = 0x300;
constexpr uint16_t ifla_address = 1, ifla_broadcast = 2, ifla_ifname = 3, ifla_stats = 7;
constexpr uint16_t ifa_address = 1, ifa_local = 2, ifa_label = 3, ifa_broadcast = 4;

// Rounds up to the next multiple of 4, the spacing of netlink messages and attributes: 5 becomes
// 8, and 8 stays 8.
constexpr uint32_t align4(uint32_t v) { return (v + 3) & ~3u; }

using message_callback = int (*)(void* ctx, const nl_header* h);

// Sends one dump request and feeds the replies to cb until the done message. Returns 0 when the
// dump completed, -1 on a socket or kernel error, or the first nonzero value cb returns, which
// stops the walk early.
int dump_one(int fd, uint16_t type, int family, uint32_t seq, message_callback cb, void* ctx) {
  struct {
    nl_header h;
    unsigned char family;
    unsigned char pad[3];
  } req;
  memset(&req, 0, sizeof req);
  req.h.length = sizeof req;
  req.h.type = type;
  req.h.flags = nlm_f_request | nlm_f_dump;
  req.h.sequence = seq;
  req.family = static_cast<unsigned char>(family);
  if (send(fd, &req, sizeof req, 0) < 0) return -1;
  // Message headers are read in place through casts, so the buffer has to be aligned for them.
  alignas(8) unsigned char buf[8192];
  for (;;) {
    // Tries without blocking first, so the blocking call below is made only when nothing is queued
    // yet.
    ssize_t r = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (r < 0) {
      if (errno == EAGAIN) {
        // The kernel fills the dump synchronously; wait for the next part.
        r = recv(fd, buf, sizeof buf, 0);
        if (r < 0) return -1;
      } else {
        return -1;
      }
    }
    if (r == 0) return -1;
    size_t off = 0, n = static_cast<size_t>(r);
    while (n - off >= sizeof(nl_header)) {
      const nl_header* h = reinterpret_cast<const nl_header*>(buf + off);
      // The length counts the header itself, so less than 16 is malformed. A length beyond the
      // bytes received is rejected too, which keeps cb and the attribute walk inside buf.
      if (h->length < sizeof *h || h->length > n - off) break;
      if (h->type == nlmsg_done) return 0;
      if (h->type == nlmsg_error) return -1;
      int c = cb(ctx, h);
      if (c) return c;
      off += align4(h->length);
    }
  }
}

// Runs both dumps over one socket. The second request goes out only after the first returned 0,
// meaning its done message was read, so the replies don't mix. An error or a callback stop in the
// link dump skips the address dump.
int netlink_enumerate(int link_family, int addr_family, message_callback cb, void* ctx) {
  int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, netlink_route);
  if (fd < 0) return -1;
  int r = dump_one(fd, rtm_getlink, link_family, 1, cb, ctx);
  if (!r) r = dump_one(fd, rtm_getaddr, addr_family, 2, cb, ctx);
  close(fd);
  return r;
}

// Calls f(type, data, length) for each attribute after the fixed part.
template <typename F> void for_each_attribute(const nl_header* h, size_t fixed, F f) {
  // Attributes start after the message header and the fixed record, padded to 4 bytes. For a link
  // message that is 16 + 16 = 32 bytes in, for an address message 16 + 8 = 24.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(h) + sizeof *h + align4(static_cast<uint32_t>(fixed));
  const unsigned char* end = reinterpret_cast<const unsigned char*>(h) + h->length;
  // The difference is signed on purpose: stepping over the padding of a last attribute can put p
  // past end, and the negative result ends the loop.
  while (end - p >= static_cast<long>(sizeof(route_attribute))) {
    const route_attribute* a = reinterpret_cast<const route_attribute*>(p);
    // An attribute's length includes its own 4-byte header, so an IPv4 address arrives with length
    // 8 and f receives 4 data bytes. A length under 4 would stop p from advancing properly.
    if (a->length < sizeof *a || a->length > end - p) break;
    f(a->type, p + sizeof *a, static_cast<size_t>(a->length - sizeof *a));
    p += align4(a->length);
  }
}

// The interface ioctls need only some socket to act on. A Unix datagram socket serves, and it
// doesn't depend on IPv4 or IPv6 being available.
int interface_socket() { return socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0); }

}  // namespace

extern "C" unsigned int if_nametoindex(const char* name) noexcept {
  struct ifreq ifr;
  memset(&ifr, 0, sizeof ifr);
  strncpy(ifr.ifr_name, name, IF_NAMESIZE);
  int fd = interface_socket();
  if (fd < 0) return 0;
  int r = static_cast<int>(tarn::syscall_result(tarn::sys(SYS_ioctl, fd, siocgifindex, &ifr)));
  close(fd);
  return r < 0 ? 0 : static_cast<unsigned>(ifr.ifr_ifindex);
}

extern "C" char* if_indextoname(unsigned int index, char* name) noexcept {
  struct ifreq ifr;
  memset(&ifr, 0, sizeof ifr);
  ifr.ifr_ifindex = static_cast<int>(index);
  int fd = interface_socket();
  if (fd < 0) return nullptr;
  // The raw result is kept in r, with the error as a negative number, so closing the socket can't
  // disturb it before errno is set.
  long r = tarn::sys(SYS_ioctl, fd, siocgifname, &ifr);
  close(fd);
  if (r < 0) {
    // The kernel reports an unknown index as ENODEV, but POSIX specifies ENXIO for this function.
    tarn::set_errno(r == -ENODEV ? ENXIO : static_cast<int>(-r));
    return nullptr;
  }
  ifr.ifr_name[IF_NAMESIZE - 1] = 0;
  // The caller's buffer must hold IF_NAMESIZE bytes, since strncpy pads a short name with zeros up
  // to that size.
  return strncpy(name, ifr.ifr_name, IF_NAMESIZE);
}

// if_nameindex.
namespace {

// One distinct pair of index and name. It sits on two lists at once: chain links entries of the
// same hash bucket for the duplicate check, next keeps the output order.
struct name_entry {
  unsigned index;
  char name[IF_NAMESIZE + 1];
  name_entry* chain;
  name_entry* next;   // in discovery order
};

struct name_context {
  name_entry* buckets[64];
  name_entry* first;
  // Points at the pointer the next entry is stored through: first while the list is empty, then
  // the next field of the newest entry.
  name_entry** last;
  size_t count;
  // Total bytes of the names including their terminators, used to size the result block.
  size_t name_bytes;
};

// Adds a pair unless it is already there. Empty or oversized names are skipped with 0, so they
// don't abort the dump; only a failed allocation returns -1.
int add_name(name_context* ctx, unsigned index, const void* data, size_t len) {
  if (len > IF_NAMESIZE) return 0;
  char name[IF_NAMESIZE + 1];
  memcpy(name, data, len);
  name[len] = 0;
  size_t nl = strlen(name);
  if (!nl) return 0;
  // Both index and name must match to count as a duplicate. An address labelled "eth0" on eth0
  // adds nothing, while a label "eth0:1" on the same index becomes a second entry.
  for (name_entry* e = ctx->buckets[index % 64]; e; e = e->chain)
    if (e->index == index && !strcmp(e->name, name)) return 0;
  name_entry* e = static_cast<name_entry*>(calloc(1, sizeof *e));
  if (!e) return -1;
  e->index = index;
  memcpy(e->name, name, nl + 1);
  e->chain = ctx->buckets[index % 64];
  ctx->buckets[index % 64] = e;
  *ctx->last = e;
  ctx->last = &e->next;
  ctx->count++;
  ctx->name_bytes += nl + 1;
  return 0;
}

// Netlink callback for if_nameindex. Names come from two sources, the link's own name and the
// labels on its addresses.
int collect_names(void* c, const nl_header* h) {
  name_context* ctx = static_cast<name_context*>(c);
  int result = 0;
  if (h->type == rtm_newlink && h->length >= sizeof *h + sizeof(link_message)) {
    const link_message* m = reinterpret_cast<const link_message*>(h + 1);
    for_each_attribute(h, sizeof *m, [&](uint16_t type, const unsigned char* data, size_t len) {
      // Once add_name has failed, the result test keeps later attributes from being added, and the
      // error is returned to end the dump. strnlen copes with a name that has no terminator inside
      // the attribute.
      if (type == ifla_ifname && !result) result = add_name(ctx, static_cast<unsigned>(m->index), data, strnlen(reinterpret_cast<const char*>(data), len));
    });
  } else if (h->type == rtm_newaddr && h->length >= sizeof *h + sizeof(address_message)) {
    const address_message* m = reinterpret_cast<const address_message*>(h + 1);
    for_each_attribute(h, sizeof *m, [&](uint16_t type, const unsigned char* data, size_t len) {
      if (type == ifa_label && !result) result = add_name(ctx, m->index, data, strnlen(reinterpret_cast<const char*>(data), len));
    });
  }
  return result;
}

}  // namespace

extern "C" struct if_nameindex* if_nameindex() noexcept {
  // Socket calls can be cancellation points; a thread cancelled in the middle would leave the
  // socket open and the entries unfreed.
  int old = tarn::disable_cancellation();
  name_context ctx;
  memset(&ctx, 0, sizeof ctx);
  // The context now points into itself, so it must not be copied or moved while entries are being
  // added.
  ctx.last = &ctx.first;
  struct if_nameindex* result = nullptr;
  if (!netlink_enumerate(AF_UNSPEC, AF_INET, collect_names, &ctx)) {
    // One block holds the array, its end marker and the strings. For "lo" and "eth0" that is 3 *
    // 16 + 3 + 5 = 56 bytes.
    size_t size = (ctx.count + 1) * sizeof(struct if_nameindex) + ctx.name_bytes;
    result = static_cast<struct if_nameindex*>(malloc(size));
    if (result) {
      char* names = reinterpret_cast<char*>(result + ctx.count + 1);
      size_t i = 0;
      for (name_entry* e = ctx.first; e; e = e->next, i++) {
        result[i].if_index = e->index;
        result[i].if_name = names;
        size_t l = strlen(e->name) + 1;
        memcpy(names, e->name, l);
        names += l;
      }
      // A zero index with a null name marks the end of the array for callers.
      result[i].if_index = 0;
      result[i].if_name = nullptr;
    }
  }
  // The temporary entries are released on success and failure alike, including those gathered
  // before a dump was cut short.
  for (name_entry* e = ctx.first; e;) {
    name_entry* n = e->next;
    free(e);
    e = n;
  }
  // Whatever went wrong, socket, dump or memory, the caller sees ENOBUFS.
  if (!result) tarn::set_errno(ENOBUFS);
  tarn::restore_cancellation(old);
  return result;
}

// A single free is enough because the names live in the same block as the array.
extern "C" void if_freenameindex(struct if_nameindex* p) noexcept { free(p); }

// getifaddrs.
namespace {

// Follows the layout of sockaddr_ll but leaves 24 bytes for the hardware address instead of 8, so
// longer ones fit. The assertion on the address offset keeps the two layouts in step.
struct link_layer_address {
  uint16_t family;
  uint16_t protocol;
  int32_t index;
  uint16_t hardware_type;
  unsigned char packet_type;
  unsigned char length;
  unsigned char address[24];
};

static_assert(sizeof(struct sockaddr_ll) == 20 && sizeof(struct ifaddrs) == 56);
static_assert(__builtin_offsetof(link_layer_address, address) == __builtin_offsetof(struct sockaddr_ll, sll_addr));

union any_address {
  struct sockaddr sa;
  struct sockaddr_in in;
  struct sockaddr_in6 in6;
  link_layer_address ll;
};

// One list element with all its storage: the pointers in ifa lead to the address, name and
// statistics fields of the same allocation. ifa must stay the first member, because freeifaddrs
// frees the record through a pointer to it.
struct interface_record {
  struct ifaddrs ifa;
  interface_record* chain;   // links by index
  unsigned index;
  unsigned hardware_type;
  // other holds the broadcast or the peer address; struct ifaddrs likewise has one shared slot for
  // the two.
  any_address address, netmask, other;
  char name[IF_NAMESIZE + 1];
  // an IFLA_STATS payload follows when present
};

struct ifaddrs_context {
  // Holds link records only. Address records go on the output list but not in here, so a lookup by
  // index finds the link.
  interface_record* buckets[64];
  struct ifaddrs* first;
  struct ifaddrs** last;
};

void append(ifaddrs_context* ctx, interface_record* r) {
  *ctx->last = &r->ifa;
  ctx->last = &r->ifa.ifa_next;
}

// Fills a zeroed address. If the family is unknown or the data too short, the family stays 0,
// which callers test before publishing a pointer to it.
void set_ip(any_address* a, int family, const unsigned char* data, size_t len, unsigned index) {
  if (family == AF_INET && len >= 4) {
    a->in.sin_family = AF_INET;
    memcpy(&a->in.sin_addr, data, 4);
  } else if (family == AF_INET6 && len >= 16) {
    a->in6.sin6_family = AF_INET6;
    memcpy(&a->in6.sin6_addr, data, 16);
    // Link-local unicast (fe80::/10) and link-local multicast (such as ff02::1) mean something
    // only on one interface, so they carry its index as scope.
    if ((data[0] == 0xfe && (data[1] & 0xc0) == 0x80) || (data[0] == 0xff && (data[1] & 15) == 2))
      a->in6.sin6_scope_id = index;
  }
}

int collect_addresses(void* c, const nl_header* h) {
  ifaddrs_context* ctx = static_cast<ifaddrs_context*>(c);
  if (h->type == rtm_newlink) {
    if (h->length < sizeof *h + sizeof(link_message)) return 0;
    const link_message* m = reinterpret_cast<const link_message*>(h + 1);
    size_t stats = 0;
    // A first pass finds the size of the statistics, since they are stored behind the record and
    // the allocation must include them.
    for_each_attribute(h, sizeof *m, [&](uint16_t type, const unsigned char*, size_t len) {
      if (type == ifla_stats) stats = len;
    });
    interface_record* r = static_cast<interface_record*>(calloc(1, sizeof(interface_record) + stats));
    if (!r) return -1;
    r->index = static_cast<unsigned>(m->index);
    r->hardware_type = m->type;
    r->ifa.ifa_flags = m->flags;
    for_each_attribute(h, sizeof *m, [&](uint16_t type, const unsigned char* data, size_t len) {
      if (type == ifla_address || type == ifla_broadcast) {
        // A hardware address that doesn't fit is left out, and its pointer stays null.
        if (len > 24) return;
        any_address* a = type == ifla_address ? &r->address : &r->other;
        a->ll.family = AF_PACKET;
        a->ll.index = m->index;
        a->ll.hardware_type = m->type;
        a->ll.length = static_cast<unsigned char>(len);
        memcpy(a->ll.address, data, len);
        if (type == ifla_address) r->ifa.ifa_addr = &a->sa;
        else r->ifa.ifa_broadaddr = &a->sa;
      } else if (type == ifla_ifname) {
        size_t l = strnlen(reinterpret_cast<const char*>(data), len);
        if (l > IF_NAMESIZE) return;
        memcpy(r->name, data, l);
        r->name[l] = 0;
        r->ifa.ifa_name = r->name;
      } else if (type == ifla_stats) {
        unsigned char* payload = reinterpret_cast<unsigned char*>(r + 1);
        memcpy(payload, data, len);
        r->ifa.ifa_data = payload;
      }
    });
    // A link without a usable name is dropped before it enters a bucket, so its addresses will
    // find no link and are dropped as well.
    if (!r->ifa.ifa_name || !r->name[0]) {
      free(r);
      return 0;
    }
    r->chain = ctx->buckets[r->index % 64];
    ctx->buckets[r->index % 64] = r;
    append(ctx, r);
    return 0;
  }
  if (h->type != rtm_newaddr || h->length < sizeof *h + sizeof(address_message)) return 0;
  const address_message* m = reinterpret_cast<const address_message*>(h + 1);
  interface_record* link = ctx->buckets[m->index % 64];
  while (link && link->index != m->index) link = link->chain;
  // An address whose link wasn't recorded is skipped without failing the whole call.
  if (!link) return 0;
  interface_record* r = static_cast<interface_record*>(calloc(1, sizeof(interface_record)));
  if (!r) return -1;
  r->index = m->index;
  // Starts with the link's name; a label attribute further down may replace it.
  memcpy(r->name, link->name, sizeof r->name);
  r->ifa.ifa_name = r->name;
  r->ifa.ifa_flags = link->ifa.ifa_flags;
  // What the address attribute means depends on whether a local attribute exists, and that has to
  // be known before the main pass, whatever order they come in. With both, local is the
  // interface's own address and address is the peer; alone, address is the own one.
  bool have_local = false;
  for_each_attribute(h, sizeof *m, [&](uint16_t type, const unsigned char*, size_t) {
    if (type == ifa_local) have_local = true;
  });
  for_each_attribute(h, sizeof *m, [&](uint16_t type, const unsigned char* data, size_t len) {
    switch (type) {
      case ifa_address:
        if (have_local) {
          set_ip(&r->other, m->family, data, len, m->index);
          if (r->other.sa.sa_family) r->ifa.ifa_dstaddr = &r->other.sa;
        } else {
          set_ip(&r->address, m->family, data, len, m->index);
          if (r->address.sa.sa_family) r->ifa.ifa_addr = &r->address.sa;
        }
        break;
      case ifa_local:
        set_ip(&r->address, m->family, data, len, m->index);
        if (r->address.sa.sa_family) r->ifa.ifa_addr = &r->address.sa;
        break;
      case ifa_broadcast:
        set_ip(&r->other, m->family, data, len, m->index);
        if (r->other.sa.sa_family) r->ifa.ifa_broadaddr = &r->other.sa;
        break;
      case ifa_label: {
        size_t l = strnlen(reinterpret_cast<const char*>(data), len);
        if (l <= IF_NAMESIZE) {
          memcpy(r->name, data, l);
          r->name[l] = 0;
        }
        break;
      }
    }
  });
  if (r->ifa.ifa_addr && (m->family == AF_INET || m->family == AF_INET6)) {
    unsigned bits = m->prefix_length;
    unsigned max = m->family == AF_INET ? 32 : 128;
    if (bits > max) bits = max;
    unsigned char mask[16] = {};
    // Sets the leading bits one at a time, highest bit of each byte first. A prefix length of 20
    // gives ff ff f0 00.
    for (unsigned i = 0; i < bits; i++) mask[i >> 3] |= static_cast<unsigned char>(0x80 >> (i & 7));
    // The full 16 bytes are passed for both families; set_ip copies just the first 4 for IPv4.
    set_ip(&r->netmask, m->family, mask, 16, 0);
    r->ifa.ifa_netmask = &r->netmask.sa;
  }
  append(ctx, r);
  return 0;
}

}  // namespace

extern "C" void freeifaddrs(struct ifaddrs* p) noexcept {
  while (p) {
    struct ifaddrs* n = p->ifa_next;
    free(p);
    p = n;
  }
}

extern "C" int getifaddrs(struct ifaddrs** list) noexcept {
  ifaddrs_context ctx;
  memset(&ctx, 0, sizeof ctx);
  ctx.last = &ctx.first;
  // On failure the partial list is freed and *list is left untouched. On success the caller owns
  // the records and releases them with freeifaddrs.
  if (netlink_enumerate(AF_UNSPEC, AF_UNSPEC, collect_addresses, &ctx)) {
    freeifaddrs(ctx.first);
    return -1;
  }
  *list = ctx.first;
  return 0;
}
