// Host names to addresses: literals, /etc/hosts, DNS, and the ordering of
// the results.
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
#include <unistd.h>
#include "network/address.h"
#include "stdio/stream.h"

namespace tarn {

namespace {

// Resolves a host name into an array of address records plus a canonical name. lookup_name tries a
// numeric literal, then the hosts file, then DNS, and moves on only when a step returns 0; a
// positive result is a count and a negative one an EAI code that ends the search. Afterwards it
// maps IPv4 to IPv6 form if asked, and sorts lists that contain IPv6 by probing the route to each
// address. Callers supply both the record array and the canonical name buffer.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// Returns 1 with rec filled, 0 if the text isn't a numeric address, or a negative code. A valid
// literal of the wrong family gives EAI_NODATA rather than 0, so lookup_name doesn't go on to look
// it up as a name.
int lookup_ipliteral(address_record* rec, const char* text, int family) {
  struct in_addr a4;
  if (inet_aton(text, &a4)) {
    if (family == AF_INET6) return EAI_NODATA;
    memset(rec, 0, sizeof *rec);
    rec->family = AF_INET;
    memcpy(rec->address, &a4, 4);
    return 1;
  }
  char tmp[64];
  const char* p = strchr(text, '%');
  const char* addr_text = text;
  // Cuts off the "%scope" suffix, which inet_pton doesn't accept. If the text before it is too
  // long for tmp, the whole string is passed on and fails to parse.
  if (p && p - text < 64) {
    memcpy(tmp, text, static_cast<size_t>(p - text));
    tmp[p - text] = 0;
    addr_text = tmp;
  }
  unsigned char a6[16];
  if (inet_pton(AF_INET6, addr_text, a6) <= 0) return 0;
  if (family == AF_INET) return EAI_NODATA;
  memset(rec, 0, sizeof *rec);
  rec->family = AF_INET6;
  memcpy(rec->address, a6, 16);
  if (p && addr_text == tmp) {
    const char* s = p + 1;
    // A scope starting with a digit must be a number throughout: "fe80::1%3" gives scope 3, "%3x"
    // is refused. errno is cleared to detect overflow and then put back.
    if (static_cast<unsigned>(*s - '0') < 10u) {
      char* end;
      int saved = errno;
      errno = 0;
      unsigned long v = strtoul(s, &end, 10);
      bool bad = *end || errno || v > 0xffffffffUL;
      errno = saved;
      if (bad) return EAI_NONAME;
      rec->scope_id = static_cast<int>(v);
    } else {
      bool link_local = a6[0] == 0xfe && (a6[1] & 0xc0) == 0x80;
      bool link_multicast = a6[0] == 0xff && (a6[1] & 0x0f) == 0x2;
      // Interface names are accepted as scope only for link-local addresses.
      if (!link_local && !link_multicast) return EAI_NONAME;
      unsigned idx = if_nametoindex(s);
      if (!idx) return EAI_NONAME;
      rec->scope_id = static_cast<int>(idx);
    }
  }
  return 1;
}

bool valid_hostname(const char* name) {
  size_t l = strnlen(name, 255);
  // The subtraction wraps for an empty name, so one test rejects both length 0 and lengths of 255
  // or more.
  if (l - 1 >= 254) return false;
  if (mbstowcs(nullptr, name, 0) == static_cast<size_t>(-1)) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) {
    unsigned c = *p;
    // Letters, digits, dots, hyphens and bytes from 0x80 up pass. The unsigned subtractions wrap
    // for characters below the range, and setting bit 32 folds upper case to lower. An underscore,
    // for one, is refused.
    if (c >= 0x80 || c == '.' || c == '-' || c - '0' < 10u || (c | 32) - 'a' < 26u) continue;
    return false;
  }
  return true;
}

namespace {

// Collects addresses from lines naming the host. Returns their count, 0 if nothing matched, or
// EAI_NODATA if the name appears only with addresses of the other family, which makes lookup_name
// stop before DNS.
int hosts_lookup(address_record* recs, char* canon, const char* name, int family) {
  FILE record;
  unsigned char buffer[1032];
  cancellation_off hold;
  FILE* f = open_read_only_stream("/etc/hosts", &record, buffer, sizeof buffer);
  if (!f) {
    int e = errno;
    // An absent or unreadable hosts file counts as having no entries, so DNS is still tried.
    if (e == ENOENT || e == EACCES || e == ENOTDIR) return 0;
    return EAI_SYSTEM;
  }
  size_t nl = strlen(name);
  int count = 0;
  int remembered = 0;
  bool have_canon = false;
  char line[512];
  while (count < max_addresses && read_line(f, line, sizeof line)) {
    char* hash = strchr(line, '#');
    if (hash) {
      *hash++ = '\n';
      *hash = 0;
    }
    // The name as a word after the first character.
    char* p = line + 1;
    bool found = false;
    while ((p = strstr(p, name))) {
      // Requires white space on both sides, so "db" isn't found inside "db2" or "mydb". Starting
      // at line + 1 keeps p[-1] inside the buffer.
      if (is_space(p[-1]) && is_space(p[nl])) {
        found = true;
        break;
      }
      p++;
    }
    if (!found) continue;
    char* a = line;
    while (is_space(*a)) a++;
    char* e = a;
    while (*e && !is_space(*e)) e++;
    if (!*e) continue;
    *e++ = 0;
    int r = lookup_ipliteral(&recs[count], a, family);
    if (r == 0) continue;
    if (r < 0) {
      if (r == EAI_NODATA) remembered = EAI_NODATA;
      continue;
    }
    count++;
    // The canonical name is the first name after the address on the first line that counted, even
    // if the match was an alias later on that line.
    if (!have_canon) {
      while (is_space(*e)) e++;
      char* t = e;
      while (*t && !is_space(*t)) t++;
      *t = 0;
      if (valid_hostname(e)) {
        size_t tl = strlen(e);
        memcpy(canon, e, tl + 1);
        have_canon = true;
      }
    }
  }
  fclose(f);
  return count ? count : remembered;
}

struct dns_context {
  address_record* recs;
  int count;
  char* canon;
  int type;
};

// Receives each answer record. An alias (type 5) overwrites the canonical name, so the last valid
// one stays; addresses are stored if they are of the type being walked and there is room.
int dns_record(void* c, int type, const unsigned char* data, int len, const unsigned char* msg, int msglen) {
  dns_context* ctx = static_cast<dns_context*>(c);
  if (type == 5) {
    char target[256];
    if (dn_expand(msg, msg + msglen, data, target, sizeof target) > 0 && valid_hostname(target))
      strcpy(ctx->canon, target);
    return 0;
  }
  if (type != ctx->type) return 0;
  if (ctx->count >= max_addresses) return 0;
  address_record& r = ctx->recs[ctx->count];
  memset(&r, 0, sizeof r);
  if (type == 1) {
    if (len != 4) return -1;
    r.family = AF_INET;
    memcpy(r.address, data, 4);
  } else {
    if (len != 16) return -1;
    r.family = AF_INET6;
    memcpy(r.address, data, 16);
  }
  ctx->count++;
  return 0;
}

constexpr int answer_size = 4800;

// Asks for A (1) and AAAA (28) records as the family requires, both at once. Returns a count, a
// negative code, or 0 for a name that doesn't exist, which lets the caller try another one.
int dns_lookup(address_record* recs, char* canon, const char* name, int family, const resolv_conf* conf) {
  unsigned char qbuf[2][280];
  int ql[2];
  int qtypes[2];
  int nq = 0;
  if (family != AF_INET6) qtypes[nq++] = 1;
  if (family != AF_INET) qtypes[nq++] = 28;
  for (int i = 0; i < nq; i++) {
    ql[i] = res_mkquery(0, name, 1, qtypes[i], nullptr, 0, nullptr, qbuf[i], sizeof qbuf[i]);
    if (ql[i] < 0) return 0;
    qbuf[i][3] = 0;
  }
  // The first two bytes are the query id. They must differ between the two queries so that each
  // reply can be matched to its own.
  if (nq == 2 && qbuf[1][0] == qbuf[0][0]) qbuf[1][0]++;

  unsigned char* abuf = static_cast<unsigned char*>(malloc(2 * answer_size));
  if (!abuf) return EAI_MEMORY;
  const unsigned char* qs[2] = {qbuf[0], qbuf[1]};
  unsigned char* as[2] = {abuf, abuf + answer_size};
  int al[2] = {0, 0};
  if (multi_query_send(nq, qs, ql, as, al, answer_size, conf) < 0) {
    free(abuf);
    return EAI_SYSTEM;
  }
  int result = 0;
  for (int i = 0; i < nq; i++) {
    // The response code is in the fourth header byte, so a shorter reply can't be judged and is
    // treated as a temporary failure.
    if (al[i] < 4) {
      result = EAI_AGAIN;
      break;
    }
    int rcode = as[i][3] & 15;
    if (rcode == 2) {
      result = EAI_AGAIN;
      break;
    }
    // Response code 3 says the name itself doesn't exist, so it settles the matter for both record
    // types.
    if (rcode == 3) {
      free(abuf);
      return 0;
    }
    if (rcode) {
      result = EAI_FAIL;
      break;
    }
  }
  if (result) {
    free(abuf);
    return result;
  }
  dns_context ctx = {recs, 0, canon, 0};
  // Goes backwards so that AAAA records come before A records in the array.
  for (int i = nq - 1; i >= 0; i--) {
    ctx.type = qtypes[i];
    // The reported length is capped at the slot size, so the walk stays within this answer's half
    // of the block.
    dns_answer_walk(as[i], al[i] < answer_size ? al[i] : answer_size, dns_record, &ctx);
  }
  free(abuf);
  return ctx.count ? ctx.count : EAI_NODATA;
}

// The destination-address policy.
struct policy_entry {
  unsigned char address[16];
  unsigned char length;
  unsigned char mask;
  unsigned char precedence;
  unsigned char label;
};

// The first match wins, so the catch-all entry with mask 0 has to stay last; policy_of also names
// it by its index 5.
constexpr policy_entry policy_table[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 15, 0xff, 50, 0},
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff}, 11, 0xff, 35, 4},
    {{0x20, 0x02}, 1, 0xff, 30, 2},
    {{0x20, 0x01}, 3, 0xff, 5, 5},
    {{0xfc}, 0, 0xfe, 3, 13},
    {{}, 0, 0, 40, 1},
};

