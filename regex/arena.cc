/*
 * Hands out memory by moving an offset through the newest malloc block, chaining a new block when
 * a request does not fit; release walks that chain back to the first.
 */
#include "regex/arena.h"

#include <stdlib.h>

namespace tarn::rx {

void* arena::allocate(size_t n) {
  if (failed_) return nullptr;
  n = (n + 7) & ~size_t{7};
  if (n == 0) n = 8;
  block* b = current_;
  if (b == nullptr || b->size - b->used < n) {
    // Eight times the request: 200 bytes get a 1600-byte block, 100 bytes get 1024.
    size_t size = n * 8 > 1024 ? n * 8 : 1024;
    if (n > (size_t{1} << 40)) {
      failed_ = true;
      return nullptr;
    }
    size_t header = (sizeof(block) + 7) & ~size_t{7};
    b = static_cast<block*>(malloc(header + size));
    if (b == nullptr) {
      failed_ = true;
      return nullptr;
    }
    b->prev = current_;
    b->size = size;
    b->used = 0;
    current_ = b;
  }
  size_t header = (sizeof(block) + 7) & ~size_t{7};
  void* p = reinterpret_cast<char*>(b) + header + b->used;
  b->used += n;
  return p;
}

void arena::release() {
  block* b = current_;
  while (b) {
    block* prev = b->prev;
    free(b);
    b = prev;
  }
  current_ = nullptr;
  failed_ = false;
}

}  // namespace tarn::rx
