// getpwnam, getpwuid and their reentrant forms, sequential reading.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "passwd/database.h"

using namespace tarn;

namespace {

// Shared by getpwnam, getpwuid, getpwent and fgetpwent: a later call overwrites the record and the
// line its strings point into.
constinit passwd static_record;
constinit char* static_line = nullptr;
constinit size_t static_size = 0;
constinit FILE* entry_stream = nullptr;

passwd* static_lookup(const char* name, uid_t uid) {
  passwd* result;
  passwd_lookup(name, uid, &static_record, &static_line, &static_size, &result);
  return result;
}

int copy_lookup(const char* name, uid_t uid, passwd* pw, char* buf, size_t size, passwd** result) {
  passwd found;
  char* line = nullptr;
  size_t line_size = 0;
  passwd* r;
  *result = nullptr;
  int e = passwd_lookup(name, uid, &found, &line, &line_size, &r);
  if (!e && r) {
    // The shell is the last field, so its terminator ends the text. A buffer of exactly len bytes
    // is enough, as no pointer array or alignment is needed.
    size_t len = found.pw_shell + strlen(found.pw_shell) + 1 - line;
    if (len > size) {
      e = ERANGE;
    } else {
      memcpy(buf, line, len);
      auto rebase = [&](char* p) { return buf + (p - line); };
      // The strings in found point into line, which is freed below, so each one is moved to the
      // same offset in the caller's buffer.
      pw->pw_name = rebase(found.pw_name);
      pw->pw_passwd = rebase(found.pw_passwd);
      pw->pw_uid = found.pw_uid;
      pw->pw_gid = found.pw_gid;
      pw->pw_gecos = rebase(found.pw_gecos);
      pw->pw_dir = rebase(found.pw_dir);
      pw->pw_shell = rebase(found.pw_shell);
      *result = pw;
    }
  }
  // Reached on every path, with an entry, without one or after an error; line may still be null,
  // which free accepts.
  free(line);
  if (e) errno = e;
  return e;
}

}  // namespace

extern "C" {

// A non-null name selects the search by name, so the uid passed with it is not used; getpwuid
// passes null to search by uid.
passwd* getpwnam(const char* name) noexcept { return static_lookup(name, 0); }

passwd* getpwuid(uid_t uid) noexcept { return static_lookup(nullptr, uid); }

int getpwnam_r(const char* name, passwd* pw, char* buf, size_t size, passwd** result) noexcept {
  return copy_lookup(name, 0, pw, buf, size, result);
}

int getpwuid_r(uid_t uid, passwd* pw, char* buf, size_t size, passwd** result) noexcept {
  return copy_lookup(nullptr, uid, pw, buf, size, result);
}

void setpwent() noexcept {
  if (entry_stream) fclose(entry_stream);
  entry_stream = nullptr;
}

void endpwent() noexcept { setpwent(); }

passwd* getpwent() noexcept {
  // Opened on the first call and kept, so that successive calls walk through the file until
  // setpwent or endpwent closes it.
  if (!entry_stream) entry_stream = fopen("/etc/passwd", "rbe");
  if (!entry_stream) return nullptr;
  return fgetpwent(entry_stream);
}

passwd* fgetpwent(FILE* f) noexcept {
  // Holds off cancellation for the read, which passwd_next leaves to its caller.
  cancel_off hold;
  passwd* result;
  int e = passwd_next(f, &static_record, &static_line, &static_size, &result);
  if (e) errno = e;
  return result;
}

}  // extern "C"