const policy_entry& policy_of(const unsigned char* a) {
  for (const policy_entry& e : policy_table) {
    if (!memcmp(a, e.address, e.length) && (a[e.length] & e.mask) == e.address[e.length]) return e;
  }
  return policy_table[5];
}

// Returns the scope on the IPv6 multicast scale: 2 link-local, which here includes loopback, 5
// site-local, 14 global. IPv4 addresses in mapped form come out as 14.
int scope_of(const unsigned char* a) {
  if (a[0] == 0xff) return a[1] & 15;
  if (a[0] == 0xfe && (a[1] & 0xc0) == 0x80) return 2;
  if (!memcmp(a, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1", 16)) return 2;
  if (a[0] == 0xfe && (a[1] & 0xc0) == 0xc0) return 5;
  return 14;
}

int prefix_match(const unsigned char* a, const unsigned char* b) {
  int i = 0;
  while (i < 128 && !((a[i >> 3] ^ b[i >> 3]) & (128 >> (i & 7)))) i++;
  return i;
}

void as_ipv6(unsigned char* out, const address_record& r) {
  if (r.family == AF_INET6) {
    memcpy(out, r.address, 16);
  } else {
    memset(out, 0, 10);
    out[10] = out[11] = 0xff;
    memcpy(out + 12, r.address, 4);
  }
}

// Orders larger keys first.
int compare_keys(const void* a, const void* b) {
  int ka = static_cast<const address_record*>(a)->sort_key;
  int kb = static_cast<const address_record*>(b)->sort_key;
  return ka < kb ? 1 : ka > kb ? -1 : 0;
}

// Packs the ranking rules into one integer, weightiest in the highest bits: reachable, same scope,
// same label, precedence, smaller scope, longer common prefix, original position. For ::1 in first
// place, reached from ::1, the key is 0x70000000 + (50 << 20) + (13 << 16) + (128 << 8) + 48 =
// 0x732d8030.
void sort_addresses(address_record* recs, int count) {
  int old = disable_cancellation();
  for (int i = 0; i < count; i++) {
    unsigned char da[16];
    as_ipv6(da, recs[i]);
    const policy_entry& dp = policy_of(da);
    int dscope = scope_of(da);
    int key = 0;
    union {
      struct sockaddr sa;
      struct sockaddr_in in;
      struct sockaddr_in6 in6;
    } dst, src;
    memset(&dst, 0, sizeof dst);
    socklen_t dl;
    if (recs[i].family == AF_INET6) {
      dst.in6.sin6_family = AF_INET6;
      dst.in6.sin6_port = htons(65535);
      memcpy(&dst.in6.sin6_addr, recs[i].address, 16);
      dst.in6.sin6_scope_id = static_cast<uint32_t>(recs[i].scope_id);
      dl = sizeof dst.in6;
    } else {
      dst.in.sin_family = AF_INET;
      dst.in.sin_port = htons(65535);
      memcpy(&dst.in.sin_addr, recs[i].address, 4);
      dl = sizeof dst.in;
    }
    int fd = socket(recs[i].family, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd >= 0) {
      // Connecting a UDP socket sends nothing; the kernel just picks a route and source address,
      // which getsockname then reads. Failure means no route, and the record keeps a lower key but
      // isn't removed.
      if (!connect(fd, &dst.sa, dl)) {
        key |= 0x40000000;
        socklen_t sl = dl;
        if (!getsockname(fd, &src.sa, &sl)) {
          unsigned char sa6[16];
          if (recs[i].family == AF_INET6) {
            memcpy(sa6, &src.in6.sin6_addr, 16);
          } else {
            memset(sa6, 0, 10);
            sa6[10] = sa6[11] = 0xff;
            memcpy(sa6 + 12, &src.in.sin_addr, 4);
          }
          if (scope_of(sa6) == dscope) key |= 0x20000000;
          if (policy_of(sa6).label == dp.label) key |= 0x10000000;
          key += prefix_match(sa6, da) << 8;
        }
      }
      close(fd);
    }
    key += dp.precedence << 20;
    key += (15 - dscope) << 16;
    // qsort needn't be stable, so the position is part of the key and earlier records win ties.
    key += 48 - i;
    recs[i].sort_key = key;
  }
  qsort(recs, static_cast<size_t>(count), sizeof *recs, compare_keys);
  restore_cancellation(old);
}

}  // namespace

int lookup_name(address_record* recs, char* canon, const char* name, int family, int flags) {
  int count = 0;
  *canon = 0;
  if (name) {
    size_t l = strnlen(name, 255);
    if (l - 1 >= 254) return EAI_NONAME;
    memcpy(canon, name, l + 1);
  }
  if (flags & AI_V4MAPPED) {
    // Mapping needs the IPv4 results too, so the search is widened to both families. The flag has
    // no effect with another family and is cleared.
    if (family == AF_INET6) family = AF_UNSPEC;
    else flags &= ~AI_V4MAPPED;
  }

  if (!name) {
    memset(recs, 0, 2 * sizeof *recs);
    bool passive = flags & AI_PASSIVE;
    if (family != AF_INET6) {
      recs[count].family = AF_INET;
      if (!passive) recs[count].address[0] = 127, recs[count].address[3] = 1;
      count++;
    }
    if (family != AF_INET) {
      recs[count].family = AF_INET6;
      if (!passive) recs[count].address[15] = 1;
      count++;
    }
  } else {
    count = lookup_ipliteral(recs, name, family);
    if (!count) {
      if (flags & AI_NUMERICHOST) return EAI_NONAME;
      count = hosts_lookup(recs, canon, name, family);
    }
    if (!count) {
      resolv_conf conf;
      char search[256];
      if (read_resolv_conf(&conf, search, sizeof search) < 0) return EAI_SYSTEM;
      size_t l = strlen(name);
      unsigned dots = 0;
      for (size_t i = 0; i < l; i++) dots += name[i] == '.';
      // Names with fewer dots than ndots go through the search domains first; a trailing dot marks
      // a name as complete and turns that off.
      bool use_search = dots < conf.ndots && name[l - 1] != '.';
      char bare[256];
      memcpy(bare, name, l + 1);
      if (bare[l - 1] == '.') {
        l--;
        // Refuses "." and names ending in two dots. The test of l comes first so that bare[-1] is
        // not read.
        if (!l || bare[l - 1] == '.') return EAI_NONAME;
        bare[l] = 0;
      }
      if (use_search) {
        char* p = search;
        for (;;) {
          while (is_space(*p)) p++;
          if (!*p) break;
          char* e = p;
          while (*e && !is_space(*e)) e++;
          size_t dl = static_cast<size_t>(e - p);
          // Domains that would make the joined name too long are passed over, which also keeps it
          // within joined and canon.
          if (l + 1 + dl < 255) {
            char joined[256];
            memcpy(joined, bare, l);
            joined[l] = '.';
            memcpy(joined + l + 1, p, dl);
            joined[l + 1 + dl] = 0;
            strcpy(canon, joined);
            int r = dns_lookup(recs, canon, joined, family, &conf);
            // Errors stop the search as well as results do; only 0 moves on to the next domain. A
            // temporary failure therefore isn't hidden by a match in a later domain.
            if (r) {
              count = r;
              break;
            }
          }
          p = e;
        }
      }
      if (!count) {
        strcpy(canon, bare);
        count = dns_lookup(recs, canon, bare, family, &conf);
        if (!count) count = EAI_NONAME;
      }
    }
    if (count < 0) return count;
  }

  if (flags & AI_V4MAPPED) {
    bool any6 = false;
    for (int i = 0; i < count; i++) any6 |= recs[i].family == AF_INET6;
    // Without AI_ALL, mapped IPv4 addresses are a fallback only, so they are dropped as soon as
    // one IPv6 address exists.
    if (!(flags & AI_ALL) && any6) {
      int k = 0;
      for (int i = 0; i < count; i++)
        if (recs[i].family == AF_INET6) recs[k++] = recs[i];
      count = k;
    }
    for (int i = 0; i < count; i++) {
      if (recs[i].family != AF_INET) continue;
      unsigned char a[16];
      // Goes through a separate buffer because as_ipv6 clears its output before it copies the IPv4
      // bytes, and would erase them in place.
      as_ipv6(a, recs[i]);
      memcpy(recs[i].address, a, 16);
      recs[i].family = AF_INET6;
    }
    family = AF_INET6;
  }

  if (count >= 2 && family != AF_INET) {
    bool all4 = true;
    for (int i = 0; i < count; i++) all4 &= recs[i].family == AF_INET;
    // Lists of IPv4 addresses alone keep the order they were found in and cost no probing sockets.
    if (!all4) sort_addresses(recs, count);
  }
  return count;
}

}  // namespace tarn
