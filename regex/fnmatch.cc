// fnmatch: shell wildcard matching without backtracking.  A pattern is
// matched as a prefix up to its first star, a tail after its last star
// (matched against the same number of characters at the end of the
// string) and the segments between stars, each placed at its leftmost
// possible place.
#include <fnmatch.h>
#include <stdlib.h>
#include <string.h>
#include <wctype.h>

#include "locale/ctype_slot.h"
#include "regex/regex_impl.h"

namespace tarn::rx {
namespace {

enum token_kind { t_end, t_star, t_any, t_bracket, t_char, t_bad };

struct token {
  uint8_t kind;   // a token_kind
  uint32_t off;   // offset in the pattern
  uint32_t len;   // bytes of pattern
  int32_t c;      // t_char: the character
};

struct fn_context {
  int flags;
  bool utf8;
};

// The token at p, reading at most m bytes.
token pattern_token(const unsigned char* p, size_t m, const fn_context& cx) {
  if (m == 0 || *p == 0) return token{t_end, 0, 0, 0};
  switch (*p) {
    case '*':
      return token{t_star, 0, 1, 0};
    case '?':
      return token{t_any, 0, 1, 0};
    case '[': {
      size_t k = 1;
      if (k < m && (p[k] == '!' || p[k] == '^')) k++;
      if (k < m && p[k] == ']') k++;
      while (k < m && p[k] && p[k] != ']') {
        if (p[k] == '[' && k + 1 < m && (p[k + 1] == ':' || p[k + 1] == '.' || p[k + 1] == '=')) {
          unsigned char z = p[k + 1];
          size_t j = k + 2;
          while (j + 1 < m && p[j] && !(p[j] == z && p[j + 1] == ']')) j++;
          if (j + 1 < m && p[j] == z && p[j + 1] == ']') {
            k = j + 2;
            continue;
          }
        }
        k++;
      }
      if (k < m && p[k] == ']') return token{t_bracket, 0, static_cast<uint32_t>(k + 1), 0};
      return token{t_char, 0, 1, '['};
    }
    case '\\':
      if (!(cx.flags & FNM_NOESCAPE) && m > 1 && p[1]) {
        int32_t c;
        int n = decode_char(p + 1, cx.utf8, &c);
        if (n < 0 || static_cast<size_t>(n) + 1 > m) return token{t_bad, 0, 2, 0};
        return token{t_char, 0, static_cast<uint32_t>(n) + 1, c};
      }
      return token{t_char, 0, 1, '\\'};
    default: {
      if (*p < 0x80) return token{t_char, 0, 1, *p};
      int32_t c;
      int n = decode_char(p, cx.utf8, &c);
      if (n < 0 || static_cast<size_t>(n) > m) return token{t_bad, 0, 1, 0};
      return token{t_char, 0, static_cast<uint32_t>(n), c};
    }
  }
}

int32_t other_case(int32_t c) {
  if (c < 0) return c;
  int32_t o = static_cast<int32_t>(towlower(static_cast<wint_t>(c)));
  if (o == c) o = static_cast<int32_t>(towupper(static_cast<wint_t>(c)));
  return o;
}

// b is the whole bracket token, from '[' to ']'.
bool bracket_match(const unsigned char* b, size_t len, int32_t c, int32_t c2, const fn_context& cx) {
  size_t i = 1;
  const size_t end = len - 1;  // the closing ']'
  bool neg = false;
  if (b[i] == '!' || b[i] == '^') {
    neg = true;
    i++;
  }
  bool found = false;
  while (i < end) {
    if (b[i] == '[' && i + 1 < end && (b[i + 1] == ':' || b[i + 1] == '.' || b[i + 1] == '=')) {
      unsigned char z = b[i + 1];
      size_t j = i + 2;
      while (j + 1 < len && !(b[j] == z && b[j + 1] == ']')) j++;
      if (j + 1 < len) {
        if (z == ':') {
          size_t n = j - (i + 2);
          if (n <= 15) {
            char name[16];
            memcpy(name, b + i + 2, n);
            name[n] = 0;
            wctype_t cls = wctype(name);
            if (cls && ((c >= 0 && iswctype(static_cast<wint_t>(c), cls)) ||
                        (c2 >= 0 && iswctype(static_cast<wint_t>(c2), cls))))
              found = true;
          }
        }
        i = j + 2;
        continue;
      }
    }
    int32_t lo;
    int n = b[i] < 0x80 ? (lo = b[i], 1) : decode_char(b + i, cx.utf8, &lo);
    if (n < 0) return false;
    i += static_cast<size_t>(n);
    if (i + 1 < end && b[i] == '-') {
      int32_t hi;
      int k = decode_char(b + i + 1, cx.utf8, &hi);
      if (k < 0) return false;
      i += 1 + static_cast<size_t>(k);
      if ((c >= lo && c <= hi) || (c2 >= lo && c2 <= hi)) found = true;
      continue;
    }
    if (c == lo || c2 == lo) found = true;
  }
  return found != neg;
}

// Whether one non-star token matches the character c.
bool token_match(const token& t, const unsigned char* pattern, int32_t c, const fn_context& cx) {
  if (c < 0) return false;  // an invalid byte of the string
  int32_t c2 = (cx.flags & FNM_CASEFOLD) ? other_case(c) : c;
  switch (t.kind) {
    case t_any:
      return true;
    case t_char:
      return t.c == c || t.c == c2;
    case t_bracket:
      return bracket_match(pattern + t.off, t.len, c, c2, cx);
    default:
      return false;
  }
}

// The pattern as seen by the matching code: its tokens...
struct token_view {
  const token* t;
  const unsigned char* pattern;
  size_t n;
  uint8_t kind(size_t i) const { return t[i].kind; }
  int32_t ch(size_t i) const { return t[i].c; }
  bool match(size_t i, int32_t c, const fn_context& cx) const { return token_match(t[i], pattern, c, cx); }
  token_view slice(size_t from, size_t len) const { return token_view{t + from, pattern, len}; }
};

// ... or, for a pattern of ASCII bytes without brackets or escapes, the
// bytes themselves, each one token.
struct byte_view {
  const unsigned char* p;
  size_t n;
  uint8_t kind(size_t i) const { return p[i] == '*' ? t_star : p[i] == '?' ? t_any : t_char; }
  int32_t ch(size_t i) const { return p[i]; }
  bool match(size_t i, int32_t c, const fn_context& cx) const {
    if (c < 0) return false;
    int32_t b = p[i];
    if (b == '?' || b == c) return true;
    return (cx.flags & FNM_CASEFOLD) && other_case(c) == b;
  }
  byte_view slice(size_t from, size_t len) const { return byte_view{p + from, len}; }
};

int32_t string_char(const unsigned char* s, size_t n, size_t* len, const fn_context& cx) {
  if (*s < 0x80) {
    *len = 1;
    return *s;
  }
  int32_t c;
  int k = decode_char(s, cx.utf8, &c);
  if (k < 0 || static_cast<size_t>(k) > n) {
    *len = 1;
    return -1;
  }
  *len = static_cast<size_t>(k);
  return c;
}

// Matches tokens t[0..n) (which hold no star) against s, one character
// each; returns the bytes of s consumed, or -1.
template <class V>
long match_run(const V& v, const unsigned char* s, size_t sn, const fn_context& cx) {
  size_t j = 0;
  for (size_t i = 0; i < v.n; i++) {
    if (j >= sn) return -1;
    size_t len;
    int32_t c = string_char(s + j, sn - j, &len, cx);
    if (!v.match(i, c, cx)) return -1;
    j += len;
  }
  return static_cast<long>(j);
}

// One segment (a path component, or the whole pattern): tokens t[0..n).
template <class V>
int fnmatch_core(const V& v, const unsigned char* s, size_t sn, const fn_context& cx) {
  const size_t n = v.n;
  if ((cx.flags & FNM_PERIOD) && sn > 0 && s[0] == '.') {
    if (n == 0 || v.kind(0) != t_char || v.ch(0) != '.') return FNM_NOMATCH;
  }
  // The prefix, up to the first star.
  size_t i = 0, j = 0;
  for (;; i++) {
    if (i == n) return j == sn ? 0 : FNM_NOMATCH;
    if (v.kind(i) == t_star) break;
    if (j >= sn) return FNM_NOMATCH;
    size_t len;
    int32_t c = string_char(s + j, sn - j, &len, cx);
    if (!v.match(i, c, cx)) return FNM_NOMATCH;
    j += len;
  }
  // The tail after the last star.
  size_t last_star = i;
  for (size_t k = i; k < n; k++) {
    if (v.kind(k) == t_star) last_star = k;
    else if (v.kind(k) == t_bad) return FNM_NOMATCH;
  }
  size_t tail_tokens = n - last_star - 1;
  // As many characters at the end of the string.
  size_t tail_s = sn;
  for (size_t k = 0; k < tail_tokens; k++) {
    if (tail_s <= j) return FNM_NOMATCH;
    size_t e = tail_s, q = e - 1;
    if (cx.utf8 && s[q] >= 0x80) {
      // Back over one whole character, or one byte of an invalid one.
      while (q > j && e - q < 4 && utf8_continuation(s[q])) q--;
      int32_t c;
      int m = decode_char(s + q, true, &c);
      if (m < 0 || q + static_cast<size_t>(m) != e) q = e - 1;
    }
    tail_s = q;
  }
  if (match_run(v.slice(last_star + 1, tail_tokens), s + tail_s, sn - tail_s, cx) !=
      static_cast<long>(sn - tail_s))
    return FNM_NOMATCH;
  // The segments between the first and the last star, each at its
  // leftmost place.
  size_t k = i + 1;
  while (k < last_star) {
    size_t seg_end = k;
    while (seg_end < last_star && v.kind(seg_end) != t_star) seg_end++;
    if (seg_end > k) {
      bool placed = false;
      // A segment that begins with a plain ASCII character can only be
      // placed where that byte occurs.
      const int32_t lead = v.kind(k) == t_char && v.ch(k) < 0x80 && !(cx.flags & FNM_CASEFOLD) ? v.ch(k) : -1;
      while (j <= tail_s) {
        if (lead >= 0) {
          const void* f = memchr(s + j, lead, tail_s - j);
          if (f == nullptr) break;
          j = static_cast<size_t>(static_cast<const unsigned char*>(f) - s);
        }
        long m = match_run(v.slice(k, seg_end - k), s + j, tail_s - j, cx);
        if (m >= 0) {
          j += static_cast<size_t>(m);
          placed = true;
          break;
        }
        if (j == tail_s) break;
        size_t len;
        string_char(s + j, tail_s - j, &len, cx);
        j += len;
      }
      if (!placed) return FNM_NOMATCH;
    }
    k = seg_end + 1;
  }
  return 0;
}

template <class V>
int fnmatch_view(V v, const unsigned char* s, size_t sn, const fn_context& cx) {
  const int flags = cx.flags;
  if (!(flags & FNM_PATHNAME)) {
    if (flags & FNM_LEADING_DIR) {
      for (size_t k = 0; k < sn; k++)
        if (s[k] == '/' && fnmatch_core(v, s, k, cx) == 0) return 0;
    }
    return fnmatch_core(v, s, sn, cx);
  }
  for (;;) {
    const size_t n = v.n;
    size_t pe = 0;
    while (pe < n && !(v.kind(pe) == t_char && v.ch(pe) == '/')) pe++;
    const unsigned char* slash = static_cast<const unsigned char*>(memchr(s, '/', sn));
    size_t se = slash ? static_cast<size_t>(slash - s) : sn;
    if (fnmatch_core(v.slice(0, pe), s, se, cx)) return FNM_NOMATCH;
    bool p_more = pe < n;
    bool s_more = se < sn;
    if (!p_more) return !s_more || (flags & FNM_LEADING_DIR) ? 0 : FNM_NOMATCH;
    if (!s_more) return FNM_NOMATCH;
    v = v.slice(pe + 1, n - pe - 1);
    s += se + 1;
    sn -= se + 1;
  }
}

}  // namespace
}  // namespace tarn::rx

