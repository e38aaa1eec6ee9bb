// getgrnam, getgrgid and their reentrant forms, sequential reading.
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "passwd/database.h"

using namespace tarn;

namespace {

// One record and its buffers serve getgrnam, getgrgid, getgrent and fgetgrent, so a result lasts
// only until the next of these calls.
constinit group static_record;
constinit char* static_line = nullptr;
constinit size_t static_size = 0;
constinit char** static_members = nullptr;
constinit size_t static_count = 0;
constinit FILE* entry_stream = nullptr;

group* static_lookup(const char* name, gid_t gid) {
  group* result;
  group_lookup(name, gid, &static_record, &static_line, &static_size, &static_members, &static_count, &result);
  return result;
}

// The text length of an entry: from the name to the end of the last string.
size_t text_length(const group& g, const char* line) {
  // Starts from the password field, which is the last string when the group has no members.
  // Otherwise the member at the highest address ends the text.
  const char* last = g.gr_passwd;
  for (char** m = g.gr_mem; *m; m++)
    if (*m > last) last = *m;
  return last + strlen(last) + 1 - line;
}

int copy_lookup(const char* name, gid_t gid, group* gr, char* buf, size_t size, group** result) {
  group found;
  char* line = nullptr;
  size_t line_size = 0;
  char** members = nullptr;
  size_t count = 0;
  group* r;
  *result = nullptr;
  int e = group_lookup(name, gid, &found, &line, &line_size, &members, &count, &r);
  if (!e && r) {
    size_t len = text_length(found, line);
    // Room for the member pointers with their null, the text, and 32 spare bytes that cover the up
    // to 15 lost in aligning buf. Two members and 20 bytes of text need 24 + 20 + 32 = 76 with
    // 8-byte pointers.
    if (size < (count + 1) * sizeof(char*) + len + 32) {
      e = ERANGE;
    } else {
      auto** array = reinterpret_cast<char**>((reinterpret_cast<uintptr_t>(buf) + 15) & ~uintptr_t{15});
      char* text = reinterpret_cast<char*>(array + count + 1);
      memcpy(text, line, len);
      // The copied text keeps its layout, so each string sits at the same offset in text as it had
      // in line.
      auto rebase = [&](char* p) { return text + (p - line); };
      for (size_t i = 0; i < count; i++) array[i] = rebase(found.gr_mem[i]);
      array[count] = nullptr;
      gr->gr_name = rebase(found.gr_name);
      gr->gr_passwd = rebase(found.gr_passwd);
      gr->gr_gid = found.gr_gid;
      gr->gr_mem = array;
      *result = gr;
    }
  }
  free(line);
  free(members);
  // A group that is not found is no error: the return is 0, *result stays null and errno is
  // untouched.
  if (e) errno = e;
  return e;
}

}  // namespace

extern "C" {

group* getgrnam(const char* name) noexcept { return static_lookup(name, 0); }

group* getgrgid(gid_t gid) noexcept { return static_lookup(nullptr, gid); }

int getgrnam_r(const char* name, group* gr, char* buf, size_t size, group** result) noexcept {
  return copy_lookup(name, 0, gr, buf, size, result);
}

int getgrgid_r(gid_t gid, group* gr, char* buf, size_t size, group** result) noexcept {
  return copy_lookup(nullptr, gid, gr, buf, size, result);
}

void setgrent() noexcept {
  if (entry_stream) fclose(entry_stream);
  // With the pointer cleared, the next getgrent opens the file again and starts from the first
  // entry.
  entry_stream = nullptr;
}

void endgrent() noexcept { setgrent(); }

group* getgrent() noexcept {
  // The "e" flag sets close-on-exec, so the stream left open between calls is not passed on to
  // executed programs.
  if (!entry_stream) entry_stream = fopen("/etc/group", "rbe");
  if (!entry_stream) return nullptr;
  return fgetgrent(entry_stream);
}

group* fgetgrent(FILE* f) noexcept {
  cancel_off hold;
  group* result;
  int e = group_next(f, &static_record, &static_line, &static_size, &static_members, &static_count, &result);
  // Null with errno unchanged means end of file, so a caller can tell it from a read error by
  // clearing errno first.
  if (e) errno = e;
  return result;
}

}  // extern "C"
