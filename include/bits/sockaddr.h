/*
 * Defines the generic address header and a buffer type large enough for any family's address.
 */
#ifndef __TARN_BITS_SOCKADDR_H
#define __TARN_BITS_SOCKADDR_H
/* The generic socket address types, shared by the socket headers. */
#include <bits/types.h>

#ifndef __TARN_SOCKLEN_T_DEFINED
#define __TARN_SOCKLEN_T_DEFINED
typedef __tarn_socklen_t socklen_t;
#endif
#ifndef __TARN_SA_FAMILY_T_DEFINED
#define __TARN_SA_FAMILY_T_DEFINED
typedef __tarn_sa_family_t sa_family_t;
#endif

#ifndef __TARN_SOCKADDR_DEFINED
#define __TARN_SOCKADDR_DEFINED
struct sockaddr {
  sa_family_t sa_family;
  char sa_data[14];
};
struct sockaddr_storage {
  sa_family_t ss_family;
  /* Fills the structure to 128 bytes: with a two-byte family and eight-byte long, 2 + 118 + 8. */
  char __ss_padding[128 - sizeof(long) - sizeof(sa_family_t)];
  unsigned long __ss_align;
};
#endif
#endif
