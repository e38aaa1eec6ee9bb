// Memory mappings, locking, advice, the program break and shared-memory names.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include "runtime/lock.h"
#include "runtime/syscall.h"

using tarn::set_errno;
using tarn::sys;
using tarn::syscall_result;

namespace {

// The bits of an address inside its 4096-byte page: with 4095 (0xfff), x & page_mask is the offset
// in the page and x & ~page_mask is the start of the page.
constexpr unsigned long page_mask = 4095;

// A failure comes out of syscall_result as -1, which as a pointer is MAP_FAILED.
inline void* map_result(long r) { return reinterpret_cast<void*>(syscall_result(r)); }

}  // namespace

extern "C" {

void* mmap(void* start, size_t length, int prot, int flags, int fd, off_t offset) noexcept {
  // The file offset has to be a multiple of the page size: 8192 passes, while 8193 & 4095 leaves 1
  // and fails with EINVAL before the kernel is asked.
  if (static_cast<unsigned long>(offset) & page_mask) {
    set_errno(EINVAL);
    return MAP_FAILED;
  }
  // The distance between two pointers into a longer mapping would not fit in ptrdiff_t. mremap
  // applies the same limit to its new length.
  if (length >= static_cast<size_t>(PTRDIFF_MAX)) {
    set_errno(ENOMEM);
    return MAP_FAILED;
  }
  // A fixed mapping replaces whatever already lies in its range, so it waits just as munmap does.
  // Where the kernel may pick the place, nothing is displaced and the wait is skipped.
  if (flags & MAP_FIXED) tarn::vm_section_wait();
  long r = sys(SYS_mmap, start, length, prot, flags, fd, offset);
  // Anonymous memory refused outright (a locked-memory limit, a security
  // policy) is a shortage of memory to the caller.
  if (r == -EPERM && !start && (flags & MAP_ANONYMOUS) && !(flags & MAP_FIXED)) r = -ENOMEM;
  return map_result(r);
}

int munmap(void* start, size_t length) noexcept {
  tarn::vm_section_wait();
  return static_cast<int>(syscall_result(sys(SYS_munmap, start, length)));
}

void* mremap(void* old_address, size_t old_length, size_t new_length, int flags, ...) noexcept {
  if (new_length >= static_cast<size_t>(PTRDIFF_MAX)) {
    set_errno(ENOMEM);
    return MAP_FAILED;
  }
  void* new_address = nullptr;
  // Callers pass the fifth argument only with this flag, and reading an absent one is undefined;
  // otherwise the kernel gets null. A fixed target can also displace existing mappings, hence the
  // wait.
  if (flags & MREMAP_FIXED) {
    va_list ap;
    va_start(ap, flags);
    new_address = va_arg(ap, void*);
    va_end(ap);
    tarn::vm_section_wait();
  }
  return map_result(sys(SYS_mremap, old_address, old_length, new_length, flags, new_address));
}

int mprotect(void* address, size_t length, int prot) noexcept {
  // The range is widened to whole pages: address 0x1234 with length 0x1000 gives start 0x1000 and
  // end 0x3000, so both touched pages change.
  uintptr_t start = reinterpret_cast<uintptr_t>(address) & ~page_mask;
  uintptr_t end = (reinterpret_cast<uintptr_t>(address) + length + page_mask) & ~page_mask;
  return static_cast<int>(syscall_result(sys(SYS_mprotect, start, end - start, prot)));
}

int msync(void* address, size_t length, int flags) {
  return static_cast<int>(syscall_result(tarn::sys_cancellable(SYS_msync, address, length, flags)));
}

int madvise(void* address, size_t length, int advice) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_madvise, address, length, advice)));
}

int posix_madvise(void* address, size_t length, int advice) noexcept {
  // The kernel's "don't need" discards private data, which POSIX advice
  // must never do.
  if (advice == POSIX_MADV_DONTNEED) return 0;
  // The result is the error number itself and errno is left alone: -EINVAL from the kernel is
  // returned as EINVAL, and 0 stays 0.
  return static_cast<int>(-sys(SYS_madvise, address, length, advice));
}

