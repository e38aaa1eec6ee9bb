// The heap's records and the in-band tag helpers shared by the allocation
// entry points.  All bookkeeping lives out of band in `group_meta` records
// kept in guarded metadata pages; a handed-out pointer carries only the
// 4-byte tag just before it.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include "runtime/atomic.h"
#include "runtime/state.h"

namespace tarn {

inline constexpr size_t unit = 16;
inline constexpr size_t page = 4096;
inline constexpr int class_count = 48;
inline constexpr int direct_class = 63;
// Requests of this size or more get a mapping of their own (the largest
// class's usable size).
inline constexpr size_t direct_threshold = 131052;
// Requests of this size or more cannot be served at all.
inline constexpr size_t size_limit = 0x7fffffffffffefffUL;
// Classes whose map/unmap cycles are tracked.
inline constexpr int churn_first = 7;
inline constexpr int churn_last = 38;
inline constexpr int churn_tracked = churn_last - churn_first + 1;
// A new mapping of a tracked class this many ticks or fewer after the
// class's last unmap counts as churn.
inline constexpr uint8_t churn_window = 64;

inline constexpr uint16_t size_class_units[class_count] = {
    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,               //
    12,   15,   18,   20,   25,   31,                                       //
    36,   42,   50,   63,   72,   84,   102,  127,                          //
    146,  170,  204,  255,  292,  340,  409,  511,                          //
    584,  682,  818,  1023, 1169, 1364, 1637, 2047,                         //
    2340, 2730, 3276, 4095, 4680, 5460, 6552, 8191,
};

struct slot_group;

struct group_meta {
  group_meta* ring_prev;
  group_meta* ring_next;
  slot_group* group_base;
  uint32_t ready_slots;  // changed only under heap_lock
  volatile uint32_t returned_slots;
  uint64_t top_index : 5;
  uint64_t may_unmap : 1;
  uint64_t class_index : 6;
  uint64_t map_pages : 52;
};
static_assert(sizeof(group_meta) == 40);

// The record's word of bit fields in one load: top_index in bits 0-4,
// may_unmap in bit 5, class_index in bits 6-11, map_pages from bit 12.
inline uint64_t meta_bits(const group_meta* m) {
  uint64_t w;
  __builtin_memcpy(&w, reinterpret_cast<const unsigned char*>(m) + 32, sizeof w);
  return w;
}

struct slot_group {
  group_meta* owner;
  unsigned char live_limit;  // low 5 bits; the top 3 are left alone
  unsigned char spare;
  // The slot stride in units when it is the class's (0 for a direct or
  // single-slot mapping): lets a free find the slot end from the header
  // alone, without waiting for the record.  Checked against the record.
  uint16_t stride_units;
  unsigned char slot0_tag[4];
};
static_assert(sizeof(slot_group) == 16);

inline constexpr uint32_t meta_records_per_page = 101;

struct meta_page {
  uint64_t page_check;
  meta_page* next_page;
  uint32_t record_count;
  group_meta records[meta_records_per_page];
};
static_assert(sizeof(meta_page) <= page);

// Slots of one class freed most recently, newest last: hints of
// (record, index) that the next allocations of the class try first, so that
// a freed block is reused while its memory is still in the cache.  An entry
// is only a hint: the slot is free in its group's masks like any other, and
// taking it clears its bit there, so every check on the masks still holds.
// A stale entry (its slot since taken by the ring, or its record cleared)
// is passed over; a released group's entries are cleared.
inline constexpr uint32_t recent_depth = 32;
// The hints of one class: a stack, newest last, in entries 1 to the count
// (recent_entry form).  Entry 0 stays 0, and so does a cleared entry: it
// names heap_state.no_slots, a record without free slots, so that the
// allocation path needs no test for an empty stack or a cleared hint.
struct alignas(64) recent_slots {
  uint64_t entries[recent_depth + 1];
};

// A thread's cache of freed slots, used only while the process has threads.
// A cached slot stays in use as far as its group's masks go (its bits are
// clear in both), so its group cannot empty or go away while it waits; its
// tag reads as freed, and the byte past its last request is spoiled so that
// a tag put back fails the tail check.  Only the owning thread touches the
// entries; the list and the owners change under heap_lock.  A cache whose
// owner has ended is taken over, entries and all, by the next thread that
// needs one, and every cache is emptied into its groups once the process is
// single-threaded again.
inline constexpr unsigned cache_classes = 20;  // classes of up to 1004 bytes
inline constexpr unsigned cache_depth = 24;
struct thread_heap_cache {
  thread_heap_cache* next;
  int owner_tid;  // 0: free to take over
  uint8_t count[cache_classes];
  uint64_t entries[cache_classes][cache_depth];  // recent_entry form
};
static_assert(sizeof(thread_heap_cache) <= page);

// Memory donated by the loader and not yet carved into groups (see
// adopt_gap): the range, rounded to units, and the classes whose pieces
// are still to be made.
struct pending_gap {
  uintptr_t start;
  uint32_t length;
  uint32_t classes;  // bit k: the piece of class 4k + 3
};
inline constexpr unsigned pending_gap_slots = 32;

struct heap_state_record {
  // Never a group's record: its masks stay 0.  Hint entries name records
  // by their distance from it.
  group_meta no_slots;
  uint64_t check_value;
  bool check_ready;
  uint8_t tick;
  uint32_t map_events;
  group_meta* recycled_metas;
  group_meta* fresh_meta;
  uint32_t fresh_meta_count;
  uint32_t reserved_pages;
  uint32_t reservation_shift;
  meta_page* first_meta_page;
  meta_page* last_meta_page;
  uintptr_t next_reserved_page;
  uintptr_t heap_break;  // 0 before first use, -1 once the break cannot grow
  group_meta* current_group[class_count];
  uint32_t class_capacity[class_count];
  uint8_t last_unmap_tick[churn_tracked];
  uint8_t churn[churn_tracked];
  group_meta* kept_empty[class_count];  // an emptied nested group kept
  uint8_t recent_count[class_count];
  recent_slots recent[class_count];
  thread_heap_cache* caches;
  bool caches_used;  // some cache may hold slots
  uint64_t gap_classes;  // bit c: some pending gap holds a piece of class c
  uint32_t gap_count;
  pending_gap gaps[pending_gap_slots];
};

extern heap_state_record heap_state;
extern volatile int heap_lock;

// The heap lock: 0 free, heap_lock_held taken, heap_lock_sleepers taken
// while another thread may sleep on it (both negative, as the tests below
// and the fork hook expect).  Its critical sections are short, so a thread
// that finds it taken spins a while before it sleeps, and the holder wakes
// a thread only when one may be asleep.
inline constexpr int heap_lock_held = -0x7fffffff;      // INT_MIN + 1
inline constexpr int heap_lock_sleepers = -0x7ffffffe;  // INT_MIN + 2
void heap_lock_contended();
void heap_lock_wake();

// The heap lock, with the single-threaded case decided inline.  A
// negative lock mode (the last extra thread is ending) is cleared by the
// first take after it, as the other internal locks do.
inline void heap_lock_take() {
  signed char mode = runtime_state.lock_mode;
  if (!mode) return;
  if (__builtin_expect(atomic_cas(&heap_lock, 0, heap_lock_held) != 0, 0)) heap_lock_contended();
  if (mode < 0) runtime_state.lock_mode = 0;
}
inline void heap_lock_give() {
  if (heap_lock >= 0) return;
  if (__builtin_expect(atomic_swap(&heap_lock, 0) != heap_lock_held, 0)) heap_lock_wake();
}
// No other thread can touch the masks: plain stores will do.
inline bool heap_single_threaded() { return runtime_state.lock_mode == 0; }

// `c ? a : b` as a conditional move: for choices that follow the block's
// size, where a mispredicted branch would wait for a cold line.
inline size_t select_if(bool c, size_t a, size_t b) {
  asm("test %1, %1\n\tcmovne %2, %0" : "+r"(b) : "r"(c), "r"(a) : "cc");
  return b;
}

// Stops the process when a heap check fails.
[[noreturn, gnu::cold]] inline void heap_corrupt() { crash(); }
inline void heap_check(bool ok) {
  if (__builtin_expect(!ok, 0)) heap_corrupt();
}

// ---------------------------------------------------------------- classes

constexpr int class_for_size(size_t n) {
  size_t q = (n + 3) / unit;
  if (q < 10) return static_cast<int>(q);
  size_t v = q + 1;  // the class needs at least this many units
  int j = 63 - __builtin_clzl(v) - 1;
  int c = 4 * j;
  if (size_class_units[c + 1] < v) c += 2;
  if (size_class_units[c] < v) c += 1;
  return c;
}

// The classes of requests below small_request_limit, by (n + 3) / 16: one
// load instead of the computation's data-dependent branches.
inline constexpr size_t small_request_limit = 2045;  // (n + 3) / 16 below 128
struct small_class_table {
  unsigned char of_quotient[128];
};
constexpr small_class_table make_small_class_table() {
  small_class_table t{};
  for (size_t q = 0; q < 128; q++) t.of_quotient[q] = static_cast<unsigned char>(class_for_size(q * unit));
  return t;
}
inline constexpr small_class_table small_classes = make_small_class_table();

constexpr bool small_classes_agree() {
  for (size_t n = 0; n < small_request_limit; n++)
    if (small_classes.of_quotient[(n + 3) / unit] != class_for_size(n)) return false;
  return true;
}
static_assert(small_classes_agree());

inline int class_of_request(size_t n) {
  if (__builtin_expect(n < small_request_limit, 1)) return small_classes.of_quotient[(n + 3) / unit];
  return class_for_size(n);
}

constexpr size_t usable_size(int c) { return unit * size_class_units[c] - 4; }

// The class strides in units for any 6-bit class number: 0 past the 48
// classes (class 63 is a direct mapping).
struct class_stride_table {
  uint16_t of[64];
};
constexpr class_stride_table make_class_strides() {
  class_stride_table t{};
  for (int c = 0; c < class_count; c++) t.of[c] = size_class_units[c];
  return t;
}
inline constexpr class_stride_table class_strides = make_class_strides();

// ---------------------------------------------------------------- tags

inline unsigned char& tag_wide(unsigned char* p) { return p[-4]; }
inline unsigned char& tag_index(unsigned char* p) { return p[-3]; }
inline uint16_t tag_offset(const unsigned char* p) { return *reinterpret_cast<const uint16_t*>(p - 2); }
inline void set_tag_offset(unsigned char* p, uint16_t v) { *reinterpret_cast<uint16_t*>(p - 2) = v; }
inline uint32_t tag_wide_offset(const unsigned char* p) { return *reinterpret_cast<const uint32_t*>(p - 8); }
// The whole 4-byte tag: wide byte, index byte, 16-bit offset, lowest first.
inline uint32_t tag_word(const unsigned char* p) { return *reinterpret_cast<const uint32_t*>(p - 4); }
inline void set_tag_word(unsigned char* p, uint32_t v) { *reinterpret_cast<uint32_t*>(p - 4) = v; }
constexpr uint32_t make_tag(unsigned index_byte, size_t offset) {
  return static_cast<uint32_t>(index_byte) << 8 | static_cast<uint32_t>(offset) << 16;
}

enum : unsigned { tail_in_word = 5, tail_nested = 6, tail_start = 7 };
inline constexpr unsigned char freed_index = 255;
// A freed pointer's tag: index byte 255, offset 0.
inline constexpr uint32_t freed_tag = make_tag(freed_index, 0);

inline unsigned char* first_slot(const group_meta* m) {
  return reinterpret_cast<unsigned char*>(m->group_base) + unit;
}

inline size_t slot_stride(const group_meta* m) {
  if (m->top_index == 0 && m->map_pages) return m->map_pages * page - unit;
  return unit * size_class_units[m->class_index];
}

inline bool meta_page_valid(const group_meta* m) {
  auto pg = reinterpret_cast<const meta_page*>(reinterpret_cast<uintptr_t>(m) & ~(page - 1));
  return pg->page_check == heap_state.check_value;
}

// Validates a pointer handed back by the program and returns its record;
// `*index` receives the slot index.  Any disagreement stops the process.
[[gnu::always_inline]] inline group_meta* locate_meta(const void* ptr, int* index) {
  auto p = static_cast<unsigned char*>(const_cast<void*>(ptr));
  heap_check((reinterpret_cast<uintptr_t>(p) & (unit - 1)) == 0);
  unsigned char ib = tag_index(p);
  heap_check(ib != freed_index);
  size_t offset = tag_offset(p);
  if (tag_wide(p)) {
    heap_check(offset == 0);
    offset = tag_wide_offset(p);
    heap_check(offset >= 0x10000);
  }
  auto header = reinterpret_cast<slot_group*>(p - unit * offset - unit);
  group_meta* m = header->owner;
  heap_check(m != nullptr && (reinterpret_cast<uintptr_t>(m) & 7) == 0);
  heap_check(meta_page_valid(m));
  heap_check(m->group_base == header);
  unsigned i = ib & 31;
  heap_check(i <= m->top_index);
  uint32_t bit = 1u << i;
  heap_check(((atomic_load_relaxed(&m->ready_slots) | atomic_load_relaxed(&m->returned_slots)) & bit) == 0);
  unsigned c = m->class_index;
  if (c < class_count) {
    size_t u = size_class_units[c];
    heap_check(u * i <= offset && offset < u * (i + 1));
  } else {
    heap_check(c == direct_class);
  }
  if (m->map_pages) heap_check(offset <= m->map_pages * (page / unit) - 1);
  *index = static_cast<int>(i);
  return m;
}

// End of slot `i` (the position of the next slot's tag).
inline unsigned char* slot_end(const group_meta* m, int i) {
  size_t stride = slot_stride(m);
  return first_slot(m) + stride * static_cast<size_t>(i) + stride - 4;
}

// Checks the tail of the block at `p` (index byte `ib`) whose slot ends at
// `end` and returns the unused byte count.  The choice between a short
// count and a count in the word is made by conditional moves: sizes vary
// from block to block.  (The count word and the byte before it lie in the
// block's slot or its header whatever the count.)
[[gnu::always_inline]] inline size_t checked_unused(const unsigned char* p, unsigned ib, const unsigned char* end) {
  size_t code = ib >> 5;
  size_t room = static_cast<size_t>(end - p);
  size_t word = *reinterpret_cast<const uint32_t*>(end - 4);
  bool in_word = code == tail_in_word;
  heap_check(code <= tail_in_word);
  size_t unused = select_if(in_word, word, code);
  heap_check(unused <= room && unused >= select_if(in_word, 5, 0));
  size_t before = select_if(in_word, end[-5], 0);
  heap_check((end[-static_cast<ptrdiff_t>(unused)] | end[0] | before) == 0);
  return unused;
}

// The size last requested for the block at `p` whose slot ends at `end`.
inline size_t payload_size(const unsigned char* p, unsigned char* end) {
  return static_cast<size_t>(end - p) - checked_unused(p, p[-3], end);
}

// Writes the tail for `n` requested bytes at `p` in a slot ending at `end`
// and returns the tail code for the index byte.
[[gnu::always_inline]] inline unsigned store_tail(unsigned char* p, size_t n, unsigned char* end) {
  size_t unused = static_cast<size_t>(end - p) - n;
  end[-static_cast<ptrdiff_t>(unused)] = 0;  // the byte just past the request
  end[0] = 0;
  if (unused < 5) return static_cast<unsigned>(unused);
  *reinterpret_cast<uint32_t*>(end - 4) = static_cast<uint32_t>(unused);
  end[-5] = 0;
  return tail_in_word;
}

// store_tail for a block just placed, whose bytes hold nothing yet: the
// count word and the byte before it are written whatever the count (zeros
// when it is below 5, where they lie inside the block), so no branch
// depends on the size.
[[gnu::always_inline]] inline unsigned store_fresh_tail(unsigned char* p, size_t n, unsigned char* end) {
  size_t unused = static_cast<size_t>(end - p) - n;
  bool in_word = unused >= tail_in_word;
  *reinterpret_cast<uint32_t*>(end - 4) = in_word ? static_cast<uint32_t>(unused) : 0;
  end[-5] = 0;
  end[-static_cast<ptrdiff_t>(unused)] = 0;  // the byte just past the request
  end[0] = 0;
  return in_word ? tail_in_word : static_cast<unsigned>(unused);
}

// Records `n` requested bytes at `p` in a slot ending at `end`.
inline void write_tail(unsigned char* p, size_t n, unsigned char* end) {
  unsigned code = store_tail(p, n, end);
  p[-3] = static_cast<unsigned char>((p[-3] & 31) | (code << 5));
}

// Places a pointer for `n` bytes in slot `i` (of `stride` bytes), `off`
// (below 256) units past the slot start or as far as the slack allows,
// writes its tags and returns it.  With `start_tag` false the slot's start
// tag is left as it is (the caller keeps the offset to continue from).
template <bool start_tag = true>
[[gnu::always_inline]] inline void* place_at(group_meta* m, int i, size_t n, size_t off, size_t stride) {
  unsigned char* base = first_slot(m);
  unsigned char* start = base + stride * static_cast<size_t>(i);
  unsigned char* end = start + stride - 4;
  size_t slack = (stride - 4 - n) / unit;
  size_t s = slack;
  s |= s >> 1;
  s |= s >> 2;
  s |= s >> 4;
  size_t folded = off & s;
  if (folded > slack) folded -= slack + 1;
  if (off > slack) off = folded;
  // The start tag first: when the pointer is the slot start its own tag
  // takes the same four bytes.
  if (start_tag) set_tag_word(start, make_tag(tail_start << 5 | static_cast<unsigned>(i), off));
  unsigned char* p = start + unit * off;
  unsigned code = start_tag ? store_tail(p, n, end) : store_fresh_tail(p, n, end);
  set_tag_word(p, make_tag(code << 5 | static_cast<unsigned>(i), static_cast<size_t>(p - base) / unit));
  return p;
}

// place_at<false> for a slot of a group of the class stride, `u` units:
// the same placement, in fewer operations for the allocation fast path.
[[gnu::always_inline]] inline void* place_in_class_slot(group_meta* m, unsigned i, size_t n, size_t off, size_t u) {
  size_t slot_units = u * i;
  unsigned char* start = first_slot(m) + unit * slot_units;
  unsigned char* end = start + unit * u - 4;
  size_t slack = (unit * u - 4 - n) / unit;
  // As place_at folds `off` (below 256) into the slack: the mask of the
  // slack's bits, from its highest set bit down.
  size_t s = (size_t{2} << (63 - __builtin_clzl(slack | 1))) - 1;
  size_t folded = off & s;
  if (folded > slack) folded -= slack + 1;
  if (off > slack) off = folded;
  unsigned char* p = start + unit * off;
  unsigned code = store_fresh_tail(p, n, end);
  set_tag_word(p, make_tag(code << 5 | i, slot_units + off));
  return p;
}

// Chooses the pointer inside slot `i` for `n` bytes, writes its tags and
// returns it.  Successive uses of a slot start at rotating offsets.
inline void* place_in_slot(group_meta* m, int i, size_t n, uint32_t counter) {
  unsigned char* start = first_slot(m) + slot_stride(m) * static_cast<size_t>(i);
  heap_check(tag_wide(start) == 0);
  size_t off = tag_index(start) ? tag_offset(start) + 1u : counter;
  return place_at(m, i, n, off & 255, slot_stride(m));
}

// ---------------------------------------------------------------- recent slots

// An entry: in the low byte the offset the slot's next placement starts
// from (what its start tag would give: one past the last pointer's
// offset), the slot index in bits 8-12, and from bit 16 up the record's
// signed distance in bytes from heap_state.no_slots (0 for an empty
// entry).
inline uint64_t recent_entry(const group_meta* m, unsigned i, size_t next_off) {
  auto distance = reinterpret_cast<intptr_t>(m) - reinterpret_cast<intptr_t>(&heap_state.no_slots);
  return static_cast<uint64_t>(distance) << 16 | uint64_t{i} << 8 | (next_off & 255);
}
inline group_meta* entry_meta(uint64_t e) {
  return reinterpret_cast<group_meta*>(reinterpret_cast<char*>(&heap_state.no_slots) + (static_cast<int64_t>(e) >> 16));
}
inline unsigned entry_index(uint64_t e) { return (e >> 8) & 31; }
inline size_t entry_offset(uint64_t e) { return e & 255; }
// Whether two entries name the same slot.
inline bool same_slot(uint64_t a, uint64_t b) { return ((a ^ b) >> 8) == 0; }

// Notes a slot just freed into its group's masks (a group of class `c`,
// below 48) as the newest recently freed slot of its class.
// Single-threaded only.
inline void remember_recent(unsigned c, uint64_t entry) {
  // A full stack loses its newest entry but one: the slot stays free in its
  // group all the same.
  unsigned k = heap_state.recent_count[c];
  k += k < recent_depth;
  heap_state.recent[c].entries[k] = entry;
  heap_state.recent_count[c] = static_cast<uint8_t>(k);
}

// Takes the most recently freed slot of class `c` that is still free,
// clearing its bit in the masks: its entry, or 0 when no hint is left.
// Single-threaded only.  A group left without free slots stays on its
// ring; the ring drops it when it gets there.
[[gnu::always_inline]] inline uint64_t take_recent(int c) {
  unsigned k = heap_state.recent_count[c];
  uint64_t e = 0;
  while (k) {
    e = heap_state.recent[c].entries[k--];
    group_meta* m = entry_meta(e);
    uint32_t bit = 1u << entry_index(e);
    uint32_t returned = atomic_load_relaxed(&m->returned_slots);
    if (__builtin_expect(returned & bit, 1)) {
      m->returned_slots = returned & ~bit;
      break;
    }
    if (m->ready_slots & bit) {
      m->ready_slots &= ~bit;
      break;
    }
    // Taken through the ring since: pass over it.
    e = 0;
  }
  heap_state.recent_count[c] = static_cast<uint8_t>(k);
  return e;
}

// A mapping to give back once the heap lock is dropped.
struct unmap_request {
  void* base;
  size_t length;
};

// Thread caches (alloc/heap.cc).  cache_attach gives the calling thread a
// cache (null when no page can be had); flush_caches, single-threaded
// only, puts every cached slot back into its group.
thread_heap_cache* cache_attach();
void flush_caches();
// Puts slot `i` of `m`, already checked and tagged as freed, back into its
// group's masks.
void return_slot(group_meta* m, int i, size_t next_off);

// Heap core (alloc/heap.cc); everything runs under heap_lock.
int grab_slot(int c, size_t n, group_meta** meta);
group_meta* grab_meta();
void advance_tick();
unmap_request release_slow(group_meta* m, int i, size_t next_off);
void give_back(unmap_request r);

// Entry-point cores shared by both doors (alloc/malloc.cc and friends).
void* allocate(size_t n);
void release(void* p);
void* reallocate(void* p, size_t n);
void* allocate_aligned(size_t align, size_t n);
void zero_block(void* p, size_t n, bool fresh_check);

}  // namespace tarn
