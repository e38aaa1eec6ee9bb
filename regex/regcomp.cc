// regcomp and regfree: parsing a basic or extended regular expression and
// building its tagged position automaton (see regex_impl.h).
//
// The parser works left to right with an explicit stack of open groups and
// appends parse-tree nodes to one array.  Children are always created
// before their parents and every atom's nodes form one contiguous run of
// the array, so:
//  - bounded repetitions are expanded at once by copying the atom's run,
//  - the first/last position sets are computed by one loop over the array
//    in creation order, with no recursion and no stack.
//
// Tags.  Tag 0 records the start of the whole match (the smaller offset
// wins, which keeps the match leftmost).  Every group has a start tag (the
// smaller wins) and an end tag (the larger wins); every repeated piece that
// is followed by more of its branch gets an end tag of its own (the larger
// wins), so that in a catenation the earlier piece takes as much as it can.
// Tags are compared in the order in which their subpatterns begin in the
// expression, outer before inner, which is the POSIX rule that each
// subpattern, from left to right, matches the longest possible text.
#include <regex.h>
#include <stdlib.h>
#include <string.h>
#include <wctype.h>

#include "locale/ctype_slot.h"
#include "regex/arena.h"
#include "regex/regex_impl.h"

namespace tarn::rx {
namespace {

constexpr int32_t max_code = 0x10FFFF;
// These limits turn runaway expansion into REG_ESPACE. Nested bounds multiply:
// ((a{255}){255}){255} asks for 255 * 255 * 255 = 16581375 positions, far above the 1048576
// allowed here.
constexpr int32_t max_nodes = 1 << 21;
constexpr int32_t max_positions = 1 << 20;
constexpr size_t max_raw_transitions = size_t{1} << 23;
constexpr int32_t max_open_groups = 16000;
constexpr int32_t max_members = 32768;
constexpr int32_t max_negated = 64;
constexpr int32_t max_variants = 16;

enum : uint8_t { k_lit, k_cat, k_iter, k_union };
// l_range and l_backref consume text and own a position, which becomes an automaton state. The
// other three consume nothing and survive only as tags and assertion bits on the paths that pass
// through them.
enum : int32_t { l_range = 0, l_empty = -1, l_assert = -2, l_tag = -3, l_backref = -4 };

// An interval of code points. A nonzero cls adds a class condition to it; negated points to a
// zero-terminated list of classes that the gaps of one negated bracket share.
struct crange {
  int32_t min, max;
  wctype_t cls;
  const wctype_t* negated;
};

// Nodes refer to each other by index because grow may move the array. A subtree is exactly the run
// from first to its root, so it can be copied by shifting indices by one constant.
struct node {
  uint8_t kind;
  uint8_t at_least_once;  // iteration: + rather than *
  uint8_t no_empty_pass;  // iteration: no empty pass through the child
  int32_t lk;             // literal kind
  int32_t value;          // assertion bits, tag number or group number
  int32_t left, right;
  int32_t pos;            // position of a range literal or back reference
  int32_t first;          // first node of this subtree
  const crange* ranges;
  int32_t nranges;
};

// start and end are pattern offsets used only to order the tags in compare_tags; larger tells
// which of two recorded offsets wins.
struct tag_info {
  int64_t start, end;  // the subpattern's extent in the expression
  int32_t sub;         // order among tags of one subpattern
  bool larger;
};

struct group_info {
  int32_t start_tag, end_tag, parent;
};

// One open group, with frame 0 standing for the whole expression. Finished branches collect in
// alt, while pieces of the current one are chained in branch.
struct frame {
  int32_t group;
  int32_t tag_node;  // the group's start-tag node
  int32_t alt;       // union of the completed branches, or -1
  int32_t branch;    // catenation of the current branch, or -1
  size_t open_off;
};

// Position sets and the empty paths of a subtree.
struct tagset {
  // Entries are ascending and without duplicates, which merge relies on and preserves. Sets are
  // shared between entries, so one must not be changed once it is in use.
  int32_t n;
  int32_t t[1];
};

// A position at the edge of a subtree, with the tags and assertions met between that edge and the
// position.
struct pentry {
  pentry* next;
  int32_t lit;  // the literal node
  const tagset* tags;
  unsigned asrt;
};

// One way through a subtree that consumes no character, with the tags it sets and the assertions
// it needs.
struct variant {
  variant* next;
  const tagset* tags;
  unsigned asrt;
};

struct plist {
  pentry* head;
  pentry* tail;
};

struct node_sets {
  plist first, last;
  variant* empties;
};

// After the character at from is consumed, the matcher may stand at to; assemble turns this into
// one transition for each range of from.
struct raw_transition {
  int32_t from, to;  // literal nodes
  const tagset* tags;
  unsigned asrt;
};

// Doubles the capacity until need fits: from 64, a need of 200 gives 256. A failed realloc leaves
// the old array and capacity in place for the destructor to free. Success may move the array, so
// references into it must not be held across a call.
template <class T>
bool grow(T*& array, int32_t& cap, int32_t need, int32_t initial) {
  if (need <= cap) return true;
  int64_t n = cap ? cap : initial;
  while (n < need) n *= 2;
  T* p = static_cast<T*>(realloc(array, static_cast<size_t>(n) * sizeof(T)));
  if (p == nullptr) return false;
  array = p;
  cap = static_cast<int32_t>(n);
  return true;
}

// Turns one pattern into one nfa block: parse builds the node array, build_sets derives positions
// and raw transitions, and assemble packs them. Work arrays and the arena die with the object; the
// packed block belongs to the regex_t. Errors stick in err_, and node builders return -1, so calls
// can be nested and checked once.
class compiler {
 public:
  compiler(const char* pattern, int cflags)
      : pat_(reinterpret_cast<const unsigned char*>(pattern)),
        cflags_(cflags),
        ere_(cflags & REG_EXTENDED),
        icase_(cflags & REG_ICASE),
        newline_(cflags & REG_NEWLINE),
        utf8_(ctype_is_utf8()) {}
  ~compiler() {
    free(nodes_);
    free(tags_);
    free(groups_);
    free(frames_);
    free(members_);
    free(raw_);
    free(sets_);
  }

  int compile(regex_t* preg);

 private:
  // Parsing.
  int parse();
  int32_t add_node(uint8_t kind);
  int32_t literal(const crange* ranges, int32_t n);
  int32_t special(int32_t lk, int32_t value);
  int32_t cat(int32_t a, int32_t b);
  int32_t alt(int32_t a, int32_t b);
  int32_t iter(int32_t a, bool plus);
  int32_t new_tag(int64_t start, int64_t end, int32_t sub, bool larger);
  int32_t char_literal(int32_t c);
  int32_t one_range(int32_t lo, int32_t hi);
  int parse_bracket(const unsigned char*& p, int32_t* out);
  int add_member(int32_t lo, int32_t hi, wctype_t cls);
  int add_other_case(int32_t lo, int32_t hi);
  int parse_bound(size_t& i, int32_t* m, int32_t* n);
  int32_t copy_subtree(int32_t root);
  int32_t repeat(int32_t atom, int32_t m, int32_t n, size_t atom_off, size_t op_end);
  int32_t instance(int32_t atom, int32_t k, bool tagged, size_t atom_off, size_t op_end);
  int finish_branch(frame& f);
  bool end_of_branch(size_t i) const;
  int escape(size_t& i, int32_t* atom, bool* repeatable);
  // Building the automaton.
  int build_sets();
  int emit(const pentry* x, const pentry* y);
  const tagset* merge(const tagset* a, const tagset* b);
  pentry* copy_entry(const pentry* e, const tagset* tags, unsigned asrt);
  variant* add_variant(variant* list, const tagset* tags, unsigned asrt, int32_t* count);
  int assemble(regex_t* preg);

  const unsigned char* pat_;
  int cflags_;
  bool ere_, icase_, newline_, utf8_;
  // Holds ranges, tag sets, list entries and variants until the compiler is destroyed; assemble
  // must therefore copy whatever the finished automaton keeps.
  arena mem_;
  int err_ = 0;

