// Parsing the passwd and group files and looking entries up in them, with
// the name-service cache daemon asked for what the files do not hold.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "passwd/database.h"
#include "stdio/stream.h"

namespace tarn {

cancel_off::cancel_off() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_); }
cancel_off::~cancel_off() { pthread_setcancelstate(old_, nullptr); }

namespace {

// Cuts the text field that starts at *s at the next ':'.
bool text_field(char** s, char** out) {
  char* p = strchr(*s, ':');
  if (!p) return false;
  *p = 0;
  *out = *s;
  *s = p + 1;
  return true;
}

// Decimal digits up to a ':' (none read as 0).
bool number_field(char** s, unsigned* out) {
  unsigned v = 0;
  char* p = *s;
  while (*p >= '0' && *p <= '9') v = 10 * v + static_cast<unsigned>(*p++ - '0');
  if (*p != ':') return false;
  *out = v;
  *s = p + 1;
  return true;
}

// The name ends at the first ':' from the second character on.
bool name_field(char** s, char** out) {
  if (!**s) return false;
  char* p = strchr(*s + 1, ':');
  if (!p) return false;
  *p = 0;
  *out = *s;
  *s = p + 1;
  return true;
}

void chop_newline(char* line, ssize_t n) {
  if (n > 0 && line[n - 1] == '\n') line[n - 1] = 0;
}

bool passwd_line_parse(char* s, passwd* pw) {
  unsigned uid, gid;
  if (!name_field(&s, &pw->pw_name) || !text_field(&s, &pw->pw_passwd) || !number_field(&s, &uid) ||
      !number_field(&s, &gid) || !text_field(&s, &pw->pw_gecos) || !text_field(&s, &pw->pw_dir))
    return false;
  pw->pw_uid = uid;
  pw->pw_gid = gid;
  pw->pw_shell = s;
  return true;
}

// Splits the member list into a fresh array; -1 when allocation fails.
int group_line_parse(char* s, group* gr, char*** members, size_t* nmembers) {
  unsigned gid;
  if (!name_field(&s, &gr->gr_name) || !text_field(&s, &gr->gr_passwd) || !number_field(&s, &gid)) return 0;
  gr->gr_gid = gid;
  size_t n = 0;
  if (*s) {
    n = 1;
    for (char* p = s; *p; p++) n += *p == ',';
  }
  free(*members);
  *members = static_cast<char**>(malloc((n + 1) * sizeof(char*)));
  if (!*members) {
    *nmembers = 0;
    return -1;
  }
  *nmembers = n;
  size_t i = 0;
  if (n) {
    (*members)[i++] = s;
    for (char* p = s; *p; p++)
      if (*p == ',') {
        *p = 0;
        (*members)[i++] = p + 1;
      }
  }
  (*members)[i] = nullptr;
  gr->gr_mem = *members;
  return 1;
}

int end_of_file(FILE* f, char** line, size_t* size) {
  int e = ferror(f) ? errno : 0;
  if (!e) {
    free(*line);
    *line = nullptr;
    *size = 0;
  }
  return e;
}

// Asks the daemon for an entry by name, or (name null) by numeric id,
// whose key is then its decimal digits.
int cache_query_entry(const char* name, unsigned id, int32_t by_name, int32_t by_id, int32_t* header, size_t words,
                      cache_reply& reply) {
  if (name) return cache_query(by_name, name, header, words, reply);
  char key[16];
  int i = sizeof key - 1;
  key[i] = 0;
  do key[--i] = static_cast<char>('0' + id % 10); while (id /= 10);
  return cache_query(by_id, key + i, header, words, reply);
}

// Makes the line buffer hold at least `total` bytes; false when out of memory.
bool fit_line(char** line, size_t* size, size_t total) {
  if (total > *size) {
    char* grown = static_cast<char*>(realloc(*line, total));
    if (!grown) return false;
    *line = grown;
    *size = total;
  }
  return true;
}

// Reads entries of `f` until `parse` (1 taken, 0 skipped, -1 out of memory)
// takes one; *result is `record` then, null at the end.
template <typename R, typename Parse>
int next_entry(FILE* f, char** line, size_t* size, R* record, R** result, Parse parse) {
  *result = nullptr;
  for (;;) {
    ssize_t n = getline(line, size, f);
    if (n < 0) return end_of_file(f, line, size);
    chop_newline(*line, n);
    int r = parse(*line);
    if (r < 0) return ENOMEM;
    if (r) {
      *result = record;
      return 0;
    }
  }
}

// The lookups: the entries of the file at `path` (`next` reads one, 0 or an
// error with *result null at the end; `matches` tests it), then the daemon
// (`from_cache`) when the file has none or is missing.
template <typename R, typename Next, typename Matches, typename Cache>
int lookup(const char* path, R** result, Next next, Matches matches, Cache from_cache) {
  cancel_off hold;
  int saved = errno;
  *result = nullptr;
  FILE record;
  unsigned char buffer[file_buffer_size];
  int e = 0;
  if (FILE* f = open_read_only_stream(path, &record, buffer, sizeof buffer)) {
    while (!(e = next(f)) && *result) {
      if (matches()) break;
    }
    fclose(f);
  } else {
    e = errno;
  }
  if (*result) {
    errno = saved;
    return 0;
  }
  if (e == 0 || e == ENOENT || e == ENOTDIR) {
    e = from_cache();
    if (e) *result = nullptr;
  }
  errno = e ? e : saved;
  return e;
}

int passwd_from_cache(const char* name, uid_t uid, passwd* pw, char** line, size_t* size, passwd** result) {
  int32_t h[passwd_reply_words];
  cache_reply reply;
  int e = cache_query_entry(name, uid, cache_passwd_by_name, cache_passwd_by_uid, h, passwd_reply_words, reply);
  if (e) return e;
  if (!h[1]) return 0;
  const int32_t lens[5] = {h[2], h[3], h[6], h[7], h[8]};
  size_t total = 0;
  for (int32_t l : lens) {
    if (l == 0) return EIO;
    if (l < 0) return ENOMEM;
    total += static_cast<size_t>(l);
  }
  if (!fit_line(line, size, total)) return ENOMEM;
  if (!reply.read(*line, total)) return errno ? errno : EIO;
  char* fields[5];
  char* p = *line;
  for (int i = 0; i < 5; i++) {
    fields[i] = p;
    p += lens[i];
    if (p[-1]) return EIO;
  }
  pw->pw_name = fields[0];
  pw->pw_passwd = fields[1];
  pw->pw_uid = static_cast<uid_t>(h[4]);
  pw->pw_gid = static_cast<gid_t>(h[5]);
  pw->pw_gecos = fields[2];
  pw->pw_dir = fields[3];
  pw->pw_shell = fields[4];
  if (name ? strcmp(pw->pw_name, name) != 0 : pw->pw_uid != uid) return EIO;
  *result = pw;
  return 0;
}

int group_from_cache(const char* name, gid_t gid, group* gr, char** line, size_t* size, char*** members,
                     size_t* nmembers, group** result) {
  int32_t h[group_reply_words];
  cache_reply reply;
  int e = cache_query_entry(name, gid, cache_group_by_name, cache_group_by_gid, h, group_reply_words, reply);
  if (e) return e;
  if (!h[1]) return 0;
  if (h[2] == 0 || h[3] == 0) return EIO;
  if (h[2] < 0 || h[3] < 0 || h[5] < 0) return ENOMEM;
  size_t count = static_cast<size_t>(h[5]);
  if (count > (SIZE_MAX / sizeof(char*)) - 1) return ENOMEM;
  char** m = static_cast<char**>(malloc((count + 1) * sizeof(char*)));
  if (!m) return ENOMEM;
  free(*members);
  *members = m;
  *nmembers = 0;
  m[0] = nullptr;
  gr->gr_mem = m;
  // The member lengths come first, then name, password and members.
  size_t total = static_cast<size_t>(h[2]) + static_cast<size_t>(h[3]);
  int32_t* mlen = reinterpret_cast<int32_t*>(m);  // borrowed until the strings are placed
  static_assert(sizeof(char*) >= sizeof(int32_t));
  if (count && !reply.read(mlen, count * sizeof(int32_t))) return errno ? errno : EIO;
  for (size_t i = 0; i < count; i++) {
    int32_t l = reply.swap ? static_cast<int32_t>(byte_swap(static_cast<uint32_t>(mlen[i]))) : mlen[i];
    if (l < 0 || total + static_cast<size_t>(l) < total || total + static_cast<size_t>(l) > INT32_MAX)
      return ENOMEM;
    total += static_cast<size_t>(l);
    mlen[i] = l;
  }
  if (!fit_line(line, size, total)) return ENOMEM;
  if (!reply.read(*line, total)) return errno ? errno : EIO;
  char* p = *line;
  char* end = p + total;
  gr->gr_name = p;
  p += h[2];
  if (p[-1]) return EIO;
  gr->gr_passwd = p;
  p += h[3];
  if (p[-1]) return EIO;
  // Split the member text at its NULs; exactly `count` strings must come out.
  size_t found = 0;
  for (char* q = p; q < end; found++) {
    char* z = static_cast<char*>(memchr(q, 0, end - q));
    if (!z) return EIO;
    q = z + 1;
  }
  if (found != count) return EIO;
  for (size_t i = 0; i < count; i++) {
    m[i] = p;
    p += strlen(p) + 1;
  }
  m[count] = nullptr;
  *nmembers = count;
  gr->gr_gid = static_cast<gid_t>(h[4]);
  if (name ? strcmp(gr->gr_name, name) != 0 : gr->gr_gid != gid) return EIO;
  *result = gr;
  return 0;
}

}  // namespace

