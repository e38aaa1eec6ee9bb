// Single bytes in and out: getc, putc and their relatives.
#include <stdio.h>

#include "stdio/stream.h"

using namespace tarn;

namespace tarn {
namespace {

// Runs op under the stream's lock by the cheapest route. A free word is claimed with one exchange;
// if this thread already owns the lock, op runs directly, since waiting would block on itself;
// otherwise the full lock is taken.
template <typename Op> int quick_locked(FILE* f, Op op) {
  if (atomic_cas(&f->lock_word, 0, lock_quick) != 0) {
    if ((f->lock_word & ~lock_waiters) == current_thread()->kernel_tid) return op();
    stream_lock(f);
    int c = op();
    stream_unlock(f);
    return c;
  }
  int c = op();
  // The swap releases the lock and fetches the old word in one step, so a waiter that set its bit
  // while op ran is not missed.
  if (atomic_swap(&f->lock_word, 0) & lock_waiters) stream_wake(f);
  return c;
}

}  // namespace

__attribute__((noinline)) int locked_getc(FILE* f) {
  return quick_locked(f, [f] { return getc_unlocked_inline(f); });
}

__attribute__((noinline)) int locked_putc(int c, FILE* f) {
  return quick_locked(f, [c, f] { return putc_unlocked_inline(c, f); });
}

}  // namespace tarn

extern "C" {

int getc(FILE* f) noexcept { return getc_inline(f); }
int fgetc(FILE* f) noexcept { return getc_inline(f); }
int getchar() noexcept { return getc_inline(stdin); }
int getc_unlocked(FILE* f) noexcept { return getc_unlocked_inline(f); }
int fgetc_unlocked(FILE* f) noexcept { return getc_unlocked_inline(f); }
int getchar_unlocked() noexcept { return getc_unlocked_inline(stdin); }

int putc(int c, FILE* f) noexcept { return putc_inline(c, f); }
int fputc(int c, FILE* f) noexcept { return putc_inline(c, f); }
int putchar(int c) noexcept { return putc_inline(c, stdout); }
int putc_unlocked(int c, FILE* f) noexcept { return putc_unlocked_inline(c, f); }
int fputc_unlocked(int c, FILE* f) noexcept { return putc_unlocked_inline(c, f); }
int putchar_unlocked(int c) noexcept { return putc_unlocked_inline(c, stdout); }

int ungetc(int c, FILE* f) noexcept {
  if (c == EOF) return EOF;
  stream_guard g(f);
  // The result is ignored on purpose: at end of file the read pointers are still set, so a byte
  // can be pushed back. Only a stream that may not be read keeps a null read_end and fails below.
  if (!f->read_end) prepare_read(f);
  // The pushback_size bytes in front of the buffer are reserved for this. With read_pos at the
  // start of the buffer that many pushes succeed, and the next returns EOF.
  if (!f->read_end || f->read_pos <= f->buffer - pushback_size) return EOF;
  *--f->read_pos = static_cast<unsigned char>(c);
  // There is a byte to read again, so the stream is no longer at its end.
  f->stream_flags &= ~stream_at_eof;
  return static_cast<unsigned char>(c);
}

// A stored value equal to EOF looks the same as a failure, so callers need feof or ferror to tell
// them apart.
int getw(FILE* f) noexcept {
  int x;
  return fread(&x, sizeof x, 1, f) == 1 ? x : EOF;
}

int putw(int x, FILE* f) noexcept { return fwrite(&x, sizeof x, 1, f) == 1 ? 0 : -1; }

}  // extern "C"
