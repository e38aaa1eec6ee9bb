/*
 * Defines the IPv4 and IPv6 address types, socket addresses, protocol numbers and socket options,
 * with macros that classify addresses. Byte order is the main thing to watch: socket address
 * fields hold network order, whereas the INADDR_ constants and IN_CLASS tests work on host-order
 * values, with htonl and its companions converting between them. The IPv6 tests take a pointer and
 * inspect the bytes as stored, so they need no conversion.
 */
#ifndef _NETINET_IN_H
#define _NETINET_IN_H

#include <features.h>
#include <bits/types.h>
#include <bits/stdint.h>
#include <sys/socket.h>

typedef uint16_t in_port_t;
typedef uint32_t in_addr_t;

/* Holds the address in network byte order; assign htonl(INADDR_LOOPBACK), not the bare constant. */
struct in_addr { in_addr_t s_addr; };

/* Three views of the same 16 bytes. The wider views show words as the machine loads them, so their
   numeric values depend on its byte order. */
struct in6_addr {
  union {
    uint8_t __s6_addr[16];
    uint16_t __s6_addr16[8];
    uint32_t __s6_addr32[4];
  } __in6_union;
};
#define s6_addr __in6_union.__s6_addr
#define s6_addr16 __in6_union.__s6_addr16
#define s6_addr32 __in6_union.__s6_addr32

struct sockaddr_in {
  sa_family_t sin_family;
  in_port_t sin_port;
  struct in_addr sin_addr;
  /* Padding that brings the structure to 16 bytes: 2 + 2 + 4 + 8. */
  uint8_t sin_zero[8];
};

struct sockaddr_in6 {
  sa_family_t sin6_family;
  in_port_t sin6_port;
  uint32_t sin6_flowinfo;
  struct in6_addr sin6_addr;
  /* Interface index that tells apart identical link-local addresses on different links. */
  uint32_t sin6_scope_id;
};

struct ipv6_mreq {
  struct in6_addr ipv6mr_multiaddr;
  unsigned ipv6mr_interface;
};

#if defined(_BSD_SOURCE) || defined(_GNU_SOURCE)
/* Picks the interface by its address; ip_mreqn can also pick it by index. */
struct ip_mreq {
  struct in_addr imr_multiaddr;
  struct in_addr imr_interface;
};
struct ip_mreqn {
  struct in_addr imr_multiaddr;
  struct in_addr imr_address;
  int imr_ifindex;
};
/* The order of these fields is part of the kernel interface for source-specific membership and
   must not change. */
struct ip_mreq_source {
  struct in_addr imr_multiaddr;
  struct in_addr imr_interface;
  struct in_addr imr_sourceaddr;
};
/* Travels as IP_PKTINFO control data, so its layout must match the kernel's. */
struct in_pktinfo {
  int ipi_ifindex;
  struct in_addr ipi_spec_dst;
  struct in_addr ipi_addr;
};
struct in6_pktinfo {
  struct in6_addr ipi6_addr;
  unsigned ipi6_ifindex;
};
#endif

#define IPPROTO_IP       0
/* Shares 0 with IPPROTO_IP, so the two cannot both be case labels in one switch. */
#define IPPROTO_HOPOPTS  0
#define IPPROTO_ICMP     1
#define IPPROTO_IGMP     2
#define IPPROTO_IPIP     4
#define IPPROTO_TCP      6
#define IPPROTO_EGP      8
#define IPPROTO_PUP      12
#define IPPROTO_UDP      17
#define IPPROTO_IDP      22
#define IPPROTO_TP       29
#define IPPROTO_DCCP     33
#define IPPROTO_IPV6     41
#define IPPROTO_ROUTING  43
#define IPPROTO_FRAGMENT 44
#define IPPROTO_RSVP     46
#define IPPROTO_GRE      47
#define IPPROTO_ESP      50
#define IPPROTO_AH       51
#define IPPROTO_ICMPV6   58
#define IPPROTO_NONE     59
#define IPPROTO_DSTOPTS  60
#define IPPROTO_MTP      92
#define IPPROTO_BEETPH   94
#define IPPROTO_ENCAP    98
#define IPPROTO_PIM      103
#define IPPROTO_COMP     108
#define IPPROTO_SCTP     132
#define IPPROTO_MH       135
#define IPPROTO_UDPLITE  136
#define IPPROTO_MPLS     137
#define IPPROTO_ETHERNET 143
#define IPPROTO_RAW      255
/* Above 255, so it cannot appear in the 8-bit protocol field of an IP header; it serves only to
   select a socket type. */
#define IPPROTO_MPTCP    262
/* One more than the largest number above, so it must rise if a larger protocol is added. */
#define IPPROTO_MAX      263

#define INADDR_ANY       ((in_addr_t)0x00000000)
#define INADDR_BROADCAST ((in_addr_t)0xffffffff)
/* Same value as INADDR_BROADCAST, so a function that returns it for bad input cannot be told apart
   from one that parsed 255.255.255.255. */
