// Sending DNS queries to every nameserver at once, with TCP for truncated
// answers.
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include "network/address.h"
#include "runtime/syscall.h"

namespace tarn {

// Hands back the previous state, so nested use restores what the outer scope had set.
int disable_cancellation() {
  int old;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old);
  return old;
}

void restore_cancellation(int old) { pthread_setcancelstate(old, nullptr); }

namespace {

constexpr int max_queries = 8;

long monotonic_ms() {
  struct timespec ts;
  if (clock_gettime(CLOCK_MONOTONIC, &ts) && errno == ENOSYS) clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000;
}

union socket_address {
  struct sockaddr sa;
  struct sockaddr_in in;
  struct sockaddr_in6 in6;
};

// Doubles as the cancellation handler and the normal exit path. It runs to the entry with fd -2,
// so that end mark must be in place before the handler is pushed; slots with -1 are passed over.
void close_poll_set(void* p) {
  for (struct pollfd* pfd = static_cast<struct pollfd*>(p); pfd->fd != -2; pfd++)
    if (pfd->fd >= 0) close(pfd->fd);
}

bool same_address(const socket_address& a, const socket_address& b) {
  if (a.sa.sa_family != b.sa.sa_family) return false;
  if (a.sa.sa_family == AF_INET)
    return a.in.sin_port == b.in.sin_port && a.in.sin_addr.s_addr == b.in.sin_addr.s_addr;
  return a.in6.sin6_port == b.in6.sin6_port && !memcmp(&a.in6.sin6_addr, &b.in6.sin6_addr, 16) &&
         a.in6.sin6_scope_id == b.in6.sin6_scope_id;
}

// Both counters include the two-byte length that precedes a message on TCP, so a query of 30 bytes
// is fully sent at 32.
struct tcp_state {
  unsigned char length_prefix[2];   // of the query
  unsigned char answer_prefix[2];   // of the answer
  int sent;                         // bytes of the prefixed query written
  int received;                     // bytes of the prefixed answer read
};

}  // namespace

