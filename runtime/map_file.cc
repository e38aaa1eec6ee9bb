// Maps a whole file read-only (zone files, catalogs).
#include "runtime/map_file.h"

#include "runtime/syscall.h"

namespace tarn {

void* map_file_readonly(const char* path, size_t* size) {
  constexpr long open_flags = 02000000 /* O_CLOEXEC */ | 04000 /* O_NONBLOCK */ | 0100000 /* O_LARGEFILE */;
  long fd = sys(SYS_open, path, open_flags);
  if (fd < 0) {
    set_errno(static_cast<int>(-fd));
    return nullptr;
  }
  // The kernel's struct stat on x86-64: st_size at byte 48.
  alignas(8) unsigned char st[144];
  void* map = nullptr;
  long r = sys(SYS_fstat, fd, st);
  if (r == 0) {
    size_t n = static_cast<size_t>(*reinterpret_cast<long*>(st + 48));
    long m = sys(SYS_mmap, nullptr, n, 1 /* PROT_READ */, 1 /* MAP_SHARED */, fd, 0);
    if (!is_error_result(m)) {
      map = reinterpret_cast<void*>(m);
      *size = n;
    } else {
      set_errno(static_cast<int>(-m));
    }
  } else {
    set_errno(static_cast<int>(-r));
  }
  sys(SYS_close, fd);
  return map;
}

}  // namespace tarn
