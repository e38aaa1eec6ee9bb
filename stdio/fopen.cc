// Opening, reopening and closing descriptor streams.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime/state.h"
#include "runtime/syscall.h"
#include "stdio/stream.h"

namespace tarn {

// Opens files as streams, wraps existing descriptors, redirects streams and closes them. fopen
// turns the mode into open flags and passes the new descriptor to fdopen, which builds the record
// and puts it on the open list. freopen borrows a temporary stream from fopen and moves its
// descriptor and operations into the caller's record. fclose flushes, closes, unlists and frees,
// but leaves a permanent record in place. Only the first mode letter is validated; the others are
// searched for in any order and ignored if unknown.
bool mode_is_valid(const char* mode) {
  if (*mode != 'r' && *mode != 'w' && *mode != 'a') {
    set_errno(EINVAL);
    return false;
  }
  return true;
}

// Returns -1 with errno set for a bad mode. "w+e", for example, gives O_RDWR | O_CLOEXEC | O_CREAT
// | O_TRUNC.
int mode_open_flags(const char* mode) {
  if (!mode_is_valid(mode)) return -1;
  int flags = strchr(mode, '+') ? O_RDWR : *mode == 'r' ? O_RDONLY : O_WRONLY;
  if (strchr(mode, 'x')) flags |= O_EXCL;
  if (strchr(mode, 'e')) flags |= O_CLOEXEC;
  if (*mode == 'w') flags |= O_CREAT | O_TRUNC;
  if (*mode == 'a') flags |= O_CREAT | O_APPEND;
  return flags;
}

// Lays out record, cookie, pushback area, buffer and tail in one zeroed block, so a single free
// releases them all. The caller still has to set the operations and list the stream.
FILE* allocate_stream(size_t cookie_size, size_t buffer_size, size_t tail_size) {
  // Rounding up to a multiple of 16 keeps what follows the cookie aligned: 40 becomes 48, and 0
  // stays 0.
  cookie_size = (cookie_size + 15) & ~size_t{15};
  size_t total;
  if (__builtin_add_overflow(sizeof(FILE) + cookie_size + pushback_size + buffer_size, tail_size, &total)) {
    set_errno(ENOMEM);
    return nullptr;
  }
  auto* f = static_cast<FILE*>(malloc(total));
  if (!f) return nullptr;
  memset(f, 0, total);
  auto* base = reinterpret_cast<unsigned char*>(f + 1);
  f->cookie = cookie_size ? base : nullptr;
  f->buffer = base + cookie_size + pushback_size;
  f->buffer_size = buffer_size;
  f->descriptor = -1;
  f->line_end_char = -1;
  // A stream made while single-threaded skips locking until stdio_enter_multithreaded finds it on
  // the open list.
  f->lock_word = runtime_state.multithreaded ? 0 : lock_disabled;
  return f;
}

// The caller supplies both record and buffer, and `size` must exceed pushback_size or the
// subtraction wraps. The stream is not listed, so stdio_enter_multithreaded does not turn its lock
// on.
FILE* open_read_only_stream(const char* path, FILE* f, unsigned char* buffer, size_t size) {
  long fd = sys(SYS_open, path, O_RDONLY | O_CLOEXEC | O_LARGEFILE);
  if (syscall_result(fd) < 0) return nullptr;
  memset(f, 0, sizeof *f);
  f->stream_flags = stream_permanent | stream_no_write;
  f->buffer = buffer + pushback_size;
  f->buffer_size = size - pushback_size;
  f->descriptor = static_cast<int>(fd);
  f->lock_word = lock_disabled;
  f->line_end_char = -1;
  f->read_op = descriptor_read;
  f->write_op = descriptor_write;
  f->seek_op = descriptor_seek;
  f->close_op = descriptor_close;
  return f;
}

}  // namespace tarn

using namespace tarn;

