// malloc, free and malloc_usable_size, and the internal door's malloc and
// free, all on the slot machinery of alloc/heap.cc.
#include <errno.h>
#include <malloc.h>
#include <stdlib.h>
#include "alloc/alloc.h"
#include "alloc/heap.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"

namespace tarn {

namespace {

[[gnu::noinline]] void* allocate_direct(size_t n) {
  size_t length = (n + 20 + page - 1) & ~(page - 1);
  long r = sys(SYS_mmap, nullptr, length, 3, 0x22, -1, 0);
  if (is_error_result(r)) {
    set_errno(static_cast<int>(-r));
    return nullptr;
  }
  auto base = reinterpret_cast<slot_group*>(r);
  heap_lock_take();
  advance_tick();
  group_meta* m = grab_meta();
  if (!m) {
    heap_lock_give();
    int e = current_thread()->errno_value;
    vm_section_wait();
    sys(SYS_munmap, base, length);
    set_errno(e);
    return nullptr;
  }
  base->owner = m;
  base->stride_units = 0;
  m->group_base = base;
  m->ready_slots = 0;
  m->returned_slots = 0;
  m->class_index = direct_class;
  m->may_unmap = 1;
  m->top_index = 0;
  m->map_pages = length / page;
  uint32_t counter = ++heap_state.map_events;
  heap_lock_give();
  return place_in_slot(m, 0, n, counter);
}

// Requests past the class table: classes computed, direct mappings and
// impossible sizes.
[[gnu::noinline]] void* allocate_large(size_t n);

// Whether an even class without groups yet should start in the next, coarser
// class (whose first groups are smaller).
bool use_coarser_class(int c) {
  if (c < 4 || c > 31 || c == 6 || (c & 1) || heap_state.class_capacity[c]) return false;
  group_meta* next = heap_state.current_group[c + 1];
  size_t u = heap_state.class_capacity[c + 1];
  if (!next || !(next->ready_slots | atomic_load_relaxed(&next->returned_slots))) u += 3;
  return u <= 12;
}

// Everything beyond the common single-threaded case: the lock, stale
// recent-slot hints, the current group's ready slots and new groups.
[[gnu::noinline]] void* allocate_slow(size_t n, int c) {
  group_meta* m;
  int i;
  if (!heap_single_threaded()) {
    auto tc = static_cast<thread_heap_cache*>(current_thread()->heap_cache);
    if (__builtin_expect(!tc, 0)) tc = cache_attach();
    unsigned k;
    if (tc && static_cast<unsigned>(c) < cache_classes && (k = tc->count[c]) != 0) {
      uint64_t e = tc->entries[c][k - 1];
      tc->count[c] = static_cast<uint8_t>(k - 1);
      m = entry_meta(e);
      i = static_cast<int>(entry_index(e));
      size_t off = entry_offset(e);
      size_t stride = unit * size_class_units[c];
      // The slot is still ours and its block still reads as freed.
      heap_check(m->class_index == static_cast<unsigned>(c) && i <= static_cast<int>(m->top_index));
      heap_check(((atomic_load_relaxed(&m->ready_slots) | atomic_load_relaxed(&m->returned_slots)) & (1u << i)) == 0);
      heap_check(off >= 1 && tag_index(first_slot(m) + stride * static_cast<size_t>(i) + unit * (off - 1)) == freed_index);
      return place_at<false>(m, i, n, off, stride);
    }
  }
  heap_lock_take();
  if (__builtin_expect(heap_state.caches_used, 0) && heap_single_threaded()) flush_caches();
  if (uint64_t e = heap_single_threaded() ? take_recent(c) : 0) {
    heap_lock_give();
    m = entry_meta(e);
    return place_at<false>(m, static_cast<int>(entry_index(e)), n, entry_offset(e), unit * size_class_units[c]);
  }
  m = heap_state.current_group[c];
  if (__builtin_expect(!m, 0) && use_coarser_class(c)) m = heap_state.current_group[++c];
  uint32_t r;
  if (__builtin_expect(m && (r = m->ready_slots) != 0, 1)) {
    i = __builtin_ctz(r);
    m->ready_slots = r & (r - 1);
  } else {
    i = grab_slot(c, n, &m);
    if (i < 0) {
      heap_lock_give();
      return nullptr;
    }
  }
  uint32_t counter = heap_state.map_events;
  heap_lock_give();
  return place_in_slot(m, i, n, counter);
}

// Whether one of the first `k` entries names the same slot as `e`: four at
// a time, without a branch for each.
bool cached_already(const uint64_t* entries, unsigned k, uint64_t e) {
  uint64_t key = e >> 8;
  unsigned j = 0;
  for (; j + 4 <= k; j += 4) {
    bool hit = ((entries[j] >> 8) == key) | ((entries[j + 1] >> 8) == key) | ((entries[j + 2] >> 8) == key) |
               ((entries[j + 3] >> 8) == key);
    if (hit) return true;
  }
  for (; j < k; j++)
    if (same_slot(entries[j], e)) return true;
  return false;
}

// Frees a block in any case: with threads, wide offsets, single-slot
// mappings and the groups' transitions.
[[gnu::noinline]] void release_general(unsigned char* p) {
  int i;
  group_meta* m = locate_meta(p, &i);
  unsigned char* end = slot_end(m, i);
  size_t size = payload_size(p, end);
  size_t next_off = static_cast<size_t>(p - (end + 4 - slot_stride(m))) / unit + 1;
  tag_index(p) = freed_index;
  set_tag_offset(p, 0);
  if (!heap_single_threaded()) {
    unsigned c = m->class_index;
    auto tc = static_cast<thread_heap_cache*>(current_thread()->heap_cache);
    if (tc && c < cache_classes && !(m->top_index == 0 && m->map_pages)) {
      unsigned k = tc->count[c];
      if (k < cache_depth) {
        uint64_t e = recent_entry(m, static_cast<unsigned>(i), next_off);
        // A second free of a cached block whose tag was put back.
        heap_check(!cached_already(tc->entries[c], k, e));
        if (p + size < end) p[size] = 0x5a;
        tc->entries[c][k] = e;
        compiler_barrier();
        tc->count[c] = static_cast<uint8_t>(k + 1);
        return;
      }
    }
  }
  return_slot(m, i, next_off);
}

}  // namespace

void return_slot(group_meta* m, int i, size_t next_off) {
  uint32_t self = 1u << i;
  uint32_t all = static_cast<uint32_t>((uint64_t{2} << m->top_index) - 1);
  if (heap_single_threaded()) {
    // locate_meta has just seen the slot's bit clear in both masks.
    uint32_t returned = m->returned_slots;
    if (returned && (returned | m->ready_slots | self) != all) {
      m->returned_slots = returned | self;
      remember_recent(m->class_index, recent_entry(m, static_cast<unsigned>(i), next_off));
      return;
    }
    give_back(release_slow(m, i, next_off));
    return;
  }
  for (;;) {
    uint32_t returned = atomic_load(&m->returned_slots);
    uint32_t ready = atomic_load_relaxed(&m->ready_slots);
    heap_check(((returned | ready) & self) == 0);
    if (!returned || (returned | ready | self) == all) break;
    if (atomic_cas(&m->returned_slots, returned, returned | self) == returned) return;
  }
  heap_lock_take();
  unmap_request r = release_slow(m, i, next_off);
  heap_lock_give();
  give_back(r);
}

// A request of class `c` below the direct threshold.
[[gnu::always_inline]] inline void* allocate_in_class(size_t n, int c) {
  if (__builtin_expect(!heap_single_threaded(), 0)) return allocate_slow(n, c);
  // The newest recently freed slot of the class, while still free.  An
  // empty stack or a cleared hint names a record without free slots.
  unsigned k = heap_state.recent_count[c];
  uint64_t e = heap_state.recent[c].entries[k];
  group_meta* m = entry_meta(e);
  unsigned i = entry_index(e);
  uint32_t bit = 1u << i;
  uint32_t returned = m->returned_slots;
  if (__builtin_expect(!(returned & bit), 0)) return allocate_slow(n, c);
  heap_state.recent_count[c] = static_cast<uint8_t>(k - 1);
  m->returned_slots = returned & ~bit;
  return place_in_class_slot(m, i, n, entry_offset(e), size_class_units[c]);
}

[[gnu::always_inline]] inline void* allocate_inline(size_t n) {
  if (__builtin_expect(n >= small_request_limit, 0)) return allocate_large(n);
  return allocate_in_class(n, small_classes.of_quotient[(n + 3) / unit]);
}

[[gnu::always_inline]] inline void release_inline(void* ptr) {
  auto p = static_cast<unsigned char*>(ptr);
  if (!p) return;
  if (__builtin_expect(!heap_single_threaded(), 0)) return release_general(p);
  // The checks of locate_meta and payload_size for the common case: a
  // 16-bit offset, a group of the class stride.  Everything after the read
  // of the tag waits for its line, which is usually cold: the fewer
  // operations here, the sooner the work that follows a free gets going.
  heap_check((reinterpret_cast<uintptr_t>(p) & (unit - 1)) == 0);
  uint32_t tag = tag_word(p);
  // A freed tag (index byte 255) or a tail code of 6 or 7 (which no block
  // handed out has, and which the general path rejects as well).
  heap_check(static_cast<uint16_t>(tag) < (tail_nested << 13));
  if (__builtin_expect(tag & 255, 0)) return release_general(p);
  size_t off = tag >> 16;
  unsigned char* first = p - ((tag >> 12) & 0xffff0);
  auto header = reinterpret_cast<slot_group*>(first - unit);
  group_meta* m = header->owner;
  size_t u = header->stride_units;
  heap_check(m != nullptr && (reinterpret_cast<uintptr_t>(m) & 7) == 0);
  heap_check(meta_page_valid(m));
  heap_check(m->group_base == header);
  uint64_t bits = meta_bits(m);
  unsigned i = (tag >> 8) & 31;
  uint32_t bit = 1u << i;
  // Every slot of the group: the index must name one of them.
  uint32_t all = static_cast<uint32_t>((uint64_t{2} << (bits & 31)) - 1);
  heap_check(bit <= all);
  uint32_t returned = m->returned_slots;
  uint32_t was_free = m->ready_slots | returned;
  heap_check((was_free & bit) == 0);
  unsigned c = (bits >> 6) & 63;
  // The pointer lies in slot i when its distance from the slot start is
  // below the stride.  (The slots of a group of several cover its mapping,
  // so the offset lies in that too.)
  size_t within = off - u * i;
  // A header stride that disagrees with the record's class (which covers
  // direct and one-slot mappings, whose headers say 0), a stride of 0 (a
  // class past the 48, where the test on `within` fails), or a group of
  // one slot (a one-slot mapping, or donated memory): the general path
  // sorts those out.  So does a group that becomes wholly free, or a full
  // one off its ring: their state changes under the lock's rules.  (Full
  // groups still on their ring, filled up through the recent-slot hints,
  // are common: no branch on whether the group was full alone.)
  if (__builtin_expect(u != class_strides.of[c], 0)) return release_general(p);
  if (__builtin_expect(within >= u, 0)) return release_general(p);
  if (__builtin_expect(all == 1, 0)) return release_general(p);
  if (__builtin_expect((was_free | bit) == all, 0)) return release_general(p);
  if (__builtin_expect((reinterpret_cast<uintptr_t>(m->ring_next) | was_free) == 0, 0)) return release_general(p);
  size_t room = unit * (u - within) - 4;
  unsigned char* end = p + room;
  // The tail, without a branch on its code: sizes vary from block to
  // block.  A count in the word must be 5 or more and fit.
  size_t code = (tag >> 13) & 7;
  size_t word = *reinterpret_cast<const uint32_t*>(end - 4);
  bool in_word = code == tail_in_word;
  heap_check(select_if(in_word, word, 5) - 5 <= room - 5);
  size_t unused = select_if(in_word, word, code);
  size_t before = select_if(in_word, end[-5], 0);
  heap_check((end[-static_cast<ptrdiff_t>(unused)] | end[0] | before) == 0);
  set_tag_word(p, freed_tag);
  m->returned_slots = returned | bit;
  remember_recent(c, recent_entry(m, i, within + 1));
  // The slot's next block starts a unit further on: its tag and first
  // bytes lie in the line of this pointer.
  __builtin_prefetch(p, 1);
}

namespace {

void* allocate_large(size_t n) {
  if (__builtin_expect(n >= direct_threshold, 0)) {
    if (n >= size_limit) {
      set_errno(ENOMEM);
      return nullptr;
    }
    return allocate_direct(n);
  }
  return allocate_in_class(n, class_for_size(n));
}

}  // namespace

void* allocate(size_t n) { return allocate_inline(n); }
void release(void* ptr) { release_inline(ptr); }

void* internal_malloc(size_t n) { return allocate_inline(n); }
void internal_free(void* p) { release_inline(p); }

}  // namespace tarn

extern "C" void* malloc(size_t n) noexcept { return tarn::allocate_inline(n); }

extern "C" void free(void* p) noexcept { tarn::release_inline(p); }

extern "C" size_t malloc_usable_size(void* ptr) noexcept {
  if (!ptr) return 0;
  auto p = static_cast<unsigned char*>(ptr);
  int i;
  tarn::group_meta* m = tarn::locate_meta(p, &i);
  return tarn::payload_size(p, tarn::slot_end(m, i));
}
