/*
 * Formats short messages and writes them straight to a descriptor, without a stdio stream. The
 * formatter walks the format string and sends text and converted arguments through a bounded sink,
 * which stores what fits but counts everything. The callers can therefore tell a cut message from
 * a whole one by comparing the returned length with the buffer size. The writing functions format
 * into a fixed stack buffer, clamp that length and then loop until the bytes are out or the write
 * fails.
 */
#include "runtime/write.h"

#include "runtime/strerror.h"
#include "runtime/syscall.h"

namespace tarn {
namespace {

// len counts all output, stored or not, and the last byte of buf is kept for the terminator. With
// cap 4, "hello" stores "hel" and leaves len at 5.
struct sink {
  char* buf;
  size_t cap;
  size_t len;
  void put(char c) {
    if (len + 1 < cap) buf[len] = c;
    len++;
  }
  void put(const char* s, size_t n) {
    // This test also keeps cap - 1 - len from wrapping, including when cap is 0.
    if (len < cap) {
      size_t room = cap - 1 - len;
      size_t k = n < room ? n : room;
      for (size_t i = 0; i < k; i++) buf[len + i] = s[i];
    }
    len += n;
  }
};

void put_unsigned(sink& out, unsigned long v, unsigned base) {
  // Enough for 64 bits: at most 20 digits in base 10 and 16 in base 16.
  char digits[24];
  int i = 0;
  // The body runs once even for zero, which gives "0". Digits come out lowest first and are
  // emitted in reverse.
  do {
    digits[i++] = "0123456789abcdef"[v % base];
    v /= base;
  } while (v);
  while (i) out.put(digits[--i]);
}

size_t length_of(const char* s) {
  size_t n = 0;
  while (s[n]) n++;
  return n;
}

}  // namespace

size_t format_message_v(char* buf, size_t n, const char* fmt, va_list ap) {
  sink out{buf, n, 0};
  // Taken on entry, so that %m reports the caller's error whatever happens during formatting.
  int saved_errno = current_thread()->errno_value;
  for (const char* p = fmt; *p; p++) {
    if (*p != '%') {
      const char* run = p;
      while (p[1] && p[1] != '%') p++;
      out.put(run, static_cast<size_t>(p - run + 1));
      continue;
    }
    p++;
    // -1 means no limit; a negative precision argument has the same effect.
    int precision = -1;
    if (p[0] == '.' && p[1] == '*') {
      precision = va_arg(ap, int);
      p += 2;
    }
    int longs = 0;
    bool size = false;
    while (*p == 'l') longs++, p++;
    if (*p == 'z') size = true, p++;
    switch (*p) {
      case 's': {
        const char* s = va_arg(ap, const char*);
        if (!s) s = "(null)";
        size_t len = length_of(s);
        if (precision >= 0 && static_cast<size_t>(precision) < len) len = static_cast<size_t>(precision);
        out.put(s, len);
        break;
      }
      case 'd':
      case 'i': {
        long v = (longs || size) ? va_arg(ap, long) : va_arg(ap, int);
        if (v < 0) {
          out.put('-');
          // Negating as unsigned also works for the smallest long, whose magnitude does not fit in
          // a long.
          put_unsigned(out, 0UL - static_cast<unsigned long>(v), 10);
        } else {
          put_unsigned(out, static_cast<unsigned long>(v), 10);
        }
        break;
      }
      case 'u':
        put_unsigned(out, (longs || size) ? va_arg(ap, unsigned long) : va_arg(ap, unsigned), 10);
        break;
      case 'x':
        put_unsigned(out, (longs || size) ? va_arg(ap, unsigned long) : va_arg(ap, unsigned), 16);
        break;
      case 'p':
        out.put("0x", 2);
        put_unsigned(out, reinterpret_cast<unsigned long>(va_arg(ap, void*)), 16);
        break;
      case 'c':
        out.put(static_cast<char>(va_arg(ap, int)));
        break;
      case 'm': {
        const char* s = error_text(saved_errno);
        out.put(s, length_of(s));
        break;
      }
      case '%':
        out.put('%');
        break;
      default:
        out.put('%');
        // The format ended right after a '%'. Leaving here keeps the loop's p++ from stepping over
        // the terminator.
        if (!*p) goto done;
        out.put(*p);
    }
  }
done:
  // A cut text ends at n - 1. With n 0 the buffer is not touched.
  if (n) buf[out.len < n ? out.len : n - 1] = 0;
  return out.len;
}

size_t format_message(char* buf, size_t n, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  size_t r = format_message_v(buf, n, fmt, ap);
  va_end(ap);
  return r;
}

void write_message_v(int fd, const char* fmt, va_list ap) {
  char buf[1024];
  size_t len = format_message_v(buf, sizeof buf, fmt, ap);
  if (len >= sizeof buf) len = sizeof buf - 1;
  for (size_t done = 0; done < len;) {
    long r = sys(SYS_write, fd, buf + done, len - done);
    // Interrupted before anything was written, so the same bytes are tried again; a short write
    // moves on by what was accepted.
    if (r == -4 /* EINTR */) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
}

void write_message(int fd, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  write_message_v(fd, fmt, ap);
  va_end(ap);
}

}  // namespace tarn
