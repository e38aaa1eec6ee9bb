/* The error-message table. */
#include <errno.h>
#include <string.h>
#include "check.h"

/* Looks up a fixed list of error numbers through strerror and strerror_l and compares each text
   exactly, then sweeps a range of numbers for a non-empty text. The list mixes named errors with
   numbers that must fall back to the generic text, such as 0, -1 and 1000000. */
static const struct { int e; const char *text; } cases[] = {
  {0, "No error information"},
  {41, "No error information"},
  {-1, "No error information"},
  {132, "No error information"},
  {1000000, "No error information"},
  {EPERM, "Operation not permitted"},
  {ENOENT, "No such file or directory"},
  {EAGAIN, "Resource temporarily unavailable"},
  {EWOULDBLOCK, "Resource temporarily unavailable"},
  {ENOMEM, "Out of memory"},
  {EINVAL, "Invalid argument"},
  {ERANGE, "Result not representable"},
  {EDEADLOCK, "Resource deadlock would occur"},
  {ELOOP, "Symbolic link loop"},
  {EOPNOTSUPP, "Not supported"},
  {ENOTSUP, "Not supported"},
  {ETIMEDOUT, "Operation timed out"},
  {ECANCELED, "Operation canceled"},
  {EOWNERDEAD, "Previous owner died"},
  {ENOTRECOVERABLE, "State not recoverable"},
  {EILSEQ, "Illegal byte sequence"},
  {58, "No error information"},
};

int main(void) {
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    CHECK_STR(strerror(cases[i].e), cases[i].text);
    /* A null locale must give the same text as the plain call. */
    CHECK_STR(strerror_l(cases[i].e, 0), cases[i].text);
  }
  /* Every number has some text, never null. */
  for (int e = -5; e < 140; e++) CHECK(strerror(e) && strerror(e)[0]);
  return check_finish();
}
