// strtok, strtok_r and strsep.
#include <string.h>

namespace {

char* tokenise(char* s, const char* delim, char** resume) {
  // A null s continues from *resume, which is null once the string is used up.
  if (!s && !(s = *resume)) return nullptr;
  // Skipping leading delimiters means no token is empty: "a,,b" gives "a" and "b".
  s += strspn(s, delim);
  if (!*s) {
    *resume = nullptr;
    return nullptr;
  }
  char* end = s + strcspn(s, delim);
  if (*end) {
    *end = 0;
    *resume = end + 1;
  } else {
    *resume = nullptr;
  }
  return s;
}

// Where the next strtok(NULL, ...) resumes; shared by all threads.
char* strtok_resume;

}  // namespace

extern "C" char* strtok_r(char* __restrict s, const char* __restrict delim, char** __restrict resume) noexcept {
  return tokenise(s, delim, resume);
}

extern "C" char* strtok(char* __restrict s, const char* __restrict delim) noexcept {
  return tokenise(s, delim, &strtok_resume);
}

// Unlike tokenise, this skips no delimiters, so "a,,b" gives "a", "" and "b". The last token sets
// *sp to null, which ends the next call.
extern "C" char* strsep(char** __restrict sp, const char* __restrict delim) noexcept {
  char* s = *sp;
  if (!s) return nullptr;
  char* end = s + strcspn(s, delim);
  if (*end) {
    *end = 0;
    *sp = end + 1;
  } else {
    *sp = nullptr;
  }
  return s;
}
