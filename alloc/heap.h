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

struct slot_group {
  group_meta* owner;
  unsigned char live_limit;  // low 5 bits; the top 3 are left alone
  unsigned char spare[3];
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

struct heap_state_record {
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
};

extern heap_state_record heap_state;
extern volatile int heap_lock;

void internal_lock(volatile int* l);
void internal_unlock(volatile int* l);

// The heap lock, with the single-threaded case decided inline.
inline void heap_lock_take() {
  if (runtime_state.lock_mode) internal_lock(&heap_lock);
}
inline void heap_lock_give() {
  if (heap_lock < 0) internal_unlock(&heap_lock);
}
// No other thread can touch the masks: plain stores will do.
inline bool heap_single_threaded() { return runtime_state.lock_mode == 0; }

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

constexpr size_t usable_size(int c) { return unit * size_class_units[c] - 4; }

// ---------------------------------------------------------------- tags

inline unsigned char& tag_wide(unsigned char* p) { return p[-4]; }
inline unsigned char& tag_index(unsigned char* p) { return p[-3]; }
inline uint16_t tag_offset(const unsigned char* p) { return *reinterpret_cast<const uint16_t*>(p - 2); }
inline void set_tag_offset(unsigned char* p, uint16_t v) { *reinterpret_cast<uint16_t*>(p - 2) = v; }
inline uint32_t tag_wide_offset(const unsigned char* p) { return *reinterpret_cast<const uint32_t*>(p - 8); }

enum : unsigned { tail_in_word = 5, tail_nested = 6, tail_start = 7 };
inline constexpr unsigned char freed_index = 255;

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

// The size last requested for the block at `p` whose slot ends at `end`.
inline size_t payload_size(const unsigned char* p, unsigned char* end) {
  unsigned code = static_cast<unsigned>(p[-3]) >> 5;
  size_t unused;
  if (code < tail_in_word) {
    unused = code;
  } else {
    heap_check(code == tail_in_word);
    unused = *reinterpret_cast<const uint32_t*>(end - 4);
    heap_check(unused >= 5 && end[-5] == 0);
  }
  heap_check(static_cast<size_t>(end - p) >= unused);
  heap_check(end[-static_cast<ptrdiff_t>(unused)] == 0 && end[0] == 0);
  return static_cast<size_t>(end - p) - unused;
}

// Records `n` requested bytes at `p` in a slot ending at `end`.
inline void write_tail(unsigned char* p, size_t n, unsigned char* end) {
  size_t unused = static_cast<size_t>(end - p) - n;
  unsigned code;
  end[-static_cast<ptrdiff_t>(unused)] = 0;  // the byte just past the request
  if (unused >= 5) {
    *reinterpret_cast<uint32_t*>(end - 4) = static_cast<uint32_t>(unused);
    end[-5] = 0;
    code = tail_in_word;
  } else {
    code = static_cast<unsigned>(unused);
  }
  end[0] = 0;
  p[-3] = static_cast<unsigned char>((p[-3] & 31) | (code << 5));
}

// Chooses the pointer inside slot `i` for `n` bytes, writes its tags and
// returns it.  Successive uses of a slot start at rotating offsets.
inline void* place_in_slot(group_meta* m, int i, size_t n, uint32_t counter) {
  size_t stride = slot_stride(m);
  unsigned char* start = first_slot(m) + stride * static_cast<size_t>(i);
  unsigned char* end = start + stride - 4;
  size_t slack = (stride - 4 - n) / unit;
  size_t off = tag_index(start) ? tag_offset(start) + 1u : counter;
  off &= 255;
  heap_check(tag_wide(start) == 0);
  if (off > slack) {
    size_t s = slack;
    s |= s >> 1;
    s |= s >> 2;
    s |= s >> 4;
    off &= s;
    if (off > slack) off -= slack + 1;
  }
  unsigned char* p = start;
  if (off) {
    tag_index(start) = static_cast<unsigned char>((tail_start << 5) | i);
    set_tag_offset(start, static_cast<uint16_t>(off));
    p = start + unit * off;
    tag_wide(p) = 0;
  }
  set_tag_offset(p, static_cast<uint16_t>((p - first_slot(m)) / unit));
  tag_index(p) = static_cast<unsigned char>(i);
  write_tail(p, n, end);
  return p;
}

// A mapping to give back once the heap lock is dropped.
struct unmap_request {
  void* base;
  size_t length;
};

// Heap core (alloc/heap.cc); everything runs under heap_lock.
int grab_slot(int c, size_t n, group_meta** meta);
group_meta* grab_meta();
void advance_tick();
unmap_request release_slow(group_meta* m, int i);
void give_back(unmap_request r);

// Entry-point cores shared by both doors (alloc/malloc.cc and friends).
void* allocate(size_t n);
void release(void* p);
void* reallocate(void* p, size_t n);
void* allocate_aligned(size_t align, size_t n);
void zero_block(void* p, size_t n, bool fresh_check);

}  // namespace tarn
