/* qsort and qsort_r against a reference merge sort over many input shapes,
 * sizes and element widths; comparison counts; comparators that lie. */
#define _GNU_SOURCE 1
#include <stdlib.h>
#include "check.h"

/* Builds arrays from integer keys, sorts them with the library and judges the outcome against a
   merge sort of the bare keys. In a reference case the keys are generated, expanded into elements
   between guard bytes, sorted, and compared with elements rebuilt from the sorted keys. The
   comparators count their calls and any stray pointers in a context, reached through the argument
   or a global. The work arrays and the generator state are shared, so cases must run one after
   another, and the random keys of a case depend on the draws made before it. */
static unsigned long long rng_state = 0x9e3779b97f4a7c15ULL;
/* The state must not be zero, because shifts and xors map zero to itself. The fixed seed makes
   each run draw the same sequence. */
static unsigned long long rng(void) {
  rng_state ^= rng_state << 13;
  rng_state ^= rng_state >> 7;
  rng_state ^= rng_state << 17;
  return rng_state;
}

/* An element of width w holds its key in its first min(w, 4) bytes and a
 * payload derived from the key in the rest, so any mixing of bytes between
 * elements shows up. */
static unsigned key_limit(size_t w) { return w >= 4 ? 0xffffffffu : (1u << (8 * w)) - 1; }

/* The bytes depend on w and key alone, so elements with equal keys are identical. An unstable sort
   may therefore exchange them without causing a mismatch. */
static void make_element(unsigned char *e, size_t w, unsigned key) {
  for (size_t i = 0; i < w; i++)
    e[i] = i < 4 ? (unsigned char)(key >> (8 * i)) : (unsigned char)(key * 131u + i * 7u + (key >> 11));
}

/* Reads back the low byte first, as make_element stores it: with w 3, key 0x010203 is held as 03
   02 01. A key above key_limit(w) would lose its upper bits on the way. */
static unsigned element_key(const unsigned char *e, size_t w) {
  unsigned k = 0;
  for (size_t i = 0; i < w && i < 4; i++) k |= (unsigned)e[i] << (8 * i);
  return k;
}

/* Each call checks that both pointers are elements of the array. */
struct context {
  const unsigned char *base;
  size_t nel, width;
  long calls, strays;
  int arg_seen;
};

/* Accepts only the start of an element. With nel 3 and width 8 the offsets 0, 8 and 16 pass, while
   12 and the end at 24 fail. */
static int pointer_ok(const struct context *c, const void *p) {
  const unsigned char *q = p;
  if (q < c->base) return 0;
  size_t off = (size_t)(q - c->base);
  return off < c->nel * c->width && off % c->width == 0;
}

static int compare_r(const void *a, const void *b, void *arg) {
  struct context *c = arg;
  c->calls++;
  c->arg_seen = 1;
  /* A stray pointer is counted and answered as equal before any key is read, so the check does not
     itself read outside the array. */
  if (!pointer_ok(c, a) || !pointer_ok(c, b)) { c->strays++; return 0; }
  unsigned x = element_key(a, c->width), y = element_key(b, c->width);
  return x < y ? -1 : x > y;
}

/* qsort has no argument: the same checks through a global. */
static struct context *plain_context;
static int compare_plain(const void *a, const void *b) { return compare_r(a, b, plain_context); }

/* A lying comparator: random answers. */
static int compare_random(const void *a, const void *b, void *arg) {
  struct context *c = arg;
  c->calls++;
  if (!pointer_ok(c, a) || !pointer_ok(c, b)) c->strays++;
  /* Gives -1, 0 or 1 without looking at the elements, so the same pair can get a different answer
     each time. */
  return (int)(rng() % 3) - 1;
}

/* Sorts each half in place, then merges through tmp, which needs room for n keys. The two
   recursive calls can share tmp because each has copied its result back before returning. */
static void merge_sort(unsigned *a, unsigned *tmp, size_t n) {
  if (n < 2) return;
  size_t h = n / 2;
  merge_sort(a, tmp, h);
  merge_sort(a + h, tmp, n - h);
  size_t i = 0, j = h, k = 0;
  while (i < h && j < n) tmp[k++] = a[j] < a[i] ? a[j++] : a[i++];
  while (i < h) tmp[k++] = a[i++];
  while (j < n) tmp[k++] = a[j++];
  for (k = 0; k < n; k++) a[k] = tmp[k];
}

enum { RANDOM, SORTED, REVERSE, EQUAL, ORGAN_PIPE, FEW_DISTINCT, NEARLY_SORTED, SHAPES };
/* Indexed by the shape constants, so the order here must follow the enum. */
static const char *const shape_names[SHAPES] = {"random", "sorted", "reverse", "all-equal",
                                                "organ-pipe", "few-distinct", "nearly-sorted"};