int mincore(void* address, size_t length, unsigned char* vector) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_mincore, address, length, vector)));
}

int mlock(const void* address, size_t length) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_mlock, address, length)));
}

int mlock2(const void* address, size_t length, unsigned int flags) noexcept {
  // Without flags the older call does the same work, so this case does not depend on the kernel
  // having mlock2.
  if (!flags) return mlock(address, length);
  return static_cast<int>(syscall_result(sys(SYS_mlock2, address, length, flags)));
}

int munlock(const void* address, size_t length) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_munlock, address, length)));
}

int mlockall(int flags) noexcept { return static_cast<int>(syscall_result(sys(SYS_mlockall, flags))); }

int munlockall() noexcept { return static_cast<int>(syscall_result(sys(SYS_munlockall))); }

int remap_file_pages(void* start, size_t size, int prot, size_t page_offset, int flags) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_remap_file_pages, start, size, prot, page_offset, flags)));
}

int memfd_create(const char* name, unsigned int flags) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_memfd_create, name, flags)));
}

// The heap never uses the program break, so nobody may move it.
int brk(void*) noexcept {
  set_errno(ENOMEM);
  return -1;
}

// Only an increment of 0 succeeds, which asks where the break is; growing and shrinking are both
// refused.
void* sbrk(intptr_t increment) noexcept {
  if (increment) {
    set_errno(ENOMEM);
    return reinterpret_cast<void*>(-1);
  }
  // The kernel answers a break it cannot set with the current one, so asking for 0 reads it
  // without moving it.
  return reinterpret_cast<void*>(sys(SYS_brk, 0));
}

}  // extern "C"

// Shared-memory objects are files in /dev/shm.
namespace {

constexpr char shm_directory[] = "/dev/shm/";
// Counts the terminator, so a name may have at most 255 bytes.
constexpr size_t shm_name_limit = 256;

// Writes "/dev/shm/NAME" into `path` (room for the directory, 255 name
// bytes and the terminator); returns false with errno set for a bad name.
bool shm_path(char* path, const char* name) {
  while (*name == '/') name++;
  size_t n = 0;
  // The whole name is checked before path is written. Leading slashes are already gone, so "/a/b"
  // fails at its second slash, and a 256th byte brings n to the limit.
  while (name[n]) {
    if (name[n] == '/') {
      set_errno(EINVAL);
      return false;
    }
    if (++n >= shm_name_limit) {
      set_errno(ENAMETOOLONG);
      return false;
    }
  }
  // "/" is empty by now, and "." and ".." would name directories. Other names with a leading dot,
  // such as ".x" or "..x", pass.
  if (n == 0 || (name[0] == '.' && (n == 1 || (n == 2 && name[1] == '.')))) {
    set_errno(EINVAL);
    return false;
  }
  memcpy(path, shm_directory, sizeof shm_directory - 1);
  // Copies n + 1 bytes to bring the terminator along; at most 9 + 255 + 1 = 265 bytes of the
  // callers' 266 are used.
  memcpy(path + sizeof shm_directory - 1, name, n + 1);
  return true;
}

}  // namespace

extern "C" int shm_open(const char* name, int flags, mode_t mode) {
  char path[sizeof shm_directory + shm_name_limit];
  if (!shm_path(path, name)) return -1;
  int cancel_state;
  // open goes through a cancellable system call. With cancellation disabled, a pending request
  // cannot end the thread there and lose the new descriptor; the caller's state is put back
  // afterwards.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
  // O_NOFOLLOW refuses a symbolic link under the name, and O_NONBLOCK keeps the open from waiting
  // if the name is a FIFO.
  int fd = open(path, flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
  pthread_setcancelstate(cancel_state, nullptr);
  return fd;
}

extern "C" int shm_unlink(const char* name) {
  char path[sizeof shm_directory + shm_name_limit];
  if (!shm_path(path, name)) return -1;
  return unlink(path);
}