  node* nodes_ = nullptr;
  int32_t nnodes_ = 0, cap_nodes_ = 0;
  tag_info* tags_ = nullptr;
  int32_t ntags_ = 0, cap_tags_ = 0;
  group_info* groups_ = nullptr;  // index 0 is the whole match
  int32_t ngroups_ = 0, cap_groups_ = 0;
  frame* frames_ = nullptr;
  int32_t nframes_ = 0, cap_frames_ = 0;
  // Scratch space for the bracket being parsed; parse_bracket resets the count and literal copies
  // the result out.
  crange* members_ = nullptr;
  int32_t nmembers_ = 0, cap_members_ = 0;
  raw_transition* raw_ = nullptr;
  int32_t nraw_ = 0, cap_raw_ = 0;
  node_sets* sets_ = nullptr;

  int32_t next_pos_ = 0;
  int32_t max_backref_ = 0;
  int32_t root_ = -1;
  int32_t final_lit_ = -1;
};

int32_t compiler::add_node(uint8_t kind) {
  if (err_) return -1;
  // The index returned stays valid when the array grows; a reference to the node does not, so
  // callers write through nodes_[i] afresh.
  if (nnodes_ >= max_nodes || !grow(nodes_, cap_nodes_, nnodes_ + 1, 64)) {
    err_ = REG_ESPACE;
    return -1;
  }
  int32_t i = nnodes_++;
  node& n = nodes_[i];
  n.kind = kind;
  n.at_least_once = 0;
  n.no_empty_pass = 0;
  n.lk = l_empty;
  n.value = 0;
  n.left = n.right = -1;
  n.pos = -1;
  n.first = i;
  n.ranges = nullptr;
  n.nranges = 0;
  return i;
}

int32_t compiler::literal(const crange* ranges, int32_t count) {
  if (next_pos_ >= max_positions) {
    err_ = REG_ESPACE;
    return -1;
  }
  // The ranges come from a caller's stack or from members_, which the next bracket overwrites, so
  // they are copied. One element is requested even for an empty list, whose literal matches no
  // character.
  crange* copy = mem_.make<crange>(count ? count : 1);
  if (copy == nullptr) {
    err_ = REG_ESPACE;
    return -1;
  }
  for (int32_t k = 0; k < count; k++) copy[k] = ranges[k];
  int32_t i = add_node(k_lit);
  if (i < 0) return -1;
  nodes_[i].lk = l_range;
  nodes_[i].pos = next_pos_++;
  nodes_[i].ranges = copy;
  nodes_[i].nranges = count;
  return i;
}

int32_t compiler::special(int32_t lk, int32_t value) {
  int32_t i = add_node(k_lit);
  if (i < 0) return -1;
  nodes_[i].lk = lk;
  nodes_[i].value = value;
  // A back reference consumes text like a range does, so it needs a state of its own; tags,
  // assertions and the empty literal do not.
  if (lk == l_backref) {
    if (next_pos_ >= max_positions) {
      err_ = REG_ESPACE;
      return -1;
    }
    nodes_[i].pos = next_pos_++;
  }
  return i;
}

int32_t compiler::cat(int32_t a, int32_t b) {
  // Passing -1 through lets callers nest builders without testing each operand; err_ already holds
  // the reason.
  if (a < 0 || b < 0) return -1;
  int32_t i = add_node(k_cat);
  if (i < 0) return -1;
  nodes_[i].left = a;
  nodes_[i].right = b;
  nodes_[i].first = nodes_[a].first < nodes_[b].first ? nodes_[a].first : nodes_[b].first;
  return i;
}

int32_t compiler::alt(int32_t a, int32_t b) {
  int32_t i = cat(a, b);
  // A union has the same shape as a catenation, so only the kind is changed after cat has linked
  // the operands and set first.
  if (i >= 0) nodes_[i].kind = k_union;
  return i;
}

int32_t compiler::iter(int32_t a, bool plus) {
  if (a < 0) return -1;
  int32_t i = add_node(k_iter);
  if (i < 0) return -1;
  nodes_[i].left = a;
  nodes_[i].at_least_once = plus;
  nodes_[i].first = nodes_[a].first;
  return i;
}

// Numbers are given out in creation order; assemble later renumbers the tags in comparison order.
// larger selects the greater offset as the winner, otherwise the smaller one wins.
int32_t compiler::new_tag(int64_t start, int64_t end, int32_t sub, bool larger) {
  if (err_) return -1;
  if (!grow(tags_, cap_tags_, ntags_ + 1, 16)) {
    err_ = REG_ESPACE;
    return -1;
  }
  tags_[ntags_] = tag_info{start, end, sub, larger};
  return ntags_++;
}

int32_t compiler::one_range(int32_t lo, int32_t hi) {
  crange r{lo, hi, 0, nullptr};
  return literal(&r, 1);
}

// A character, with REG_ICASE its other-case forms at the same position.
int32_t compiler::char_literal(int32_t c) {
  if (!icase_) return one_range(c, c);
  crange r[3];
  int32_t n = 0;
  r[n++] = crange{c, c, 0, nullptr};
  int32_t lo = static_cast<int32_t>(towlower(static_cast<wint_t>(c)));
  int32_t up = static_cast<int32_t>(towupper(static_cast<wint_t>(c)));
  // For 'a' this yields the ranges a-a and A-A. A character without case adds nothing, and a form
  // equal to one already stored is skipped.
  if (lo != c) r[n++] = crange{lo, lo, 0, nullptr};
  if (up != c && up != lo) r[n++] = crange{up, up, 0, nullptr};
  return literal(r, n);
}

int compiler::add_member(int32_t lo, int32_t hi, wctype_t cls) {
  if (nmembers_ >= max_members) return REG_ESPACE;
  if (!grow(members_, cap_members_, nmembers_ + 1, 32)) return REG_ESPACE;
  members_[nmembers_++] = crange{lo, hi, cls, nullptr};
  return 0;
}

// Adds the other-case forms of the cased characters of lo-hi, merged into
// runs of consecutive code points.
int compiler::add_other_case(int32_t lo, int32_t hi) {
  // No character above this has a case mapping.
  if (hi > 0x1FFFF) hi = 0x1FFFF;
  // run_hi starts at -2 so that run_hi + 1 is -1, which no case form equals, and the first cased
  // character opens a run. For a-z the forms A to Z follow one another and end up as the single
  // member A-Z.
  int32_t run_lo = -1, run_hi = -2;
  for (int32_t c = lo; c <= hi; c++) {
    int32_t o = static_cast<int32_t>(towlower(static_cast<wint_t>(c)));
    if (o == c) o = static_cast<int32_t>(towupper(static_cast<wint_t>(c)));
    if (o == c) continue;
    if (o == run_hi + 1) {
      run_hi = o;
      continue;
    }
    if (run_lo >= 0) {
      if (int e = add_member(run_lo, run_hi, 0)) return e;
    }
    run_lo = run_hi = o;
  }
  if (run_lo >= 0) return add_member(run_lo, run_hi, 0);
  return 0;
}

// Orders by lower bound, then upper bound. Both the complement and the merge in parse_bracket
// sweep the members once and depend on this order.
int compare_ranges(const void* a, const void* b) {
  const crange* x = static_cast<const crange*>(a);
  const crange* y = static_cast<const crange*>(b);
  if (x->min != y->min) return x->min < y->min ? -1 : 1;
  return x->max < y->max ? -1 : x->max > y->max;
}

// p points just after the '['.
int compiler::parse_bracket(const unsigned char*& p, int32_t* out) {
  nmembers_ = 0;
  wctype_t negated[max_negated + 1];
  int32_t nneg = 0;
  bool neg = false;
  if (*p == '^') {
    neg = true;
    p++;
  }
  // A ']' closes the bracket only after at least one member, so []a] holds ']' and 'a'.
  bool first = true;
  for (;;) {
    if (*p == 0) return REG_EBRACK;
    if (*p == ']' && !first) {
      p++;
      break;
    }
    bool was_first = first;
    first = false;
    if (*p == '[' && (p[1] == '.' || p[1] == '=')) return REG_ECOLLATE;
    if (*p == '[' && p[1] == ':') {
      const unsigned char* name = p + 2;
      const unsigned char* q = name;
      while (*q && *q != ':' && *q != ']') q++;
      // A pattern that ends inside the class name is an unclosed bracket, REG_EBRACK; a name
      // closed the wrong way or too long is a bad class, REG_ECTYPE.
      if (*q == 0 || (*q == ':' && q[1] == 0)) return REG_EBRACK;
      // Thirteen characters and the NUL fill buf exactly.
      if (*q != ':' || q[1] != ']' || q - name > 13) return REG_ECTYPE;
      char buf[14];
      size_t len = static_cast<size_t>(q - name);
      memcpy(buf, name, len);
      buf[len] = 0;
      wctype_t cls = wctype(buf);
      if (cls == 0) return REG_ECTYPE;
      p = q + 2;
      // A class cannot be subtracted from the ranges here, since its members are known only
      // through wctype. In a negated bracket it is kept aside and later attached to the gaps as an
      // exclusion list.
      if (neg) {
        if (nneg >= max_negated) return REG_ESPACE;
        negated[nneg++] = cls;
      } else if (int e = add_member(0, max_code, cls)) {
        return e;
      }
      continue;
    }
    int32_t c;
    int len = decode_char(p, utf8_, &c);
    if (len < 0) return REG_BADPAT;
    p += len;
    int32_t hi = c;
    // A '-' before the closing ']' is an ordinary character, so [a-] holds 'a' and, on the next
    // turn, '-'.
    if (*p == '-' && p[1] != ']' && p[1] != 0) {
      p++;
      if (*p == '[' && (p[1] == '.' || p[1] == '=')) return REG_ECOLLATE;
      if (*p == '[' && p[1] == ':') return REG_ERANGE;
      len = decode_char(p, utf8_, &hi);
      if (len < 0) return REG_BADPAT;
      p += len;
      if (hi < c) return REG_ERANGE;
    } else if (c == '-' && !was_first && *p != ']') {
      // Reached by a '-' in the middle that neither starts nor ends a range: in [a-c-e] the second
      // one follows the finished range a-c.
      return REG_ERANGE;
    }
    if (int e = add_member(c, hi, 0)) return e;
    // The case forms are added before any complement is taken, so with REG_ICASE [^a] excludes 'A'
    // too.
    if (icase_) {
      if (int e = add_other_case(c, hi)) return e;
    }
  }
  // Under REG_NEWLINE a negated bracket must not match a newline; making it a member takes it out
  // of the complement.
  if (neg && newline_) {
    if (int e = add_member('\n', '\n', 0)) return e;
  }
  qsort(members_, static_cast<size_t>(nmembers_), sizeof(crange), compare_ranges);
  // Merge the plain ranges (class members stay as they are).
  crange* out_ranges = members_;
  int32_t n = 0;
  if (neg) {
    const wctype_t* list = nullptr;
    if (nneg) {
      negated[nneg] = 0;
      wctype_t* copy = mem_.make<wctype_t>(static_cast<size_t>(nneg) + 1);
      if (copy == nullptr) return REG_ESPACE;
      memcpy(copy, negated, sizeof(wctype_t) * (static_cast<size_t>(nneg) + 1));
      list = copy;
    }
    // Complement: the gaps between the sorted members.
    crange* gaps = mem_.make<crange>(static_cast<size_t>(nmembers_) + 1);
    if (gaps == nullptr) return REG_ESPACE;
    // next is the lowest code not yet covered. For [^b-d] the member 98-100 gives the gap 0-97,
    // next becomes 101, and the last gap is 101-0x10FFFF. Overlapping members are harmless because
    // next only moves up.
    int32_t next = 0;
    for (int32_t k = 0; k < nmembers_; k++) {
      if (members_[k].min > next) gaps[n++] = crange{next, members_[k].min - 1, 0, list};
      if (members_[k].max + 1 > next) next = members_[k].max + 1;
    }
    if (next <= max_code) gaps[n++] = crange{next, max_code, 0, list};
    out_ranges = gaps;
  } else {
    for (int32_t k = 0; k < nmembers_; k++) {
      crange r = members_[k];
      // Overlapping or touching ranges join: a-c and b-f become a-f, and a-c with d-f does too
      // because of the + 1. Writing at n in the same array works as n never passes k.
      if (r.cls == 0 && n > 0 && members_[n - 1].cls == 0 && r.min <= members_[n - 1].max + 1) {
        if (r.max > members_[n - 1].max) members_[n - 1].max = r.max;
        continue;
      }
      members_[n++] = r;
    }
  }
  *out = literal(out_ranges, n);
  return err_;
}

// Copies the contiguous run of nodes that forms the subtree `root` to the
// end of the array, with fresh positions.
int32_t compiler::copy_subtree(int32_t root) {
  // The atom must be the newest subtree, with its root as the last node, for the copy to begin
  // right after it. Tag numbers and range pointers are copied as they are, so all copies of a
  // group set the same tags; only node indices and positions are shifted.
  int32_t s = nodes_[root].first;
  int32_t count = root - s + 1;
  if (nnodes_ + count > max_nodes || !grow(nodes_, cap_nodes_, nnodes_ + count, 64)) {
    err_ = REG_ESPACE;
    return -1;
  }
  int32_t lo = INT32_MAX, hi = -1;
  for (int32_t k = s; k <= root; k++) {
    if (nodes_[k].pos >= 0) {
      if (nodes_[k].pos < lo) lo = nodes_[k].pos;
      if (nodes_[k].pos > hi) hi = nodes_[k].pos;
    }
  }
  int32_t pos_delta = 0;
  if (hi >= 0) {
    if (next_pos_ + (hi - lo + 1) > max_positions) {
      err_ = REG_ESPACE;
      return -1;
    }
    // With positions 3 to 5 in the run and next_pos_ at 6, the delta is 3 and the copy gets 6 to
    // 8. Numbers left unused inside the span are carried along too.
    pos_delta = next_pos_ - lo;
    next_pos_ += hi - lo + 1;
  }
  int32_t delta = nnodes_ - s;
  for (int32_t k = s; k <= root; k++) {
    node n = nodes_[k];
    if (n.left >= 0) n.left += delta;
    if (n.right >= 0) n.right += delta;
    if (n.pos >= 0) n.pos += pos_delta;
    n.first += delta;
    nodes_[nnodes_++] = n;
  }
  return root + delta;
}

// Instance k of a repeated atom (its k-th copy), followed when `tagged` by
// a tag of its own: an earlier instance takes as much as it can.
int32_t compiler::instance(int32_t atom, int32_t k, bool tagged, size_t atom_off, size_t op_end) {
  // repeat makes all copies before it adds any other node, so copy k has its root exactly k * span
  // after the original.
  int32_t span = atom - nodes_[atom].first + 1;
  int32_t root = atom + k * span;
  if (!tagged) return root;
  // The order number 1 + k puts earlier instances first among tags of equal extent, and behind the
  // piece's own end tag, which parse creates with 0.
  int32_t t = new_tag(static_cast<int64_t>(atom_off), static_cast<int64_t>(op_end), 1 + k, true);
  return cat(root, special(l_tag, t));
}

// atom{m,n} (n = -1 for no upper bound), by copying.  Instances of an atom
// that is more than one literal get end tags, so that the POSIX rule
// "earlier iterations match the longest possible text" holds for them
// (for an unbounded repetition, for its first iteration).
int32_t compiler::repeat(int32_t atom, int32_t m, int32_t n, size_t atom_off, size_t op_end) {
  if (m == 0 && n == 0) {
    // The atom's nodes are dropped; its groups still count but never match.
    nnodes_ = nodes_[atom].first;
    // Positions used by the dropped atom are not handed back; they become states with an empty
    // transition list.
    return special(l_empty, 0);
  }
  // A single literal takes one character in each iteration, so its instances leave nothing to
  // compare.
  const bool tagged = nodes_[atom].first != atom;
  if (n < 0 && m <= 1) {
    // x* is (x x*)? and x+ is x x*, with a tag after the first instance:
    // the first iteration takes as much as it can.  Tags keep only the
    // last values, so later iterations are not compared one by one.
    int32_t span = atom - nodes_[atom].first + 1;
    // The plain loop is enough for a single literal or when no submatches are reported. Atoms over
    // 2048 nodes also use it, because nested stars would otherwise double the tree at each level.
    if (!tagged || span > 2048 || (cflags_ & REG_NOSUB)) return iter(atom, m == 1);
    if (copy_subtree(atom) < 0) return -1;
    int32_t first = instance(atom, 0, true, atom_off, op_end);
    // After a first iteration, no empty ones.
    int32_t rest = iter(atom + span, false);
    // The star can still be skipped, but the atom's own empty paths are not passed on. Their tags
    // would otherwise let an empty later round disturb what the first iteration recorded.
    if (rest >= 0) nodes_[rest].no_empty_pass = 1;
    int32_t body = cat(first, rest);
    return m == 1 ? body : alt(body, special(l_empty, 0));
  }
  // For {m,} the last copy is looped, so m copies are enough; for {m,n} all n are needed. The atom
  // itself is copy 0, hence the loop from 1.
  int32_t copies = n < 0 ? m : n;
  for (int32_t k = 1; k < copies; k++) {
    if (copy_subtree(atom) < 0) return -1;
  }
  if (n < 0) {
    // m - 1 instances, then the last one repeated.
    int32_t plus = iter(instance(atom, m - 1, false, atom_off, op_end), true);
    // x{3,} becomes x0 x1 (x2)+: the loop node takes the last copy and the chain holds the m - 1
    // before it. m is at least 2 here, so copy 0 is never the looped one.
    int32_t chain = instance(atom, 0, tagged, atom_off, op_end);
    for (int32_t k = 1; k < m - 1; k++) chain = cat(chain, instance(atom, k, tagged, atom_off, op_end));
    return cat(chain, plus);
  }
  // m instances, then n - m nested optional instances.
  int32_t chain = -1;
  for (int32_t k = 0; k < m; k++) {
    int32_t x = instance(atom, k, tagged && k < n - 1, atom_off, op_end);
    chain = chain < 0 ? x : cat(chain, x);
  }
  if (n > m) {
    // Built from the innermost optional instance outwards.
    int32_t inner = -1;
    // x{2,4} becomes x0 x1 (x2 (x3 | empty) | empty). Nesting makes x3 reachable only through x2;
    // independent optional copies would give several paths for the same text. The last instance
    // gets no tag because nothing of the atom follows it.
    for (int32_t k = n - 1; k >= m; k--) {
      int32_t x = instance(atom, k, tagged && k < n - 1, atom_off, op_end);
      int32_t body = inner < 0 ? x : cat(x, inner);
      inner = alt(body, special(l_empty, 0));
    }
    chain = chain < 0 ? inner : cat(chain, inner);
  }
  return chain;
}

int compiler::parse_bound(size_t& i, int32_t* m, int32_t* n) {
  auto number = [&](int32_t* v) {
    if (static_cast<unsigned>(pat_[i] - '0') > 9u) return false;
    int32_t x = 0;
    while (static_cast<unsigned>(pat_[i] - '0') <= 9u) {
      x = x * 10 + (pat_[i] - '0');
      // Holding the value at RE_DUP_MAX + 1 keeps long digit strings from overflowing, and the
      // check at the end of parse_bound still rejects it.
      if (x > RE_DUP_MAX) x = RE_DUP_MAX + 1;
      i++;
    }
    *v = x;
    return true;
  };
  // A lower bound is required, so {,5} is an error. {3} leaves both values at 3, and {3,} sets the
  // upper one to -1, meaning none.
  if (!number(m)) return REG_BADBR;
  *n = *m;
  if (pat_[i] == ',') {
    i++;
    if (!number(n)) *n = -1;
  }
  if (ere_) {
    if (pat_[i] != '}') return REG_BADBR;
    i++;
  } else {
    if (pat_[i] != '\\' || pat_[i + 1] != '}') return REG_BADBR;
    i += 2;
  }
  if (*m > RE_DUP_MAX || *n > RE_DUP_MAX || (*n >= 0 && *n < *m)) return REG_BADBR;
  return 0;
}

// Whether offset i ends the current branch (so a piece there needs no
// end tag of its own: the branch's end is tagged already).
bool compiler::end_of_branch(size_t i) const {
  unsigned char c = pat_[i];
  if (c == 0) return true;
  // In an extended expression a ')' with no group open is an ordinary character, so it does not
  // end the branch.
  if (ere_) return c == '|' || (c == ')' && nframes_ > 1);
  return c == '\\' && (pat_[i + 1] == '|' || pat_[i + 1] == ')');
}

int compiler::finish_branch(frame& f) {
  // An empty branch, as in a| or (), becomes a literal that matches the empty string.
  int32_t b = f.branch >= 0 ? f.branch : special(l_empty, 0);
  f.alt = f.alt < 0 ? b : alt(f.alt, b);
  f.branch = -1;
  return err_;
}

// A backslash escape at pat_[i] (the backslash); i is left after it.
int compiler::escape(size_t& i, int32_t* atom, bool* repeatable) {
  unsigned char c = pat_[i + 1];
  const char* bracket = nullptr;
  int32_t code = -1;
  switch (c) {
    case 0:
      return REG_EESCAPE;
    case 't': code = '\t'; break;
    case 'n': code = '\n'; break;
    case 'r': code = '\r'; break;
    case 'f': code = '\f'; break;
    case 'a': code = '\a'; break;
    case 'e': code = 27; break;
    // The class escapes are written as the text that follows a '[' and go through parse_bracket
    // below. \W thereby treats REG_NEWLINE just as a written [^...] does.
    case 'w': bracket = "[:alnum:]_]"; break;
    case 'W': bracket = "^[:alnum:]_]"; break;
    case 's': bracket = "[:space:]]"; break;
    case 'S': bracket = "^[:space:]]"; break;
    case 'd': bracket = "[:digit:]]"; break;
    case 'D': bracket = "^[:digit:]]"; break;
    case '<': *atom = special(l_assert, assert_bow); break;
    case '>': *atom = special(l_assert, assert_eow); break;
    case 'b': *atom = special(l_assert, assert_wordb); break;
    case 'B': *atom = special(l_assert, assert_notwordb); break;
    case 'x': {
      size_t k = i + 2;
      int64_t v = 0;
      auto hex = [](unsigned char h) -> int {
        if (static_cast<unsigned>(h - '0') <= 9u) return h - '0';
        if (static_cast<unsigned>((h | 0x20) - 'a') < 6u) return (h | 0x20) - 'a' + 10;
        return -1;
      };
      if (pat_[k] == '{') {
        k++;
        // Digits stop once the value exceeds max_code; if the next character is then not the
        // closing brace, the escape is rejected.
        for (int d = 0; d < 8 && hex(pat_[k]) >= 0 && v <= max_code; d++) v = v * 16 + hex(pat_[k++]);
        if (pat_[k] != '}') return REG_EBRACE;
        k++;
      } else {
        for (int d = 0; d < 2 && hex(pat_[k]) >= 0; d++) v = v * 16 + hex(pat_[k++]);
      }
      if (v > max_code) v = max_code + 1;
      // In the byte-based locale a value of 0x80-0xFF names that byte.
      if (!utf8_ && v >= 0x80 && v <= 0xFF) v += 0xDF00;
      *atom = v > max_code ? literal(nullptr, 0) : char_literal(static_cast<int32_t>(v));
      i = k;
      return err_;
    }
    default:
      // Only basic expressions have back references; in an extended one \1 reaches the code below
      // and stands for the character 1.
      if (!ere_ && c >= '1' && c <= '9') {
        int32_t g = c - '0';
        // The highest number is compared with the group count when parsing ends, since groups may
        // still be opened later.
        if (g > max_backref_) max_backref_ = g;
        *atom = special(l_backref, g);
        break;
      }
      {
        int len = decode_char(pat_ + i + 1, utf8_, &code);
        if (len < 0) return REG_BADPAT;
        i += 1 + static_cast<size_t>(len);
        *atom = char_literal(code);
        return err_;
      }
  }
  i += 2;
  if (bracket) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bracket);
    return parse_bracket(p, atom);
  }
  if (code >= 0) *atom = char_literal(code);
  (void)repeatable;
  return err_;
}

