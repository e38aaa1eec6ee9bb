// glob and globfree: path-name expansion by walking directories and
// matching each wildcard component with fnmatch.
#include <dirent.h>
#include <stddef.h>
#include <errno.h>
#include <fnmatch.h>
#include <glob.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

namespace tarn {

// The home directory of the user `name` (null: the real user id) into
// buf: 0, ENOENT when there is no such user, ENOMEM or ERANGE.  The user
// database (passwd/home.cc) supplies the real lookup; this default knows
// no user.
__attribute__((weak)) int user_home_directory(const char* name, char* buf, size_t size) {
  (void)name;
  (void)buf;
  (void)size;
  return ENOENT;
}

namespace {

constexpr size_t path_max = 4096;
// The d_type values of readdir are nonnegative, so -1 cannot clash with one.
constexpr int type_literal = -1;  // a path built from literal text only

// The path sits inside its node, and gl_pathv later points straight at it; globfree steps back by
// the offset of path to free the node.
struct match_node {
  match_node* next;
  char path[1];
};

struct glob_state {
  int flags;
  int (*errfunc)(const char*, int);
  match_node* head;
  match_node** tail;
  size_t count;
  // One buffer serves the whole recursion: a level keeps the prefix below its len and lets deeper
  // levels overwrite the rest.
  char buf[path_max];
};

// errfunc and GLOB_ERR decide whether an unreadable path ends the walk.
bool abort_on(glob_state& g, const char* path, int err) {
  // The callback runs even when GLOB_ERR is set, and its nonzero result alone is enough to stop.
  if (g.errfunc && g.errfunc(path, err)) return true;
  return (g.flags & GLOB_ERR) != 0;
}

int add_match(glob_state& g, const char* path, size_t len, bool slash) {
  // The struct already holds one path byte, so len + 1 more leaves room for both the slash and the
  // NUL.
  match_node* n = static_cast<match_node*>(malloc(sizeof(match_node) + len + 1));
  if (n == nullptr) return GLOB_NOSPACE;
  memcpy(n->path, path, len);
  if (slash && (len == 0 || path[len - 1] != '/')) n->path[len++] = '/';
  n->path[len] = 0;
  n->next = nullptr;
  *g.tail = n;
  g.tail = &n->next;
  g.count++;
  return 0;
}

void free_matches(match_node* n) {
  while (n) {
    match_node* next = n->next;
    free(n);
    n = next;
  }
}

// The walk has consumed the whole pattern: buf[0..len) is a candidate.
int candidate(glob_state& g, size_t len, int type) {
  g.buf[len] = 0;
  const char* path = g.buf;
  bool dir = false;
  struct stat st;
  if (g.flags & GLOB_MARK) {
    // With GLOB_MARK, a type already known from readdir saves the stat call, unless it is a link,
    // unknown or literal text.
    if (type == DT_DIR) {
      dir = true;
    } else if (type == DT_UNKNOWN || type == DT_LNK || type == type_literal) {
      // stat follows links, so a link to a directory gets its slash, while a dangling link found
      // by readdir is still listed without one.
      if (stat(path, &st) == 0) {
        dir = S_ISDIR(st.st_mode);
      } else if (type != DT_LNK && lstat(path, &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return 0;
        return abort_on(g, path, errno) ? GLOB_ABORTED : 0;
      }
    }
  } else if (type == type_literal) {
    // Literal text was put in the buffer unchecked, so its existence is tested here; lstat lets a
    // dangling link count as existing.
    if (lstat(path, &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return 0;
      return abort_on(g, path, errno) ? GLOB_ABORTED : 0;
    }
  }
  return add_match(g, path, len, dir);
}

bool has_closing_bracket(const char* p) {
  size_t j = 1;
  if (p[j] == '!' || p[j] == '^') j++;
  // A ']' right after the opening belongs to the set: "[]a]" closes at index 3, and "[]" is plain
  // text.
  if (p[j] == ']') j++;
  while (p[j] && p[j] != ']' && p[j] != '/') j++;
  return p[j] == ']';
}

// Extends buf[0..len) by the pattern at pat: literal components are copied, then the first
// wildcard component is matched against one directory and each hit recurses on the remaining text.
// Returns 0 when the walk may go on, even without matches, or a GLOB_ code that unwinds all
// levels.
int glob_walk(glob_state& g, size_t len, int type, const char* pat) {
  const bool escapes = !(g.flags & GLOB_NOESCAPE);
  // Leading slashes and whole literal components go straight to the buffer.
  for (;;) {
    while (*pat == '/') {
      // A path too long for the buffer counts as no match, not as an error.
      if (len + 1 >= path_max) return 0;
      g.buf[len++] = '/';
      pat++;
      type = type_literal;
    }
    bool magic = false;
    size_t i = 0;
    while (pat[i] && pat[i] != '/') {
      if (escapes && pat[i] == '\\' && pat[i + 1] && pat[i + 1] != '/') {
        i += 2;
        continue;
      }
      if (pat[i] == '*' || pat[i] == '?' || (pat[i] == '[' && has_closing_bracket(pat + i))) magic = true;
      i++;
    }
    if (magic) break;
    if (i == 0 && *pat == 0) return candidate(g, len, type);
    for (size_t k = 0; k < i; k++) {
      char c = pat[k];
      // Drops the escape and keeps the character, so a\*b becomes the name a*b.
      if (escapes && c == '\\' && k + 1 < i) c = pat[++k];
      else if (escapes && c == '\\' && pat[k + 1] == '/') continue;
      if (len + 1 >= path_max) return 0;
      g.buf[len++] = c;
    }
    pat += i;
    type = type_literal;
  }
  // A wildcard component: it ends at the next '/', one character earlier
  // when that '/' is escaped.
  size_t ce = 0;
  while (pat[ce] && pat[ce] != '/') {
    if (escapes && pat[ce] == '\\' && pat[ce + 1] && pat[ce + 1] != '/') ce++;
    ce++;
  }
  const char* rest = pat + ce;
  size_t cn = ce;
  // For a*\/b the scan stops at the slash with cn = 3; dropping the backslash leaves the component
  // a*.
  if (escapes && cn > 0 && pat[cn - 1] == '\\' && *rest == '/') cn--;
  char* component = static_cast<char*>(malloc(cn + 1));
  if (component == nullptr) return GLOB_NOSPACE;
  memcpy(component, pat, cn);
  component[cn] = 0;

  g.buf[len] = 0;
  const char* dir_path = len ? g.buf : ".";
  DIR* d = opendir(dir_path);
  if (d == nullptr) {
    int r = abort_on(g, dir_path, errno) ? GLOB_ABORTED : 0;
    free(component);
    return r;
  }
  const bool more = *rest != 0;
  const int fn_flags = ((g.flags & GLOB_PERIOD) ? 0 : FNM_PERIOD) | ((g.flags & GLOB_NOESCAPE) ? FNM_NOESCAPE : 0);
  int result = 0;
  for (;;) {
    // readdir returns null both at the end and on error; only a cleared errno tells them apart.
    errno = 0;
    struct dirent* de = readdir(d);
    if (de == nullptr) {
      if (errno != 0) {
        g.buf[len] = 0;
        if (abort_on(g, len ? g.buf : ".", errno)) result = GLOB_ABORTED;
      }
      break;
    }
    int t = de->d_type;
    // More pattern follows, so only directories, links and unknown types can lead on; the later
    // steps decide for the last two.
    if (more && t != DT_UNKNOWN && t != DT_DIR && t != DT_LNK) continue;
    const char* name = de->d_name;
    size_t nl = strlen(name);
    if (len + nl + 1 >= path_max) continue;
    if (fnmatch(component, name, fn_flags) != 0) continue;
    // GLOB_PERIOD lets wildcards take leading dots, but . and .. must still match with FNM_PERIOD,
    // so * skips them and .* does not.
    if ((g.flags & GLOB_PERIOD) && name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)) &&
        fnmatch(component, name, fn_flags | FNM_PERIOD) != 0)
      continue;
    memcpy(g.buf + len, name, nl);
    result = glob_walk(g, len + nl, t, rest);
    if (result) break;
  }
  closedir(d);
  free(component);
  return result;
}

int compare_paths(const void* a, const void* b) {
  return strcmp(*static_cast<char* const*>(a), *static_cast<char* const*>(b));
}

}  // namespace
}  // namespace tarn

