/* getaddrinfo/getnameinfo on numeric hosts and ports, the services file,
 * the protocol table and the error codes.  Nothing here reaches DNS:
 * names are numeric, AI_NUMERICHOST or NI_NUMERICHOST is set, or the name
 * is localhost when /etc/hosts lists it. */
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>
#include "../check.h"

/* Calls getaddrinfo and getnameinfo with literals and flags for which the answer is fixed, then
   checks services, protocols, error texts and finally localhost. The small helpers read the result
   list: its length, an entry's address as text and its port. hints, res, buf and sin are reused
   from block to block, so hints is cleared or its fields are reset before a new group, and each
   successful result is freed before res is overwritten. */
static int count(struct addrinfo *ai) {
  int n = 0;
  for (; ai; ai = ai->ai_next) n++;
  return n;
}

/* Handles just the two internet families: whatever is not AF_INET is read as IPv6. The size 64 is
   fixed here, so buf must have at least that many bytes; the returned pointer is buf itself. */
static const char *text_of(struct addrinfo *ai, char *buf) {
  if (ai->ai_family == AF_INET)
    return inet_ntop(AF_INET, &((struct sockaddr_in *)ai->ai_addr)->sin_addr, buf, 64);
  return inet_ntop(AF_INET6, &((struct sockaddr_in6 *)ai->ai_addr)->sin6_addr, buf, 64);
}

/* Works for IPv6 entries too, because sin_port and sin6_port lie at the same offset on Linux. */
static int port_of(struct addrinfo *ai) { return ntohs(((struct sockaddr_in *)ai->ai_addr)->sin_port); }

/* Decides whether the localhost checks can run. It looks at no more than the first 8191 bytes, and
   the two strings may stand on different lines; an unreadable or empty file counts as no. */
static int hosts_has_localhost(void) {
  char buf[8192];
  int fd = open("/etc/hosts", O_RDONLY);
  if (fd < 0) return 0;
  long n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return 0;
  buf[n] = 0;
  return strstr(buf, "127.0.0.1") && strstr(buf, " localhost") ;
}

