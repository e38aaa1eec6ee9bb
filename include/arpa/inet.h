/*
 * Declares conversions between IPv4 or IPv6 addresses and text, with the older class-based helpers
 * kept for BSD and GNU sources.
 */
#ifndef _ARPA_INET_H
#define _ARPA_INET_H

#include <features.h>
#include <netinet/in.h>

__TARN_BEGIN_DECLS
in_addr_t inet_addr(const char *) __TARN_NOTHROW;
in_addr_t inet_network(const char *) __TARN_NOTHROW;
/* The result is in a static buffer that a later call may overwrite. */
char *inet_ntoa(struct in_addr) __TARN_NOTHROW;
/* Returns 1 on success, 0 for malformed text and -1 for an unsupported family. */
int inet_pton(int, const char *__TARN_RESTRICT, void *__TARN_RESTRICT) __TARN_NOTHROW;
const char *inet_ntop(int, const void *__TARN_RESTRICT, char *__TARN_RESTRICT, socklen_t) __TARN_NOTHROW;
#if defined(_BSD_SOURCE) || defined(_GNU_SOURCE)
int inet_aton(const char *, struct in_addr *) __TARN_NOTHROW;
struct in_addr inet_makeaddr(in_addr_t, in_addr_t) __TARN_NOTHROW;
in_addr_t inet_lnaof(struct in_addr) __TARN_NOTHROW;
in_addr_t inet_netof(struct in_addr) __TARN_NOTHROW;
#endif
__TARN_END_DECLS

#endif
