// The classic resolver interface: query building, sending, and the answer
// walk the host lookups use.
#include <errno.h>
#include <netdb.h>
#include <resolv.h>
#include <string.h>
#include <time.h>
#include "network/address.h"

namespace {
// Builds single-question DNS queries, sends them to the configured servers and walks finished
// replies for their answer records. res_search and res_querydomain both end in res_query, which
// calls res_mkquery and then res_send. The configuration is read again on every res_send, so
// nothing has to be set up first. dns_answer_walk stands apart from that chain: it takes a reply
// already in memory and passes its answer records to a callback.
struct __res_state legacy_state;
}

extern "C" struct __res_state* __res_state() noexcept { return &legacy_state; }

extern "C" int res_init() noexcept { return 0; }

// Writes to `buf` only on success and returns the query length. For "example.com" l is 11 and n is
// 29: 12 header bytes, 13 for the encoded name, 4 for type and class. The root name gives 17.
extern "C" int res_mkquery(int op, const char* dname, int cls, int type, const unsigned char*, int,
                           const unsigned char*, unsigned char* buf, int buflen) noexcept {
  size_t l = strnlen(dname, 255);
  if (l && dname[l - 1] == '.') {
    l--;
    if (l && dname[l - 1] == '.') return -1;
  }
  int n = 17 + static_cast<int>(l) + (l > 0);
  // This has to precede the memset and memcpy: with l at most 253, n is at most 271 and fits in
  // `q`.
  if (n > buflen || l > 253 || cls > 255 || type > 255 || cls < 0 || type < 0 || op > 15 || op < 0) return -1;
  unsigned char q[280];
  memset(q, 0, static_cast<size_t>(n));
  // The opcode sits above the recursion-desired bit, so a standard query (op 0) gives 0x01.
  q[2] = static_cast<unsigned char>(op << 3 | 1);
  q[3] = 0x20;
  q[5] = 1;
  memcpy(q + 13, dname, l);
  // Labels: each length byte goes where the previous dot (or the start) was.
  unsigned char* start = q + 12;
  // The root name skips the loop, which would reject its empty label. "a.bc" becomes 1 'a' 2 'b'
  // 'c' 0, while "a..b" yields a zero length and fails.
  if (l) {
    unsigned char* label = start;
    unsigned char* p = q + 13;
    unsigned char* end = q + 13 + l;
    for (;;) {
      unsigned char* dot = p;
      while (dot < end && *dot != '.') dot++;
      long len = dot - p;
      if (len < 1 || len > 63) return -1;
      *label = static_cast<unsigned char>(len);
      if (dot == end) break;
      label = dot;
      p = dot + 1;
    }
  }
  int i = 13 + static_cast<int>(l) + (l > 0 ? 0 : -1);
  // i is the position of the terminating zero byte.
  q[i + 1] = static_cast<unsigned char>(type >> 8);
  q[i + 2] = static_cast<unsigned char>(type);
  q[i + 3] = static_cast<unsigned char>(cls >> 8);
  q[i + 4] = static_cast<unsigned char>(cls);
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  unsigned long t = static_cast<unsigned long>(ts.tv_nsec);
  unsigned id = static_cast<unsigned>((t + (t >> 16)) & 0xFFFF);
  q[0] = static_cast<unsigned char>(id >> 8);
  q[1] = static_cast<unsigned char>(id);
  memcpy(buf, q, static_cast<size_t>(n));
  return n;
}

extern "C" int res_send(const unsigned char* msg, int msglen, unsigned char* answer, int anslen) {
  tarn::resolv_conf conf;
  if (tarn::read_resolv_conf(&conf, nullptr, 0) < 0) return -1;
  unsigned char local[512];
  // A short caller buffer is replaced by a 512-byte one and the reply is cut to fit afterwards.
  // The full length is still returned, so a result above `anslen` tells the caller that the answer
  // was truncated.
  unsigned char* buf = anslen < 512 ? local : answer;
  int size = anslen < 512 ? 512 : anslen;
  int len = 0;
  const unsigned char* qs[1] = {msg};
  unsigned char* as[1] = {buf};
  if (tarn::multi_query_send(1, qs, &msglen, as, &len, size, &conf) < 0 || !len) return -1;
  if (buf == local) memcpy(answer, local, static_cast<size_t>(len < anslen ? len : anslen));
  return len;
}