extern "C" int fnmatch(const char* pattern, const char* string, int flags) noexcept {
  using namespace tarn::rx;
  fn_context cx{flags, tarn::ctype_is_utf8()};
  const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern);
  const unsigned char* s = reinterpret_cast<const unsigned char*>(string);
  size_t pn = 0, sn = strlen(string);
  bool simple = true;
  for (; p[pn]; pn++) {
    unsigned char b = p[pn];
    if (b >= 0x80 || b == '[' || (b == '\\' && !(flags & FNM_NOESCAPE))) {
      simple = false;
      pn += strlen(pattern + pn);
      break;
    }
  }
  if (simple) return fnmatch_view(byte_view{p, pn}, s, sn, cx);
  // Otherwise the pattern is split into tokens once; long patterns take
  // their token array from the heap.
  token local[128];
  token* t = local;
  size_t cap = sizeof local / sizeof local[0];
  if (pn > cap) {
    t = static_cast<token*>(malloc(sizeof(token) * pn));
    if (t == nullptr) return FNM_NOMATCH;
    cap = pn;
  }
  size_t n = 0;
  for (size_t i = 0; i < pn;) {
    token k = pattern_token(p + i, pn - i, cx);
    if (k.kind == t_end) break;
    k.off = static_cast<uint32_t>(i);
    t[n++] = k;
    i += k.len;
  }
  int r = fnmatch_view(token_view{t, p, n}, s, sn, cx);
  if (t != local) free(t);
  return r;
}
