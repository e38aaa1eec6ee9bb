# realpath compared with the host C library on a fixture of directories and
# symbolic links (relative, absolute, chained, dangling, looping, through "..").
set -e
cat > rp.c <<'C'
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
int main(int argc, char **argv) {
  char line[8192], out[4096];
  if (argc > 1 && chdir(argv[1]) != 0) return 2;
  while (fgets(line, sizeof line, stdin)) {
    line[strcspn(line, "\n")] = 0;
    errno = 0;
    char *r = realpath(line, out);
    printf("%s -> %s %d\n", line, r ? r : "(fail)", r ? 0 : errno);
  }
  return 0;
}
C
gcc -O1 -o host rp.c
"$CC" -O1 -o tarn rp.c
top=$PWD
mkdir -p t/a/b/c t/e
(cd t && : > f && ln -s a la && ln -s la lla && ln -s b a/lb && ln -s ../.. a/b/up &&
 ln -s "$top" abs && ln -s abs/t/a rel2 && ln -s f lf && ln -s lf llf && ln -s nowhere dang &&
 ln -s a/ sl && ln -s ../e a/b/c/toe && ln -s . dot && ln -s .. a/dd && ln -s ./a/../a/./b bl &&
 ln -s loop1 loop2 && ln -s loop2 loop1)
cat > list <<NAMES
a
a/
a//b
./a/./b/.
a/b/../../a
la
la/
lla/lb/c
lla/lb/c/..
a/b/up
a/b/up/a/b/up/f
abs
abs/
rel2/b
rel2/../f
f
f/
f/.
f/..
lf
lf/
llf
dang
dang/
sl
sl/b
sl/..
a/b/c/toe
a/b/c/toe/..
dot/dot/dot/a
a/dd/a/dd/f
bl
bl/../..
bl/c/toe/../a
loop1
loop1/x
..
../t
../t/la/b/../../f
$top/t/la/lb
$top/../${top##*/}/./t//lla
nonexist
a/nonexist
a/nonexist/..
nonexist/../a
.
./
/
/..
/./..
///
NAMES
fail=0
for dir in t t/a/b t/a/b/c; do
  ./host "$dir" < list > host.out
  ./tarn "$dir" < list > tarn.out
  diff -u host.out tarn.out || { echo "differs in $dir"; fail=1; }
done
exit $fail
