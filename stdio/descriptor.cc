// The operations of descriptor-backed streams, and the standard streams.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>

#include "runtime/syscall.h"
#include "sys/descriptor.h"
#include "stdio/stream.h"

namespace tarn {
namespace {

struct io_vector {
  void* iov_base;
  size_t iov_len;
};

struct window_size {
  unsigned short rows, columns, x_pixels, y_pixels;
};

constexpr unsigned long terminal_window_size_query = 0x5413;

// While a stream operation waits in a cancellable system call, the stream
// is on the thread's held list with lock_depth 0: if the thread is
// cancelled there, its exit releases the lock instead of leaving the
// stream locked for ever.  (Streams held through flockfile are on the
// list already and stay locked, as for any thread that ends holding them.)
class cancel_point {
 public:
  explicit cancel_point(FILE* f) : f_(f->lock_word >= 0 && f->lock_depth == 0 ? f : nullptr) {
    if (f_) held_push(f_);
  }
  ~cancel_point() {
    if (f_) held_remove(f_);
  }
  cancel_point(const cancel_point&) = delete;
  cancel_point& operator=(const cancel_point&) = delete;

 private:
  FILE* f_;
};

}  // namespace

size_t descriptor_read(FILE* f, unsigned char* dst, size_t len) {
  // The caller's memory first, then the buffer, in one system call.  A
  // short request leaves its last byte to come through the buffer, so that
  // the call refills it; a request larger than the buffer takes all it
  // asks for directly (and stays aligned as the caller placed it).
  bool through_buffer = f->buffer_size != 0 && len <= f->buffer_size;
  io_vector iov[2] = {{dst, len - through_buffer}, {f->buffer, f->buffer_size}};
  long n;
  {
    cancel_point cp(f);
    if (iov[0].iov_len) n = sys_cancellable(SYS_readv, f->descriptor, iov, 2);
    else n = sys_cancellable(SYS_read, f->descriptor, f->buffer, f->buffer_size);
  }
  if (n <= 0) {
    if (n == 0) {
      f->stream_flags |= stream_at_eof;
    } else {
      syscall_result(n);
      f->stream_flags |= stream_has_error;
    }
    return 0;
  }
  size_t got = static_cast<size_t>(n);
  if (got <= iov[0].iov_len) return got;
  got -= iov[0].iov_len;
  f->read_pos = f->buffer;
  f->read_end = f->buffer + got;
  if (through_buffer) dst[len - 1] = *f->read_pos++;
  return len;
}

size_t descriptor_write(FILE* f, const unsigned char* src, size_t len) {
  io_vector vectors[2] = {{f->write_base, static_cast<size_t>(f->write_pos - f->write_base)},
                      {const_cast<unsigned char*>(src), len}};
  io_vector* iov = vectors;
  int count = 2;
  size_t remaining = vectors[0].iov_len + len;
  cancel_point cp(f);
  for (;;) {
    // One piece goes out with a plain write, which costs the kernel less.
    long n;
    if (count == 2 && iov[0].iov_len && iov[1].iov_len) n = sys_cancellable(SYS_writev, f->descriptor, iov, 2);
    else if (count == 2 && !iov[0].iov_len) n = sys_cancellable(SYS_write, f->descriptor, iov[1].iov_base, iov[1].iov_len);
    else n = sys_cancellable(SYS_write, f->descriptor, iov[0].iov_base, iov[0].iov_len);
    if (n >= 0 && static_cast<size_t>(n) == remaining) {
      f->write_end = f->buffer + f->buffer_size;
      f->write_pos = f->write_base = f->buffer;
      return len;
    }
    if (n <= 0) {
      if (n < 0) syscall_result(n);
      else set_errno(EIO);  // the descriptor accepts nothing: no progress possible
      f->write_pos = f->write_base = f->write_end = nullptr;
      f->stream_flags |= stream_has_error;
      return count == 2 ? 0 : len - iov[0].iov_len;
    }
    remaining -= static_cast<size_t>(n);
    if (static_cast<size_t>(n) > iov[0].iov_len) {
      n -= static_cast<long>(iov[0].iov_len);
      iov++;
      count--;
    }
    iov[0].iov_base = static_cast<char*>(iov[0].iov_base) + n;
    iov[0].iov_len -= static_cast<size_t>(n);
  }
}

long descriptor_seek(FILE* f, long off, int whence) {
  return syscall_result(sys(SYS_lseek, f->descriptor, off, whence));
}

int descriptor_close(FILE* f) {
  aio_close_hook(f->descriptor);  // pending asynchronous requests on it end first
  return static_cast<int>(syscall_result(sys(SYS_close, f->descriptor)));
}

namespace {

bool is_terminal(int fd) {
  window_size ws;
  return sys(SYS_ioctl, fd, terminal_window_size_query, &ws) == 0;
}

// Standard output decides on its first write whether it stays line
// buffered: only a terminal keeps it, unless the program chose a mode.
size_t stdout_write(FILE* f, const unsigned char* src, size_t len) {
  f->write_op = descriptor_write;
  if (!(f->stream_flags & stream_buffer_set) && !is_terminal(f->descriptor)) f->line_end_char = -1;
  return descriptor_write(f, src, len);
}

constinit unsigned char stdin_space[pushback_size + default_buffer_size];
constinit unsigned char stdout_space[pushback_size + default_buffer_size];
constinit unsigned char stderr_space[pushback_size];

}  // namespace

constinit FILE stdin_record = {
    .stream_flags = stream_permanent | stream_no_write,
    .close_op = descriptor_close,
    .read_op = descriptor_read,
    .write_op = descriptor_write,
    .seek_op = descriptor_seek,
    .buffer = stdin_space + pushback_size,
    .buffer_size = default_buffer_size,
    .descriptor = 0,
    .lock_word = lock_disabled,
    .line_end_char = -1,
};

constinit FILE stdout_record = {
    .stream_flags = stream_permanent | stream_no_read,
    .close_op = descriptor_close,
    .read_op = descriptor_read,
    .write_op = stdout_write,
    .seek_op = descriptor_seek,
    .buffer = stdout_space + pushback_size,
    .buffer_size = default_buffer_size,
    .descriptor = 1,
    .lock_word = lock_disabled,
    .line_end_char = '\n',
};

constinit FILE stderr_record = {
    .stream_flags = stream_permanent | stream_no_read,
    .close_op = descriptor_close,
    .read_op = descriptor_read,
    .write_op = descriptor_write,
    .seek_op = descriptor_seek,
    .buffer = stderr_space + pushback_size,
    .buffer_size = 0,
    .descriptor = 2,
    .lock_word = lock_disabled,
    .line_end_char = -1,
};

bool descriptor_is_terminal(int fd) { return is_terminal(fd); }

}  // namespace tarn

extern "C" {
FILE* stdin = &tarn::stdin_record;
FILE* stdout = &tarn::stdout_record;
FILE* stderr = &tarn::stderr_record;
}
