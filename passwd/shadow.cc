// The shadow password file: by-name lookup (a per-user file under /etc/tcb
// first), stream reading and the inert enumeration and locking calls.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "passwd/database.h"
#include "runtime/syscall.h"
#include "stdio/stream.h"

namespace tarn {

namespace {

// An empty field gives -1 and leaves *s in place. Otherwise digits are read up to the first other
// character, which the caller must check: for "7x" the result is 7 with *s at 'x', and the line is
// then rejected.
long shadow_number(char** s) {
  char* p = *s;
  if (*p == ':' || *p == '\n' || *p == 0) return -1;
  long v = 0;
  while (*p >= '0' && *p <= '9') v = 10 * v + (*p++ - '0');
  *s = p;
  return v;
}

}  // namespace

// The last field ends at a newline, or at the end of a final line that has
// none.
int shadow_line_parse(char* s, spwd* sp) {
  char* p = strchr(s, ':');
  if (!p) return -1;
  *p = 0;
  // The fields point into the line itself, which is cut up in place, so the buffer must stay alive
  // and unchanged as long as the entry is used.
  sp->sp_namp = s;
  s = p + 1;
  p = strchr(s, ':');
  if (!p) return -1;
  *p = 0;
  sp->sp_pwdp = s;
  s = p + 1;
  long* fields[6] = {&sp->sp_lstchg, &sp->sp_min, &sp->sp_max, &sp->sp_warn, &sp->sp_inact, &sp->sp_expire};
  *fields[0] = shadow_number(&s);
  // For "root:x:19000:0:99999:7:::" the six numbers become 19000, 0, 99999, 7, -1 and -1, and the
  // flag after them is empty too.
  for (int i = 1; i < 6; i++) {
    if (*s != ':') return -1;
    s++;
    *fields[i] = shadow_number(&s);
  }
  if (*s != ':') return -1;
  s++;
  // An empty flag turns into the largest unsigned long, the value putspent tests for to print it
  // as empty again.
  sp->sp_flag = static_cast<unsigned long>(shadow_number(&s));
  if (*s != '\n' && *s != 0) return -1;
  *s = 0;
  return 0;
}

}  // namespace tarn

using namespace tarn;

namespace {

void close_stream(void* f) { fclose(static_cast<FILE*>(f)); }

constinit char* lookup_buffer = nullptr;
constinit spwd lookup_record;
// Shared by fgetspent and sgetspent, so a call to either overwrites the entry the other returned.
constinit char* stream_line = nullptr;
constinit size_t stream_size = 0;
constinit spwd stream_record;

int scan_shadow(FILE* f, const char* name, spwd* sp, char* buf, size_t size, spwd** result) {
  size_t name_len = strlen(name);
  int e = 0;
  bool continuation = false;
  pthread_cleanup_push(close_stream, f);
  while (fgets(buf, static_cast<int>(size < INT32_MAX ? size : INT32_MAX), f)) {
    size_t len = strlen(buf);
    bool whole = len && buf[len - 1] == '\n';
    // A line longer than the buffer arrives in pieces. Only its first piece may be matched, or
    // text in the middle of a line could pass for a user name.
    bool piece = continuation;
    continuation = !whole;
    if (piece || strncmp(buf, name, name_len) != 0 || buf[name_len] != ':') continue;
    // The user's own line did not fit. A last line without a newline is complete, which the
    // end-of-file test lets through.
    if (!whole && !feof(f)) {
      e = ERANGE;
      break;
    }
    if (shadow_line_parse(buf, sp) == 0) {
      *result = sp;
      break;
    }
  }
  if (!e && !*result && ferror(f)) e = errno;
  // The nonzero argument runs close_stream on the normal way out as well, so the caller must not
  // close f; ferror had to be read before this.
  pthread_cleanup_pop(1);
  return e;
}

}  // namespace

extern "C" {

int getspnam_r(const char* name, spwd* sp, char* buf, size_t size, spwd** result) noexcept {
  *result = nullptr;
  int saved = errno;
  size_t name_len = strlen(name);
  // The name becomes a path component: a slash or a leading dot, as in "..", could lead out of the
  // per-user directory.
  if (!*name || *name == '.' || strchr(name, '/')) return errno = EINVAL;
  if (size < name_len + 100) return errno = ERANGE;
  char path[275];
  static constexpr char head[] = "/etc/tcb/", tail[] = "/shadow";
  // The head takes 9 bytes and the tail 8 with its NUL, so names of up to 258 bytes fit in path.
  if (sizeof head - 1 + name_len + sizeof tail > sizeof path) return errno = EINVAL;
  memcpy(path, head, sizeof head - 1);
  memcpy(path + sizeof head - 1, name, name_len);
  memcpy(path + sizeof head - 1 + name_len, tail, sizeof tail);
  cancel_off hold;
  FILE* f = nullptr;
  FILE record;
  unsigned char buffer[file_buffer_size];
  // O_NONBLOCK keeps the open from hanging on a FIFO, which the regular-file test then rejects;
  // O_NOFOLLOW refuses a symbolic link as the last component.
  long fd = sys(SYS_open, path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st;
    if (sys(SYS_fstat, fd, &st) < 0 || !S_ISREG(st.st_mode)) {
      sys(SYS_close, fd);
      return errno = EINVAL;
    }
    f = fdopen(static_cast<int>(fd), "rb");
    if (!f) {
      int e = errno;
      sys(SYS_close, fd);
      return e;
    }
  } else if (fd == -ENOENT || fd == -ENOTDIR) {
    f = open_read_only_stream("/etc/shadow", &record, buffer, sizeof buffer);
    if (!f) {
      // With no shadow file at all the user is simply not found: the result is 0 with *result null
      // and errno as it was.
      if (errno == ENOENT || errno == ENOTDIR) {
        errno = saved;
        return 0;
      }
      return errno;
    }
  } else {
    return errno = static_cast<int>(-fd);
  }
  int e = scan_shadow(f, name, sp, buf, size, result);
  if (e) {
    *result = nullptr;
    return errno = e;
  }
  errno = saved;
  return 0;
}

spwd* getspnam(const char* name) noexcept {
  if (!lookup_buffer) lookup_buffer = static_cast<char*>(malloc(256));
  if (!lookup_buffer) return nullptr;
  spwd* result;
  getspnam_r(name, &lookup_record, lookup_buffer, 256, &result);
  return result;
}

spwd* fgetspent(FILE* f) noexcept {
  for (;;) {
    ssize_t n = getline(&stream_line, &stream_size, f);
    if (n < 0) return nullptr;
    if (shadow_line_parse(stream_line, &stream_record) == 0) return &stream_record;
  }
}

spwd* sgetspent(const char* s) noexcept {
  size_t len = strlen(s) + 1;
  if (len > stream_size) {
    char* grown = static_cast<char*>(realloc(stream_line, len));
    if (!grown) return nullptr;
    stream_line = grown;
    stream_size = len;
  }
  // The parser writes NULs into its input, so it works on a copy and the caller's string stays
  // intact.
  memcpy(stream_line, s, len);
  return shadow_line_parse(stream_line, &stream_record) == 0 ? &stream_record : nullptr;
}

spwd* getspent() noexcept { return nullptr; }
void setspent() noexcept {}
void endspent() noexcept {}
int lckpwdf() noexcept { return 0; }
int ulckpwdf() noexcept { return 0; }

}  // extern "C"
