// The formatted-output engine shared by the printf and wprintf families.
#pragma once

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#include "runtime/syscall.h"

namespace tarn {

// Argument kinds the modifier table yields.
enum arg_kind : unsigned char {
  kind_none = 0,
  kind_pointer = 9,
  kind_int,
  kind_uint,
  kind_ullong,
  kind_long,
  kind_ulong,
  kind_short,
  kind_ushort,
  kind_schar,
  kind_uchar,
  kind_llong,
  kind_size,
  kind_intmax,
  kind_uintmax,
  kind_ptrdiff,
  kind_uintptr,
  kind_double,
  kind_long_double,
  kind_no_argument,
};

// One fetched argument, widened.
union arg_value {
  uintmax_t i;
  long double f;
  void* p;
};

constexpr int max_numbered_args = 9;

// Flag bits: the flag character's code minus 32.
enum : unsigned {
  flag_space_sign = 1u << (' ' - ' '),
  flag_alt_form = 1u << ('#' - ' '),
  flag_grouping = 1u << ('\'' - ' '),
  flag_plus_sign = 1u << ('+' - ' '),
  flag_left_adjust = 1u << ('-' - ' '),
  flag_zero_pad = 1u << ('0' - ' '),
  flag_chars = flag_space_sign | flag_alt_form | flag_grouping | flag_plus_sign | flag_left_adjust | flag_zero_pad,
};

// The length-modifier state machine: rows are the state reached so far
// (0 none, 1 l, 2 ll, 3 h, 4 hh, 5 L, 6 z or t, 7 j), columns the letters
// 'A' to 'z'; an entry is a next state (1-7), an argument kind (9-27) or 0
// for an invalid sequence.
struct modifier_rows {
  unsigned char next[8][58];
};

constexpr modifier_rows build_modifier_rows() {
  modifier_rows t = {};
  auto set = [&t](int state, const char* letters, unsigned char v) {
    for (; *letters; letters++) t.next[state][*letters - 'A'] = v;
  };
  set(0, "AEFGaefg", kind_double);
  set(0, "CXoux", kind_uint);
  set(0, "cdi", kind_int);
  set(0, "Sns", kind_pointer);
  set(0, "p", kind_uintptr);
  set(0, "m", kind_no_argument);
  set(0, "l", 1);
  set(0, "h", 3);
  set(0, "L", 5);
  set(0, "j", 7);
  set(0, "zt", 6);
  set(1, "AEFGaefg", kind_double);
  set(1, "Xoux", kind_ulong);
  set(1, "c", kind_uint);
  set(1, "di", kind_long);
  set(1, "ns", kind_pointer);
  set(1, "l", 2);
  set(2, "Xoux", kind_ullong);
  set(2, "di", kind_llong);
  set(2, "n", kind_pointer);
  set(3, "Xoux", kind_ushort);
  set(3, "di", kind_short);
  set(3, "n", kind_pointer);
  set(3, "h", 4);
  set(4, "Xoux", kind_uchar);
  set(4, "di", kind_schar);
  set(4, "n", kind_pointer);
  set(5, "AEFGaefg", kind_long_double);
  set(5, "n", kind_pointer);
  set(6, "Xoux", kind_size);
  set(6, "di", kind_ptrdiff);
  set(6, "n", kind_pointer);
  set(7, "Xoux", kind_uintmax);
  set(7, "di", kind_intmax);
  set(7, "n", kind_pointer);
  return t;
}

inline constexpr modifier_rows modifier_table = build_modifier_rows();

// Runs the machine from state 0 over the letters at *s; returns the kind
// (0: invalid) with *s past the conversion letter and the last state.
template <typename Char> inline unsigned modifier_kind(const Char** s, unsigned* last_state) {
  unsigned state = 0, v;
  const Char* p = *s;
  do {
    unsigned c = static_cast<unsigned>(*p) - 'A';
    if (c > 'z' - 'A') return 0;
    *last_state = state;
    v = modifier_table.next[state][c];
    p++;
    if (v == 0) return 0;
    state = v;
  } while (v < 9);
  *s = p;
  return v;
}

template <typename Char> constexpr bool is_digit(Char c) { return static_cast<unsigned>(c - '0') < 10; }

// Reads a decimal number; INT_MAX + 1 and more become -1.
int read_number(const wchar_t** s);

// The value of a '*' (width or precision) at s, taken when `writing`: the
// numbered argument of "*n$" (the checking pass records its kind), else the
// next argument.  False on position 0 or a mix of numbered and unnumbered
// arguments.
template <typename Char>
inline __attribute__((always_inline)) bool star_argument(const Char*& s, int* v, bool& numbered, bool& unnumbered,
                                                         const arg_value* values, unsigned char* kinds, va_list* ap,
                                                         bool writing) {
  if (is_digit(s[1]) && s[2] == '$') {
    int n = s[1] - '1';
    if (n < 0) return false;
    numbered = true;
    if (!writing) kinds[n] = kind_int;
    else *v = static_cast<int>(values[n].i);
    s += 3;
  } else {
    unnumbered = true;
    if (writing) *v = va_arg(*ap, int);
    s++;
  }
  return !(numbered && unnumbered);
}

// The argument of a conversion of `kind` (numbered from 0 at `argpos`, or
// -1 for the next one, which `fetch` takes into *arg), taken when `writing`;
// the checking pass records the kind of a numbered one.  False for a
// position on a conversion without argument or a mix of numbered and
// unnumbered arguments.
template <typename Fetch>
inline __attribute__((always_inline)) bool conversion_argument(unsigned kind, int argpos, bool writing,
                                                               const arg_value* values, unsigned char* kinds,
                                                               bool numbered, bool& unnumbered, arg_value* arg,
                                                               Fetch fetch) {
  if (kind == kind_no_argument) {
    if (argpos >= 0) return false;
  } else if (argpos >= 0) {
    if (!writing) kinds[argpos] = static_cast<unsigned char>(kind);
    else *arg = values[argpos];
  } else {
    unnumbered = true;
    if (writing) fetch();
  }
  return !(numbered && unnumbered);
}

// Sets errno to `e`; returns -1.
inline int fail(int e) {
  set_errno(e);
  return -1;
}

// Fetches an argument of `kind` from the list.
void fetch_argument(arg_value* arg, unsigned kind, va_list* ap);

// The end of a checking pass: 0 when no numbered argument is used; else
// the arguments 1..n are fetched into `values` in order (1), or, with a
// position up to the last one unused, -1 with EINVAL.
int fetch_numbered(bool numbered, va_list* ap, arg_value* values, const unsigned char* kinds);

// With `f` null: the checking pass (0 when no numbered argument is used,
// 1 when all were fetched into `values`, -1 with errno on error).  With a
// stream: the writing pass, returning the count or -1.
int format_engine(FILE* f, const char* format, va_list* ap, arg_value* values, unsigned char* kinds);

// vfprintf without the checking pass done by the caller: locking, error
// bracketing and the temporary buffer of unbuffered streams.
int format_to_stream(FILE* f, const char* format, va_list ap);

}  // namespace tarn

