// Finding and loading locale maps by name.
#include <stdlib.h>
#include <string.h>

#include "locale/locale_map.h"
#include "runtime/atomic.h"
#include "runtime/map_file.h"
#include "runtime/syscall.h"

namespace tarn {

// Turns a locale name into a map, where null stands for the C locale. Built-in names are settled
// first, then the list of loaded maps is searched, then the directories of TARN_LOCPATH. A name
// found nowhere gets a map with the empty catalog, so it still resolves and later lookups stop at
// the list. The list is searched and extended without locking here, so the caller must hold this
// lock throughout.
constinit volatile int locale_list_lock = 0;

const char* const category_variable_names[locale_category_count] = {
    "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES",
};

namespace {

// The catalog of maps without a file: a .mo header whose string count is
// out of range, so that every lookup fails.
alignas(4) constexpr uint32_t empty_catalog[5] = {0x950412de, 0, 0xffffffff, 0xffffffff, 0xffffffff};

constinit __locale_map* loaded_maps = nullptr;

// A variable set to the empty string counts as unset, and the result is never empty.
const char* environment_choice(int category) {
  const char* v = getenv("LC_ALL");
  if (!v || !*v) v = getenv(category_variable_names[category]);
  if (!v || !*v) v = getenv("LANG");
  if (!v || !*v) v = "C.UTF-8";
  return v;
}

// Keeps the data pointer but copies the name, whose length must be at most 23 to leave room for
// the terminator.
__locale_map* new_map(const void* data, size_t size, const char* name, size_t length) {
  auto* m = static_cast<__locale_map*>(malloc(sizeof(__locale_map)));
  if (!m) return nullptr;
  m->map = data;
  m->map_size = size;
  memcpy(m->name, name, length);
  m->name[length] = 0;
  m->next = loaded_maps;
  // Published last, with release order, so that a thread acquiring the new head sees a fully
  // filled map.
  __atomic_store_n(&loaded_maps, m, __ATOMIC_RELEASE);
  return m;
}

// Looks for a file named `name` in the directories of TARN_LOCPATH.
__locale_map* load_map_file(const char* name, size_t length) {
  const char* path = getenv("TARN_LOCPATH");
  if (!path || runtime_state.secure_mode) return nullptr;
  char buf[256];
  while (*path) {
    const char* end = strchrnul(path, ':');
    size_t dl = static_cast<size_t>(end - path);
    // Skips empty path elements and ones too long for buf: with a 5-byte name dl is at most 248,
    // and 248 + 1 + 5 + 1 = 255 bytes fit.
    if (dl && dl < 254 - length) {
      memcpy(buf, path, dl);
      buf[dl] = '/';
      memcpy(buf + dl + 1, name, length);
      buf[dl + 1 + length] = 0;
      size_t size;
      if (void* data = map_file_readonly(buf, &size)) {
        __locale_map* m = new_map(data, size, name, length);
        // Without a map nothing would own the mapping, so it is released here.
        if (!m) sys(SYS_munmap, data, size);
        return m;
      }
    }
    if (!*end) break;
    path = end + 1;
  }
  return nullptr;
}

}  // namespace

constinit const __locale_map utf8_locale_map = {empty_catalog, sizeof(empty_catalog), "C.UTF-8", nullptr};

const __locale_map* find_locale_map(int category, const char* name) {
  if (!*name) name = environment_choice(category);
  size_t n = 0;
  while (n < 24 && name[n] && name[n] != '/') n++;
  // Names that are too long, start with a dot or contain a slash fall back to C.UTF-8, which keeps
  // file lookups directly inside the listed directories.
  if (name[0] == '.' || n > 23 || name[n] == '/') {
    name = "C.UTF-8";
    n = 7;
  }
  if (!strcmp(name, "C") || !strcmp(name, "POSIX")) return nullptr;
  if (!strcmp(name, "C.UTF-8")) return category == lc_ctype ? &utf8_locale_map : nullptr;
  for (__locale_map* m = loaded_maps; m; m = m->next)
    if (!strcmp(m->name, name)) return m;

  // Failing to find a file is a normal outcome here, so errno is restored afterwards.
  int saved = current_thread()->errno_value;
  __locale_map* m = load_map_file(name, n);
  if (!m) m = new_map(empty_catalog, sizeof(empty_catalog), name, n);
  current_thread()->errno_value = saved;
  // When memory runs out, LC_CTYPE still gets UTF-8 and the other categories become C.
  if (!m) return category == lc_ctype ? &utf8_locale_map : nullptr;
  return m;
}

}  // namespace tarn
