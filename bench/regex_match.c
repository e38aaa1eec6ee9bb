/* regcomp and regexec: compiling typical expressions, searching a literal
 * and a class-led word in a 256 KiB text, extracting dates with groups
 * line by line, alternation, and a back reference. */
#include <regex.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "bench_common.h"

/* Times regcomp on five expressions, then regexec on a generated text of just under 256 KiB:
   repeated searches from the start, scans that step from match to match, and a back reference on a
   short prefix. The generator has a fixed seed, so each run sees the same text. Results are added
   to a volatile sink to keep the calls. */
static volatile long sink;

/* The caller frees the returned text. */
static char *make_text(size_t size) {
  static const char *words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "lorem",
                                "ipsum", "dolor", "sit", "amet", "2024-05-17", "x=42", "alpha", "beta"};
  char *t = malloc(size + 1);
  unsigned long r = 12345;
  size_t n = 0;
  /* The longest word has ten characters, so a word, its separator and the final terminator fit in
     the margin of 16. */
  while (n + 16 < size) {
    r = r * 6364136223846793005UL + 1442695040888963407UL;
    /* Takes the index from the high bits, since the low bits of such a generator repeat with short
       periods. */
    const char *w = words[(r >> 33) % (sizeof words / sizeof words[0])];
    size_t l = strlen(w);
    memcpy(t + n, w, l);
    n += l;
    /* On average one separator in sixteen is a newline. */
    t[n++] = ((r >> 20) & 15) == 0 ? '\n' : ' ';
  }
  t[n] = 0;
  return t;
}

static void bench_compile(void) {
  static const char *patterns[] = {"^[a-z]+://[^/]+(/.*)?$", "([0-9]{4})-([0-9]{2})-([0-9]{2})",
                                   "(foo|bar|baz)+qux", "[[:alpha:]_][[:alnum:]_]*", "a.*b.*c"};
  double t = bench_now();
  for (int i = 0; i < 4000; i++) {
    regex_t re;
    if (regcomp(&re, patterns[i % 5], REG_EXTENDED) == 0) regfree(&re);
  }
  bench_metric("regex_compile", bench_now() - t);
}

static void bench_search(const char *text, const char *name, const char *pattern, int cflags, int reps) {
  regex_t re;
  if (regcomp(&re, pattern, cflags)) return;
  double t = bench_now();
  for (int i = 0; i < reps; i++) {
    regmatch_t m[1];
    /* regexec returns 0 for a match, so sink grows on misses here. */
    sink += regexec(&re, text, 1, m, 0);
  }
  bench_metric(name, bench_now() - t);
  regfree(&re);
}

/* Every match in the text, line by line, with groups. */
static void bench_scan(const char *text, const char *name, const char *pattern, int reps) {
  regex_t re;
  if (regcomp(&re, pattern, REG_EXTENDED | REG_NEWLINE)) return;
  double t = bench_now();
  for (int i = 0; i < reps; i++) {
    const char *p = text;
    regmatch_t m[4];
    /* Offsets in m count from p, not from text. Past the start, REG_NOTBOL keeps ^ from matching
       at p just because the search resumes there. */
    while (regexec(&re, p, 4, m, p == text ? 0 : REG_NOTBOL) == 0) {
      sink += m[1].rm_eo;
      /* An empty match would leave p where it is, hence the extra byte; a match from 5 to 15 moves
         p by 15. */
      p += m[0].rm_eo > m[0].rm_so ? m[0].rm_eo : m[0].rm_eo + 1;
      if (!*p) break;
    }
  }
  bench_metric(name, bench_now() - t);
  regfree(&re);
}

int main(void) {
  char *text = make_text(256 * 1024);
  bench_compile();
  bench_search(text, "regex_literal_absent", "zebra", REG_EXTENDED, 20);
  bench_search(text, "regex_class_absent", "[0-9]+z", REG_EXTENDED, 5);
  bench_search(text, "regex_nosub_alt", "(zebra|yak|gnu)+", REG_EXTENDED | REG_NOSUB, 5);
  bench_scan(text, "regex_dates", "([0-9]{4})-([0-9]{2})-([0-9]{2})", 2);
  bench_scan(text, "regex_words", "\\<(q[a-z]*) ([a-z]+)", 2);
  char small[4096];
  memcpy(small, text, sizeof small - 1);
  small[sizeof small - 1] = 0;
  /* Flags of 0 select the basic syntax, in which groups are written with backslashes. */
  bench_search(small, "regex_backref", "\\(o[a-z]\\).*\\1 x", 0, 20);
  free(text);
  return 0;
}
