// getentropy: up to 256 bytes from the kernel's random source.
#include <errno.h>
#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>

// Calls getrandom until length reaches zero, since one call may deliver fewer bytes or be
// interrupted. Cancellation stays disabled meanwhile, so the thread cannot end inside getrandom
// with the buffer half filled.
extern "C" int getentropy(void* buffer, size_t length) {
  if (length > 256) {
    errno = EIO;
    return -1;
  }
  int cancel_state;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
  unsigned char* p = static_cast<unsigned char*>(buffer);
  int result = 0;
  while (length) {
    ssize_t n = getrandom(p, length, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      result = -1;
      break;
    }
    p += n;
    length -= static_cast<size_t>(n);
  }
  pthread_setcancelstate(cancel_state, nullptr);
  return result;
}
