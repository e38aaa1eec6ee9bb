# The err/warn family and getpass, compared with the host C library: the
# same program built twice, same standard error, same exit status.
set -e
cat > prog.c <<'C'
#include <err.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
static void via_v(int which, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  if (which == 0) vwarn(fmt, ap);
  else if (which == 1) vwarnx(fmt, ap);
  else if (which == 2) verr(5, fmt, ap);
  else verrx(6, fmt, ap);
  va_end(ap);
}
int main(int argc, char **argv) {
  const char *mode = argc > 1 ? argv[1] : "";
  if (!strcmp(mode, "pass")) {
    char *p = getpass("Password: ");
    printf("[%s]\n", p ? p : "(null)");
    p = getpass("Again: ");
    printf("[%s]\n", p ? p : "(null)");
    return 0;
  }
  errno = ENOENT;
  warn("open %s", "x");
  warn(NULL);
  errno = EACCES;
  warnx("plain %d", 3);
  warnx(NULL);
  via_v(0, "v%s", "warn");
  via_v(1, "v%s", "warnx");
  printf("stdout line\n");
  fflush(stdout);
  if (!strcmp(mode, "err")) { errno = EPERM; err(3, "failing %s", "now"); }
  if (!strcmp(mode, "errx")) errx(4, "plain failure");
  if (!strcmp(mode, "errnull")) { errno = EEXIST; err(2, NULL); }
  if (!strcmp(mode, "verr")) { errno = EINTR; via_v(2, "%s", "v"); }
  if (!strcmp(mode, "verrx")) via_v(3, "%s", "vx");
  return 0;
}
C
mkdir -p host tarn
gcc -O1 -o host/prog prog.c
"$CC" -O1 -o tarn/prog prog.c
fail=0
for mode in none err errx errnull verr verrx; do
  for side in host tarn; do
    set +e
    (cd $side && ./prog $mode > out.$mode 2> err.$mode; echo "exit $?" >> out.$mode)
    set -e
  done
  if ! diff -u host/err.$mode tarn/err.$mode || ! diff -u host/out.$mode tarn/out.$mode; then
    echo "mode $mode differs"; fail=1
  fi
done
# getpass without a terminal reads standard input and prompts on stderr.
if command -v setsid > /dev/null; then
  for side in host tarn; do
    printf 'secret word\nsecond\n' | (cd $side && setsid ./prog pass > out.pass 2> err.pass)
  done
  diff -u host/out.pass tarn/out.pass || { echo "getpass output differs"; fail=1; }
  diff -u host/err.pass tarn/err.pass || { echo "getpass prompt differs"; fail=1; }
fi
exit $fail