static void fill_keys(unsigned *keys, size_t n, int shape, unsigned limit) {
  for (size_t i = 0; i < n; i++) {
    unsigned long long v;
    switch (shape) {
      case RANDOM: v = rng(); break;
      case SORTED: case NEARLY_SORTED: v = i; break;
      case REVERSE: v = n - i; break;
      case EQUAL: v = 42; break;
      /* Rises to the middle and falls again: n = 8 gives 0 1 2 3 4 3 2 1. */
      case ORGAN_PIPE: v = i < n / 2 ? i : n - i; break;
      default: v = rng() % 4; break;
    }
    /* Shapes must survive the key range of narrow elements. */
    if (shape == RANDOM) keys[i] = (unsigned)(v % ((unsigned long long)limit + 1));
    else keys[i] = limit < 0xffffffffu && v > limit ? (unsigned)(v * (unsigned long long)limit / (n + 1)) : (unsigned)v;
  }
  /* Three random swaps disturb the sorted keys. The two positions may coincide, which leaves that
     swap without effect. */
  if (shape == NEARLY_SORTED && n > 1)
    for (int s = 0; s < 3; s++) {
      size_t i = rng() % n, j = rng() % n;
      unsigned t = keys[i]; keys[i] = keys[j]; keys[j] = t;
    }
}

/* MAX_KEYS covers the 65536 keys of the comparison count test, which exceed MAX_N. Its elements
   are 8 bytes wide, so their 524288 bytes still fit in array, which is sized for MAX_N elements of
   MAX_W bytes. */
enum { MAX_N = 4099, MAX_W = 600, MAX_KEYS = 1 << 16 };
static unsigned keys[MAX_KEYS], sorted_keys[MAX_KEYS], tmp_keys[MAX_KEYS];
static unsigned char array[MAX_N * MAX_W + 2 * 64];
static unsigned char expect[MAX_N * MAX_W];

/* Sets where only on a mismatch, so its value counts only after a return of 0. */
static int same_bytes(const unsigned char *a, const unsigned char *b, size_t n, size_t *where) {
  for (size_t i = 0; i < n; i++)
    if (a[i] != b[i]) { *where = i; return 0; }
  return 1;
}

static void note_case(const char *what, int shape, size_t n, size_t w) {
  CHECK_NOTE(what); CHECK_NOTE(" shape="); CHECK_NOTE(shape_names[shape]);
  CHECK_NOTE(" n="); CHECK_NOTE_NUM(n); CHECK_NOTE(" width="); CHECK_NOTE_NUM(w); CHECK_NOTE("\n");
}

/* Sorts one case with qsort_r (or qsort) and compares with the reference,
 * byte for byte, with guard bytes around the array. */
static void run_case(int shape, size_t n, size_t w, int plain) {
  unsigned char *base = array + 64;
  unsigned limit = key_limit(w);
  fill_keys(keys, n, shape, limit);
  /* The second guard starts directly after the last element, at n * w, so even a write one byte
     too far is noticed. */
  for (size_t i = 0; i < 64; i++) array[i] = base[n * w + i] = 0xa5;
  for (size_t i = 0; i < n; i++) {
    make_element(base + i * w, w, keys[i]);
    sorted_keys[i] = keys[i];
  }
  merge_sort(sorted_keys, tmp_keys, n);
  for (size_t i = 0; i < n; i++) make_element(expect + i * w, w, sorted_keys[i]);

  struct context c = {base, n, w, 0, 0, 0};
  if (plain) {
    /* The global points at a local of this call and must be set before qsort, whose comparator has
       no other way to reach the counters. */
    plain_context = &c;
    qsort(base, n, w, compare_plain);
  } else {
    qsort_r(base, n, w, compare_r, &c);
  }
  size_t where = 0;
  int ok = same_bytes(base, expect, n * w, &where);
  int guards = 1;
  for (size_t i = 0; i < 64; i++) guards &= array[i] == 0xa5 && base[n * w + i] == 0xa5;
  /* The case is described only when something failed. With n at 1 no comparison is needed, so a
     missing argument proves nothing there. */
  if (!ok || !guards || c.strays || (n > 1 && !plain && !c.arg_seen)) {
    note_case(plain ? "qsort" : "qsort_r", shape, n, w);
    CHECK_MSG(ok, "result differs from the reference sort");
    if (!ok) { CHECK_NOTE("  first differing byte "); CHECK_NOTE_NUM(where); CHECK_NOTE("\n"); }
    CHECK_MSG(guards, "bytes outside the array changed");
    CHECK_INT(c.strays, 0);
    CHECK(n <= 1 || plain || c.arg_seen);
  }
}

static void test_against_reference(void) {
  static const size_t widths[] = {1, 3, 4, 8, 24, 257, 600};
  static const size_t sizes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 24, 31, 32, 33,
                                 63, 64, 65, 100, 255, 256, 257, 1000, 4099};
  for (size_t wi = 0; wi < sizeof widths / sizeof *widths; wi++)
    for (size_t si = 0; si < sizeof sizes / sizeof *sizes; si++) {
      size_t w = widths[wi], n = sizes[si];
      if (w >= 257 && n > 1000) continue; /* wide elements: keep the test quick */
      /* The parity of si + shape picks the function: it alternates between neighbouring sizes and
         shapes, so both functions meet each shape without doubling the run. */
      for (int shape = 0; shape < SHAPES; shape++) run_case(shape, n, w, (int)(si + shape) % 2);
    }
}