int main(void) {
  struct addrinfo hints, *res;
  char buf[64];

  /* Argument errors. */
  CHECK_INT(getaddrinfo(NULL, NULL, NULL, &res), EAI_NONAME);
  memset(&hints, 0, sizeof hints);
  hints.ai_flags = 0x40;
  CHECK_INT(getaddrinfo("1.2.3.4", NULL, &hints, &res), EAI_BADFLAGS);
  hints.ai_flags = 0;
  hints.ai_family = AF_UNIX;
  CHECK_INT(getaddrinfo("1.2.3.4", NULL, &hints, &res), EAI_FAMILY);
  hints.ai_family = AF_INET6;
  /* The literal is understood but belongs to the other family, which gives EAI_NODATA rather than
     a search for a host of that name. */
  CHECK_INT(getaddrinfo("1.2.3.4", NULL, &hints, &res), EAI_NODATA);
  hints.ai_family = AF_INET;
  CHECK_INT(getaddrinfo("::1", NULL, &hints, &res), EAI_NODATA);
  memset(&hints, 0, sizeof hints);
  hints.ai_flags = AI_NUMERICHOST;
  /* The flag ends the call before any lookup, so the name never reaches DNS. */
  CHECK_INT(getaddrinfo("no.such.name", NULL, &hints, &res), EAI_NONAME);
  hints.ai_flags = AI_NUMERICSERV;
  CHECK_INT(getaddrinfo("1.2.3.4", "http", &hints, &res), EAI_NONAME);
  hints.ai_flags = 0;
  CHECK_INT(getaddrinfo("1.2.3.4", "no-such-service-here", &hints, &res), EAI_SERVICE);
  /* One past the largest port, 65535. */
  CHECK_INT(getaddrinfo("1.2.3.4", "65536", &hints, &res), EAI_SERVICE);
  CHECK_INT(getaddrinfo("1.2.3.4", "", &hints, &res), EAI_SERVICE);
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_UDP;
  CHECK_INT(getaddrinfo("1.2.3.4", "80", &hints, &res), EAI_SERVICE);
  /* Raw sockets have no ports, so even a numeric service is refused. */
  hints.ai_socktype = SOCK_RAW;
  hints.ai_protocol = 0;
  CHECK_INT(getaddrinfo("1.2.3.4", "80", &hints, &res), EAI_SERVICE);
  /* An interface name as scope is accepted for link-local addresses, as with fe80::1%lo below, but
     not for this global one. */
  CHECK_INT(getaddrinfo("2001:db8::1%lo", NULL, NULL, &res), EAI_NONAME);
  /* The scope does not fit in 32 bits. */
  CHECK_INT(getaddrinfo("fe80::1%99999999999", NULL, NULL, &res), EAI_NONAME);

  /* Port 80 with socket type 0: TCP then UDP per address. */
  CHECK_INT(getaddrinfo("10.0.0.1", "80", NULL, &res), 0);
  CHECK_INT(count(res), 2);
  CHECK_INT(res->ai_socktype, SOCK_STREAM);
  CHECK_INT(res->ai_protocol, IPPROTO_TCP);
  CHECK_INT(res->ai_next->ai_socktype, SOCK_DGRAM);
  CHECK_INT(res->ai_addrlen, sizeof(struct sockaddr_in));
  CHECK_INT(port_of(res), 80);
  CHECK_STR(text_of(res, buf), "10.0.0.1");
  CHECK_STR(res->ai_canonname, "10.0.0.1");
  /* Freeing a tail first leaves the head usable. */
  freeaddrinfo(res->ai_next);
  CHECK_STR(text_of(res, buf), "10.0.0.1");
  freeaddrinfo(res);

  /* Classful and scoped literals, the services file. */
  memset(&hints, 0, sizeof hints);
  hints.ai_socktype = SOCK_STREAM;
  CHECK_INT(getaddrinfo("0x7f.1", "http", &hints, &res), 0);
  CHECK_INT(count(res), 1);
  CHECK_STR(text_of(res, buf), "127.0.0.1");
  CHECK_INT(port_of(res), 80);
  freeaddrinfo(res);
  CHECK_INT(getaddrinfo("fe80::1%lo", "domain", &hints, &res), 0);
  /* The loopback interface is expected to have index 1. */
  CHECK_INT(((struct sockaddr_in6 *)res->ai_addr)->sin6_scope_id, 1);
  CHECK_INT(res->ai_addrlen, sizeof(struct sockaddr_in6));
  CHECK_INT(port_of(res), 53);
  freeaddrinfo(res);
  CHECK_INT(getaddrinfo("fe80::1%7", NULL, &hints, &res), 0);
  /* A numeric scope is taken as the index itself. */
  CHECK_INT(((struct sockaddr_in6 *)res->ai_addr)->sin6_scope_id, 7);
  freeaddrinfo(res);

  /* No host: loopback, or the wildcard when passive; ::1 sorts first. */
  memset(&hints, 0, sizeof hints);
  hints.ai_socktype = SOCK_DGRAM;
  CHECK_INT(getaddrinfo(NULL, "5000", &hints, &res), 0);
  /* One socket type means one entry per address, so these two are the IPv6 and the IPv4 loopback. */
  CHECK_INT(count(res), 2);
  CHECK_STR(text_of(res, buf), "::1");
  CHECK_STR(text_of(res->ai_next, buf), "127.0.0.1");
  CHECK(res->ai_canonname == NULL);
  freeaddrinfo(res);
  hints.ai_flags = AI_PASSIVE;
  hints.ai_family = AF_INET;
  CHECK_INT(getaddrinfo(NULL, "5000", &hints, &res), 0);
  CHECK_INT(count(res), 1);
  CHECK_STR(text_of(res, buf), "0.0.0.0");
  freeaddrinfo(res);

  /* AI_ADDRCONFIG: loopback counts as configured. */
  memset(&hints, 0, sizeof hints);
  hints.ai_flags = AI_ADDRCONFIG;
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  int r = getaddrinfo("127.0.0.1", "1", &hints, &res);
  CHECK_INT(r, 0);
  /* The list exists only after success, so it is freed only then. */
  if (!r) freeaddrinfo(res);

  /* V4-mapped results. */
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET6;
  hints.ai_flags = AI_V4MAPPED;
  hints.ai_socktype = SOCK_STREAM;
  /* Without AI_V4MAPPED the same mix of IPv4 literal and AF_INET6 gave EAI_NODATA above. */
  CHECK_INT(getaddrinfo("192.0.2.7", NULL, &hints, &res), 0);
  CHECK_INT(res->ai_family, AF_INET6);
  CHECK_STR(text_of(res, buf), "::ffff:192.0.2.7");
  freeaddrinfo(res);

  /* getnameinfo, numeric. */
  struct sockaddr_in sin;
  memset(&sin, 0, sizeof sin);
  sin.sin_family = AF_INET;
  sin.sin_port = htons(53);
  inet_pton(AF_INET, "192.0.2.1", &sin.sin_addr);
  char host[64], serv[32];
  /* Only the host is forced to be numeric, so port 53 is still turned into its service name. */
  CHECK_INT(getnameinfo((struct sockaddr *)&sin, sizeof sin, host, sizeof host, serv, sizeof serv,
                        NI_NUMERICHOST), 0);
  CHECK_STR(host, "192.0.2.1");
  CHECK_STR(serv, "domain");
  CHECK_INT(getnameinfo((struct sockaddr *)&sin, sizeof sin, host, sizeof host, serv, sizeof serv,
                        NI_NUMERICHOST | NI_NUMERICSERV), 0);
  CHECK_STR(serv, "53");
  CHECK_INT(getnameinfo((struct sockaddr *)&sin, sizeof sin, host, 9, NULL, 0, NI_NUMERICHOST), EAI_OVERFLOW);
  /* An address one byte shorter than its family's structure is reported as a family error. */
  CHECK_INT(getnameinfo((struct sockaddr *)&sin, sizeof sin - 1, host, sizeof host, NULL, 0, NI_NUMERICHOST),
            EAI_FAMILY);
  struct sockaddr_in6 sin6;
  memset(&sin6, 0, sizeof sin6);
  sin6.sin6_family = AF_INET6;
  inet_pton(AF_INET6, "fe80::2", &sin6.sin6_addr);
  sin6.sin6_scope_id = 1;
  /* For a link-local address the scope is printed as the interface name; NI_NUMERICSCOPE below
     keeps the number. */
  CHECK_INT(getnameinfo((struct sockaddr *)&sin6, sizeof sin6, host, sizeof host, NULL, 0, NI_NUMERICHOST), 0);
  CHECK_STR(host, "fe80::2%lo");
  CHECK_INT(getnameinfo((struct sockaddr *)&sin6, sizeof sin6, host, sizeof host, NULL, 0,
                        NI_NUMERICHOST | NI_NUMERICSCOPE), 0);
  CHECK_STR(host, "fe80::2%1");

  /* Services. */
  struct servent *se = getservbyname("http", "tcp");
  CHECK(se != NULL);
  if (se) {
    CHECK_INT(ntohs(se->s_port), 80);
    CHECK_STR(se->s_proto, "tcp");
  }
  /* getservbyname takes names only; a port number in text form is not one. */
  CHECK(getservbyname("80", NULL) == NULL);
  CHECK(getservbyname("http", "sctp") == NULL);
  /* The port is passed in network byte order, hence htons. */
  se = getservbyport(htons(53), "udp");
  CHECK(se != NULL);
  if (se) CHECK_STR(se->s_name, "domain");

  /* Protocols. */
  struct protoent *p = getprotobyname("udp");
  CHECK(p && p->p_proto == 17);
  p = getprotobynumber(255);
  CHECK(p && !strcmp(p->p_name, "raw"));
  CHECK(getprotobynumber(7) == NULL);
  /* Rewinds the table, so that the count starts at its first entry whatever was read before. */
  setprotoent(1);
  int n = 0;
  while (getprotoent()) n++;
  /* Fixes the size of the protocol table, so adding or removing an entry means changing this
     number. */
  CHECK_INT(n, 36);

  /* Texts. */
  CHECK_STR(gai_strerror(EAI_NONAME), "Name does not resolve");
  CHECK_STR(gai_strerror(-9), "Unknown error");
  CHECK_STR(gai_strerror(5), "Unknown error");
  CHECK_STR(hstrerror(NO_DATA), "Address not available");

  /* herror writes "s: text" to stderr. */
  int pfd[2], saved = dup(2);
  CHECK_INT(pipe(pfd), 0);
  dup2(pfd[1], 2);
  h_errno = HOST_NOT_FOUND;
  herror("lookup");
  h_errno = TRY_AGAIN;
  /* Without a prefix the text stands alone, with no colon before it. */
  herror(NULL);
  dup2(saved, 2);
  close(saved);
  /* With fd 2 restored this was the last write end, so the read below meets end of file instead of
     blocking if nothing was written. */
  close(pfd[1]);
  char said[128];
  /* Both lines are already in the pipe, so one read fetches them together. */
  long got = read(pfd[0], said, sizeof said - 1);
  close(pfd[0]);
  said[got > 0 ? got : 0] = 0;
  CHECK_STR(said, "lookup: Host not found\nTry again\n");

  /* localhost through /etc/hosts (its lines are what the machine has). */
  if (hosts_has_localhost()) {
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    CHECK_INT(getaddrinfo("localhost", "7", &hints, &res), 0);
    CHECK_STR(text_of(res, buf), "127.0.0.1");
    CHECK_STR(res->ai_canonname, "localhost");
    freeaddrinfo(res);
    struct hostent *h = gethostbyname("localhost");
    CHECK(h != NULL);
    if (h) {
      CHECK_INT(h->h_addrtype, AF_INET);
      CHECK_INT(h->h_length, 4);
      CHECK(h->h_addr_list[0] && !memcmp(h->h_addr_list[0], "\x7f\0\0\1", 4));
      CHECK_STR(h->h_name, "localhost");
    }
    struct hostent he, *hr;
    char small[24], big[512];
    int herr = 0;
    /* 24 bytes cannot hold the name, the address and the pointer lists. The call reports ERANGE
       and clears hr, and the caller is to retry with more room. */
    CHECK_INT(gethostbyname_r("localhost", &he, small, sizeof small, &hr, &herr), ERANGE);
    CHECK(hr == NULL);
    CHECK_INT(gethostbyname_r("localhost", &he, big, sizeof big, &hr, &herr), 0);
    /* The entry's strings and lists lie in big, so big must live as long as he is used. */
    CHECK(hr == &he && !strcmp(he.h_name, "localhost") && he.h_aliases[1] == NULL);
    /* Without an IPv6 line for localhost the answer is NO_DATA, and no
     * DNS query is made. */
    CHECK_INT(gethostbyname2_r("localhost", AF_INET6, &he, big, sizeof big, &hr, &herr), 0);
    /* A missing address is not a failed call: the return value is 0, hr is NULL and the reason is
       in herr. */
    if (hr) CHECK_INT(he.h_length, 16);
    else CHECK_INT(herr, NO_DATA);
    /* sin still holds the family and port set earlier; only the address changes. NI_NAMEREQD turns
       a missing name into an error instead of falling back to the numeric text. */
    sin.sin_addr.s_addr = htonl(0x7f000001);
    CHECK_INT(getnameinfo((struct sockaddr *)&sin, sizeof sin, host, sizeof host, NULL, 0, NI_NAMEREQD), 0);
    CHECK_STR(host, "localhost");
  }
  return check_finish();
}
