# get_current_dir_name keeps $PWD's path through a symbolic link when it
# names the current directory, and falls back to the real path otherwise.
set -e
mkdir -p real && ln -s real link
cat > cwd.c <<'C'
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
int main(void) { char *d = get_current_dir_name(); puts(d ? d : "(null)"); free(d); return 0; }
C
"$CC" -O1 -o cwd cwd.c
here=$(pwd -P)
got=$(cd link && PWD=$here/link ./../cwd)
[ "$got" = "$here/link" ] || { echo "with a matching PWD: '$got'"; exit 1; }
got=$(cd link && PWD=/ ./../cwd)
[ "$got" = "$here/real" ] || { echo "with a wrong PWD: '$got'"; exit 1; }
got=$(cd link && env -u PWD ./../cwd)
[ "$got" = "$here/real" ] || { echo "without PWD: '$got'"; exit 1; }
