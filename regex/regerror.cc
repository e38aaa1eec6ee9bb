// regerror: the message of a regcomp/regexec result code, translated
// through the current locale's LC_MESSAGES catalog.
#include <regex.h>
#include <stdio.h>
#include <string.h>

#include "runtime/strerror.h"
#include "runtime/thread.h"

namespace tarn::rx {
namespace {

constexpr int lc_messages = 5;

// The result code itself is the index, so entries must stay in the numeric order of the codes in
// regex.h.
constexpr const char* messages[] = {
    "No error",
    "No match",
    "Invalid regexp",
    "Unknown collating element",
    "Unknown character class name",
    "Trailing backslash",
    "Invalid back reference",
    "Missing ']'",
    "Missing ')'",
    "Missing '}'",
    "Invalid contents of {}",
    "Invalid character range",
    "Out of memory",
    "Repetition not preceded by valid expression",
};

}  // namespace
}  // namespace tarn::rx

extern "C" size_t regerror(int code, const regex_t* __restrict, char* __restrict buf, size_t size) noexcept {
  using tarn::rx::messages;
  // Codes outside the table, such as -1 or 14, get the fallback text, which is translated like the
  // others.
  const char* text = code >= 0 && static_cast<size_t>(code) < sizeof messages / sizeof messages[0]
                         ? messages[code]
                         : "Unknown error";
  text = tarn::translate_item(text, tarn::rx::lc_messages, tarn::current_thread()->current_locale);
  // With size 0 buf is never written; otherwise a long message is cut to size - 1 bytes plus the
  // NUL.
  if (size) snprintf(buf, size, "%s", text);
  // Counts the whole translated text, even when buf got less: untranslated "No match" gives 9.
  return strlen(text) + 1;
}
