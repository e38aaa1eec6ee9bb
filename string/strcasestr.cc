// strcasestr: a plain scan with strncasecmp at each position.
#include <string.h>
#include <strings.h>

extern "C" char* strcasestr(const char* h, const char* n) noexcept {
  size_t l = strlen(n);
  for (; *h; h++)
    if (!strncasecmp(h, n, l)) return const_cast<char*>(h);
  return nullptr;
}
