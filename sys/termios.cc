// Terminal attributes and control.
#include <errno.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include "runtime/syscall.h"

using tarn::sys;
using tarn::syscall_result;

// The kernel reads and writes the prefix it knows: four flag words, the line
// discipline and 19 control characters.
static_assert(__builtin_offsetof(struct termios, c_line) == 16);
static_assert(__builtin_offsetof(struct termios, c_cc) == 17);
static_assert(sizeof(struct termios) == 60);
static_assert(sizeof(struct winsize) == 8);

namespace {
// Runs a system call and brings its result into the C form: a negative errno value becomes -1 with
// errno set.
template <typename... A> inline int call(long n, A... a) { return static_cast<int>(syscall_result(sys(n, a...))); }
constexpr speed_t baud_mask = CBAUD;
}  // namespace

extern "C" {

int tcgetattr(int fd, struct termios* t) noexcept { return call(SYS_ioctl, fd, TCGETS, t) ? -1 : 0; }

int tcsetattr(int fd, int act, const struct termios* t) noexcept {
  // TCSANOW, TCSADRAIN, TCSAFLUSH select TCSETS, TCSETSW, TCSETSF; anything
  // else (negative values included) is refused.
  if (static_cast<unsigned>(act) > TCSAFLUSH) return static_cast<int>(syscall_result(-EINVAL));
  // Adding act works because the three requests are consecutive numbers: TCSAFLUSH is 2, and
  // TCSETS + 2 is TCSETSF.
  return call(SYS_ioctl, fd, TCSETS + act, t);
}

// The duration is ignored. Argument 0 sends a break, while the 1 in tcdrain sends none and just
// waits for the output to drain.
int tcsendbreak(int fd, int duration) noexcept { return call(SYS_ioctl, fd, TCSBRK, 0); }
int tcdrain(int fd) { return static_cast<int>(syscall_result(tarn::sys_cancellable(SYS_ioctl, fd, TCSBRK, 1))); }
int tcflush(int fd, int queue) noexcept { return call(SYS_ioctl, fd, TCFLSH, queue); }
int tcflow(int fd, int action) noexcept { return call(SYS_ioctl, fd, TCXONC, action); }

pid_t tcgetsid(int fd) noexcept {
  pid_t sid;
  // The ID arrives through the pointer; the call's own result tells only success or failure.
  if (call(SYS_ioctl, fd, TIOCGSID, &sid) < 0) return -1;
  return sid;
}

pid_t tcgetpgrp(int fd) noexcept {
  pid_t pgrp;
  if (call(SYS_ioctl, fd, TIOCGPGRP, &pgrp) < 0) return -1;
  return pgrp;
}

int tcsetpgrp(int fd, pid_t pgrp) noexcept { return call(SYS_ioctl, fd, TIOCSPGRP, &pgrp); }
int tcgetwinsize(int fd, struct winsize* ws) noexcept { return call(SYS_ioctl, fd, TIOCGWINSZ, ws); }
int tcsetwinsize(int fd, const struct winsize* ws) noexcept { return call(SYS_ioctl, fd, TIOCSWINSZ, ws); }

// Gives the B... code stored in the flag word, not a number of bits per second.
speed_t cfgetospeed(const struct termios* t) noexcept { return t->c_cflag & baud_mask; }
// Both directions share one speed field here.
speed_t cfgetispeed(const struct termios* t) noexcept { return cfgetospeed(t); }

int cfsetospeed(struct termios* t, speed_t speed) noexcept {
  // Refuses stray bits before they can spill into the other c_cflag settings; the struct is then
  // unchanged.
  if (speed & ~baud_mask) return static_cast<int>(syscall_result(-EINVAL));
  t->c_cflag = (t->c_cflag & ~baud_mask) | speed;
  return 0;
}

// Zero asks for the input speed to equal the output speed, which the shared field already ensures.
int cfsetispeed(struct termios* t, speed_t speed) noexcept { return speed ? cfsetospeed(t, speed) : 0; }
int cfsetspeed(struct termios* t, speed_t speed) noexcept { return cfsetospeed(t, speed); }

// Edits only the struct; the terminal changes when the caller passes it to tcsetattr.
void cfmakeraw(struct termios* t) noexcept {
  t->c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t->c_oflag &= ~OPOST;
  t->c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // The character size is a field of several bits, so it is cleared before CS8 is set.
  t->c_cflag &= ~(CSIZE | PARENB);
  t->c_cflag |= CS8;
  // A read waits for at least one byte, with no timer.
  t->c_cc[VMIN] = 1;
  t->c_cc[VTIME] = 0;
}

}  // extern "C"