extern "C" int glob(const char* __restrict pattern, int flags, int (*errfunc)(const char*, int),
                    glob_t* __restrict g) {
  using namespace tarn;
  if (!(flags & GLOB_APPEND)) {
    g->gl_offs = (flags & GLOB_DOOFFS) ? g->gl_offs : 0;
    g->gl_pathc = 0;
    g->gl_pathv = nullptr;
  }
  // On the heap because of the 4096-byte path buffer.
  glob_state* st = static_cast<glob_state*>(malloc(sizeof(glob_state)));
  if (st == nullptr) return GLOB_NOSPACE;
  st->flags = flags;
  st->errfunc = errfunc;
  st->head = nullptr;
  st->tail = &st->head;
  st->count = 0;

  int result = 0;
  const char* pat = pattern;
  size_t len = 0;
  if (*pattern == 0) {
    // No matches (GLOB_NOCHECK still returns the pattern).
  } else if ((flags & (GLOB_TILDE | GLOB_TILDE_CHECK)) && *pattern == '~') {
    const char* slash = strchr(pattern, '/');
    // For ~bob/x nlen is 3 and the walk resumes at /x; nlen 0 means the caller's own home.
    size_t nlen = slash ? static_cast<size_t>(slash - pattern - 1) : strlen(pattern + 1);
    char* home_buf = st->buf;  // filled before the walk uses it
    const char* home = nullptr;
    int r = 0;
    if (nlen == 0) {
      home = getenv("HOME");
      if (home == nullptr) {
        r = user_home_directory(nullptr, home_buf, path_max);
        home = home_buf;
      }
    } else {
      char* name = static_cast<char*>(malloc(nlen + 1));
      if (name == nullptr) {
        r = ENOMEM;
      } else {
        memcpy(name, pattern + 1, nlen);
        name[nlen] = 0;
        r = user_home_directory(name, home_buf, path_max);
        home = home_buf;
        free(name);
      }
    }
    if (r == ENOMEM) {
      free(st);
      return GLOB_NOSPACE;
    }
    size_t hl = r ? 0 : strlen(home);
    if (r || hl > path_max - 2) {
      free(st);
      return GLOB_NOMATCH;
    }
    // home may already be st->buf, so the ranges can overlap.
    memmove(st->buf, home, hl);
    len = hl;
    pat = pattern + 1 + nlen;
    result = glob_walk(*st, len, -1, pat);
  } else {
    result = glob_walk(*st, 0, -1, pat);
  }
  if (result == 0 && st->count == 0) {
    if (flags & GLOB_NOCHECK) {
      // The pattern is returned unchanged, escapes and tilde included.
      result = add_match(*st, pattern, strlen(pattern), false);
    } else {
      result = GLOB_NOMATCH;
    }
  }
  if (result != 0) {
    free_matches(st->head);
    free(st);
    return result;
  }
  g->gl_flags = flags;
  size_t offs = g->gl_offs;
  size_t old = (flags & GLOB_APPEND) ? g->gl_pathc : 0;
  size_t n = st->count;
  char** v;
  if ((flags & GLOB_APPEND) && g->gl_pathv) {
    // realloc keeps the leading gl_offs null slots and the earlier matches; if it fails, the old
    // array stays valid in g.
    v = static_cast<char**>(realloc(g->gl_pathv, sizeof(char*) * (offs + old + n + 1)));
  } else {
    v = static_cast<char**>(malloc(sizeof(char*) * (offs + old + n + 1)));
    if (v) {
      for (size_t k = 0; k < offs; k++) v[k] = nullptr;
    }
  }
  if (v == nullptr) {
    free_matches(st->head);
    free(st);
    return GLOB_NOSPACE;
  }
  size_t k = offs + old;
  for (match_node* m = st->head; m; m = m->next) v[k++] = m->path;
  v[k] = nullptr;
  // Sorts just the new paths; those of earlier GLOB_APPEND calls keep their places.
  if (!(flags & GLOB_NOSORT)) qsort(v + offs + old, n, sizeof(char*), compare_paths);
  g->gl_pathv = v;
  g->gl_pathc = old + n;
  // The nodes are not freed here: gl_pathv now owns them.
  free(st);
  return 0;
}

extern "C" void globfree(glob_t* g) {
  if (g->gl_pathv) {
    for (size_t k = 0; k < g->gl_pathc; k++) {
      char* p = g->gl_pathv[g->gl_offs + k];
      if (p) free(p - offsetof(tarn::match_node, path));
    }
    free(g->gl_pathv);
  }
  g->gl_pathc = 0;
  g->gl_pathv = nullptr;
}
