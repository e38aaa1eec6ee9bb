// gethostid: the 32-bit host identifier kept in "/etc/hostid" (4 bytes in
// the machine's byte order), or 0 when there is none.
#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

extern "C" long gethostid() {
  int fd = open("/etc/hostid", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  int32_t id = 0;
  ssize_t n = read(fd, &id, sizeof id);
  close(fd);
  return n == static_cast<ssize_t>(sizeof id) ? static_cast<long>(id) : 0;
}
