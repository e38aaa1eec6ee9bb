// psignal and psiginfo: a signal's description on standard error.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include "runtime/syscall.h"
#include "stdio/stream.h"

namespace {
bool put(const char* s, FILE* f) {
  size_t n = strlen(s);
  return tarn::buffered_write(reinterpret_cast<const unsigned char*>(s), n, f) == n;
}
}  // namespace

// Writes "msg: description\n", or only the description for a null or empty
// msg.  The stream's orientation and locale are left as they were, and errno
// too unless the output failed.
extern "C" void psignal(int sig, const char* msg) {
  FILE* f = stderr;
  const char* text = strsignal(sig);
  tarn::stream_guard hold(f);
  int orientation = f->orientation;
  locale_t locale = f->stream_locale;
  int saved = tarn::current_thread()->errno_value;
  const char* sep = ": ";
  if (!msg || !*msg) msg = sep = "";
  bool ok = put(msg, f) && put(sep, f) && put(text, f) && tarn::putc_unlocked_inline('\n', f) != EOF;
  f->orientation = orientation;
  f->stream_locale = locale;
  if (ok) tarn::set_errno(saved);
}

extern "C" void psiginfo(const siginfo_t* info, const char* msg) { psignal(info->si_signo, msg); }
