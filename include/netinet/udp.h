/*
 * Lays out the eight-byte UDP header, in network byte order, and numbers UDP socket options.
 */
#ifndef _NETINET_UDP_H
#define _NETINET_UDP_H

#include <features.h>
#include <bits/stdint.h>

struct udphdr {
  uint16_t uh_sport;
  uint16_t uh_dport;
  uint16_t uh_ulen;
  uint16_t uh_sum;
};

#define UDP_CORK 1
#define UDP_ENCAP 100
#define UDP_SEGMENT 103
#define UDP_GRO 104

#endif