// Sends all n queries to all servers over one UDP socket and moves single queries to TCP when
// their answers are truncated. While it runs, al[i] is 0 for no answer, -1 for waiting on TCP, or
// the answer length. A return of 0 does not mean that answers came: the caller has to look at al.
// nameserver_count must not exceed 3, the size of the arrays.
int multi_query_send(int n, const unsigned char* const* q, const int* ql, unsigned char* const* a, int* al,
                     int asize, const resolv_conf* conf) {
  if (n < 1 || n > max_queries) return -1;
  int cancel_state = disable_cancellation();

  long timeout = conf->timeout * 1000L;
  unsigned attempts = conf->attempts ? conf->attempts : 1;
  // The total time is split evenly: 5 seconds and 2 attempts give a resend every 2500 ms. Zero
  // attempts count as one, which avoids dividing by zero.
  long retry_interval = timeout / attempts;
  unsigned nns = conf->nameserver_count;

  socket_address ns[3];
  socklen_t sl = sizeof(struct sockaddr_in);
  int family = AF_INET;
  for (unsigned i = 0; i < nns; i++) {
    memset(&ns[i], 0, sizeof ns[i]);
    const address_record& r = conf->nameservers[i];
    if (r.family == AF_INET6) {
      family = AF_INET6;
      ns[i].in6.sin6_family = AF_INET6;
      ns[i].in6.sin6_port = htons(53);
      memcpy(&ns[i].in6.sin6_addr, r.address, 16);
      ns[i].in6.sin6_scope_id = static_cast<uint32_t>(r.scope_id);
    } else {
      ns[i].in.sin_family = AF_INET;
      ns[i].in.sin_port = htons(53);
      memcpy(&ns[i].in.sin_addr, r.address, 4);
    }
  }

  int fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // Where the kernel has no IPv6, an IPv4 socket still serves the IPv4 servers in the list.
  if (fd < 0 && family == AF_INET6 && errno == EAFNOSUPPORT) {
    bool any_v4 = false;
    for (unsigned i = 0; i < nns; i++) any_v4 |= conf->nameservers[i].family == AF_INET;
    if (any_v4) {
      family = AF_INET;
      fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    }
  }
  if (fd < 0) {
    restore_cancellation(cancel_state);
    return -1;
  }
  if (family == AF_INET6) {
    sl = sizeof(struct sockaddr_in6);
    int off = 0;
    // One IPv6 socket also has to reach the IPv4 servers, through IPv4-mapped addresses, which
    // this option permits.
    setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    for (unsigned i = 0; i < nns; i++) {
      if (ns[i].sa.sa_family != AF_INET) continue;
      // The address is copied out first, because both forms share the union's storage and the
      // memset would wipe it.
      uint32_t v4 = ns[i].in.sin_addr.s_addr;
      memset(&ns[i].in6, 0, sizeof ns[i].in6);
      ns[i].in6.sin6_family = AF_INET6;
      ns[i].in6.sin6_port = htons(53);
      ns[i].in6.sin6_addr.s6_addr[10] = 0xff;
      ns[i].in6.sin6_addr.s6_addr[11] = 0xff;
      memcpy(&ns[i].in6.sin6_addr.s6_addr[12], &v4, 4);
    }
  }
  {
    socket_address any;
    memset(&any, 0, sizeof any);
    any.sa.sa_family = static_cast<sa_family_t>(family);
    if (bind(fd, &any.sa, sl) < 0) {
      close(fd);
      restore_cancellation(cancel_state);
      return -1;
    }
  }

  // Slots 0 to n - 1 hold the TCP socket of each query, slot n the UDP socket and slot n + 1 the
  // end mark; hence two extra entries.
  struct pollfd pfd[max_queries + 2];
  tcp_state tcp[max_queries];
  for (int i = 0; i < n; i++) {
    pfd[i].fd = -1;
    pfd[i].events = 0;
    pfd[i].revents = 0;
    al[i] = 0;
    tcp[i].sent = tcp[i].received = 0;
    tcp[i].length_prefix[0] = static_cast<unsigned char>(ql[i] >> 8);
    tcp[i].length_prefix[1] = static_cast<unsigned char>(ql[i]);
  }
  pfd[n].fd = fd;
  pfd[n].events = POLLIN;
  pfd[n].revents = 0;
  pfd[n + 1].fd = -2;
  pfd[n + 1].events = pfd[n + 1].revents = 0;

  // The handler is in place before cancellation comes back on, so a thread cancelled from here on
  // still closes its sockets.
  pthread_cleanup_push(close_poll_set, pfd);
  restore_cancellation(cancel_state);

  // t1 starts one interval in the past, so the first pass sends at once.
  long t0 = monotonic_ms(), t2 = t0, t1 = t2 - retry_interval;
  int next = 0;
  int servfail_budget = 0;
  bool finished = false;

  while (!finished && t2 - t0 < timeout) {
    bool all = true;
    for (int i = 0; i < n; i++) all &= al[i] >= 1;
    if (all) break;

    if (t2 - t1 >= retry_interval) {
      for (int i = 0; i < n; i++) {
        // Skips queries that are answered and those waiting on TCP.
        if (al[i]) continue;
        for (unsigned j = 0; j < nns; j++) sendto(fd, q[i], static_cast<size_t>(ql[i]), MSG_NOSIGNAL, &ns[j].sa, sl);
      }
      servfail_budget = 2 * n;
      t1 = t2;
    }

    // Waits no longer than the next resend. A timeout or an error only refreshes the clock, and
    // the loop conditions decide what follows.
    int ready = poll(pfd, static_cast<nfds_t>(n + 1), static_cast<int>(t1 + retry_interval - t2));
    if (ready <= 0) {
      t2 = monotonic_ms();
      continue;
    }

    // Datagrams.
    while (next < n && (pfd[n].revents & POLLIN)) {
      socket_address from;
      struct iovec iov = {a[next], static_cast<size_t>(asize)};
      struct msghdr mh;
      memset(&mh, 0, sizeof mh);
      mh.msg_name = &from;
      mh.msg_namelen = sizeof from;
      mh.msg_iov = &iov;
      mh.msg_iovlen = 1;
      ssize_t r = recvmsg(fd, &mh, MSG_DONTWAIT);
      if (r < 0) break;
      if (r < 4) continue;
      unsigned server = 0;
      while (server < nns && !(mh.msg_namelen == sl && same_address(from, ns[server]))) server++;
      // Datagrams from an address that was not asked are dropped.
      if (server == nns) continue;
      int j = next;
      while (j < n && (a[next][0] != q[j][0] || a[next][1] != q[j][1])) j++;
      // An unknown ID, or a second answer to the same query, is ignored; the next datagram
      // overwrites it.
      if (j == n || al[j]) continue;
      int rcode = a[next][3] & 15;
      // Code 2 is a server failure. The same server is asked again at once, at most 2 * n times
      // per round, so a failing server cannot cause endless traffic.
      if (rcode == 2) {
        if (servfail_budget > 0) {
          servfail_budget--;
          sendto(fd, q[j], static_cast<size_t>(ql[j]), MSG_NOSIGNAL, &ns[server].sa, sl);
        }
        continue;
      }
      // Success and "no such name" are final answers; with other codes another server may still do
      // better.
      if (rcode != 0 && rcode != 3) continue;
      int len = static_cast<int>(r);
      if (j != next) memcpy(a[j], a[next], static_cast<size_t>(len));
      al[j] = len;
      if ((a[j][2] & 2) || (mh.msg_flags & MSG_TRUNC)) {
        // Truncated: ask the same server again over TCP.
        al[j] = -1;
        // Until the new socket is stored in pfd the cleanup handler does not know it, so a
        // cancellation in between would leak it.
        int old = disable_cancellation();
        int t = socket(ns[server].sa.sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (t >= 0) {
          int on = 1;
          bool started = false;
          if (!setsockopt(t, IPPROTO_TCP, TCP_FASTOPEN_CONNECT, &on, sizeof on)) {
            struct iovec parts[2] = {{tcp[j].length_prefix, 2},
                                     {const_cast<unsigned char*>(q[j]), static_cast<size_t>(ql[j])}};
            struct msghdr sm;
            memset(&sm, 0, sizeof sm);
            sm.msg_name = &ns[server];
            sm.msg_namelen = sl;
            sm.msg_iov = parts;
            sm.msg_iovlen = 2;
            ssize_t s = sendmsg(t, &sm, MSG_FASTOPEN | MSG_NOSIGNAL);
            // Fast open may take part of the query with the connection request, and sent records
            // how much. With EINPROGRESS the connection has started but no bytes count as sent.
            if (s >= 0) tcp[j].sent = static_cast<int>(s), started = true;
            else if (errno == EINPROGRESS) started = true;
          }
          if (!started && connect(t, &ns[server].sa, sl) < 0 && errno != EINPROGRESS) {
            close(t);
            t = -1;
          }
        }
        restore_cancellation(old);
        if (t >= 0) {
          pfd[j].fd = t;
          pfd[j].events = tcp[j].sent < ql[j] + 2 ? POLLOUT : POLLIN;
          pfd[j].revents = 0;
        }
      }
      if (j == next) {
        while (next < n && al[next]) next++;
        // Every query is now answered or on TCP, so late datagrams should no longer wake poll.
        if (next == n) pfd[n].events = 0;
      }
    }

    // Streams.
    for (int i = 0; i < n && !finished; i++) {
      if (pfd[i].fd < 0 || !pfd[i].revents) continue;
      if (pfd[i].events & POLLOUT) {
        int total = ql[i] + 2;
        struct iovec parts[2];
        int k = 0;
        // Resumes a partial write: with 1 byte sent, the second length byte and the whole query
        // remain; with 5 sent, the query continues at its byte 3.
        if (tcp[i].sent < 2) parts[k++] = {tcp[i].length_prefix + tcp[i].sent, static_cast<size_t>(2 - tcp[i].sent)};
        int qoff = tcp[i].sent < 2 ? 0 : tcp[i].sent - 2;
        parts[k++] = {const_cast<unsigned char*>(q[i]) + qoff, static_cast<size_t>(ql[i] - qoff)};
        struct msghdr sm;
        memset(&sm, 0, sizeof sm);
        sm.msg_iov = parts;
        sm.msg_iovlen = static_cast<size_t>(k);
        ssize_t s = sendmsg(pfd[i].fd, &sm, MSG_NOSIGNAL);
        if (s < 0) {
          if (errno == EAGAIN) continue;
          finished = true;
          break;
        }
        tcp[i].sent += static_cast<int>(s);
        if (tcp[i].sent >= total) pfd[i].events = POLLIN;
        continue;
      }
      // Input: the 2-byte length, then the answer, capped at the buffer.
      struct iovec parts[2];
      int k = 0;
      if (tcp[i].received < 2)
        parts[k++] = {tcp[i].answer_prefix + tcp[i].received, static_cast<size_t>(2 - tcp[i].received)};
      int aoff = tcp[i].received < 2 ? 0 : tcp[i].received - 2;
      parts[k++] = {a[i] + aoff, static_cast<size_t>(asize - aoff)};
      struct msghdr rm;
      memset(&rm, 0, sizeof rm);
      rm.msg_iov = parts;
      rm.msg_iovlen = static_cast<size_t>(k);
      ssize_t r = recvmsg(pfd[i].fd, &rm, MSG_DONTWAIT);
      if (r < 0 && errno == EAGAIN) continue;
      // A closed or failed stream ends the whole exchange, keeping the answers gathered so far.
      if (r <= 0) {
        finished = true;
        break;
      }
      tcp[i].received += static_cast<int>(r);
      if (tcp[i].received < 2) continue;
      // The length is big-endian: bytes 0x01 and 0x2c mean 300. A DNS header alone takes 12 bytes,
      // so no more than that holds no usable answer.
      int stated = tcp[i].answer_prefix[0] << 8 | tcp[i].answer_prefix[1];
      if (stated <= 12) {
        finished = true;
        break;
      }
      if (tcp[i].received >= stated + 2 || tcp[i].received >= asize + 2) {
        int rcode = a[i][3] & 15;
        if (rcode != 0 && rcode != 3) {
          finished = true;
          break;
        }
        al[i] = stated;
        close(pfd[i].fd);
        // -1 makes poll ignore the slot and keeps the cleanup from closing the same descriptor
        // twice.
        pfd[i].fd = -1;
      }
    }
    t2 = monotonic_ms();
  }

  // The argument 1 runs close_poll_set now, closing the UDP socket and any stream still open.
  pthread_cleanup_pop(1);
  // Queries still waiting on TCP are reported as unanswered, so the caller sees no negative
  // length.
  for (int i = 0; i < n; i++)
    if (al[i] < 0) al[i] = 0;
  return 0;
}

}  // namespace tarn
