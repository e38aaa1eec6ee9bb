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

// Whether an even class without groups yet should start in the next, coarser
// class (whose first groups are smaller).
bool use_coarser_class(int c) {
  if (c < 4 || c > 31 || c == 6 || (c & 1) || heap_state.class_capacity[c]) return false;
  group_meta* next = heap_state.current_group[c + 1];
  size_t u = heap_state.class_capacity[c + 1];
  if (!next || !(next->ready_slots | atomic_load_relaxed(&next->returned_slots))) u += 3;
  return u <= 12;
}

}  // namespace

void* allocate(size_t n) {
  if (__builtin_expect(n >= direct_threshold, 0)) {
    if (n >= size_limit) {
      set_errno(ENOMEM);
      return nullptr;
    }
    return allocate_direct(n);
  }
  int c = class_for_size(n);
  heap_lock_take();
  group_meta* m = heap_state.current_group[c];
  if (__builtin_expect(!m, 0) && use_coarser_class(c)) m = heap_state.current_group[++c];
  int i;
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

void release(void* ptr) {
  if (!ptr) return;
  auto p = static_cast<unsigned char*>(ptr);
  int i;
  group_meta* m = locate_meta(p, &i);
  payload_size(p, slot_end(m, i));
  tag_index(p) = freed_index;
  set_tag_offset(p, 0);
  uint32_t self = 1u << i;
  uint32_t all = static_cast<uint32_t>((uint64_t{2} << m->top_index) - 1);
  for (;;) {
    uint32_t returned = atomic_load(&m->returned_slots);
    uint32_t ready = atomic_load_relaxed(&m->ready_slots);
    heap_check(((returned | ready) & self) == 0);
    if (!returned || (returned | ready | self) == all) break;
    if (runtime_state.lock_mode == 0) {
      m->returned_slots = returned | self;
      return;
    }
    if (atomic_cas(&m->returned_slots, returned, returned | self) == returned) return;
  }
  heap_lock_take();
  unmap_request r = release_slow(m, i);
  heap_lock_give();
  give_back(r);
}

void* internal_malloc(size_t n) { return allocate(n); }
void internal_free(void* p) { release(p); }

}  // namespace tarn

extern "C" void* malloc(size_t n) noexcept { return tarn::allocate(n); }

extern "C" void free(void* p) noexcept { tarn::release(p); }

extern "C" size_t malloc_usable_size(void* ptr) noexcept {
  if (!ptr) return 0;
  auto p = static_cast<unsigned char*>(ptr);
  int i;
  tarn::group_meta* m = tarn::locate_meta(p, &i);
  return tarn::payload_size(p, tarn::slot_end(m, i));
}