int passwd_next(FILE* f, passwd* pw, char** line, size_t* size, passwd** result) {
  return next_entry(f, line, size, pw, result, [&](char* l) { return passwd_line_parse(l, pw) ? 1 : 0; });
}

int group_next(FILE* f, group* gr, char** line, size_t* size, char*** members, size_t* nmembers, group** result) {
  return next_entry(f, line, size, gr, result, [&](char* l) { return group_line_parse(l, gr, members, nmembers); });
}

int passwd_lookup(const char* name, uid_t uid, passwd* pw, char** line, size_t* size, passwd** result) {
  return lookup(
      "/etc/passwd", result, [&](FILE* f) { return passwd_next(f, pw, line, size, result); },
      [&] { return name ? strcmp(name, pw->pw_name) == 0 : pw->pw_uid == uid; },
      [&] { return passwd_from_cache(name, uid, pw, line, size, result); });
}

int group_lookup(const char* name, gid_t gid, group* gr, char** line, size_t* size, char*** members,
                 size_t* nmembers, group** result) {
  return lookup(
      "/etc/group", result, [&](FILE* f) { return group_next(f, gr, line, size, members, nmembers, result); },
      [&] { return name ? strcmp(name, gr->gr_name) == 0 : gr->gr_gid == gid; },
      [&] { return group_from_cache(name, gid, gr, line, size, members, nmembers, result); });
}

}  // namespace tarn
