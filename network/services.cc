// Service names and ports from /etc/services.
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "network/address.h"
#include "stdio/stream.h"

namespace tarn {

namespace {
// Turns a service name or decimal port into at most two records of port, protocol and socket type.
// lookup_serv first lets the socket type fix the protocol, then answers null and numeric names
// directly, and goes through /etc/services with read_line just for the rest. It returns the number
// of records or an EAI_ code.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

// Drains the tail of an overlong line so that the next call starts on a fresh one. A last line
// without a newline still counts as read.
bool read_line(void* stream, char* line, int size) {
  FILE* f = static_cast<FILE*>(stream);
  if (!fgets(line, size, f)) return false;
  size_t l = strlen(line);
  if (l && line[l - 1] != '\n') {
    int c;
    while ((c = getc(f)) != EOF && c != '\n') {
    }
  }
  return true;
}

// `svcs` needs room for two records. Once the switch is passed, `proto` acts as a filter, and 0
// lets both TCP and UDP through.
int lookup_serv(service_record* svcs, const char* name, int proto, int socktype, int flags) {
  int count = 0;
  switch (socktype) {
    case SOCK_STREAM:
      if (proto && proto != IPPROTO_TCP) return EAI_SERVICE;
      if (!name) {
        svcs[0] = {0, IPPROTO_TCP, SOCK_STREAM};
        return 1;
      }
      proto = IPPROTO_TCP;
      break;
    case SOCK_DGRAM:
      if (proto && proto != IPPROTO_UDP) return EAI_SERVICE;
      if (!name) {
        svcs[0] = {0, IPPROTO_UDP, SOCK_DGRAM};
        return 1;
      }
      proto = IPPROTO_UDP;
      break;
    case 0:
      if (!name) {
        svcs[0] = {0, IPPROTO_TCP, SOCK_STREAM};
        svcs[1] = {0, IPPROTO_UDP, SOCK_DGRAM};
        return 2;
      }
      break;
    default:
      if (name) return EAI_SERVICE;
      svcs[0] = {0, static_cast<unsigned char>(proto), static_cast<unsigned char>(socktype)};
      return 1;
  }
  if (!*name) return EAI_SERVICE;
  if (!name[strspn(name, "0123456789")]) {
    unsigned long port = 0;
    // Stopping as soon as the value passes 65535 keeps a long digit string from overflowing:
    // "70000" ends at 70000 and is refused.
    for (const char* p = name; *p && port <= 65535; p++) port = port * 10 + static_cast<unsigned>(*p - '0');
    if (port > 65535) return EAI_SERVICE;
    if (proto != IPPROTO_UDP) svcs[count++] = {static_cast<uint16_t>(port), IPPROTO_TCP, SOCK_STREAM};
    if (proto != IPPROTO_TCP) svcs[count++] = {static_cast<uint16_t>(port), IPPROTO_UDP, SOCK_DGRAM};
    return count;
  }
  if (flags & AI_NUMERICSERV) return EAI_NONAME;

  FILE record;
  unsigned char buffer[1032];
  cancellation_off hold;
  FILE* f = open_read_only_stream("/etc/services", &record, buffer, sizeof buffer);
  if (!f) {
    int e = errno;
    if (e == ENOENT || e == EACCES || e == ENOTDIR) return EAI_SERVICE;
    return EAI_SYSTEM;
  }
  size_t nl = strlen(name);
  char line[128];
  // A line adds at most one record, so the bound of two holds.
  while (count < 2 && read_line(f, line, sizeof line)) {
    char* hash = strchr(line, '#');
    if (hash) {
      *hash++ = '\n';
      *hash = 0;
    }
    char* s = line;
    bool found = false;
    while ((s = strstr(s, name))) {
      // The match must be a whole word: "http" inside "https" is passed over, but a later alias
      // "http" on the same line is still found.
      if ((s == line || is_space(s[-1])) && (!s[nl] || is_space(s[nl]))) {
        found = true;
        break;
      }
      s++;
    }
    if (!found) continue;
    // The port after the first token.
    char* q = line;
    while (*q && !is_space(*q)) q++;
    while (is_space(*q)) q++;
    if (static_cast<unsigned>(*q - '0') >= 10u) continue;
    char* end;
    unsigned long v = strtoul(q, &end, 10);
    if (v > 65535 || end == q) continue;
    // For "domain 53/udp" v is 53 and `end` points at "/udp".
    if (!strncmp(end, "/udp", 4)) {
      if (proto != IPPROTO_TCP) svcs[count++] = {static_cast<uint16_t>(v), IPPROTO_UDP, SOCK_DGRAM};
    } else if (!strncmp(end, "/tcp", 4)) {
      if (proto != IPPROTO_UDP) svcs[count++] = {static_cast<uint16_t>(v), IPPROTO_TCP, SOCK_STREAM};
    }
  }
  fclose(f);
  return count ? count : EAI_SERVICE;
}

}  // namespace tarn
