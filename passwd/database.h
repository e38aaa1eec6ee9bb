// The user and group database: line parsers, file lookups and the client of
// the name-service cache daemon, shared by the passwd, group and shadow
// functions.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <shadow.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

namespace tarn {

// Request types of the cache daemon's protocol.
enum : int32_t {
  cache_passwd_by_name = 0,
  cache_passwd_by_uid = 1,
  cache_group_by_name = 2,
  cache_group_by_gid = 3,
  cache_groups_of_user = 15,
};

constexpr int cache_version = 2;
constexpr size_t passwd_reply_words = 9;
constexpr size_t group_reply_words = 6;
constexpr size_t groups_reply_words = 3;

// The daemon's reply channel: a connected socket positioned after the fixed
// header, or none (descriptor -1) when no daemon answered, in which case the
// header reads as "not found".
struct cache_reply {
  int fd = -1;
  bool swap = false;
  ~cache_reply();
  // Reads exactly `len` bytes; false (errno set, EIO on a short read) otherwise.
  bool read(void* dst, size_t len);
};

// Sends the request and reads `words` header integers into `header`
// (byte-swapped as needed).  Returns 0, or an error number.
int cache_query(int32_t type, const char* key, int32_t* header, size_t words, cache_reply& reply);

inline uint32_t byte_swap(uint32_t x) { return __builtin_bswap32(x); }

// Reads the next parsable entry of `f` into `pw` with the line in
// `*line`/`*size`.  Returns 0 (with *result null at end of file) or the read
// error.  Cancellation is the caller's business.
int passwd_next(FILE* f, passwd* pw, char** line, size_t* size, passwd** result);
int group_next(FILE* f, group* gr, char** line, size_t* size, char*** members, size_t* nmembers,
               group** result);

// Lookups by name (`name` non-null) or by id: the files first, then the
// daemon.  Return 0 or an error number; *result null when not found.
int passwd_lookup(const char* name, uid_t uid, passwd* pw, char** line, size_t* size, passwd** result);
int group_lookup(const char* name, gid_t gid, group* gr, char** line, size_t* size, char*** members,
                 size_t* nmembers, group** result);

// Parses one shadow line (NUL-terminated, newline included for a complete
// line) in place.  0 on success, -1 when malformed.
int shadow_line_parse(char* s, spwd* sp);

// Holds off cancellation for a scope.
class cancel_off {
 public:
  cancel_off();
  ~cancel_off();
  cancel_off(const cancel_off&) = delete;
  cancel_off& operator=(const cancel_off&) = delete;

 private:
  int old_;
};

// A line of the database files, read through a small stack buffer.
constexpr size_t file_buffer_size = 1024;

}  // namespace tarn
