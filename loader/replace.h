#pragma once
namespace tarn {
// Set once relocation is complete: the program (or a preloaded library)
// supplies its own malloc / aligned_alloc.
extern char malloc_replaced;
extern char aligned_alloc_replaced;
void set_malloc_replacement_flags();
}  // namespace tarn
