# nftw compared with the host C library on a tree where no
# directory is reached twice (tarn stops only at ancestors, the host at any
# directory seen before): the same objects in the same order with the same
# types, levels and bases.  (ftw is left out: tarn's does not follow
# symbolic links, the host's does.)
set -e
cat > walk.c <<'C'
#define _XOPEN_SOURCE 700
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
static int show(const char *path, const struct stat *st, int type, struct FTW *f) {
  printf("%s type=%d level=%d base=%s size=%lld\n", path, type, f->level, path + f->base,
         type == FTW_F ? (long long)st->st_size : -1LL);
  return 0;
}
int main(int argc, char **argv) {
  static const int modes[] = {0, FTW_PHYS, FTW_DEPTH, FTW_PHYS | FTW_DEPTH, FTW_MOUNT};
  for (int i = 0; i < 5; i++)
    for (int limit = 1; limit <= 20; limit += 19) {
      printf("mode %d limit %d: %d\n", modes[i], limit, nftw(argv[1], show, limit, modes[i]));
    }
  return 0;
}
C
gcc -O1 -o host walk.c
"$CC" -O1 -o tarn walk.c
mkdir -p w/d1/d2/d3 w/e outside/in
: > outside/in/x
printf 12345 > w/d1/d2/d3/deep
printf 1 > w/f1
: > w/d1/f2
ln -s ../outside w/sl
ln -s missing w/dangle
ln -s ../f1 w/e/up
fail=0
# (a start with a trailing slash is reported as given; the host drops the slash)
for start in w w/d1 ./w/d1/d2 w/f1 w/sl w/dangle w/none; do
  ./host "$start" > host.out
  ./tarn "$start" > tarn.out
  diff -u host.out tarn.out || { echo "differs from $start"; fail=1; }
done
exit $fail
