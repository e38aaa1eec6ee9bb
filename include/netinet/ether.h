/*
 * Declares conversions between six-byte Ethernet addresses, their text form and host names.
 */
#ifndef _NETINET_ETHER_H
#define _NETINET_ETHER_H

#include <features.h>
#include <bits/stdint.h>

#ifndef __TARN_ETHER_ADDR_DEFINED
#define __TARN_ETHER_ADDR_DEFINED
struct ether_addr { uint8_t ether_addr_octet[6]; } __attribute__((__packed__));
#endif

__TARN_BEGIN_DECLS
char *ether_ntoa(const struct ether_addr *) __TARN_NOTHROW;
struct ether_addr *ether_aton(const char *) __TARN_NOTHROW;
/* The _r forms write into storage the caller passes, whereas ether_ntoa and ether_aton return
   static storage that a later call overwrites. */
char *ether_ntoa_r(const struct ether_addr *, char *) __TARN_NOTHROW;
struct ether_addr *ether_aton_r(const char *, struct ether_addr *) __TARN_NOTHROW;
int ether_line(const char *, struct ether_addr *, char *) __TARN_NOTHROW;
int ether_ntohost(char *, const struct ether_addr *) __TARN_NOTHROW;
int ether_hostton(const char *, struct ether_addr *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
