// wordexp and wordfree: shell word expansion, done by "/bin/sh" itself.
// The words are checked here for the characters and command substitutions
// the caller rules out, then handed to the shell, which expands them with
// `set --` and writes each field back terminated by a NUL byte.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wordexp.h>

// Keeps no state between calls: results live in the caller's wordexp_t, and wordfree releases
// them. wordexp first prepares that record, then lets check_words refuse bad input before any
// process is started. expand runs the shell and returns one malloc'd block of fields, which
// wordexp splits into separately allocated words and frees. The array and its count are updated
// word by word, so the record can be passed to wordfree even after memory runs out midway.
extern "C" char** environ;

namespace {

// WRDE_BADCHAR for an unquoted character the shell would take as an
// operator, WRDE_CMDSUB for a command substitution under WRDE_NOCMD,
// WRDE_SYNTAX for an unfinished quote; else 0.
int check_words(const char* s, bool no_commands) {
  bool single = false, dbl = false;
  int parens = 0, braces = 0;  // open "$(" and "${" constructs
  for (; *s; s++) {
    char c = *s;
    // Between single quotes not even a backslash is special, so this test comes before all others.
    if (single) {
      if (c == '\'') single = false;
      continue;
    }
    if (c == '\\') {
      if (!*++s) return WRDE_SYNTAX;
      continue;
    }
    if (c == '`' && no_commands) return WRDE_CMDSUB;
    if (c == '$' && s[1] == '(') {
      if (no_commands && s[2] != '(') return WRDE_CMDSUB;
      parens++;
      s++;
      continue;
    }
    if (c == '$' && s[1] == '{') {
      braces++;
      s++;
      continue;
    }
    // Closing marks are matched before the double-quote test, because "$(" and "${" are counted
    // inside double quotes too.
    if (c == ')' && parens) {
      parens--;
      continue;
    }
    if (c == '}' && braces) {
      braces--;
      continue;
    }
    if (dbl) {
      if (c == '"') dbl = false;
      continue;
    }
    if (c == '\'') {
      single = true;
    } else if (c == '"') {
      dbl = true;
    } else if (c == '(' && parens) {
      // In $((1+2)) the first parenthesis is counted together with the dollar sign and the second
      // one here, so the two closing ones bring the count from 2 back to 0.
      parens++;
    } else if (!parens && !braces && strchr("\n|&;<>(){}", c)) {
      return WRDE_BADCHAR;
    }
  }
  return single || dbl ? WRDE_SYNTAX : 0;
}

// Runs the shell; its output (NUL-terminated fields) in *out.
int expand(const char* words, int flags, char** out, size_t* out_len) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return WRDE_NOSPACE;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  if (!(flags & WRDE_SHOWERR)) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // With no arguments printf would still write one empty field, so the test of $# keeps "no words"
  // apart from "one empty word". The second "sh" in argv becomes $0 and the words become $1.
  const char* script = (flags & WRDE_UNDEF)
                           ? "set -u; eval \"set -- $1\" && { [ $# -eq 0 ] || printf '%s\\0' \"$@\"; }"
                           : "eval \"set -- $1\" && { [ $# -eq 0 ] || printf '%s\\0' \"$@\"; }";
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(script),
                  const_cast<char*>("sh"), const_cast<char*>(words), nullptr};
  pid_t pid;
  int e = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go, or the read loop below would never see the end of
  // the output.
  close(pipe_fds[1]);
  if (e) {
    close(pipe_fds[0]);
    return WRDE_NOSPACE;
  }
  size_t size = 256, used = 0;
  char* buffer = static_cast<char*>(malloc(size));
  bool nospace = !buffer;
  for (;;) {
    if (!nospace && used == size) {
      char* bigger = static_cast<char*>(realloc(buffer, size * 2));
      if (!bigger) {
        nospace = true;
      } else {
        buffer = bigger;
        size *= 2;
      }
    }
    // After a failed allocation the output is still read, into a scratch array, so the shell does
    // not block on a full pipe and waitpid can finish.
    char sink[256];
    char* into = nospace ? sink : buffer + used;
    size_t room = nospace ? sizeof sink : size - used;
    ssize_t n = read(pipe_fds[0], into, room);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!nospace) used += static_cast<size_t>(n);
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (nospace) {
    free(buffer);
    return WRDE_NOSPACE;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    free(buffer);
    return (flags & WRDE_UNDEF) ? WRDE_BADVAL : WRDE_SYNTAX;
  }
  *out = buffer;
  *out_len = used;
  return 0;
}

}  // namespace

extern "C" void wordfree(wordexp_t* we) {
  if (!we || !we->we_wordv) return;
  for (size_t i = 0; i < we->we_wordc; i++) free(we->we_wordv[we->we_offs + i]);
  free(we->we_wordv);
  we->we_wordv = nullptr;
  we->we_wordc = 0;
}

extern "C" int wordexp(const char* __restrict words, wordexp_t* __restrict we, int flags) {
  if (flags & WRDE_REUSE) {
    // The old words are freed before we_offs can be reset below, since wordfree needs it to find
    // them.
    if (!(flags & WRDE_APPEND)) wordfree(we);
  }
  if (!(flags & WRDE_APPEND)) {
    we->we_wordc = 0;
    we->we_wordv = nullptr;
    if (!(flags & WRDE_DOOFFS)) we->we_offs = 0;
  }
  int bad = check_words(words, flags & WRDE_NOCMD);
  if (bad) return bad;

  int cancel_state;
  // read and waitpid are cancellation points; being cancelled there would leak the pipe, the
  // buffer and the child.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
  char* text = nullptr;
  size_t length = 0;
  int e = expand(words, flags, &text, &length);
  pthread_setcancelstate(cancel_state, nullptr);
  if (e) return e;

  size_t count = 0;
  // Each field ends in one NUL, so "a\0b\0" counts as 2. With two reserved slots and no earlier
  // words, total is 2 + 0 + 2 + 1 = 5, the last for the closing null pointer.
  for (size_t i = 0; i < length; i++) count += text[i] == 0;
  size_t offs = (flags & WRDE_DOOFFS) ? we->we_offs : 0;
  size_t total = offs + we->we_wordc + count + 1;
  char** v = static_cast<char**>(realloc(we->we_wordv, total * sizeof(char*)));
  if (!v) {
    free(text);
    return WRDE_NOSPACE;
  }
  if (!we->we_wordv)
    for (size_t i = 0; i < offs; i++) v[i] = nullptr;
  we->we_wordv = v;
  we->we_offs = offs;
  size_t at = offs + we->we_wordc;
  for (size_t i = 0; i < length;) {
    size_t n = strlen(text + i) + 1;
    char* word = static_cast<char*>(malloc(n));
    if (!word) {
      v[at] = nullptr;
      free(text);
      return WRDE_NOSPACE;
    }
    memcpy(word, text + i, n);
    v[at++] = word;
    we->we_wordc++;
    i += n;
  }
  v[at] = nullptr;
  free(text);
  return 0;
}
