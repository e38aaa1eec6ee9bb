// statvfs and fstatvfs, from the kernel's statfs record.
#include <sys/statfs.h>
#include <sys/statvfs.h>

// Queries the kernel into a local struct statfs and reshapes it with convert, so a failed query
// returns -1 before the caller's struct is touched.
static_assert(sizeof(struct statfs) == 120);
static_assert(__builtin_offsetof(struct statfs, f_fsid) == 56);
static_assert(__builtin_offsetof(struct statfs, f_flags) == 80);

namespace {
void convert(const struct statfs& in, struct statvfs* out) {
  *out = {};
  out->f_bsize = static_cast<unsigned long>(in.f_bsize);
  // A zero fragment size falls back to the block size: f_bsize 4096 with f_frsize 0 gives 4096,
  // keeping f_blocks * f_frsize meaningful.
  out->f_frsize = static_cast<unsigned long>(in.f_frsize ? in.f_frsize : in.f_bsize);
  out->f_blocks = in.f_blocks;
  out->f_bfree = in.f_bfree;
  out->f_bavail = in.f_bavail;
  out->f_files = in.f_files;
  out->f_ffree = in.f_ffree;
  // The kernel record has a single count of free inodes, so it serves for both fields.
  out->f_favail = in.f_ffree;
  out->f_fsid = static_cast<unsigned int>(in.f_fsid.__val[0]);
  out->f_flag = static_cast<unsigned long>(in.f_flags);
  out->f_namemax = static_cast<unsigned long>(in.f_namelen);
  out->f_type = static_cast<unsigned int>(in.f_type);
}
}  // namespace

extern "C" int statvfs(const char* __restrict path, struct statvfs* __restrict out) noexcept {
  struct statfs in;
  if (statfs(path, &in)) return -1;
  convert(in, out);
  return 0;
}

extern "C" int fstatvfs(int fd, struct statvfs* out) noexcept {
  struct statfs in;
  if (fstatfs(fd, &in)) return -1;
  convert(in, out);
  return 0;
}
