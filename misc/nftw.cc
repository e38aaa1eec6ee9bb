// nftw and ftw: depth-first walks of a file tree, one call of the user's
// function per object, never re-entering a directory that is its own
// ancestor.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn {
namespace {

// Recurses through the tree with one shared path buffer: each level appends an entry name, calls
// walk, and cuts the path back to its own length afterwards. walker carries the callback and flags
// unchanged through all levels, with one of the two function pointers set. A chain of history
// nodes on the call stack links each object to its ancestors, giving level, name offset and the
// device and inode pairs used to detect loops. budget counts the descriptors still allowed and
// decides how a directory is read. Any nonzero result ends the walk and is passed up.
struct walker {
  int (*fn)(const char*, const struct stat*, int, FTW*);
  int (*old_fn)(const char*, const struct stat*, int);
  int flags;

  int report(const char* path, const struct stat* st, int type, FTW* record) const {
    return fn ? fn(path, st, type, record) : old_fn(path, st, type);
  }
};

// Lives in the frame of the walk call for that object, so the chain is valid only while its
// descendants are visited. base is where a child's name begins in the path.
struct history {
  history* previous;
  dev_t dev;
  ino_t ino;
  int level;
  int base;
};

int walk(const walker& w, char* path, int budget, history* parent);

// Walks the entries of an open directory; the stream is closed here.
int walk_entries(const walker& w, char* path, size_t l, size_t j, DIR* dir, int budget,
                 history* node) {
  while (dirent* e = readdir(dir)) {
    const char* name = e->d_name;
    if (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))) continue;
    size_t n = strlen(name);
    // Keeps slash, name and terminator within the PATH_MAX + 1 bytes of the buffer.
    if (n >= PATH_MAX - l) {
      closedir(dir);
      errno = ENAMETOOLONG;
      return -1;
    }
    path[j] = '/';
    memcpy(path + j + 1, name, n + 1);
    // The open stream uses one descriptor. Starting with 3, the top two levels keep streams open
    // and the third, with budget 1, goes through walk_names.
    int r = walk(w, path, budget - 1, node);
    if (r) {
      closedir(dir);
      return r;
    }
  }
  closedir(dir);
  return 0;
}

// With one descriptor left in the budget, the names are read first and the
// directory closed, so deeper levels are still walked.
int walk_names(const walker& w, char* path, size_t l, size_t j, int fd, history* node) {
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return -1;
  }
  // Names are packed one after another, each with its null byte, in a block that at least doubles
  // when full.
  size_t size = 0, used = 0;
  char* names = nullptr;
  while (dirent* e = readdir(dir)) {
    const char* name = e->d_name;
    if (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))) continue;
    size_t n = strlen(name) + 1;
    if (used + n > size) {
      size_t grown = size ? 2 * size : 1024;
      while (grown < used + n) grown *= 2;
      char* bigger = static_cast<char*>(realloc(names, grown));
      if (!bigger) {
        free(names);
        closedir(dir);
        return -1;
      }
      names = bigger;
      size = grown;
    }
    memcpy(names + used, name, n);
    used += n;
  }
  closedir(dir);
  int r = 0;
  for (size_t at = 0; at < used && !r;) {
    size_t n = strlen(names + at);
    if (n >= PATH_MAX - l) {
      errno = ENAMETOOLONG;
      r = -1;
      break;
    }
    path[j] = '/';
    memcpy(path + j + 1, names + at, n + 1);
    // Budget 0 sends every deeper directory through walk_names too, each closed before its
    // children are opened.
    r = walk(w, path, 0, node);
    at += n + 1;
  }
  free(names);
  return r;
}

