/*
 * Declares the DNS resolver: its limits, its state record, its option bits and the functions that
 * build, send and decode queries. res_mkquery and res_send are the separate steps, res_query
 * combines them, and res_search also tries names from the search list. Settings are reached
 * through _res, and the dn_ functions convert names between text and the compressed form in a
 * message.
 */
#ifndef _RESOLV_H
#define _RESOLV_H

#include <features.h>
#include <bits/stdint.h>
#include <netinet/in.h>
#include <arpa/nameser.h>

/* Sizes the server arrays in the state record, so changing it changes that record's layout. */
#define MAXNS 3
#define MAXDFLSRCH 3
#define MAXDNSRCH 6
#define LOCALDOMAINPARTS 2
#define RES_TIMEOUT 5
#define MAXRESOLVSORT 10
#define RES_MAXNDOTS 15
#define RES_MAXRETRANS 30
#define RES_MAXRETRY 5
#define RES_DFLRETRY 2
#define RES_MAXTIME 65535

typedef struct __res_state {
  int retrans;
  int retry;
  unsigned long options;
  int nscount;
  struct sockaddr_in nsaddr_list[MAXNS];
  unsigned short id;
  /* The extra slot leaves room for a null pointer after MAXDNSRCH entries. */
  char *dnsrch[MAXDNSRCH + 1];
  char defdname[256];
  unsigned long pfcode;
  /* These four fields fill exactly 32 bits: 4 + 4 + 1 + 23. Four bits hold at most 15, which is
     RES_MAXNDOTS and is enough for MAXRESOLVSORT. */
  unsigned ndots : 4;
  unsigned nsort : 4;
  unsigned ipv6_unavail : 1;
  unsigned unused : 23;
  struct {
    struct in_addr addr;
    uint32_t mask;
  } sort_list[MAXRESOLVSORT];
  void *qhook;
  void *rhook;
  int res_h_errno;
  int _vcsock;
  unsigned _flags;
  /* With 8-byte pointers _ext takes 56 bytes, more than pad, so it sets the size of the union. */
  union {
    char pad[52];
    struct {
      uint16_t nscount;
      uint16_t nsmap[MAXNS];
      int nssocks[MAXNS];
      uint16_t nscount6;
      uint16_t nsinit;
      struct sockaddr_in6 *nsaddrs[MAXNS];
      unsigned int _initstamp[2];
    } _ext;
  } _u;
} *res_state;

/* Older name for the first server entry. */
#define nsaddr nsaddr_list[0]

#define RES_INIT       0x00000001
#define RES_DEBUG      0x00000002
#define RES_AAONLY     0x00000004
#define RES_USEVC      0x00000008
#define RES_PRIMARY    0x00000010
#define RES_IGNTC      0x00000020
#define RES_RECURSE    0x00000040
#define RES_DEFNAMES   0x00000080
#define RES_STAYOPEN   0x00000100
#define RES_DNSRCH     0x00000200
#define RES_INSECURE1  0x00000400
#define RES_INSECURE2  0x00000800
#define RES_NOALIASES  0x00001000
#define RES_USE_INET6  0x00002000
#define RES_ROTATE     0x00004000
#define RES_NOCHECKNAME 0x00008000
#define RES_KEEPTSIG   0x00010000
#define RES_BLAST      0x00020000
#define RES_USEBSTRING 0x00040000
#define RES_NOIP6DOTINT 0x00080000
#define RES_USE_EDNS0  0x00100000
#define RES_SNGLKUP    0x00200000
#define RES_SNGLKUPREOP 0x00400000
#define RES_USE_DNSSEC 0x00800000
#define RES_NOTLDQUERY 0x01000000
/* Adds up to 0x2C0: 0x40 + 0x80 + 0x200. */
#define RES_DEFAULT (RES_RECURSE | RES_DEFNAMES | RES_DNSRCH)

__TARN_BEGIN_DECLS
struct __res_state *__res_state(void) __TARN_NOTHROW;
/* Expands to a call on each use, so its fields can be read and assigned as if _res were a
   variable. */
#define _res (*__res_state())

int res_init(void) __TARN_NOTHROW;
int res_query(const char *, int, int, unsigned char *, int);
int res_querydomain(const char *, const char *, int, int, unsigned char *, int);
int res_search(const char *, int, int, unsigned char *, int);
int res_mkquery(int, const char *, int, int, const unsigned char *, int, const unsigned char *,
                unsigned char *, int) __TARN_NOTHROW;
int res_send(const unsigned char *, int, unsigned char *, int);
/* Returns the compressed length or -1. The two pointer arrays record earlier names so that later
   ones can refer back to them. */
int dn_comp(const char *, unsigned char *, int, unsigned char **, unsigned char **) __TARN_NOTHROW;
/* Needs the start and end of the whole message, because a compressed name may point back to an
   earlier part of it. */
int dn_expand(const unsigned char *, const unsigned char *, const unsigned char *, char *, int) __TARN_NOTHROW;
int dn_skipname(const unsigned char *, const unsigned char *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
