// Entry points defined on top of other allocation functions.  Each calls
// the other function through its dynamic symbol, so that a program that
// replaces that function is served by its own definition.
#include <errno.h>
#include <malloc.h>
#include <stdlib.h>
#include "runtime/syscall.h"

extern "C" void* reallocarray(void* p, size_t m, size_t n) noexcept {
  size_t total;
  if (__builtin_mul_overflow(m, n, &total)) {
    tarn::set_errno(ENOMEM);
    return nullptr;
  }
  return realloc(p, total);
}

extern "C" int posix_memalign(void** res, size_t align, size_t n) noexcept {
  if (align < sizeof(void*)) return EINVAL;
  int saved = tarn::current_thread()->errno_value;
  void* p = aligned_alloc(align, n);
  int e = tarn::current_thread()->errno_value;
  tarn::set_errno(saved);
  if (!p) return e;
  *res = p;
  return 0;
}

extern "C" void* valloc(size_t n) noexcept { return memalign(4096, n); }

extern "C" void free_sized(void* p, size_t) noexcept { free(p); }

extern "C" void free_aligned_sized(void* p, size_t, size_t) noexcept { free(p); }
