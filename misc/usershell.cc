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

extern "C" char* getusershell() {
  if (!shells) setusershell();
  if (!shells) return nullptr;
  ssize_t n = getline(&line, &line_size, shells);
  if (n <= 0) return nullptr;
  if (line[n - 1] == '\n') line[n - 1] = 0;
  return line;
}
