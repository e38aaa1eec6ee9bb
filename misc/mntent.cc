// The mount tables ("/etc/fstab", "/proc/self/mounts"): one entry a line,
// six blank-separated fields, spaces and tabs inside fields written as
// octal escapes ("\040").
#include <mntent.h>
#include <stdio.h>
#include <string.h>

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// Cuts the next field out of *p, decoding \ooo escapes in place; null at
// the end of the line.
char* next_field(char** p) {
  char* s = *p;
  while (blank(*s)) s++;
  if (!*s || *s == '\n') return nullptr;
  char* out = s;
  char* field = s;
  while (*s && !blank(*s) && *s != '\n') {
    if (s[0] == '\\' && s[1] >= '0' && s[1] <= '3' && s[2] >= '0' && s[2] <= '7' && s[3] >= '0' &&
        s[3] <= '7') {
      *out++ = static_cast<char>(((s[1] - '0') << 6) | ((s[2] - '0') << 3) | (s[3] - '0'));
      s += 4;
    } else {
      *out++ = *s++;
    }
  }
  bool more = blank(*s);
  *out = 0;  // may overwrite *s, which is then the blank or the line's end
  *p = more ? s + 1 : s;
  return field;
}

int number(char** p) {
  char* f = next_field(p);
  if (!f) return 0;
  int v = 0;
  while (*f >= '0' && *f <= '9') v = v * 10 + (*f++ - '0');
  return v;
}

// Writes a field with blanks, newlines and backslashes escaped.
bool put_field(FILE* f, const char* s) {
  for (; *s; s++) {
    unsigned char c = static_cast<unsigned char>(*s);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      if (fprintf(f, "\\%03o", c) < 0) return false;
    } else if (putc(c, f) == EOF) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" FILE* setmntent(const char* name, const char* mode) {
  char m[8];
  size_t n = strnlen(mode, sizeof m - 2);
  memcpy(m, mode, n);
  m[n] = 'e';
  m[n + 1] = 0;
  return fopen(name, m);
}

extern "C" int endmntent(FILE* f) {
  if (f) fclose(f);
  return 1;
}

extern "C" struct mntent* getmntent_r(FILE* f, struct mntent* m, char* buffer, int size) {
  if (size < 2) return nullptr;
  for (;;) {
    if (!fgets(buffer, size, f)) return nullptr;
    size_t len = strlen(buffer);
    if (len && buffer[len - 1] != '\n' && !feof(f)) {
      // A line longer than the buffer: the rest is passed over.
      int c;
      do c = getc(f);
      while (c != EOF && c != '\n');
    }
    char* p = buffer;
    while (blank(*p)) p++;
    if (*p == '#' || *p == '\n' || !*p) continue;
    char* fields[4];
    int i = 0;
    for (; i < 4; i++)
      if (!(fields[i] = next_field(&p))) break;
    if (i < 4) continue;  // not an entry
    m->mnt_fsname = fields[0];
    m->mnt_dir = fields[1];
    m->mnt_type = fields[2];
    m->mnt_opts = fields[3];
    m->mnt_freq = number(&p);
    m->mnt_passno = number(&p);
    return m;
  }
}

extern "C" struct mntent* getmntent(FILE* f) {
  static struct mntent entry;
  static char line[4096];
  return getmntent_r(f, &entry, line, sizeof line);
}

extern "C" int addmntent(FILE* f, const struct mntent* m) {
  if (fseek(f, 0, SEEK_END) != 0) return 1;
  bool ok = put_field(f, m->mnt_fsname) && putc(' ', f) != EOF && put_field(f, m->mnt_dir) &&
            putc(' ', f) != EOF && put_field(f, m->mnt_type) && putc(' ', f) != EOF &&
            put_field(f, m->mnt_opts) && fprintf(f, " %d %d\n", m->mnt_freq, m->mnt_passno) > 0;
  return ok && fflush(f) == 0 ? 0 : 1;
}

extern "C" char* hasmntopt(const struct mntent* m, const char* option) {
  size_t n = strlen(option);
  char* s = m->mnt_opts;
  if (!s || !n) return nullptr;
  while (*s) {
    if (strncmp(s, option, n) == 0 && (s[n] == 0 || s[n] == ',' || s[n] == '=')) return s;
    char* comma = strchr(s, ',');
    if (!comma) break;
    s = comma + 1;
  }
  return nullptr;
}
