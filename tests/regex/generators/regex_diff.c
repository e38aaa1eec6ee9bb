/* Generated patterns and subjects for regcomp/regexec and fnmatch, with
 * one line of results each.  Built once against tarn and once against the
 * host C library by regex_diff.sh (one level up), which compares the two outputs.
 *
 * Left out on purpose, because tarn's answer is defined differently:
 *  - extended-syntax \1 (tarn: the digit; the host: a back reference);
 *  - a repetition right after ^ in extended syntax (tarn repeats the
 *    anchor; the host rejects it);
 *  - anchors inside the pattern without REG_NEWLINE (the host lets them
 *    match next to a newline, which POSIX does not), so the round with
 *    assertions always compiles with REG_NEWLINE;
 *  - back references inside groups or to groups not yet closed, and
 *    repeated back references (the host's matcher loops or overflows
 *    its stack on them);
 *  - the offsets of subexpressions: the host does not follow the POSIX
 *    subexpression rules in every case (e.g. (a|ab)(c|bcd)(d*) on abcd),
 *    and both differ from each other on disputed cases (empty and stale
 *    iterations of repeated groups), so only the whole match is compared,
 *    plus the subexpressions of patterns whose groups are neither
 *    repeated nor alternated (mode "s" below).
 * Output goes through write(2) so that nothing but the functions under
 * test differs between the two builds. */
#include <fnmatch.h>
#include <regex.h>
#include <string.h>
#include <unistd.h>

static unsigned long long rng = 0x9E3779B97F4A7C15ULL;
static unsigned next_rand(unsigned n) {
  rng ^= rng << 13; rng ^= rng >> 7; rng ^= rng << 17;
  return (unsigned)((rng >> 11) % n);
}

static char out[1 << 16];
static size_t out_len;
static void flush_out(void) {
  size_t o = 0;
  while (o < out_len) { ssize_t w = write(1, out + o, out_len - o); if (w <= 0) break; o += (size_t)w; }
  out_len = 0;
}
static void put(const char *s) {
  size_t n = strlen(s);
  if (out_len + n > sizeof out) flush_out();
  memcpy(out + out_len, s, n);
  out_len += n;
}
static void put_num(long v) {
  char b[24]; int i = 0;
  if (v < 0) { put("-"); v = -v; }
  do b[i++] = (char)('0' + v % 10), v /= 10; while (v);
  char r[24]; int j = 0;
  while (i) r[j++] = b[--i];
  r[j] = 0;
  put(r);
}

/* A random expression of depth at most d into p; returns the end. */
static int allow_backrefs;
static int anchors; /* extended syntax, with REG_NEWLINE sometimes */
static unsigned closed_groups; /* bit g: group g is closed */
static int open_depth;

static char *gen(char *p, int d, int ere, int *groups, int simple) {
  int pieces = 1 + (int)next_rand(3);
  for (int k = 0; k < pieces; k++) {
    unsigned c = next_rand(d > 0 ? 10 : 7);
    int backref = 0;
    if (anchors && open_depth == 0 && next_rand(6) == 0) {
      /* Anchors and word assertions inside the pattern, outside groups
       * and not repeated: the host goes wrong on them inside repeated
       * groups (it finds no match, or a too long one). */
      static const char *asserts[] = {"^", "$", "\\<", "\\>", "\\b", "\\B"};
      const char *a = asserts[next_rand(6)];
      strcpy(p, a);
      p += strlen(a);
      continue;
    }
    switch (c) {
      case 0: case 1: *p++ = 'a'; break;
      case 2: *p++ = 'b'; break;
      case 3: *p++ = '.'; break;
      case 4: strcpy(p, "[ab]"); p += 4; break;
      case 5: strcpy(p, "[^a]"); p += 4; break;
      case 6:
        if (!ere && closed_groups && allow_backrefs && open_depth == 0) {
          unsigned g;
          do g = 1 + next_rand(9); while (!(closed_groups >> g & 1));
          *p++ = '\\';
          *p++ = (char)('0' + g);
          backref = 1;
        } else {
          *p++ = 'a';
        }
        break;
      default: {
        if (ere) *p++ = '('; else { *p++ = '\\'; *p++ = '('; }
        unsigned g = (unsigned)++*groups;
        open_depth++;
        p = gen(p, d - 1, ere, groups, simple);
        if (!simple && next_rand(3) == 0) {
          if (ere) *p++ = '|'; else { *p++ = '\\'; *p++ = '|'; }
          p = gen(p, d - 1, ere, groups, simple);
        }
        if (ere) *p++ = ')'; else { *p++ = '\\'; *p++ = ')'; }
        open_depth--;
        if (g < 10) closed_groups |= 1u << g;
      }
    }
    unsigned r = next_rand(8);
    if (simple && c >= 7) continue; /* groups are not repeated */
    if (backref) continue;           /* the host loops on repeated ones */
    switch (r) {
      case 0: *p++ = '*'; break;
      case 1: if (ere) *p++ = '+'; else { *p++ = '\\'; *p++ = '+'; } break;
      case 2: if (ere) *p++ = '?'; else { *p++ = '\\'; *p++ = '?'; } break;
      case 3: {
        unsigned m = next_rand(3), n = m + next_rand(3);
        if (!ere) *p++ = '\\';
        *p++ = '{'; *p++ = (char)('0' + m);
        if (next_rand(2)) { *p++ = ','; if (next_rand(2)) *p++ = (char)('0' + n); }
        if (!ere) *p++ = '\\';
        *p++ = '}';
        break;
      }
      default: break;
    }
  }
  return p;
}