int compiler::parse() {
  // Tag 0 and its node: the start of the whole match.
  new_tag(-1, INT64_MAX, 0, false);
  // This node is the left end of the whole tree, so tag 0 ends up on every initial transition.
  int32_t t0 = special(l_tag, 0);
  if (!grow(groups_, cap_groups_, 1, 16)) return REG_ESPACE;
  groups_[0] = group_info{0, -1, -1};
  ngroups_ = 1;
  if (!grow(frames_, cap_frames_, 1, 16)) return REG_ESPACE;
  frames_[0] = frame{0, -1, -1, -1, 0};
  nframes_ = 1;

  size_t i = 0;
  bool anchor_ok = true;  // BRE: where ^ is an anchor
  for (;;) {
    // One test per turn covers the node and tag builders, which record failures in err_ and return
    // -1.
    if (err_) return err_;
    unsigned char c = pat_[i];
    if (c == 0) break;
    size_t atom_off = i;
    int32_t atom = -1;
    bool repeatable = true;
    bool open = false, close = false, bar = false;
    if (ere_) {
      switch (c) {
        case '(': open = true; i++; break;
        case ')':
          // Without an open group the ')' leaves atom at -1 and is parsed below as a plain
          // character.
          if (nframes_ > 1) {
            close = true;
            i++;
          }
          break;
        case '|': bar = true; i++; break;
        case '*': case '+': case '?': case '{':
          // An operator with nothing before it is an error. In a basic expression a '*' in this
          // place gets no case of its own and becomes a literal star.
          return REG_BADRPT;
        case '^': atom = special(l_assert, assert_bol); i++; break;
        case '$': atom = special(l_assert, assert_eol); i++; break;
        default: break;
      }
    } else {
      if (c == '\\') {
        unsigned char d = pat_[i + 1];
        if (d == '(') {
          open = true;
          i += 2;
        } else if (d == ')') {
          if (nframes_ <= 1) return REG_EPAREN;
          close = true;
          i += 2;
        } else if (d == '|') {
          bar = true;
          i += 2;
        } else if (d == '{' || d == '+' || d == '?') {
          return REG_BADRPT;
        }
      } else if (c == '^' && anchor_ok) {
        atom = special(l_assert, assert_bol);
        // After a leading ^ a star is literal in a basic expression: in ^*ab it must come round as
        // the next atom instead of repeating the anchor.
        repeatable = false;
        i++;
      } else if (c == '$' &&
                 (pat_[i + 1] == 0 || (pat_[i + 1] == '\\' && (pat_[i + 2] == ')' || pat_[i + 2] == '|')))) {
        // In a basic expression '$' anchors only at the end of the pattern or before \) or \|;
        // elsewhere it is an ordinary character.
        atom = special(l_assert, assert_eol);
        i++;
      }
    }
    anchor_ok = false;
    if (open) {
      if (nframes_ >= max_open_groups || !grow(frames_, cap_frames_, nframes_ + 1, 16) ||
          !grow(groups_, cap_groups_, ngroups_ + 1, 16))
        return REG_ESPACE;
      int32_t g = ngroups_++;
      // The end offset 0 is a placeholder until the closing parenthesis is seen.
      int32_t st = new_tag(static_cast<int64_t>(atom_off), 0, 0, false);
      groups_[g] = group_info{st, -1, frames_[nframes_ - 1].group};
      int32_t tn = special(l_tag, st);
      // The tag node is created now, before the contents, so that the group's nodes form one run
      // that starts with it.
      frames_[nframes_++] = frame{g, tn, -1, -1, atom_off};
      anchor_ok = true;
      continue;
    }
    if (bar) {
      if (finish_branch(frames_[nframes_ - 1])) return err_;
      anchor_ok = true;
      continue;
    }
    if (close) {
      frame& f = frames_[nframes_ - 1];
      if (finish_branch(f)) return err_;
      group_info& g = groups_[f.group];
      // i is just past the closing parenthesis, so the start and end tags get the same extent and
      // only their sub numbers, 0 and 1, order them.
      tags_[g.start_tag].end = static_cast<int64_t>(i);
      g.end_tag = new_tag(static_cast<int64_t>(f.open_off), static_cast<int64_t>(i), 1, true);
      int32_t en = special(l_tag, g.end_tag);
      atom = cat(cat(f.tag_node, f.alt), en);
      // Operators after the group apply from its opening parenthesis, so the extent of their tags
      // encloses that of the group.
      atom_off = f.open_off;
      nframes_--;
    } else if (atom < 0) {
      if (c == '\\') {
        if (int e = escape(i, &atom, &repeatable)) return e;
      } else if (c == '.') {
        crange r[2];
        int32_t n = 0;
        if (newline_) {
          // With REG_NEWLINE the dot covers 0-9 and 11 up to max_code, leaving out the newline,
          // code 10.
          r[n++] = crange{0, '\n' - 1, 0, nullptr};
          r[n++] = crange{'\n' + 1, max_code, 0, nullptr};
        } else {
          r[n++] = crange{0, max_code, 0, nullptr};
        }
        atom = literal(r, n);
        i++;
      } else if (c == '[') {
        const unsigned char* p = pat_ + i + 1;
        if (int e = parse_bracket(p, &atom)) return e;
        i = static_cast<size_t>(p - pat_);
      } else {
        int32_t code;
        int len = decode_char(pat_ + i, utf8_, &code);
        if (len < 0) return REG_BADPAT;
        atom = char_literal(code);
        i += static_cast<size_t>(len);
      }
    }
    if (err_ || atom < 0) return err_ ? err_ : REG_ESPACE;
    // Repetitions.
    bool repeated = false;
    // Operators may be stacked: in an extended expression a+* first wraps a in +, then that result
    // in *.
    while (repeatable) {
      int32_t m, n;
      unsigned char r = pat_[i];
      if (r == '*') {
        m = 0, n = -1, i++;
      } else if (ere_ && r == '+') {
        m = 1, n = -1, i++;
      } else if (ere_ && r == '?') {
        m = 0, n = 1, i++;
      } else if (!ere_ && r == '\\' && pat_[i + 1] == '+') {
        m = 1, n = -1, i += 2;
      } else if (!ere_ && r == '\\' && pat_[i + 1] == '?') {
        m = 0, n = 1, i += 2;
      } else if ((ere_ && r == '{') || (!ere_ && r == '\\' && pat_[i + 1] == '{')) {
        i += ere_ ? 1 : 2;
        if (int e = parse_bound(i, &m, &n)) return e;
      } else {
        break;
      }
      atom = repeat(atom, m, n, atom_off, i);
      if (err_ || atom < 0) return err_ ? err_ : REG_ESPACE;
      repeated = true;
    }
    // In a*b the star gets a tag over offsets 0 to 2, whose larger value wins, so a* takes as much
    // as it can before b. At the end of a branch nothing follows that could compete.
    if (repeated && !end_of_branch(i)) {
      int32_t t = new_tag(static_cast<int64_t>(atom_off), static_cast<int64_t>(i), 0, true);
      atom = cat(atom, special(l_tag, t));
    }
    frame& f = frames_[nframes_ - 1];
    f.branch = f.branch < 0 ? atom : cat(f.branch, atom);
  }
  if (nframes_ > 1) return REG_EPAREN;
  if (finish_branch(frames_[0])) return err_;
  // A reference to \2 with one group fails here: ngroups_ is then 2, as it counts the whole match
  // as group 0.
  if (max_backref_ >= ngroups_) return REG_ESUBREG;
  int32_t body = cat(t0, frames_[0].alt);
  // A literal without ranges has a position but no way out of it; reaching that position means the
  // pattern has matched.
  final_lit_ = literal(nullptr, 0);
  root_ = cat(body, final_lit_);
  return err_;
}

