/*
 * Declares a linked list of interface addresses, built by getifaddrs and released as a whole by
 * freeifaddrs.
 */
#ifndef _IFADDRS_H
#define _IFADDRS_H

#include <features.h>
#include <bits/sockaddr.h>

struct ifaddrs {
  struct ifaddrs *ifa_next;
  char *ifa_name;
  unsigned ifa_flags;
  struct sockaddr *ifa_addr;
  struct sockaddr *ifa_netmask;
  union {
    struct sockaddr *ifu_broadaddr;
    struct sockaddr *ifu_dstaddr;
  } ifa_ifu;
  void *ifa_data;
};
/* Shares storage with ifa_dstaddr, so ifa_flags decides which name applies. */
#define ifa_broadaddr ifa_ifu.ifu_broadaddr
#define ifa_dstaddr ifa_ifu.ifu_dstaddr

__TARN_BEGIN_DECLS
int getifaddrs(struct ifaddrs **) __TARN_NOTHROW;
void freeifaddrs(struct ifaddrs *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
