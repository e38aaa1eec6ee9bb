// calloc: zeroes only what does not already read as zero.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include "alloc/alloc.h"
#include "alloc/heap.h"
#include "runtime/syscall.h"

namespace tarn {

namespace {

// Whether the block is memory fresh from the kernel that nobody wrote yet.
bool fresh_mapping(void* ptr) {
  int i;
  const group_meta* m = locate_meta(ptr, &i);
  if (m->class_index == direct_class) return true;
  return m->top_index == 0 && m->map_pages && slot_stride(m) < unit * size_class_units[m->class_index];
}

}  // namespace

// Zeroes n bytes at p, from the end backwards, leaving alone the parts of
// each page that already read as zero (so untouched pages stay untouched).
void zero_block(void* ptr, size_t n, bool fresh_check) {
  if (fresh_check && fresh_mapping(ptr)) return;
  auto p = static_cast<unsigned char*>(ptr);
  if (n < page) {
    memset(p, 0, n);
    return;
  }
  unsigned char* cur = p + n;
  unsigned char* boundary = reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(cur) & ~(page - 1));
  memset(boundary, 0, static_cast<size_t>(cur - boundary));
  cur = boundary;
  while (static_cast<size_t>(cur - p) >= page) {
    unsigned char* pg = cur - page;
    const uint64_t* w = reinterpret_cast<const uint64_t*>(cur);
    const uint64_t* stop = reinterpret_cast<const uint64_t*>(pg);
    while (w > stop && (w[-1] | w[-2]) == 0) w -= 2;
    if (w > stop) memset(pg, 0, static_cast<size_t>(reinterpret_cast<const unsigned char*>(w) - pg));
    cur = pg;
  }
  memset(p, 0, static_cast<size_t>(cur - p));
}

void* internal_calloc(size_t m, size_t n) {
  size_t total;
  if (__builtin_mul_overflow(m, n, &total)) {
    set_errno(ENOMEM);
    return nullptr;
  }
  void* p = allocate(total);
  if (p) zero_block(p, total, true);
  return p;
}

}  // namespace tarn

extern "C" void* calloc(size_t m, size_t n) noexcept {
  size_t total;
  if (__builtin_mul_overflow(m, n, &total)) {
    tarn::set_errno(ENOMEM);
    return nullptr;
  }
  void* p = malloc(total);  // whichever malloc the process uses
  if (p) tarn::zero_block(p, total, !tarn::malloc_replaced);
  return p;
}