// Returns the sorted union of two sets. When one is empty or both are the same object, the other
// is returned unchanged and shared, which is why sets are treated as read-only. On failure err_ is
// set and a stands in so the caller can unwind.
const tagset* compiler::merge(const tagset* a, const tagset* b) {
  if (a == nullptr || a->n == 0) return b;
  if (b == nullptr || b->n == 0 || a == b) return a;
  // Room for n and for the case where the sets have nothing in common; a shared entry is stored
  // once and leaves a slot unused.
  tagset* r = static_cast<tagset*>(mem_.allocate(sizeof(int32_t) * (static_cast<size_t>(a->n + b->n) + 1)));
  if (r == nullptr) {
    err_ = REG_ESPACE;
    return a;
  }
  int32_t i = 0, j = 0, n = 0;
  while (i < a->n || j < b->n) {
    int32_t v;
    if (j >= b->n || (i < a->n && a->t[i] < b->t[j])) {
      v = a->t[i++];
    } else if (i >= a->n || b->t[j] < a->t[i]) {
      v = b->t[j++];
    } else {
      v = a->t[i++];
      j++;
    }
    r->t[n++] = v;
  }
  r->n = n;
  return r;
}

pentry* compiler::copy_entry(const pentry* e, const tagset* tags, unsigned asrt) {
  pentry* c = mem_.make<pentry>();
  if (c == nullptr) {
    err_ = REG_ESPACE;
    return nullptr;
  }
  // The original entry stays linked in its own list; the copy has the same literal, with the extra
  // tags and assertions of the empty path that was crossed.
  c->next = nullptr;
  c->lit = e->lit;
  c->tags = merge(e->tags, tags);
  c->asrt = e->asrt | asrt;
  return c;
}

