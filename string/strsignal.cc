// strsignal: the description of a signal number, translated through the
// current locale's messages.
#include <string.h>

#include "runtime/thread.h"

namespace tarn {
const char* translate_item(const char* message, int category, locale_t loc);
}

namespace {

// Entry 0 for unknown numbers, then signals 1 to 64.
constexpr char signal_texts[] =
    "Unknown signal\0"
    "Hangup\0"
    "Interrupt\0"
    "Quit\0"
    "Illegal instruction\0"
    "Trace/breakpoint trap\0"
    "Aborted\0"
    "Bus error\0"
    "Arithmetic exception\0"
    "Killed\0"
    "User defined signal 1\0"
    "Segmentation fault\0"
    "User defined signal 2\0"
    "Broken pipe\0"
    "Alarm clock\0"
    "Terminated\0"
    "Stack fault\0"
    "Child process status\0"
    "Continued\0"
    "Stopped (signal)\0"
    "Stopped\0"
    "Stopped (tty input)\0"
    "Stopped (tty output)\0"
    "Urgent I/O condition\0"
    "CPU time limit exceeded\0"
    "File size limit exceeded\0"
    "Virtual timer expired\0"
    "Profiling timer expired\0"
    "Window changed\0"
    "I/O possible\0"
    "Power failure\0"
    "Bad system call\0"
    "RT32\0RT33\0RT34\0RT35\0RT36\0RT37\0RT38\0RT39\0"
    "RT40\0RT41\0RT42\0RT43\0RT44\0RT45\0RT46\0RT47\0RT48\0RT49\0"
    "RT50\0RT51\0RT52\0RT53\0RT54\0RT55\0RT56\0RT57\0RT58\0RT59\0"
    "RT60\0RT61\0RT62\0RT63\0RT64";

// Counts the zero bytes, one for each entry. The last entry, "RT64", has no written \0 because the
// literal's own terminator closes it; adding one would make the count 66.
constexpr int count_texts() {
  int n = 0;
  for (char c : signal_texts) n += c == 0;
  return n;
}
// An entry's place in the table is its signal number, so a lost or extra separator would shift the
// texts after it. This catches a changed count, though not swapped entries.
static_assert(count_texts() == 65);

constexpr int messages_category = 5;

}  // namespace

extern "C" char* strsignal(int sig) noexcept {
  const char* s = signal_texts;
  // The unsigned subtraction sends 0 and negative numbers far above 64, so only 1 to 64 walk the
  // table and the others keep entry 0. Signal 2 steps over "Unknown signal" and "Hangup" to reach
  // "Interrupt".
  if (static_cast<unsigned>(sig) - 1 < 64)
    for (int i = 0; i < sig; i++) s += strlen(s) + 1;
  return const_cast<char*>(tarn::translate_item(s, messages_category, tarn::current_thread()->current_locale));
}
