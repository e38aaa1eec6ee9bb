// The stream record and the primitives every stdio function is built on.
//
// A stream has one buffer that is either a read window (read_pos..read_end)
// or a write window (write_base..write_pos pending, up to write_end), never
// both.  Eight pushback bytes always lie before `buffer`.  The four
// operations make the kinds differ: descriptors, fixed memory, growing
// memory and user cookies.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <bits/locale_t.h>

#include "runtime/atomic.h"
#include "runtime/thread.h"

struct __tarn_file {
  unsigned stream_flags;
  unsigned char* read_pos;
  unsigned char* read_end;
  int (*close_op)(FILE*);
  unsigned char* write_end;
  unsigned char* write_pos;
  unsigned char* write_base;
  size_t (*read_op)(FILE*, unsigned char*, size_t);
  size_t (*write_op)(FILE*, const unsigned char*, size_t);
  long (*seek_op)(FILE*, long, int);
  unsigned char* buffer;
  size_t buffer_size;
  FILE* open_prev;
  FILE* open_next;
  int descriptor;
  int child_pid;
  long lock_depth;
  int orientation;
  volatile int lock_word;
  int line_end_char;
  void* cookie;
  char* line_buffer;
  unsigned char* scan_end;
  long scan_limit;
  long scan_count;
  FILE* held_prev;
  FILE* held_next;
  locale_t stream_locale;
  size_t line_buffer_size;
};

namespace tarn {

enum : unsigned {
  stream_permanent = 1,
  stream_no_read = 4,
  stream_no_write = 8,
  stream_at_eof = 16,
  stream_has_error = 32,
  stream_buffer_set = 64,
  stream_append = 128,
};

constexpr size_t pushback_size = 8;

// The buffer of descriptor and cookie streams: one page, so that each
// system call moves a page's worth of data (BUFSIZ stays the smaller
// figure programs size their own buffers by).
constexpr size_t default_buffer_size = 4096;

// Lock word values besides 0 (free) and a thread id (held).
constexpr int lock_disabled = -1;
constexpr int lock_waiters = 0x40000000;
constexpr int lock_quick = 0x3fffffff;

// Returns 1 when the lock was taken (the caller unlocks), 0 when the calling
// thread already holds it.
int stream_lock(FILE* f);
void stream_unlock(FILE* f);
void stream_wake(FILE* f);  // wakes one waiter
void held_push(FILE* f);    // onto the calling thread's held list
void held_remove(FILE* f);  // out of the calling thread's held list

// Holds a stream for the scope unless locking is disabled or the caller
// holds it already.
class stream_guard {
 public:
  explicit stream_guard(FILE* f) : f_(f), taken_(f->lock_word >= 0 ? stream_lock(f) : 0) {}
  ~stream_guard() {
    if (taken_) stream_unlock(f_);
  }
  stream_guard(const stream_guard&) = delete;
  stream_guard& operator=(const stream_guard&) = delete;

 private:
  FILE* f_;
  int taken_;
};

// Byte orientation unless the stream is wide already.
inline void fix_byte_orientation(FILE* f) { f->orientation |= f->orientation - 1; }

int prepare_read(FILE* f);
int prepare_write(FILE* f);
size_t buffered_write(const unsigned char* s, size_t l, FILE* f);
int flush_stream(FILE* f);  // fflush without the lock
long stream_tell(FILE* f);  // ftello without the lock
int stream_seek(FILE* f, long off, int whence);

// Descriptor operations, shared by every descriptor-backed record.
size_t descriptor_read(FILE* f, unsigned char* dst, size_t len);
size_t descriptor_write(FILE* f, const unsigned char* src, size_t len);
long descriptor_seek(FILE* f, long off, int whence);
int descriptor_close(FILE* f);

bool descriptor_is_terminal(int fd);

// The records behind stdin, stdout and stderr.
extern FILE stdin_record, stdout_record, stderr_record;

// The open-stream list.
FILE* open_list_lock();
void open_list_unlock();
void open_list_add(FILE* f);
void open_list_remove(FILE* f);

// Mode strings: the open flags for fopen/freopen, or -1 with EINVAL.
int mode_open_flags(const char* mode);
bool mode_is_valid(const char* mode);

// One allocation holding a record, a cookie of `cookie_size` bytes, the
// pushback area, a buffer of `buffer_size` and `tail_size` further bytes
// (all cleared); descriptor -1, not line buffered, not yet listed.  The
// tail starts at buffer + buffer_size.
FILE* allocate_stream(size_t cookie_size, size_t buffer_size, size_t tail_size);

// A configuration-file stream on a caller-provided record and buffer.
FILE* open_read_only_stream(const char* path, FILE* f, unsigned char* buffer, size_t size);

// Called by exit: flush every stream and leave it locked.
void flush_all_at_exit();

// Copies the short pieces formatted output and small records produce
// without a call (the library is built freestanding, so memcpy is never
// expanded in line).  The compiler cannot see that each length branch is
// only reached with that many bytes in the source, hence the pragma.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
inline void copy_small(unsigned char* d, const void* src, size_t l) {
  const unsigned char* s = static_cast<const unsigned char*>(src);
  if (l <= 16) {
    if (l >= 8) {
      uint64_t a, b;
      __builtin_memcpy(&a, s, 8);
      __builtin_memcpy(&b, s + l - 8, 8);
      __builtin_memcpy(d, &a, 8);
      __builtin_memcpy(d + l - 8, &b, 8);
    } else if (l >= 4) {
      uint32_t a, b;
      __builtin_memcpy(&a, s, 4);
      __builtin_memcpy(&b, s + l - 4, 4);
      __builtin_memcpy(d, &a, 4);
      __builtin_memcpy(d + l - 4, &b, 4);
    } else if (l) {
      d[0] = s[0];
      d[l >> 1] = s[l >> 1];
      d[l - 1] = s[l - 1];
    }
    return;
  }
  __builtin_memcpy(d, s, l);
}
#pragma GCC diagnostic pop

inline int getc_unlocked_inline(FILE* f) {
  if (f->read_pos < f->read_end) return *f->read_pos++;
  return __uflow(f);
}

inline int putc_unlocked_inline(int c, FILE* f) {
  unsigned char ch = static_cast<unsigned char>(c);
  if (f->write_pos < f->write_end && ch != f->line_end_char) return *f->write_pos++ = ch;
  return __overflow(f, ch);
}

// Single-byte operations with locking on take the quick lock: the word
// goes from 0 to lock_quick for the one operation.
int locked_getc(FILE* f);
int locked_putc(int c, FILE* f);

inline int getc_inline(FILE* f) {
  if (__builtin_expect(f->lock_word < 0, 1)) return getc_unlocked_inline(f);
  return locked_getc(f);
}

inline int putc_inline(int c, FILE* f) {
  if (__builtin_expect(f->lock_word < 0, 1)) return putc_unlocked_inline(c, f);
  return locked_putc(c, f);
}

}  // namespace tarn
