// Auxiliary-vector queries and related constants.
#include <elf.h>
#include <errno.h>
#include <sys/auxv.h>
#include <unistd.h>
#include "runtime/state.h"
#include "runtime/syscall.h"

// Answers process queries from runtime_state, walking the auxiliary vector's type/value pairs up
// to a zero type.
extern "C" unsigned long getauxval(unsigned long type) noexcept {
  if (type == AT_SECURE) return static_cast<unsigned long>(tarn::runtime_state.secure_mode);
  if (uintptr_t* a = tarn::runtime_state.aux_vector) {
    for (; a[0]; a += 2)
      if (a[0] == type) return a[1];
  }
  // A found entry may also hold 0, so errno is what marks a missing one.
  tarn::set_errno(ENOENT);
  return 0;
}

extern "C" int issetugid() noexcept { return tarn::runtime_state.secure_mode; }

extern "C" int getpagesize() noexcept { return 4096; }
