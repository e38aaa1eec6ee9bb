// The list of open streams, flushing, and the exit-time flush.
#include <stdio.h>

#include "runtime/exit.h"
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/thread.h"
#include "stdio/stream.h"

namespace tarn {
namespace {

constinit FILE* open_head = nullptr;
constinit volatile int open_lock_word = 0;

}  // namespace

FILE* open_list_lock() {
  internal_lock(&open_lock_word);
  return open_head;
}

void open_list_unlock() { internal_unlock(&open_lock_word); }

void open_list_add(FILE* f) {
  internal_lock(&open_lock_word);
  f->open_prev = nullptr;
  f->open_next = open_head;
  if (open_head) open_head->open_prev = f;
  open_head = f;
  internal_unlock(&open_lock_word);
}

void open_list_remove(FILE* f) {
  internal_lock(&open_lock_word);
  if (f->open_prev) f->open_prev->open_next = f->open_next;
  else if (open_head == f) open_head = f->open_next;
  if (f->open_next) f->open_next->open_prev = f->open_prev;
  f->open_prev = f->open_next = nullptr;
  internal_unlock(&open_lock_word);
}

int flush_stream(FILE* f) {
  if (f->write_pos != f->write_base) {
    f->write_op(f, nullptr, 0);
    if (!f->write_pos) return EOF;
  }
  // Give back to the file what was read ahead but not consumed.
  if (f->read_pos != f->read_end) f->seek_op(f, f->read_pos - f->read_end, SEEK_CUR);
  f->write_pos = f->write_base = f->write_end = nullptr;
  f->read_pos = f->read_end = nullptr;
  return 0;
}

namespace {

int flush_all() {
  int r = 0;
  FILE* standard[] = {stdout, stderr};
  for (FILE* f : standard) {
    if (!f) continue;
    stream_guard g(f);
    if (f->write_pos != f->write_base) r |= flush_stream(f);
  }
  for (FILE* f = open_list_lock(); f; f = f->open_next) {
    if (f == stdout || f == stderr) continue;
    stream_guard g(f);
    if (f->write_pos != f->write_base) r |= flush_stream(f);
  }
  open_list_unlock();
  return r;
}

void flush_for_good(FILE* f) {
  if (f->lock_word >= 0) {
    // A stream left locked by a thread that ended has no owner who could
    // be in the middle of an operation: exit takes it over.  Any other
    // holder is waited for.
    int self = current_thread()->kernel_tid;
    if (atomic_cas(&f->lock_word, lock_waiters, self | lock_waiters) != lock_waiters) stream_lock(f);
  }
  if (f->write_pos != f->write_base) f->write_op(f, nullptr, 0);
  if (f->read_pos != f->read_end) f->seek_op(f, f->read_pos - f->read_end, SEEK_CUR);
}

}  // namespace

void flush_all_at_exit() {
  for (FILE* f = open_list_lock(); f; f = f->open_next) flush_for_good(f);
  flush_for_good(&stdin_record);
  flush_for_good(&stdout_record);
  flush_for_good(&stderr_record);
}

void stdio_exit_flush() { flush_all_at_exit(); }

}  // namespace tarn

using namespace tarn;

extern "C" int fflush_unlocked(FILE* f) noexcept {
  if (!f) return flush_all();
  return flush_stream(f);
}

extern "C" int fflush(FILE* f) noexcept {
  if (!f) return flush_all();
  stream_guard g(f);
  return flush_stream(f);
}

extern "C" void _flushlbf() noexcept { flush_all(); }
