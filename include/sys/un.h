/*
 * Defines the address of a local socket.
 */
#ifndef _SYS_UN_H
#define _SYS_UN_H

#include <features.h>
#include <bits/sockaddr.h>

struct sockaddr_un {
  sa_family_t sun_family;
  char sun_path[108];
};

#if defined(_GNU_SOURCE) || defined(_BSD_SOURCE)
/* Counts the 2-byte family and the path without its terminator: "/tmp/s" gives 8. */
#define SUN_LEN(s) (2 + __builtin_strlen((s)->sun_path))
#endif

#endif
