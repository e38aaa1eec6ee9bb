/*
 * Declares name and address lookup for hosts, networks, services and protocols. The getaddrinfo
 * family returns a linked list and reports EAI_ codes directly, while the older gethost calls
 * return a hostent pointer and leave their error in h_errno. The set, get and end functions walk a
 * database entry by entry, and the _r variants work in storage supplied by the caller.
 */
#ifndef _NETDB_H
#define _NETDB_H

#include <features.h>
#include <bits/types.h>
#include <netinet/in.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
/* The guard macro lets several headers supply this type without defining it twice. */
typedef __SIZE_TYPE__ size_t;
#endif

/* Serves both as the hints passed to getaddrinfo and as a node of its result. A null ai_next ends
   the list, which is released as a whole by freeaddrinfo. */
struct addrinfo {
  int ai_flags;
  int ai_family;
  int ai_socktype;
  int ai_protocol;
  socklen_t ai_addrlen;
  struct sockaddr *ai_addr;
  char *ai_canonname;
  struct addrinfo *ai_next;
};

struct hostent {
  char *h_name;
  char **h_aliases;
  int h_addrtype;
  int h_length;
  /* A null-terminated array of binary addresses, each h_length bytes long, not text. */
  char **h_addr_list;
};
/* Keeps the older single-address name working by selecting the first list entry. */
#define h_addr h_addr_list[0]

struct netent {
  char *n_name;
  char **n_aliases;
  int n_addrtype;
  uint32_t n_net;
};

struct servent {
  char *s_name;
  char **s_aliases;
  /* In network byte order although stored in an int: port 80 reads as 20480 (0x5000) on a
     little-endian machine, so use ntohs. */
  int s_port;
  char *s_proto;
};

struct protoent {
  char *p_name;
  char **p_aliases;
  int p_proto;
};

#define AI_PASSIVE     0x01
#define AI_CANONNAME   0x02
#define AI_NUMERICHOST 0x04
#define AI_V4MAPPED    0x08
#define AI_ALL         0x10
#define AI_ADDRCONFIG  0x20
#define AI_NUMERICSERV 0x400

#define NI_NUMERICHOST  0x01
#define NI_NUMERICSERV  0x02
#define NI_NOFQDN       0x04
#define NI_NAMEREQD     0x08
#define NI_DGRAM        0x10
#define NI_NUMERICSCOPE 0x100
#if defined(_GNU_SOURCE) || defined(_BSD_SOURCE)
#define NI_MAXHOST 255
#define NI_MAXSERV 32
#endif

/* These are negative and separate from the positive h_errno codes below, so each set needs its own
   text function: gai_strerror here, hstrerror there. */
#define EAI_BADFLAGS -1
#define EAI_NONAME   -2
#define EAI_AGAIN    -3
#define EAI_FAIL     -4
#define EAI_NODATA   -5
#define EAI_FAMILY   -6
#define EAI_SOCKTYPE -7
#define EAI_SERVICE  -8
#define EAI_MEMORY   -10
/* The cause is in errno rather than in this code. */
#define EAI_SYSTEM   -11
#define EAI_OVERFLOW -12

#define HOST_NOT_FOUND 1
#define TRY_AGAIN      2
#define NO_RECOVERY    3
#define NO_DATA        4
#define NO_ADDRESS     NO_DATA

/* Also defined in netinet/in.h, which is included above; the two definitions must stay identical
   or the preprocessor reports a redefinition. */
#define IPPORT_RESERVED 1024

__TARN_BEGIN_DECLS
int getaddrinfo(const char *__TARN_RESTRICT, const char *__TARN_RESTRICT, const struct addrinfo *__TARN_RESTRICT,
                struct addrinfo **__TARN_RESTRICT);
void freeaddrinfo(struct addrinfo *) __TARN_NOTHROW;
const char *gai_strerror(int) __TARN_NOTHROW;
int getnameinfo(const struct sockaddr *__TARN_RESTRICT, socklen_t, char *__TARN_RESTRICT, socklen_t,
                char *__TARN_RESTRICT, socklen_t, int);

void sethostent(int);
void endhostent(void);
struct hostent *gethostent(void);
void setnetent(int);
void endnetent(void);
struct netent *getnetent(void);
struct netent *getnetbyaddr(uint32_t, int);
struct netent *getnetbyname(const char *);
void setservent(int);
void endservent(void);
struct servent *getservent(void);
struct servent *getservbyname(const char *, const char *);
/* The port is given in network byte order, as in s_port. */
struct servent *getservbyport(int, const char *);
void setprotoent(int);
void endprotoent(void);
struct protoent *getprotoent(void);
struct protoent *getprotobyname(const char *);
struct protoent *getprotobynumber(int);

struct hostent *gethostbyname(const char *);
struct hostent *gethostbyaddr(const void *, socklen_t, int);

int *__h_errno_location(void) __TARN_NOTHROW;
/* Expands to a dereferenced call, so h_errno can be read and assigned like a variable. */
#define h_errno (*__h_errno_location())

#if defined(_GNU_SOURCE) || defined(_BSD_SOURCE)
const char *hstrerror(int) __TARN_NOTHROW;
void herror(const char *);
struct hostent *gethostbyname2(const char *, int);
/* The strings and arrays of the result live in the caller's buffer, which must outlast the
   hostent. The last two arguments receive the result pointer and the h_errno code. */
int gethostbyname_r(const char *, struct hostent *, char *, size_t, struct hostent **, int *);
int gethostbyname2_r(const char *, int, struct hostent *, char *, size_t, struct hostent **, int *);
int gethostbyaddr_r(const void *, socklen_t, int, struct hostent *, char *, size_t, struct hostent **, int *);
int getservbyport_r(int, const char *, struct servent *, char *, size_t, struct servent **);
int getservbyname_r(const char *, const char *, struct servent *, char *, size_t, struct servent **);
#endif
__TARN_END_DECLS

#endif