/* nel 0 or width 0 returns at once; one element calls no comparator. */
static void test_trivial(void) {
  unsigned char one[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct context c = {one, 1, 8, 0, 0, 0};
  qsort_r(one, 0, 8, compare_r, &c);
  qsort_r(one, 5, 0, compare_r, &c);
  qsort_r(one, 1, 8, compare_r, &c);
  qsort_r(NULL, 0, 8, compare_r, &c);
  plain_context = &c;
  qsort(one, 1, 8, compare_plain);
  /* All five calls share this context, so a single comparison in any of them would show. */
  CHECK_INT(c.calls, 0);
  for (int i = 0; i < 8; i++) CHECK_INT(one[i], i + 1);
}

/* Smallest l with 2^l >= n: 65536 gives 16, 65537 gives 17, and 0 or 1 gives 0. */
static int log2_ceil(size_t n) {
  int l = 0;
  while (((size_t)1 << l) < n) l++;
  return l;
}

/* O(n log n) comparisons on every shape, and about 2n on sorted input. */
static void test_comparison_counts(void) {
  enum { N = 1 << 16 };
  size_t w = 8;
  unsigned char *base = array + 64;
  for (int shape = 0; shape < SHAPES; shape++) {
    fill_keys(keys, N, shape, key_limit(w));
    for (size_t i = 0; i < N; i++) make_element(base + i * w, w, keys[i]);
    struct context c = {base, N, w, 0, 0, 0};
    qsort_r(base, N, w, compare_r, &c);
    /* For N = 65536 the linear bound is 196608 calls and the general one, with a logarithm of 16,
       is 3145728. */
    long bound;
    if (shape == SORTED || shape == EQUAL || shape == NEARLY_SORTED) bound = 3L * N;
    else bound = 3L * N * log2_ceil(N);
    if (c.calls > bound) {
      note_case("comparison count", shape, N, w);
      CHECK_INT(c.calls, bound);
    }
    for (size_t i = 1; i < N; i++)
      if (element_key(base + (i - 1) * w, w) > element_key(base + i * w, w)) {
        note_case("not sorted", shape, N, w);
        CHECK(0);
        break;
      }
  }
}

/* An inconsistent comparator: only array elements are touched, and the
 * array ends up a permutation of its input. */
static void test_lying_comparator(void) {
  static const size_t widths[] = {1, 3, 8, 257};
  static const size_t sizes[] = {2, 3, 10, 100, 1000, 4099};
  for (size_t wi = 0; wi < sizeof widths / sizeof *widths; wi++)
    for (size_t si = 0; si < sizeof sizes / sizeof *sizes; si++) {
      size_t w = widths[wi], n = sizes[si];
      if (w == 257 && n > 1000) continue;
      unsigned char *base = array + 64;
      unsigned limit = key_limit(w);
      for (size_t i = 0; i < 64; i++) array[i] = base[n * w + i] = 0x5a;
      for (size_t i = 0; i < n; i++) {
        /* The sum is done in 64 bits because limit + 1 would wrap to 0 for a limit of 0xffffffff,
           and the remainder would divide by zero. */
        keys[i] = (unsigned)(rng() % ((unsigned long long)limit + 1));
        make_element(base + i * w, w, keys[i]);
      }
      struct context c = {base, n, w, 0, 0, 0};
      qsort_r(base, n, w, compare_random, &c);
      /* Same multiset of elements: sort both ways and compare. */
      for (size_t i = 0; i < n; i++) {
        /* Rebuilds each element from the key it now carries. A slot holding bytes of two different
           elements would not match its own rebuilt form. */
        sorted_keys[i] = element_key(base + i * w, w);
        make_element(expect + i * w, w, sorted_keys[i]);
      }
      size_t where;
      int intact = same_bytes(base, expect, n * w, &where);
      merge_sort(sorted_keys, tmp_keys, n);
      /* With both key lists in order, equal multisets become equal sequences. This overwrites the
         input order in keys, which the next case fills anew. */
      merge_sort(keys, tmp_keys, n);
      int permutation = 1;
      for (size_t i = 0; i < n; i++) permutation &= sorted_keys[i] == keys[i];
      int guards = 1;
      for (size_t i = 0; i < 64; i++) guards &= array[i] == 0x5a && base[n * w + i] == 0x5a;
      if (!intact || !permutation || !guards || c.strays) {
        CHECK_NOTE("lying comparator n="); CHECK_NOTE_NUM(n); CHECK_NOTE(" width="); CHECK_NOTE_NUM(w);
        CHECK_NOTE("\n");
        CHECK_MSG(intact, "an element was torn");
        CHECK_MSG(permutation, "elements lost or duplicated");
        CHECK_MSG(guards, "bytes outside the array changed");
        CHECK_INT(c.strays, 0);
      }
    }
}

int main(void) {
  test_trivial();
  test_against_reference();
  test_comparison_counts();
  test_lying_comparator();
  return check_finish();
}
