// regexec: the parallel (breadth-first) matcher for expressions without
// back references and a depth-first backtracking matcher for those with
// them, both over the tagged automaton of regcomp.
#include <regex.h>
#include <stdlib.h>
#include <string.h>
#include <wctype.h>

#include "locale/ctype_slot.h"
#include "regex/arena.h"
#include "regex/regex_impl.h"

namespace tarn::rx {
namespace {

struct subject {
  const unsigned char* s;
  bool utf8;
  bool icase;
  bool newline;
  bool notbol, noteol;

  // The character at offset p and its length; an invalid byte is one
  // character of its own that nothing matches.
  int32_t at(long p, int* len) const {
    int32_t c;
    int n = decode_char(s + p, utf8, &c);
    if (n < 0) {
      *len = 1;
      return invalid_char;
    }
    *len = n;
    return c;
  }

  // The character that ends just before offset p (-1 at the start).
  int32_t before(long p) const {
    if (p == 0) return -1;
    if (!utf8 || s[p - 1] < 0x80) {
      int len;
      return at(p - 1, &len);
    }
    for (long q = p - 1; q >= 0 && q >= p - 4; q--) {
      if (utf8_continuation(s[q])) continue;
      int len;
      int32_t c = at(q, &len);
      return q + len == p ? c : invalid_char;
    }
    return invalid_char;
  }
};

bool in_class(int32_t c, wctype_t cls, bool icase) {
  if (c < 0) return false;
  if (iswctype(static_cast<wint_t>(c), cls)) return true;
  if (!icase) return false;
  return iswctype(towlower(static_cast<wint_t>(c)), cls) || iswctype(towupper(static_cast<wint_t>(c)), cls);
}

// The position assertions of `a` at offset p between prev and next
// (-1: no previous character; 0: the end of the subject).
bool position_ok(unsigned a, long p, int32_t prev, int32_t next, const subject& in) {
  if ((a & assert_bol) && !((p == 0 && !in.notbol) || (in.newline && prev == '\n'))) return false;
  if ((a & assert_eol) && !((next == 0 && !in.noteol) || (in.newline && next == '\n'))) return false;
  if (a & (assert_bow | assert_eow | assert_wordb | assert_notwordb)) {
    bool pw = prev > 0 && is_word_char(prev);
    bool nw = next > 0 && is_word_char(next);
    if ((a & assert_bow) && !(!pw && nw)) return false;
    if ((a & assert_eow) && !(pw && !nw)) return false;
    if ((a & assert_wordb) && pw == nw) return false;
    if ((a & assert_notwordb) && pw != nw) return false;
  }
  return true;
}

// The class tests of a transition on the consumed character c.
bool classes_ok(const transition* t, int32_t c, const subject& in) {
  if ((t->assertions & assert_class) && !in_class(c, t->cls, in.icase)) return false;
  if (t->assertions & assert_negclass) {
    for (const wctype_t* k = t->negated; *k; k++)
      if (in_class(c, *k, in.icase)) return false;
  }
  return true;
}

// Which of two tag vectors wins: the first differing tag decides; for a
// "larger" tag the larger offset wins, else the smaller, and an unset tag
// always loses.
bool better(const long* a, const long* b, int32_t n, const unsigned char* larger) {
  for (int32_t i = 0; i < n; i++) {
    if (a[i] == b[i]) continue;
    if (larger[i]) return a[i] > b[i];
    if (a[i] < 0) return false;
    if (b[i] < 0) return true;
    return a[i] < b[i];
  }
  return false;
}

void set_tags(long* v, const int32_t* tags, long p) {
  for (; *tags >= 0; tags++) v[*tags] = p;
}

bool first_byte_ok(const nfa* a, unsigned b) { return (a->first_bytes[b >> 6] >> (b & 63)) & 1; }

void fill_matches(const nfa* a, const long* tags, long end, size_t nmatch, regmatch_t* pmatch) {
  for (size_t i = 0; i < nmatch; i++) {
    pmatch[i].rm_so = pmatch[i].rm_eo = -1;
    if (i >= static_cast<size_t>(a->num_submatches)) continue;
    const submatch& s = a->submatches[i];
    long so = s.start_tag >= 0 ? tags[s.start_tag] : -1;
    long eo = s.end_tag == a->end_tag ? end : (s.end_tag >= 0 ? tags[s.end_tag] : -1);
    if (so < 0 || eo < 0 || eo < so) continue;
    pmatch[i].rm_so = so;
    pmatch[i].rm_eo = eo;
  }
  // A group reported outside an enclosing group's extent (a stale value
  // from an earlier iteration) did not take part in the match.
  for (size_t i = 1; i < nmatch && i < static_cast<size_t>(a->num_submatches); i++) {
    if (pmatch[i].rm_so < 0) continue;
    for (const int32_t* p = a->submatches[i].parents; *p >= 0; p++) {
      const regmatch_t& q = pmatch[*p];
      if (q.rm_so < 0 || pmatch[i].rm_so < q.rm_so || pmatch[i].rm_eo > q.rm_eo) {
        pmatch[i].rm_so = pmatch[i].rm_eo = -1;
        break;
      }
    }
  }
}

struct reach_entry {
  int32_t state;
  long* tags;
};

// The breadth-first simulation.  `track` says whether tags are recorded
// (they are not needed when only success is asked for).
int match_parallel(const nfa* a, const subject& in, bool track, long* out_tags, long* out_end) {
  const int32_t ns = a->num_states;
  const int32_t nt = track ? a->num_tags : 0;
  const unsigned char* larger = a->tag_larger;
  // One block: two reach lists, their tag vectors, the per-state records
  // and two scratch vectors.
  size_t nstates = static_cast<size_t>(ns);
  size_t ntags = static_cast<size_t>(nt);
  if (ntags && nstates > (SIZE_MAX / 64) / ntags) return REG_ESPACE;
  size_t bytes = 2 * (nstates + 1) * sizeof(reach_entry) + (2 * nstates + 2) * ntags * sizeof(long) +
                 nstates * (sizeof(long) + sizeof(long*));
  char* block = static_cast<char*>(malloc(bytes ? bytes : 1));
  if (block == nullptr) return REG_ESPACE;
  reach_entry* cur = reinterpret_cast<reach_entry*>(block);
  reach_entry* next = cur + nstates + 1;
  long* vec_base = reinterpret_cast<long*>(next + nstates + 1);
  long* cur_vecs = vec_base;
  long* next_vecs = cur_vecs + nstates * ntags;
  long* best = next_vecs + nstates * ntags;
  long* tmp = best + ntags;
  long* reached_at = tmp + ntags;
  long** reached_vec = reinterpret_cast<long**>(reached_at + nstates);
  for (size_t s = 0; s < nstates; s++) reached_at[s] = -1;

  const int32_t final_state = a->final_state;
  long match_end = -1;
  int32_t ncur = 0;
  long p = 0;
  int32_t prev = -1;
  int next_len;
  int32_t nc = in.at(0, &next_len);
  const bool skip = a->first_bytes_usable && a->utf8 == in.utf8;

  // Enters `state` at offset p with vector v (already holding its tags).
  auto enter = [&](reach_entry* list, int32_t& n, long* vecs, int32_t state, const long* v) {
    if (reached_at[state] != p) {
      reached_at[state] = p;
      reach_entry& e = list[n];
      e.state = state;
      e.tags = vecs + static_cast<size_t>(n) * ntags;
      n++;
      for (int32_t k = 0; k < nt; k++) e.tags[k] = v[k];
      reached_vec[state] = e.tags;
      if (state == final_state && (match_end < 0 || nt == 0 || best[0] >= v[0])) {
        match_end = p;
        for (int32_t k = 0; k < nt; k++) best[k] = v[k];
      }
    } else if (nt && better(v, reached_vec[state], nt, larger)) {
      for (int32_t k = 0; k < nt; k++) reached_vec[state][k] = v[k];
      if (state == final_state && best[0] >= v[0]) {
        match_end = p;
        for (int32_t k = 0; k < nt; k++) best[k] = v[k];
      }
    }
  };

  for (;;) {
    if (match_end < 0 && !(a->anchored && p > 0)) {
      if (ncur == 0 && skip) {
        // Nothing is in progress: go straight to a byte that can begin one.
        long q = p;
        if (a->first_list[0] && !a->first_list[1]) {
          const char* f = strchr(reinterpret_cast<const char*>(in.s) + p, a->first_list[0]);
          q = f ? f - reinterpret_cast<const char*>(in.s) : p + static_cast<long>(strlen(reinterpret_cast<const char*>(in.s) + p));
        } else if (a->first_list[0]) {
          q = p + static_cast<long>(strcspn(reinterpret_cast<const char*>(in.s) + p, a->first_list));
        } else {
          while (in.s[q] && !first_byte_ok(a, in.s[q])) q++;
        }
        if (in.s[q] == 0) break;
        if (q != p) {
          p = q;
          prev = in.before(p);
          nc = in.at(p, &next_len);
        }
      }
      for (const transition* e = a->initial; e->target >= 0; e++) {
        if ((e->assertions & assert_position_mask) && !position_ok(e->assertions, p, prev, nc, in)) continue;
        for (int32_t k = 0; k < nt; k++) tmp[k] = -1;
        if (nt) set_tags(tmp, e->tags, p);
        enter(cur, ncur, cur_vecs, e->target, tmp);
      }
    }
    if (match_end >= 0 && (nt == 0 || ncur == 0)) break;
    if (ncur == 0 && a->anchored && p > 0) break;
    if (nc == 0) break;
    int32_t c = nc;
    p += next_len;
    prev = c;
    nc = in.at(p, &next_len);
    int32_t nnext = 0;
    for (int32_t i = 0; i < ncur; i++) {
      const reach_entry& r = cur[i];
      // A path that began after the recorded match cannot replace it.
      if (match_end >= 0 && nt && r.tags[0] > best[0]) continue;
      for (const transition* t = a->states[r.state]; t->target >= 0; t++) {
        if (c < t->min || c > t->max) continue;
        if (t->assertions) {
          if ((t->assertions & assert_position_mask) && !position_ok(t->assertions, p, prev, nc, in)) continue;
          if ((t->assertions & (assert_class | assert_negclass)) && !classes_ok(t, c, in)) continue;
        }
        const int32_t y = t->target;
        if (reached_at[y] != p) {
          // A state not reached yet at p: build its vector in place.
          reached_at[y] = p;
          reach_entry& e = next[nnext];
          e.state = y;
          e.tags = next_vecs + static_cast<size_t>(nnext) * ntags;
          nnext++;
          for (int32_t k = 0; k < nt; k++) e.tags[k] = r.tags[k];
          if (nt) set_tags(e.tags, t->tags, p);
          reached_vec[y] = e.tags;
          if (y == final_state && (match_end < 0 || nt == 0 || best[0] >= e.tags[0])) {
            match_end = p;
            for (int32_t k = 0; k < nt; k++) best[k] = e.tags[k];
          }
          continue;
        }
        if (nt == 0) continue;
        for (int32_t k = 0; k < nt; k++) tmp[k] = r.tags[k];
        set_tags(tmp, t->tags, p);
        enter(next, nnext, next_vecs, y, tmp);
      }
    }
    reach_entry* sw = cur;
    cur = next;
    next = sw;
    long* sv = cur_vecs;
    cur_vecs = next_vecs;
    next_vecs = sv;
    ncur = nnext;
  }
  int result = REG_NOMATCH;
  if (match_end >= 0) {
    result = 0;
    *out_end = match_end;
    for (int32_t k = 0; k < nt; k++) out_tags[k] = best[k];
  }
  free(block);
  return result;
}

// The depth-first matcher.  Each frame is a state reached at an offset
// with its tag vector; its transitions are tried in order, and a frame is
// left when they are exhausted.  A (state, offset, tags) triple met before
// is not explored again: its future is the same.
struct bt_frame {
  bt_frame* below;
  const transition* cursor;  // next transition to try
  int32_t state;             // -1 for the start frame (initial list)
  long pos;
  long end;                  // offset after this state's character or text
  int32_t consumed;          // that character (for class tests)
  uint32_t empty_refs;       // back references that consumed an empty text
  bool ready;                // `end` and `consumed` computed
  long tags[1];
};

class visited_set {
 public:
  explicit visited_set(int32_t nt) : nt_(nt), record_words_(3 + static_cast<size_t>(nt)) {}
  ~visited_set() {
    free(slots_);
    free(records_);
  }
  // Forgets everything: records of one start offset never match those of
  // another, whose tag 0 differs.  Slots of older generations count as
  // empty, so this costs nothing.
  void clear() {
    generation_++;
    count_ = 0;
  }
  // True when the triple was seen before; records it otherwise.  When the
  // table cannot grow it answers false, which only costs repeated work.
  bool seen(int32_t state, long pos, const long* tags) {
    uint64_t h = static_cast<uint64_t>(state) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(pos) * 0xC2B2AE3D27D4EB4Full;
    for (int32_t k = 0; k < nt_; k++) h = (h ^ static_cast<uint64_t>(tags[k])) * 0x100000001B3ull;
    h ^= h >> 29;
    if (count_ * 2 >= cap_ && !grow()) return false;
    size_t mask = cap_ - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      slot& sl = slots_[i];
      if (sl.generation != generation_) {
        long* r = records_ + count_ * record_words_;
        r[0] = static_cast<long>(h);
        r[1] = state;
        r[2] = pos;
        for (int32_t k = 0; k < nt_; k++) r[3 + k] = tags[k];
        sl.generation = generation_;
        sl.index = static_cast<uint32_t>(count_++);
        return false;
      }
      const long* r = records_ + static_cast<size_t>(sl.index) * record_words_;
      if (r[0] == static_cast<long>(h) && r[1] == state && r[2] == pos &&
          memcmp(r + 3, tags, sizeof(long) * static_cast<size_t>(nt_)) == 0)
        return true;
    }
  }

