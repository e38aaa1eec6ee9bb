// Byte classification and case mapping.  The single-byte character type is
// always ASCII: arguments are compared as unsigned, so EOF, negative values
// and bytes from 128 up belong to no class and map to themselves.
#include <ctype.h>

namespace {

// Classifies bytes and maps letter case by two routes that have to agree. The is* and to*
// functions compute their answers, mostly with range tests through in(), where c - lo wraps to a
// huge value when c is below lo, so one compare checks both ends. The __ctype_*_loc functions
// instead hand out pointers into tables filled at compile time from mask_of, lower_fn and
// upper_fn. A change to a class must therefore be made in both routes.
inline bool in(int c, unsigned lo, unsigned count) { return static_cast<unsigned>(c) - lo < count; }

// Setting bit 32 folds upper case onto lower: 'A' (65) becomes 97 and passes, while '[' (91)
// becomes 123, which is 26 past 'a', and fails.
inline bool alpha(int c) { return (static_cast<unsigned>(c) | 32) - 'a' < 26; }
inline bool digit(int c) { return in(c, '0', 10); }
inline bool graph(int c) { return in(c, 33, 94); }

// Class masks of the table behind __ctype_b_loc.
enum : unsigned short {
  m_blank = 0x1, m_cntrl = 0x2, m_punct = 0x4, m_alnum = 0x8,
  m_upper = 0x100, m_lower = 0x200, m_alpha = 0x400, m_digit = 0x800,
  m_xdigit = 0x1000, m_space = 0x2000, m_print = 0x4000, m_graph = 0x8000,
};

constexpr unsigned short mask_of(int c) {
  if (c < 0 || c > 127) return 0;
  unsigned short m = 0;
  bool up = c >= 'A' && c <= 'Z', low = c >= 'a' && c <= 'z', dig = c >= '0' && c <= '9';
  bool gr = c >= 33 && c <= 126;
  if (c == ' ' || c == '\t') m |= m_blank;
  if (c < 32 || c == 127) m |= m_cntrl;
  if (gr && !up && !low && !dig) m |= m_punct;
  if (up || low || dig) m |= m_alnum;
  if (up) m |= m_upper;
  if (low) m |= m_lower;
  if (up || low) m |= m_alpha;
  if (dig) m |= m_digit;
  if (dig || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) m |= m_xdigit;
  if (c == ' ' || (c >= 9 && c <= 13)) m |= m_space;
  if (c >= 32 && c <= 126) m |= m_print;
  if (gr) m |= m_graph;
  return m;
}

template <class T, class F>
struct table384 {
  // Entry i belongs to the value i - 128, so the table covers -128 to 255: signed and unsigned
  // char values as well as EOF.
  T v[384];
  constexpr explicit table384(F f) : v() {
    for (int i = 0; i < 384; i++) v[i] = f(i - 128);
  }
};

struct mask_fn {
  constexpr unsigned short operator()(int c) const { return mask_of(c); }
};
struct lower_fn {
  constexpr int operator()(int c) const { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
};
struct upper_fn {
  constexpr int operator()(int c) const { return c >= 'a' && c <= 'z' ? c - 32 : c; }
};

constexpr table384<unsigned short, mask_fn> class_table{mask_fn{}};
// Every entry outside the ASCII letters maps to itself, EOF included.
constexpr table384<int, lower_fn> lower_table{lower_fn{}};
constexpr table384<int, upper_fn> upper_table{upper_fn{}};

// 'A' is graph, print, xdigit, alpha, upper and alnum: 0x8000 + 0x4000 + 0x1000 + 0x400 + 0x100 +
// 0x8 = 0xd508.
static_assert(class_table.v[128 + 'A'] == 0xd508 && class_table.v[128 + '0'] == 0xd808);
static_assert(class_table.v[128 + ' '] == 0x6001 && class_table.v[128 + '\t'] == 0x2003);
static_assert(lower_table.v[127] == -1 && upper_table.v[128 + 0xe0] == 0xe0);

// Points at the entry for 0, so a caller can index with c itself, negative values included. The
// accessors return the address of this variable, so it must have static storage.
constinit const unsigned short* class_pointer = class_table.v + 128;
constinit const int* lower_pointer = lower_table.v + 128;
constinit const int* upper_pointer = upper_table.v + 128;

}  // namespace

extern "C" const unsigned short** __ctype_b_loc() noexcept { return &class_pointer; }
extern "C" const int** __ctype_tolower_loc() noexcept { return &lower_pointer; }
extern "C" const int** __ctype_toupper_loc() noexcept { return &upper_pointer; }

extern "C" int isalpha(int c) noexcept { return alpha(c); }
extern "C" int isdigit(int c) noexcept { return digit(c); }
extern "C" int isalnum(int c) noexcept { return alpha(c) || digit(c); }
extern "C" int isxdigit(int c) noexcept { return digit(c) || (static_cast<unsigned>(c) | 32) - 'a' < 6; }
extern "C" int islower(int c) noexcept { return in(c, 'a', 26); }
extern "C" int isupper(int c) noexcept { return in(c, 'A', 26); }
// The range is 9 to 13: tab, newline, vertical tab, form feed and carriage return.
extern "C" int isspace(int c) noexcept { return c == ' ' || in(c, 9, 5); }
extern "C" int isblank(int c) noexcept { return c == ' ' || c == '\t'; }
extern "C" int iscntrl(int c) noexcept { return static_cast<unsigned>(c) < 32 || c == 127; }
extern "C" int isprint(int c) noexcept { return in(c, 32, 95); }
extern "C" int isgraph(int c) noexcept { return graph(c); }
extern "C" int ispunct(int c) noexcept { return graph(c) && !alpha(c) && !digit(c); }
extern "C" int isascii(int c) noexcept { return static_cast<unsigned>(c) < 128; }
extern "C" int toascii(int c) noexcept { return c & 0x7f; }
// Bit 32 is clear in 'A' to 'Z', so setting it adds 32. The range test comes first because the
// same operation would change other characters, such as '[' into '{'.
extern "C" int tolower(int c) noexcept { return in(c, 'A', 26) ? c | 32 : c; }
extern "C" int toupper(int c) noexcept { return in(c, 'a', 26) ? c & 0x5f : c; }

// Defines both the plain and the double-underscore locale form; the locale is ignored.
#define TARN_CTYPE_L(name)                                                      \
  extern "C" int name##_l(int c, locale_t) noexcept { return name(c); }        \
  extern "C" int __##name##_l(int c, locale_t) noexcept { return name(c); }
TARN_CTYPE_L(isalnum)
TARN_CTYPE_L(isalpha)
TARN_CTYPE_L(isblank)
TARN_CTYPE_L(iscntrl)
TARN_CTYPE_L(isdigit)
TARN_CTYPE_L(isgraph)
TARN_CTYPE_L(islower)
TARN_CTYPE_L(isprint)
TARN_CTYPE_L(ispunct)
TARN_CTYPE_L(isspace)
TARN_CTYPE_L(isupper)
TARN_CTYPE_L(isxdigit)
TARN_CTYPE_L(tolower)
TARN_CTYPE_L(toupper)
#undef TARN_CTYPE_L