// A null set and a set with no entries count as equal.
bool same_tags(const tagset* a, const tagset* b) {
  int32_t na = a ? a->n : 0, nb = b ? b->n : 0;
  if (na != nb) return false;
  for (int32_t k = 0; k < na; k++)
    if (a->t[k] != b->t[k]) return false;
  return true;
}

// Appends an empty-path variant unless an identical one is there already.
variant* compiler::add_variant(variant* list, const tagset* tags, unsigned asrt, int32_t* count) {
  variant** tail = &list;
  for (variant* v = list; v; v = v->next) {
    if (v->asrt == asrt && same_tags(v->tags, tags)) return list;
    tail = &v->next;
  }
  // The cap bounds the work for one catenation: two operands give at most 16 * 16 = 256 pairs of
  // empty paths.
  if (*count >= max_variants) return list;
  variant* v = mem_.make<variant>();
  if (v == nullptr) {
    err_ = REG_ESPACE;
    return list;
  }
  v->next = nullptr;
  v->tags = tags;
  v->asrt = asrt;
  *tail = v;
  ++*count;
  return list;
}

int compiler::emit(const pentry* x, const pentry* y) {
  if (static_cast<size_t>(nraw_) >= max_raw_transitions || !grow(raw_, cap_raw_, nraw_ + 1, 256)) {
    err_ = REG_ESPACE;
    return err_;
  }
  // Tags after the old position and before the new one are joined, and both sets of assertions
  // must hold on the step between them.
  raw_[nraw_++] = raw_transition{x->lit, y->lit, merge(x->tags, y->tags), x->asrt | y->asrt};
  return err_;
}

