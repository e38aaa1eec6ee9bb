// The client side of the name-service cache daemon: one request over its
// Unix stream socket, the fixed reply header, then the caller reads the
// variable part.  A daemon that closes the connection without answering is
// taken to use the other byte order, and the request is sent again swapped.
#include <errno.h>
#include <string.h>

#include "passwd/database.h"
#include "runtime/syscall.h"

namespace tarn {

namespace {

constexpr int family_unix = 1;
constexpr int socket_stream_type = 1;
constexpr int socket_close_on_exec = 02000000;
constexpr int send_no_signal = 0x4000;
constexpr char socket_path[] = "/var/run/nscd/socket";

struct unix_address {
  uint16_t family;
  char path[sizeof socket_path];
  char pad;
};
static_assert(sizeof(unix_address) == 24);

struct io_piece {
  const void* base;
  size_t len;
};

struct message_header {
  void* name;
  uint32_t name_len;
  io_piece* pieces;
  size_t piece_count;
  void* control;
  size_t control_len;
  int flags;
};

}  // namespace

cache_reply::~cache_reply() {
  if (fd >= 0) sys(SYS_close, fd);
}

bool cache_reply::read(void* dst, size_t len) {
  auto* p = static_cast<unsigned char*>(dst);
  while (len) {
    long r = sys(SYS_read, fd, p, len);
    if (r == -EINTR) continue;
    if (r < 0) {
      errno = static_cast<int>(-r);
      return false;
    }
    if (r == 0) {
      errno = 0;
      return false;
    }
    p += r;
    len -= static_cast<size_t>(r);
  }
  return true;
}

int cache_query(int32_t type, const char* key, int32_t* header, size_t words, cache_reply& reply) {
  int saved = errno;
  size_t key_len = strnlen(key, 256) + 1;
  int32_t request[3] = {cache_version, type, static_cast<int32_t>(key_len)};
  for (bool swapped = false;;) {
    memset(header, 0, words * sizeof *header);
    header[0] = cache_version;
    long fd = sys(SYS_socket, family_unix, socket_stream_type | socket_close_on_exec, 0);
    if (fd == -EAFNOSUPPORT) {
      errno = saved;
      return 0;
    }
    if (fd < 0) return static_cast<int>(-fd);
    if (reply.fd >= 0) sys(SYS_close, reply.fd);
    reply.fd = static_cast<int>(fd);
    if (key_len > 256) {
      errno = saved;
      return 0;
    }
    unix_address address{family_unix, {}, 0};
    memcpy(address.path, socket_path, sizeof socket_path);
    long r = sys(SYS_connect, fd, &address, sizeof address);
    if (r == -EACCES || r == -ECONNREFUSED || r == -ENOENT) {
      errno = saved;
      return 0;
    }
    if (r < 0) return static_cast<int>(-r);
    io_piece pieces[2] = {{request, sizeof request}, {key, key_len}};
    message_header m{nullptr, 0, pieces, 2, nullptr, 0, 0};
    size_t want = sizeof request + key_len;
    r = sys(SYS_sendmsg, fd, &m, send_no_signal);
    if (r < 0) return static_cast<int>(-r);
    if (static_cast<size_t>(r) != want) return EIO;
    errno = 0;
    if (!reply.read(header, words * sizeof *header)) {
      if (errno) return errno;
      if (swapped) return EIO;
      // No answer at all: try the other byte order once.
      for (int32_t& w : request) w = static_cast<int32_t>(byte_swap(static_cast<uint32_t>(w)));
      swapped = true;
      reply.swap = true;
      continue;
    }
    if (swapped)
      for (size_t i = 0; i < words; i++) header[i] = static_cast<int32_t>(byte_swap(static_cast<uint32_t>(header[i])));
    if (header[0] != cache_version) return EIO;
    errno = saved;
    return 0;
  }
}

}  // namespace tarn