 private:
  struct slot {
    uint32_t generation;
    uint32_t index;
  };
  bool grow() {
    size_t cap = cap_ ? cap_ * 2 : 256;
    if (cap > (size_t{1} << 21)) return false;
    slot* s = static_cast<slot*>(calloc(cap, sizeof(slot)));
    long* r = static_cast<long*>(realloc(records_, sizeof(long) * record_words_ * (cap / 2)));
    if (s == nullptr || r == nullptr) {
      free(s);
      if (r) records_ = r;
      return false;
    }
    records_ = r;
    // Generation 0 never is the current one.
    for (size_t k = 0; k < count_; k++) {
      const long* rec = records_ + k * record_words_;
      size_t j = static_cast<uint64_t>(rec[0]) & (cap - 1);
      while (s[j].generation == generation_) j = (j + 1) & (cap - 1);
      s[j].generation = generation_;
      s[j].index = static_cast<uint32_t>(k);
    }
    free(slots_);
    slots_ = s;
    cap_ = cap;
    return true;
  }
  int32_t nt_;
  size_t record_words_;
  slot* slots_ = nullptr;
  long* records_ = nullptr;
  size_t cap_ = 0, count_ = 0;
  uint32_t generation_ = 1;
};

// Compares the text of a group with the subject at p; returns the length
// consumed or -1.
long backref_length(const subject& in, long gs, long ge, long p) {
  if (!in.icase) {
    long n = ge - gs;
    for (long k = 0; k < n; k++)
      if (in.s[p + k] != in.s[gs + k] || in.s[p + k] == 0) return -1;
    return n;
  }
  long q = p;
  for (long k = gs; k < ge;) {
    int l1, l2;
    int32_t a = in.at(k, &l1);
    int32_t b = in.at(q, &l2);
    if (b == 0) return -1;
    if (a != b) {
      if (a < 0 || b < 0) return -1;
      if (towlower(static_cast<wint_t>(a)) != towlower(static_cast<wint_t>(b)) &&
          towupper(static_cast<wint_t>(a)) != towupper(static_cast<wint_t>(b)))
        return -1;
    }
    k += l1;
    q += l2;
  }
  return q - p;
}

int match_backtrack(const nfa* a, const subject& in, long* out_tags, long* out_end) {
  const int32_t nt = a->num_tags;
  const unsigned char* larger = a->tag_larger;
  arena mem;
  visited_set visited(nt);
  size_t frame_size = sizeof(bt_frame) + sizeof(long) * static_cast<size_t>(nt > 0 ? nt - 1 : 0);
  bt_frame* spare = nullptr;  // frames left, for reuse
  auto new_frame = [&]() -> bt_frame* {
    if (spare) {
      bt_frame* f = spare;
      spare = spare->below;
      return f;
    }
    return static_cast<bt_frame*>(mem.allocate(frame_size));
  };
  long* best = static_cast<long*>(mem.allocate(sizeof(long) * static_cast<size_t>(nt + 1)));
  if (best == nullptr) return REG_ESPACE;
  long match_end = -1;
  const bool skip = a->first_bytes_usable && a->utf8 == in.utf8;

  for (long start = 0;; ) {
    bt_frame* top = new_frame();
    if (top == nullptr) return REG_ESPACE;
    top->below = nullptr;
    top->cursor = a->initial;
    top->state = -1;
    top->pos = start;
    top->empty_refs = 0;
    top->ready = true;
    top->end = start;
    top->consumed = -1;
    for (int32_t k = 0; k < nt; k++) top->tags[k] = -1;
    while (top) {
      bt_frame* f = top;
      if (!f->ready) {
        // This state's character (or group text) from f->pos.
        f->ready = true;
        const transition* t0 = a->states[f->state];
        if (t0->target >= 0 && (t0->assertions & assert_backref)) {
          const submatch& g = a->submatches[t0->backref];
          long gs = g.start_tag >= 0 ? f->tags[g.start_tag] : -1;
          long ge = g.end_tag >= 0 ? f->tags[g.end_tag] : -1;
          long n = (gs < 0 || ge < gs) ? -1 : backref_length(in, gs, ge, f->pos);
          uint32_t bit = 1u << (t0->backref & 31);
          if (n == 0 && (f->empty_refs & bit)) n = -1;
          if (n == 0) f->empty_refs |= bit;
          if (n < 0) {
            f->cursor = nullptr;
          } else {
            f->end = f->pos + n;
            f->consumed = -1;
          }
        } else {
          int len;
          int32_t c = in.at(f->pos, &len);
          if (c == 0) {
            f->cursor = nullptr;
          } else {
            f->consumed = c;
            f->end = f->pos + len;
          }
        }
      }
      const transition* t = f->cursor;
      if (t == nullptr || t->target < 0) {
        top = f->below;
        f->below = spare;
        spare = f;
        continue;
      }
      f->cursor = t + 1;
      long np = f->end;
      int32_t prev, next;
      int len;
      if (f->state < 0) {
        prev = in.before(np);
        next = in.at(np, &len);
      } else {
        if (!(t->assertions & assert_backref)) {
          if (f->consumed < t->min || f->consumed > t->max) continue;
          if ((t->assertions & (assert_class | assert_negclass)) && !classes_ok(t, f->consumed, in)) continue;
        }
        prev = (t->assertions & assert_backref) ? in.before(np) : f->consumed;
        next = in.at(np, &len);
      }
      if ((t->assertions & assert_position_mask) && !position_ok(t->assertions, np, prev, next, in)) continue;
      bt_frame* g = new_frame();
      if (g == nullptr) return REG_ESPACE;
      for (int32_t k = 0; k < nt; k++) g->tags[k] = f->tags[k];
      set_tags(g->tags, t->tags, np);
      if (t->target == a->final_state) {
        if (np > match_end || (np == match_end && better(g->tags, best, nt, larger))) {
          match_end = np;
          for (int32_t k = 0; k < nt; k++) best[k] = g->tags[k];
        }
        g->below = spare;
        spare = g;
        continue;
      }
      if (visited.seen(t->target, np, g->tags)) {
        g->below = spare;
        spare = g;
        continue;
      }
      if (mem.failed()) return REG_ESPACE;
      g->below = f;
      g->cursor = a->states[t->target];
      g->state = t->target;
      g->pos = np;
      g->empty_refs = f->empty_refs;
      g->ready = false;
      top = g;
    }
    if (match_end >= 0 || a->anchored) break;
    int len;
    int32_t c = in.at(start, &len);
    if (c == 0) break;
    start += len;
    if (skip) {
      while (in.s[start] && !first_byte_ok(a, in.s[start])) start++;
      if (in.s[start] == 0) break;
    }
    visited.clear();
  }
  if (match_end < 0) return REG_NOMATCH;
  *out_end = match_end;
  for (int32_t k = 0; k < nt; k++) out_tags[k] = best[k];
  return 0;
}

}  // namespace
}  // namespace tarn::rx

