// The block allocator behind one regular-expression compilation (and the
// backtracking matcher's choice points): blocks of at least 1024 bytes,
// carved sequentially in 8-byte steps, released all at once.  The first
// failure is sticky, so a long series of allocations needs only one check.
#pragma once

#include <stddef.h>

namespace tarn::rx {

class arena {
 public:
  arena() = default;
  arena(const arena&) = delete;
  arena& operator=(const arena&) = delete;
  ~arena() { release(); }

  void* allocate(size_t n);
  template <class T>
  T* make(size_t count = 1) {
    return static_cast<T*>(allocate(sizeof(T) * count));
  }
  bool failed() const { return failed_; }
  void release();

 private:
  struct block {
    block* prev;
    size_t size;
    size_t used;
  };
  block* current_ = nullptr;
  bool failed_ = false;
};

}  // namespace tarn::rx
