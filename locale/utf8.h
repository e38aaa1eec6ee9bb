// UTF-8 decoding and encoding shared by the multibyte functions and iconv.
//
// A sequence in progress is held in one 32-bit word.  The lead byte's entry
// of `utf8_lead_table` carries marker bits above the lead's payload so that
// shifting in six bits per continuation byte makes the word non-negative
// exactly when the last byte has arrived.  The top six bits of the word, read
// as a signed number R, constrain the next byte b: (b >> 3) + R and
// (b >> 3) - 16 must both lie in 0-7.  That test is what rejects overlong
// forms, surrogates and values above U+10FFFF.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace tarn {

constexpr uint32_t utf8_lead_state(unsigned lead) {
  if (lead <= 0xDF) return 0xC0000000u + (lead - 0xC0);
  if (lead == 0xE0) return 0xB3000000u;
  if (lead == 0xED) return 0xD300000Du;
  if (lead <= 0xEF) return 0xC3000000u + (lead - 0xE0);
  if (lead == 0xF0) return 0xBB0C0000u;
  if (lead <= 0xF3) return 0xC30C0000u + (lead - 0xF0);
  return 0xDB0C0004u;
}

struct utf8_lead_states {
  uint32_t v[51];
  constexpr utf8_lead_states() : v() {
    for (unsigned i = 0; i < 51; i++) v[i] = utf8_lead_state(0xC2 + i);
  }
};

// Initial decoder states for the lead bytes 0xC2-0xF4.
inline constexpr utf8_lead_states utf8_lead_table{};

static_assert(utf8_lead_table.v[0] == 0xC0000002u && utf8_lead_table.v[0xE0 - 0xC2] == 0xB3000000u &&
              utf8_lead_table.v[0xF4 - 0xC2] == 0xDB0C0004u);

// Initial state for a lead byte, or 0 when the byte cannot start a sequence.
inline uint32_t utf8_lead(unsigned b) {
  unsigned i = b - 0xC2;
  return i < 51 ? utf8_lead_table.v[i] : 0;
}

// The next-byte test of the current (negative) state.
inline bool utf8_next_ok(uint32_t state, unsigned b) {
  int r = static_cast<int32_t>(state) >> 26;
  int h = static_cast<int>(b >> 3);
  return (((h + r) | (h - 16)) & ~7) == 0;
}

inline bool utf8_continuation(unsigned b) { return b - 0x80u < 0x40u; }

// Encodes c (which must be a valid scalar value below 0x110000) into s;
// returns the number of bytes, 1-4.
inline size_t utf8_put(unsigned char* s, uint32_t c) {
  if (c < 0x80) {
    s[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    s[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    s[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    s[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    s[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    s[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  s[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
  s[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
  s[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  s[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

// Length of the UTF-8 form of c, or 0 when c is a surrogate or beyond
// U+10FFFF.
inline size_t utf8_length(uint32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return c - 0xD800u < 0x800u ? 0 : 3;
  return c < 0x110000 ? 4 : 0;
}

// Results of the decoders below besides a byte count.
constexpr size_t mb_invalid = static_cast<size_t>(-1);
constexpr size_t mb_incomplete = static_cast<size_t>(-2);

// Decodes one character from s[0..n) (n >= 1) continuing from *state
// (0 = initial).  Returns the bytes used by this call with *c set and
// *state cleared, mb_incomplete with the partial sequence saved in *state,
// or mb_invalid with *state cleared.  A NUL gives a count of 1 with *c = 0.
inline size_t utf8_decode(uint32_t* c, const unsigned char* s, size_t n, uint32_t* state) {
  const unsigned char* p = s;
  uint32_t w = *state;
  if (w == 0) {
    unsigned b = *p;
    if (b < 0x80) {
      *c = b;
      return 1;
    }
    w = utf8_lead(b);
    if (w == 0) return mb_invalid;
    p++;
    if (--n == 0) {
      *state = w;
      return mb_incomplete;
    }
  }
  if (!utf8_next_ok(w, *p)) {
    *state = 0;
    return mb_invalid;
  }
  for (;;) {
    w = (w << 6) | (*p++ - 0x80u);
    n--;
    if (static_cast<int32_t>(w) >= 0) {
      *state = 0;
      *c = w;
      return static_cast<size_t>(p - s);
    }
    if (n == 0) {
      *state = w;
      return mb_incomplete;
    }
    if (!utf8_continuation(*p)) {
      *state = 0;
      return mb_invalid;
    }
  }
}

}  // namespace tarn
