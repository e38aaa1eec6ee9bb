// Reading the resolver configuration.
#include <errno.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "network/address.h"
#include "stdio/stream.h"

namespace tarn {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The value after `key` anywhere in `line` (first occurrence followed by
// a digit), capped at `max`; `value` is unchanged when there is none.
void read_option(const char* line, const char* key, unsigned max, unsigned* value, bool dot_ok) {
  const char* p = strstr(line, key);
  if (!p) return;
  p += strlen(key);
  if (static_cast<unsigned>(*p - '0') < 10u) {
    unsigned long v = strtoul(p, nullptr, 10);
    *value = v > max ? max : static_cast<unsigned>(v);
  } else if (dot_ok && *p == '.') {
    // A fractional timeout yields no number and changes nothing.
  }
}

}  // namespace

int read_resolv_conf(resolv_conf* conf, char* search, size_t search_size) {
  conf->ndots = 1;
  conf->attempts = 2;
  conf->timeout = 5;
  conf->nameserver_count = 0;
  if (search && search_size) *search = 0;

  FILE record;
  unsigned char buffer[256];
  cancellation_off hold;
  FILE* f = open_read_only_stream("/etc/resolv.conf", &record, buffer, sizeof buffer);
  if (!f) {
    int e = errno;
    if (e != ENOENT && e != EACCES && e != ENOTDIR) return -1;
  } else {
    char line[256];
    int saved = errno;
    while (fgets(line, sizeof line, f)) {
      size_t l = strlen(line);
      if (!l) continue;
      if (line[l - 1] != '\n' && !feof(f)) {
        // Too long: consume the rest and ignore the whole line.
        char rest[256];
        while (fgets(rest, sizeof rest, f)) {
          size_t k = strlen(rest);
          if (k && rest[k - 1] == '\n') break;
        }
        continue;
      }
      if (!strncmp(line, "options", 7) && is_space(line[7])) {
        read_option(line, "ndots:", 15, &conf->ndots, false);
        read_option(line, "attempts:", 10, &conf->attempts, false);
        read_option(line, "timeout:", 60, &conf->timeout, true);
        continue;
      }
      if (!strncmp(line, "nameserver", 10) && is_space(line[10])) {
        if (conf->nameserver_count >= 3) continue;
        char* p = line + 11;
        while (is_space(*p)) p++;
        char* e = p;
        while (*e && !is_space(*e)) e++;
        *e = 0;
        if (lookup_ipliteral(&conf->nameservers[conf->nameserver_count], p, AF_UNSPEC) > 0)
          conf->nameserver_count++;
        continue;
      }
      if (!search) continue;
      if ((!strncmp(line, "domain", 6) && is_space(line[6])) || (!strncmp(line, "search", 6) && is_space(line[6]))) {
        char* p = line + 7;
        while (is_space(*p)) p++;
        size_t k = strlen(p);
        if (k < search_size) memcpy(search, p, k + 1);
      }
    }
    errno = saved;
    fclose(f);
  }
  if (!conf->nameserver_count) {
    address_record& r = conf->nameservers[0];
    memset(&r, 0, sizeof r);
    r.family = AF_INET;
    r.address[0] = 127;
    r.address[3] = 1;
    conf->nameserver_count = 1;
  }
  // attempts:0 would leave no retry interval; one attempt is the least.
  if (!conf->attempts) conf->attempts = 1;
  return 0;
}

}  // namespace tarn
