// System logging: openlog, closelog, setlogmask, syslog, vsyslog.  One
// datagram per message to the local daemon at "/dev/log".
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>
#include "runtime/atomic.h"
#include "runtime/lock.h"

// Formats each message in a local buffer and sends it over one datagram socket that stays open
// between calls. vsyslog tests the priority against the mask before taking any lock; a message
// that passes runs inside log_section, where send_message opens the socket if needed, adds
// facility, time and identity, and sends. Socket, options, facility and identity are shared
// statics, used under syslog_lock. Calling openlog first is optional, since the defaults work and
// the first message opens the socket.
extern "C" char* __progname;

namespace tarn {

// Held by fork across the system call (process/fork.h).
constinit volatile int syslog_lock = 0;

namespace {

// -1 means no socket. A failed socket call also leaves -1 here, so the next message tries to open
// one again.
constinit int log_socket = -1;
constinit int log_mask = 0xff;
constinit int log_options = 0;
constinit int log_facility = LOG_USER;
constinit char log_ident[32] = {};

// "/dev/log" with its terminator and one byte of fill: 2 + 8 + 1 + 1.
constexpr socklen_t log_address_length = 12;

// Also run on a socket that was connected before: a datagram socket may be connected anew, which
// is how send_message reaches a daemon that has restarted.
void connect_log() {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  memcpy(address.sun_path, "/dev/log", 9);
  connect(log_socket, reinterpret_cast<sockaddr*>(&address), log_address_length);
}

void open_log() {
  log_socket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (log_socket >= 0) connect_log();  // a failed connect keeps the socket
}

// Disables cancellation and takes the lock for one call.
class log_section {
 public:
  // Cancellation goes off before the lock is taken, because send and open are cancellation points
  // and a thread cancelled there would leave the lock held. The destructor undoes the two steps in
  // reverse.
  log_section() {
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state_);
    internal_lock(&syslog_lock);
  }
  ~log_section() {
    internal_unlock(&syslog_lock);
    pthread_setcancelstate(cancel_state_, nullptr);
  }
  log_section(const log_section&) = delete;
  log_section& operator=(const log_section&) = delete;

 private:
  int cancel_state_ = 0;
};

constexpr char month_names[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

// "%b %e %T" in the "C" locale.
void format_stamp(char (&stamp)[16]) {
  time_t now = time(nullptr);
  tm t;
  if (!gmtime_r(&now, &t)) t = tm{};
  // The month picks three letters from the table: March is 2, so the text starts at offset 6. A
  // month out of range falls back to January instead of reading outside the table.
  int month = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
  snprintf(stamp, sizeof stamp, "%.3s %2d %02d:%02d:%02d", month_names + 3 * month, t.tm_mday,
           t.tm_hour, t.tm_min, t.tm_sec);
}

bool reconnectable(int e) {
  return e == EPIPE || e == ECONNRESET || e == ENOTCONN || e == ECONNREFUSED;
}

void send_message(int priority, const char* format, va_list ap) {
  int saved_errno = errno;
  if (log_socket < 0) open_log();
  if ((priority & LOG_FACMASK) == 0) priority |= log_facility;

  char stamp[16];
  format_stamp(stamp);

  // An identity never set names the program.
  char ident[32];
  const char* source = log_ident[0] ? log_ident : (__progname ? __progname : "");
  size_t n = strnlen(source, sizeof ident - 1);
  memcpy(ident, source, n);
  ident[n] = 0;

  char buffer[1024];
  // Priority 14 gives "<14>Jan  1 00:00:00 ", so console is 20, where the identity starts. Console
  // and stderr output print from there, without priority and time.
  int console = snprintf(buffer, sizeof buffer, "<%d>%s ", priority, stamp);
  pid_t pid = (log_options & LOG_PID) ? getpid() : 0;
  // With precision 0 the value 0 prints as nothing, so without LOG_PID both the brackets and the
  // number vanish.
  int header = console + snprintf(buffer + console, sizeof buffer - console, "%s%s%.0d%s: ", ident,
                                  pid ? "[" : "", pid, pid ? "]" : "");
  errno = saved_errno;  // "%m" reports the caller's error
  int message = vsnprintf(buffer + header, sizeof buffer - header, format, ap);
  if (message < 0) {
    errno = saved_errno;
    return;
  }
  // vsnprintf returns the length it wanted, so a cut message is set to 1023 bytes. The newline
  // then replaces the terminating NUL, giving at most 1024 bytes, which is fine as send takes a
  // length.
  size_t length = static_cast<size_t>(message) < sizeof buffer - header
                      ? static_cast<size_t>(header + message)
                      : sizeof buffer - 1;
  if (buffer[length - 1] != '\n') buffer[length++] = '\n';

  bool sent = false;
  if (log_socket >= 0) {
    sent = send(log_socket, buffer, length, MSG_NOSIGNAL) >= 0;
    if (!sent && reconnectable(errno)) {
      connect_log();
      sent = send(log_socket, buffer, length, MSG_NOSIGNAL) >= 0;
    }
  }
  int shown = static_cast<int>(length) - console;
  if (!sent && (log_options & LOG_CONS)) {
    int fd = open("/dev/console", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      dprintf(fd, "%.*s", shown, buffer + console);
      close(fd);
    }
  }
  if (log_options & LOG_PERROR) dprintf(2, "%.*s", shown, buffer + console);
  errno = saved_errno;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" void openlog(const char* ident, int option, int facility) {
  log_section section;
  size_t n = ident ? strnlen(ident, sizeof log_ident - 1) : 0;
  if (n) memcpy(log_ident, ident, n);
  log_ident[n] = 0;
  log_options = option;
  // 0 (or a value that is no facility) keeps the current default.
  if (facility != 0 && (facility & ~LOG_FACMASK) == 0) log_facility = facility;
  if ((option & LOG_NDELAY) && log_socket < 0) open_log();
}

extern "C" void closelog() {
  log_section section;
  if (log_socket >= 0) close(log_socket);
  log_socket = -1;
}

extern "C" int setlogmask(int mask) {
  lock_guard guard(&syslog_lock);
  int previous = log_mask;
  if (mask) atomic_store(&log_mask, mask);
  return previous;
}

extern "C" void vsyslog(int priority, const char* format, va_list ap) {
  // The mask is read without the lock, so a filtered message costs no locking. Bits above the ten
  // for level and facility make the call do nothing.
  if (!(atomic_load_relaxed(&log_mask) & LOG_MASK(priority & LOG_PRIMASK)) || (priority & ~0x3ff))
    return;
  log_section section;
  send_message(priority, format, ap);
}

extern "C" void syslog(int priority, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vsyslog(priority, format, ap);
  va_end(ap);
}