// Links the entries in place, so the child's list becomes part of its parent's. This works because
// a node is the operand of just one parent and its sets are not needed after that parent is done.
void append(plist& to, plist from) {
  if (from.head == nullptr) return;
  if (to.head == nullptr) {
    to = from;
  } else {
    to.tail->next = from.head;
    to.tail = from.tail;
  }
}

// One loop over the nodes in creation order (children first) computes
// every node's first and last positions and empty paths, and emits the
// transitions of every catenation and iteration.
int compiler::build_sets() {
  sets_ = static_cast<node_sets*>(malloc(sizeof(node_sets) * static_cast<size_t>(nnodes_)));
  if (sets_ == nullptr) return REG_ESPACE;
  // Children precede their parents in the array, so both operands of a node are finished when it
  // is reached. err_ ends the loop early.
  for (int32_t i = 0; i < nnodes_ && !err_; i++) {
    const node& n = nodes_[i];
    node_sets& s = sets_[i];
    s.first = s.last = plist{nullptr, nullptr};
    s.empties = nullptr;
    int32_t count = 0;
    switch (n.kind) {
      case k_lit:
        if (n.lk == l_range || n.lk == l_backref) {
          pentry* e = mem_.make<pentry>();
          // The first and last lists are linked through the entries themselves, so the same
          // position needs a separate entry in each.
          pentry* f = mem_.make<pentry>();
          if (e == nullptr || f == nullptr) return REG_ESPACE;
          *e = pentry{nullptr, i, nullptr, 0};
          *f = *e;
          s.first = plist{e, e};
          s.last = plist{f, f};
        } else if (n.lk == l_empty) {
          // An empty literal, an assertion and a tag have no positions, just one empty path; it
          // carries nothing, the assertion bits or the tag.
          s.empties = add_variant(nullptr, nullptr, 0, &count);
        } else if (n.lk == l_assert) {
          s.empties = add_variant(nullptr, nullptr, static_cast<unsigned>(n.value), &count);
        } else {
          tagset* t = static_cast<tagset*>(mem_.allocate(sizeof(tagset)));
          if (t == nullptr) return REG_ESPACE;
          t->n = 1;
          t->t[0] = n.value;
          s.empties = add_variant(nullptr, t, 0, &count);
        }
        break;
      case k_cat: {
        node_sets& a = sets_[n.left];
        node_sets& b = sets_[n.right];
        // Any position that can end the left part may be followed by any that can begin the right
        // part.
        for (pentry* x = a.last.head; x; x = x->next)
          for (pentry* y = b.first.head; y; y = y->next)
            if (emit(x, y)) return err_;
        plist first = a.first;
        // Where the left part can be empty, the right part can begin the whole. For a*b the first
        // list is a, then a copy of b that carries the tag set after a*.
        for (variant* v = a.empties; v; v = v->next) {
          for (pentry* y = b.first.head; y; y = y->next) {
            pentry* c = copy_entry(y, v->tags, v->asrt);
            if (c == nullptr) return err_;
            append(first, plist{c, c});
          }
        }
        plist last = b.last;
        // The mirror case: if the right part can be empty, the left part's last positions also end
        // the whole, and collect the tags and assertions of that empty path.
        for (variant* v = b.empties; v; v = v->next) {
          for (pentry* x = a.last.head; x; x = x->next) {
            pentry* c = copy_entry(x, v->tags, v->asrt);
            if (c == nullptr) return err_;
            append(last, plist{c, c});
          }
        }
        s.first = first;
        s.last = last;
        // The catenation is empty only if both parts are, so each pair of empty paths is combined;
        // the assertions of both must hold.
        for (variant* u = a.empties; u; u = u->next)
          for (variant* v = b.empties; v; v = v->next)
            s.empties = add_variant(s.empties, merge(u->tags, v->tags), u->asrt | v->asrt, &count);
        break;
      }
      case k_union: {
        node_sets& a = sets_[n.left];
        node_sets& b = sets_[n.right];
        s.first = a.first;
        append(s.first, b.first);
        s.last = a.last;
        append(s.last, b.last);
        for (variant* v = a.empties; v; v = v->next) s.empties = add_variant(s.empties, v->tags, v->asrt, &count);
        for (variant* v = b.empties; v; v = v->next) s.empties = add_variant(s.empties, v->tags, v->asrt, &count);
        break;
      }
      case k_iter: {
        node_sets& a = sets_[n.left];
        // The loop itself: the end of one iteration leads to the beginning of the next.
        for (pentry* x = a.last.head; x; x = x->next)
          for (pentry* y = a.first.head; y; y = y->next)
            if (emit(x, y)) return err_;
        s.first = a.first;
        s.last = a.last;
        // A star may be skipped without setting any tags; for + an empty path exists only if the
        // child has one.
        if (!n.at_least_once) s.empties = add_variant(nullptr, nullptr, 0, &count);
        if (!n.no_empty_pass)
          for (variant* v = a.empties; v; v = v->next) s.empties = add_variant(s.empties, v->tags, v->asrt, &count);
        break;
      }
    }
  }
  return err_;
}

