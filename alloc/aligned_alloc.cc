// aligned_alloc and memalign: an over-sized block whose pointer is moved
// forward to the alignment, with its tag rewritten where it now starts.
#include <errno.h>
#include <malloc.h>
#include <stdlib.h>
#include "alloc/alloc.h"
#include "alloc/heap.h"
#include "runtime/syscall.h"

namespace tarn {

// Serves both entry points below by asking allocate for slack, then keeping the pointer if it is
// already aligned; otherwise the slot ends up with two tags, one at the returned pointer and one
// at its start.
void* allocate_aligned(size_t align, size_t n) {
  if (align & (align - 1)) {
    set_errno(EINVAL);
    return nullptr;
  }
  // The bound on n keeps the sum below from wrapping.
  if (align >= (size_t{1} << 35) || n > SIZE_MAX - align || (malloc_replaced && !aligned_alloc_replaced)) {
    set_errno(ENOMEM);
    return nullptr;
  }
  size_t a = align < unit ? unit : align;
  // For a = 4 * unit this adds 3 * unit, the furthest a unit-aligned pointer can have to move.
  auto p = static_cast<unsigned char*>(allocate(n + a - unit));
  if (!p) return nullptr;
  int i;
  group_meta* m = locate_meta(p, &i);
  unsigned char* end = slot_end(m, i);
  if ((reinterpret_cast<uintptr_t>(p) & (a - 1)) == 0) {
    write_tail(p, n, end);
    return p;
  }
  // With a = 64 and p ending in 0x30, the masked negation is 0x10, so q ends in 0x40.
  unsigned char* q = p + (-reinterpret_cast<uintptr_t>(p) & (a - 1));
  size_t distance = static_cast<size_t>(q - first_slot(m)) / unit;
  // A distance beyond 16 bits goes into a 32-bit word before q, flagged by the wide tag.
  if (distance <= 0xffff) {
    tag_wide(q) = 0;
    set_tag_offset(q, static_cast<uint16_t>(distance));
  } else {
    *reinterpret_cast<uint32_t*>(q - 8) = static_cast<uint32_t>(distance);
    tag_wide(q) = 1;
    set_tag_offset(q, 0);
  }
  tag_index(q) = static_cast<unsigned char>(i);
  write_tail(q, n, end);
  // Later placements in this slot continue after this pointer.
  unsigned char* start = first_slot(m) + slot_stride(m) * static_cast<size_t>(i);
  size_t from_start = static_cast<size_t>(q - start) / unit;
  tag_index(start) = static_cast<unsigned char>((tail_start << 5) | i);
  // Larger offsets saturate at 0xffff.
  set_tag_offset(start, static_cast<uint16_t>(from_start <= 0xffff ? from_start : 0xffff));
  return q;
}

}  // namespace tarn

extern "C" void* aligned_alloc(size_t align, size_t n) noexcept { return tarn::allocate_aligned(align, n); }

extern "C" void* memalign(size_t align, size_t n) noexcept { return tarn::allocate_aligned(align, n); }
