// The process environment and its editing functions.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include "alloc/alloc.h"
#include "runtime/state.h"
#include "runtime/syscall.h"

// Reads and edits the environment array in place, moving it to an array of the library's own when
// a new entry needs room. setenv builds a name=value string and putenv takes the caller's; both
// end in insert_entry, which replaces the first match or appends. owned_update records which
// strings setenv allocated, so that only those are freed when replaced or removed. No lock is
// taken here, so callers must keep edits apart from other uses of the environment.
extern "C" char** __environ;

namespace tarn {
namespace {

// The last environ array the library allocated, and the name=value strings
// that setenv allocated (null slots are free).
constinit char** owned_env_array = nullptr;
constinit char** owned_env_strings = nullptr;
constinit size_t owned_env_count = 0;

size_t name_length(const char* s) {
  size_t n = 0;
  while (s[n] && s[n] != '=') n++;
  return n;
}

// Needs len of at least 1, since the first byte is compared outside the loop. The final test for
// '=' keeps PATH from matching PATHX=1.
bool entry_matches(const char* entry, const char* name, size_t len) {
  if (entry[0] != name[0]) return false;  // most entries differ at once
  for (size_t i = 1; i < len; i++)
    if (entry[i] != name[i]) return false;
  return entry[len] == '=';
}

// The environment's strings and arrays are the library's own: they come
// from the internal door whatever the program does with malloc.

// Moves ownership from `old` to `fresh` (either may be null); frees `old` if
// the library allocated it.
void owned_update(char* old, char* fresh) {
  char** free_slot = nullptr;
  for (size_t i = 0; i < owned_env_count; i++) {
    if (old && owned_env_strings[i] == old) {
      owned_env_strings[i] = fresh;
      internal_free(old);
      return;
    }
    // The first free slot is only remembered, because `old` may still be recorded further on.
    if (!owned_env_strings[i] && !free_slot) free_slot = &owned_env_strings[i];
  }
  if (!fresh) return;
  if (free_slot) {
    *free_slot = fresh;
    return;
  }
  auto* grown = static_cast<char**>(internal_realloc(owned_env_strings, (owned_env_count + 1) * sizeof(char*)));
  if (!grown) return;  // stays unrecorded and is never freed
  owned_env_strings = grown;
  owned_env_strings[owned_env_count++] = fresh;
}

int insert_entry(char* s, size_t len, char* owned) {
  size_t n = 0;
  if (char** env = __environ) {
    for (; env[n]; n++) {
      // Comparing len + 1 bytes takes in the '=', so a longer name with the same start does not
      // match.
      if (strncmp(env[n], s, len + 1) == 0) {
        char* old = env[n];
        env[n] = s;
        owned_update(old, owned);
        return 0;
      }
    }
  }
  char** fresh;
  // Only an array allocated here may be resized; the start-up array or one the program assigned
  // must be copied instead. The size n + 2 covers the new entry and the closing null.
  if (__environ && __environ == owned_env_array) {
    fresh = static_cast<char**>(internal_realloc(owned_env_array, (n + 2) * sizeof(char*)));
    if (!fresh) {
      internal_free(owned);
      return -1;
    }
  } else {
    fresh = static_cast<char**>(internal_malloc((n + 2) * sizeof(char*)));
    if (!fresh) {
      internal_free(owned);
      return -1;
    }
    for (size_t i = 0; i < n; i++) fresh[i] = __environ[i];
    internal_free(owned_env_array);
  }
  fresh[n] = s;
  fresh[n + 1] = nullptr;
  __environ = owned_env_array = fresh;
  if (owned) owned_update(nullptr, owned);
  return 0;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" char* getenv(const char* name) noexcept {
  size_t len = name_length(name);
  // A nonzero name[len] means the name contains '=', which no variable name can.
  if (len == 0 || name[len]) return nullptr;
  if (char** env = __environ)
    for (; *env; env++)
      if (entry_matches(*env, name, len)) return *env + len + 1;
  return nullptr;
}

extern "C" char* secure_getenv(const char* name) noexcept {
  return runtime_state.secure_mode ? nullptr : getenv(name);
}

extern "C" int setenv(const char* name, const char* value, int overwrite) noexcept {
  size_t len = name ? name_length(name) : 0;
  if (len == 0 || name[len]) {
    set_errno(EINVAL);
    return -1;
  }
  if (!overwrite && getenv(name)) return 0;
  size_t vlen = strlen(value);
  char* s = static_cast<char*>(internal_malloc(len + vlen + 2));
  if (!s) return -1;
  memcpy(s, name, len);
  s[len] = '=';
  // The value is copied before insert_entry frees the replaced string, so it may point into that
  // string.
  memcpy(s + len + 1, value, vlen + 1);
  return insert_entry(s, len, s);
}

extern "C" int unsetenv(const char* name) noexcept {
  size_t len = name ? name_length(name) : 0;
  if (len == 0 || name[len]) {
    set_errno(EINVAL);
    return -1;
  }
  char** env = __environ;
  if (!env) return 0;
  char** out = env;
  bool dropped = false;
  for (char** in = env; *in; in++) {
    if (entry_matches(*in, name, len)) {
      owned_update(*in, nullptr);
      dropped = true;
    } else {
      *out++ = *in;
    }
  }
  // Survivors have moved down, so the list needs a new end: dropping B from A, B, C leaves A, C,
  // null.
  if (dropped) *out = nullptr;
  return 0;
}

extern "C" int putenv(char* s) noexcept {
  size_t len = name_length(s);
  // A string without '=' removes that variable, and an empty name gets EINVAL from unsetenv.
  if (len == 0 || !s[len]) return unsetenv(s);
  return insert_entry(s, len, nullptr);
}

extern "C" int clearenv() noexcept {
  char** env = __environ;
  __environ = nullptr;
  if (env)
    for (; *env; env++) owned_update(*env, nullptr);
  return 0;
}
