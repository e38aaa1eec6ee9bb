// Number scanning over a bounded character source.
//
// Every scanner reads through a stream record: the scanf engine hands it
// the stream it reads, the string conversions a record set up on the stack
// over the caller's string.  Three fields of the record bound the reading:
// `scan_limit` (characters the scan may take, 0 = no bound, -1 = the source
// is exhausted and push-back is off), `scan_count` (so that the characters
// consumed are scan_count + (read_pos - buffer)) and `scan_end` (where the
// fast path must stop: the window end or the bound, whichever is first).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "stdio/stream.h"

namespace tarn {

// Value of a digit in bases up to 36, indexed by character + 1 (so that
// end of input, -1, has an entry); anything else is above 36.
struct digit_table {
  unsigned char v[257];
};
extern const digit_table digit_values;
inline unsigned digit_value(int c) { return digit_values.v[c + 1]; }

// Tab, newline, vertical tab, form feed, carriage return, space.
inline bool scan_is_space(int c) { return c == ' ' || static_cast<unsigned>(c - '\t') < 5; }

inline void set_scan_limit(FILE* f, long limit) {
  f->scan_limit = limit;
  f->scan_count = f->buffer - f->read_pos;
  uintptr_t window = reinterpret_cast<uintptr_t>(f->read_end) - reinterpret_cast<uintptr_t>(f->read_pos);
  f->scan_end = (limit > 0 && static_cast<uintptr_t>(limit) < window) ? f->read_pos + limit : f->read_end;
}

// The refill path of scan_getc: the bound, then the stream's own refill.
int scan_refill(FILE* f);

inline int scan_getc(FILE* f) {
  if (f->read_pos < f->scan_end) return *f->read_pos++;
  return scan_refill(f);
}

// Steps back over the last character read (nothing when that was the end
// of input).  One step back is always possible.
inline void scan_unget(FILE* f) {
  if (f->scan_limit >= 0) f->read_pos--;
}

inline long scan_consumed(const FILE* f) { return f->scan_count + (f->read_pos - f->buffer); }

// The scan failed: nothing counts as consumed.
inline void scan_fail(FILE* f) { f->scan_count = f->buffer - f->read_pos; }

// Takes back `n` more characters from the count only.  Used where a scan
// with partial_ok gives back more than one character; only the string
// sources scan that way, and their callers read nothing but the count.
inline void scan_give_back(FILE* f, long n) { f->scan_count -= n; }

// A scanner's view of the source: the window pointers in registers, written
// back to the record around each refill and at the end.
class scan_cursor {
 public:
  explicit scan_cursor(FILE* f) : f_(f), pos_(f->read_pos), end_(f->scan_end) {}
  int get() {
    if (__builtin_expect(pos_ < end_, 1)) return *pos_++;
    f_->read_pos = pos_;
    int c = scan_refill(f_);
    pos_ = f_->read_pos;
    end_ = f_->scan_end;
    return c;
  }
  void unget() {
    if (f_->scan_limit >= 0) pos_--;
  }
  void sync() { f_->read_pos = pos_; }
  // The next 8 bytes of the window, when they lie in it and in one page
  // (a string source's window has no end short of its terminator).
  bool load8(uint64_t& v) const {
    uintptr_t p = reinterpret_cast<uintptr_t>(pos_);
    if (reinterpret_cast<uintptr_t>(end_) - p < 8 || (p & 4095) > 4088) return false;
    __builtin_memcpy(&v, pos_, 8);
    return true;
  }
  void skip(int n) { pos_ += n; }
  FILE* file() const { return f_; }
  // Sync, then mark the scan failed.
  void fail() {
    sync();
    scan_fail(f_);
  }
  void give_back(long n) { scan_give_back(f_, n); }

 private:
  FILE* f_;
  unsigned char* pos_;
  unsigned char* end_;
};

// Integers in bases 2 to 36 (0 = from the prefix).  `limit` is the largest
// magnitude of a positive result: ULLONG_MAX for unsigned conversions and
// scanf, 2^63 for signed ones.  The result is to be reinterpreted by the
// caller.  A failed scan consumes nothing.
unsigned long long scan_integer(FILE* f, unsigned base, int partial_ok, unsigned long long limit);

// Floating input for kind 0 (float), 1 (double) or 2 (long double); the
// result is exactly representable in the kind unless it overflows, so the
// caller's narrowing rounds only then.  A failed scan consumes nothing and
// sets EINVAL.
long double scan_float(FILE* f, int kind, int partial_ok);

// A record reading straight out of a terminated string (never refilled:
// every scanner stops at the terminator).
void string_source(FILE* f, const char* s);

// A record reading a wide string: characters below 128 as themselves,
// every other as '@' (which no number accepts), the terminator as 0.
struct wide_source {
  FILE file;
  const wchar_t* next;
  unsigned char space[64];
};
void wide_string_source(wide_source* w, const wchar_t* s);

}  // namespace tarn

// The six integer entry points of one string family over character type C,
// named P to [u] l / ll / imax / umax (P str or wcs); each converts through
// CONVERT(const C*, C**, int base, limit) with limit 2^63 for the signed
// ones and ULLONG_MAX for the unsigned ones.
#define TARN_STRING_TO_INTEGER_ENTRY_POINTS(P, C, CONVERT)                                      \
  long P##tol(const C* __restrict s, C** __restrict end, int base) noexcept {                   \
    return static_cast<long>(CONVERT(s, end, base, 1ULL << 63));                                \
  }                                                                                             \
  long long P##toll(const C* __restrict s, C** __restrict end, int base) noexcept {             \
    return static_cast<long long>(CONVERT(s, end, base, 1ULL << 63));                           \
  }                                                                                             \
  unsigned long P##toul(const C* __restrict s, C** __restrict end, int base) noexcept {         \
    return CONVERT(s, end, base, ULLONG_MAX);                                                   \
  }                                                                                             \
  unsigned long long P##toull(const C* __restrict s, C** __restrict end, int base) noexcept {   \
    return CONVERT(s, end, base, ULLONG_MAX);                                                   \
  }                                                                                             \
  intmax_t P##toimax(const C* __restrict s, C** __restrict end, int base) {                     \
    return static_cast<intmax_t>(CONVERT(s, end, base, 1ULL << 63));                            \
  }                                                                                             \
  uintmax_t P##toumax(const C* __restrict s, C** __restrict end, int base) {                    \
    return CONVERT(s, end, base, ULLONG_MAX);                                                   \
  }