#define INADDR_NONE      ((in_addr_t)0xffffffff)
#define INADDR_LOOPBACK  ((in_addr_t)0x7f000001)
#define INADDR_UNSPEC_GROUP    ((in_addr_t)0xe0000000)
#define INADDR_ALLHOSTS_GROUP  ((in_addr_t)0xe0000001)
#define INADDR_ALLRTRS_GROUP   ((in_addr_t)0xe0000002)
#define INADDR_MAX_LOCAL_GROUP ((in_addr_t)0xe00000ff)

/* The three brace levels open the structure, its union and the byte array. */
#define IN6ADDR_ANY_INIT { { { 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 } } }
#define IN6ADDR_LOOPBACK_INIT { { { 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1 } } }

#define INET_ADDRSTRLEN  16
/* Room for the longest text form, 45 characters with an embedded IPv4 tail, plus the terminating
   null. */
#define INET6_ADDRSTRLEN 46

#define IPPORT_RESERVED 1024

#if defined(_BSD_SOURCE) || defined(_GNU_SOURCE)
#define IN_CLASSA(a) ((((in_addr_t)(a)) & 0x80000000) == 0)
#define IN_CLASSA_NET 0xff000000
#define IN_CLASSA_NSHIFT 24
/* The complement of the network mask: 0x00ffffff, the low 24 bits. */
#define IN_CLASSA_HOST (0xffffffff & ~IN_CLASSA_NET)
#define IN_CLASSA_MAX 128
#define IN_CLASSB(a) ((((in_addr_t)(a)) & 0xc0000000) == 0x80000000)
#define IN_CLASSB_NET 0xffff0000
#define IN_CLASSB_NSHIFT 16
#define IN_CLASSB_HOST (0xffffffff & ~IN_CLASSB_NET)
#define IN_CLASSB_MAX 65536
#define IN_CLASSC(a) ((((in_addr_t)(a)) & 0xe0000000) == 0xc0000000)
#define IN_CLASSC_NET 0xffffff00
#define IN_CLASSC_NSHIFT 8
#define IN_CLASSC_HOST (0xffffffff & ~IN_CLASSC_NET)
#define IN_CLASSD(a) ((((in_addr_t)(a)) & 0xf0000000) == 0xe0000000)
#define IN_MULTICAST(a) IN_CLASSD(a)
#define IN_EXPERIMENTAL(a) ((((in_addr_t)(a)) & 0xe0000000) == 0xe0000000)
#define IN_BADCLASS(a) ((((in_addr_t)(a)) & 0xf0000000) == 0xf0000000)
#define IN_LOOPBACKNET 127
#endif

/* Takes a pointer and evaluates it up to four times, so the argument must have no side effects.
   Comparing words with zero gives the same answer in either byte order. */
#define IN6_IS_ADDR_UNSPECIFIED(a) \
  (((const uint32_t *)(a))[0] == 0 && ((const uint32_t *)(a))[1] == 0 && \
   ((const uint32_t *)(a))[2] == 0 && ((const uint32_t *)(a))[3] == 0)
/* The last word is checked byte by byte because its value as a 32-bit number would differ between
   byte orders. */
#define IN6_IS_ADDR_LOOPBACK(a) \
  (((const uint32_t *)(a))[0] == 0 && ((const uint32_t *)(a))[1] == 0 && \
   ((const uint32_t *)(a))[2] == 0 && ((const uint8_t *)(a))[12] == 0 && \
   ((const uint8_t *)(a))[13] == 0 && ((const uint8_t *)(a))[14] == 0 && ((const uint8_t *)(a))[15] == 1)
#define IN6_IS_ADDR_MULTICAST(a) (((const uint8_t *)(a))[0] == 0xff)
/* Matches fe80::/10. The mask 0xc0 keeps the top two bits of the second byte, so fe80 through febf
   pass and fec0 does not. */
#define IN6_IS_ADDR_LINKLOCAL(a) \
  ((((const uint8_t *)(a))[0]) == 0xfe && (((const uint8_t *)(a))[1] & 0xc0) == 0x80)
#define IN6_IS_ADDR_SITELOCAL(a) \
  ((((const uint8_t *)(a))[0]) == 0xfe && (((const uint8_t *)(a))[1] & 0xc0) == 0xc0)
/* Matches ::ffff:a.b.c.d: ten zero bytes, then two of 0xff. The final four bytes are the IPv4
   address and are not examined. */
#define IN6_IS_ADDR_V4MAPPED(a) \
  (((const uint32_t *)(a))[0] == 0 && ((const uint32_t *)(a))[1] == 0 && \
   ((const uint8_t *)(a))[8] == 0 && ((const uint8_t *)(a))[9] == 0 && \
   ((const uint8_t *)(a))[10] == 0xff && ((const uint8_t *)(a))[11] == 0xff)
