// The allocator's interface for the rest of the library.
//
// The internal door: blocks that never reach the program's `free` (loader
// records, dlerror buffers, atexit blocks, locale and catalog objects, ...)
// come from these functions, which are bound to this heap even when the
// program supplies its own `malloc`.  A block from this door is given back
// only through `internal_free` / `internal_realloc`; memory that the caller
// of a public function frees comes from the public (interposable) `malloc`.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace tarn {

void* internal_malloc(size_t n);
void* internal_calloc(size_t m, size_t n);
void* internal_realloc(void* p, size_t n);
void internal_free(void* p);

// Donated memory: the loader hands over unused page tails and heads of
// loaded modules' writable segments.  The range is kept for good; its
// pieces are zeroed and made groups when their class first needs a slot.
void adopt_gap(uintptr_t start, uintptr_t end);

// fork's hook: -1 before the system call, 0 in the parent afterwards, 1 in
// the child afterwards.
void heap_fork_hook(int phase);

// Set by the loader once the program and its libraries are relocated: the
// process uses a `malloc` (an `aligned_alloc`) defined outside the library.
extern char malloc_replaced;
extern char aligned_alloc_replaced;

}  // namespace tarn
