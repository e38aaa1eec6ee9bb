// Records and helpers shared by the resolver and the host lookups.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace tarn {

struct address_record {
  int family;
  int scope_id;
  unsigned char address[16];
  int sort_key;
};

struct resolv_conf {
  address_record nameservers[3];
  unsigned nameserver_count;
  unsigned attempts;
  unsigned ndots;
  unsigned timeout;
};

constexpr int max_addresses = 48;

// Text helpers (inet.cc): each writes the digits at p and returns the end.
char* put_decimal(char* p, unsigned v);
char* put_hex(char* p, unsigned v);
char* format_ipv4(char* p, const unsigned char* a);  // NUL-terminated

// resolv.cc
int read_resolv_conf(resolv_conf* conf, char* search, size_t search_size);
int multi_query_send(int n, const unsigned char* const* queries, const int* query_lengths,
                     unsigned char* const* answers, int* answer_lengths, int answer_size,
                     const resolv_conf* conf);
using dns_record_callback = int (*)(void* ctx, int type, const unsigned char* data, int length,
                                    const unsigned char* msg, int msg_length);
int dns_answer_walk(const unsigned char* msg, int len, dns_record_callback callback, void* ctx);

// lookup_name.cc
int lookup_ipliteral(address_record* rec, const char* text, int family);
int lookup_name(address_record* recs, char* canon, const char* name, int family, int flags);
bool valid_hostname(const char* name);

struct service_record {
  uint16_t port;
  unsigned char proto;
  unsigned char socktype;
};
int lookup_serv(service_record* svcs, const char* name, int proto, int socktype, int flags);

// Reads one line of a configuration file into `line` (at most size - 1
// bytes); the rest of an overlong line is read and dropped, so that it is
// never taken for a line of its own.  False at the end of the file.
bool read_line(void* stream, char* line, int size);

// Cancellation state switching without the public header's types.
int disable_cancellation();
void restore_cancellation(int old);

// Cancellation held off for a scope: a configuration file read with the
// library's own stream record must be closed, whatever its reads wait on.
struct cancellation_off {
  int old;
  cancellation_off() : old(disable_cancellation()) {}
  ~cancellation_off() { restore_cancellation(old); }
  cancellation_off(const cancellation_off&) = delete;
  cancellation_off& operator=(const cancellation_off&) = delete;
};

}  // namespace tarn
