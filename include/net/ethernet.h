/*
 * Lays out the Ethernet frame header and names the frame sizes and EtherType values used with it.
 */
#ifndef _NET_ETHERNET_H
#define _NET_ETHERNET_H

#include <features.h>
#include <bits/stdint.h>

#define ETH_ALEN 6
#define ETH_HLEN 14
#define ETH_ZLEN 60
#define ETH_DATA_LEN 1500
#define ETH_FRAME_LEN 1514

#ifndef __TARN_ETHER_ADDR_DEFINED
#define __TARN_ETHER_ADDR_DEFINED
struct ether_addr { uint8_t ether_addr_octet[6]; } __attribute__((__packed__));
#endif

struct ether_header {
  uint8_t ether_dhost[ETH_ALEN];
  uint8_t ether_shost[ETH_ALEN];
  /* Held in network byte order, so compare it with htons(ETHERTYPE_IP), not with the bare
     constant. */
  uint16_t ether_type;
} __attribute__((__packed__));

#define ETHERTYPE_PUP      0x0200
#define ETHERTYPE_IP       0x0800
#define ETHERTYPE_ARP      0x0806
#define ETHERTYPE_REVARP   0x8035
#define ETHERTYPE_VLAN     0x8100
#define ETHERTYPE_IPV6     0x86dd
#define ETHERTYPE_LOOPBACK 0x9000

#define ETHER_ADDR_LEN ETH_ALEN
#define ETHER_TYPE_LEN 2
#define ETHER_CRC_LEN 4
#define ETHER_HDR_LEN ETH_HLEN
/* ETH_ZLEN and ETH_FRAME_LEN leave out the checksum, hence 60 + 4 = 64 and 1514 + 4 = 1518 bytes. */
#define ETHER_MIN_LEN (ETH_ZLEN + ETHER_CRC_LEN)
#define ETHER_MAX_LEN (ETH_FRAME_LEN + ETHER_CRC_LEN)

#endif