struct tag_order_entry {
  const tag_info* info;
  int32_t old;
};

// Sorts by start, then longer extent first, then sub. In (ab)*c, after tag 0, the piece tag (0-5,
// sub 0) comes first, then the instance tag (0-5, sub 1), then the group's start and end tags
// (0-4, sub 0 and 1).
int compare_tags(const void* a, const void* b) {
  const tag_order_entry* x = static_cast<const tag_order_entry*>(a);
  const tag_order_entry* y = static_cast<const tag_order_entry*>(b);
  if (x->info->start != y->info->start) return x->info->start < y->info->start ? -1 : 1;
  if (x->info->end != y->info->end) return x->info->end > y->info->end ? -1 : 1;
  if (x->info->sub != y->info->sub) return x->info->sub < y->info->sub ? -1 : 1;
  return x->old < y->old ? -1 : x->old > y->old;
}

// Lays the automaton out in one allocation.
class layout {
 public:
  // Returns the offset for count objects of T, first rounding the size up to a multiple of 8 or of
  // a larger alignment: 20 becomes 24. The mask works because alignments are powers of two.
  template <class T>
  size_t reserve(size_t count) {
    size_t align = alignof(T) < 8 ? 8 : alignof(T);
    size_ = (size_ + align - 1) & ~(align - 1);
    size_t at = size_;
    size_ += sizeof(T) * count;
    return at;
  }
  size_t size() const { return size_; }

 private:
  size_t size_ = 0;
};