extern "C" FILE* fdopen(int fd, const char* mode) noexcept {
  if (!mode_is_valid(mode)) return nullptr;
  auto* f = static_cast<FILE*>(malloc(sizeof(FILE) + pushback_size + default_buffer_size));
  if (!f) return nullptr;
  memset(f, 0, sizeof *f);
  if (!strchr(mode, '+')) f->stream_flags = *mode == 'r' ? stream_no_write : stream_no_read;
  if (strchr(mode, 'e')) sys(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
  // The caller's descriptor may lack O_APPEND, so it is added here; one opened by fopen already
  // has it.
  if (*mode == 'a') {
    long fl = sys(SYS_fcntl, fd, F_GETFL);
    if (fl >= 0 && !(fl & O_APPEND)) sys(SYS_fcntl, fd, F_SETFL, fl | O_APPEND);
    f->stream_flags |= stream_append;
  }
  f->descriptor = fd;
  f->buffer = reinterpret_cast<unsigned char*>(f + 1) + pushback_size;
  f->buffer_size = default_buffer_size;
  f->line_end_char = -1;
  if (!(f->stream_flags & stream_no_write) && descriptor_is_terminal(fd)) f->line_end_char = '\n';
  f->read_op = descriptor_read;
  f->write_op = descriptor_write;
  f->seek_op = descriptor_seek;
  f->close_op = descriptor_close;
  f->lock_word = runtime_state.multithreaded ? 0 : lock_disabled;
  open_list_add(f);
  return f;
}

extern "C" FILE* fopen(const char* __restrict path, const char* __restrict mode) noexcept {
  int flags = mode_open_flags(mode);
  if (flags < 0) return nullptr;
  long fd = syscall_result(sys(SYS_open, path, flags | O_LARGEFILE, 0666));
  if (fd < 0) return nullptr;
  if (flags & O_CLOEXEC) sys(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
  FILE* f = fdopen(static_cast<int>(fd), mode);
  // fdopen leaves the descriptor open when it fails, so it must be closed here.
  if (!f) sys(SYS_close, fd);
  return f;
}

extern "C" int fclose(FILE* f) noexcept {
  // stream_lock returns 0 if this thread already owns the lock; `taken` then stays 0 and the outer
  // hold is not released below.
  int taken = f->lock_word >= 0 ? stream_lock(f) : 0;
  int r = flush_stream(f);
  r |= f->close_op(f);
  if (f->stream_flags & stream_permanent) {
    if (taken) stream_unlock(f);
    return r;
  }
  // A stream still held through flockfile must leave the thread's list, or stdio_thread_exit would
  // follow a pointer to freed memory.
  if (f->lock_depth) held_remove(f);
  open_list_remove(f);
  free(f->line_buffer);
  free(f);
  return r;
}

extern "C" FILE* freopen(const char* __restrict path, const char* __restrict mode, FILE* __restrict f) noexcept {
  int taken = f->lock_word >= 0 ? stream_lock(f) : 0;
  flush_stream(f);
  bool failed = false;
  if (!path) {
    int flags = mode_open_flags(mode);
    if (flags < 0) {
      failed = true;
    } else {
      if (flags & O_CLOEXEC) sys(SYS_fcntl, f->descriptor, F_SETFD, FD_CLOEXEC);
      // F_SETFL takes status flags only; close-on-exec was set separately above, and the creation
      // flags matter only at open.
      flags &= ~(O_CREAT | O_EXCL | O_CLOEXEC);
      if (syscall_result(sys(SYS_fcntl, f->descriptor, F_SETFL, flags)) < 0) failed = true;
    }
  } else {
    FILE* g = fopen(path, mode);
    if (!g) {
      failed = true;
    } else {
      // The numbers match only if f's descriptor was already closed and open reused it; dup3 would
      // reject equal descriptors.
      if (g->descriptor == f->descriptor) {
        g->descriptor = -1;  // already where it belongs: closing g must leave it
      } else if (syscall_result(sys(SYS_dup3, g->descriptor, f->descriptor,
                                    strchr(mode, 'e') ? O_CLOEXEC : 0)) < 0) {
        failed = true;
      }
      if (!failed) {
        unsigned keep = f->stream_flags & (stream_permanent | stream_buffer_set);
        f->stream_flags = (g->stream_flags & ~stream_permanent) | keep;
        if (!(keep & stream_buffer_set)) f->line_end_char = g->line_end_char;
        f->read_op = g->read_op;
        f->write_op = g->write_op;
        f->seek_op = g->seek_op;
        f->close_op = g->close_op;
      }
      // Closing the temporary stream may change errno, which a successful reopen should not show.
      int saved = current_thread()->errno_value;
      fclose(g);
      if (!failed) set_errno(saved);
    }
  }
  if (failed) {
    // fclose takes the lock itself, so it is released first. After a failure f is closed, and
    // unless permanent also freed.
    if (taken) stream_unlock(f);
    fclose(f);
    return nullptr;
  }
  f->orientation = 0;
  f->stream_locale = nullptr;
  if (taken) stream_unlock(f);
  return f;
}
