// A small formatter for messages written before (or without) stdio:
// %s %.*s %d %u %zu %zd %ld %lu %x %lx %p %m %c %%.
#pragma once
#include <stdarg.h>
#include <stddef.h>

namespace tarn {
// Formats into buf (always terminated when n > 0); returns the full length.
size_t format_message_v(char* buf, size_t n, const char* fmt, va_list ap);
size_t format_message(char* buf, size_t n, const char* fmt, ...);
// Formats and writes to a descriptor in one write (texts are cut at 1 KiB).
void write_message(int fd, const char* fmt, ...);
void write_message_v(int fd, const char* fmt, va_list ap);
}  // namespace tarn
