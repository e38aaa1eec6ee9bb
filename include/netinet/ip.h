/*
 * Describes the IPv4 header in two matching layouts, struct iphdr and struct ip, with masks for
 * the fragment and type-of-service fields.
 */
#ifndef _NETINET_IP_H
#define _NETINET_IP_H

#include <features.h>
#include <bits/stdint.h>
#include <netinet/in.h>

struct iphdr {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  /* Bit-fields fill from the low end here, so the order flips to keep the version in the high half
     of the byte: 0x45 is version 4 and ihl 5, or 5 * 4 = 20 header bytes. */
  unsigned int ihl : 4;
  unsigned int version : 4;
#else
  unsigned int version : 4;
  unsigned int ihl : 4;
#endif
  uint8_t tos;
  uint16_t tot_len;
  uint16_t id;
  uint16_t frag_off;
  uint8_t ttl;
  uint8_t protocol;
  uint16_t check;
  uint32_t saddr;
  uint32_t daddr;
};

struct ip {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  unsigned int ip_hl : 4;
  unsigned int ip_v : 4;
#else
  unsigned int ip_v : 4;
  unsigned int ip_hl : 4;
#endif
  uint8_t ip_tos;
  uint16_t ip_len;
  uint16_t ip_id;
  uint16_t ip_off;
  uint8_t ip_ttl;
  uint8_t ip_p;
  uint16_t ip_sum;
  struct in_addr ip_src, ip_dst;
};

#define IPVERSION 4
#define IP_MAXPACKET 65535
/* Apply these masks after ntohs: 0x2001 has IP_MF set and offset 1, which stands for 8 bytes. */
#define IP_RF 0x8000
#define IP_DF 0x4000
#define IP_MF 0x2000
#define IP_OFFMASK 0x1fff
#define MAXTTL 255
#define IPDEFTTL 64

#define IPTOS_TOS_MASK 0x1e
#define IPTOS_LOWDELAY 0x10
#define IPTOS_THROUGHPUT 0x08
#define IPTOS_RELIABILITY 0x04
#define IPTOS_MINCOST 0x02
#define IPTOS_ECN_MASK 0x03
#define IPTOS_ECN_NOT_ECT 0x00
#define IPTOS_ECN_ECT1 0x01
#define IPTOS_ECN_ECT0 0x02
#define IPTOS_ECN_CE 0x03
#define IPTOS_DSCP_MASK 0xfc
#define IPTOS_CLASS_CS0 0x00
#define IPTOS_CLASS_CS6 0xc0
#define IPTOS_CLASS_CS7 0xe0

#endif
