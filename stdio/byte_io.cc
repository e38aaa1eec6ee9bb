// Single bytes in and out: getc, putc and their relatives.
#include <stdio.h>

#include "stdio/stream.h"

using namespace tarn;

extern "C" {

int getc(FILE* f) noexcept {
  return quick_locked(f, [f] { return getc_unlocked_inline(f); });
}

int fgetc(FILE* f) noexcept {
  return quick_locked(f, [f] { return getc_unlocked_inline(f); });
}

int getchar() noexcept {
  FILE* f = stdin;
  return quick_locked(f, [f] { return getc_unlocked_inline(f); });
}

int getc_unlocked(FILE* f) noexcept { return getc_unlocked_inline(f); }
int fgetc_unlocked(FILE* f) noexcept { return getc_unlocked_inline(f); }
int getchar_unlocked() noexcept { return getc_unlocked_inline(stdin); }

int putc(int c, FILE* f) noexcept {
  return quick_locked(f, [c, f] { return putc_unlocked_inline(c, f); });
}

int fputc(int c, FILE* f) noexcept {
  return quick_locked(f, [c, f] { return putc_unlocked_inline(c, f); });
}

int putchar(int c) noexcept {
  FILE* f = stdout;
  return quick_locked(f, [c, f] { return putc_unlocked_inline(c, f); });
}

int putc_unlocked(int c, FILE* f) noexcept { return putc_unlocked_inline(c, f); }
int fputc_unlocked(int c, FILE* f) noexcept { return putc_unlocked_inline(c, f); }
int putchar_unlocked(int c) noexcept { return putc_unlocked_inline(c, stdout); }

int ungetc(int c, FILE* f) noexcept {
  if (c == EOF) return EOF;
  stream_guard g(f);
  if (!f->read_end) prepare_read(f);
  if (!f->read_end || f->read_pos <= f->buffer - pushback_size) return EOF;
  *--f->read_pos = static_cast<unsigned char>(c);
  f->stream_flags &= ~stream_at_eof;
  return static_cast<unsigned char>(c);
}

int getw(FILE* f) noexcept {
  int x;
  return fread(&x, sizeof x, 1, f) == 1 ? x : EOF;
}

int putw(int x, FILE* f) noexcept { return fwrite(&x, sizeof x, 1, f) == 1 ? 0 : -1; }

}  // extern "C"
