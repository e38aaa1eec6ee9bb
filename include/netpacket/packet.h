/*
 * Defines the link-layer address and the membership request used with AF_PACKET sockets, plus
 * packet types and option numbers.
 */
#ifndef _NETPACKET_PACKET_H
#define _NETPACKET_PACKET_H

#include <features.h>

struct sockaddr_ll {
  unsigned short sll_family;
  /* Held in network byte order, so a protocol constant needs htons first. */
  unsigned short sll_protocol;
  int sll_ifindex;
  unsigned short sll_hatype;
  unsigned char sll_pkttype;
  unsigned char sll_halen;
  /* Only the first sll_halen bytes are meaningful, 6 for Ethernet. */
  unsigned char sll_addr[8];
};

struct packet_mreq {
  int mr_ifindex;
  unsigned short int mr_type;
  unsigned short int mr_alen;
  unsigned char mr_address[8];
};

#define PACKET_HOST      0
#define PACKET_BROADCAST 1
#define PACKET_MULTICAST 2
#define PACKET_OTHERHOST 3
#define PACKET_OUTGOING  4
#define PACKET_LOOPBACK  5

#define PACKET_ADD_MEMBERSHIP  1
#define PACKET_DROP_MEMBERSHIP 2
#define PACKET_RECV_OUTPUT     3
#define PACKET_RX_RING         5
#define PACKET_STATISTICS      6
#define PACKET_AUXDATA         8
#define PACKET_VERSION         10
#define PACKET_TX_RING         13
#define PACKET_FANOUT          18

/* Values for mr_type in a request to add or drop a membership. */
#define PACKET_MR_MULTICAST 0
#define PACKET_MR_PROMISC   1
#define PACKET_MR_ALLMULTI  2

#endif
