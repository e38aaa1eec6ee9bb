// errno and h_errno locations.
#include <errno.h>
#include "runtime/thread.h"

namespace tarn {
// Gives each thread its own errno, while h_errno falls back to one shared int when the descriptor
// has no stack_top.
constinit int global_h_errno = 0;
}

extern "C" int* __errno_location() noexcept { return &tarn::current_thread()->errno_value; }

extern "C" __attribute__((visibility("default"))) int* __h_errno_location() noexcept {
  tarn::thread_descriptor* t = tarn::current_thread();
  return t->stack_top ? &t->resolver_errno : &tarn::global_h_errno;
}