extern "C" int res_query(const char* name, int cls, int type, unsigned char* answer, int anslen) {
  unsigned char q[280];
  int ql = res_mkquery(0, name, cls, type, nullptr, 0, nullptr, q, sizeof q);
  if (ql < 0) return -1;
  // The header is judged in a buffer known to hold it, whatever the
  // caller's buffer size.
  unsigned char local[512];
  unsigned char* buf = anslen < 512 ? local : answer;
  int r = res_send(q, ql, buf, anslen < 512 ? 512 : anslen);
  // A failed res_send returns -1 and is caught here too, before the header bytes are read.
  if (r < 12) {
    h_errno = TRY_AGAIN;
    return -1;
  }
  int rcode = buf[3] & 15;
  if (rcode == 3) {
    h_errno = HOST_NOT_FOUND;
    return -1;
  }
  // No error but an answer count of zero: the name exists without records of this type. Other
  // codes, such as 2 for a server failure, are returned as a reply for the caller to judge.
  if (rcode == 0 && !buf[6] && !buf[7]) {
    h_errno = NO_DATA;
    return -1;
  }
  if (buf == local && anslen > 0) memcpy(answer, local, static_cast<size_t>(r < anslen ? r : anslen));
  return r;
}

extern "C" int res_search(const char* name, int cls, int type, unsigned char* answer, int anslen) {
  return res_query(name, cls, type, answer, anslen);
}

extern "C" int res_querydomain(const char* name, const char* domain, int cls, int type, unsigned char* answer,
                               int anslen) {
  size_t nl = strnlen(name, 255), dl = strnlen(domain, 255);
  // The longest joined name is 254 characters, which leaves room for the terminator. An empty
  // domain gives "name.", whose final dot res_mkquery drops.
  if (nl + dl + 1 > 254) return -1;
  char joined[256];
  memcpy(joined, name, nl);
  joined[nl] = '.';
  memcpy(joined + nl + 1, domain, dl);
  joined[nl + dl + 1] = 0;
  return res_query(joined, cls, type, answer, anslen);
}

namespace tarn {

namespace {
// Skips a name the quick way: labels up to a zero byte or a pointer.
// Returns the position after the name, or -1 past `limit`.
int skip_name_quick(const unsigned char* msg, int p, int limit) {
  while (p <= limit && msg[p] && msg[p] < 0x80) p += msg[p] + 1;
  if (p > limit) return -1;
  return p + (msg[p] ? 2 : 1);
}
}  // namespace

// The callback gets the whole message beside the record data, so it can follow compression
// pointers. A negative return from it ends the walk with -1.
int dns_answer_walk(const unsigned char* msg, int len, dns_record_callback callback, void* ctx) {
  if (len < 12) return -1;
  if (msg[3] & 15) return 0;
  int qd = msg[4] << 8 | msg[5];
  int an = msg[6] << 8 | msg[7];
  int p = 12;
  for (int i = 0; i < qd; i++) {
    // Stopping at len - 6 leaves room for a two-byte pointer plus the four bytes of type and
    // class.
    p = skip_name_quick(msg, p, len - 6);
    if (p < 0) return -1;
    p += 4;
  }
  for (int i = 0; i < an; i++) {
    p = skip_name_quick(msg, p, len - 12);
    if (p < 0 || p + 10 > len) return -1;
    // Type, class, TTL and data length fill ten bytes; class and TTL are not examined.
    int type = msg[p] << 8 | msg[p + 1];
    int rdlen = msg[p + 8] << 8 | msg[p + 9];
    p += 10;
    // Checked before the callback runs, so the data it is given lies inside the message.
    if (rdlen > len - p) return -1;
    if (callback(ctx, type, msg + p, rdlen, msg, len) < 0) return -1;
    p += rdlen;
  }
  return 0;
}

}  // namespace tarn