int walk(const walker& w, char* path, int budget, history* parent) {
  size_t l = strlen(path);
  // Where the slash before a child's name goes. A trailing slash is reused, so both "dir" and
  // "dir/" give "dir/name", and "/" gives "/name".
  size_t j = l && path[l - 1] == '/' ? l - 1 : l;
  struct stat st = {};
  int type;
  int r = (w.flags & FTW_PHYS) ? lstat(path, &st) : stat(path, &st);
  bool have_stat = r == 0;
  if (r < 0) {
    // stat found no target but lstat finds the link itself, so it dangles.
    if (!(w.flags & FTW_PHYS) && errno == ENOENT && lstat(path, &st) == 0) {
      type = FTW_SLN;
      have_stat = true;
    } else if (errno == EACCES) {
      type = FTW_NS;
    } else {
      return -1;
    }
  } else if (S_ISDIR(st.st_mode)) {
    type = (w.flags & FTW_DEPTH) ? FTW_DP : FTW_D;
  } else if (S_ISLNK(st.st_mode)) {
    type = FTW_SL;
  } else {
    type = FTW_F;
  }

  // Without a successful stat the device number is just the initial zero, so it is not compared.
  if ((w.flags & FTW_MOUNT) && parent && have_stat && st.st_dev != parent->dev) return 0;

  FTW record;
  if (parent) {
    record.level = parent->level + 1;
    record.base = parent->base;
  } else {
    size_t b = 0;
    // Finds the start of the last component, ignoring trailing slashes: both "a/b" and "a/b/" give
    // 2.
    for (size_t i = 1; i < l; i++)
      if (path[i - 1] == '/' && path[i] != '/') b = i;
    record.level = 0;
    record.base = static_cast<int>(b);
  }
  history node = {parent, st.st_dev, st.st_ino, record.level, static_cast<int>(j + 1)};

  // Opened before the callback runs, since an unreadable directory must be reported as FTW_DNR.
  // Other open errors end the walk further down.
  int fd = -1, open_error = 0;
  if (type == FTW_D || type == FTW_DP) {
    fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      open_error = errno;
      if (open_error == EACCES) type = FTW_DNR;
    }
  }

  if (!(w.flags & FTW_DEPTH)) {
    r = w.report(path, &st, type, &record);
    if (r) {
      if (fd >= 0) close(fd);
      return r;
    }
  }

  // A directory that is its own ancestor is still reported once, but not entered.
  for (history* h = parent; h; h = h->previous) {
    if (h->dev == st.st_dev && h->ino == st.st_ino) {
      if (fd >= 0) close(fd);
      return (w.flags & FTW_DEPTH) ? w.report(path, &st, type, &record) : 0;
    }
  }

  if (type == FTW_D || type == FTW_DP) {
    if (fd < 0) {
      errno = open_error;
      return -1;
    }
    if (budget > 1) {
      DIR* dir = fdopendir(fd);
      if (!dir) {
        close(fd);
        return -1;
      }
      r = walk_entries(w, path, l, j, dir, budget, &node);
    } else {
      r = walk_names(w, path, l, j, fd, &node);
    }
    // Removes the last child's name, so that the callback below sees this object's own path.
    path[l] = 0;
    if (r) return r;
  } else if (fd >= 0) {
    close(fd);
  }

  path[l] = 0;
  if (w.flags & FTW_DEPTH) return w.report(path, &st, type, &record);
  return 0;
}

int start(const walker& w, const char* path, int fd_limit) {
  if (fd_limit <= 0) return 0;
  size_t l = strnlen(path, PATH_MAX + 1);
  if (l > PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // A private copy, because the walk writes into the path.
  char buffer[PATH_MAX + 1];
  memcpy(buffer, path, l + 1);
  int cancel_state;
  // A cancelled thread would leave behind open directories and the block of names. The user's
  // function runs with cancellation disabled as well.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
  int r = walk(w, buffer, fd_limit, nullptr);
  pthread_setcancelstate(cancel_state, nullptr);
  return r;
}

}  // namespace
}  // namespace tarn

extern "C" int nftw(const char* path, int (*fn)(const char*, const struct stat*, int, FTW*),
                    int fd_limit, int flags) {
  return tarn::start(tarn::walker{fn, nullptr, flags}, path, fd_limit);
}

extern "C" int ftw(const char* path, int (*fn)(const char*, const struct stat*, int), int fd_limit) {
  // FTW_PHYS means that symbolic links are reported, not followed.
  return tarn::start(tarn::walker{nullptr, fn, FTW_PHYS}, path, fd_limit);
}
