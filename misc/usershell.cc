// getusershell, setusershell, endusershell: the login shells listed in
// "/etc/shells", or the two standard shells when the file is missing.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {
constinit FILE* shells = nullptr;
constinit char* line = nullptr;
constinit size_t line_size = 0;
constexpr char fallback[] = "/bin/sh\n/bin/csh\n";
}  // namespace

extern "C" void endusershell() {
  if (shells) fclose(shells);
  shells = nullptr;
}

extern "C" void setusershell() {
  if (shells) {
    rewind(shells);
    return;
  }
  shells = fopen("/etc/shells", "rbe");
  if (!shells) shells = fmemopen(const_cast<char*>(fallback), sizeof fallback - 1, "rb");
}

// One shell per line; blank lines and '#' comments are passed over, and
// only the first word of a line counts.
extern "C" char* getusershell() {
  if (!shells) setusershell();
  if (!shells) return nullptr;
  for (;;) {
    ssize_t n = getline(&line, &line_size, shells);
    if (n <= 0) return nullptr;
    char* p = line;
    while (*p == ' ' || *p == '\t') p++;
    if (*p == '#' || *p == '\n' || *p == 0) continue;
    char* end = p;
    while (*end && *end != '\n' && *end != ' ' && *end != '\t' && *end != '#') end++;
    *end = 0;
    return p;
  }
}
