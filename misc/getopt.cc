// Command-line option parsing: getopt, getopt_long, getopt_long_only.
#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include "runtime/strerror.h"
#include "runtime/thread.h"

extern "C" {
// Parses one option per call and keeps its place between calls in these globals: optind is the
// argument to look at next and __optpos the byte offset inside it, nonzero only in the middle of a
// group of short options. getopt goes straight to short_option. The long forms go through
// long_option, which skips operands, lets long_option_core parse one option and then moves that
// option in front of the operands. Because the state is global, two argument vectors cannot be
// parsed in turns without a restart.
char* optarg = nullptr;
int optind = 1;
int opterr = 1;
int optopt = 0;
__attribute__((visibility("default"))) int __optreset = 0;
__attribute__((visibility("default"))) int __optpos = 0;
__attribute__((visibility("default"), weak, alias("__optreset"))) extern int optreset;
}

namespace tarn {
namespace {

// A leading colon, after an optional '+' or '-', silences the messages and makes a missing
// argument return ':' instead of '?'.
bool colon_rule(const char* optstring) {
  if (*optstring == '+' || *optstring == '-') optstring++;
  return *optstring == ':';
}

// __optpos must be cleared along with optind, as it is an offset into an argument of the previous
// scan.
void restart_if_asked() {
  if (optind == 0 || __optreset) {
    __optreset = 0;
    __optpos = 0;
    optind = 1;
  }
}

// argv[0], the translated message, the option bytes and a newline, written
// to stderr as one unit.
void diagnose(char* const* argv, const char* message, const char* bytes, size_t n) {
  const char* text = translate_item(message, 5, current_thread()->current_locale);
  const char* name = argv[0] ? argv[0] : "";
  // Holding the stream lock over all the writes keeps other threads' output from landing inside
  // the message.
  flockfile(stderr);
  const char* parts[3] = {name, text, bytes};
  size_t sizes[3] = {strlen(name), strlen(text), n};
  bool ok = true;
  for (int i = 0; i < 3 && ok; i++) ok = fwrite(parts[i], 1, sizes[i], stderr) == sizes[i];
  if (ok) fputc('\n', stderr);
  funlockfile(stderr);
}

// Decodes one multibyte character (at most 4 bytes); an undecodable
// sequence counts as U+FFFD of length 1.
int decode(const char* s, wchar_t* c) {
  int k = mbtowc(c, s, 4);
  if (k < 0) {
    // Resets the conversion state that the failed call may have left behind.
    mbtowc(nullptr, nullptr, 0);
    *c = 0xFFFD;
    return 1;
  }
  // mbtowc reports 0 for a null byte; returning 1 means that a caller adding the result always
  // advances.
  if (k == 0) {
    *c = 0;
    return 1;
  }
  return k;
}

int short_option(int argc, char* const* argv, const char* optstring) {
  if (optind >= argc || !argv[optind]) return -1;
  char* arg = argv[optind];
  if (arg[0] != '-') {
    if (optstring[0] == '-') {
      optarg = arg;
      optind++;
      return 1;
    }
    return -1;
  }
  // Only a fresh argument is tested for being an operand's "-" or the terminator. "-" is left in
  // place as an operand, while "--" is consumed.
  if (!__optpos) {
    if (!arg[1]) return -1;
    if (arg[1] == '-' && !arg[2]) {
      optind++;
      return -1;
    }
    __optpos = 1;
  }
  wchar_t c;
  int k = decode(arg + __optpos, &c);
  const char* option_text = arg + __optpos;
  int option_len = k;
  __optpos += k;
  // For "-ab" the first call leaves __optpos at 2 and optind unchanged; the second reaches the end
  // and steps to the next argument.
  if (!arg[__optpos]) {
    optind++;
    __optpos = 0;
  }
  const char* p = optstring;
  if (*p == '+' || *p == '-') p++;
  wchar_t d = 0;
  int l = 0;
  while (*p) {
    l = decode(p, &d);
    if (d == c) break;
    p += l;
  }
  bool colon = colon_rule(optstring);
  // A colon in optstring is syntax, so ':' is refused as an option even though the search finds
  // it.
  if (!*p || c == ':') {
    optopt = c;
    if (!colon && opterr) diagnose(argv, ": unrecognized option: ", option_text, static_cast<size_t>(option_len));
    return '?';
  }
  if (p[l] == ':') {
    optarg = nullptr;
    // An optional argument counts only when attached: "-ofile" sets optarg to "file", while "-o
    // file" leaves it null.
    if (p[l + 1] == ':') {
      if (__optpos) {
        optarg = arg + __optpos;
        optind++;
        __optpos = 0;
      }
    } else {
      // One expression serves both forms. For "-ofile" optind is still on this argument and
      // __optpos is 2, giving "file"; for "-o file" optind has already advanced and __optpos is 0,
      // giving the whole next argument.
      optarg = argv[optind] ? argv[optind] + __optpos : nullptr;
      optind++;
      __optpos = 0;
      if (optind > argc) {
        optopt = c;
        if (colon) return ':';
        if (opterr) diagnose(argv, ": option requires an argument: ", option_text, static_cast<size_t>(option_len));
        return '?';
      }
    }
  }
  return c;
}

void permute(char* const* argv, int dest, int src) {
  // Moves argv[src] down to argv[dest], shifting the ones between up.
  char** av = const_cast<char**>(argv);
  char* moved = av[src];
  for (int i = src; i > dest; i--) av[i] = av[i - 1];
  av[dest] = moved;
}

int long_option_core(int argc, char* const* argv, const char* optstring, const option* longopts, int* longindex,
                     bool long_only) {
  char* arg = argv[optind];
  optarg = nullptr;
  // A bare "-" or "--" is not long, so short_option deals with both.
  bool is_long = longopts && arg[0] == '-' &&
                 ((long_only && arg[1] != '-' && arg[1]) || (arg[1] == '-' && arg[2]));
  if (!is_long) return short_option(argc, argv, optstring);
  bool colon = colon_rule(optstring);
  const char* start = arg + 1;
  if (*start == '-') start++;
  int match = -1, partials = 0;
  const char* rest = nullptr;
  for (int i = 0; longopts[i].name; i++) {
    const char* n = longopts[i].name;
    const char* a = start;
    while (*a && *a != '=' && *a == *n) a++, n++;
    // Text left over before any '=' means that this name differs. With "color" and "count",
    // "--col" has one candidate and "--co" has two.
    if (*a && *a != '=') continue;
    // A complete name wins at once, whatever abbreviations were counted before it.
    if (!*n) {
      match = i;
      partials = 1;
      rest = a;
      break;
    }
    partials++;
    match = i;
    rest = a;
  }
  if (match >= 0 && partials == 1) {
    if (long_only && arg[1] != '-') {
      wchar_t c;
      int k = decode(start, &c);
      // With a single dash and just one character typed, a short option of that letter takes
      // precedence over the long name.
      if (start + k == rest) {
        const char* p = optstring;
        for (; *p; ) {
          wchar_t d;
          int l = decode(p, &d);
          if (d == c) break;
          p += l;
        }
        if (*p) return short_option(argc, argv, optstring);
      }
    }
    const option& o = longopts[match];
    optind++;
    if (*rest == '=') {
      if (!o.has_arg) {
        optopt = o.val;
        if (!colon && opterr) diagnose(argv, ": option does not take an argument: ", o.name, strlen(o.name));
        return '?';
      }
      optarg = const_cast<char*>(rest + 1);
    } else if (o.has_arg == 1) {
      if (optind >= argc || !argv[optind]) {
        optopt = o.val;
        if (colon) return ':';
        if (opterr) diagnose(argv, ": option requires an argument: ", o.name, strlen(o.name));
        return '?';
      }
      optarg = argv[optind++];
    }
    if (longindex) *longindex = match;
    if (o.flag) {
      *o.flag = o.val;
      return 0;
    }
    return o.val;
  }
  if (arg[1] == '-') {
    optopt = 0;
    if (!colon && opterr)
      diagnose(argv, partials > 1 ? ": option is ambiguous: " : ": unrecognized option: ", arg + 2, strlen(arg + 2));
    optind++;
    return '?';
  }
  // A single-dash word that fits no long name, or several, is parsed as a group of short options.
  return short_option(argc, argv, optstring);
}

int long_option(int argc, char* const* argv, const char* optstring, const option* longopts, int* longindex,
                bool long_only) {
  restart_if_asked();
  if (optind >= argc || !argv[optind]) return -1;
  int entry = optind;
  if (optstring[0] != '+' && optstring[0] != '-') {
    int i = optind;
    for (;; i++) {
      if (i >= argc || !argv[i]) return -1;
      if (argv[i][0] == '-' && argv[i][1]) break;
    }
    optind = i;
  }
  int resume = optind;
  int r = long_option_core(argc, argv, optstring, longopts, longindex, long_only);
  // Moves the consumed elements ahead of the skipped operands, keeping both in order. From "file
  // -o x" with entry 1 and resume 2, two moves give "-o x file" and optind 3. Inside an unfinished
  // group consumed is 0, so optind returns to entry and the next call skips the operands again.
  if (resume > entry) {
    int consumed = optind - resume;
    for (int k = 0; k < consumed; k++) permute(argv, entry + k, resume + k);
    optind = entry + consumed;
  }
  return r;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" int getopt(int argc, char* const argv[], const char* optstring) noexcept {
  restart_if_asked();
  return short_option(argc, argv, optstring);
}

extern "C" int getopt_long(int argc, char* const* argv, const char* optstring, const option* longopts,
                           int* longindex) noexcept {
  return long_option(argc, argv, optstring, longopts, longindex, false);
}

extern "C" int getopt_long_only(int argc, char* const* argv, const char* optstring, const option* longopts,
                                int* longindex) noexcept {
  return long_option(argc, argv, optstring, longopts, longindex, true);
}

// Splits the caller's string in place, so it must be writable. For "ro,size=4k" the first call
// handles "ro" and leaves *optionp at "size=4k"; the next sets *valuep to "4k".
extern "C" int getsubopt(char** optionp, char* const* tokens, char** valuep) noexcept {
  char* s = *optionp;
  char* comma = strchr(s, ',');
  if (comma) {
    *comma = 0;
    *optionp = comma + 1;
  } else {
    *optionp = s + strlen(s);
  }
  *valuep = nullptr;
  for (int i = 0; tokens[i]; i++) {
    size_t n = strlen(tokens[i]);
    // A matching prefix is not enough: token "size" is rejected for "sized", because neither the
    // end nor '=' follows.
    if (strncmp(s, tokens[i], n) != 0) continue;
    if (s[n] == 0) return i;
    if (s[n] == '=') {
      *valuep = s + n + 1;
      return i;
    }
  }
  return -1;
}
