// The compiled form of a regular expression, shared by regcomp and regexec.
//
// A compiled expression is a tagged position automaton.  Every character
// literal (or bracket, or back reference) of the expression is a position,
// and a position is also a state: being in state x means that x's character
// is the next thing to read.  A transition x -> y consumes one character
// in one of x's ranges (or, when x is a back reference, the text of that
// group), then records its tags at the new offset, checks its assertions at
// that offset and enters y.  The final state is a position appended after
// the whole expression; reaching it is a match.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <wctype.h>

#include "locale/utf8.h"

namespace tarn::rx {

// Assertion bits carried by transitions.
enum : unsigned {
  assert_bol = 1,
  assert_eol = 2,
  assert_class = 4,
  assert_negclass = 8,
  assert_bow = 16,
  assert_eow = 32,
  assert_wordb = 64,
  assert_notwordb = 128,
  assert_backref = 256,
  assert_position_mask = assert_bol | assert_eol | assert_bow | assert_eow | assert_wordb | assert_notwordb,
};

struct transition {
  int32_t min, max;           // code range of the source's character, inclusive
  const transition* next;     // the target state's transition list; null ends a list
  int32_t target;             // target state id
  unsigned assertions;
  const int32_t* tags;        // tags to record, -1-terminated
  union {
    wctype_t cls;             // with assert_class
    long backref;             // with assert_backref
  };
  const wctype_t* negated;    // with assert_negclass, 0-terminated
};

struct submatch {
  int32_t start_tag, end_tag;  // end_tag == nfa::end_tag means the match end
  const int32_t* parents;      // enclosing groups, -1-terminated
};

struct nfa {
  const transition* const* states;  // per state, its transition list
  const transition* initial;        // entries for the first positions
  int32_t final_state;
  int32_t num_states;
  int32_t num_tags;
  int32_t end_tag;
  int32_t num_submatches;           // re_nsub + 1
  const submatch* submatches;
  const unsigned char* tag_larger;  // per tag: 1 = the larger offset wins
  int cflags;
  bool has_backrefs;
  bool utf8;                        // compiled for UTF-8 text
  bool anchored;                    // matches can start only at offset 0
  // Acceleration for the search for a first character: when `first_bytes`
  // is usable, a match can only start at an offset whose byte is in the set.
  bool first_bytes_usable;
  uint64_t first_bytes[4];
  // When the set holds at most four bytes: them, NUL-terminated.
  char first_list[5];
};

// The character decoder shared by the compiler and the matchers: the
// current locale's multibyte rules, inline.  Returns the byte length
// (1 for a NUL, with *c = 0) or -1 for an invalid sequence.
inline int decode_char(const unsigned char* s, bool utf8, int32_t* c) {
  unsigned b = *s;
  if (b < 0x80) {
    *c = static_cast<int32_t>(b);
    return 1;
  }
  if (!utf8) {
    *c = static_cast<int32_t>(0xDF00u + b);
    return 1;
  }
  uint32_t state = 0, w;
  size_t r = utf8_decode(&w, s, 4, &state);
  if (r > 4) return -1;
  *c = static_cast<int32_t>(w);
  return static_cast<int>(r);
}

// Word characters for \b, \<, \>: alphanumerics and the underscore.
inline bool is_word_char(int32_t c) {
  if (c < 0x80) {
    unsigned u = static_cast<unsigned>(c);
    return c >= 0 && (((u | 0x20) - 'a') < 26u || (u - '0') < 10u || c == '_');
  }
  return iswalnum(static_cast<wint_t>(c)) != 0;
}

// A code value standing for an invalid byte of the subject: it is in no
// range and is no word character.
constexpr int32_t invalid_char = -2;

}  // namespace tarn::rx