static void regex_round(int ere, int simple, int depth, int rounds) {
  for (int i = 0; i < rounds; i++) {
    char pat[512];
    int groups = 0;
    closed_groups = 0;
    char *p = pat;
    if (next_rand(6) == 0) *p++ = '^';
    p = gen(p, depth, ere, &groups, simple);
    if (next_rand(6) == 0) *p++ = '$';
    *p = 0;
    int cflags = ere ? REG_EXTENDED : 0;
    if (!simple && !anchors && next_rand(5) == 0) cflags |= REG_ICASE;
    if (anchors) cflags |= REG_NEWLINE;
    regex_t re;
    int comp = regcomp(&re, pat, cflags);
    put(simple ? "s " : "r "); put_num(cflags); put(" "); put(pat); put(" comp="); put_num(comp != 0); put("\n");
    for (int s = 0; s < 6; s++) {
      char subj[16];
      unsigned len = next_rand(9);
      for (unsigned k = 0; k < len; k++)
        subj[k] = anchors && next_rand(4) == 0 ? "\n "[next_rand(2)] : "abAB"[next_rand(cflags & REG_ICASE ? 4 : 2)];
      subj[len] = 0;
      if (comp) continue;
      regmatch_t m[10];
      int r = regexec(&re, subj, 10, m, 0);
      char shown[16];
      for (unsigned k = 0; k <= len; k++) shown[k] = subj[k] == '\n' ? '~' : subj[k];
      put("  "); put(shown); put(" -> "); put_num(r);
      if (r == 0) {
        size_t n = simple ? re.re_nsub + 1 : 1;
        for (size_t k = 0; k < n && k < 10; k++) { put(" "); put_num(m[k].rm_so); put(","); put_num(m[k].rm_eo); }
      }
      put("\n");
    }
    if (comp == 0) regfree(&re);
  }
}

static void fnmatch_round(int rounds) {
  static const char *tokens[] = {"a", "b", "*", "?", "[ab]", "[!a]", "/", ".", "\\*", "[a-b]", "A"};
  for (int i = 0; i < rounds; i++) {
    char pat[64] = "";
    unsigned n = 1 + next_rand(6);
    for (unsigned k = 0; k < n; k++) strcat(pat, tokens[next_rand(sizeof tokens / sizeof tokens[0])]);
    int flags = (int)next_rand(32);
    put("f "); put_num(flags); put(" "); put(pat); put("\n");
    for (int s = 0; s < 6; s++) {
      char str[16];
      unsigned len = next_rand(7);
      for (unsigned k = 0; k < len; k++) str[k] = "ab/.*A"[next_rand(6)];
      str[len] = 0;
      put("  "); put(str); put(" -> "); put_num(fnmatch(pat, str, flags) != 0); put("\n");
    }
  }
}

int main(void) {
  regex_round(1, 0, 2, 3000);
  regex_round(0, 0, 2, 2000);
  regex_round(1, 1, 2, 2000);
  regex_round(0, 1, 1, 1000);
  /* Back references, kept small: the host's matcher for them is
   * exponential. */
  allow_backrefs = 1;
  regex_round(0, 0, 1, 1500);
  allow_backrefs = 0;
  anchors = 1;
  regex_round(1, 0, 1, 3000);
  regex_round(0, 0, 1, 2000);
  fnmatch_round(4000);
  flush_out();
  return 0;
}