extern "C" int regexec(const regex_t* __restrict preg, const char* __restrict string, size_t nmatch,
                       regmatch_t* __restrict pmatch, int eflags) noexcept {
  using namespace tarn::rx;
  const nfa* a = static_cast<const nfa*>(preg->__re_nfa);
  if (a == nullptr) return REG_BADPAT;
  if (a->cflags & REG_NOSUB) nmatch = 0;
  subject in;
  in.s = reinterpret_cast<const unsigned char*>(string);
  in.utf8 = tarn::ctype_is_utf8();
  in.icase = a->cflags & REG_ICASE;
  in.newline = a->cflags & REG_NEWLINE;
  in.notbol = eflags & REG_NOTBOL;
  in.noteol = eflags & REG_NOTEOL;
  bool track = nmatch > 0 || a->has_backrefs;
  long small[16];
  long* tags = small;
  if (track && a->num_tags > 16) {
    tags = static_cast<long*>(malloc(sizeof(long) * static_cast<size_t>(a->num_tags)));
    if (tags == nullptr) return REG_ESPACE;
  }
  long end = -1;
  int r = a->has_backrefs ? match_backtrack(a, in, tags, &end) : match_parallel(a, in, track, tags, &end);
  if (r == 0) {
    fill_matches(a, tags, end, nmatch, pmatch);
  } else if (r == REG_NOMATCH) {
    for (size_t i = 0; i < nmatch; i++) pmatch[i].rm_so = pmatch[i].rm_eo = -1;
  }
  if (tags != small) free(tags);
  return r;
}
