/* Interface names and indices, and the address list, on the loopback
 * interface every machine has. */
#include <errno.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>
#include "../check.h"

/* Maps "lo" to its index and back, then looks for it in the two lists the library allocates,
   if_nameindex and getifaddrs. Each list is handed back to its own free function after the walk. */
int main(void) {
  unsigned lo = if_nametoindex("lo");
  CHECK(lo > 0);
  char name[IF_NAMESIZE];
  CHECK(if_indextoname(lo, name) == name);
  CHECK_STR(name, "lo");
  CHECK_INT(if_nametoindex("no-such-if0"), 0);
  errno = 0;
  CHECK(if_indextoname(0x7fffffff, name) == NULL);
  CHECK_INT(errno, ENXIO);

  struct if_nameindex *ni = if_nameindex();
  CHECK(ni != NULL);
  int found = 0;
  /* The array has no length; an entry with index 0 ends it. */
  for (struct if_nameindex *p = ni; p && p->if_index; p++) {
    if (p->if_index == lo && !strcmp(p->if_name, "lo")) found++;
  }
  CHECK_INT(found, 1);
  if_freenameindex(ni);

  struct ifaddrs *list;
  CHECK_INT(getifaddrs(&list), 0);
  int link = 0, v4 = 0;
  for (struct ifaddrs *p = list; p; p = p->ifa_next) {
    CHECK(p->ifa_name != NULL);
    /* An interface appears once for each of its addresses, so lo can come up several times. */
    if (!p->ifa_name || strcmp(p->ifa_name, "lo")) continue;
    CHECK(p->ifa_flags & IFF_LOOPBACK);
    /* An entry may carry no address at all. */
    if (!p->ifa_addr) continue;
    if (p->ifa_addr->sa_family == AF_PACKET) link++;
    if (p->ifa_addr->sa_family == AF_INET) {
      struct sockaddr_in *a = (struct sockaddr_in *)p->ifa_addr;
      struct sockaddr_in *m = (struct sockaddr_in *)p->ifa_netmask;
      if (a->sin_addr.s_addr == htonl(INADDR_LOOPBACK)) {
        v4++;
        CHECK(m != NULL && m->sin_addr.s_addr == htonl(0xff000000));
      }
    }
  }
  CHECK_INT(link, 1);
  CHECK_INT(v4, 1);
  freeifaddrs(list);
  return check_finish();
}
