/* fmtmsg on standard error: the parts present, the parts "MSGVERB" picks,
 * and the arguments it refuses. */
#include <fmtmsg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "../check.h"

/* Points file descriptor 2 at a pipe around a fmtmsg call, then compares the bytes written and the
   status with what a table expects. The text comes back from run while the status stays in result,
   so a check of result has to follow its own call. */
static int result;

/* fmtmsg's output on fd 2 for one call. */
static const char *run(const char *verb, const char *label, int sev, const char *text, const char *action,
                       const char *tag) {
  /* Static because it is returned; the next call overwrites it. */
  static char out[1024];
  int p[2];
  if (pipe(p) != 0) return "(no pipe)";
  int saved = dup(2);
  dup2(p[1], 2);
  if (verb) setenv("MSGVERB", verb, 1);
  else unsetenv("MSGVERB");
  result = fmtmsg(MM_PRINT | MM_SOFT | MM_UTIL, label, sev, text, action, tag);
  /* Descriptor 2 and p[1] both hold the pipe's write end open. Both must go before the read, or a
     call that printed nothing would block there instead of reaching end of file. */
  dup2(saved, 2);
  close(saved);
  close(p[1]);
  long n = read(p[0], out, sizeof out - 1);
  out[n > 0 ? n : 0] = 0;
  close(p[0]);
  return out;
}

int main(void) {
  /* Verb keywords choose parts but not their order: "severity:tag:label" still prints label,
     severity, tag. An empty or unknown keyword brings back all the parts, and choosing only an
     absent label prints nothing yet returns MM_OK. */
  static const struct {
    const char *verb, *label;
    int sev;
    const char *text, *action, *tag, *want;
  } cases[] = {
      {NULL, "UX:cat", MM_ERROR, "invalid syntax", "refer to cat in user's reference manual", "UX:cat:001",
       "UX:cat: ERROR: invalid syntax\nTO FIX: refer to cat in user's reference manual UX:cat:001\n"},
      {NULL, "UX:cat", MM_WARNING, "text", NULL, NULL, "UX:cat: WARNING: text\n"},
      {NULL, NULL, MM_NOSEV, "just text", NULL, NULL, "just text\n"},
      {NULL, NULL, MM_HALT, NULL, NULL, NULL, "HALT\n"},
      {NULL, "UX:x", MM_INFO, NULL, NULL, "UX:x:2", "UX:x: INFO\nUX:x:2\n"},
      {NULL, NULL, MM_NOSEV, NULL, "act", NULL, "TO FIX: act\n"},
      {NULL, NULL, MM_NOSEV, NULL, NULL, NULL, ""},
      {"", "UX:cat", MM_ERROR, "t", "a", "g", "UX:cat: ERROR: t\nTO FIX: a g\n"},
      {"text", "UX:cat", MM_ERROR, "t", "a", "g", "t\n"},
      {"severity:tag:label", "UX:cat", MM_ERROR, "t", "a", "g", "UX:cat: ERROR\ng\n"},
      {"action", "UX:cat", MM_ERROR, "t", "a", "g", "TO FIX: a\n"},
      {"text:bogus", "UX:cat", MM_ERROR, "t", "a", "g", "UX:cat: ERROR: t\nTO FIX: a g\n"},
      {"label", NULL, MM_ERROR, "t", "a", "g", ""},
  };
  for (size_t i = 0; i < sizeof cases / sizeof *cases; i++) {
    CHECK_STR(run(cases[i].verb, cases[i].label, cases[i].sev, cases[i].text, cases[i].action, cases[i].tag),
              cases[i].want);
    CHECK_INT(result, MM_OK);
  }
  /* Refused: a severity out of range, labels not of the form pfx:sfx
   * (at most 10 and 14 bytes). Nothing is written. */
  CHECK_STR(run(NULL, "UX:cat", 9, "t", NULL, NULL), "");
  CHECK_INT(result, MM_NOTOK);
  CHECK_STR(run(NULL, "nocolon", MM_ERROR, "t", NULL, NULL), "");
  CHECK_INT(result, MM_NOTOK);
  CHECK_STR(run(NULL, "elevenbytes:x", MM_ERROR, "t", NULL, NULL), "");
  CHECK_INT(result, MM_NOTOK);
  CHECK_STR(run(NULL, "UX:fifteen-bytes!!", MM_ERROR, "t", NULL, NULL), "");
  CHECK_INT(result, MM_NOTOK);
  /* Exactly on both limits, 10 and 14 bytes, so accepted; "elevenbytes" has 11 and
     "fifteen-bytes!!" has 15. */
  CHECK_STR(run(NULL, "tenbytes10:fourteen-bytes", MM_ERROR, "t", NULL, NULL), "tenbytes10:fourteen-bytes: ERROR: t\n");
  /* Without MM_PRINT nothing goes to stderr. */
  unsetenv("MSGVERB");
  CHECK_INT(fmtmsg(MM_SOFT, "UX:cat", MM_ERROR, "t", NULL, NULL), MM_OK);
  return check_finish();
}
