// The bounded character source behind the number scanners: the refill
// path, string records and wide-string records.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "stdio/scan.h"

namespace tarn {

namespace {

constexpr digit_table make_digit_table() {
  digit_table t{};
  for (int c = -1; c < 256; c++) {
    unsigned v = 255;
    if (c >= '0' && c <= '9') v = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'z') v = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'Z') v = static_cast<unsigned>(c - 'A' + 10);
    t.v[c + 1] = static_cast<unsigned char>(v);
  }
  return t;
}

}  // namespace

constinit const digit_table digit_values = make_digit_table();

int scan_refill(FILE* f) {
  long consumed = scan_consumed(f);
  int c;
  if ((f->scan_limit && consumed >= f->scan_limit) || (c = __uflow(f)) < 0) {
    // __uflow may have moved the window; keep the count where it was.
    f->scan_count = consumed - (f->read_pos - f->buffer);
    f->scan_end = f->read_pos;
    f->scan_limit = -1;
    return -1;
  }
  consumed++;
  f->scan_count = consumed - (f->read_pos - f->buffer);
  uintptr_t window = reinterpret_cast<uintptr_t>(f->read_end) - reinterpret_cast<uintptr_t>(f->read_pos);
  long left = f->scan_limit - consumed;
  f->scan_end = (f->scan_limit && static_cast<uintptr_t>(left) < window) ? f->read_pos + left : f->read_end;
  // The byte just handed out must lie before read_pos, so that stepping
  // back finds it; streams that delivered it elsewhere get it copied into
  // the push-back area.
  if (f->read_pos <= f->buffer) f->read_pos[-1] = static_cast<unsigned char>(c);
  return c;
}

void string_source(FILE* f, const char* s) {
  unsigned char* p = reinterpret_cast<unsigned char*>(const_cast<char*>(s));
  f->buffer = f->read_pos = p;
  f->read_end = f->scan_end = reinterpret_cast<unsigned char*>(UINTPTR_MAX);
  f->scan_limit = 0;
  f->scan_count = 0;
}

namespace {

constexpr size_t wide_pushback = 4;
constexpr size_t wide_buffer = 60;

size_t wide_read(FILE* f, unsigned char* dst, size_t len) {
  wide_source* w = static_cast<wide_source*>(f->cookie);
  size_t n = 0;
  if (w->next) {
    while (n < wide_buffer) {
      wchar_t c = *w->next++;
      f->buffer[n++] = static_cast<unsigned>(c) < 128 ? static_cast<unsigned char>(c) : '@';
      if (!c) {
        w->next = nullptr;  // the terminator was the last character
        break;
      }
    }
  }
  if (!n) {
    f->stream_flags |= stream_at_eof;
    return 0;
  }
  // The scanners ask for one byte at a time; it stays at the buffer start
  // so that the window can step back onto it.
  dst[0] = f->buffer[0];
  f->read_pos = f->buffer + 1;
  f->read_end = f->buffer + n;
  return len ? 1 : 0;
}

}  // namespace

void wide_string_source(wide_source* w, const wchar_t* s) {
  FILE* f = &w->file;
  memset(f, 0, sizeof *f);
  w->next = s;
  f->stream_flags = stream_permanent | stream_no_write;
  f->read_op = wide_read;
  f->buffer = w->space + wide_pushback;
  f->buffer_size = wide_buffer;
  f->descriptor = -1;
  f->lock_word = lock_disabled;
  f->line_end_char = -1;
  f->orientation = -1;
  f->cookie = w;
  prepare_read(f);
  set_scan_limit(f, 0);
}

}  // namespace tarn
