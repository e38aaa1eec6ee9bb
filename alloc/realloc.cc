// realloc: in place when the slot allows, by mremap for direct mappings,
// else by moving the contents to a new block.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include "alloc/alloc.h"
#include "alloc/heap.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"

namespace tarn {

// Resizes a block by the cheapest route that works: rewriting the slot's tail in place, then
// mremap for a direct mapping, and last allocate, memcpy and release. A null pointer becomes a
// plain allocation, and a size at or above size_limit fails with ENOMEM. When null comes back for
// a non-null pointer, the old block still stands, since release runs only after the copy.
void* reallocate(void* ptr, size_t n) {
  if (!ptr) return allocate(n);
  if (n >= size_limit) {
    set_errno(ENOMEM);
    return nullptr;
  }
  auto p = static_cast<unsigned char*>(ptr);
  int i;
  group_meta* m = locate_meta(p, &i);
  unsigned char* end = slot_end(m, i);
  size_t old_size = payload_size(p, end);
  size_t avail = static_cast<size_t>(end - p);
  int c = m->class_index;

  // Room alone is not enough: a size that belongs to a lower class moves out, so a shrunken block
  // does not hold on to a large slot.
  if (n <= avail && n < direct_threshold && class_for_size(n) >= c) {
    write_tail(p, n, end);
    return p;
  }
  heap_check(c < class_count || c == direct_class);
  if (c == direct_class && n >= direct_threshold) {
    unsigned char* start = first_slot(m);
    size_t before = static_cast<size_t>(p - start);
    // Rounds up to whole pages: with 4096-byte pages, n = 200000 and before = 16 give 200036,
    // rounded to 200704.
    size_t needed = (n + before + 20 + page - 1) & ~(page - 1);
    size_t length = m->map_pages * page;
    if (needed == length) {
      write_tail(p, n, end);
      return p;
    }
    if (needed < length) vm_section_wait();
    long r = sys(SYS_mremap, m->group_base, length, needed, 1 /* MREMAP_MAYMOVE */);
    if (!is_error_result(r)) {
      auto base = reinterpret_cast<slot_group*>(r);
      // The record belongs to this block alone: no lock needed.
      m->group_base = base;
      m->map_pages = needed / page;
      unsigned char* q = first_slot(m) + before;
      unsigned char* new_end = reinterpret_cast<unsigned char*>(base) + needed - 4;
      new_end[0] = 0;
      write_tail(q, n, new_end);
      return q;
    }
  }
  // Also reached when mremap fails, with the old mapping still in place.
  void* q = allocate(n);
  if (!q) return nullptr;
  memcpy(q, p, n < old_size ? n : old_size);
  release(p);
  return q;
}

void* internal_realloc(void* p, size_t n) { return reallocate(p, n); }

}  // namespace tarn

extern "C" void* realloc(void* p, size_t n) noexcept { return tarn::reallocate(p, n); }
