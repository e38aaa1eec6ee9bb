// Named semaphores: 32-byte files under "/dev/shm/" mapped shared, with a
// process-wide table so that one semaphore opened twice has one address.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdarg.h>
#include <time.h>
#include <bits/stat.h>
#include "alloc/alloc.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"
#include "thread/layout.h"

using namespace tarn;

namespace {

struct sem_entry {
  // Identifies the file behind the mapping; compared only when mapping is a real address. The
  // files sit in one directory, so the inode number alone tells them apart.
  unsigned long inode;
  sem_t* mapping;  // null free, all-ones reserved by an sem_open in progress
  // Successful sem_open calls not yet matched by sem_close; still 0 while the slot is only
  // reserved.
  int ref_count;
};

constexpr int table_size = 256;
constexpr size_t sem_bytes = sizeof(sem_t);
constexpr int prot_read_write = 3, map_shared = 1;
constexpr int access_exists = 0;
// Read-write access is needed for the shared writable mapping. O_NOFOLLOW makes the open fail if
// the final name is a symbolic link.
constexpr int open_flags = O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
sem_t* const reserved_entry = reinterpret_cast<sem_t*>(-1L);

constinit sem_entry* sem_table = nullptr;
constinit volatile int sem_table_lock = 0;

constexpr char shm_dir[] = "/dev/shm/";
constexpr size_t shm_dir_length = sizeof shm_dir - 1;
constexpr size_t shm_name_max = 255;

// The shared-memory name rules: leading slashes skipped; the rest must be
// non-empty, free of slashes and neither "." nor "..".
int shm_path(const char* name, char* path) {
  while (*name == '/') name++;
  size_t n = 0;
  for (; name[n]; n++) {
    if (name[n] == '/') return EINVAL;
    // Reached with a character at index 255, that is, in a name of 256 or more; 255 still fit.
    // With the 9 of the directory and the terminator that fills the callers' 265-byte path
    // exactly.
    if (n >= shm_name_max) return ENAMETOOLONG;
  }
  if (n == 0 || (name[0] == '.' && (n == 1 || (n == 2 && name[1] == '.')))) return EINVAL;
  for (size_t i = 0; i < shm_dir_length; i++) path[i] = shm_dir[i];
  for (size_t i = 0; i <= n; i++) path[shm_dir_length + i] = name[i];
  return 0;
}

// "/dev/shm/tmp-<nanoseconds>"
void temporary_path(char* path) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const char head[] = "/dev/shm/tmp-";
  char* p = path;
  for (const char* s = head; *s; s++) *p++ = *s;
  char digits[24];
  int k = 0;
  // Only the nanosecond part is used, at most 9 digits, so names can collide; create relies on
  // O_EXCL to notice that.
  unsigned long v = static_cast<unsigned long>(now.tv_nsec);
  do {
    digits[k++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (k) *p++ = digits[--k];
  *p = 0;
}

// Maps the semaphore of an open file: 0 with *out set, or an error number.
int map_semaphore(long fd, sem_t** out) {
  long r = sys(SYS_mmap, nullptr, sem_bytes, prot_read_write, map_shared, fd, 0);
  if (is_error_result(r)) return static_cast<int>(-r);
  *out = reinterpret_cast<sem_t*>(r);
  return 0;
}

void release_entry(int slot) {
  lock_guard g(&sem_table_lock);
  sem_table[slot].mapping = nullptr;
}

// Opens an existing semaphore file: 0 with *out set, or an error number.
int open_existing(const char* path, sem_t** out, unsigned long* inode) {
  long fd = sys(SYS_openat, AT_FDCWD, path, open_flags);
  if (fd < 0) return static_cast<int>(-fd);
  struct stat st;
  long r = sys(SYS_fstat, fd, &st);
  int e = 0;
  if (r < 0) e = static_cast<int>(-r);
  // A file too short to hold a semaphore (say, an empty shared-memory
  // object of the same name) would fault on first use.
  else if (st.st_size < static_cast<long>(sem_bytes)) e = EINVAL;
  else e = map_semaphore(fd, out);
  sys(SYS_close, fd);
  if (!e) *inode = st.st_ino;
  return e;
}

enum : int { retry_open = -1 };

// Creates the file under a temporary name, fills it, and links it into
// place, so the semaphore is visible under its name only when complete.
// Returns 0, retry_open, or an error number.
int create(const char* path, int flags, unsigned mode, const sem_t* image, sem_t** out, unsigned long* inode) {
  char tmp[48];
  long fd;
  for (;;) {
    temporary_path(tmp);
    fd = sys(SYS_openat, AT_FDCWD, tmp, O_CREAT | O_EXCL | open_flags, mode);
    if (fd != -EEXIST) break;
    // With O_EXCL only a fresh temporary name is wanted, so the loop tries again. Otherwise
    // sem_open looks for an existing semaphore first and comes back here if there is none.
    if (!(flags & O_EXCL)) return retry_open;
  }
  if (fd < 0) return static_cast<int>(-fd);
  int e = 0;
  struct stat st;
  long w = sys(SYS_write, fd, image, sem_bytes);
  // A short write is reported as a full file system, since a partial image must not be linked into
  // place.
  if (w != static_cast<long>(sem_bytes)) e = w < 0 ? static_cast<int>(-w) : ENOSPC;
  else if (long r = sys(SYS_fstat, fd, &st); r < 0) e = static_cast<int>(-r);
  else e = map_semaphore(fd, out);
  sys(SYS_close, fd);
  if (!e) {
    // linkat fails with EEXIST rather than replacing a file, so of two processes creating the same
    // name one wins. The loser drops its own mapping and, without O_EXCL, goes back to open the
    // winner's file.
    long l = sys(SYS_linkat, AT_FDCWD, tmp, AT_FDCWD, path, 0);
    if (l < 0) {
      sys(SYS_munmap, *out, sem_bytes);
      e = (l == -EEXIST && !(flags & O_EXCL)) ? int{retry_open} : static_cast<int>(-l);
    }
    *inode = st.st_ino;
  }
  sys(SYS_unlinkat, AT_FDCWD, tmp, 0);
  return e;
}

}  // namespace

extern "C" sem_t* sem_open(const char* name, int flags, ...) noexcept {
  char path[shm_dir_length + shm_name_max + 1];
  if (int e = shm_path(name, path)) {
    set_errno(e);
    return SEM_FAILED;
  }
  unsigned mode = 0, value = 0;
  if (flags & O_CREAT) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, unsigned) & 0666;
    value = va_arg(ap, unsigned);
    va_end(ap);
  }

  int slot = -1;
  {
    lock_guard g(&sem_table_lock);
    if (!sem_table) sem_table = static_cast<sem_entry*>(internal_calloc(table_size, sizeof(sem_entry)));
    if (!sem_table) {
      set_errno(ENOMEM);
      return SEM_FAILED;
    }
    // A slot is reserved before any file is touched, so a full table fails without leaving a new
    // semaphore behind.
    long total = 0;
    for (int i = 0; i < table_size; i++) {
      total += sem_table[i].ref_count;
      if (slot < 0 && !sem_table[i].mapping) slot = i;
    }
    if (total >= INT_MAX || slot < 0) {
      set_errno(EMFILE);
      return SEM_FAILED;
    }
    sem_table[slot].mapping = reserved_entry;
  }

  flags &= O_CREAT | O_EXCL;
  int cancel_state;
  // A thread cancelled midway would leave its slot reserved for good. Each exit from here on must
  // restore the saved state.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
  sem_t* map = nullptr;
  unsigned long inode = 0;
  int e = 0;
  bool built = false;
  sem_t image;
  bool try_existing = (flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL);
  if (!try_existing && sys(SYS_access, path, access_exists) == 0) e = EEXIST;
  while (!e) {
    if (try_existing) {
      e = open_existing(path, &map, &inode);
      if (e != ENOENT || !(flags & O_CREAT)) break;
      e = 0;
    }
    if (!built) {
      // The value matters only when a file is to be created; it is not checked when an existing
      // semaphore is opened.
      if (value > SEM_VALUE_MAX) {
        e = EINVAL;
        break;
      }
      image = sem_t{};
      // Marked shared, since other processes wait on the same word through mappings of their own.
      // The image stays valid across a retry, so it is built once.
      sem_init(&image, 1, value);
      built = true;
    }
    e = create(path, flags, mode, &image, &map, &inode);
    if (e != retry_open) break;
    e = 0;
    try_existing = true;
  }
  if (e) {
    release_entry(slot);
    pthread_setcancelstate(cancel_state, nullptr);
    set_errno(e);
    return SEM_FAILED;
  }

  sem_t* result = map;
  {
    // The lock was released during the file work, so another thread may have registered the same
    // file meanwhile, or it was open all along. The search by inode finds it; then the reserved
    // slot is freed, the older entry's count goes up and this call's mapping is dropped, which
    // keeps one address per semaphore.
    lock_guard g(&sem_table_lock);
    int use = slot;
    for (int i = 0; i < table_size; i++) {
      sem_t* m = sem_table[i].mapping;
      if (i != slot && m && m != reserved_entry && sem_table[i].inode == inode) {
        use = i;
        break;
      }
    }
    if (use != slot) {
      sem_table[slot].mapping = nullptr;
      result = sem_table[use].mapping;
    } else {
      sem_table[slot].mapping = map;
      sem_table[slot].inode = inode;
    }
    sem_table[use].ref_count++;
  }
  if (result != map) sys(SYS_munmap, map, sem_bytes);
  pthread_setcancelstate(cancel_state, nullptr);
  return result;
}

extern "C" int sem_close(sem_t* s) noexcept {
  bool unmap = false;
  {
    lock_guard g(&sem_table_lock);
    for (int i = 0; sem_table && i < table_size; i++) {
      if (sem_table[i].mapping != s) continue;
      if (--sem_table[i].ref_count == 0) {
        // Cleared under the lock before the munmap below, so that no sem_open can hand out an
        // address that is about to vanish.
        sem_table[i].mapping = nullptr;
        sem_table[i].inode = 0;
        unmap = true;
      }
      break;
    }
  }
  if (unmap) sys(SYS_munmap, s, sem_bytes);
  return 0;
}

extern "C" int sem_unlink(const char* name) noexcept {
  char path[shm_dir_length + shm_name_max + 1];
  if (int e = shm_path(name, path)) {
    set_errno(e);
    return -1;
  }
  // Only the name goes. Open mappings keep working, and a semaphore created under the name while
  // the old one is open has another inode and so its own table entry.
  return static_cast<int>(syscall_result(sys(SYS_unlinkat, AT_FDCWD, path, 0)));
}