#define IN6_IS_ADDR_V4COMPAT(a) \
  (((const uint32_t *)(a))[0] == 0 && ((const uint32_t *)(a))[1] == 0 && \
   ((const uint32_t *)(a))[2] == 0 && ((const uint8_t *)(a))[15] > 1)
/* The low four bits of the second byte are the scope; the high four are flags and are ignored, so
   ff02:: and ff12:: are both link-local. */
#define IN6_IS_ADDR_MC_NODELOCAL(a) (IN6_IS_ADDR_MULTICAST(a) && ((((const uint8_t *)(a))[1] & 0xf) == 0x1))
#define IN6_IS_ADDR_MC_LINKLOCAL(a) (IN6_IS_ADDR_MULTICAST(a) && ((((const uint8_t *)(a))[1] & 0xf) == 0x2))
#define IN6_IS_ADDR_MC_SITELOCAL(a) (IN6_IS_ADDR_MULTICAST(a) && ((((const uint8_t *)(a))[1] & 0xf) == 0x5))
#define IN6_IS_ADDR_MC_ORGLOCAL(a) (IN6_IS_ADDR_MULTICAST(a) && ((((const uint8_t *)(a))[1] & 0xf) == 0x8))
#define IN6_IS_ADDR_MC_GLOBAL(a) (IN6_IS_ADDR_MULTICAST(a) && ((((const uint8_t *)(a))[1] & 0xf) == 0xe))
/* Compares all 128 bits but no scope, so equal link-local addresses may still belong to different
   links. */
#define IN6_ARE_ADDR_EQUAL(a, b) \
  (((const uint32_t *)(a))[0] == ((const uint32_t *)(b))[0] && \
   ((const uint32_t *)(a))[1] == ((const uint32_t *)(b))[1] && \
   ((const uint32_t *)(a))[2] == ((const uint32_t *)(b))[2] && \
   ((const uint32_t *)(a))[3] == ((const uint32_t *)(b))[3])

/* Option numbers for the IPPROTO_IP level. The IPV6_ set below reuses some of them, such as 2 and
   24, so the level must match the prefix. */
#define IP_TOS             1
#define IP_TTL             2
#define IP_HDRINCL         3
#define IP_OPTIONS         4
#define IP_RECVOPTS        6
#define IP_RETOPTS         7
#define IP_PKTINFO         8
#define IP_MTU_DISCOVER    10
#define IP_RECVERR         11
#define IP_RECVTTL         12
#define IP_RECVTOS         13
#define IP_MTU             14
#define IP_FREEBIND        15
#define IP_TRANSPARENT     19
#define IP_MULTICAST_IF    32
#define IP_MULTICAST_TTL   33
#define IP_MULTICAST_LOOP  34
#define IP_ADD_MEMBERSHIP  35
#define IP_DROP_MEMBERSHIP 36
#define IP_ADD_SOURCE_MEMBERSHIP  39
#define IP_DROP_SOURCE_MEMBERSHIP 40
#define IP_BIND_ADDRESS_NO_PORT 24
#define IP_RECVORIGDSTADDR 20

#define IPV6_ADDRFORM        1
#define IPV6_2292PKTINFO     2
#define IPV6_CHECKSUM        7
#define IPV6_NEXTHOP         9
#define IPV6_UNICAST_HOPS    16
#define IPV6_MULTICAST_IF    17
#define IPV6_MULTICAST_HOPS  18
#define IPV6_MULTICAST_LOOP  19
#define IPV6_JOIN_GROUP      20
#define IPV6_LEAVE_GROUP     21
/* Older names for the same two options. */
#define IPV6_ADD_MEMBERSHIP  IPV6_JOIN_GROUP
#define IPV6_DROP_MEMBERSHIP IPV6_LEAVE_GROUP
#define IPV6_ROUTER_ALERT    22
#define IPV6_MTU_DISCOVER    23
#define IPV6_MTU             24
#define IPV6_RECVERR         25
#define IPV6_V6ONLY          26
/* Turns on delivery of the data; IPV6_PKTINFO is the type of the control message that then carries
   it. The hop limit pair works the same way. */
#define IPV6_RECVPKTINFO     49
#define IPV6_PKTINFO         50
#define IPV6_RECVHOPLIMIT    51
#define IPV6_HOPLIMIT        52
#define IPV6_TCLASS          67

__TARN_BEGIN_DECLS
uint32_t htonl(uint32_t) __TARN_NOTHROW;
uint16_t htons(uint16_t) __TARN_NOTHROW;
uint32_t ntohl(uint32_t) __TARN_NOTHROW;
uint16_t ntohs(uint16_t) __TARN_NOTHROW;
/* Objects, not constant expressions; static initializers in C need the IN6ADDR_ macros instead. */
extern const struct in6_addr in6addr_any, in6addr_loopback;
__TARN_END_DECLS

#endif