int compiler::assemble(regex_t* preg) {
  // Without groups or back references only the bounds of the whole match matter, so tag 0 is
  // enough and the others are dropped.
  const bool keep_all = ngroups_ > 1 || max_backref_ > 0;
  // REG_NOSUB needs no offsets, but a back reference still needs the tags of its group to find the
  // text to compare.
  const bool keep_none = (cflags_ & REG_NOSUB) && max_backref_ == 0;
  // Tag numbers in comparison order; unused tags dropped.
  int32_t* map = static_cast<int32_t*>(mem_.allocate(sizeof(int32_t) * static_cast<size_t>(ntags_)));
  tag_order_entry* order = static_cast<tag_order_entry*>(mem_.allocate(sizeof(tag_order_entry) * static_cast<size_t>(ntags_)));
  if (map == nullptr || order == nullptr) return REG_ESPACE;
  for (int32_t t = 0; t < ntags_; t++) order[t] = tag_order_entry{&tags_[t], t};
  qsort(order, static_cast<size_t>(ntags_), sizeof(tag_order_entry), compare_tags);
  int32_t num_tags = 0;
  for (int32_t k = 0; k < ntags_; k++) {
    int32_t old = order[k].old;
    bool keep = !keep_none && (keep_all || old == 0);
    // Kept tags are numbered in sorted order, so a lower number means a higher priority. Tag 0
    // starts at -1, below any pattern offset, and so stays number 0.
    map[old] = keep ? num_tags++ : -1;
  }

  // Positions serve directly as state numbers.
  const int32_t num_states = next_pos_;
  const int32_t final_state = nodes_[final_lit_].pos;

  // Count the transitions of every state.
  int32_t* per_state = static_cast<int32_t*>(calloc(static_cast<size_t>(num_states) + 1, sizeof(int32_t)));
  if (per_state == nullptr) return REG_ESPACE;
  size_t total = 0, tag_ints = 0, class_words = 0;
  for (int32_t r = 0; r < nraw_; r++) {
    const node& from = nodes_[raw_[r].from];
    // A back reference has no ranges but still needs one transition.
    int32_t k = from.lk == l_backref ? 1 : from.nranges;
    per_state[from.pos] += k;
    total += static_cast<size_t>(k);
    tag_ints += static_cast<size_t>(k) * (static_cast<size_t>(raw_[r].tags ? raw_[r].tags->n : 0) + 1);
    if (from.lk == l_range)
      for (int32_t j = 0; j < from.nranges; j++)
        if (const wctype_t* w = from.ranges[j].negated) {
          while (*w++) class_words++;
          class_words++;
        }
  }
  size_t ninitial = 0;
  for (pentry* e = sets_[root_].first.head; e; e = e->next) {
    ninitial++;
    tag_ints += static_cast<size_t>(e->tags ? e->tags->n : 0) + 1;
  }
  size_t parent_ints = 0;
  // Counts, for each group, its enclosing groups other than group 0, plus one end marker.
  for (int32_t g = 0; g < ngroups_; g++) {
    for (int32_t p = groups_[g].parent; p > 0; p = groups_[p].parent) parent_ints++;
    parent_ints++;
  }

  layout lay;
  // Reserved first, so the nfa lies at offset 0 and freeing its address in regfree frees the whole
  // block.
  size_t at_nfa = lay.reserve<nfa>(1);
  size_t at_states = lay.reserve<const transition*>(static_cast<size_t>(num_states));
  // One extra transition per state marks the end of its list.
  size_t at_trans = lay.reserve<transition>(total + static_cast<size_t>(num_states));
  size_t at_initial = lay.reserve<transition>(ninitial + 1);
  size_t at_sub = lay.reserve<submatch>(static_cast<size_t>(ngroups_));
  size_t at_tags = lay.reserve<int32_t>(tag_ints + 1);
  size_t at_parents = lay.reserve<int32_t>(parent_ints);
  size_t at_classes = lay.reserve<wctype_t>(class_words + 1);
  size_t at_dirs = lay.reserve<unsigned char>(static_cast<size_t>(num_tags) + 1);
  char* block = static_cast<char*>(malloc(lay.size()));
  if (block == nullptr) {
    free(per_state);
    return REG_ESPACE;
  }
  nfa* a = reinterpret_cast<nfa*>(block + at_nfa);
  const transition** states = reinterpret_cast<const transition**>(block + at_states);
  transition* trans = reinterpret_cast<transition*>(block + at_trans);
  transition* initial = reinterpret_cast<transition*>(block + at_initial);
  submatch* subs = reinterpret_cast<submatch*>(block + at_sub);
  int32_t* tag_pool = reinterpret_cast<int32_t*>(block + at_tags);
  int32_t* parents = reinterpret_cast<int32_t*>(block + at_parents);
  unsigned char* dirs = reinterpret_cast<unsigned char*>(block + at_dirs);
  wctype_t* class_cursor = reinterpret_cast<wctype_t*>(block + at_classes);

  // Each state's list starts after the lists of the states before it.
  int32_t* fill = per_state;
  // With counts 2, 0 and 1 the lists start at 0, 3 and 4, and the end markers sit at 2, 3 and 5.
  // The pointers in states are final after this loop, so transitions can be linked in any order.
  size_t offset = 0;
  for (int32_t s = 0; s < num_states; s++) {
    size_t k = static_cast<size_t>(fill[s]);
    states[s] = trans + offset;
    fill[s] = static_cast<int32_t>(offset);
    transition& end = trans[offset + k];
    end = transition{};
    end.next = nullptr;
    end.target = -1;
    offset += k + 1;
  }
  int32_t* tag_cursor = tag_pool;
  // Writes a set under its new numbers, without dropped tags, and ends it with -1. In (ab)*c the
  // old tags 1 and 3 become 3 and 2, so the result has to be sorted again to 2, 3.
  auto put_tags = [&](const tagset* t) -> const int32_t* {
    const int32_t* start = tag_cursor;
    if (t) {
      for (int32_t k = 0; k < t->n; k++) {
        int32_t m = map[t->t[k]];
        if (m >= 0) *tag_cursor++ = m;
      }
      // Mapped numbers keep the set sorted only by old number; sort them.
      for (int32_t* p = const_cast<int32_t*>(start) + 1; p < tag_cursor; p++)
        for (int32_t* q = p; q > start && q[-1] > q[0]; q--) {
          int32_t tmp = q[0];
          q[0] = q[-1];
          q[-1] = tmp;
        }
    }
    *tag_cursor++ = -1;
    return start;
  };
  for (int32_t r = 0; r < nraw_; r++) {
    const raw_transition& rt = raw_[r];
    const node& from = nodes_[rt.from];
    const node& to = nodes_[rt.to];
    const int32_t* tl = put_tags(rt.tags);
    int32_t k = from.lk == l_backref ? 1 : from.nranges;
    for (int32_t j = 0; j < k; j++) {
      transition& t = trans[fill[from.pos]++];
      t.target = to.pos;
      t.next = states[to.pos];
      t.tags = tl;
      t.assertions = rt.asrt;
      t.negated = nullptr;
      t.cls = 0;
      // The range spans all codes because the referenced text is not known yet; the flag and the
      // group number leave the comparison to the matcher.
      if (from.lk == l_backref) {
        t.min = 0;
        t.max = max_code;
        t.assertions |= assert_backref;
        t.backref = from.value;
      } else {
        const crange& cr = from.ranges[j];
        t.min = cr.min;
        t.max = cr.max;
        if (cr.cls) {
          t.assertions |= assert_class;
          t.cls = cr.cls;
        }
        if (cr.negated) {
          t.assertions |= assert_negclass;
          // The class list lives in the arena, which goes away with the compiler, so it is copied
          // into the block with its terminating zero.
          t.negated = class_cursor;
          const wctype_t* w = cr.negated;
          while ((*class_cursor++ = *w++) != 0) {
          }
        }
      }
    }
  }
  free(per_state);
  size_t ni = 0;
  // Entry into the automaton: these transitions consume no character, and carry the tags and
  // assertions met before the first position.
  for (pentry* e = sets_[root_].first.head; e; e = e->next) {
    transition& t = initial[ni++];
    const node& to = nodes_[e->lit];
    t = transition{};
    t.min = t.max = 0;
    t.target = to.pos;
    t.next = states[to.pos];
    t.tags = put_tags(e->tags);
    t.assertions = e->asrt;
  }
  initial[ni] = transition{};
  initial[ni].target = -1;
  initial[ni].next = nullptr;

  int32_t* pc = parents;
  for (int32_t g = 0; g < ngroups_; g++) {
    submatch& s = subs[g];
    s.start_tag = groups_[g].start_tag >= 0 ? map[groups_[g].start_tag] : -1;
    // The whole match has no end tag node; it uses the number one past the last real tag, the same
    // value as a->end_tag.
    s.end_tag = g == 0 ? num_tags : (groups_[g].end_tag >= 0 ? map[groups_[g].end_tag] : -1);
    s.parents = pc;
    // Lists the enclosing groups from the inside out and leaves out group 0, ending with -1.
    for (int32_t p = groups_[g].parent; p > 0; p = groups_[p].parent) *pc++ = p;
    *pc++ = -1;
  }
  for (int32_t t = 0; t < ntags_; t++)
    if (map[t] >= 0) dirs[map[t]] = tags_[t].larger;

  a->states = states;
  a->initial = initial;
  a->final_state = final_state;
  a->num_states = num_states;
  a->num_tags = num_tags;
  a->end_tag = num_tags;
  a->num_submatches = ngroups_;
  a->submatches = subs;
  a->tag_larger = dirs;
  a->cflags = cflags_;
  a->has_backrefs = max_backref_ > 0;

  // The bytes that can begin a match, when no match can be empty.
  a->utf8 = utf8_;
  // The table may hold too many bytes but must not miss one, so class conditions are ignored and
  // just the range bounds count. It is given up when an initial entry leads straight to the final
  // state, since the match may then be empty, or when a back reference can come first.
  a->first_bytes_usable = true;
  for (int k = 0; k < 4; k++) a->first_bytes[k] = 0;
  auto set_byte = [&](unsigned b) { a->first_bytes[b >> 6] |= uint64_t{1} << (b & 63); };
  for (const transition* e = initial; e->target >= 0 && a->first_bytes_usable; e++) {
    if (e->target == final_state) a->first_bytes_usable = false;
    for (const transition* t = states[e->target]; t->target >= 0; t++) {
      if (t->assertions & assert_backref) a->first_bytes_usable = false;
      int32_t lo = t->min, hi = t->max;
      // ASCII codes are their own first byte in both kinds of locale.
      for (int32_t c = lo < 0 ? 0 : lo; c <= hi && c < 0x80; c++) set_byte(static_cast<unsigned>(c));
      if (hi < 0x80) continue;
      if (utf8_) {
        // Invalid bytes match nothing, so only lead bytes can begin a match.
        for (unsigned b = 0xC2; b <= 0xF4; b++) set_byte(b);
      } else {
        // In the byte-based locale a high byte b has the code 0xDF00 + b, so 0xE9 is tested as
        // 0xDFE9.
        for (unsigned b = 0x80; b <= 0xFF; b++)
          if (static_cast<int32_t>(0xDF00 + b) >= lo && static_cast<int32_t>(0xDF00 + b) <= hi) set_byte(b);
      }
    }
  }

  a->first_bytes[0] &= ~uint64_t{1};  // the subject's NUL is its end
  // A match can begin only at the start of the subject if each initial path demands assert_bol.
  // REG_NEWLINE rules this out because ^ then also holds after a newline, and an empty list must
  // not pass as anchored.
  a->anchored = !newline_ && initial[0].target >= 0;
  for (const transition* e = initial; e->target >= 0; e++)
    if (!(e->assertions & assert_bol)) a->anchored = false;
  int nfirst = 0;
  for (unsigned b = 1; b < 256; b++) {
    if (!((a->first_bytes[b >> 6] >> (b & 63)) & 1)) continue;
    if (nfirst < 4) a->first_list[nfirst] = static_cast<char>(b);
    nfirst++;
  }
  // Up to four candidate bytes form a NUL-terminated list; with five or more the NUL goes to index
  // 0 and the list is empty.
  a->first_list[nfirst <= 4 ? nfirst : 0] = 0;

  // Group 0, the whole match, is not counted in re_nsub.
  preg->re_nsub = static_cast<size_t>(ngroups_ - 1);
  preg->__re_nfa = a;
  return 0;
}

// The stages must run in this order, each on the arrays the one before it filled. preg is written
// only at the end of assemble, after the last step that can fail.
int compiler::compile(regex_t* preg) {
  if (int e = parse()) return e;
  if (int e = build_sets()) return e;
  return assemble(preg);
}

}  // namespace
}  // namespace tarn::rx

extern "C" int regcomp(regex_t* __restrict preg, const char* __restrict pattern, int cflags) noexcept {
  tarn::rx::compiler c(pattern, cflags);
  // Cleared before compiling, so that regfree after a failed regcomp has nothing to free.
  preg->__re_nfa = nullptr;
  int e = c.compile(preg);
  if (e) preg->__re_nfa = nullptr;
  return e;
}

extern "C" void regfree(regex_t* preg) noexcept {
  if (preg == nullptr) return;
  // One free releases everything, because the states, transitions, tags and class lists all lie in
  // the same block. Clearing the pointer makes a second regfree harmless.
  free(preg->__re_nfa);
  preg->__re_nfa = nullptr;
}
