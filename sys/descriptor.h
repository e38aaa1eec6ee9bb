// Helpers shared by the descriptor and file wrappers.
#pragma once

namespace tarn {

// "/proc/self/fd/" followed by the descriptor's number: the path by which
// a descriptor (also one opened with O_PATH) can be named.
constexpr int descriptor_path_size = 27;
void descriptor_path(char (&buf)[descriptor_path_size], int fd);

// Called by close() before the descriptor goes away; the asynchronous-I/O
// code installs its own routine to cancel outstanding requests.
using close_hook_fn = void (*)(int fd);
extern close_hook_fn aio_close_hook;

// The kernel's stat record as newfstatat and friends fill it.
struct kernel_stat {
  unsigned long dev;
  unsigned long ino;
  unsigned long nlink;
  unsigned int mode;
  unsigned int uid;
  unsigned int gid;
  unsigned int pad0;
  unsigned long rdev;
  long size;
  long blksize;
  long blocks;
  unsigned long atime_sec;
  unsigned long atime_nsec;
  unsigned long mtime_sec;
  unsigned long mtime_nsec;
  unsigned long ctime_sec;
  unsigned long ctime_nsec;
  long unused[3];
};
static_assert(sizeof(kernel_stat) == 144);

}  // namespace tarn
