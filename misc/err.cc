// The err/warn family: "program: message: error text" on stderr.
#include <err.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern "C" char* __progname;

namespace {

// One message, written under the stream's lock so that lines from several
// threads do not interleave.  The error text is taken before anything is
// written, so the caller's errno is what it reports.
void report(const char* format, va_list ap, bool with_error) {
  const char* error = with_error ? strerror(errno) : nullptr;
  flockfile(stderr);
  fprintf(stderr, "%s: ", __progname ? __progname : "");
  if (format) vfprintf(stderr, format, ap);
  if (error) fprintf(stderr, format ? ": %s\n" : "%s\n", error);
  else fputc('\n', stderr);
  funlockfile(stderr);
}

}  // namespace

extern "C" void vwarn(const char* format, va_list ap) { report(format, ap, true); }
extern "C" void vwarnx(const char* format, va_list ap) { report(format, ap, false); }

extern "C" [[noreturn]] void verr(int status, const char* format, va_list ap) {
  report(format, ap, true);
  exit(status);
}

extern "C" [[noreturn]] void verrx(int status, const char* format, va_list ap) {
  report(format, ap, false);
  exit(status);
}

extern "C" void warn(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vwarn(format, ap);
  va_end(ap);
}

extern "C" void warnx(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vwarnx(format, ap);
  va_end(ap);
}

extern "C" [[noreturn]] void err(int status, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  verr(status, format, ap);
}

extern "C" [[noreturn]] void errx(int status, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  verrx(status, format, ap);
}