// The stream entry points of one printf family over character type C,
// named v? f? W printf (W "" or "w"), all writing through
// TO_STREAM(FILE*, const C*, va_list).
#define TARN_PRINTF_ENTRY_POINTS(W, C, TO_STREAM)                                          \
  int vf##W##printf(FILE* __restrict f, const C* __restrict fmt, va_list ap) noexcept {    \
    return TO_STREAM(f, fmt, ap);                                                          \
  }                                                                                        \
  int v##W##printf(const C* __restrict fmt, va_list ap) noexcept {                         \
    return TO_STREAM(stdout, fmt, ap);                                                     \
  }                                                                                        \
  int f##W##printf(FILE* __restrict f, const C* __restrict fmt, ...) noexcept {            \
    va_list ap;                                                                            \
    va_start(ap, fmt);                                                                     \
    int r = TO_STREAM(f, fmt, ap);                                                         \
    va_end(ap);                                                                            \
    return r;                                                                              \
  }                                                                                        \
  int W##printf(const C* __restrict fmt, ...) noexcept {                                   \
    va_list ap;                                                                            \
    va_start(ap, fmt);                                                                     \
    int r = TO_STREAM(stdout, fmt, ap);                                                    \
    va_end(ap);                                                                            \
    return r;                                                                              \
  }
