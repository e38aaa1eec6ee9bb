# wordexp compared with the host C library: quoting, parameters, tilde,
# arithmetic, globbing, command substitution, the refused inputs and the
# offset, append and reuse flags.
set -e
cat > we.c <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wordexp.h>
static void show(const char *words, int flags) {
  wordexp_t we;
  memset(&we, 0, sizeof we);
  int r = wordexp(words, &we, flags);
  printf("%s (flags %d) -> %d", words, flags, r);
  if (r == 0) {
    printf(" [%zu]", we.we_wordc);
    for (size_t i = 0; i < we.we_wordc; i++) printf(" <%s>", we.we_wordv[i]);
    if (we.we_wordv[we.we_wordc]) printf(" (not terminated)");
    wordfree(&we);
  }
  printf("\n");
}
int main(void) {
  static const char *const words[] = {
      "a b  c", "'a b' c", "\"a  b\"", "a\\ b", "$X", "\"$X\"", "${X}y", "${UNSET:-def}", "$UNSET",
      "~", "~root/x", "$((2*3+1))", "*.txt", "'*.txt'", "no*match", "$(echo hi there)", "`echo back`",
      "\"$(echo a b)\"", "", "   ", "a|b", "a;b", "a&b", "a>b", "(x)", "{x}", "'a|b'", "\"a;b\"", "a\\|b",
      "\"unterminated", "'also", "${#X}", "$(echo a|tr a b)", "x\ny",
  };
  for (size_t i = 0; i < sizeof words / sizeof *words; i++) show(words[i], 0);
  show("$(echo hi)", WRDE_NOCMD);
  show("`echo hi`", WRDE_NOCMD);
  show("$((1+1))", WRDE_NOCMD);
  show("'$(echo hi)'", WRDE_NOCMD);
  show("$UNSET", WRDE_UNDEF);
  show("$X", WRDE_UNDEF);

  wordexp_t we;
  we.we_offs = 2;
  printf("offs %d", wordexp("one two", &we, WRDE_DOOFFS));
  printf(" %zu %zu %d %d %s %s", we.we_wordc, we.we_offs, we.we_wordv[0] == NULL, we.we_wordv[1] == NULL,
         we.we_wordv[2], we.we_wordv[3]);
  printf(" append %d", wordexp("three 'four five'", &we, WRDE_DOOFFS | WRDE_APPEND));
  printf(" %zu %s %s %d", we.we_wordc, we.we_wordv[4], we.we_wordv[5], we.we_wordv[6] == NULL);
  printf(" reuse %d", wordexp("six", &we, WRDE_REUSE));
  printf(" %zu %zu %s %d\n", we.we_wordc, we.we_offs, we.we_wordv[0], we.we_wordv[1] == NULL);
  wordfree(&we);
  return 0;
}
C
gcc -O1 -o host we.c
"$CC" -O1 -o tarn we.c
: > b.txt
: > a.txt
export X='p  q'
# "~" is compared with HOME set: without it the result is left open, and
# the two libraries answer differently.
export HOME=/home/wordexp-tester
unset UNSET
./host > host.out
./tarn > tarn.out
diff -u host.out tarn.out
