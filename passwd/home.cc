// Home directories for glob's "~user" (and "~" without HOME).
#include <errno.h>
#include <pwd.h>
#include <string.h>
#include <unistd.h>

namespace tarn {

// The home directory of `name` (null: the real user id) into buf: 0, ENOENT
// when there is no such user, ENOMEM or ERANGE.
int user_home_directory(const char* name, char* buf, size_t size) {
  char scratch[2048];
  passwd entry;
  passwd* found = nullptr;
  int r = name ? getpwnam_r(name, &entry, scratch, sizeof scratch, &found)
               : getpwuid_r(getuid(), &entry, scratch, sizeof scratch, &found);
  if (r) return r == ERANGE ? ENOMEM : r;
  if (!found) return ENOENT;
  size_t n = strlen(entry.pw_dir);
  if (n + 1 > size) return ERANGE;
  memcpy(buf, entry.pw_dir, n + 1);
  return 0;
}

}  // namespace tarn
